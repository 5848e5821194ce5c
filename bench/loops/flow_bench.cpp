// Flow and spinners, regular polygon, symmetry, centring and rotation, quadrify, hiding and size
// copy through their script functions, on an Editable Poly (or an Edit Poly modifier) of a square
// grid with about 100k and 1M faces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/bench_support.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "loops/loops.h"
#include "support/mesh/builders.h"

namespace {

// w x w unit squares split along their diagonals: 2 w^2 triangles.
MNMesh SplitGrid(int w) {
    std::vector<Point3> pts;
    for (int j = 0; j <= w; ++j)
        for (int i = 0; i <= w; ++i) pts.emplace_back(float(i), float(j), 0.0f);
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < w; ++i) {
            const int a = GridVert(w, i, j), b = GridVert(w, i + 1, j), c = GridVert(w, i + 1, j + 1),
                      d = GridVert(w, i, j + 1);
            faces.push_back({a, b, c});
            faces.push_back({a, c, d});
        }
    MNMesh m;
    m.Build(pts, faces);
    return m;
}

// A grid of about `faces` quads (or of twice as many triangles with `split`), centred on the
// origin and gently curved in z so that flow targets are not trivial, at selection `level`.
MNMesh CurvedGrid(int side, int level, bool split) {
    MNMesh m = split ? SplitGrid(side) : MakeQuadGrid(side, side);
    const float h = 0.5f * static_cast<float>(side);
    for (auto& v : m.v) {
        const float x = v.p.x - h, y = v.p.y - h;
        v.p = Point3(x, y, 0.001f * (x * x + y * y));
    }
    m.selLevel = level;
    return m;
}

// One edited curved grid kept for the whole benchmark.
struct Scene : bench::Scene {
    Scene(int64_t faces, int level, HostCtlEditKind kind = HostCtlEditKind::kEditablePoly, bool split = false)
        : bench::Scene(CurvedGrid(bench::Side(split ? faces / 2 : faces), level, split), kind),
          side(bench::Side(split ? faces / 2 : faces)) {}
    // The horizontal edges of every `every`-th grid row (one edge of each when `oneEdge`).
    BitArray Rows(int every, bool oneEdge = false) const {
        BitArray s(mesh->nume);
        for (int j = every / 2; j <= side; j += every)
            for (int i = 0; i < (oneEdge ? 1 : side); ++i) s.Set(GridEdge(*mesh, side, i, j, i + 1, j));
        return s;
    }
    // Selects every 8th row and the row above each, and starts spinner 1 over the rungs between.
    void StartRungSpinner() {
        BitArray rows = Rows(8);
        for (int j = 8 / 2 + 1; j <= side; j += 8)
            for (int i = 0; i < side; ++i) rows.Set(GridEdge(*mesh, side, i, j, i + 1, j));
        Select(2, rows);
        std::vector<Value*> init = {bench::B(false), bench::F(0.0f), bench::F(0.0f), bench::I(1)};
        bench::Call(MeshWAdjustSpinner1, init);
    }
    int side;
};

using bench::B;
using bench::Call;
using bench::F;
using bench::I;

// ---- flow -----------------------------------------------------------------------------------

// One edge of every 8th row grown to its loop and moved.
void BM_SetFlowLoops(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    bench::RunFromSelection(state, sc, 2, sc.Rows(8, true), MeshWSetFlow, {B(false), B(false)});
}
BENCHMARK(BM_SetFlowLoops)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Whole rows selected, on the Editable Poly and (below) through the modifier.
void BM_SetFlowRows(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    bench::RunFromSelection(state, sc, 2, sc.Rows(8), MeshWSetFlow, {B(false), B(false)});
}
BENCHMARK(BM_SetFlowRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same through the Edit Poly modifier (one vertex write per moved vertex).
void BM_SetFlowLoopsModifier(benchmark::State& state) {
    Scene sc(state.range(0), 2, HostCtlEditKind::kEditPolyModifier);
    bench::RunFromSelection(state, sc, 2, sc.Rows(8), MeshWSetFlow, {B(false), B(false)});
}
BENCHMARK(BM_SetFlowLoopsModifier)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SetFlowVertex(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    bench::RunFromSelection(state, sc, 1, sc.Every(1, 3), MeshWSetFlowVertex, {});
}
BENCHMARK(BM_SetFlowVertex)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- spinners -------------------------------------------------------------------------------

void BM_FlowSpinnerInit(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    bench::RunFromSelection(state, sc, 2, sc.Rows(8, true), MeshWSetFlowSpinner, {B(false), F(0.0f), I(0), I(1)});
}
BENCHMARK(BM_FlowSpinnerInit)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One preview step of the rungs between every 8th row and the next.
void BM_AdjustSpinnerStep(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    sc.StartRungSpinner();
    float value = 0.0f;
    for (auto _ : state) {
        value = value > 0.5f ? 0.0f : 1.0f;
        std::vector<Value*> step = {B(false), F(value), F(10.0f), I(0)};
        benchmark::DoNotOptimize(Call(MeshWAdjustSpinner1, step));
    }
    state.counters["faces"] = sc.mesh->numf;
    ScriptCollectAll();
}
BENCHMARK(BM_AdjustSpinnerStep)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_AdjustSpinner2Init(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    bench::RunFromSelection(state, sc, 2, sc.Rows(8, true), MeshWAdjustSpinner2, {B(true), F(0.0f), F(0.0f), I(1)});
}
BENCHMARK(BM_AdjustSpinner2Init)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The commit of one preview step of the rungs between every 8th row and the next, in an undo
// transaction that is cancelled again (outside the timing) so every run commits the same step.
// range(1): 0 Editable Poly, 1 Edit Poly modifier.
void BM_AdjustUndo(benchmark::State& state) {
    Scene sc(state.range(0), 2, bench::KindOf(state.range(1)));
    sc.StartRungSpinner();
    std::vector<Value*> step = {B(false), F(1.0f), F(10.0f), I(0)};
    std::vector<Value*> none;
    for (auto _ : state) {
        state.PauseTiming();
        HostCtlBeginHold();
        Call(MeshWAdjustSpinner1, step);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Call(MeshWAdjustUndo, none));
        state.PauseTiming();
        HostCtlCancelHold();
        state.ResumeTiming();
    }
    state.counters["faces"] = sc.mesh->numf;
    ScriptCollectAll();
}
BENCHMARK(BM_AdjustUndo)->Apply(bench::SizesLargeByKind)->Unit(benchmark::kMillisecond);

// ---- regular polygon, centring, rotation ----------------------------------------------------

void BM_GeoPoly(benchmark::State& state) {
    Scene sc(state.range(0), 3);
    bench::RunFromSelection(state, sc, 3, sc.Every(3, 7), MeshWGeoPoly, {});
}
BENCHMARK(BM_GeoPoly)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CenterLoop(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    bench::RunFromSelection(state, sc, 2, sc.Rows(8, true), MeshWCenterLoop, {B(false)});
}
BENCHMARK(BM_CenterLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_RotateSel(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    bench::RunFromSelection(state, sc, 1, sc.Every(1, 3), MeshWRotateSel, {F(1.0f), I(2), new Point3Value(0.0f, 0.0f, 1.0f)});
}
BENCHMARK(BM_RotateSel)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- symmetry -------------------------------------------------------------------------------

// Every vertex matched with its mirror partner across x (the grid is symmetric about x = 0).
void BM_SymmetryGather(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    std::vector<Value*> args = {new NodeValue(sc.scene.node), I(1), F(0.01f)};
    for (auto _ : state) benchmark::DoNotOptimize(Call(MeshWSymmetryGather, args));
    state.counters["verts"] = sc.mesh->numv;
    ScriptCollectAll();
}
BENCHMARK(BM_SymmetryGather)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SymmetryFlip(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    std::vector<Value*> gather = {new NodeValue(sc.scene.node), I(1), F(0.01f)};
    Call(MeshWSymmetryGather, gather);
    std::vector<Value*> args = {I(3), I(1)};
    for (auto _ : state) benchmark::DoNotOptimize(Call(MeshWSymmetryMake, args));
    state.counters["verts"] = sc.mesh->numv;
    ScriptCollectAll();
}
BENCHMARK(BM_SymmetryFlip)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A third of the vertices copied to the clipboard, and pasted back.
void BM_SymmetryCopy(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    bench::RunFromSelection(state, sc, 1, sc.Every(1, 3), MeshWSymmetryCopy, {});
}
BENCHMARK(BM_SymmetryCopy)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SymmetryPaste(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    sc.Select(1, sc.Every(1, 3));
    std::vector<Value*> none;
    Call(MeshWSymmetryCopy, none);
    for (auto _ : state) benchmark::DoNotOptimize(Call(MeshWSymmetryPaste, none));
    state.counters["verts"] = sc.mesh->numv;
    ScriptCollectAll();
}
BENCHMARK(BM_SymmetryPaste)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- quadrify, hiding, size copy ------------------------------------------------------------

void BM_QuadrifySelect(benchmark::State& state) {
    Scene sc(state.range(0), 2, HostCtlEditKind::kEditablePoly, true);
    bench::RunFromSelection(state, sc, 2, BitArray(sc.mesh->nume), MeshWQuadrify, {B(false), B(true)});
}
BENCHMARK(BM_QuadrifySelect)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Removal changes the mesh: each run starts from a fresh split grid (not timed).
void BM_QuadrifyRemove(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Scene* sc = new Scene(state.range(0), 2, HostCtlEditKind::kEditablePoly, true);
        std::vector<Value*> args = {B(false), B(false)};
        state.ResumeTiming();
        benchmark::DoNotOptimize(Call(MeshWQuadrify, args));
        state.PauseTiming();
        state.counters["faces"] = sc->mesh->numf;
        delete sc;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QuadrifyRemove)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MultiHideSwap(benchmark::State& state) {
    Scene sc(state.range(0), 3, bench::KindOf(state.range(1)));
    bench::RunFromSelection(state, sc, 3, sc.Every(3, 5), MeshWMultiHide, {B(false), B(false), B(true)});
}
BENCHMARK(BM_MultiHideSwap)->Apply(bench::SizesLargeByKind)->Unit(benchmark::kMillisecond);

void BM_SetSize(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    SceneNode* source = HostCtlAddPolyNode("Source", *sc.mesh);
    std::vector<Value*> args = {new NodeValue(source)};
    for (auto _ : state) benchmark::DoNotOptimize(Call(MeshWSetSize, args));
    state.counters["verts"] = sc.mesh->numv;
    ScriptCollectAll();
}
BENCHMARK(BM_SetSize)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The vertex-colour change notice and refresh of the edited node (in microseconds: the host
// defers the rebuild to the next evaluation). range(1): 0 Editable Poly,
// 1 Edit Poly modifier.
void BM_UpdateUV(benchmark::State& state) {
    Scene sc(state.range(0), 1, bench::KindOf(state.range(1)));
    std::vector<Value*> args = {new NodeValue(sc.scene.node)};
    for (auto _ : state) benchmark::DoNotOptimize(Call(MeshWUpdateUV, args));
    state.counters["faces"] = sc.mesh->numf;
    ScriptCollectAll();
}
BENCHMARK(BM_UpdateUV)->Apply(bench::SizesLargeByKind)->Unit(benchmark::kMicrosecond);

}  // namespace
