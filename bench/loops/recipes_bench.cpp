// The loop-building recipes on large quad grids (10k, 100k and 1M faces), on either kind of
// edited object. Each iteration starts from a fresh scene (outside the timing): the recipes change
// the topology.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "bench/support/bench_support.h"
#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "host/undo/hold.h"
#include "hostctl/scene.h"
#include "loops/loops.h"
#include "support/mesh/builders.h"

namespace {

// A prepared mesh and what a call selects on it.
struct Setup {
    MNMesh mesh;
    int level = 2;
    std::vector<int> verts, edges;
};

using Prepare = std::function<Setup(int side)>;
using Invoke = std::function<Value*()>;

using bench::Call;

// Times one call on a fresh scene per iteration. range(0): faces; range(1): 0 Editable Poly,
// 1 Edit Poly modifier.
void RunRecipe(benchmark::State& state, const Prepare& prepare, const Invoke& invoke) {
    const Setup setup = prepare(bench::Side(state.range(0)));
    const HostCtlEditKind kind = bench::KindOf(state.range(1));
    bench::HostScope host;
    int faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const HostCtlEditScene scene = bench::FreshScene(setup.mesh, kind);
        MNMesh& m = *scene.mesh;
        m.selLevel = setup.level;
        for (int v : setup.verts) m.v[static_cast<size_t>(v)].SetFlag(MN_SEL);
        for (int e : setup.edges) m.e[static_cast<size_t>(e)].SetFlag(MN_SEL);
        state.ResumeTiming();
        benchmark::DoNotOptimize(invoke());
        faces = m.numf;
    }
    state.counters["faces_after"] = faces;
}

// Two loops across three rungs in the middle row, ending in hexagons: the ends selected.
Setup LoopEnds(int side) {
    Setup s;
    s.mesh = MakeQuadGrid(side, side);
    const int c = side / 2;
    BitArray rungs(s.mesh.nume);
    for (int x = c; x < c + 3; ++x) rungs.Set(GridEdge(s.mesh, side, x, c, x, c + 1));
    s.mesh.ConnectEdges(rungs, 2);
    // The middle pieces of the outer rungs join the loops' end vertices (three edges each).
    for (int x : {c, c + 2}) {
        const int a = s.mesh.numv - 6 + 2 * (x - c), b = a + 1;
        const int e = s.mesh.FindEdgeFromVertToVert(a, b);
        if (e >= 0) s.edges.push_back(e);
    }
    return s;
}

Setup Rungs(int side) {
    Setup s;
    s.mesh = MakeQuadGrid(side, side);
    const int c = side / 2;
    for (int x = c; x < c + 3; ++x) s.edges.push_back(GridEdge(s.mesh, side, x, c, x, c + 1));
    return s;
}

// The right and top sides of the middle cell: a loop turning there.
Setup Corner(int side) {
    Setup s;
    s.mesh = MakeQuadGrid(side, side);
    const int c = side / 2;
    s.edges = {GridEdge(s.mesh, side, c + 1, c, c + 1, c + 1), GridEdge(s.mesh, side, c, c + 1, c + 1, c + 1)};
    return s;
}

// The middle cell with its right and top sides halved (a hexagon, as a corner loop leaves it),
// the two middles selected as vertices.
Setup CornerFace(int side) {
    Setup s;
    s.mesh = MakeQuadGrid(side, side);
    const int c = side / 2;
    const int a = s.mesh.DivideEdge(GridEdge(s.mesh, side, c + 1, c, c + 1, c + 1), 0.5f);
    const int b = s.mesh.DivideEdge(GridEdge(s.mesh, side, c, c + 1, c + 1, c + 1), 0.5f);
    s.level = 1;
    s.verts = {a, b};
    return s;
}

// One inner edge.
Setup OneEdge(int side) {
    Setup s;
    s.mesh = MakeQuadGrid(side, side);
    const int c = side / 2;
    s.edges = {GridEdge(s.mesh, side, c, c, c, c + 1)};
    return s;
}

// The whole vertical ring of the middle row (side + 1 edges).
Setup Ring(int side) {
    Setup s;
    s.mesh = MakeQuadGrid(side, side);
    const int c = side / 2;
    for (int x = 0; x <= side; ++x) s.edges.push_back(GridEdge(s.mesh, side, x, c, x, c + 1));
    return s;
}

// A vertex in the middle of the bottom and of the top side of the middle column: the rings of
// the column cross, so the whole column (side - 1 edges) is cut.
Setup Column(int side) {
    Setup s;
    s.mesh = MakeQuadGrid(side, side);
    const int c = side / 2;
    const int a = s.mesh.DivideEdge(GridEdge(s.mesh, side, c, 0, c + 1, 0), 0.5f);
    const int b = s.mesh.DivideEdge(GridEdge(s.mesh, side, c, side, c + 1, side), 0.5f);
    s.level = 1;
    s.verts = {a, b};
    return s;
}

void BM_BuildEnd(benchmark::State& state) {
    RunRecipe(state, LoopEnds, [] { return Call(MeshWBuildEnd); });
}
void BM_BuildEndLoops(benchmark::State& state) {
    RunRecipe(state, Rungs, [] { return Call(MeshWBuildEndLoops); });
}
void BM_BuildCornerLoop(benchmark::State& state) {
    RunRecipe(state, Corner, [] { return Call(MeshWBuildCornerLoop, {&false_value}); });
}
void BM_BuildCorner(benchmark::State& state) {
    RunRecipe(state, CornerFace, [] { return Call(MeshWBuildCorner); });
}
void BM_DistanceConnect(benchmark::State& state) {
    RunRecipe(state, Column, [] { return Call(MeshWDistanceConnect); });
}
void BM_RandomConnectRing(benchmark::State& state) {
    RunRecipe(state, OneEdge, [] { return Call(MeshWRandomConnect, {new Float(0.2f), &true_value, &false_value}); });
}
void BM_InsertVertRing(benchmark::State& state) {
    RunRecipe(state, Ring, [] { return Call(MeshWInsertVert, {new Integer(2)}); });
}
void BM_PaintConnect(benchmark::State& state) {
    RunRecipe(state, OneEdge, [] { return Call(MeshWPaintConnect, {&true_value, new BitArrayValue(BitArray())}); });
}
void BM_SpinEdge(benchmark::State& state) {
    RunRecipe(state, OneEdge, [] { return Call(MeshWSpinEdge, {&true_value}); });
}
void BM_RemoveLoop(benchmark::State& state) {
    RunRecipe(state, OneEdge, [] { return Call(MeshWRemoveLoop, {&false_value}); });
}

// The peak resident memory of the process from now on: resets the kernel's high-water mark
// (where the kernel allows it) and reads it back.
void ResetPeakResident() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
double PeakResidentMB() {
    double kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb / 1024.0;
}

// range(2) vertices inserted into one edge of a 100-face grid. range(0): 0 Editable Poly, 1 Edit
// Poly modifier; range(1): 1 when an undo transaction is held (each division is then recorded).
// Counters: the memory the records hold, and the process's peak resident memory during the call.
void BM_InsertVertManyOnOneEdge(benchmark::State& state) {
    const Setup setup = OneEdge(10);
    const HostCtlEditKind kind = bench::KindOf(state.range(0));
    bench::HostScope host;
    double recordMB = 0, peakMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const HostCtlEditScene scene = bench::FreshScene(setup.mesh, kind);
        MNMesh& m = *scene.mesh;
        m.selLevel = 2;
        for (int e : setup.edges) m.e[static_cast<size_t>(e)].SetFlag(MN_SEL);
        if (state.range(1)) HostCtlBeginHold();
        ResetPeakResident();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Call(MeshWInsertVert, {new Integer(static_cast<int>(state.range(2)))}));
        state.PauseTiming();
        peakMB = PeakResidentMB();
        recordMB = 0;
        for (RestoreObj* r : HostCtlHeldRecords()) recordMB += r->Size() / (1024.0 * 1024.0);
        if (state.range(1)) HostCtlAcceptHold("insert");
        state.ResumeTiming();
    }
    state.counters["record_MB"] = recordMB;
    state.counters["peak_MB"] = peakMB;
}
BENCHMARK(BM_InsertVertManyOnOneEdge)
    ->ArgsProduct({{0, 1}, {0, 1}, {3000, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t faces : {10000, 100000, 1000000})
        for (int64_t kind : {0, 1}) b->Args({faces, kind});
    b->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_BuildEnd)->Apply(Sizes);
BENCHMARK(BM_BuildEndLoops)->Apply(Sizes);
BENCHMARK(BM_BuildCornerLoop)->Apply(Sizes);
BENCHMARK(BM_BuildCorner)->Apply(Sizes);
BENCHMARK(BM_DistanceConnect)->Apply(Sizes);
BENCHMARK(BM_RandomConnectRing)->Apply(Sizes);
BENCHMARK(BM_InsertVertRing)->Apply(Sizes);
BENCHMARK(BM_PaintConnect)->Apply(Sizes);
BENCHMARK(BM_SpinEdge)->Apply(Sizes);
BENCHMARK(BM_RemoveLoop)->Apply(Sizes);

}  // namespace
