// Poly mesh building, loop and ring selection, normals, triangulation and local topology
// operations on meshes of 10k, 100k and 1M faces.
#include <benchmark/benchmark.h>


#include "bench/support/bench_support.h"
#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "support/mesh/builders.h"

namespace {

using bench::Side;

// Passed to Apply, so each benchmark in this group runs with the same three face counts, read back
// as range(0).
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

void BM_MeshBuildGrid(benchmark::State& state) {
    const int side = Side(state.range(0));
    for (auto _ : state) {
        MNMesh m = MakeQuadGrid(side, side);
        benchmark::DoNotOptimize(m.nume);
    }
    // Counts the faces really built, side * side, instead of range(0), since 100000 is not a
    // perfect square. iterations() is 64-bit and comes first, so the whole product is computed in
    // 64 bits.
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_MeshBuildGrid)->Apply(Sizes);

// Seeds every 97th edge: the loops then cover most of the mesh.
void BM_MeshSelectEdgeLoop(benchmark::State& state) {
    const MNMesh& m = bench::SharedTorus(state.range(0));
    for (auto _ : state) {
        // SelectEdgeLoop grows the selection in place, so each iteration needs new seeds;
        // allocating and setting them is part of the measured time.
        BitArray b(m.nume);
        for (int i = 0; i < m.nume; i += 97) b.Set(i);
        m.SelectEdgeLoop(b);
        benchmark::DoNotOptimize(b.NumberSet());
    }
}
BENCHMARK(BM_MeshSelectEdgeLoop)->Apply(Sizes);

void BM_MeshSelectEdgeRing(benchmark::State& state) {
    const MNMesh& m = bench::SharedTorus(state.range(0));
    for (auto _ : state) {
        BitArray b(m.nume);
        for (int i = 0; i < m.nume; i += 97) b.Set(i);
        m.SelectEdgeRing(b);
        benchmark::DoNotOptimize(b.NumberSet());
    }
}
BENCHMARK(BM_MeshSelectEdgeRing)->Apply(Sizes);

void BM_MeshFaceNormals(benchmark::State& state) {
    const MNMesh& m = bench::SharedTorus(state.range(0));
    // Kept outside the loop so that later iterations can reuse the vector's capacity.
    std::vector<Point3> n;
    for (auto _ : state) {
        m.ComputeFaceNormals(n);
        benchmark::DoNotOptimize(n.data());
    }
}
BENCHMARK(BM_MeshFaceNormals)->Apply(Sizes);

void BM_MeshVertexNormals(benchmark::State& state) {
    const MNMesh& m = bench::SharedTorus(state.range(0));
    std::vector<Point3> n;
    for (auto _ : state) {
        m.ComputeVertexNormals(n);
        benchmark::DoNotOptimize(n.data());
    }
}
BENCHMARK(BM_MeshVertexNormals)->Apply(Sizes);

void BM_MeshOutToTri(benchmark::State& state) {
    const MNMesh& m = bench::SharedTorus(state.range(0));
    Mesh tri;
    for (auto _ : state) {
        m.OutToTri(tri);
        benchmark::DoNotOptimize(tri.numFaces);
    }
}
BENCHMARK(BM_MeshOutToTri)->Apply(Sizes);

void BM_MeshRetriangulateAll(benchmark::State& state) {
    // A copy, because retriangulating writes to the mesh while the torus is shared with the other
    // benchmarks.
    MNMesh m = bench::SharedTorus(state.range(0));
    for (auto _ : state) {
        m.RetriangulateAll();
        benchmark::DoNotOptimize(m.f.data());
    }
}
BENCHMARK(BM_MeshRetriangulateAll)->Apply(Sizes);

// Local operations on a big mesh: the cost must not grow with the mesh.
void BM_MeshDivideAndConnect(benchmark::State& state) {
    // The copy lives through all iterations, so the cuts accumulate in it.
    MNMesh m = bench::SharedTorus(state.range(0));
    int e = 0;
    for (auto _ : state) {
        // Divide two opposite sides of one quad and connect the cuts.
        const MNFace& f = m.f[static_cast<size_t>(e % m.numf)];
        const int a = m.DivideEdge(f.edg[0], 0.5f);
        // Cutting side 0 puts an extra edge into the face's list, so the opposite side moves from
        // index 2 to 3. The face is indexed again because the first cut has changed the mesh.
        const int b = m.DivideEdge(m.f[static_cast<size_t>(e % m.numf)].edg[3], 0.5f);
        // Sized only after both cuts, so that numv already covers a and b.
        BitArray v(m.numv);
        v.Set(a);
        v.Set(b);
        benchmark::DoNotOptimize(m.ConnectVertices(v));
        e += 7919;
    }
}
BENCHMARK(BM_MeshDivideAndConnect)->Apply(Sizes);

void BM_MeshRemoveEdgeAndCollapse(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Removal destroys edges, so each iteration starts from a new copy, made with the timer
        // paused together with the seeding.
        MNMesh m = bench::SharedTorus(state.range(0));
        BitArray b(m.nume);
        for (int i = 0; i < m.nume; i += 101) b.Set(i);
        state.ResumeTiming();
        m.RemoveEdges(b);
        m.CollapseDeadStructs();
        benchmark::DoNotOptimize(m.numf);
    }
}
BENCHMARK(BM_MeshRemoveEdgeAndCollapse)->Apply(Sizes);

}  // namespace
