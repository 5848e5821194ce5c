// The toolkit on large meshes: whole-set conversions, growth and shrink, strict conversion and
// set algebra; loops across n-gons and loop runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/bench_support.h"
#include "frame.h"
#include "host/mesh/mnmesh.h"
#include "hostctl/scene.h"
#include "shell/toolkit.h"
#include "support/mesh/builders.h"

namespace {

using bench::SharedTorus;
using bench::Side;

// ---- whole-set operations ------------------------------------------------------------------------
// On a shared torus of about range(0) faces, from a set of about range(1) percent of the level's
// elements spread evenly over the mesh.

BitArray Spread(int count, int64_t percent) {
    BitArray s(count);
    const int step = static_cast<int>(100 / percent);
    for (int i = 0; i < count; i += step) s.Set(i);
    return s;
}

void Densities(benchmark::internal::Benchmark* b) {
    b->Args({1000000, 1})->Args({1000000, 50})->Unit(benchmark::kMillisecond);
}

void BM_Conversion(benchmark::State& state, BitArray (*convert)(const MNMesh&, const BitArray&), int from) {
    const MNMesh& m = SharedTorus(state.range(0));
    const BitArray sel = Spread(LevelCount(m, from), state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(convert(m, sel));
}
BENCHMARK_CAPTURE(BM_Conversion, EdgesToVerts, EdgesToVerts, 2)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Conversion, FacesToVerts, FacesToVerts, 3)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Conversion, VertsToEdges, VertsToEdges, 1)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Conversion, FacesToEdges, FacesToEdges, 3)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Conversion, EdgesToFaces, EdgesToFaces, 2)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Conversion, VertsToFaces, VertsToFaces, 1)->Apply(Densities);

void BM_Grow(benchmark::State& state, int level) {
    const MNMesh& m = SharedTorus(state.range(0));
    const BitArray sel = Spread(LevelCount(m, level), state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(GrowSelection(level, m, sel));
}
BENCHMARK_CAPTURE(BM_Grow, Verts, 1)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Grow, Edges, 2)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Grow, Faces, 3)->Apply(Densities);

void BM_Shrink(benchmark::State& state, int level) {
    const MNMesh& m = SharedTorus(state.range(0));
    // The grown set, so that there is an inside to keep.
    const BitArray sel = GrowSelection(level, m, Spread(LevelCount(m, level), state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(ShrinkSelection(level, m, sel));
}
BENCHMARK_CAPTURE(BM_Shrink, Verts, 1)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Shrink, Edges, 2)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Shrink, Faces, 3)->Apply(Densities);

void BM_Strict(benchmark::State& state, int from, int to) {
    const MNMesh& m = SharedTorus(state.range(0));
    const BitArray sel = Spread(LevelCount(m, from), state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(ConvertSelectionStrict(from, to, m, sel));
}
BENCHMARK_CAPTURE(BM_Strict, VertsToEdges, 1, 2)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Strict, VertsToFaces, 1, 3)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Strict, EdgesToVerts, 2, 1)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Strict, EdgesToFaces, 2, 3)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Strict, FacesToVerts, 3, 1)->Apply(Densities);
BENCHMARK_CAPTURE(BM_Strict, FacesToEdges, 3, 2)->Apply(Densities);

// Two edge sets of the 1M-face torus; the second one is `shorter` elements shorter.
void BM_Algebra(benchmark::State& state, BitArray (*op)(const BitArray&, const BitArray&)) {
    const MNMesh& m = SharedTorus(1000000);
    const BitArray a = Spread(m.nume, 50);
    const BitArray b = Spread(m.nume - static_cast<int>(state.range(0)), 1);
    for (auto _ : state) benchmark::DoNotOptimize(op(a, b));
}
BENCHMARK_CAPTURE(BM_Algebra, Combine, CombineSelections)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Algebra, Subtract, SubtractSelection)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Algebra, Intersect, IntersectSelections)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// ---- vertex write-back ------------------------------------------------------------------------
// Every tenth vertex of a grid of about range(0) faces moved, on the edited object of kind
// range(1) (0 Editable Poly, 1 Edit Poly modifier: one write per vertex, then the commit).
void BM_VertexWriteBack(benchmark::State& state) {
    const int side = Side(state.range(0));
    const bench::Scene scene(MakeQuadGrid(side, side), bench::KindOf(state.range(1)));
    PolyEditTarget t;
    if (!FindEditTarget(t)) {
        state.SkipWithError("no edit target");
        return;
    }
    std::vector<VertexMove> moves;
    for (int v = 0; v < t.mesh->numv; v += 10) moves.push_back({v, t.mesh->P(v) + Point3(0.0f, 0.0f, 0.1f)});
    for (auto _ : state) VertexWriteBack(t, moves);
    state.counters["moves"] = static_cast<double>(moves.size());
}
BENCHMARK(BM_VertexWriteBack)->Apply(bench::SizesByKind)->Unit(benchmark::kMillisecond);

// ---- loops across n-gons and loop runs ---------------------------------------------------------

// An open w x h grid whose cells are merged in pairs along x into hexagons (w even): every inner
// edge lies between two hexagons, so the n-gon growth covers the whole mesh.
MNMesh HexagonGrid(int w, int h) {
    std::vector<Point3> pts;
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i) pts.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
    auto vid = [w](int i, int j) { return j * (w + 1) + i; };
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; i += 2)
            faces.push_back({vid(i, j), vid(i + 1, j), vid(i + 2, j), vid(i + 2, j + 1), vid(i + 1, j + 1),
                             vid(i, j + 1)});
    MNMesh m;
    m.Build(pts, faces);
    return m;
}

void BM_SelectLoopAcrossNgonsWholeRegion(benchmark::State& state) {
    const int side = Side(state.range(0));
    const int w = side * 2, h = side;
    const MNMesh m = HexagonGrid(w, h);
    // A vertical inner edge between two hexagons.
    const int seed = m.FindEdgeFromVertToVert(1 * (w + 1) + 2, 2 * (w + 1) + 2);
    for (auto _ : state) {
        BitArray edges(m.nume);
        edges.Set(seed);
        SelectLoopAcrossNgons(m, edges);
        benchmark::DoNotOptimize(edges);
    }
    state.counters["faces"] = m.numf;
}
BENCHMARK(BM_SelectLoopAcrossNgonsWholeRegion)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SelectLoopAcrossNgonsQuadLoop(benchmark::State& state) {
    const int side = Side(state.range(0));
    const MNMesh m = MakeTorus(side, side);
    for (auto _ : state) {
        BitArray edges(m.nume);
        edges.Set(m.nume / 2);
        SelectLoopAcrossNgons(m, edges);
        benchmark::DoNotOptimize(edges);
    }
    state.counters["faces"] = m.numf;
}
BENCHMARK(BM_SelectLoopAcrossNgonsQuadLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// `loops` whole loops of the torus selected: one run each.
void BM_SplitEdgesIntoLoopRunsLoops(benchmark::State& state) {
    const int side = Side(state.range(0));
    const MNMesh m = MakeTorus(side, side);
    BitArray sel(m.nume);
    for (int i = 0; i < side; i += side / 20) {
        BitArray one(m.nume);
        one.Set(m.FindEdgeFromVertToVert(i * side, i * side + 1));
        m.SelectEdgeLoop(one);
        sel |= one;
    }
    const int across = static_cast<int>(state.range(1));
    size_t runs = 0;
    for (auto _ : state) {
        const std::vector<BitArray> r = SplitEdgesIntoLoopRuns(m, sel, across);
        runs = r.size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["faces"] = m.numf;
    state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_SplitEdgesIntoLoopRunsLoops)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// Every other edge along one loop selected: many runs of one edge.
void BM_SplitEdgesIntoLoopRunsShortRuns(benchmark::State& state) {
    const int side = Side(state.range(0));
    const MNMesh m = MakeTorus(side, side);
    BitArray loop(m.nume);
    loop.Set(m.FindEdgeFromVertToVert(0, 1));
    m.SelectEdgeLoop(loop);
    BitArray sel(m.nume);
    bool take = true;
    for (int e = loop.NextSet(0); e >= 0; e = loop.NextSet(e + 1)) {
        if (take) sel.Set(e);
        take = !take;
    }
    size_t runs = 0;
    for (auto _ : state) {
        const std::vector<BitArray> r = SplitEdgesIntoLoopRuns(m, sel, 0);
        runs = r.size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["faces"] = m.numf;
    state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_SplitEdgesIntoLoopRunsShortRuns)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Every third edge of an all-hexagon mesh selected across n-gons: the whole mesh is one n-gon
// region and the runs are many short walks inside it. `split` gives the runs as edge sets or as
// edge lists (no full edge set per run).
template <typename Run>
void SplitNgonRegion(benchmark::State& state,
                     std::vector<Run> (*split)(const MNMesh&, const BitArray&, int)) {
    const int side = Side(state.range(0));
    const MNMesh m = HexagonGrid(side * 2, side);
    BitArray sel(m.nume);
    for (int e = 0; e < m.nume; e += 3) sel.Set(e);
    size_t runs = 0;
    for (auto _ : state) {
        runs = split(m, sel, 1).size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["faces"] = m.numf;
    state.counters["runs"] = static_cast<double>(runs);
}

void BM_SplitEdgesIntoLoopRunsNgonRegion(benchmark::State& state) {
    SplitNgonRegion(state, SplitEdgesIntoLoopRuns);
}
BENCHMARK(BM_SplitEdgesIntoLoopRunsNgonRegion)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SplitEdgesIntoLoopRunListsNgonRegion(benchmark::State& state) {
    SplitNgonRegion(state, SplitEdgesIntoLoopRunLists);
}
BENCHMARK(BM_SplitEdgesIntoLoopRunListsNgonRegion)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
