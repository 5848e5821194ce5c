// Running script text.
//
// The interpreter reads the whole text first: a syntax error anywhere means that nothing of the
// text runs. The statements then run in order; a runtime error (unknown name, wrong type, failing
// command) stops the text at that statement. Script text is the language of the host's own
// command texts: literals (integers, floats, strings, #names, true/false/on/off, undefined, ok,
// [x,y] and [x,y,z] points, #{1, 3..5} BitArrays, #(...) arrays), globals, `$`, calls by
// juxtaposition with positional and keyword arguments, property get and set, method calls,
// try/catch, if/for/while, fn definitions, locals, `max undo`/`max redo`, `at time`, rollouts
// and dialogs.
//
// Each run is recorded in the host call trace as "ExecuteMAXScriptScript <text>".
#pragma once

#include <functional>
#include <string>
#include <vector>

class Value;

// Runs `text`. Returns true when all of it ran without error.
// quiet: errors are not shown. Otherwise each error is printed to the listener:
//   "-- Syntax error: <what>\n-- In line: <line>\n" or "-- Runtime error: <message>\n".
// result: when not null and the run succeeded, receives the value of the last statement
//   (`ok` for an empty text); left untouched on failure.
// In both modes the error is kept in the thread's error state (host/script/thread.h).
bool ExecuteMAXScriptScript(const char* text, bool quiet = false, Value** result = nullptr);
bool ExecuteMAXScriptScript(const std::string& text, bool quiet = false, Value** result = nullptr);

// Parses `text` without running it. Returns true when it is valid; else fills `error` with the
// syntax error ("<what> (line N)").
bool ScriptCheckSyntax(const std::string& text, std::string* error = nullptr);

// Runs `text` one top-level statement at a time, calling `before` ahead of each statement and
// `after` when it ends (ok false when it failed; the run stops after a failure). The command-line
// host uses this to wrap each statement in an undo hold. Errors are handled as by
// ExecuteMAXScriptScript with the same `quiet`. A syntax error runs no statement and calls
// neither hook. Returns true when every statement succeeded.
struct ScriptStatementHooks {
    std::function<void(int index, const std::string& source)> before;
    std::function<void(int index, bool ok)> after;
};
bool ExecuteScriptStatements(const std::string& text, bool quiet, const ScriptStatementHooks& hooks,
                             Value** result = nullptr);

// Reads the file at `path` and runs it as ExecuteScriptStatements does. A file that cannot be
// read is an error reported like any other ("-- Runtime error: Cannot open script file: ...").
bool ExecuteScriptFile(const std::string& path, bool quiet, const ScriptStatementHooks& hooks = {},
                       Value** result = nullptr);

// Turns the text of one literal ("3", "-1.5", "true", "#Edge", "\"a b\"", "[1,2,3]",
// "#{1,3..5}", "#(1, 2)", "(color 1 2 3)") into its value. Raises ScriptError for anything that
// is not a literal.
Value* ScriptParseLiteral(const std::string& text);

// Calls the global function `name` with arguments given as literal texts, as the command line
// does. Errors are handled as by ExecuteMAXScriptScript. Returns true on success and stores the
// function's result in `result` when given.
bool ScriptCallWithLiterals(const std::string& name, const std::vector<std::string>& literals,
                            bool quiet, Value** result = nullptr);
