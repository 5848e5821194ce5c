#include "hostctl/hostctl.h"

#include <vector>

#include "host/core/trace.h"
#include "host/script/value.h"

namespace {
std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

void HostCtlRegisterReset(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }

void HostCtlReset() {
    for (auto& h : Hooks()) h();
    HostTraceClear();
    ScriptCollectAll();
}
