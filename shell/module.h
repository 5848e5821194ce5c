// The library's face towards the host: the module entry point, the five exports the host's
// extension loader asks for, and the module instance handle.
#pragma once

#include "host/core/types.h"

#define MW_EXPORT extern "C" __attribute__((visibility("default")))

// The module entry point: on process attach (1) it keeps `instance`; it returns TRUE for every
// reason (0 detach, 1 attach, 2 thread attach, 3 thread detach).
MW_EXPORT BOOL DllMain(HINSTANCE instance, unsigned long reason, void* reserved);

// The handle kept by the entry point (null until the first attach); the tracking cursors are
// loaded from it.
MW_EXPORT HINSTANCE ModuleInstance();

MW_EXPORT const char* LibDescription();       // "Meshwright Functions"
MW_EXPORT unsigned long LibVersion();         // the host SDK version built against: 0x2af81900
MW_EXPORT int LibNumberClasses();             // 2
MW_EXPORT void* LibClassDesc(int index);      // null for every index: no class descriptors
MW_EXPORT void LibInit();                     // does nothing
