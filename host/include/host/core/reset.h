// Reset hooks of the stand-in host's areas, run by hostctl's HostCtlReset to bring the host back
// to the state of a fresh start. Areas register from their own code inside mw_host (for example
// through a file-scope registrar object), so the hooks are always linked in.
#pragma once

#include <functional>

void HostRegisterResetHook(std::function<void()> hook);
void HostRunResetHooks();

// File-scope helper: `static HostResetRegistrar reg([] { ... });`
struct HostResetRegistrar {
    explicit HostResetRegistrar(std::function<void()> hook) { HostRegisterResetHook(std::move(hook)); }
};
