// The viewport redraw with the scene drawn, and a small edit run as a script statement with the
// scene redrawn or not. The redraw: a torus of 100k and 1M faces as the edited object,
// seen whole through a perspective camera, every tenth face selected.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_support.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/core.h"
#include "host/scene/interface.h"
#include "host/script/execute.h"
#include "host/script/thread.h"
#include "host/script/value.h"
#include "host/view/viewport.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "support/mesh/builders.h"

namespace {

void BM_ViewRedrawScene(benchmark::State& state) {
    const int side = bench::Side(state.range(0));
    MNMesh torus = MakeTorus(side, side);
    for (int i = 0; i < torus.numf; i += 10) torus.f[static_cast<size_t>(i)].SetFlag(MN_SEL);
    torus.selLevel = MNM_SL_FACE;
    const bench::Scene scene(torus);
    bench::FramePerspective(Point3(0.0f, -6.0f, 4.0f), Point3(0, 0, 0));
    for (auto _ : state) {
        HostCtlRedrawViewport(HostCtlActiveViewportIndex());
        std::uint8_t c[3];
        HostCtlFramebufferPixel(HostCtlActiveViewportIndex(), 320, 240, c);
        benchmark::DoNotOptimize(c[0]);
    }
    state.SetItemsProcessed(state.iterations() * torus.numf);
}
BENCHMARK(BM_ViewRedrawScene)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Reading and drawing into a window that is current (nothing changed since it was drawn): a read
// compares the meshes' content (range(1) 0), a tool's drawing only the cheap key (1), as a
// canvas dab's pixels do.
void BM_ViewCurrentWindow(benchmark::State& state) {
    const int side = bench::Side(state.range(0));
    const bench::Scene scene(MakeQuadGrid(side, side));
    const int view = HostCtlActiveViewportIndex();
    HostCtlRedrawViewport(view);
    ViewportGraphics* gw = HostCtlViewport(view)->ViewportGraphicsOf();
    for (auto _ : state) {
        if (state.range(1) == 0) {
            std::uint8_t c[3];
            HostCtlFramebufferPixel(view, 320, 240, c);
            benchmark::DoNotOptimize(c[0]);
        } else {
            gw->ClearGraphicsRect(GraphicsRect(10, 10, 11, 11));
        }
    }
}
BENCHMARK(BM_ViewCurrentWindow)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// A one-quad MeshWConnectEdges run as a script statement the way mwhost runs one (inside the
// statement's undo hold, the redraw it asks for made when it ends), on a grid of 100k and 1M
// faces seen whole. Second argument 0: scene redraws disabled (`disableSceneRedraw()`), 1: as a
// script runs it with redraws on. Each iteration connects another quad near the middle.
void BM_ScriptEditRedraw(benchmark::State& state) {
    const int side = bench::Side(state.range(0));
    const bench::Scene sc(MakeQuadGrid(side, side));
    const HostCtlEditScene& scene = sc.scene;
    const float mid = 0.5f * static_cast<float>(side);
    bench::FramePerspective(Point3(mid, -0.6f * side, 1.2f * side), Point3(mid, mid, 0.0f));
    GetCOREInterface()->HostRedrawViews(0);
    ExecuteMAXScriptScript(state.range(1) ? "enableSceneRedraw()" : "disableSceneRedraw()", true);
    ScriptStatementHooks hooks;
    hooks.before = [](int, const std::string&) { HostCtlBeginHold(); };
    hooks.after = [](int, bool good) {
        if (good) HostCtlAcceptHold("edit");
        else HostCtlCancelHold();
        if (good && ScriptRedrawRequested()) {
            Interface* ip = GetCOREInterface();
            ip->HostRedrawViews(ip->HostCurrentTime());
            ScriptThread().redraw_pending = false;
        }
    };
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int i = 2 + (3 * k) % (side - 6), j = side / 2 + 2 * (k / ((side - 6) / 3));
        ++k;
        const MNFace& face = scene.mesh->f[static_cast<size_t>(j * side + i)];
        const std::string text =
            "MeshWConnectEdges #{" + std::to_string(face.edg[0] + 1) + ", " + std::to_string(face.edg[2] + 1) + "}";
        state.ResumeTiming();
        if (!ExecuteScriptStatements(text, true, hooks)) {
            state.SkipWithError("the statement failed");
            break;
        }
    }
    state.counters["faces"] = scene.mesh->numf;
    ExecuteMAXScriptScript("enableSceneRedraw()", true);
    ScriptCollectAll();
}
BENCHMARK(BM_ScriptEditRedraw)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
