// Internal: tokens, syntax tree and parser of the script interpreter.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/script/value.h"

namespace script {

// A syntax error with the line it was found on (1-based).
class SyntaxError : public ScriptError {
public:
    SyntaxError(const std::string& what, int line, std::string line_text)
        : ScriptError(what), line_(line), line_text_(std::move(line_text)) {}
    int line() const { return line_; }
    const std::string& line_text() const { return line_text_; }
private:
    int line_;
    std::string line_text_;
};

enum class Tok {
    End,
    Int,        // ival
    Float,      // fval
    String,     // text (escapes resolved)
    Name,       // #name: text without '#'
    Ident,      // text as written
    Dollar,     // $ or $name: text is the name (empty for $)
    HashParen,  // #(
    HashBrace,  // #{
    Punct,      // text: ( ) [ ] { } , ; : . .. = == != < > <= >= + - * / += -= *= /=
};

struct Token {
    Tok kind = Tok::End;
    std::string text;
    int ival = 0;
    float fval = 0.0f;
    int line = 1;
    size_t offset = 0;      // byte offset of the token's first character
    size_t end = 0;         // byte offset just past it
    bool nl_before = false; // a line break lies between this token and the previous one
    bool ws_before = false; // white space (or a line break) lies before this token
    std::string lower;      // Ident: the text in lower case
    int word = 0;           // Ident: its Word, or 0 for an ordinary name
};

// Words of the language (case-insensitive). Reserved words cannot name variables; the literal
// words among them start operands.
enum Word {
    kNoWord = 0,
    kAnd, kOr, kNot, kIf, kThen, kElse, kDo, kWhile, kFor, kIn, kTo, kBy, kCollect, kTry, kCatch,
    kFn, kFunction, kMapped, kLocal, kGlobal, kRollout, kReturn, kMax, kAt, kOf,
    kTrue, kFalse, kOn, kOff, kUndefined, kOk,
    kFirstContextWord,  // not reserved below this line
    kTime = kFirstContextWord, kHyperlink, kLabel, kButton, kProgressbar,
};
// The Word of a lower-case identifier.
int WordOf(const std::string& lower);

// The text of the line of `text` that holds byte offset `at`.
std::string SourceLine(const std::string& text, size_t at);

// Splits `text` into tokens, ending with one Tok::End. Raises SyntaxError.
std::vector<Token> Lex(const std::string& text);

enum class NodeKind {
    Int, Float, String, NameLit, True, False, Undefined, Ok,
    Point,       // kids: 2 or 3 components
    BitArray,    // kids: elements (Range for a..b)
    Range,       // kids: from, to
    ArrayLit,    // kids: elements
    Ident,       // text
    Dollar,      // text: node name or empty
    Property,    // kids[0] object, text property
    Index,       // kids[0] object, kids[1] index
    Call,        // kids[0] callee, kids[1..] positional args, kw keyword args
    Assign,      // kids[0] target, kids[1] value, text "=", "+=", ...
    Binary,      // text operator, kids[0], kids[1]
    Negate,      // kids[0]
    And, Or,     // kids[0], kids[1]
    Not,         // kids[0]
    Block,       // kids: sequence (a scope)
    If,          // kids: cond, then, [else]
    While,       // kids: cond, body
    ForTo,       // text var, kids: from, to, by (or null), body; ival 1 = collect
    ForIn,       // text var, kids: collection, body; ival 1 = collect
    Try,         // kids: body, handler
    FnDef,       // text name, names params, kw keyword params with defaults, kids[0] body
    Local,       // names, kids: initial values (null for none)
    Global,      // names, kids: initial values (null for none)
    Max,         // names: command words
    AtTime,      // kids: time, body
    Return,      // kids: [value]
    Rollout,     // text name, kids[0] caption (or null), kw rollout keyword args, clauses below
    Control,     // text kind, text2 name, kids[0] caption (or null), kw properties in order
    Handler,     // text control, text2 event, names event args, kids[0] body
};

struct Node {
    NodeKind kind = NodeKind::Undefined;
    int line = 1;
    size_t begin = 0, end = 0;  // source range
    int ival = 0;
    float fval = 0.0f;
    std::string text, text2;
    std::vector<std::string> names;
    std::vector<Node*> kids;
    std::vector<std::pair<std::string, Node*>> kw;
    // Rollout clauses: controls, handlers, locals and functions, in source order.
    std::vector<Node*> clauses;
};

// A parsed text. Nodes live as long as the program; script functions and rollouts defined by it
// keep it alive.
struct Program {
    std::string source;
    std::vector<std::unique_ptr<Node>> pool;
    std::vector<Node*> statements;  // top level, in order
};

// Parses `text`. Raises SyntaxError.
std::shared_ptr<Program> Parse(const std::string& text);

}  // namespace script
