// Library entry point and the five exports the host's extension loader asks for.
#include "host/core/types.h"

#define MW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
HINSTANCE g_module_instance = nullptr;
}

// The module handle from which the tracking cursors are loaded.
HINSTANCE ModuleInstance() { return g_module_instance; }

MW_EXPORT BOOL DllMain(HINSTANCE instance, unsigned long reason, void* /*reserved*/) {
    const unsigned long kProcessAttach = 1;
    if (reason == kProcessAttach) g_module_instance = instance;
    return TRUE;
}

MW_EXPORT const char* LibDescription() { return "Meshwright Functions"; }
MW_EXPORT unsigned long LibVersion() { return 0x2af81900UL; }
MW_EXPORT int LibNumberClasses() { return 2; }
MW_EXPORT void* LibClassDesc(int /*index*/) { return nullptr; }
MW_EXPORT void LibInit() {}
