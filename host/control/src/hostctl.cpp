/*
 * Resets the host by running the reset hooks, then clearing the trace and collecting script
 * values.
 */
#include "hostctl/hostctl.h"

#include "host/core/random.h"
#include "host/core/reset.h"
#include "host/core/trace.h"
#include "host/script/value.h"

void HostCtlReset() {
    HostRunResetHooks();
    HostTraceClear();
    ScriptCollectAll();
}

void HostCtlSetRandomSeed(uint32_t seed) { HostSetRandomMasterSeed(seed); }
