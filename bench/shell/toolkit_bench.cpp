// Loops across n-gons and loop runs on large meshes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "shell/toolkit.h"

namespace {

// Closed torus of ring x tube quads (every vertex of valence 4): vertex (i, j) = i * tube + j.
MNMesh Torus(int ring, int tube) {
    std::vector<Point3> pts;
    pts.reserve(static_cast<size_t>(ring) * static_cast<size_t>(tube));
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(ring);
            const float b = 6.2831853f * static_cast<float>(j) / static_cast<float>(tube);
            const float r = 2.0f + 0.5f * std::cos(b);
            pts.emplace_back(r * std::cos(a), r * std::sin(a), 0.5f * std::sin(b));
        }
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(ring) * static_cast<size_t>(tube));
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j) {
            const int i1 = (i + 1) % ring, j1 = (j + 1) % tube;
            faces.push_back({i * tube + j, i1 * tube + j, i1 * tube + j1, i * tube + j1});
        }
    MNMesh m;
    m.Build(pts, faces);
    return m;
}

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

// Side of a square mesh with about `faces` faces.
int Side(int64_t faces) { return static_cast<int>(std::sqrt(static_cast<double>(faces))); }

void BM_SelectLoopAcrossNgonsWholeRegion(benchmark::State& state) {
    HostTraceSetEnabled(false);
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
    HostTraceSetEnabled(true);
}
BENCHMARK(BM_SelectLoopAcrossNgonsWholeRegion)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SelectLoopAcrossNgonsQuadLoop(benchmark::State& state) {
    HostTraceSetEnabled(false);
    const int side = Side(state.range(0));
    const MNMesh m = Torus(side, side);
    for (auto _ : state) {
        BitArray edges(m.nume);
        edges.Set(m.nume / 2);
        SelectLoopAcrossNgons(m, edges);
        benchmark::DoNotOptimize(edges);
    }
    state.counters["faces"] = m.numf;
    HostTraceSetEnabled(true);
}
BENCHMARK(BM_SelectLoopAcrossNgonsQuadLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// `loops` whole loops of the torus selected: one run each.
void BM_SplitEdgesIntoLoopRunsLoops(benchmark::State& state) {
    HostTraceSetEnabled(false);
    const int side = Side(state.range(0));
    const MNMesh m = Torus(side, side);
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
    HostTraceSetEnabled(true);
}
BENCHMARK(BM_SplitEdgesIntoLoopRunsLoops)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// Every other edge along one loop selected: many runs of one edge.
void BM_SplitEdgesIntoLoopRunsShortRuns(benchmark::State& state) {
    HostTraceSetEnabled(false);
    const int side = Side(state.range(0));
    const MNMesh m = Torus(side, side);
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
    HostTraceSetEnabled(true);
}
BENCHMARK(BM_SplitEdgesIntoLoopRunsShortRuns)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Every third edge of an all-hexagon mesh selected across n-gons: the whole mesh is one n-gon
// region and the runs are many short walks inside it.
void BM_SplitEdgesIntoLoopRunsNgonRegion(benchmark::State& state) {
    HostTraceSetEnabled(false);
    const int side = Side(state.range(0));
    const MNMesh m = HexagonGrid(side * 2, side);
    BitArray sel(m.nume);
    for (int e = 0; e < m.nume; e += 3) sel.Set(e);
    size_t runs = 0;
    for (auto _ : state) {
        const std::vector<BitArray> r = SplitEdgesIntoLoopRuns(m, sel, 1);
        runs = r.size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["faces"] = m.numf;
    state.counters["runs"] = static_cast<double>(runs);
    HostTraceSetEnabled(true);
}
BENCHMARK(BM_SplitEdgesIntoLoopRunsNgonRegion)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same selection, runs as edge lists: no full edge set per run.
void BM_SplitEdgesIntoLoopRunListsNgonRegion(benchmark::State& state) {
    HostTraceSetEnabled(false);
    const int side = Side(state.range(0));
    const MNMesh m = HexagonGrid(side * 2, side);
    BitArray sel(m.nume);
    for (int e = 0; e < m.nume; e += 3) sel.Set(e);
    size_t runs = 0;
    for (auto _ : state) {
        const std::vector<std::vector<int>> r = SplitEdgesIntoLoopRunLists(m, sel, 1);
        runs = r.size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["faces"] = m.numf;
    state.counters["runs"] = static_cast<double>(runs);
    HostTraceSetEnabled(true);
}
BENCHMARK(BM_SplitEdgesIntoLoopRunListsNgonRegion)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
