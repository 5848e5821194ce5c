// Reset of the tools' state between calls, for tests: a family file that keeps file-scope state
// registers a hook that brings that state back to its load-time values, and a test calls
// ResetToolState() to start clean. Plug-in code never calls ResetToolState itself.
#pragma once

#include <functional>
#include <utility>

// Registers a reset hook; hooks run in registration order.
void RegisterToolStateReset(std::function<void()> hook);
// Runs every registered hook.
void ResetToolState();

// File-scope helper: `static ToolStateResetRegistrar reset_loop_state([] { ... });`
struct ToolStateResetRegistrar {
    explicit ToolStateResetRegistrar(std::function<void()> hook) {
        RegisterToolStateReset(std::move(hook));
    }
};
