// Outline, fill and fill-hole, dot loop, shrink loop and the path between two elements through
// the script functions, on an Editable Poly of a square quad grid with about 100k and 1M faces.
// The floods fill regions about half the grid wide; the walks run along whole rows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "bench/support/bench_support.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "selection/selection.h"
#include "shell/toolkit.h"
#include "support/mesh/builders.h"

namespace {

// One edited grid of about `faces` faces at `level`, kept for the whole benchmark.
struct Scene : bench::Scene {
    // With `torus`, a closed quad torus of side x side faces instead of the open grid (the grid
    // helpers below then do not apply).
    Scene(int64_t faces, int level, bool torus = false)
        : bench::Scene(torus ? MakeTorus(bench::Side(faces), bench::Side(faces))
                             : MakeQuadGrid(bench::Side(faces), bench::Side(faces))),
          side(bench::Side(faces)) {
        mesh->selLevel = level;
    }
    // Elements selected at `level` (after a run: the size of the result).
    int SelectedCount(int level) const {
        BitArray s;
        if (level == 1) mesh->getVerticesByFlag(s, MN_SEL);
        if (level == 2) mesh->getEdgesByFlag(s, MN_SEL);
        if (level == 3) mesh->getFacesByFlag(s, MN_SEL);
        return s.NumberSet();
    }
    int Vert(int i, int j) const { return GridVert(side, i, j); }
    int Face(int i, int j) const { return j * side + i; }
    int Edge(int i0, int j0, int i1, int j1) const { return GridEdge(*mesh, side, i0, j0, i1, j1); }

    // The vertices or faces (by grid coordinates) that `keep` accepts.
    BitArray Verts(const std::function<bool(int, int)>& keep) const {
        BitArray s(mesh->numv);
        for (int j = 0; j <= side; ++j)
            for (int i = 0; i <= side; ++i)
                if (keep(i, j)) s.Set(Vert(i, j));
        return s;
    }
    BitArray Faces(const std::function<bool(int, int)>& keep) const {
        BitArray s(mesh->numf);
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                if (keep(i, j)) s.Set(Face(i, j));
        return s;
    }
    // The edges along the outline of the vertex square [lo, hi]^2.
    BitArray SquareEdges(int lo, int hi) const {
        BitArray s(mesh->nume);
        for (int k = lo; k < hi; ++k) {
            s.Set(Edge(k, lo, k + 1, lo));
            s.Set(Edge(k, hi, k + 1, hi));
            s.Set(Edge(lo, k, lo, k + 1));
            s.Set(Edge(hi, k, hi, k + 1));
        }
        return s;
    }
    BitArray Row(int j) const {
        BitArray s(mesh->nume);
        for (int i = 0; i < side; ++i) s.Set(Edge(i, j, i + 1, j));
        return s;
    }

    int side;
};

// Runs `fn` with `args`, restoring the starting selection of `level` before every run.
void Run(benchmark::State& state, Scene& sc, int level, const BitArray& start, PrimitiveFn fn,
         std::vector<Value*> args) {
    bench::RunFromSelection(state, sc, level, start, fn, std::move(args));
    state.counters["selected"] = sc.SelectedCount(level);
}

using bench::I;

// ---- outline --------------------------------------------------------------------------------------

void BM_OutlineFaceBlockAsEdges(benchmark::State& state) {
    Scene sc(state.range(0), 3);
    const int lo = sc.side / 4, hi = 3 * sc.side / 4;
    const BitArray block = sc.Faces([=](int i, int j) { return i >= lo && i < hi && j >= lo && j < hi; });
    Value* args[] = {&true_value};
    for (auto _ : state) {
        state.PauseTiming();
        sc.Select(3, block);
        sc.mesh->selLevel = 3;  // each run switches the object to edge level
        state.ResumeTiming();
        benchmark::DoNotOptimize(MeshWOutline(args, 1));
    }
    state.counters["faces"] = sc.mesh->numf;
    state.counters["selected"] = sc.SelectedCount(2);
}
BENCHMARK(BM_OutlineFaceBlockAsEdges)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_OutlineVertexBlock(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    const int lo = sc.side / 4, hi = 3 * sc.side / 4;
    Run(state, sc, 1, sc.Verts([=](int i, int j) { return i >= lo && i <= hi && j >= lo && j <= hi; }), MeshWOutline,
        {&false_value});
}
BENCHMARK(BM_OutlineVertexBlock)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- fill -----------------------------------------------------------------------------------------

// Two vertices (faces) a half grid apart: the fill floods the square between them.
void BM_SelectFillVerts(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    const int lo = sc.side / 4, hi = 3 * sc.side / 4;
    BitArray two(sc.mesh->numv);
    two.Set(sc.Vert(lo, lo));
    two.Set(sc.Vert(hi, hi));
    Run(state, sc, 1, two, MeshWSelectFill, {});
}
BENCHMARK(BM_SelectFillVerts)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SelectFillFaces(benchmark::State& state) {
    Scene sc(state.range(0), 3);
    const int lo = sc.side / 4, hi = 3 * sc.side / 4;
    BitArray two(sc.mesh->numf);
    two.Set(sc.Face(lo, lo));
    two.Set(sc.Face(hi, hi));
    Run(state, sc, 3, two, MeshWSelectFill, {});
}
BENCHMARK(BM_SelectFillFaces)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- fill hole ------------------------------------------------------------------------------------

// A wall round the square [lo, hi]^2 with one seed in its middle.
void BM_FillHoleVerts(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    const int lo = sc.side / 4, hi = 3 * sc.side / 4, mid = sc.side / 2;
    BitArray s = sc.Verts([=](int i, int j) {
        const bool inside = i >= lo && i <= hi && j >= lo && j <= hi;
        return (inside && (i == lo || i == hi || j == lo || j == hi)) || (i == mid && j == mid);
    });
    Run(state, sc, 1, s, MeshWSelectFillHole, {});
}
BENCHMARK(BM_FillHoleVerts)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FillHoleEdges(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    const int lo = sc.side / 4, hi = 3 * sc.side / 4, mid = sc.side / 2;
    BitArray s = sc.SquareEdges(lo, hi);
    s.Set(sc.Edge(mid, mid, mid + 1, mid));
    Run(state, sc, 2, s, MeshWSelectFillHole, {});
}
BENCHMARK(BM_FillHoleEdges)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FillHoleFaces(benchmark::State& state) {
    Scene sc(state.range(0), 3);
    const int lo = sc.side / 4, hi = 3 * sc.side / 4, mid = sc.side / 2;
    BitArray s = sc.Faces([=](int i, int j) {
        const bool inside = i >= lo && i <= hi && j >= lo && j <= hi;
        return (inside && (i == lo || i == hi || j == lo || j == hi)) || (i == mid && j == mid);
    });
    Run(state, sc, 3, s, MeshWSelectFillHole, {});
}
BENCHMARK(BM_FillHoleFaces)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// For comparison: the same vertex flood grown one whole step at a time (each step a pass over
// the mesh), as the rule reads, without the script function around it.
void BM_FillHoleVertsWholeSteps(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    const int lo = sc.side / 4, hi = 3 * sc.side / 4, mid = sc.side / 2;
    const BitArray wall = sc.Verts([=](int i, int j) {
        const bool inside = i >= lo && i <= hi && j >= lo && j <= hi;
        return inside && (i == lo || i == hi || j == lo || j == hi);
    });
    for (auto _ : state) {
        BitArray f(sc.mesh->numv);
        f.Set(sc.Vert(mid, mid));
        for (;;) {
            const int n = f.NumberSet();
            f = SubtractSelection(GrowSelection(1, *sc.mesh, f), wall);
            if (f.NumberSet() == n) break;
        }
        benchmark::DoNotOptimize(f);
    }
    state.counters["faces"] = sc.mesh->numf;
}
BENCHMARK(BM_FillHoleVertsWholeSteps)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- loop walks -----------------------------------------------------------------------------------

// A whole row of edges, every second edge along the loops (one walk per edge: a row of side
// edges walks side^2 steps).
void BM_DotLoopRowOfEdges(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    Run(state, sc, 2, sc.Row(sc.side / 2), MeshWDotLoop, {I(1), &false_value, &false_value});
}
BENCHMARK(BM_DotLoopRowOfEdges)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DotLoopRowOfEdgesRings(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    Run(state, sc, 2, sc.Row(sc.side / 2), MeshWDotLoop, {I(1), &true_value, &false_value});
}
BENCHMARK(BM_DotLoopRowOfEdgesRings)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Every 97th edge of a torus: about ten origins on every closed loop (or ring), each walking
// it all the way round.
void BM_DotLoopTorusEvery97th(benchmark::State& state) {
    Scene sc(state.range(0), 2, true);
    BitArray s(sc.mesh->nume);
    for (int e = 0; e < sc.mesh->nume; e += 97) s.Set(e);
    Run(state, sc, 2, s, MeshWDotLoop, {I(2), state.range(1) ? &true_value : &false_value, &false_value});
}
BENCHMARK(BM_DotLoopTorusEvery97th)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"faces", "ring"})
    ->Unit(benchmark::kMillisecond);

// A whole row of vertices: every edge of it is an origin with its own loop and walks.
void BM_DotLoopRowOfVerts(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    const int mid = sc.side / 2;
    Run(state, sc, 1, sc.Verts([=](int, int j) { return j == mid; }), MeshWDotLoop, {I(2), &true_value, &true_value});
}
BENCHMARK(BM_DotLoopRowOfVerts)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A whole row of faces: every inner edge of it is an origin with its own ring and strip walks.
void BM_DotLoopRowOfFaces(benchmark::State& state) {
    Scene sc(state.range(0), 3);
    const int mid = sc.side / 2;
    Run(state, sc, 3, sc.Faces([=](int, int j) { return j == mid; }), MeshWDotLoop, {I(1), &false_value, &false_value});
}
BENCHMARK(BM_DotLoopRowOfFaces)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A few short runs of every level: ends found locally from the selection.
void BM_ShrinkLoopFaceBlock(benchmark::State& state) {
    Scene sc(state.range(0), 3);
    const int lo = sc.side / 4, hi = 3 * sc.side / 4;
    Run(state, sc, 3, sc.Faces([=](int i, int j) { return i >= lo && i < hi && j >= lo && j < hi; }), MeshWShrinkLoop, {});
}
BENCHMARK(BM_ShrinkLoopFaceBlock)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- path between two elements -------------------------------------------------------------------

void BM_StepLoopAcrossARow(benchmark::State& state) {
    const int level = static_cast<int>(state.range(1));
    Scene sc(state.range(0), level);
    const int mid = sc.side / 2, a = 1, b = sc.side - 2;
    BitArray two(sc.Count(level));
    if (level == 1) {
        two.Set(sc.Vert(a, mid));
        two.Set(sc.Vert(b, mid));
    } else if (level == 2) {
        two.Set(sc.Edge(a, mid, a + 1, mid));
        two.Set(sc.Edge(b, mid, b + 1, mid));
    } else {
        two.Set(sc.Face(a, mid));
        two.Set(sc.Face(b, mid));
    }
    Run(state, sc, level, two, MeshWStepLoop, {&false_value, &false_value});
}
BENCHMARK(BM_StepLoopAcrossARow)
    ->Args({100000, 1})->Args({1000000, 1})->Args({1000000, 2})->Args({1000000, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace
