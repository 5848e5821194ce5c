// Running script text: ExecuteMAXScriptScript and the command line's entry points.
#include "host/script/execute.h"

#include <cctype>
#include <fstream>
#include <new>
#include <sstream>

#include "host/core/trace.h"
#include "host/script/listener.h"
#include "host/script/thread.h"
#include "script/interp.h"
#include "script/syntax.h"

using script::Node;
using script::NodeKind;
using script::Program;

namespace {

// Texts running inside one another (a function that runs script text of its own).
int g_text_depth = 0;

// Counts a running text for the lifetime of a scope, so the depth is also restored when an
// exception leaves the text. Guarded, Run and ExecuteMAXScriptScript read the count to tell an
// inner text from the outermost one.
struct TextDepth {
    TextDepth() { ++g_text_depth; }
    ~TextDepth() {
        // An interrupt ends every text it passes through; once the outermost one has ended the
        // signal has been delivered.
        if (--g_text_depth == 0) ScriptClearInterrupts();
    }
};

void Fail(bool quiet, const std::string& message, const std::string& shown) {
    ScriptThreadState& th = ScriptThread();
    // The error is recorded on the thread state even for a quiet run; quiet only suppresses the
    // listener output.
    th.error_pending = true;
    th.error_message = message;
    if (!quiet) ListenerPrint(shown);
}

void FailRuntime(bool quiet, const std::string& message) {
    Fail(quiet, message, "-- Runtime error: " + message + "\n");
}

void FailSyntax(bool quiet, const script::SyntaxError& e) {
    // The stored message leaves out the offending line, which appears only in the listener text.
    Fail(quiet, "Syntax error: " + e.message(),
         "-- Syntax error: " + e.message() + "\n-- In line: " + e.line_text() + "\n");
}

// Memory running out is not an error of the text: a quiet caller, or the text that runs this one
// (`inner`), learns of it as it is (rethrown), so that it ends rather than going on without what
// the text did; the outermost text reports it. Called from a catch block.
bool FailOutOfMemory(bool quiet, bool inner) {
    // The bare throw passes on the exception being handled, so calling this outside a catch block
    // would end the program through std::terminate.
    if (quiet || inner) throw;
    FailRuntime(quiet, "not enough memory");
    return false;
}

// Runs `body`, turning anything it raises into a reported failure.
template <class F>
bool Guarded(bool quiet, F&& body) {
    // Handlers are tried in order. The bad_alloc case must stay above std::exception, its base
    // class, or running out of memory would be reported as an ordinary runtime error and an outer
    // text would carry on.
    try {
        body();
        return true;
    } catch (const script::SyntaxError& e) {
        FailSyntax(quiet, e);
    } catch (const SignalException& e) {
        // Texts that run this one stop as well.
        if (g_text_depth > 1) ScriptSignalInterrupt();
        Fail(quiet, e.message(), "-- " + e.message() + "\n");
    } catch (const MAXScriptException& e) {
        FailRuntime(quiet, e.message());
    } catch (const std::bad_alloc&) {
        // The running text has already been counted here, so a depth above 1 means that another
        // text encloses it. The checks in Run and ExecuteMAXScriptScript use 0 because their own
        // text is not counted at that point.
        FailOutOfMemory(quiet, g_text_depth > 1);
    } catch (const std::exception& e) {
        FailRuntime(quiet, e.what());
    } catch (...) {
        FailRuntime(quiet, "unknown failure");
    }
    return false;
}

std::shared_ptr<Program> ParseOrReport(const std::string& text, bool quiet) {
    try {
        return script::Parse(text);
    } catch (const script::SyntaxError& e) {
        // Only syntax errors are handled here. Memory running out during the parse passes through
        // to the handler in Run.
        FailSyntax(quiet, e);
    }
    return nullptr;
}

bool RunProgram(const std::shared_ptr<Program>& prog, bool quiet, const ScriptStatementHooks* hooks,
                Value** result) {
    TextDepth depth;
    script::TextContext context;
    // A text without statements succeeds with ok as its result.
    Value* last = &ok;
    for (size_t i = 0; i < prog->statements.size(); ++i) {
        Node* st = prog->statements[i];
        const int index = static_cast<int>(i);
        // The hook gets the statement's own source text, cut from `begin` up to but not including
        // `end`.
        if (hooks && hooks->before) hooks->before(index, prog->source.substr(st->begin, st->end - st->begin));
        const bool good = Guarded(quiet, [&] { last = script::EvalStatement(prog, st); });
        // Runs after a failed statement too, with `good` false, before the text stops. It is
        // skipped when Guarded rethrows for lack of memory.
        if (hooks && hooks->after) hooks->after(index, good);
        if (!good) return false;
    }
    // Written only after every statement has succeeded, so a failed run leaves the caller's result
    // as it was.
    if (result) *result = last;
    return true;
}

bool Run(const std::string& text, bool quiet, const ScriptStatementHooks* hooks, Value** result) {
    try {
        if (HostTraceEnabled()) HostTrace("ExecuteMAXScriptScript " + text);
        std::shared_ptr<Program> prog = ParseOrReport(text, quiet);
        if (!prog) return false;
        return RunProgram(prog, quiet, hooks, result);
    } catch (const std::bad_alloc&) {
        // The TextDepth in RunProgram has been unwound by now, so any depth left belongs to an
        // enclosing text.
        return FailOutOfMemory(quiet, g_text_depth > 0);  // outside the statements
    }
}

// Literal texts: numbers, strings, names, the constant words, points, BitArrays, arrays, and
// colours, rays and matrices made only of literals.
bool IsLiteral(const Node* n) {
    switch (n->kind) {
        case NodeKind::Int: case NodeKind::Float: case NodeKind::String: case NodeKind::NameLit:
        case NodeKind::True: case NodeKind::False: case NodeKind::Undefined: case NodeKind::Ok:
            return true;
        case NodeKind::Point: case NodeKind::BitArray: case NodeKind::Range: case NodeKind::ArrayLit:
            // A container is literal only if all its parts are, at any depth: [1, 2, 3] passes,
            // while [1, x, 3] fails on the identifier.
            for (const Node* k : n->kids)
                if (!IsLiteral(k)) return false;
            return true;
        case NodeKind::Block:
            // Brackets around one literal are accepted; an empty block or one with several
            // expressions is not.
            return n->kids.size() == 1 && IsLiteral(n->kids[0]);
        case NodeKind::Call: {
            // The first child is the called expression and the rest are arguments. `color 255 0 0`
            // passes, whereas a call to any other function or one with keywords is refused, so a
            // literal cannot run arbitrary commands by name.
            const Node* f = n->kids[0];
            if (f->kind != NodeKind::Ident || !n->kw.empty()) return false;
            std::string name = f->text;
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name != "color" && name != "ray" && name != "matrix3") return false;
            for (size_t i = 1; i < n->kids.size(); ++i)
                if (!IsLiteral(n->kids[i])) return false;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

bool ExecuteMAXScriptScript(const char* text, bool quiet, Value** result) {
    std::string copy;
    try {
        // A null pointer is run as an empty text. The copy is made inside the try so that a failed
        // allocation is treated as in Run.
        if (text) copy = text;
    } catch (const std::bad_alloc&) {
        return FailOutOfMemory(quiet, g_text_depth > 0);
    }
    return Run(copy, quiet, nullptr, result);
}

bool ExecuteMAXScriptScript(const std::string& text, bool quiet, Value** result) {
    return Run(text, quiet, nullptr, result);
}

bool ScriptCheckSyntax(const std::string& text, std::string* error) {
    try {
        // The text is parsed but not run, and a syntax error goes to the caller's string alone,
        // without touching the thread's error state or the listener.
        script::Parse(text);
        return true;
    } catch (const script::SyntaxError& e) {
        if (error) *error = e.message() + " (line " + std::to_string(e.line()) + ")";
    }
    return false;
}

bool ExecuteScriptStatements(const std::string& text, bool quiet, const ScriptStatementHooks& hooks,
                             Value** result) {
    return Run(text, quiet, &hooks, result);
}

bool ExecuteScriptFile(const std::string& path, bool quiet, const ScriptStatementHooks& hooks, Value** result) {
    // Binary mode keeps the bytes as they are in the file, with no line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        HostTrace("ExecuteScriptFile " + path);
        // An unopened file is reported as a runtime error before any statement hook is called.
        FailRuntime(quiet, "Cannot open script file: " + path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    HostTrace("ExecuteScriptFile " + path);
    return Run(text.str(), quiet, &hooks, result);
}

Value* ScriptParseLiteral(const std::string& text) {
    std::shared_ptr<Program> prog = script::Parse(text);
    // Exactly one statement is required, so an empty text and two literals in a row are both
    // refused. Errors are raised, not reported; ScriptCallWithLiterals relies on Guarded for that.
    if (prog->statements.size() != 1 || !IsLiteral(prog->statements[0]))
        throw ScriptError("Not a literal: " + text);
    script::TextContext context;
    return script::EvalStatement(prog, prog->statements[0]);
}

bool ScriptCallWithLiterals(const std::string& name, const std::vector<std::string>& literals, bool quiet,
                            Value** result) {
    std::string record = "ScriptCallWithLiterals " + name;
    for (const auto& l : literals) record += " " + l;
    HostTrace(record);
    // Declared outside Guarded so that the call counts as a running text while errors are handled,
    // and pending interrupts are cleared at the end if it was the outermost.
    TextDepth depth;
    Value* r = nullptr;
    const bool good = Guarded(quiet, [&] {
        std::vector<Value*> args;
        // The literals are evaluated before the function is looked up, so a bad literal is
        // reported ahead of an unknown name.
        for (const auto& l : literals) args.push_back(ScriptParseLiteral(l));
        Value* f = GlobalLookup(name);
        if (!f) throw ScriptError("Unknown name: " + name);
        if (!f->is_function()) throw ScriptError("Call needs function or class, got: " + f->print());
        script::TextContext context;
        r = f->apply(args.empty() ? nullptr : args.data(), static_cast<int>(args.size()), KeywordArgs());
    });
    // `r` is handed over only on success; after a failure the caller's result is unchanged.
    if (good && result) *result = r;
    return good;
}
