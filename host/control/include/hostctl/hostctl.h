// Control of the stand-in host for tests, the command-line host and benchmarks only.
// Never included by plug-in code. Each host area has its own header beside this one.
#pragma once

#include <functional>

// Registers a hook that HostCtlReset runs (in registration order) to bring an area back to
// the state of a freshly started host.
void HostCtlRegisterReset(std::function<void()> hook);
// Resets the whole stand-in host: every area's hook, the call trace, then the script collector.
void HostCtlReset();
