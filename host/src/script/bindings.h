// Internal: what the evaluator needs from the scene bindings.
#pragma once

#include <string>

class Value;

namespace script {

// `$name`: the scene node of that name; raises ScriptError when there is none.
Value* ScriptNodeByName(const std::string& name);
// `max <words>` (lower case, single spaces): "undo", "redo"; raises ScriptError for others.
void ScriptMaxCommand(const std::string& command);

}  // namespace script

#include <functional>
#include <utility>
#include <vector>

#include "host/script/value.h"

namespace script {

// A global object whose methods are host functions (actionMan, modpanel, polyop).
class HostInterfaceValue : public Value {
public:
    using Method = std::function<Value*(Value** args, int count, const KeywordArgs& kw)>;
    HostInterfaceValue(std::string name, std::vector<std::pair<std::string, Method>> methods);
    const char* type_name() const override { return "Interface"; }
    std::string print() const override { return "<Interface:" + name_ + ">"; }
    Value* call_method(Name* method, Value** args, int count, const KeywordArgs& kw) override;
private:
    std::string name_;
    std::vector<std::pair<std::string, Method>> methods_;  // lower-case names
};

// Raises ArgCountError unless `count` lies in [lo, hi].
void CheckArgCount(const char* fn, int count, int lo, int hi);

}  // namespace script
