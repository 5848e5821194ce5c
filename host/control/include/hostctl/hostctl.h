// Control of the stand-in host for tests, the command-line host and benchmarks only.
// Never included by plug-in code. Each host area has its own header beside this one.
#pragma once

// Resets the whole stand-in host to a fresh start: every area's reset hook (host/core/reset.h),
// the call trace, then the script collector.
void HostCtlReset();
