// Library entry point and the five exports the host's extension loader asks for.
#include "module.h"

namespace {
HINSTANCE g_module_instance = nullptr;
const unsigned long kProcessAttach = 1;
}  // namespace

HINSTANCE ModuleInstance() { return g_module_instance; }

BOOL DllMain(HINSTANCE instance, unsigned long reason, void* /*reserved*/) {
    if (reason == kProcessAttach) g_module_instance = instance;
    return TRUE;
}

const char* LibDescription() { return "Meshwright Functions"; }
unsigned long LibVersion() { return 0x2af81900UL; }
int LibNumberClasses() { return 2; }
void* LibClassDesc(int /*index*/) { return nullptr; }
void LibInit() {}
