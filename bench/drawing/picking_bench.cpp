// Viewport picking and element queries through the script functions, on both kinds of edited
// object over a square quad grid of about 100k and 1M faces seen whole by an orthographic camera,
// with the cursor over the middle of the grid. The panels call one of these per mouse event.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/bench_support.h"
#include "drawing/drawing.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "support/mesh/builders.h"

namespace {

// One edited grid of about `faces` faces (kind 0 Editable Poly, 1 Edit Poly modifier), centred
// under a camera that shows all of it, the cursor over the middle vertex.
struct PickScene : bench::Scene {
    PickScene(int64_t faces, int64_t kind)
        : bench::Scene(MakeQuadGrid(bench::Side(faces), bench::Side(faces)), bench::KindOf(kind)),
          side(bench::Side(faces)) {
        bench::CentreGridInTopView(scene.node, side);
        HostCtlSetCursorClientPos(0, 321, 241);
    }
    int side;
};

void Run(benchmark::State& state, PrimitiveFn fn, std::vector<Value*> args) {
    for (auto _ : state) benchmark::DoNotOptimize(bench::Call(fn, args));
    ScriptCollectAll();
}

// The argument sets some functions take: a few vertices or edges around the middle.
BitArray MiddleVerts(const PickScene& s) {
    BitArray b(s.mesh->numv);
    b.Set(GridVert(s.side, s.side / 2, s.side / 2));
    return b;
}
BitArray MiddleEdges(const PickScene& s) {
    BitArray b(s.mesh->nume);
    for (int i = 0; i < 8; ++i) b.Set(GridEdge(*s.mesh, s.side, s.side / 2 + i, s.side / 2, s.side / 2 + i + 1, s.side / 2));
    return b;
}

#define MW_PICK_BENCH(name, body)                                                                   \
    void BM_##name(benchmark::State& state) {                                                      \
        PickScene s(state.range(0), state.range(1));                                                \
        body;                                                                                       \
        state.counters["faces"] = s.mesh->numf;                                                    \
    }                                                                                               \
    BENCHMARK(BM_##name)->Apply(bench::SizesLargeByKind)->Unit(benchmark::kMillisecond)

MW_PICK_BENCH(GetMouseVert, Run(state, MeshWGetMouseVert, {new Integer(0)}));
MW_PICK_BENCH(GetMouseVertBorder, Run(state, MeshWGetMouseVert, {new Integer(1)}));
MW_PICK_BENCH(GetPSMouseVert, Run(state, MeshWGetPSMouseVert, {}));
MW_PICK_BENCH(GetConnectVert, Run(state, MeshWGetConnectVert, {new BitArrayValue(MiddleVerts(s))}));
MW_PICK_BENCH(GetMouseFace, Run(state, MeshWGetMouseFace, {}));
MW_PICK_BENCH(GetBorderEdge, Run(state, MeshWGetBorderEdge, {new Integer(1)}));
MW_PICK_BENCH(GetMouseEdgeNear, Run(state, MeshWGetMouseEdge, {new Integer(0), new Integer(1)}));
MW_PICK_BENCH(GetMouseEdgeGiven, Run(state, MeshWGetMouseEdge, {new Integer(1), new Integer(0), new BitArrayValue(MiddleEdges(s))}));
MW_PICK_BENCH(GetDrawVerts, Run(state, MeshWGetDrawVerts, {}));

// The first pick after an edit: a one-vertex position write (outside the timing) before each
// call, at another vertex of the row below the middle each time.
void RunAfterWrite(benchmark::State& state, const PickScene& s, PrimitiveFn fn, std::vector<Value*> args) {
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int v = GridVert(s.side, 2 + (3 * k++) % (s.side - 4), s.side / 2 - 2);
        // The grid's node is moved by half its side (see PickScene); the write takes world space.
        const float half = static_cast<float>(s.side) / 2.0f;
        Value* write[] = {new Integer(v + 1), new Point3Value(s.mesh->P(v) + Point3(0.1f - half, 0.1f - half, 0.2f))};
        if (MeshWSetSingleVert(write, 2) == &undefined) state.SkipWithError("the write was refused");
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench::Call(fn, args));
    }
    ScriptCollectAll();
}
MW_PICK_BENCH(GetMouseVertAfterWrite, RunAfterWrite(state, s, MeshWGetMouseVert, {new Integer(0)}));
MW_PICK_BENCH(GetMouseFaceAfterWrite, RunAfterWrite(state, s, MeshWGetMouseFace, {}));

MW_PICK_BENCH(GetSingleVert, Run(state, MeshWGetSingleVert, {new Integer(s.mesh->numv / 2)}));
MW_PICK_BENCH(GetEdgeVerts, Run(state, MeshWGetEdgeVerts, {new Integer(s.mesh->nume / 2)}));
MW_PICK_BENCH(GetSel, Run(state, MeshWGetSel, {new Integer(2)}));
MW_PICK_BENCH(GetVE, Run(state, MeshWGetVE, {new BitArrayValue(MiddleEdges(s))}));
MW_PICK_BENCH(GetVF, Run(state, MeshWGetVF, {new BitArrayValue(BitArray(s.mesh->numf))}));
MW_PICK_BENCH(GetElement, Run(state, MeshWGetElement, {new Integer(1)}));
MW_PICK_BENCH(GetMWoSelectedges, Run(state, MeshWGetMWo_selectedges, {new Integer(1), new BitArrayValue(MiddleVerts(s))}));
MW_PICK_BENCH(SetPaintFlow, Run(state, MeshWSetPaintFlow, {new Integer(GridEdge(*s.mesh, s.side, s.side / 2, s.side / 2, s.side / 2 + 1, s.side / 2) + 1)}));

}  // namespace
