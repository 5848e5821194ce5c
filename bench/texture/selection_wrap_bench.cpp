// Selection to bitmap (every vertex, edge or face selected) and the tri-planar texture wrap
// through their script functions, on an Editable Poly quad grid over UV [0, 1]^2 of about 100k
// and 1M faces, into a 1024 x 1024 map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "host/bitmap/bitmap.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "support/mesh/builders.h"
#include "texture/texture.h"

namespace {

// A unit grid of about `faces` faces with channel 1 and every element of `level` selected.
MNMesh SelectedGrid(int64_t faces, int level) {
    const int side = bench::Side(faces);
    MNMesh m = MakeQuadGrid(side, side, 1.0f / static_cast<float>(side));
    m.InitMap(1);
    m.selLevel = level;
    if (level >= 1 && level <= 3) m.SetAllFlags(level, MN_SEL, true);
    return m;
}

struct GridScene : bench::HostScope {
    GridScene(int64_t faces, int level) : node(HostCtlAddPolyNode("Grid", SelectedGrid(faces, level))) {}
    SceneNode* node;
};

void SelToBitmap(benchmark::State& state, int level) {
    GridScene scene(state.range(0), level);
    for (auto _ : state) {
        std::vector<Value*> args = {new NodeValue(scene.node), new Integer(1024), new Integer(1024),
                                    new Integer(1), new Integer(0), &undefined};
        benchmark::DoNotOptimize(bench::Call(MeshWSelToBitmap, args));
        state.PauseTiming();
        bench::CloseBitmapWindows();
        state.ResumeTiming();
    }
}

void BM_SelToBitmapVertices(benchmark::State& state) { SelToBitmap(state, 1); }
void BM_SelToBitmapEdges(benchmark::State& state) { SelToBitmap(state, 2); }
void BM_SelToBitmapFaces(benchmark::State& state) { SelToBitmap(state, 3); }

void BM_TextureWrap(benchmark::State& state) {
    GridScene scene(state.range(0), 0);
    // A 256 x 256 image written once.
    const std::string path = "/tmp/mw_bench_texture_wrap.png";
    bench::WriteImage(path, 256, 256, [](int x, int y) { return BMM_Color_fl(x / 255.0f, y / 255.0f, 0.5f, 1.0f); });
    for (auto _ : state) {
        std::vector<Value*> args = {new NodeValue(scene.node), new Integer(1024), new Integer(1024), new Integer(1),
                                    new String(path), new Point3Value(Point3(1.0f, 1.0f, 1.0f)),
                                    new Point3Value(Point3(0.0f, 0.0f, -1.0f)), new Float(2.0f), new Integer(2),
                                    new NodeValue(scene.node)};
        benchmark::DoNotOptimize(bench::Call(MeshWTextureWrap, args));
        state.PauseTiming();
        bench::CloseBitmapWindows();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_SelToBitmapVertices)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelToBitmapEdges)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelToBitmapFaces)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureWrap)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
