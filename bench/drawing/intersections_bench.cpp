// Ray queries through the script functions: a node's evaluated triangle mesh of about 100k and
// 1M triangles, and the edited Editable Poly grid of about 100k and 1M quads (twice as many
// triangles). Each cast scans every triangle; the ray meets the surface in its middle. The
// first ray after an edit also brings the node's evaluated triangle mesh up to date.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/bench_support.h"
#include "drawing/drawing.h"
#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "support/mesh/builders.h"

namespace {

using bench::Side;

// A w x h grid of unit squares at z = 0, each split into two triangles facing +Z.
Mesh TriangleGrid(int w, int h) {
    Mesh m;
    m.setNumVerts((w + 1) * (h + 1));
    m.setNumFaces(2 * w * h);
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i) m.setVert(j * (w + 1) + i, Point3(static_cast<float>(i), static_cast<float>(j), 0.0f));
    int f = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int a = j * (w + 1) + i, b = a + 1, c = a + w + 2, d = a + w + 1;
            m.faces[static_cast<size_t>(f++)].setVerts(a, b, c);
            m.faces[static_cast<size_t>(f++)].setVerts(a, c, d);
        }
    return m;
}

void CastAtNode(benchmark::State& state, PrimitiveFn fn) {
    bench::HostScope host;
    // About range(0) triangles: a grid of side x side/2 squares.
    const int side = Side(state.range(0));
    SceneNode* node = HostCtlAddTriNode("Tris", TriangleGrid(side, side / 2));
    const Point3 middle(side * 0.5f + 0.3f, side * 0.25f + 0.1f, 0.0f);
    Value* args[] = {new NodeValue(node), new RayValue(WorldRay(middle + Point3(0, 0, 10), Point3(0, 0, -1)))};
    if (fn(args, 2) == &undefined) state.SkipWithError("the ray missed");
    for (auto _ : state) benchmark::DoNotOptimize(fn(args, 2));
    state.counters["triangles"] = 2.0 * side * (side / 2);
}

void BM_IntersectNode(benchmark::State& state) { CastAtNode(state, MeshWIntersect); }
void BM_IntersectNormalNode(benchmark::State& state) { CastAtNode(state, MeshWIntersectNormal); }
void BM_IntersectVCNode(benchmark::State& state) { CastAtNode(state, MeshWIntersectVC); }
BENCHMARK(BM_IntersectNode)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectNormalNode)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectVCNode)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PIntersectEditedGrid(benchmark::State& state) {
    const int side = Side(state.range(0));
    const bench::Scene scene(MakeQuadGrid(side, side));
    const Point3 middle(side * 0.5f + 0.3f, side * 0.5f + 0.1f, 0.0f);
    Value* args[] = {new RayValue(WorldRay(middle + Point3(0, 0, 10), Point3(0, 0, -1)))};
    if (MeshWPIntersect(args, 1) == &undefined) state.SkipWithError("the ray missed");
    for (auto _ : state) benchmark::DoNotOptimize(MeshWPIntersect(args, 1));
    state.counters["faces"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_PIntersectEditedGrid)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The first node query after an edit of the edited grid of about range(0) quads (range(1): 0
// Editable Poly, 1 Edit Poly modifier), and the warm query without one. Each iteration makes
// the edit outside the timing (range(2): 0 none, 1 a one-edge divide, 2 a one-vertex position
// write, each at another spot near the middle), then casts one ray at the middle of the node.
void FirstRayAfterEdit(benchmark::State& state, PrimitiveFn fn) {
    const int side = Side(state.range(0));
    const bench::Scene sc(MakeQuadGrid(side, side), bench::KindOf(state.range(1)));
    const HostCtlEditScene& scene = sc.scene;
    const Point3 middle(side * 0.5f + 0.3f, side * 0.5f + 0.1f, 0.0f);
    Value* args[] = {new NodeValue(scene.node), new RayValue(WorldRay(middle + Point3(0, 0, 10), Point3(0, 0, -1)))};
    if (fn(args, 2) == &undefined) state.SkipWithError("the ray missed");
    const int edit = static_cast<int>(state.range(2));
    int k = 0;
    for (auto _ : state) {
        if (edit) {
            state.PauseTiming();
            // Spots three cells apart along a row, row after row (two apart) from below the
            // middle: every division meets an edge of the grid as built.
            const int perRow = (side - 4) / 3, i = 2 + 3 * (k % perRow), j = 1 + (side / 2 + 2 * (k / perRow)) % (side - 2);
            ++k;
            const MNMesh& m = *scene.mesh;
            Value* r = &undefined;
            if (edit == 1) {
                const int e = m.FindEdgeFromVertToVert(GridVert(side, i, j), GridVert(side, i + 1, j));
                Value* a[] = {new Integer(e + 1), new Float(0.3f)};
                r = MeshWDivideEdge(a, 2);
            } else {
                Value* a[] = {new Integer(GridVert(side, i, j) + 1), new Point3Value(Point3(i + 0.2f, j + 0.1f, 0.3f))};
                r = MeshWSetSingleVert(a, 2);
            }
            state.ResumeTiming();
            if (r == &undefined) {
                state.SkipWithError("the edit refused its arguments");
                break;
            }
        }
        benchmark::DoNotOptimize(fn(args, 2));
    }
    state.counters["faces"] = scene.mesh->numf;
    ScriptCollectAll();
}

void BM_IntersectEdited(benchmark::State& state) { FirstRayAfterEdit(state, MeshWIntersect); }
void BM_IntersectNormalEdited(benchmark::State& state) { FirstRayAfterEdit(state, MeshWIntersectNormal); }
void BM_IntersectVCEdited(benchmark::State& state) { FirstRayAfterEdit(state, MeshWIntersectVC); }
void EditedArgs(benchmark::internal::Benchmark* b) {
    for (int64_t faces : {100000, 1000000})
        for (int64_t kind : {0, 1})
            for (int64_t edit : {0, 1, 2}) b->Args({faces, kind, edit});
    b->ArgNames({"faces", "modifier", "edit"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_IntersectEdited)->Apply(EditedArgs);
BENCHMARK(BM_IntersectNormalEdited)->Args({1000000, 0, 1})->ArgNames({"faces", "modifier", "edit"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectVCEdited)->Args({1000000, 0, 1})->ArgNames({"faces", "modifier", "edit"})->Unit(benchmark::kMillisecond);

}  // namespace
