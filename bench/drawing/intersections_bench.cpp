// Ray queries through the script functions: a node's evaluated triangle mesh of about 100k and
// 1M triangles, and the edited Editable Poly grid of about 100k and 1M quads (twice as many
// triangles). Each cast scans every triangle; the ray meets the surface in its middle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "drawing/drawing.h"
#include "host/core/trace.h"
#include "host/mesh/mesh.h"
#include "host/script/value.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "support/mesh/builders.h"

namespace {

int Side(int64_t count) { return static_cast<int>(std::sqrt(static_cast<double>(count))); }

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

struct Quiet {
    Quiet() {
        HostTraceSetEnabled(false);
        HostCtlReset();
    }
    ~Quiet() {
        HostCtlReset();
        HostTraceSetEnabled(true);
    }
};

void CastAtNode(benchmark::State& state, PrimitiveFn fn) {
    Quiet quiet;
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
    Quiet quiet;
    const int side = Side(state.range(0));
    HostCtlBuildEditScene(MakeQuadGrid(side, side), HostCtlEditKind::kEditablePoly);
    const Point3 middle(side * 0.5f + 0.3f, side * 0.5f + 0.1f, 0.0f);
    Value* args[] = {new RayValue(WorldRay(middle + Point3(0, 0, 10), Point3(0, 0, -1)))};
    if (MeshWPIntersect(args, 1) == &undefined) state.SkipWithError("the ray missed");
    for (auto _ : state) benchmark::DoNotOptimize(MeshWPIntersect(args, 1));
    state.counters["faces"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_PIntersectEditedGrid)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
