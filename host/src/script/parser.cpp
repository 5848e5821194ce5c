// Parser of script text: tokens to a syntax tree.
#include <algorithm>
#include <cctype>
#include <limits>

#include "script/syntax.h"

namespace script {

namespace {

// Nesting deeper than this is refused, so that hostile text cannot exhaust the stack.
constexpr int kMaxDepth = 200;

// Words that cannot name a variable.
bool Reserved(const Token& t) { return t.kind == Tok::Ident && t.word > kNoWord && t.word < kFirstContextWord; }
// Literal words, which start an operand although reserved.
bool LiteralWord(const Token& t) { return t.kind == Tok::Ident && t.word >= kTrue && t.word <= kOk; }
// A range test over the enumerators, so a new control word must be placed between these two to be
// recognised.
bool ControlKind(const Token& t) { return t.kind == Tok::Ident && t.word >= kHyperlink && t.word <= kProgressbar; }

// ExpectIdent returns names as spelled; callers that store a name for case-insensitive matching
// pass it through here.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Recursive descent with one method per precedence level, loosest first: Expr, Assignment, OrExpr,
// AndExpr, NotExpr, Comparison, Additive, Multiplicative, Unary, CallExpr, Chain, Factor. Factor
// returns to Expr inside brackets. Each method starts on its construct's first token and leaves
// the cursor on the first token after it. The first error ends the parse with a SyntaxError.
class Parser {
public:
    Parser(std::shared_ptr<Program> prog, std::vector<Token> toks) : prog_(std::move(prog)), toks_(std::move(toks)) {}

    void Run() {
        prog_->statements = Sequence(/*in_parens=*/false);
        if (Cur().kind != Tok::End) Fail("end of script", Cur());
    }

private:
    // ---- tokens ---------------------------------------------------------------------------
    const Token& Cur() const { return toks_[p_]; }
    // Clamped to the last token, so looking past the end sees End.
    const Token& Ahead(size_t k) const { return toks_[std::min(p_ + k, toks_.size() - 1)]; }
    const Token& Prev() const { return toks_[p_ == 0 ? 0 : p_ - 1]; }
    // Never moves beyond the End token, which keeps Cur valid however often it is called. This
    // needs a non-empty token list.
    void Advance() {
        if (p_ + 1 < toks_.size()) ++p_;
    }
    static bool IsPunct(const Token& t, const char* s) { return t.kind == Tok::Punct && t.text == s; }
    static bool IsKw(const Token& t, int w) { return t.kind == Tok::Ident && t.word == w; }
    bool AtPunct(const char* s) const { return IsPunct(Cur(), s); }
    bool AtKw(int w) const { return IsKw(Cur(), w); }

    // Puts back the marks the lexer stripped, so the message shows `#foo` or `$foo` as the script
    // wrote it.
    static std::string Describe(const Token& t) {
        switch (t.kind) {
            case Tok::End: return "end of script";
            case Tok::String: return "\"" + t.text + "\"";
            case Tok::Name: return "#" + t.text;
            case Tok::Dollar: return "$" + t.text;
            default: return t.text;
        }
    }
    [[noreturn]] void Fail(const std::string& expected, const Token& at) const {
        throw SyntaxError("at " + Describe(at) + ", expected " + expected, at.line,
                          SourceLine(prog_->source, at.offset));
    }
    // For errors that have their own wording instead of naming an expected token.
    [[noreturn]] void FailWhat(const std::string& what, const Token& at) const {
        throw SyntaxError(what, at.line, SourceLine(prog_->source, at.offset));
    }
    void Expect(const char* punct, const char* expected) {
        if (!AtPunct(punct)) Fail(expected, Cur());
        Advance();
    }
    void ExpectKw(int word, const char* text) {
        if (!AtKw(word)) Fail(std::string("'") + text + "'", Cur());
        Advance();
    }
    std::string ExpectIdent(const char* expected) {
        // Words from kFirstContextWord on are not reserved, so they still work as names here.
        if (Cur().kind != Tok::Ident || Reserved(Cur())) Fail(expected, Cur());
        std::string s = Cur().text;
        Advance();
        return s;
    }

    // ---- nodes ----------------------------------------------------------------------------
    Node* Make(NodeKind k, const Token& at) {
        // The pool owns every node and the tree links them by raw pointer, so nodes live only as
        // long as the Program. Each one is allocated separately, so growing the pool does not move
        // earlier nodes.
        prog_->pool.push_back(std::make_unique<Node>());
        Node* n = prog_->pool.back().get();
        n->kind = k;
        n->line = at.line;
        n->begin = at.offset;
        n->end = at.end;
        return n;
    }
    // Call this once the construct's last token has been consumed, since the end comes from the
    // token before the cursor. The maximum keeps a node from ending before its own first token.
    void Finish(Node* n) { n->end = std::max(n->end, Prev().end); }

    // Counts recursion for the length of a scope. One pair of parentheses costs two levels, one in
    // Expr and one in Factor, so 99 pairs around a literal reach exactly 200 and a hundredth is
    // refused. Any new method that can recurse without passing a guarded one needs its own guard.
    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& parser) : p(parser) {
            if (++p.depth_ > kMaxDepth) p.FailWhat("nesting too deep", p.Cur());
        }
        ~DepthGuard() { --p.depth_; }
    };

    // Decides whether the next token is a further argument of a call. "-" is left out on purpose:
    // `f -1` is a subtraction, and a negative argument has to be written `f (-1)`.
    bool CanStartOperand(const Token& t) const {
        switch (t.kind) {
            case Tok::Int: case Tok::Float: case Tok::String: case Tok::Name: case Tok::Dollar:
            case Tok::HashParen: case Tok::HashBrace:
                return true;
            case Tok::Ident:
                return !Reserved(t) || LiteralWord(t);
            case Tok::Punct:
                return t.text == "(" || t.text == "[";
            default:
                return false;
        }
    }
    bool AtKeywordArg() const {
        // Two tokens are needed to tell `width:80` from a plain argument named `width`.
        return Cur().kind == Tok::Ident && !Reserved(Cur()) && IsPunct(Ahead(1), ":");
    }

    // ---- sequences ------------------------------------------------------------------------
    // Expressions separated by ';' or line breaks, up to ')' (in_parens) or the end.
    std::vector<Node*> Sequence(bool in_parens) {
        std::vector<Node*> items;
        while (true) {
            while (AtPunct(";")) Advance();
            // End also stops a parenthesised sequence; the caller then finds no ')' and reports
            // it.
            if (Cur().kind == Tok::End || (in_parens && AtPunct(")"))) break;
            Node* e = Expr();
            items.push_back(e);
            // Going round again lets the loop at the top swallow repeated or trailing semicolons.
            if (AtPunct(";")) continue;
            if (Cur().kind == Tok::End || (in_parens && AtPunct(")"))) break;
            if (Cur().nl_before) continue;
            // A rollout definition ends at its closing parenthesis; the next statement may follow
            // on the same line.
            if (e->kind == NodeKind::Rollout) continue;
            Fail("';' or a new line", Cur());
        }
        return items;
    }

    // ---- expressions ----------------------------------------------------------------------
    Node* Expr() {
        DepthGuard guard(*this);
        const Token& t = Cur();
        if (t.kind == Tok::Ident) {
            // These forms are recognised only where a full expression may start. `x = if a then 1
            // else 2` works because the right side of an assignment is parsed by Expr.
            switch (t.word) {
                case kIf: return If();
                case kWhile: return While();
                case kFor: return For();
                case kTry: return Try();
                case kFn: case kFunction: case kMapped: return FnDef();
                case kLocal: return Decl(NodeKind::Local);
                case kGlobal: return Decl(NodeKind::Global);
                case kRollout: return Rollout();
                case kMax: return Max();
                case kAt: return AtTime();
                case kReturn: return Return();
                default: break;
            }
        }
        return Assignment();
    }

    Node* Assignment() {
        // Kept because the Assign node takes its line and start from the target, yet is made only
        // after the target has been parsed.
        const Token start = Cur();
        Node* lhs = OrExpr();
        const Token& t = Cur();
        if (t.kind == Tok::Punct && !t.nl_before &&
            (t.text == "=" || t.text == "+=" || t.text == "-=" || t.text == "*=" || t.text == "/=")) {
            // Only a variable, a property or an index can be stored to, so `f x = 1` is refused:
            // its left side is a Call.
            if (lhs->kind != NodeKind::Ident && lhs->kind != NodeKind::Property && lhs->kind != NodeKind::Index)
                FailWhat("cannot assign to this expression", t);
            Node* a = Make(NodeKind::Assign, start);
            a->text = t.text;
            Advance();
            // The right side is a whole expression, which makes assignment group to the right: `a
            // = b = 3` assigns 3 to b and that result to a.
            a->kids = {lhs, Expr()};
            Finish(a);
            return a;
        }
        return lhs;
    }

    Node* OrExpr() {
        Node* l = AndExpr();
        // There is no line-break test here, unlike the arithmetic operators, so a continuation
        // line may begin with `or`. The same holds for `and` below.
        while (AtKw(kOr)) {
            const Token t = Cur();
            Advance();
            Node* n = Make(NodeKind::Or, t);
            // The node is made at the operator token, so its start is moved back to the left
            // operand; its line stays the operator's.
            n->begin = l->begin;
            n->kids = {l, AndExpr()};
            Finish(n);
            // The finished node becomes the next left operand, so `a or b or c` groups as `(a or
            // b) or c`.
            l = n;
        }
        return l;
    }

    Node* AndExpr() {
        Node* l = NotExpr();
        while (AtKw(kAnd)) {
            const Token t = Cur();
            Advance();
            Node* n = Make(NodeKind::And, t);
            n->begin = l->begin;
            n->kids = {l, NotExpr()};
            Finish(n);
            l = n;
        }
        return l;
    }

    Node* NotExpr() {
        // Binds looser than comparison and tighter than `and`: `not a == b and c` reads as `(not
        // (a == b)) and c`.
        if (AtKw(kNot)) {
            // `not not not ...` recurses without passing through Expr, so it needs its own guard.
            DepthGuard guard(*this);
            Node* n = Make(NodeKind::Not, Cur());
            Advance();
            n->kids = {NotExpr()};
            Finish(n);
            return n;
        }
        return Comparison();
    }

    // Shared by the comparison, additive and multiplicative levels; the operator is kept as text.
    Node* Binary(const Token& op, Node* l, Node* r) {
        Node* n = Make(NodeKind::Binary, op);
        n->text = op.text;
        n->begin = l->begin;
        n->kids = {l, r};
        Finish(n);
        return n;
    }

    Node* Comparison() {
        Node* l = Additive();
        while (Cur().kind == Tok::Punct && !Cur().nl_before &&
               (AtPunct("==") || AtPunct("!=") || AtPunct("<") || AtPunct(">") || AtPunct("<=") || AtPunct(">="))) {
            const Token op = Cur();
            Advance();
            l = Binary(op, l, Additive());
        }
        return l;
    }

    Node* Additive() {
        Node* l = Multiplicative();
        // The line-break test lets a line that begins with `-1` be a new statement instead of a
        // subtraction from the line before.
        while (!Cur().nl_before && (AtPunct("+") || AtPunct("-"))) {
            const Token op = Cur();
            Advance();
            // Groups to the left: `8 - 3 - 2` becomes `(8 - 3) - 2`, which is 3.
            l = Binary(op, l, Multiplicative());
        }
        return l;
    }

    Node* Multiplicative() {
        Node* l = Unary();
        while (!Cur().nl_before && (AtPunct("*") || AtPunct("/"))) {
            const Token op = Cur();
            Advance();
            l = Binary(op, l, Unary());
        }
        return l;
    }

    Node* Unary() {
        if (AtPunct("-")) {
            // A run of minus signs recurses here without reaching Expr.
            DepthGuard guard(*this);
            const Token t = Cur();
            Advance();
            // A minus before a number literal is part of the literal.
            if ((Cur().kind == Tok::Int || Cur().kind == Tok::Float) && !Cur().ws_before) {
                const Token num = Cur();
                // Made from the minus token, so the literal's span includes the sign.
                Node* lit = Make(num.kind == Tok::Int ? NodeKind::Int : NodeKind::Float, t);
                if (num.kind == Tok::Int) {
                    // For this spelling the lexer has already stored INT_MIN, whose negation does
                    // not fit in an int, so the value is set directly.
                    lit->ival = num.text == "2147483648" ? std::numeric_limits<int>::min() : -num.ival;
                } else {
                    lit->fval = -num.fval;
                }
                Advance();
                Finish(lit);
                // The literal may still carry a property or index ("-1.5.x" is not useful, but
                // keep the chain rules uniform).
                return Postfix(lit);
            }
            Node* n = Make(NodeKind::Negate, t);
            // The operand may be a whole call: `-f a` negates the result of `f a`.
            n->kids = {Unary()};
            Finish(n);
            return n;
        }
        return CallExpr();
    }

    // An operand followed, on the same line, by arguments is a call: `f a b key:c`, `f ()`.
    Node* CallExpr() {
        // Remembered so that a Call node starts at the function expression, although it is made
        // only when an argument shows up.
        const Token start = Cur();
        Node* f = Chain();
        // Only an adjacent "(" and ")" mean a call without arguments; `f (x)` falls through to the
        // loop and passes the block as an argument.
        if (!Cur().nl_before && AtPunct("(") && IsPunct(Ahead(1), ")")) {
            Node* c = Make(NodeKind::Call, start);
            c->kids = {f};
            Advance();
            Advance();
            Finish(c);
            return c;
        }
        // Stays null until the first argument, so a plain operand such as `a` is returned as it is
        // instead of being wrapped in a call.
        Node* call = nullptr;
        while (!Cur().nl_before) {
            if (AtKeywordArg()) {
                if (!call) { call = Make(NodeKind::Call, start); call->kids = {f}; }
                const std::string key = Cur().text;
                Advance();
                Advance();
                // The key keeps its spelling here, unlike the keys of function parameters, which
                // are stored in lower case.
                call->kw.emplace_back(key, Chain());
            } else if (CanStartOperand(Cur())) {
                if (!call) { call = Make(NodeKind::Call, start); call->kids = {f}; }
                // Arguments are chains, not full expressions. So `f a + 1` is `(f a) + 1`, and `f
                // g x` passes both g and x to f. kids[0] is the function and the positional
                // arguments follow it.
                call->kids.push_back(Chain());
            } else {
                break;
            }
        }
        if (call) {
            Finish(call);
            return call;
        }
        return f;
    }

    // A factor with its property accesses and indexes: `$.EditablePoly.ConnectEdges`, `a[2]`.
    Node* Chain() { return Postfix(Factor()); }

    // Each step wraps the node so far, so `a.b[2]` becomes an Index whose first child is the
    // Property b of a.
    Node* Postfix(Node* n) {
        while (true) {
            if (AtPunct(".") && !Cur().nl_before) {
                Advance();
                // Tests only the token kind, so keywords are valid property names after the dot.
                if (Cur().kind != Tok::Ident) Fail("a property name", Cur());
                Node* p = Make(NodeKind::Property, Cur());
                p->begin = n->begin;
                p->text = Cur().text;
                p->kids = {n};
                Advance();
                Finish(p);
                n = p;
            } else if (AtPunct("[") && !Cur().ws_before) {
                // The bracket must touch the operand. In `f [1,2]` the space leaves it for
                // CallExpr, which reads a point argument. A line break also counts as space, so a
                // line may begin with a point.
                const Token t = Cur();
                Advance();
                Node* ix = Make(NodeKind::Index, t);
                ix->begin = n->begin;
                ix->kids = {n, Expr()};
                Expect("]", "']'");
                Finish(ix);
                n = ix;
            } else {
                return n;
            }
        }
    }

    Node* Factor() {
        // Brackets nest through here, and Chain reaches this method without Expr, so the level is
        // counted here as well.
        DepthGuard guard(*this);
        const Token t = Cur();
        switch (t.kind) {
            case Tok::Int: {
                // The lexer lets this magnitude through only for the minus handled in Unary.
                // Without a sign, or with a space after it as in `- 2147483648`, the literal
                // arrives here and is refused.
                if (t.text == "2147483648") FailWhat("integer literal out of range", t);
                Node* n = Make(NodeKind::Int, t);
                n->ival = t.ival;
                Advance();
                return n;
            }
            case Tok::Float: {
                Node* n = Make(NodeKind::Float, t);
                n->fval = t.fval;
                Advance();
                return n;
            }
            case Tok::String: {
                Node* n = Make(NodeKind::String, t);
                n->text = t.text;
                Advance();
                return n;
            }
            case Tok::Name: {
                Node* n = Make(NodeKind::NameLit, t);
                n->text = t.text;
                Advance();
                return n;
            }
            case Tok::Dollar: {
                Node* n = Make(NodeKind::Dollar, t);
                n->text = t.text;
                Advance();
                return n;
            }
            case Tok::HashParen: {
                Node* n = Make(NodeKind::ArrayLit, t);
                Advance();
                // The empty array `#()` must skip the loop, because Expr fails on ')'.
                if (!AtPunct(")")) {
                    while (true) {
                        n->kids.push_back(Expr());
                        // An element has to follow each comma, so `#(1,)` is an error at the ')'.
                        if (AtPunct(",")) { Advance(); continue; }
                        break;
                    }
                }
                Expect(")", "',' or ')'");
                Finish(n);
                return n;
            }
            case Tok::HashBrace: {
                Node* n = Make(NodeKind::BitArray, t);
                Advance();
                if (!AtPunct("}")) {
                    while (true) {
                        Node* a = Expr();
                        // `#{1..5, 8}` gives two children: a Range holding 1 and 5, then the Int
                        // 8. A range is recognised only inside this literal.
                        if (AtPunct("..")) {
                            Node* r = Make(NodeKind::Range, Cur());
                            r->begin = a->begin;
                            Advance();
                            r->kids = {a, Expr()};
                            Finish(r);
                            a = r;
                        }
                        n->kids.push_back(a);
                        if (AtPunct(",")) { Advance(); continue; }
                        break;
                    }
                }
                Expect("}", "',' or '}'");
                Finish(n);
                return n;
            }
            case Tok::Punct: {
                if (t.text == "(") {
                    Node* n = Make(NodeKind::Block, t);
                    Advance();
                    // An empty pair of parentheses gives a Block with no children.
                    n->kids = Sequence(/*in_parens=*/true);
                    Expect(")", "')'");
                    Finish(n);
                    return n;
                }
                if (t.text == "[") {
                    Node* n = Make(NodeKind::Point, t);
                    Advance();
                    n->kids.push_back(Expr());
                    Expect(",", "','");
                    n->kids.push_back(Expr());
                    // The third coordinate is optional; the number of children, two or three,
                    // tells the two kinds of point apart.
                    if (AtPunct(",")) {
                        Advance();
                        n->kids.push_back(Expr());
                    }
                    Expect("]", "']'");
                    Finish(n);
                    return n;
                }
                break;
            }
            case Tok::Ident: {
                NodeKind k = NodeKind::Ident;
                // `on` and `off` become the same nodes as `true` and `false`, so they cannot be
                // told apart by kind later, only by the spelling kept in `text`.
                if (t.word == kTrue || t.word == kOn) k = NodeKind::True;
                else if (t.word == kFalse || t.word == kOff) k = NodeKind::False;
                else if (t.word == kUndefined) k = NodeKind::Undefined;
                else if (t.word == kOk) k = NodeKind::Ok;
                else if (Reserved(t)) break;
                Node* n = Make(k, t);
                n->text = t.text;
                Advance();
                return n;
            }
            default:
                break;
        }
        // No case that breaks out of the switch has moved the cursor, so `t` is still the
        // offending token.
        Fail("an expression", t);
    }

    // ---- statements -----------------------------------------------------------------------
    Node* If() {
        Node* n = Make(NodeKind::If, Cur());
        Advance();
        n->kids.push_back(Expr());
        if (AtKw(kThen)) {
            Advance();
            n->kids.push_back(Expr());
            // A nested `if` is parsed first and takes the `else`: in `if a then if b then x else
            // y` it belongs to the inner one. With no line-break test, `else` may also start the
            // next line. The `do` form has no `else` branch.
            if (AtKw(kElse)) {
                Advance();
                n->kids.push_back(Expr());
            }
        } else if (AtKw(kDo)) {
            Advance();
            n->kids.push_back(Expr());
        } else {
            Fail("'then' or 'do'", Cur());
        }
        Finish(n);
        return n;
    }

    Node* While() {
        Node* n = Make(NodeKind::While, Cur());
        Advance();
        n->kids.push_back(Expr());
        ExpectKw(kDo, "do");
        n->kids.push_back(Expr());
        Finish(n);
        return n;
    }

    Node* For() {
        const Token t = Cur();
        Advance();
        // The variable keeps its spelling, while function parameters and declared names are
        // lowered.
        const std::string var = ExpectIdent("a loop variable");
        Node* n = nullptr;
        if (AtPunct("=")) {
            Advance();
            n = Make(NodeKind::ForTo, t);
            n->kids.push_back(Expr());
            ExpectKw(kTo, "to");
            n->kids.push_back(Expr());
            if (AtKw(kBy)) {
                Advance();
                n->kids.push_back(Expr());
            } else {
                // The null step keeps the layout fixed: a ForTo node always holds start, limit,
                // step and body, in that order. ForIn holds the source and the body.
                n->kids.push_back(nullptr);
            }
        } else if (AtKw(kIn)) {
            Advance();
            n = Make(NodeKind::ForIn, t);
            n->kids.push_back(Expr());
        } else {
            Fail("'=' or 'in'", Cur());
        }
        n->text = var;
        // `ival` carries the mode of the loop: 0 for `do`, 1 for `collect`.
        if (AtKw(kDo)) n->ival = 0;
        else if (AtKw(kCollect)) n->ival = 1;
        else Fail("'do' or 'collect'", Cur());
        Advance();
        n->kids.push_back(Expr());
        Finish(n);
        return n;
    }

    Node* Try() {
        Node* n = Make(NodeKind::Try, Cur());
        Advance();
        // The first child is the guarded expression and the second the one after `catch`. Both are
        // single expressions, so several statements need a block.
        n->kids.push_back(Expr());
        ExpectKw(kCatch, "catch");
        n->kids.push_back(Expr());
        Finish(n);
        return n;
    }

    Node* FnDef() {
        Node* n = Make(NodeKind::FnDef, Cur());
        if (AtKw(kMapped)) Advance();
        if (!AtKw(kFn) && !AtKw(kFunction)) Fail("'fn'", Cur());
        Advance();
        n->text = ExpectIdent("a function name");
        // Positional parameters go to `names` and keyword ones to `kw`, until the '=' that opens
        // the body.
        while (!AtPunct("=")) {
            if (Cur().kind == Tok::Ident && !Reserved(Cur()) && IsPunct(Ahead(1), ":")) {
                const std::string key = Cur().lower;
                Advance();
                Advance();
                // A null default means the key was written without one, which can be seen only
                // when '=' follows at once. A default is a Chain, so in `fn f a:1 b = b` it stops
                // after 1 and b is read as the next parameter.
                Node* def = AtPunct("=") ? nullptr : Chain();
                // Keys are already lower case, so `Size:` and `size:` clash. The default has been
                // consumed by now, so the error is placed on the last token read.
                for (const auto& k : n->kw)
                    if (k.first == key) FailWhat("repeated parameter: " + key, Prev());
                n->kw.emplace_back(key, def);
            } else {
                const std::string p = Lower(ExpectIdent("a parameter name or '='"));
                if (std::find(n->names.begin(), n->names.end(), p) != n->names.end())
                    FailWhat("repeated parameter: " + p, Prev());
                n->names.push_back(p);
            }
        }
        Advance();
        n->kids.push_back(Expr());
        Finish(n);
        return n;
    }

    Node* Decl(NodeKind kind) {
        Node* n = Make(kind, Cur());
        Advance();
        while (true) {
            // `names` and `kids` run in parallel and must stay the same length: `local a, b = 2`
            // gives the names a and b with the children null and 2.
            n->names.push_back(Lower(ExpectIdent("a variable name")));
            if (AtPunct("=")) {
                Advance();
                n->kids.push_back(Expr());
            } else {
                n->kids.push_back(nullptr);
            }
            if (AtPunct(",")) { Advance(); continue; }
            break;
        }
        Finish(n);
        return n;
    }

    Node* Max() {
        Node* n = Make(NodeKind::Max, Cur());
        Advance();
        // Every word up to the end of the line belongs to the command, keywords included, so a
        // following `else` on the same line would be taken too. A ')' or ';' stops it, as in `if a
        // then (max x) else b`.
        while (Cur().kind == Tok::Ident && !Cur().nl_before) {
            n->names.push_back(Cur().lower);
            Advance();
        }
        if (n->names.empty()) Fail("a command name after 'max'", Cur());
        Finish(n);
        return n;
    }

    Node* AtTime() {
        Node* n = Make(NodeKind::AtTime, Cur());
        Advance();
        ExpectKw(kTime, "time");
        // The time is a Chain so that it ends before the body: in `at time 5 f x` a call parse
        // would take f and x as arguments of 5. A computed time needs parentheses.
        n->kids.push_back(Chain());
        n->kids.push_back(Expr());
        Finish(n);
        return n;
    }

    Node* Return() {
        Node* n = Make(NodeKind::Return, Cur());
        Advance();
        // A value is read only if something that can belong to it follows on the same line;
        // otherwise the node has no children.
        if (!Cur().nl_before && Cur().kind != Tok::End && !AtPunct(";") && !AtPunct(")"))
            n->kids.push_back(Expr());
        Finish(n);
        return n;
    }

    // rollout NAME "caption" [key:value ...] ( clauses )
    Node* Rollout() {
        Node* n = Make(NodeKind::Rollout, Cur());
        Advance();
        n->text = ExpectIdent("a rollout name");
        // kids[0] is the caption, or null when the name is followed directly by "(" or a keyword
        // argument. Being a Chain, it cannot swallow the clauses' opening parenthesis as a call
        // argument.
        if (!AtPunct("(") && !AtKeywordArg()) n->kids.push_back(Chain());
        else n->kids.push_back(nullptr);
        while (AtKeywordArg()) {
            const std::string key = Cur().text;
            Advance();
            Advance();
            n->kw.emplace_back(key, Chain());
        }
        Expect("(", "'(' to open the rollout");
        // Clauses need no separator, since each begins with a word of its own. If the text ends
        // early, RolloutClause meets End and reports it.
        while (true) {
            while (AtPunct(";")) Advance();
            if (AtPunct(")")) break;
            n->clauses.push_back(RolloutClause());
        }
        Advance();
        Finish(n);
        return n;
    }

    Node* RolloutClause() {
        // Clauses are parsed without passing through Expr, so they count their own level.
        DepthGuard guard(*this);
        const Token t = Cur();
        if (t.kind != Tok::Ident) Fail("a rollout clause", t);
        if (t.word == kOn) {
            Node* h = Make(NodeKind::Handler, t);
            Advance();
            // The control name keeps its spelling, while the event and its arguments are lowered.
            h->text = ExpectIdent("a control name");
            h->text2 = Lower(ExpectIdent("an event name"));
            while (!AtKw(kDo)) h->names.push_back(Lower(ExpectIdent("an event argument or 'do'")));
            Advance();
            h->kids.push_back(Expr());
            Finish(h);
            return h;
        }
        if (t.word == kLocal) return Decl(NodeKind::Local);
        if (t.word == kFn || t.word == kFunction || t.word == kMapped) return FnDef();
        // Only control definitions remain at this point, so any other word is refused here.
        if (!ControlKind(t)) Fail("a rollout clause", t);
        Node* c = Make(NodeKind::Control, t);
        c->text = t.lower;
        Advance();
        c->text2 = ExpectIdent("a control name");
        // The caption is optional; an identifier that opens the next clause is not one.
        const Token& cap = Cur();
        // In `label a width:80` the colon after `width` shows that it is an option, so there is no
        // caption. In `button b "Go" width:80` the string is the caption and the options follow.
        const bool caption = cap.kind == Tok::String || cap.kind == Tok::Int || cap.kind == Tok::Float ||
                             IsPunct(cap, "(") ||
                             (cap.kind == Tok::Ident && !Reserved(cap) && !ControlKind(cap) &&
                              !IsPunct(Ahead(1), ":"));
        // A null placeholder keeps the caption at kids[0] whether or not one was written.
        c->kids.push_back(caption ? Chain() : nullptr);
        while (AtKeywordArg()) {
            const std::string key = Cur().text;
            Advance();
            Advance();
            c->kw.emplace_back(key, Chain());
        }
        Finish(c);
        return c;
    }

    // Shared with the caller of Parse, who keeps the finished tree after the parser is gone.
    std::shared_ptr<Program> prog_;
    std::vector<Token> toks_;
    size_t p_ = 0;
    // Raised and lowered only by DepthGuard, so it follows the live recursion rather than the size
    // of the script.
    int depth_ = 0;
};

}  // namespace

std::shared_ptr<Program> Parse(const std::string& text) {
    auto prog = std::make_shared<Program>();
    // Must be set before the parser runs, because its errors quote lines from `source` and token
    // offsets refer to this text.
    prog->source = text;
    // Lexing finishes before parsing begins, so a bad character late in the script is reported
    // ahead of a syntax error near its start. Either error leaves as an exception and no program
    // is returned.
    Parser parser(prog, Lex(text));
    parser.Run();
    return prog;
}

}  // namespace script
