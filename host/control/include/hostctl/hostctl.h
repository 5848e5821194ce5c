// Control of the stand-in host for tests, the command-line host and benchmarks only.
// Never included by plug-in code. Each host area has its own header beside this one.
#pragma once

// Resets the whole stand-in host to a fresh start: every area's reset hook (host/core/reset.h),
// the call trace, then the script collector.
void HostCtlReset();

#include <cstdint>

// Seeds the host-wide sequence from which every default-constructed Random takes its seed, so a
// test or a command-line run repeats exactly.
void HostCtlSetRandomSeed(uint32_t seed);
