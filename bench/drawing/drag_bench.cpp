// Loop placing and sliding, surface growing, border-triangle cleanup, move and shift through the
// script functions, on both kinds of edited object (kind 0 Editable Poly, 1 Edit Poly modifier)
// at about 100k and 1M faces.
//
// The loop tools work on a quad cylinder of 1000 sides (radius 1, one unit per row), 100 or 1000
// rows high, seen from the side: its middle ring is a loop of 1000 vertices and the ring of a
// vertical edge runs 1000 edges around. The brush tools work on a square quad grid with a brush
// of about 10k vertices in its middle.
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

constexpr int kSides = 1000;

// The cylinder under a side camera 4 units across, the cursor on the middle ring's vertex 0 and
// that ring's edges selected.
struct CylinderScene : bench::Scene {
    CylinderScene(int64_t faces, int64_t kind)
        : bench::Scene(MakeCylinder(kSides, static_cast<int>(faces / kSides), false), bench::KindOf(kind)),
          rows(static_cast<int>(faces / kSides)), mid(rows / 2) {
        const float z = static_cast<float>(mid);
        bench::FrameOrtho(4.0f, Point3(100.0f, 0.0f, z), Point3(0.0f, 0.0f, z), Point3(0, 0, 1));
        HostCtlSetCursorClientPos(0, 320, 240);
        for (int k = 0; k < kSides; ++k) {
            const int e = mesh->FindEdgeFromVertToVert(mid * kSides + k, mid * kSides + (k + 1) % kSides);
            mesh->e[static_cast<size_t>(e)].SetFlag(MN_SEL);
        }
    }
    int rows, mid;
};

// A square grid of about `faces` unit quads centred at the origin under a camera that shows it.
struct GridScene : bench::Scene {
    GridScene(int64_t faces, int64_t kind)
        : bench::Scene(MakeQuadGrid(bench::Side(faces), bench::Side(faces)), bench::KindOf(kind)),
          side(bench::Side(faces)) {
        bench::CentreGridInTopView(scene.node, side);
    }
    // The 100 x 100 block of vertices around the middle (10k vertices).
    BitArray Block() const {
        BitArray b(mesh->numv);
        for (int j = side / 2 - 50; j < side / 2 + 50; ++j)
            for (int i = side / 2 - 50; i < side / 2 + 50; ++i) b.Set(GridVert(side, i, j));
        return b;
    }
    int side;
};

#define MW_DRAG_BENCH(name) BENCHMARK(name)->Apply(bench::SizesByKind)->Unit(benchmark::kMillisecond)

// ---- loop sliding and placing ---------------------------------------------------------------

void BM_SlideLoopCollect(benchmark::State& state) {
    CylinderScene s(state.range(0), state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(bench::Call(MeshWSlideLoopCollect));
    ScriptCollectAll();
}
MW_DRAG_BENCH(BM_SlideLoopCollect);

// One preview per mouse move, alternating between the two sides.
void BM_SlideLoopPreview(benchmark::State& state) {
    CylinderScene s(state.range(0), state.range(1));
    if (bench::Call(MeshWSlideLoopCollect) != &true_value) state.SkipWithError("no loop collected");
    Value* same = bool_result(false);
    int step = 0;
    for (auto _ : state) {
        HostCtlSetCursorClientPos(0, 320, (step++ & 1) ? 200 : 280);
        benchmark::DoNotOptimize(MeshWSlideLoop(&same, 1));
    }
    ScriptCollectAll();
}
MW_DRAG_BENCH(BM_SlideLoopPreview);

void BM_SlideApply(benchmark::State& state) {
    CylinderScene s(state.range(0), state.range(1));
    if (bench::Call(MeshWSlideLoopCollect) != &true_value) state.SkipWithError("no loop collected");
    HostCtlSetCursorClientPos(0, 320, 280);
    Value* same = bool_result(false);
    MeshWSlideLoop(&same, 1);
    for (auto _ : state) benchmark::DoNotOptimize(bench::Call(MeshWSlideApply));
    ScriptCollectAll();
}
MW_DRAG_BENCH(BM_SlideApply);

// A new loop around the cylinder per call (rings of 1000 edges), each in the next row.
void BM_PlaceLoop(benchmark::State& state) {
    CylinderScene s(state.range(0), state.range(1));
    int row = 0;
    for (auto _ : state) {
        const int r = row++ % s.rows;
        const int e = s.mesh->FindEdgeFromVertToVert(r * kSides, (r + 1) * kSides);
        const Point3 p = (s.mesh->P(r * kSides) * 3.0f + s.mesh->P((r + 1) * kSides)) * 0.25f;
        benchmark::DoNotOptimize(bench::Call(MeshWPlaceLoop, {new Integer(e + 1), new Point3Value(p)}));
    }
    ScriptCollectAll();
}
BENCHMARK(BM_PlaceLoop)->Apply(bench::SizesByKind)->Unit(benchmark::kMillisecond)->Iterations(4);

// ---- surface growing and border triangles ---------------------------------------------------

// One growth step per call from the next bottom border edge of the grid (each makes a new
// triangle and vertex), followed by the hole fill over the whole mesh; range 2 is the quads
// argument (nonzero: triangle pairs merged by the host's edge removal after every face).
void BM_PolySurf(benchmark::State& state) {
    GridScene s(state.range(0), state.range(1));
    const int quads = static_cast<int>(state.range(2));
    int i = 0;
    for (auto _ : state) {
        const int e = GridEdge(*s.mesh, s.side, i, 0, i + 1, 0);
        i = (i + 2) % s.side;
        benchmark::DoNotOptimize(
            bench::Call(MeshWPolySurf, {new Integer(e + 1), new Integer(0), new Integer(quads), new Float(1.0f)}));
    }
    ScriptCollectAll();
}
BENCHMARK(BM_PolySurf)->ArgsProduct({{100000, 1000000}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The grid with every bottom border cell split into two triangles: the cleanup merges them all
// back into quads (a fresh grid per iteration, built outside the timing).
void BM_RemTris(benchmark::State& state) {
    const int side = bench::Side(state.range(0));
    std::vector<Point3> pts;
    std::vector<std::vector<int>> faces;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) pts.push_back(Point3(static_cast<float>(i), static_cast<float>(j), 0.0f));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int a = GridVert(side, i, j), b = GridVert(side, i + 1, j), c = GridVert(side, i + 1, j + 1),
                      d = GridVert(side, i, j + 1);
            if (j == 0) {
                faces.push_back({a, b, c});
                faces.push_back({a, c, d});
            } else {
                faces.push_back({a, b, c, d});
            }
        }
    MNMesh src;
    src.Build(pts, faces);
    bench::HostScope host;
    for (auto _ : state) {
        state.PauseTiming();
        bench::FreshScene(src);
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench::Call(MeshWRemTris));
    }
    ScriptCollectAll();
}
BENCHMARK(BM_RemTris)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- move and shift -------------------------------------------------------------------------

// One drag step of the 10k-vertex block per call (every vertex to a new world point).
void BM_MovePreview(benchmark::State& state) {
    GridScene s(state.range(0), state.range(1));
    const BitArray block = s.Block();
    Value* setupArgs[] = {new BitArrayValue(block), bool_result(true), new Array()};
    MeshWMoveSetup(setupArgs, 3);
    auto* points = new Array(block.NumberSet());
    for (int v = block.NextSet(0); v >= 0; v = block.NextSet(v + 1)) points->append(new Point3Value(s.mesh->P(v)));
    Value* dragArgs[] = {new BitArrayValue(block), bool_result(false), points};
    for (auto _ : state) benchmark::DoNotOptimize(MeshWMoveSetup(dragArgs, 3));
    ScriptCollectAll();
}
MW_DRAG_BENCH(BM_MovePreview);

void BM_MoveApply(benchmark::State& state) {
    GridScene s(state.range(0), state.range(1));
    Value* setupArgs[] = {new BitArrayValue(s.Block()), bool_result(true), new Array()};
    MeshWMoveSetup(setupArgs, 3);
    for (auto _ : state) benchmark::DoNotOptimize(bench::Call(MeshWMoveApply));
    ScriptCollectAll();
}
MW_DRAG_BENCH(BM_MoveApply);

// The shift brush over every vertex with radii taking about 10k of them (pi * 56^2).
Value* ShiftCollectAll(const GridScene& s) {
    BitArray all(s.mesh->numv);
    all.SetAll();
    return bench::Call(MeshWShiftCollect,
                {new BitArrayValue(all), new Float(30.0f), new Float(56.4f), new Float(1.0f), new Matrix3Value(Matrix3())});
}

void BM_ShiftCollect(benchmark::State& state) {
    GridScene s(state.range(0), state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(ShiftCollectAll(s));
    ScriptCollectAll();
}
MW_DRAG_BENCH(BM_ShiftCollect);

void BM_ShiftPreview(benchmark::State& state) {
    GridScene s(state.range(0), state.range(1));
    ShiftCollectAll(s);
    std::vector<Value*> args = {new Point3Value(Point3(0, 0, 1))};
    for (int k = 0; k < 6; ++k) args.push_back(bool_result(k == 2));
    args.push_back(new BitArrayValue(BitArray(s.mesh->numv)));
    for (auto _ : state) benchmark::DoNotOptimize(MeshWShiftMove(args.data(), static_cast<int>(args.size())));
    ScriptCollectAll();
}
MW_DRAG_BENCH(BM_ShiftPreview);

void BM_ShiftApply(benchmark::State& state) {
    GridScene s(state.range(0), state.range(1));
    ShiftCollectAll(s);
    for (auto _ : state) benchmark::DoNotOptimize(bench::Call(MeshWShiftApply));
    ScriptCollectAll();
}
MW_DRAG_BENCH(BM_ShiftApply);

void BM_ShiftGetVerts(benchmark::State& state) {
    GridScene s(state.range(0), state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(bench::Call(MeshWShiftGetVerts, {bool_result(false), bool_result(true)}));
    ScriptCollectAll();
}
MW_DRAG_BENCH(BM_ShiftGetVerts);

// The same with the 10k-vertex block selected and only the selection asked for.
void BM_ShiftGetSelectedVerts(benchmark::State& state) {
    GridScene s(state.range(0), state.range(1));
    const BitArray block = s.Block();
    for (int v = block.NextSet(0); v >= 0; v = block.NextSet(v + 1)) s.mesh->v[static_cast<size_t>(v)].SetFlag(MN_SEL);
    for (auto _ : state) benchmark::DoNotOptimize(bench::Call(MeshWShiftGetVerts, {bool_result(true), bool_result(true)}));
    ScriptCollectAll();
}
MW_DRAG_BENCH(BM_ShiftGetSelectedVerts);

}  // namespace
