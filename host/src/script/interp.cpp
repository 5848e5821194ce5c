// The evaluator of script text.
#include "script/interp.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <unordered_set>

#include "host/script/thread.h"
#include "script/bindings.h"

namespace script {

namespace {

// Limits that keep hostile or runaway text from exhausting the stack or memory.
constexpr int kMaxEvalDepth = 2000;
// Shared by script functions and rollout handlers, since both count their calls in g_call_depth.
constexpr int kMaxCallDepth = 200;
// 16777216, the highest index a write may use. A write past the end grows the container, so
// without this cap one assignment could ask for a huge allocation.
constexpr int kMaxArrayIndex = 1 << 24;

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ---- scopes ---------------------------------------------------------------------------------

struct Scope {
    // Keys are in lower case, because Lookup and Assign lower a name before searching.
    std::unordered_map<std::string, Value*> vars;
    std::unordered_set<std::string> globals;  // names declared `global` here
    bool boundary = false;        // lookups stop here (a function body or a script text)
    bool implicit_locals = false; // assignments to new names make locals here (function bodies)
    RolloutValue* rollout = nullptr;  // the rollout whose controls and locals are visible
};

// The stack of live scopes, innermost at the back. A deque keeps references to existing elements
// valid when scopes are pushed or popped at the end, so a held Scope& survives nested evaluation.
std::deque<Scope>& Scopes() {
    static std::deque<Scope> scopes;
    return scopes;
}

// Names of the globals made by scripts, in lower case. AssignGlobal uses the set to tell them from
// the host's read-only globals, and ResetScriptState uses it to know what to remove.
std::unordered_set<std::string>& ScriptGlobals() {
    static std::unordered_set<std::string> names;
    return names;
}

int g_eval_depth = 0;
int g_call_depth = 0;
// Function bodies being run by the current text (`return` is valid only inside one).
int g_function_depth = 0;

// Counts by construction and destruction, so the depth is right again even when a body is left by
// an exception.
struct FunctionBody {
    FunctionBody() { ++g_function_depth; }
    ~FunctionBody() { --g_function_depth; }
};

// Pushes one scope and removes it on exit. It remembers the stack size from before the push and
// pops down to that size, so it also drops anything left above its own scope and does nothing if
// the stack is already shorter.
class ScopeGuard {
public:
    ScopeGuard(bool boundary, bool implicit_locals, RolloutValue* rollout) : depth_(Scopes().size()) {
        Scope s;
        s.boundary = boundary;
        s.implicit_locals = implicit_locals;
        s.rollout = rollout;
        Scopes().push_back(std::move(s));
    }
    ~ScopeGuard() {
        auto& sc = Scopes();
        while (sc.size() > depth_) sc.pop_back();
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
private:
    size_t depth_;
};

// Bounds recursion for as long as it lives. The limit is tested before the increment: when the
// constructor throws, the destructor does not run, so the counter must not have moved yet.
struct DepthGuard {
    int& counter;
    DepthGuard(int& c, int limit, const char* what) : counter(c) {
        if (counter >= limit) throw ScriptError(what);
        ++counter;
    }
    ~DepthGuard() { --counter; }
};

// `return` unwinds to the function that runs it.
struct ReturnSignal {
    Value* value;
};

// Reports a missing operator. The message shows the value passed in, which for binary operators is
// the left operand.
[[noreturn]] void NoFunction(const char* op, Value* a) {
    throw ScriptError(std::string("No \"") + op + "\" function for " + a->print());
}

// Searches from the innermost scope outwards and then the globals. Within one scope the order is
// plain variables, rollout controls, rollout locals. The search of scopes ends at a boundary, so a
// function body does not see its caller's variables.
Value* Lookup(const std::string& name) {
    const std::string key = Lower(name);
    auto& sc = Scopes();
    for (auto it = sc.rbegin(); it != sc.rend(); ++it) {
        // A name declared global in this scope skips the remaining scopes, even if an outer one
        // has a local with the same name.
        if (it->globals.count(key)) break;
        auto v = it->vars.find(key);
        if (v != it->vars.end()) return v->second;
        if (it->rollout) {
            if (RolloutControlValue* c = it->rollout->FindControl(key)) return c;
            if (Value** l = it->rollout->FindLocal(key)) return *l;
        }
        if (it->boundary) break;
    }
    if (Value* g = GlobalLookup(key)) return g;
    throw ScriptError("Unknown name: " + name);
}

// A global that exists but was not made by a script belongs to the host and is refused. A new
// name, or one that scripts made, is stored.
void AssignGlobal(const std::string& name, Value* value) {
    const std::string key = Lower(name);
    if (GlobalLookup(key) && !IsScriptGlobal(key))
        throw ScriptError("Cannot assign to read-only global: " + name);
    SetScriptGlobal(key, value);
}

// Follows the same path as Lookup and overwrites the first match. With no match, an existing
// global wins over making a local. In a function, "x = 5" therefore updates a global x if there is
// one and otherwise creates a local x.
void Assign(const std::string& name, Value* value) {
    const std::string key = Lower(name);
    auto& sc = Scopes();
    Scope* implicit = nullptr;
    for (auto it = sc.rbegin(); it != sc.rend(); ++it) {
        if (it->globals.count(key)) return AssignGlobal(key, value);
        auto v = it->vars.find(key);
        if (v != it->vars.end()) { v->second = value; return; }
        if (it->rollout) {
            if (it->rollout->FindControl(key)) throw ScriptError("Cannot assign to rollout control: " + name);
            if (Value** l = it->rollout->FindLocal(key)) { *l = value; return; }
        }
        if (it->boundary) {
            // The new local goes into the function's outermost scope, not the block being run, so
            // a variable first assigned inside a nested block is still there after the block ends.
            if (it->implicit_locals) implicit = &*it;
            break;
        }
    }
    if (GlobalLookup(key) || !implicit) return AssignGlobal(key, value);
    implicit->vars[key] = value;
}

// Writes to the innermost scope and replaces a variable of the same name there. The key is stored
// as given, so it must already be in lower case to be found again.
void DeclareLocal(const std::string& key, Value* value) {
    auto& sc = Scopes();
    if (sc.empty()) throw ScriptError("local declaration outside any scope: " + key);
    sc.back().vars[key] = value;
}

// ---- arithmetic -----------------------------------------------------------------------------

bool IsNumber(Value* v) { return dynamic_cast<Integer*>(v) || dynamic_cast<Float*>(v); }

// Narrows a 64-bit result to the script's int, throwing instead of wrapping: 2147483647 + 1
// arrives as 2147483648 and is refused.
Value* IntResult(int64_t r) {
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        throw ScriptError("Integer overflow");
    return new Integer(static_cast<int>(r));
}

// The range is tested while the value is still a double, because converting a double beyond the
// float range to float is not defined. NaN and infinity are refused as well.
Value* FloatResult(double r) {
    if (!std::isfinite(r) || std::fabs(r) > static_cast<double>(std::numeric_limits<float>::max()))
        throw ScriptError("Arithmetic overflow");
    return new Float(static_cast<float>(r));
}

// Also rejects negative zero, which compares equal to 0.0f.
float Divisor(Value* b) {
    const float d = b->to_float();
    if (d == 0.0f) throw ScriptError("Divide by zero");
    return d;
}

// Applied to results, so an overflow in one component raises an error and does not spread through
// later arithmetic.
Point3 CheckedPoint(const Point3& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) throw ScriptError("Arithmetic overflow");
    return p;
}

// Chooses by operand types: two integers stay integer, any other pair of numbers is computed in
// double, then come strings and points. The operator must be one of + - * /, since the number
// branches treat whatever is not + - * as division.
Value* Arith(const std::string& op, Value* a, Value* b) {
    const char o = op[0];
    auto* ia = dynamic_cast<Integer*>(a);
    auto* ib = dynamic_cast<Integer*>(b);
    if (ia && ib) {
        // 64-bit operands hold any sum, difference or product of two ints, so the range test in
        // IntResult sees the true value.
        const int64_t x = ia->value, y = ib->value;
        switch (o) {
            case '+': return IntResult(x + y);
            case '-': return IntResult(x - y);
            case '*': return IntResult(x * y);
            default:
                if (y == 0) throw ScriptError("Integer divide by zero");
                // Truncates toward zero: -7 / 2 gives -3. Dividing -2147483648 by -1 gives
                // 2147483648 in 64 bits, which IntResult then refuses.
                return IntResult(x / y);
        }
    }
    if (IsNumber(a) && IsNumber(b)) {
        const double x = a->to_float(), y = b->to_float();
        switch (o) {
            case '+': return FloatResult(x + y);
            case '-': return FloatResult(x - y);
            case '*': return FloatResult(x * y);
            default: return FloatResult(x / static_cast<double>(Divisor(b)));
        }
    }
    if (auto* sa = dynamic_cast<String*>(a)) {
        if (o == '+') {
            if (auto* sb = dynamic_cast<String*>(b)) return new String(sa->value + sb->value);
        }
        NoFunction(op.c_str(), a);
    }
    auto* p3a = dynamic_cast<Point3Value*>(a);
    auto* p3b = dynamic_cast<Point3Value*>(b);
    if (p3a || p3b) {
        if (p3a && p3b) {
            switch (o) {
                case '+': return new Point3Value(CheckedPoint(p3a->value + p3b->value));
                case '-': return new Point3Value(CheckedPoint(p3a->value - p3b->value));
                // Multiplies component by component, so [1,2,3] * [4,5,6] gives [4,10,18] and not
                // a dot product.
                case '*': return new Point3Value(CheckedPoint(Point3(p3a->value.x * p3b->value.x, p3a->value.y * p3b->value.y,
                                                                       p3a->value.z * p3b->value.z)));
                default: break;
            }
        } else if (p3a && IsNumber(b) && (o == '*' || o == '/')) {
            // Division becomes multiplication by the reciprocal. A divisor so small that the
            // reciprocal is infinite passes Divisor but is caught by CheckedPoint.
            const float s = o == '*' ? b->to_float() : 1.0f / Divisor(b);
            return new Point3Value(CheckedPoint(p3a->value * s));
        } else if (p3b && IsNumber(a) && o == '*') {
            return new Point3Value(CheckedPoint(p3b->value * a->to_float()));
        }
        NoFunction(op.c_str(), a);
    }
    auto* p2a = dynamic_cast<Point2Value*>(a);
    auto* p2b = dynamic_cast<Point2Value*>(b);
    if (p2a || p2b) {
        auto check2 = [](const Point2& p) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw ScriptError("Arithmetic overflow");
            return p;
        };
        if (p2a && p2b) {
            switch (o) {
                case '+': return new Point2Value(check2(Point2(p2a->value.x + p2b->value.x, p2a->value.y + p2b->value.y)));
                case '-': return new Point2Value(check2(Point2(p2a->value.x - p2b->value.x, p2a->value.y - p2b->value.y)));
                default: break;
            }
        } else if (p2a && IsNumber(b) && (o == '*' || o == '/')) {
            const float s = o == '*' ? b->to_float() : 1.0f / Divisor(b);
            return new Point2Value(check2(Point2(p2a->value.x * s, p2a->value.y * s)));
        } else if (p2b && IsNumber(a) && o == '*') {
            const float s = a->to_float();
            return new Point2Value(check2(Point2(p2b->value.x * s, p2b->value.y * s)));
        }
        NoFunction(op.c_str(), a);
    }
    NoFunction(op.c_str(), a);
}

// If either side is a Boolean, both must be, so a Boolean never equals a number or a string. Other
// pairs are left to the left operand's eq.
bool Equal(Value* a, Value* b) {
    auto* ba = dynamic_cast<Boolean*>(a);
    auto* bb = dynamic_cast<Boolean*>(b);
    if (ba || bb) return ba && bb && ba->value == bb->value;
    return a->eq(b);
}

// Equality accepts any two values. Ordering needs two numbers or two strings and reduces them to a
// sign in c, which the operator tests at the end then read.
Value* Compare(const std::string& op, Value* a, Value* b) {
    if (op == "==") return bool_result(Equal(a, b));
    if (op == "!=") return bool_result(!Equal(a, b));
    int c = 0;
    auto* ia = dynamic_cast<Integer*>(a);
    auto* ib = dynamic_cast<Integer*>(b);
    if (ia && ib) {
        c = ia->value < ib->value ? -1 : (ia->value > ib->value ? 1 : 0);
    } else if (IsNumber(a) && IsNumber(b)) {
        // A mixed pair is compared as floats, so an integer beyond 24 bits is rounded first:
        // 16777217 compares as equal to 16777216.0.
        const float x = a->to_float(), y = b->to_float();
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else if (dynamic_cast<String*>(a) && dynamic_cast<String*>(b)) {
        c = static_cast<String*>(a)->value.compare(static_cast<String*>(b)->value);
    } else {
        NoFunction(op.c_str(), a);
    }
    if (op == "<") return bool_result(c < 0);
    if (op == ">") return bool_result(c > 0);
    if (op == "<=") return bool_result(c <= 0);
    return bool_result(c >= 0);
}

Value* Negate(Value* v) {
    // Widened before negating, because -(-2147483648) does not fit an int; IntResult reports it as
    // overflow.
    if (auto* i = dynamic_cast<Integer*>(v)) return IntResult(-static_cast<int64_t>(i->value));
    if (auto* f = dynamic_cast<Float*>(v)) return new Float(-f->value);
    if (auto* p = dynamic_cast<Point3Value*>(v)) return new Point3Value(-p->value);
    if (auto* p = dynamic_cast<Point2Value*>(v)) return new Point2Value(-p->value.x, -p->value.y);
    NoFunction("-", v);
}

// Turns a 1-based script index into a 0-based one. Reads must lie in 1..size. Writes may go past
// the end, up to kMaxArrayIndex, and the caller then grows the array. With size 3, index 4 fails
// on a read and returns 3 on a write.
int ArrayIndex(Value* index, int size, bool for_write) {
    const int i = index->to_int();
    if (i < 1 || (!for_write && i > size)) throw ScriptError("Array index out of range: " + std::to_string(i));
    if (for_write && i > kMaxArrayIndex) throw ScriptError("Array index too large: " + std::to_string(i));
    return i - 1;
}

// ---- evaluator ------------------------------------------------------------------------------

class Evaluator {
public:
    // Holds no state but the program, so separate evaluators can run over the same scopes. The
    // depth counters and the scope stack live outside the class and are shared by them.
    explicit Evaluator(const std::shared_ptr<Program>& prog) : prog_(prog) {}

    Value* Eval(const Node* n) {
        // The counter is global, so nesting adds up across function calls and handlers, each of
        // which runs its own Evaluator.
        DepthGuard guard(g_eval_depth, kMaxEvalDepth, "Script nested too deeply");
        switch (n->kind) {
            case NodeKind::Int: return new Integer(n->ival);
            case NodeKind::Float: return new Float(n->fval);
            case NodeKind::String: return new String(n->text);
            case NodeKind::NameLit: return Name::intern(n->text);
            case NodeKind::True: return &true_value;
            case NodeKind::False: return &false_value;
            case NodeKind::Undefined: return &undefined;
            case NodeKind::Ok: return &ok;
            case NodeKind::Point: return PointLit(n);
            case NodeKind::BitArray: return BitArrayLit(n);
            case NodeKind::Range: throw ScriptError("A range a..b belongs in a BitArray #{...}");
            case NodeKind::ArrayLit: {
                auto* a = new Array(static_cast<int>(n->kids.size()));
                for (const Node* k : n->kids) a->append(Eval(k));
                return a;
            }
            case NodeKind::Ident: return Lookup(n->text);
            // A bare $ is looked up like a variable; $ with a name goes to the scene node of that
            // name.
            case NodeKind::Dollar: return n->text.empty() ? Lookup("$") : ScriptNodeByName(n->text);
            case NodeKind::Property: return Eval(n->kids[0])->get_property(Name::intern(n->text));
            case NodeKind::Index: return IndexGet(Eval(n->kids[0]), Eval(n->kids[1]));
            case NodeKind::Call: return Call(n);
            case NodeKind::Assign: return AssignNode(n);
            case NodeKind::Binary: {
                Value* a = Eval(n->kids[0]);
                Value* b = Eval(n->kids[1]);
                const std::string& op = n->text;
                if (op == "+" || op == "-" || op == "*" || op == "/") return Arith(op, a, b);
                return Compare(op, a, b);
            }
            case NodeKind::Negate: return Negate(Eval(n->kids[0]));
            // The C++ operators stop early, so the right side is not evaluated when the left side
            // decides the result.
            case NodeKind::And: return bool_result(Eval(n->kids[0])->to_bool() && Eval(n->kids[1])->to_bool());
            case NodeKind::Or: return bool_result(Eval(n->kids[0])->to_bool() || Eval(n->kids[1])->to_bool());
            case NodeKind::Not: return bool_result(!Eval(n->kids[0])->to_bool());
            case NodeKind::Block: {
                // Not a boundary: the block still sees the enclosing variables, while its own
                // declarations vanish at the end.
                ScopeGuard scope(false, false, nullptr);
                // The block's value is that of its last statement; an empty block gives undefined.
                Value* r = &undefined;
                for (const Node* k : n->kids) {
                    CheckInterrupt();
                    r = Eval(k);
                }
                return r;
            }
            case NodeKind::If: {
                if (Eval(n->kids[0])->to_bool()) return Eval(n->kids[1]);
                if (n->kids.size() > 2) return Eval(n->kids[2]);
                return &undefined;
            }
            case NodeKind::While: {
                while (true) {
                    // Checked on each pass, so a loop with an empty body can still be interrupted.
                    CheckInterrupt();
                    if (!Eval(n->kids[0])->to_bool()) break;
                    Eval(n->kids[1]);
                }
                return &undefined;
            }
            case NodeKind::ForTo: return ForTo(n);
            case NodeKind::ForIn: return ForIn(n);
            case NodeKind::Try: return Try(n);
            case NodeKind::FnDef: return FnDef(n, nullptr);
            case NodeKind::Local: {
                // An initialiser is evaluated before its name is declared, so "local x = x" reads
                // the outer x. In a list, later initialisers see the earlier names.
                for (size_t i = 0; i < n->names.size(); ++i)
                    DeclareLocal(n->names[i], n->kids[i] ? Eval(n->kids[i]) : &undefined);
                return &ok;
            }
            case NodeKind::Global: {
                for (size_t i = 0; i < n->names.size(); ++i) {
                    const std::string& key = n->names[i];
                    // With a value the global is assigned. Without one it is created as undefined
                    // only if missing, so declaring an existing global again keeps its value.
                    if (n->kids[i]) AssignGlobal(key, Eval(n->kids[i]));
                    else if (!GlobalLookup(key)) SetScriptGlobal(key, &undefined);
                    // Recorded after the initialiser has run; from then on this scope resolves the
                    // name straight to the global.
                    if (!Scopes().empty()) Scopes().back().globals.insert(key);
                }
                return &ok;
            }
            case NodeKind::Max: {
                std::string cmd;
                for (const auto& w : n->names) cmd += (cmd.empty() ? "" : " ") + w;
                ScriptMaxCommand(cmd);
                return &ok;
            }
            case NodeKind::AtTime: {
                // The time expression runs before the context changes, so in nested forms it is
                // evaluated under the outer time.
                const int t = Eval(n->kids[0])->to_int();
                ScriptThreadState& th = ScriptThread();
                const bool was_active = th.time_context_active;
                const TimeValue was = th.time_context;
                // Restores in a destructor, so the previous time context comes back when the body
                // returns normally, throws or is interrupted.
                struct Restore {
                    ScriptThreadState& th;
                    bool active;
                    TimeValue t;
                    ~Restore() { th.time_context_active = active; th.time_context = t; }
                } restore{th, was_active, was};
                th.time_context_active = true;
                th.time_context = t;
                return Eval(n->kids[1]);
            }
            case NodeKind::Return: {
                // Without this test the signal would have no apply or Fire above it to catch it.
                if (g_function_depth == 0) throw ScriptError("return outside a function");
                throw ReturnSignal{n->kids.empty() ? &ok : Eval(n->kids[0])};
            }
            case NodeKind::Rollout: {
                auto* r = new RolloutValue(prog_, n);
                // Built before it is assigned, so a definition that fails leaves any earlier
                // global of this name untouched.
                r->Build();
                AssignGlobal(n->text, r);
                return r;
            }
            case NodeKind::Control:
            case NodeKind::Handler:
                break;
        }
        throw ScriptError("This construct belongs inside a rollout");
    }

    // The nearest boundary decides. Under a function body the name goes into the innermost scope,
    // so a function defined in a nested block disappears with that block. Under a script text,
    // even inside a block, it becomes a global.
    Value* FnDef(const Node* n, RolloutValue* owner) {
        auto* f = new ScriptFunction(prog_, n, owner);
        // Inside a function body the definition is local; at the top of a text it is global.
        auto& sc = Scopes();
        bool local = false;
        for (auto it = sc.rbegin(); it != sc.rend(); ++it) {
            if (it->boundary) { local = it->implicit_locals; break; }
        }
        if (local) DeclareLocal(Lower(n->text), f);
        else AssignGlobal(n->text, f);
        return f;
    }

private:
    Value* PointLit(const Node* n) {
        // Three slots, so the node must carry no more than three components. Two make a Point2,
        // otherwise a Point3 is built.
        float c[3] = {0, 0, 0};
        for (size_t i = 0; i < n->kids.size(); ++i) c[i] = Eval(n->kids[i])->to_float();
        if (n->kids.size() == 2) return new Point2Value(c[0], c[1]);
        return new Point3Value(c[0], c[1], c[2]);
    }

    // Collects and checks the ranges first, then sizes the set once to the highest member. #{3..5,
    // 9} gives the ranges 3-5 and 9-9 and a size of 9, and sets bits 2, 3, 4 and 8.
    Value* BitArrayLit(const Node* n) {
        std::vector<std::pair<int, int>> ranges;
        int top = 0;
        for (const Node* k : n->kids) {
            int a, b;
            if (k->kind == NodeKind::Range) {
                a = Eval(k->kids[0])->to_int();
                b = Eval(k->kids[1])->to_int();
            } else {
                a = b = Eval(k)->to_int();
            }
            if (a < 1 || b < 1) throw ScriptError("BitArray index must be 1 or more, got: " + std::to_string(a < 1 ? a : b));
            // A reversed range such as 5..3 adds nothing and is not an error.
            if (b < a) continue;  // an empty range
            ranges.emplace_back(a, b);
            if (b > top) top = b;
        }
        auto* v = new BitArrayValue();
        v->bits.SetSize(top);
        // 64-bit counting: a range may end at the largest int. An interrupt is looked for
        // every 2^20 bits, so a huge literal can be stopped.
        for (const auto& r : ranges)
            for (int64_t i = r.first; i <= r.second; ++i) {
                if ((i & 0xFFFFF) == 0) CheckInterrupt();
                v->bits.Set(static_cast<int>(i - 1));
            }
        return v;
    }

    Value* IndexGet(Value* obj, Value* index) {
        if (auto* a = dynamic_cast<Array*>(obj)) return a->data[static_cast<size_t>(ArrayIndex(index, a->size(), false))];
        if (auto* b = dynamic_cast<BitArrayValue*>(obj)) {
            const int i = index->to_int();
            if (i < 1) throw ScriptError("BitArray index must be 1 or more, got: " + std::to_string(i));
            // Reading past the end of a BitArray gives false, unlike an Array, where it is an
            // error. The size test comes first so that the bit access stays in range.
            return bool_result(i <= b->bits.GetSize() && b->bits[i - 1]);
        }
        throw ScriptError("Cannot index " + obj->print());
    }

    void IndexSet(Value* obj, Value* index, Value* v) {
        if (auto* a = dynamic_cast<Array*>(obj)) {
            const int i = ArrayIndex(index, a->size(), true);
            // Growing fills the gap with undefined: writing index 5 of a two-element array leaves
            // elements 3 and 4 undefined.
            if (i >= a->size()) a->data.resize(static_cast<size_t>(i) + 1, &undefined);
            a->data[static_cast<size_t>(i)] = v;
            return;
        }
        if (auto* b = dynamic_cast<BitArrayValue*>(obj)) {
            const int i = index->to_int();
            if (i < 1) throw ScriptError("BitArray index must be 1 or more, got: " + std::to_string(i));
            if (i > kMaxArrayIndex) throw ScriptError("BitArray index too large: " + std::to_string(i));
            const bool on = v->to_bool();
            // Grows only when needed; the second argument asks SetSize to keep the bits already
            // set.
            if (i > b->bits.GetSize()) b->bits.SetSize(i, 1);
            b->bits.Set(i - 1, on);
            return;
        }
        throw ScriptError("Cannot index " + obj->print());
    }

    Value* Call(const Node* n) {
        const Node* callee = n->kids[0];
        // Evaluate the target first, then the arguments left to right.
        Value* target = nullptr;
        Value* fn = nullptr;
        // A callee written as a property is a method call: only the object is evaluated here, and
        // the name is handed to call_method later.
        if (callee->kind == NodeKind::Property) target = Eval(callee->kids[0]);
        else fn = Eval(callee);
        std::vector<Value*> args;
        args.reserve(n->kids.size() - 1);
        for (size_t i = 1; i < n->kids.size(); ++i) args.push_back(Eval(n->kids[i]));
        KeywordArgs kw;
        kw.reserve(n->kw.size());
        for (const auto& k : n->kw) kw.emplace_back(Name::intern(k.first), Eval(k.second));
        // Checked once the arguments are ready and before the call starts, so host functions are
        // covered too.
        CheckInterrupt();
        Value** argv = args.empty() ? nullptr : args.data();
        const int argc = static_cast<int>(args.size());
        if (target) return target->call_method(Name::intern(callee->text), argv, argc, kw);
        if (!fn->is_function()) throw ScriptError("Call needs function or class, got: " + fn->print());
        return fn->apply(argv, argc, kw);
    }

    Value* AssignNode(const Node* n) {
        const Node* t = n->kids[0];
        const std::string& op = n->text;
        // For a compound operator the first character is the arithmetic operator: "+=" becomes
        // Arith("+", old, rhs).
        auto combine = [&](Value* old, Value* rhs) -> Value* {
            if (op == "=") return rhs;
            return Arith(op.substr(0, 1), old, rhs);
        };
        switch (t->kind) {
            case NodeKind::Ident: {
                // The old value is read before the right side runs, so in "x += f()" a change that
                // f makes to x is overwritten. Plain "=" skips the lookup, because the name may
                // not exist yet.
                Value* old = op == "=" ? nullptr : Lookup(t->text);
                Value* v = combine(old, Eval(n->kids[1]));
                Assign(t->text, v);
                return v;
            }
            case NodeKind::Property: {
                Value* obj = Eval(t->kids[0]);
                Name* prop = Name::intern(t->text);
                Value* old = op == "=" ? nullptr : obj->get_property(prop);
                Value* v = combine(old, Eval(n->kids[1]));
                obj->set_property(prop, v);
                return v;
            }
            case NodeKind::Index: {
                // Object and index are evaluated once and used for both the read and the write, so
                // side effects in them do not happen twice.
                Value* obj = Eval(t->kids[0]);
                Value* index = Eval(t->kids[1]);
                Value* old = op == "=" ? nullptr : IndexGet(obj, index);
                Value* v = combine(old, Eval(n->kids[1]));
                IndexSet(obj, index, v);
                return v;
            }
            default:
                throw ScriptError("Cannot assign to this expression");
        }
    }

    // Runs a counted loop with an inclusive end. The bounds and step are evaluated once, before
    // the loop scope exists, so they cannot refer to the loop variable. If the three are all
    // integers it counts in integers, otherwise in floating point.
    Value* ForTo(const Node* n) {
        Value* from = Eval(n->kids[0]);
        Value* to = Eval(n->kids[1]);
        Value* by = n->kids[2] ? Eval(n->kids[2]) : nullptr;
        const bool collect = n->ival == 1;
        Array* out = collect ? new Array() : nullptr;
        ScopeGuard scope(false, false, nullptr);
        const std::string var = Lower(n->text);
        auto* fi = dynamic_cast<Integer*>(from);
        auto* ti = dynamic_cast<Integer*>(to);
        auto* bi = by ? dynamic_cast<Integer*>(by) : nullptr;
        if (fi && ti && (!by || bi)) {
            const int64_t step = bi ? bi->value : 1;
            if (step == 0) throw ScriptError("for loop step must not be 0");
            // The 64-bit counter can step past the largest int and end the loop; an int would
            // overflow when the end is 2147483647. The counter is separate from the script
            // variable, so assigning to that in the body does not change the number of passes.
            for (int64_t i = fi->value; step > 0 ? i <= ti->value : i >= ti->value; i += step) {
                CheckInterrupt();
                // A new value is made for each pass, so collected or stored loop values stay
                // distinct.
                Scopes().back().vars[var] = new Integer(static_cast<int>(i));
                Value* r = Eval(n->kids[3]);
                if (out) out->append(r);
            }
        } else {
            const double a = from->to_float(), b = to->to_float();
            const double step = by ? by->to_float() : 1.0;
            if (step == 0.0) throw ScriptError("for loop step must not be 0");
            for (int64_t k = 0;; ++k) {
                // Computed from the pass number and not by repeated addition, so rounding errors
                // do not build up. From 1 to 2 by 0.25 this gives 1, 1.25, 1.5, 1.75 and 2.
                const double x = a + static_cast<double>(k) * step;
                if (step > 0 ? x > b : x < b) break;
                CheckInterrupt();
                Scopes().back().vars[var] = new Float(static_cast<float>(x));
                Value* r = Eval(n->kids[3]);
                if (out) out->append(r);
            }
        }
        return out ? static_cast<Value*>(out) : &ok;
    }

    Value* ForIn(const Node* n) {
        Value* coll = Eval(n->kids[0]);
        const bool collect = n->ival == 1;
        Array* out = collect ? new Array() : nullptr;
        ScopeGuard scope(false, false, nullptr);
        const std::string var = Lower(n->text);
        // One pass for one item, shared by both collection types. The body's own scopes are gone
        // when it returns, so the back of the stack is the loop's scope again.
        auto step = [&](Value* item) {
            CheckInterrupt();
            Scopes().back().vars[var] = item;
            Value* r = Eval(n->kids[1]);
            if (out) out->append(r);
        };
        if (auto* a = dynamic_cast<Array*>(coll)) {
            // Iterates over a copy, so the body may append to or shrink the array without
            // disturbing the loop.
            const std::vector<Value*> items = a->data;
            for (Value* item : items) step(item);
        } else if (auto* b = dynamic_cast<BitArrayValue*>(coll)) {
            // The members are taken one at a time from a copy (the body may change the set),
            // so a huge set starts at once and can be interrupted.
            const BitArray bits = b->bits;
            // Bits are 0-based and members 1-based, hence the + 1 below. The size test avoids
            // asking for a position past the last bit; -1 ends the loop.
            for (int i = bits.NextSet(0); i >= 0; i = i + 1 < bits.GetSize() ? bits.NextSet(i + 1) : -1)
                step(new Integer(i + 1));
        } else {
            throw ScriptError("for ... in needs an Array or a BitArray, got: " + coll->print());
        }
        return out ? static_cast<Value*>(out) : &ok;
    }

    // Runs the second child if the first fails. An interrupt is caught first and rethrown, so a
    // script cannot swallow a request to stop it.
    Value* Try(const Node* n) {
        const ScriptFrames frames = ScriptSaveFrames();
        try {
            return Eval(n->kids[0]);
        } catch (const SignalException&) {
            throw;
        } catch (const MAXScriptException&) {
        } catch (const std::exception&) {
        }
        // Brings the scope stack back to its height at the start of the try, so the catch part
        // runs with the variables visible there.
        ScriptRestoreFrames(frames);
        return Eval(n->kids[1]);
    }

    // Shares ownership of the program, which keeps the nodes alive while functions and rollouts
    // made from them still point into it.
    std::shared_ptr<Program> prog_;
};

}  // namespace

// ---- context, globals, frames -----------------------------------------------------------------

TextContext::TextContext() : depth_(Scopes().size()), function_depth_(g_function_depth) {
    g_function_depth = 0;
    Scope s;
    s.boundary = true;
    Scopes().push_back(std::move(s));
}

// Pops to the saved height, then restores the caller's function depth, so a return is valid again
// in the function that ran the text.
TextContext::~TextContext() {
    auto& sc = Scopes();
    while (sc.size() > depth_) sc.pop_back();
    g_function_depth = function_depth_;
}

Value* EvalStatement(const std::shared_ptr<Program>& prog, Node* stmt) {
    CheckInterrupt();
    return Evaluator(prog).Eval(stmt);
}

// The argument must already be in lower case, as the set is searched with it unchanged.
bool IsScriptGlobal(const std::string& lower_name) { return ScriptGlobals().count(lower_name) != 0; }

// Skips the read-only test, which AssignGlobal makes. The name is recorded so that
// ResetScriptState can remove the global.
void SetScriptGlobal(const std::string& name, Value* value) {
    const std::string key = Lower(name);
    ScriptGlobals().insert(key);
    GlobalSet(key, value);
}

// Copies a host request into the thread state and throws. The flag stays set, so later checks
// throw as well until it is cleared.
void CheckInterrupt() {
    if (InterruptRequested()) ScriptThread().interrupt_pending = true;
    if (ScriptThread().interrupt_pending) throw SignalException();
}

}  // namespace script

ScriptFrames ScriptSaveFrames() {
    ScriptFrames f;
    f.depth = static_cast<int>(script::Scopes().size());
    return f;
}

// Only shrinks the stack: scopes already gone are not brought back. A negative depth counts as
// zero.
void ScriptRestoreFrames(const ScriptFrames& frames) {
    auto& sc = script::Scopes();
    const size_t depth = frames.depth < 0 ? 0 : static_cast<size_t>(frames.depth);
    while (sc.size() > depth) sc.pop_back();
}

namespace script {

// ---- script functions -------------------------------------------------------------------------

ScriptFunction::ScriptFunction(std::shared_ptr<Program> prog, const Node* def, RolloutValue* owner)
    : prog_(std::move(prog)), def_(def), owner_(owner), name_(def->text) {}

// Binds the arguments in a new boundary scope and runs the body. The positional count must match
// exactly. Keywords are optional, and a passed keyword that the definition does not name is
// ignored.
Value* ScriptFunction::apply(Value** args, int count, const KeywordArgs& kw) {
    const int expected = static_cast<int>(def_->names.size());
    // Tested first, so a wrong count fails before any scope is pushed.
    if (count != expected) {
        throw ArgCountError("Wrong number of arguments in call to " + name_ + "(): got " + std::to_string(count) +
                            ", expected " + std::to_string(expected));
    }
    CheckInterrupt();
    DepthGuard calls(g_call_depth, kMaxCallDepth, "Stack overflow: calls nested too deeply");
    FunctionBody body;
    // The owner makes the rollout's controls and locals visible to functions defined in it; for
    // other functions it is null.
    ScopeGuard scope(true, true, owner_);
    Scope& s = Scopes().back();
    for (int i = 0; i < count; ++i) s.vars[def_->names[static_cast<size_t>(i)]] = args[i];
    Evaluator ev(prog_);
    // Runs after the positional arguments are bound, in order of definition, so a default may use
    // them and earlier keywords. With "fn f a b:(a * 2)", calling f 3 gives b the value 6. If a
    // keyword is passed twice, the first one counts.
    for (const auto& k : def_->kw) {
        Value* v = nullptr;
        for (const auto& given : kw) {
            if (Lower(given.first->text) == k.first) { v = given.second; break; }
        }
        if (!v) v = k.second ? ev.Eval(k.second) : &undefined;
        Scopes().back().vars[k.first] = v;
    }
    try {
        // Without a return, the function's value is that of its body expression.
        return ev.Eval(def_->kids[0]);
    } catch (const ReturnSignal& r) {
        return r.value;
    }
}

// ---- rollouts -----------------------------------------------------------------------------------

RolloutValue::RolloutValue(std::shared_ptr<Program> prog, const Node* def)
    : prog_(std::move(prog)), def_(def), name_(def->text) {}

// Evaluates the clauses in source order to create the controls, locals and functions. No rollout
// scope is pushed here, so the initialisers run in the scope where the rollout is defined.
void RolloutValue::Build() {
    Evaluator ev(prog_);
    title_ = def_->kids[0] ? ev.Eval(def_->kids[0])->to_string() : std::string();
    for (const Node* c : def_->clauses) {
        if (c->kind == NodeKind::Control) {
            // A control may not reuse the name of an earlier control or local, ignoring case.
            if (FindControl(c->text2) || FindLocal(Lower(c->text2)))
                throw ScriptError("Duplicate rollout control name: " + c->text2);
            auto* ctl = new RolloutControlValue(this, c->text, c->text2);
            if (c->kids[0]) ctl->caption = ev.Eval(c->kids[0])->to_string();
            for (const auto& k : c->kw) {
                Value* v = ev.Eval(k.second);
                const std::string key = Lower(k.first);
                if (key == "enabled") ctl->enabled = v->to_bool();
                if (key == "value" && ctl->kind() == "progressbar") ctl->value = v->to_float();
                // Each keyword is kept here as well. get_property looks at the typed fields first,
                // so for enabled the field is the one that counts.
                ctl->props.emplace_back(k.first, v);
            }
            controls_.push_back(ctl);
        } else if (c->kind == NodeKind::Local) {
            for (size_t i = 0; i < c->names.size(); ++i)
                locals_[c->names[i]] = c->kids[i] ? ev.Eval(c->kids[i]) : &undefined;
        } else if (c->kind == NodeKind::FnDef) {
            // Given this rollout as owner, so its body can reach the controls and locals by name.
            locals_[Lower(c->text)] = new ScriptFunction(prog_, c, this);
        }
    }
    // A second pass, because a handler may stand before the control it serves. The rollout's own
    // name is accepted too, for events such as open and close.
    for (const Node* c : def_->clauses) {
        if (c->kind == NodeKind::Handler && !FindControl(c->text) && Lower(c->text) != Lower(name_))
            throw ScriptError("Handler for unknown control: " + c->text);
    }
}

RolloutControlValue* RolloutValue::FindControl(const std::string& name) const {
    const std::string key = Lower(name);
    for (RolloutControlValue* c : controls_)
        if (Lower(c->name()) == key) return c;
    return nullptr;
}

// Returns the slot itself so that callers can assign through it, or null if there is none. The
// name must already be in lower case.
Value** RolloutValue::FindLocal(const std::string& lower_name) {
    auto it = locals_.find(lower_name);
    return it == locals_.end() ? nullptr : &it->second;
}

// Runs the first handler that matches the control and event, and tells whether there was one.
// Errors in the handler pass on to the caller, and the value of a return is dropped.
bool RolloutValue::Fire(const std::string& control, const std::string& event, Value** args, int count) {
    const std::string ctl = Lower(control), ev = Lower(event);
    for (const Node* c : def_->clauses) {
        if (c->kind != NodeKind::Handler || Lower(c->text) != ctl || c->text2 != ev) continue;
        DepthGuard calls(g_call_depth, kMaxCallDepth, "Stack overflow: calls nested too deeply");
        FunctionBody body;
        ScopeGuard scope(true, true, this);
        // Missing arguments become undefined and extra ones are ignored: a handler with two
        // parameters fired with one argument gets undefined for the second.
        for (size_t i = 0; i < c->names.size(); ++i)
            Scopes().back().vars[c->names[i]] = static_cast<int>(i) < count ? args[i] : &undefined;
        try {
            Evaluator(prog_).Eval(c->kids[0]);
        } catch (const ReturnSignal&) {
        }
        return true;
    }
    return false;
}

// Controls and locals come first, so one named title or name hides the built-in property.
Value* RolloutValue::get_property(Name* prop) {
    const std::string p = Lower(prop->text);
    if (RolloutControlValue* c = FindControl(p)) return c;
    if (Value** l = FindLocal(p)) return *l;
    if (p == "title") return new String(title_);
    if (p == "name") return new String(name_);
    // Tells whether a dialog is recorded under this rollout's name, whichever rollout object
    // opened it.
    if (p == "open" || p == "isdisplayed") return bool_result(FindDialog(name_) != nullptr);
    return Value::get_property(prop);
}

// Locals and the title can be set; other names, including those of controls, go to the base class.
Value* RolloutValue::set_property(Name* prop, Value* value) {
    const std::string p = Lower(prop->text);
    if (Value** l = FindLocal(p)) { *l = value; return value; }
    if (p == "title") { title_ = value->to_string(); return value; }
    return Value::set_property(prop, value);
}

std::string RolloutControlValue::print() const {
    return kind_ + ":" + name_ + " in rollout:" + (owner_ ? owner_->name() : std::string());
}

Value* RolloutControlValue::get_property(Name* prop) {
    const std::string p = Lower(prop->text);
    if (p == "caption" || p == "text") return new String(caption);
    if (p == "enabled") return bool_result(enabled);
    if (p == "value" && kind_ == "progressbar") return new Float(value);
    for (const auto& kv : props)
        if (Lower(kv.first) == p) return kv.second;
    return Value::get_property(prop);
}

Value* RolloutControlValue::set_property(Name* prop, Value* v) {
    const std::string p = Lower(prop->text);
    if (p == "caption" || p == "text") { caption = v->to_string(); return v; }
    if (p == "enabled") { enabled = v->to_bool(); return v; }
    if (p == "value" && kind_ == "progressbar") {
        const float f = v->to_float();
        // Needed before clamping: NaN fails both comparisons below and would be stored as it is.
        if (!std::isfinite(f)) throw ScriptError("Progress value must be finite");
        // Clamps to 0..100, so 150 is stored as 100, but the expression's value is still the one
        // assigned.
        value = f < 0.0f ? 0.0f : (f > 100.0f ? 100.0f : f);
        return v;
    }
    // Only keywords given in the definition can be changed; no new entry is added for an unknown
    // name.
    for (auto& kv : props) {
        if (Lower(kv.first) == p) { kv.second = v; return v; }
    }
    return Value::set_property(prop, v);
}

// ---- dialogs and reset --------------------------------------------------------------------------

std::vector<DialogRecord>& Dialogs() {
    static std::vector<DialogRecord> dialogs;
    return dialogs;
}

// The pointer refers into the Dialogs() vector, so it must not be kept across a change to that
// list.
DialogRecord* FindDialog(const std::string& rollout_name) {
    const std::string key = Lower(rollout_name);
    for (auto& d : Dialogs())
        if (Lower(d.name) == key) return &d;
    return nullptr;
}

std::string& ListenerBuffer() {
    static std::string text;
    return text;
}

// Returns the interpreter to its starting state, leaving the host's globals in place. Call it only
// when no script is running: a live DepthGuard or FunctionBody would still decrement its counter
// after it was set to zero.
void ResetScriptState() {
    // Must come before the set is cleared, since the set is the only list of which globals to
    // remove.
    for (const std::string& name : ScriptGlobals()) GlobalRemove(name);
    ScriptGlobals().clear();
    Dialogs().clear();
    Scopes().clear();
    ListenerBuffer().clear();
    g_eval_depth = 0;
    g_call_depth = 0;
    g_function_depth = 0;
    ScriptThread() = ScriptThreadState();
}

}  // namespace script
