// The map bakers through their script functions on an Editable Poly torus with an unrolled UV
// channel (about 100k and 1M vertices and faces) into a 1024 x 1024 map with two growth passes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/support/bench_support.h"
#include "host/bitmap/bitmap.h"
#include "host/mesh/mnmesh.h"
#include "host/script/execute.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "support/mesh/builders.h"
#include "texture/baking.h"
#include "texture/texture.h"

using namespace texture_detail;

namespace {

// A torus of about `verts` vertices (ring : tube = 8 : 5), its channel 1 unrolled over [0, 1]^2
// with a seam column and row.
MNMesh UnrolledTorus(int64_t verts) {
    const int tube = static_cast<int>(std::sqrt(static_cast<double>(verts) * 5.0 / 8.0));
    const int ring = static_cast<int>(verts / tube);
    MNMesh m = MakeTorus(ring, tube);
    std::vector<Point3> uvs;
    for (int i = 0; i <= ring; ++i)
        for (int j = 0; j <= tube; ++j)
            uvs.emplace_back(static_cast<float>(i) / ring, static_cast<float>(j) / tube, 0.0f);
    std::vector<std::vector<int>> mapFaces;
    // Face (i, j) has corners (i, j), (i+1, j), (i+1, j+1), (i, j+1).
    const int w = tube + 1;
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j)
            mapFaces.push_back({i * w + j, (i + 1) * w + j, (i + 1) * w + j + 1, i * w + j + 1});
    m.SetMapChannel(1, uvs, mapFaces);
    return m;
}

struct BakeScene : bench::HostScope {
    explicit BakeScene(int64_t verts) : node(HostCtlAddPolyNode("Torus", UnrolledTorus(verts))) {}
    SceneNode* node;
};

// With `panel` the calling panel's progress bar is open, as when a user bakes from the panel;
// without it every progress text fails (quietly) for want of the panel.
void RunBaker(benchmark::State& state, PrimitiveFn fn, bool extra, int extraValue, bool panel = false) {
    BakeScene scene(state.range(0));
    if (panel) ExecuteMAXScriptScript("rollout MWtexprog \"Bake\" (progressbar CBprog)\ncreateDialog MWtexprog", true);
    for (auto _ : state) {
        std::vector<Value*> args = {new NodeValue(scene.node), new Integer(1024), new Integer(1024), new Integer(1)};
        if (extra) args.push_back(new Integer(extraValue));
        args.push_back(new Integer(2));
        benchmark::DoNotOptimize(fn(args.data(), static_cast<int>(args.size())));
        state.PauseTiming();
        bench::CloseBitmapWindows();
        state.ResumeTiming();
    }
}

void BM_DensityMap(benchmark::State& state) { RunBaker(state, MeshWDensityMap, false, 0); }
void BM_CavityMap(benchmark::State& state) { RunBaker(state, MeshWCavityMap, true, 1); }
void BM_DustMap(benchmark::State& state) { RunBaker(state, MeshWDustMap, false, 0); }
void BM_SubSurfaceMap(benchmark::State& state) { RunBaker(state, MeshWSubSurfaceMap, true, 8, true); }
void BM_SubSurfaceMapNoPanel(benchmark::State& state) { RunBaker(state, MeshWSubSurfaceMap, true, 8); }

// The thickness search alone, without the progress texts.
void BM_ThicknessSearch(benchmark::State& state) {
    const MNMesh mesh = UnrolledTorus(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ComputeThicknessPerVert(mesh, 8));
}

}  // namespace

BENCHMARK(BM_ThicknessSearch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DensityMap)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CavityMap)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DustMap)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubSurfaceMap)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubSurfaceMapNoPanel)->Arg(100000)->Unit(benchmark::kMillisecond);
