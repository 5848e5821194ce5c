// The loop-shaping tools on large quad grids (10k, 100k and 1M faces) with one selected row loop
// across the whole grid (1000 edges at 1M faces), on either kind of edited object; and the chain
// ordering alone. Shaping moves vertices only, so one scene serves every iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/bench_support.h"
#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "loops/chains.h"
#include "loops/loops.h"

using namespace loops_detail;

namespace {

// Open grid of w x h unit quads, vertex (i, j) = j * (w + 1) + i, with row `wavyRow` given a
// small wave in z so that every tool has work to do.
MNMesh WavyGrid(int w, int h, int wavyRow) {
    std::vector<Point3> pts;
    pts.reserve(static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1));
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i) {
            const float z = j == wavyRow ? 0.2f * std::sin(0.3f * static_cast<float>(i)) : 0.0f;
            pts.emplace_back(static_cast<float>(i) * (1.0f + 0.01f * static_cast<float>(i % 3)), static_cast<float>(j), z);
        }
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    auto vid = [w](int i, int j) { return j * (w + 1) + i; };
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) faces.push_back({vid(i, j), vid(i + 1, j), vid(i + 1, j + 1), vid(i, j + 1)});
    MNMesh m;
    m.Build(pts, faces);
    return m;
}

// The grid with its middle row selected as edges.
MNMesh RowSelectedGrid(int side) {
    const int row = side / 2;
    MNMesh m = WavyGrid(side, side, row);
    for (int i = 0; i < side; ++i) {
        const int e = m.FindEdgeFromVertToVert(row * (side + 1) + i, row * (side + 1) + i + 1);
        if (e >= 0) m.e[static_cast<size_t>(e)].SetFlag(MN_SEL);
    }
    m.selLevel = MNM_SL_EDGE;
    return m;
}

using bench::Call;
using bench::Side;

// range(0): faces; range(1): 0 Editable Poly, 1 Edit Poly modifier.
void RunTool(benchmark::State& state, PrimitiveFn fn, bool takesEven) {
    const bench::Scene scene(RowSelectedGrid(Side(state.range(0))), bench::KindOf(state.range(1)));
    std::vector<Value*> args = {&false_value, &false_value};
    if (takesEven) args.push_back(&false_value);
    for (auto _ : state) {
        Value* r = Call(fn, args);
        if (r != &ok) state.SkipWithError("the tool did not answer ok");
        benchmark::DoNotOptimize(r);
    }
}

// Relax with every edge of the grid selected: every vertex is written, through the modifier one
// vertex at a time. range(0): faces; range(1): 0 Editable Poly, 1 Edit Poly modifier.
void BM_RelaxEveryEdge(benchmark::State& state) {
    const int side = Side(state.range(0));
    MNMesh m = WavyGrid(side, side, side / 2);
    for (int e = 0; e < m.nume; ++e) m.e[static_cast<size_t>(e)].SetFlag(MN_SEL);
    m.selLevel = MNM_SL_EDGE;
    const bench::Scene scene(m, bench::KindOf(state.range(1)));
    std::vector<Value*> args = {&false_value, &false_value};
    for (auto _ : state) {
        Value* r = Call(MeshWRelaxLoop, args);
        if (r != &ok) state.SkipWithError("the tool did not answer ok");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RelaxEveryEdge)
    ->Apply(bench::SizesByKind)
    ->ArgNames({"faces", "modifier"})
    ->Unit(benchmark::kMillisecond);

void BM_SpaceLoop(benchmark::State& s) { RunTool(s, MeshWSpaceLoop, false); }
void BM_CurveLoop(benchmark::State& s) { RunTool(s, MeshWCurveLoop, true); }
void BM_StraightLoop(benchmark::State& s) { RunTool(s, MeshWStraightLoop, true); }
void BM_CircleLoop(benchmark::State& s) { RunTool(s, MeshWCircleLoop, false); }
void BM_RelaxLoop(benchmark::State& s) { RunTool(s, MeshWRelaxLoop, false); }
void BM_SmoothLoop(benchmark::State& s) { RunTool(s, MeshWSmoothLoop, false); }

#define SHAPING_ARGS                                                                           \
    ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->ArgNames({"faces", "modifier"})->Unit(  \
        benchmark::kMillisecond)
BENCHMARK(BM_SpaceLoop)->SHAPING_ARGS;
BENCHMARK(BM_CurveLoop)->SHAPING_ARGS;
BENCHMARK(BM_StraightLoop)->SHAPING_ARGS;
BENCHMARK(BM_CircleLoop)->SHAPING_ARGS;
BENCHMARK(BM_RelaxLoop)->SHAPING_ARGS;
BENCHMARK(BM_SmoothLoop)->SHAPING_ARGS;

// Ordering one chain of the row loop's edges: one scan of the chain's bits and a walk along it.
void BM_OrderChainVertices(benchmark::State& state) {
    const MNMesh m = RowSelectedGrid(Side(state.range(0)));
    BitArray chain;
    m.getEdgesByFlag(chain, MN_SEL);
    for (auto _ : state) {
        int closed = 0;
        const Tab<int> list = OrderChainVertices(m, chain, closed);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_OrderChainVertices)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
