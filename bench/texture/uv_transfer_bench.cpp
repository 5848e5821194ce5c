// Selection transfer between the mesh and map channel 1 on an Editable Poly quad grid of about
// 100k and 1M faces, with everything selected (every vertex, every edge, every map vertex).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/bench_support.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "support/mesh/builders.h"
#include "texture/texture.h"

namespace {

// A grid of about `faces` faces with channel 1.
MNMesh MappedGrid(int64_t faces) {
    MNMesh grid = MakeQuadGrid(bench::Side(faces), bench::Side(faces));
    grid.InitMap(1);
    return grid;
}

void Run(benchmark::State& state, PrimitiveFn fn, int mode, int setLength) {
    Value* args[] = {new Integer(1), nullptr, new Integer(mode)};
    BitArray all(setLength);
    all.SetAll();
    args[1] = new BitArrayValue(all);
    for (auto _ : state) benchmark::DoNotOptimize(fn(args, 3));
    ScriptCollectAll();
}

void BM_PolyToUVEveryVertex(benchmark::State& state) {
    const bench::Scene sc(MappedGrid(state.range(0)));
    Run(state, MeshWPolyToUV, 1, sc.scene.mesh->numv);
    state.counters["faces"] = sc.scene.mesh->numf;
}
BENCHMARK(BM_PolyToUVEveryVertex)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PolyToUVEveryEdge(benchmark::State& state) {
    const bench::Scene sc(MappedGrid(state.range(0)));
    Run(state, MeshWPolyToUV, 2, sc.scene.mesh->nume);
    state.counters["faces"] = sc.scene.mesh->numf;
}
BENCHMARK(BM_PolyToUVEveryEdge)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_UVToPolyEdges(benchmark::State& state) {
    const bench::Scene sc(MappedGrid(state.range(0)));
    Run(state, MeshWUVToPoly, 2, sc.scene.mesh->M(1)->numv);
    state.counters["faces"] = sc.scene.mesh->numf;
}
BENCHMARK(BM_UVToPolyEdges)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
