// Registry of the tools' state-reset hooks.
#include "tool_state.h"

#include <vector>

namespace {

std::vector<std::function<void()>>& Hooks() {
    // Function-local so that hooks registered during static initialisation of any file find it.
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

}  // namespace

void RegisterToolStateReset(std::function<void()> hook) {
    if (hook) Hooks().push_back(std::move(hook));
}

void ResetToolState() {
    for (auto& hook : Hooks()) hook();
}
