// A small plug-in for the loader tests, built once per kind (MW_FIXTURE_KIND):
//   probe          loads cleanly and registers MWFixtureProbeA then MWFixtureProbeB
//   refuses        its entry point refuses the process attach
//   no_libinit     lacks the LibInit export
//   throws         its LibInit throws
//   bad_resources  exports a resource table of an unknown version
// Every kind registers its probes and traces each entry-point call as
// "fixture <kind> DllMain <reason>".
#include <stdexcept>
#include <string>

#include "host/core/trace.h"
#include "host/loader/resource.h"
#include "host/script/value.h"

#define MW_FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))
#define MW_FIXTURE_STRING2(x) #x
#define MW_FIXTURE_STRING(x) MW_FIXTURE_STRING2(x)

namespace {
Value* Probe(Value**, int) { return &ok; }
Value* OtherProbe(Value**, int) { return &undefined; }
Primitive probe_a("MWFixtureProbeA", Probe, 0);
Primitive probe_b("MWFixtureProbeB", OtherProbe, 0);
const std::string kKind = MW_FIXTURE_STRING(MW_FIXTURE_KIND);
}  // namespace

MW_FIXTURE_EXPORT BOOL DllMain(HINSTANCE, unsigned long reason, void*) {
    HostTrace("fixture " + kKind + " DllMain " + std::to_string(reason));
    return kKind == "refuses" && reason == 1 ? FALSE : TRUE;
}
MW_FIXTURE_EXPORT const char* LibDescription() { return "Loader fixture"; }
MW_FIXTURE_EXPORT unsigned long LibVersion() { return 1; }
MW_FIXTURE_EXPORT int LibNumberClasses() { return 0; }
MW_FIXTURE_EXPORT void* LibClassDesc(int) { return nullptr; }

#ifndef MW_FIXTURE_NO_LIBINIT
MW_FIXTURE_EXPORT void LibInit() {
    if (kKind == "throws") throw std::runtime_error("fixture failure");
}
#endif

#ifdef MW_FIXTURE_BAD_RESOURCES
MW_FIXTURE_EXPORT const MWResourceTable mw_resource_table = {99u, 0u, nullptr};
#endif
