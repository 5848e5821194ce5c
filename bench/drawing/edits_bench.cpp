// Geometry edits of the drawing panels through the script functions, on both kinds of edited
// object over a square quad grid of about 100k and 1M faces. Each iteration edits another spot
// near the middle of the same mesh (the edits are local; removals also pay the host's own
// compaction of the arrays).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/bench_support.h"
#include "drawing/drawing.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "support/mesh/builders.h"

namespace {

// The k-th spot of a side x side grid: grid cells three apart, row by row from the middle of the
// grid, so every call edits untouched faces. Vertex and face numbers are those of the grid as
// built, which the removals shift a little towards the start (still near the spot).
int SpotI(int side, int k) { return 2 + (3 * k) % (side - 6); }
int SpotJ(int side, int k) { return (side / 2 + 3 * (k / ((side - 6) / 3 + 1))) % (side - 4) + 2; }

// The grid with the cells of its first `holes` spots left out.
MNMesh GridWithHoles(int side, int holes) {
    std::vector<Point3> pts;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) pts.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
    std::vector<bool> hole(static_cast<size_t>(side) * static_cast<size_t>(side), false);
    for (int k = 0; k < holes; ++k) hole[static_cast<size_t>(SpotJ(side, k) * side + SpotI(side, k))] = true;
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            if (!hole[static_cast<size_t>(j * side + i)])
                faces.push_back({GridVert(side, i, j), GridVert(side, i + 1, j), GridVert(side, i + 1, j + 1),
                                 GridVert(side, i, j + 1)});
    MNMesh m;
    m.Build(pts, faces);
    return m;
}

struct EditScene : bench::Scene {
    // With `holes`, the cells of the first `holes` spots are left out of the grid.
    EditScene(int64_t faces, int64_t kind, int holes = 0)
        : bench::Scene(holes ? GridWithHoles(bench::Side(faces), holes)
                             : MakeQuadGrid(bench::Side(faces), bench::Side(faces)),
                       bench::KindOf(kind)),
          side(bench::Side(faces)) {}
    int I(int k) const { return SpotI(side, k); }
    int J(int k) const { return SpotJ(side, k); }
    int Vert(int k) const { return GridVert(side, I(k), J(k)); }
    int Face(int k) const { return J(k) * side + I(k); }
    int Edge(int k) const {
        return mesh->FindEdgeFromVertToVert(GridVert(side, I(k), J(k)), GridVert(side, I(k) + 1, J(k)));
    }
    BitArray Bits(int n, std::initializer_list<int> set) const {
        BitArray b(n);
        for (int i : set) b.SetIfInside(i);
        return b;
    }
    int side;
};

// Runs `make(k)` (the arguments of the k-th call, built outside the timing) and then the call.
template <typename Make>
void Run(benchmark::State& state, EditScene& s, PrimitiveFn fn, Make make) {
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Value*> args = make(k++);
        state.ResumeTiming();
        Value* r = bench::Call(fn, args);
        if (r == &undefined) {
            state.SkipWithError("the edit refused its arguments");
            break;
        }
    }
    state.counters["faces"] = s.mesh->numf;
    ScriptCollectAll();
}

#define MW_EDIT_BENCH(name, fn, ...)                                                                \
    void BM_##name(benchmark::State& state) {                                                      \
        EditScene s(state.range(0), state.range(1));                                                \
        Run(state, s, fn, __VA_ARGS__);                                                             \
    }                                                                                               \
    BENCHMARK(BM_##name)->Apply(bench::SizesLargeByKind)->Iterations(20)->Unit(benchmark::kMillisecond)

MW_EDIT_BENCH(CreateVert, MeshWCreateVert, [&](int k) { return std::vector<Value*>{new Point3Value(Point3(0.5f * k, -1.0f, 0.0f))}; });
MW_EDIT_BENCH(DivideEdge, MeshWDivideEdge, [&](int k) { return std::vector<Value*>{new Integer(s.Edge(k) + 1), new Float(0.3f)}; });
MW_EDIT_BENCH(SetSel, MeshWSetSel, [&](int k) { return std::vector<Value*>{new Integer(1), new BitArrayValue(s.Bits(s.mesh->numv, {s.Vert(k)}))}; });
MW_EDIT_BENCH(SetSingleVert, MeshWSetSingleVert, [&](int k) { return std::vector<Value*>{new Integer(s.Vert(k) + 1), new Point3Value(Point3(1.0f, 2.0f, 0.5f))}; });
MW_EDIT_BENCH(ConnectVerts, MeshWConnectVerts, [&](int k) {
    const int f = s.Face(k);
    const MNFace& face = s.mesh->f[static_cast<size_t>(f)];
    return std::vector<Value*>{new BitArrayValue(s.Bits(s.mesh->numv, {face.vtx[0], face.vtx[2]}))};
});
MW_EDIT_BENCH(ConnectEdges, MeshWConnectEdges, [&](int k) {
    const MNFace& face = s.mesh->f[static_cast<size_t>(s.Face(k))];
    return std::vector<Value*>{new BitArrayValue(s.Bits(s.mesh->nume, {face.edg[0], face.edg[2]}))};
});
MW_EDIT_BENCH(RemoveEdges, MeshWRemoveEdges, [&](int k) { return std::vector<Value*>{new BitArrayValue(s.Bits(s.mesh->nume, {s.Edge(k)}))}; });
MW_EDIT_BENCH(RemoveVerts, MeshWRemoveVerts, [&](int k) { return std::vector<Value*>{new BitArrayValue(s.Bits(s.mesh->numv, {s.Vert(k)}))}; });
MW_EDIT_BENCH(RemoveLoopEdges, MeshWRemoveLoopEdges, [&](int k) {
    // A vertical edge at the k-th spot: its loop is a whole column of the grid.
    const int e = s.mesh->FindEdgeFromVertToVert(GridVert(s.side, s.I(k), s.J(k)), GridVert(s.side, s.I(k), s.J(k) + 1));
    return std::vector<Value*>{new BitArrayValue(s.Bits(s.mesh->nume, {e}))};
});
MW_EDIT_BENCH(DeleteFace, MeshWDeleteFace, [&](int k) { return std::vector<Value*>{new Integer(s.Face(k) + 1), &true_value, &false_value}; });
MW_EDIT_BENCH(CollapseEdges, MeshWCollapseEdges, [&](int k) { return std::vector<Value*>{new BitArrayValue(s.Bits(s.mesh->nume, {s.Edge(k)})), &false_value}; });
MW_EDIT_BENCH(ConnectDouble, MeshWConnectDouble, [&](int k) { return std::vector<Value*>{new Integer(s.Edge(k) + 1), new Integer(k % 2), new BitArrayValue(BitArray())}; });
MW_EDIT_BENCH(BorderDragVert, MeshWBorderDragVert, [&](int k) {
    // Top row: border vertices whose quad (new, left, it, right) runs against the faces below.
    const int v = GridVert(s.side, 1 + (3 * k) % (s.side - 2), s.side);
    return std::vector<Value*>{new Integer(v + 1), new Point3Value(Point3(static_cast<float>(v), -0.5f, 0.0f))};
});

// The face over the four corners of the k-th spot's hole (the hole's cell as built), picked in
// ascending vertex order as the drawing panel passes them.
void BM_CreateFace(benchmark::State& state) {
    constexpr int kCalls = 20;
    EditScene s(state.range(0), state.range(1), kCalls);
    Run(state, s, MeshWCreateFace, [&](int k) {
        const int i = s.I(k), j = s.J(k);
        return std::vector<Value*>{new BitArrayValue(s.Bits(s.mesh->numv, {GridVert(s.side, i, j), GridVert(s.side, i + 1, j),
                                                                         GridVert(s.side, i + 1, j + 1), GridVert(s.side, i, j + 1)}))};
    });
}
BENCHMARK(BM_CreateFace)->Apply(bench::SizesLargeByKind)->Iterations(20)->Unit(benchmark::kMillisecond);

// An edit inside its own undo step, as a script statement runs it, after another step at the
// next spot (outside the timing): range(2) 0 that step kept (warm arrays), 1 the same edit undone,
// 2 an edge removal undone (the undo expands the compacted arrays again). One edit before the
// first iteration grows the arrays of the mesh as built, as a script's earlier statements would.
template <typename Make>
void RunAfterStep(benchmark::State& state, EditScene& s, PrimitiveFn fn, Make make) {
    const int before = static_cast<int>(state.range(2));
    int k = 0;
    HostCtlBeginHold();
    bench::Call(fn, make(k++));
    HostCtlAcceptHold("grow");
    for (auto _ : state) {
        state.PauseTiming();
        HostCtlBeginHold();
        if (before == 2) bench::Call(MeshWRemoveEdges, {new BitArrayValue(s.Bits(s.mesh->nume, {s.Edge(k)}))});
        else bench::Call(fn, make(k));
        HostCtlAcceptHold("step");
        if (before != 0) HostCtlUndo();
        ++k;
        std::vector<Value*> args = make(k++);
        HostCtlBeginHold();
        state.ResumeTiming();
        Value* r = bench::Call(fn, args);
        state.PauseTiming();
        HostCtlAcceptHold("edit");
        state.ResumeTiming();
        if (r == &undefined) {
            state.SkipWithError("the edit refused its arguments");
            break;
        }
    }
    state.counters["faces"] = s.mesh->numf;
    ScriptCollectAll();
}

#define MW_AFTER_STEP_BENCH(name, fn, ...)                                                          \
    void BM_##name##AfterStep(benchmark::State& state) {                                           \
        EditScene s(state.range(0), state.range(1));                                                \
        RunAfterStep(state, s, fn, __VA_ARGS__);                                                    \
    }                                                                                               \
    BENCHMARK(BM_##name##AfterStep)                                                                 \
        ->ArgsProduct({{100000, 1000000}, {0, 1}, {0, 1, 2}})                                       \
        ->Iterations(20)                                                                            \
        ->Unit(benchmark::kMillisecond)

MW_AFTER_STEP_BENCH(DivideEdge, MeshWDivideEdge, [&](int k) { return std::vector<Value*>{new Integer(s.Edge(k) + 1), new Float(0.3f)}; });
MW_AFTER_STEP_BENCH(ConnectEdges, MeshWConnectEdges, [&](int k) {
    const MNFace& face = s.mesh->f[static_cast<size_t>(s.Face(k))];
    return std::vector<Value*>{new BitArrayValue(s.Bits(s.mesh->nume, {face.edg[0], face.edg[2]}))};
});

}  // namespace
