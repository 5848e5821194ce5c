// The host's text type.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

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
        va_list ap2;
        va_copy(ap2, ap);
        const int n = std::vsnprintf(nullptr, 0, fmt, ap);
        va_end(ap);
        std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
        if (n > 0) std::vsnprintf(&out[0], out.size() + 1, fmt, ap2);
        va_end(ap2);
        s_ = out;
    }

private:
    std::string s_;
};
