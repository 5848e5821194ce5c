/*
 * Keeps callbacks in a list built on first use, so static initialisers can register, and runs them
 * in registration order.
 */
#include "host/core/reset.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

void HostRegisterResetHook(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }

void HostRunResetHooks() {
    for (auto& h : Hooks()) h();
}
