// The host's text type.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// printf-style formatting of `fmt` with the arguments of `ap` (which stays unread, for the
// caller to end) into a string; empty when formatting fails.
inline std::string FormatVarArgs(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) {
        va_copy(copy, ap);
        std::vsnprintf(&out[0], out.size() + 1, fmt, copy);
        va_end(copy);
    }
    return out;
}

class CStr {
public:
    CStr() = default;
    CStr(const char* s) : s_(s ? s : "") {}
    CStr(const std::string& s) : s_(s) {}
    const char* data() const { return s_.c_str(); }
    operator const char*() const { return s_.c_str(); }
    int Length() const { return static_cast<int>(s_.size()); }
    const std::string& str() const { return s_; }
    CStr& operator+=(const CStr& o) { s_ += o.s_; return *this; }
    CStr operator+(const CStr& o) const { return CStr(s_ + o.s_); }
    bool operator==(const CStr& o) const { return s_ == o.s_; }
    // printf-style formatting into this text.
    void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        va_list ap;
        va_start(ap, fmt);
        s_ = FormatVarArgs(fmt, ap);
        va_end(ap);
    }

private:
    std::string s_;
};
