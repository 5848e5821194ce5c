// Internal: the evaluator, script-defined functions, rollouts and dialogs.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/script/value.h"
#include "script/syntax.h"

namespace script {

class RolloutValue;

// ---- evaluation -------------------------------------------------------------------------------

// Runs one top-level statement of `prog` in the current context and returns its value.
Value* EvalStatement(const std::shared_ptr<Program>& prog, Node* stmt);

// Opens the context of one script text: a scope boundary (the text does not see the locals of a
// function that runs it) in which `local` works and other assignments make globals.
class TextContext {
public:
    TextContext();
    ~TextContext();
    TextContext(const TextContext&) = delete;
    TextContext& operator=(const TextContext&) = delete;
private:
    size_t depth_;
    int function_depth_;
};

// Names assigned by scripts (not registered by the host or the plug-in); they are writable from
// scripts and removed on a host reset.
bool IsScriptGlobal(const std::string& lower_name);
void SetScriptGlobal(const std::string& name, Value* value);

// Raises SignalException when the interrupt signal is set or an outside interrupt is requested
// (which also sets the signal).
void CheckInterrupt();

// The outside interrupt request (hostctl): unlike the signal it is not cleared when a text ends
// or a callback's failure is absorbed, so every later check raises the interrupt again until the
// request is cleared. RequestInterrupt is safe in a signal handler.
void RequestInterrupt();
bool InterruptRequested();
void ClearInterruptRequest();
// The tests' hook behind ScriptCheckInterrupts (hostctl): the n-th check from now (n >= 1)
// requests the interrupt, 0 requests none; and the checks counted since it was last set.
void InterruptAtCheck(long long n);
long long InterruptChecks();

// ---- script-defined functions -------------------------------------------------------------------

class ScriptFunction : public Function {
public:
    ScriptFunction(std::shared_ptr<Program> prog, const Node* def, RolloutValue* owner);
    const char* type_name() const override { return "MAXScriptFunction"; }
    std::string print() const override { return name_ + "()"; }
    Value* apply(Value** args, int count, const KeywordArgs& kw) override;
    const std::string& name() const { return name_; }
private:
    std::shared_ptr<Program> prog_;
    const Node* def_;
    RolloutValue* owner_;
    std::string name_;
};

// ---- rollouts and dialogs -----------------------------------------------------------------------

class RolloutControlValue : public Value {
public:
    RolloutControlValue(RolloutValue* owner, std::string kind, std::string name)
        : owner_(owner), kind_(std::move(kind)), name_(std::move(name)) {}
    const char* type_name() const override { return "RolloutControl"; }
    std::string print() const override;
    Value* get_property(Name* prop) override;
    Value* set_property(Name* prop, Value* value) override;

    const std::string& kind() const { return kind_; }
    const std::string& name() const { return name_; }
    std::string caption;
    bool enabled = true;
    float value = 0.0f;  // progress bars
    std::vector<std::pair<std::string, Value*>> props;  // keyword properties, in order
private:
    RolloutValue* owner_;
    std::string kind_, name_;
};

class RolloutValue : public Value {
public:
    RolloutValue(std::shared_ptr<Program> prog, const Node* def);
    const char* type_name() const override { return "Rollout"; }
    std::string print() const override { return "Rollout:" + name_; }
    Value* get_property(Name* prop) override;
    Value* set_property(Name* prop, Value* value) override;

    // Builds the controls and locals from the definition (evaluates captions and properties).
    void Build();
    const std::string& name() const { return name_; }
    const std::string& title() const { return title_; }
    const std::vector<RolloutControlValue*>& controls() const { return controls_; }
    RolloutControlValue* FindControl(const std::string& name) const;
    // Rollout locals and functions (lower-case names).
    Value** FindLocal(const std::string& lower_name);
    // Runs the handler `on <control> <event> ... do ...`; false when there is none.
    bool Fire(const std::string& control, const std::string& event, Value** args, int count);
private:
    std::shared_ptr<Program> prog_;
    const Node* def_;
    std::string name_, title_;
    std::vector<RolloutControlValue*> controls_;
    std::unordered_map<std::string, Value*> locals_;
};

struct DialogRecord {
    RolloutValue* rollout = nullptr;
    std::string name, title;
    int width = 0, height = 0;
    bool has_bgcolor = false;
    Point3 bgcolor;
    std::vector<std::pair<std::string, Value*>> options;  // keyword arguments of createDialog
};

// Open dialogs, in the order they were created.
std::vector<DialogRecord>& Dialogs();
DialogRecord* FindDialog(const std::string& rollout_name);

// ---- listener -----------------------------------------------------------------------------------

std::string& ListenerBuffer();

// ---- reset --------------------------------------------------------------------------------------

// Drops every script global, dialog, scope and the listener text (before the collector runs).
void ResetScriptState();

}  // namespace script
