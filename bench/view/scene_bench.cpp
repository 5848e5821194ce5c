// The viewport redraw with the scene drawn: a torus of 100k and 1M faces as the edited object,
// seen whole through a perspective camera, every tenth face selected.
#include <benchmark/benchmark.h>

#include <cmath>

#include "host/mesh/mnmesh.h"
#include "host/scene/core.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "support/mesh/builders.h"

namespace {

void BM_ViewRedrawScene(benchmark::State& state) {
    HostCtlReset();
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
    MNMesh torus = MakeTorus(side, side);
    for (int i = 0; i < torus.numf; i += 10) torus.f[static_cast<size_t>(i)].SetFlag(MN_SEL);
    torus.selLevel = MNM_SL_FACE;
    HostCtlBuildEditScene(torus, HostCtlEditKind::kEditablePoly);
    HostCtlCamera cam;
    cam.perspective = true;
    cam.cameraTM = HostCtlLookAt(Point3(0.0f, -6.0f, 4.0f), Point3(0, 0, 0), Point3(0, 0, 1));
    HostCtlSetViewportCamera(HostCtlActiveViewportIndex(), cam);
    for (auto _ : state) {
        HostCtlRedrawViewport(HostCtlActiveViewportIndex());
        std::uint8_t c[3];
        HostCtlFramebufferPixel(HostCtlActiveViewportIndex(), 320, 240, c);
        benchmark::DoNotOptimize(c[0]);
    }
    state.SetItemsProcessed(state.iterations() * torus.numf);
    HostCtlReset();
}
BENCHMARK(BM_ViewRedrawScene)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
