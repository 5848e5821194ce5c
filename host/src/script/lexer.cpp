// Tokens of script text.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "script/syntax.h"

namespace script {

// Returns the line that holds offset `at`, without its '\n'. An offset past the end is pulled back
// to the end, so an error at the end of the script shows the last line. An offset on a '\n'
// belongs to the line it closes: in "ab\ncd", 2 gives "ab" and 3 gives "cd".
std::string SourceLine(const std::string& text, size_t at) {
    if (at > text.size()) at = text.size();
    size_t b = at;
    while (b > 0 && text[b - 1] != '\n') --b;
    size_t e = at;
    while (e < text.size() && text[e] != '\n') ++e;
    return text.substr(b, e - b);
}

// The lookup is exact, so the caller must pass lower-case text; this is what makes keywords
// case-insensitive. Any word outside the table gives kNoWord.
int WordOf(const std::string& lower) {
    static const std::unordered_map<std::string, int> kWords = {
        {"and", kAnd}, {"or", kOr}, {"not", kNot}, {"if", kIf}, {"then", kThen}, {"else", kElse},
        {"do", kDo}, {"while", kWhile}, {"for", kFor}, {"in", kIn}, {"to", kTo}, {"by", kBy},
        {"collect", kCollect}, {"try", kTry}, {"catch", kCatch}, {"fn", kFn}, {"function", kFunction},
        {"mapped", kMapped}, {"local", kLocal}, {"global", kGlobal}, {"rollout", kRollout},
        {"return", kReturn}, {"max", kMax}, {"at", kAt}, {"of", kOf}, {"true", kTrue},
        {"false", kFalse}, {"on", kOn}, {"off", kOff}, {"undefined", kUndefined}, {"ok", kOk},
        {"time", kTime}, {"hyperlink", kHyperlink}, {"label", kLabel}, {"button", kButton},
        {"progressbar", kProgressbar}};
    auto it = kWords.find(lower);
    return it == kWords.end() ? kNoWord : it->second;
}

namespace {

// The cast matters here and below: the <cctype> functions are undefined for a negative char, which
// non-ASCII bytes can be.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Makes a single pass over the text. Run skips white space and comments, then stamps position and
// spacing on a token; Next picks the token's form from its first character and leaves i_ just past
// it. The cursor and line count are not rewound, so one object serves one Run.
class Lexer {
public:
    explicit Lexer(const std::string& text) : s_(text) {}

    // The list ends with an End token even for empty text, and the parser's cursor depends on
    // that. Bad input leaves through a SyntaxError instead of a partial list.
    std::vector<Token> Run() {
        std::vector<Token> out;
        // These describe the gap before the next token. The parser ends statements by `nl` and
        // tells an index `a[2]` from an argument `a [2,3]` by `ws`.
        bool nl = false, ws = false;
        while (true) {
            // White space, line breaks and comments.
            while (i_ < s_.size()) {
                const char c = s_[i_];
                if (c == '\n') { nl = ws = true; ++line_; ++i_; }
                else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') { ws = true; ++i_; }
                else if (c == '-' && Peek(1) == '-') {
                    while (i_ < s_.size() && s_[i_] != '\n') ++i_;
                    // The '\n' after a `--` comment is left in place, so the next turn counts the
                    // line and sets `nl`.
                    ws = true;
                } else if (c == '/' && Peek(1) == '*') {
                    const size_t start = i_;
                    const int start_line = line_;
                    i_ += 2;
                    while (i_ < s_.size() && !(s_[i_] == '*' && Peek(1) == '/')) {
                        // Breaks inside a block comment raise the line count but leave `nl` alone,
                        // so the tokens around the comment still count as being on one line.
                        if (s_[i_] == '\n') ++line_;
                        ++i_;
                    }
                    // Reported at the opening of the comment, since the end of the text would not
                    // show which one was left open.
                    if (i_ >= s_.size()) Fail("unterminated comment", start, start_line);
                    i_ += 2;
                    ws = true;
                } else if (c == '\\' && LineBreakFollows(i_ + 1)) {
                    // A backslash at the end of a line continues the statement on the next line.
                    ++i_;
                    while (i_ < s_.size() && s_[i_] != '\n') ++i_;
                    // The break is consumed without setting `nl`; that is what joins the two lines
                    // for the parser.
                    if (i_ < s_.size()) { ++i_; ++line_; }
                    ws = true;
                } else {
                    break;
                }
            }
            Token t;
            // Position is taken before Next runs, so a string spanning several lines carries the
            // line it opens on.
            t.line = line_;
            t.offset = i_;
            t.nl_before = nl;
            t.ws_before = ws;
            nl = ws = false;
            if (i_ >= s_.size()) {
                t.kind = Tok::End;
                t.end = i_;
                out.push_back(t);
                return out;
            }
            Next(t);
            t.end = i_;
            out.push_back(std::move(t));
        }
    }

private:
    // Gives '\0' past the end, so lookahead needs no bounds check of its own.
    char Peek(size_t k) const { return i_ + k < s_.size() ? s_[i_ + k] : '\0'; }

    // Blanks and '\r' may stand between the backslash and the '\n', so CRLF text works. At the end
    // of the text there is no break, and the backslash is then refused as an unexpected character.
    bool LineBreakFollows(size_t j) const {
        while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t' || s_[j] == '\r')) ++j;
        return j < s_.size() && s_[j] == '\n';
    }

    [[noreturn]] void Fail(const std::string& what, size_t at, int line) const {
        throw SyntaxError(what, line, SourceLine(s_, at));
    }

    void Next(Token& t) {
        const char c = s_[i_];
        // Tested before punctuation so that ".5" is one number, while the ".." of a range fails
        // the digit test and goes on to the two-character table.
        if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) return Number(t);
        if (IsIdentStart(c)) {
            const size_t b = i_;
            while (i_ < s_.size() && IsIdentChar(s_[i_])) ++i_;
            t.kind = Tok::Ident;
            t.text = s_.substr(b, i_ - b);
            t.lower = t.text;
            for (auto& ch : t.lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            t.word = WordOf(t.lower);
            return;
        }
        if (c == '"') return StringLit(t);
        if (c == '#') {
            const char n = Peek(1);
            if (n == '(') { t.kind = Tok::HashParen; t.text = "#("; i_ += 2; return; }
            if (n == '{') { t.kind = Tok::HashBrace; t.text = "#{"; i_ += 2; return; }
            // IsIdentChar rather than IsIdentStart, so a name may begin with a digit, as in `#3d`.
            if (IsIdentChar(n)) {
                ++i_;
                const size_t b = i_;
                while (i_ < s_.size() && IsIdentChar(s_[i_])) ++i_;
                t.kind = Tok::Name;
                t.text = s_.substr(b, i_ - b);
                return;
            }
            Fail("'#' must begin a name, #( or #{", i_, line_);
        }
        if (c == '$') {
            ++i_;
            const size_t b = i_;
            while (i_ < s_.size() && IsIdentChar(s_[i_])) ++i_;
            t.kind = Tok::Dollar;
            // A bare `$` is valid and gives a Dollar token with empty text.
            t.text = s_.substr(b, i_ - b);
            return;
        }
        // These must be tried before the single characters, or "<=" would come out as "<" and "=".
        static const char* const kTwo[] = {"..", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/="};
        for (const char* p : kTwo) {
            if (c == p[0] && Peek(1) == p[1]) {
                t.kind = Tok::Punct;
                t.text = p;
                i_ += 2;
                return;
            }
        }
        static const std::string kOne = "()[]{},;:.=<>+-*/";
        if (kOne.find(c) != std::string::npos) {
            t.kind = Tok::Punct;
            t.text = std::string(1, c);
            ++i_;
            return;
        }
        std::string shown;
        if (std::isprint(static_cast<unsigned char>(c))) shown = std::string("'") + c + "'";
        else shown = "code " + std::to_string(static_cast<unsigned char>(c));
        Fail("unexpected character " + shown, i_, line_);
    }

    void Number(Token& t) {
        const size_t b = i_;
        // A hex digit must follow the x. A lone "0x" takes the decimal path instead, which reads
        // 0, meets the x and reports a malformed number.
        if (s_[i_] == '0' && (Peek(1) == 'x' || Peek(1) == 'X') && std::isxdigit(static_cast<unsigned char>(Peek(2)))) {
            i_ += 2;
            while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            const std::string digits = s_.substr(b + 2, i_ - b - 2);
            errno = 0;
            const unsigned long long v = std::strtoull(digits.c_str(), nullptr, 16);
            // ERANGE catches values beyond 64 bits; the comparison catches those between 32 and 64
            // bits.
            if (errno == ERANGE || v > 0xffffffffULL) Fail("integer literal out of range", b, line_);
            t.kind = Tok::Int;
            // Hex literals name bit patterns: 0xffffffff is -1.
            t.ival = static_cast<int>(static_cast<unsigned int>(v));
            t.text = s_.substr(b, i_ - b);
            return;
        }
        bool is_float = false;
        while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
        // A '.' belongs to the number unless it starts a range "1..5".
        if (i_ < s_.size() && s_[i_] == '.' && Peek(1) != '.') {
            is_float = true;
            ++i_;
            while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            // The exponent is scanned with a separate index and accepted only if it has a digit.
            // For "2e+" i_ stays on the 'e', and the identifier check below refuses the number.
            size_t j = i_ + 1;
            if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
            if (j < s_.size() && IsDigit(s_[j])) {
                is_float = true;
                i_ = j;
                while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
            }
        }
        if (i_ < s_.size() && IsIdentStart(s_[i_])) Fail("malformed number", b, line_);
        t.text = s_.substr(b, i_ - b);
        if (is_float) {
            // Parsed as a double so the range can be tested before narrowing: 1e39 is finite as a
            // double but too large for a float.
            const double d = std::strtod(t.text.c_str(), nullptr);
            if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                Fail("float literal out of range", b, line_);
            t.kind = Tok::Float;
            t.fval = static_cast<float>(d);
        } else {
            errno = 0;
            const long long v = std::strtoll(t.text.c_str(), nullptr, 10);
            // The magnitude of INT_MIN is allowed so that -2147483648 can be written.
            if (errno == ERANGE || v > 2147483648LL) Fail("integer literal out of range", b, line_);
            t.kind = Tok::Int;
            t.ival = v == 2147483648LL ? std::numeric_limits<int>::min() : static_cast<int>(v);
            // Text is normalised because the parser recognises this magnitude by its spelling;
            // "02147483648" must match too.
            if (v == 2147483648LL) t.text = "2147483648";
        }
    }

    void StringLit(Token& t) {
        const size_t b = i_;
        const int start_line = line_;
        ++i_;
        std::string v;
        while (true) {
            if (i_ >= s_.size()) Fail("unterminated string", b, start_line);
            const char c = s_[i_];
            if (c == '"') { ++i_; break; }
            if (c == '\n') ++line_;
            // A backslash that is the very last character is taken as plain text, and the next
            // turn reports the unterminated string.
            if (c == '\\' && i_ + 1 < s_.size()) {
                const char n = s_[i_ + 1];
                i_ += 2;
                switch (n) {
                    case 'n': v += '\n'; break;
                    case 't': v += '\t'; break;
                    case 'r': v += '\r'; break;
                    case '"': v += '"'; break;
                    case '\\': v += '\\'; break;
                    case '%': v += '%'; break;
                    // An unknown escape keeps its backslash, so "\d" stays two characters. An
                    // escaped line break must still be counted, because the check above saw only
                    // the backslash.
                    default: v += '\\'; v += n; if (n == '\n') ++line_; break;
                }
                continue;
            }
            v += c;
            ++i_;
        }
        t.kind = Tok::String;
        t.text = v;
    }

    // Held by reference, so the text must outlive the lexer.
    const std::string& s_;
    size_t i_ = 0;
    int line_ = 1;
};

}  // namespace

std::vector<Token> Lex(const std::string& text) { return Lexer(text).Run(); }

}  // namespace script
