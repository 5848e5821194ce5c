// Loop and ring, pattern, topological and index selection through the script functions, on an
// Editable Poly of a square quad grid with about 100k and 1M faces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/bench_support.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "selection/selection.h"
#include "support/mesh/builders.h"

namespace {

// One edited grid of about `faces` faces at `level`, kept for the whole benchmark.
struct Scene : bench::Scene {
    // Levels are 1 for vertices, 2 for edges and 3 for faces. The same number must go to
    // RunFromSelection, and the bit array passed there must be sized for that kind of element.
    Scene(int64_t faces, int level)
        : bench::Scene(MakeQuadGrid(bench::Side(faces), bench::Side(faces))), side(bench::Side(faces)) {
        mesh->selLevel = level;
    }
    // The horizontal edges of grid row j.
    BitArray Row(int j) const {
        // Rows run from 0 to side inclusive, one more than there are rows of faces, and each has
        // side edges.
        BitArray s(mesh->nume);
        for (int i = 0; i < side; ++i) s.Set(GridEdge(*mesh, side, i, j, i + 1, j));
        return s;
    }
    // A square block of faces around the middle, `n` faces across.
    BitArray Block(int n) const {
        // Faces are numbered row by row, j * side + i, and n must not exceed side. With side 1000
        // and n = 32, lo is 500 - 16 = 484, so columns and rows 484 to 515 are set, 1024 faces in
        // all.
        BitArray s(mesh->numf);
        const int lo = side / 2 - n / 2;
        for (int j = lo; j < lo + n; ++j)
            for (int i = lo; i < lo + n; ++i) s.Set(j * side + i);
        return s;
    }
    int side;
};

// ---- loop and ring of a whole selected row ------------------------------------------------------

void BM_LoopOfRow(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    // The middle row already runs from border to border, so the starting selection is a complete
    // grid line.
    bench::RunFromSelection(state, sc, 2, sc.Row(sc.side / 2), MeshWLoop, {&false_value});
}
BENCHMARK(BM_LoopOfRow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LoopOfRowAcrossNgons(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    // Same seed as BM_LoopOfRow with the flag turned on. The grid holds quads only, so this
    // measures the option's cost where there is no n-gon to cross.
    bench::RunFromSelection(state, sc, 2, sc.Row(sc.side / 2), MeshWLoop, {&true_value});
}
BENCHMARK(BM_LoopOfRowAcrossNgons)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The ring of every edge of a row: every horizontal edge of the grid.
void BM_RingOfRow(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    // At side 1000 a seed of 1000 edges stands for 1001 rows of 1000 edges, 1,001,000 in total.
    bench::RunFromSelection(state, sc, 2, sc.Row(sc.side / 2), MeshWRing, {});
}
BENCHMARK(BM_RingOfRow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GrowLoopOfRowPiece(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    BitArray piece = sc.Row(sc.side / 2);
    // Clears the first quarter of the row, which leaves one end inside the grid with room to grow;
    // the other end is on the border. At side 1000, edges 0 to 249 go and 750 stay.
    for (int i = 0; i < sc.side / 4; ++i) piece.Clear(GridEdge(*sc.mesh, sc.side, i, sc.side / 2, i + 1, sc.side / 2));
    bench::RunFromSelection(state, sc, 2, piece, MeshWGrowLoop, {&false_value});
}
BENCHMARK(BM_GrowLoopOfRowPiece)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GrowShrinkRingOfRow(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    // range(1) chooses the flag: 0 passes false, 1 passes true. Only the 1M grid is run with both.
    bench::RunFromSelection(state, sc, 2, sc.Row(sc.side / 2), MeshWGrowShrinkRing, {state.range(1) ? &true_value : &false_value});
}
BENCHMARK(BM_GrowShrinkRingOfRow)->Args({100000, 0})->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

void BM_ModeLoopRingRowAdded(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    // An empty earlier selection, so no edge of the row is found in it.
    Value* previous = new BitArrayValue(BitArray());
    // range(1) is passed on as the integer first argument, 1 or 2.
    bench::RunFromSelection(state, sc, 2, sc.Row(sc.side / 2), MeshWModeLoopRing, {new Integer(static_cast<int>(state.range(1))), previous});
}
BENCHMARK(BM_ModeLoopRingRowAdded)->Args({100000, 1})->Args({1000000, 1})->Args({1000000, 2})->Unit(benchmark::kMillisecond);

// Face level: a block of faces grown into its face rings.
void BM_LoopOfFaceBlock(benchmark::State& state) {
    Scene sc(state.range(0), 3);
    // The block stays at 32 x 32 faces for both grid sizes, so a difference in time comes from the
    // grid and not from a larger seed.
    bench::RunFromSelection(state, sc, 3, sc.Block(32), MeshWLoop, {&false_value});
}
BENCHMARK(BM_LoopOfFaceBlock)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- patterns -----------------------------------------------------------------------------------

void BM_Pattern(benchmark::State& state, PrimitiveFn fn, int level) {
    // fn and level are bound by BENCHMARK_CAPTURE, while the grid size still comes from range(0).
    Scene sc(state.range(0), level);
    // A seed of about a hundredth of the level's elements, spread over the mesh.
    const int n = level == 1 ? sc.mesh->numv : (level == 2 ? sc.mesh->nume : sc.mesh->numf);
    BitArray start(n);
    // The step of 97 does not divide the row length, so the seeds shift from row to row instead of
    // forming columns. With 1000 faces per row, row 0 is seeded at columns 0, 97 and so on to 970,
    // and row 1 starts at column 67.
    for (int i = 0; i < n; i += 97) start.Set(i);
    bench::RunFromSelection(state, sc, level, start, fn, {});
}
// The second macro argument only names the run. The level at the end decides which elements are
// seeded, so it must agree with the suffix of the name.
BENCHMARK_CAPTURE(BM_Pattern, Pattern1_faces, MeshWPattern1, 3)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Pattern7_faces, MeshWPattern7, 3)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Pattern8_edges, MeshWPattern8, 2)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Pattern3_verts, MeshWPattern3, 1)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Checker_edges, MeshWPatternChecker, 2)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Pattern2_faces, MeshWPattern2, 3)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Pattern2_verts, MeshWPattern2, 1)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Pattern4_edges, MeshWPattern4, 2)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Pattern5_faces, MeshWPattern5, 3)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Pattern6_edges, MeshWPattern6, 2)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Dots_faces, MeshWPatternDots, 3)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Dots_verts, MeshWPatternDots, 1)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Growline_edges, MeshWPatternGrowline, 2)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pattern, Growline_verts, MeshWPatternGrowline, 1)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PatternOnering(benchmark::State& state) {
    Scene sc(state.range(0), 3);
    // Unlike the fixed block above, this one scales with the grid: half the side each way, about a
    // quarter of all faces. At side 1000 that is 250 to 749 in both directions, 250,000 faces.
    bench::RunFromSelection(state, sc, 3, sc.Block(sc.side / 2), MeshWPatternOnering, {});
}
BENCHMARK(BM_PatternOnering)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- topological and index selection --------------------------------------------------------------

void BM_Numeric(benchmark::State& state, PrimitiveFn fn, int level, std::vector<int> ints, std::vector<bool> flags) {
    Scene sc(state.range(0), level);
    // The script arguments are laid out as all integers first, then all flags, each in the order
    // given. {5} with {false, false} becomes 5, false, false, so a function that mixes the two
    // kinds differently cannot be run through this helper.
    std::vector<Value*> args;
    for (int v : ints) args.push_back(new Integer(v));
    for (bool b : flags) args.push_back(b ? &true_value : &false_value);
    const int n = level == 1 ? sc.mesh->numv : (level == 2 ? sc.mesh->nume : sc.mesh->numf);
    BitArray start(n);
    // A much denser seed than in BM_Pattern: every third element, 333,334 of 1,000,000 faces.
    for (int i = 0; i < n; i += 3) start.Set(i);
    bench::RunFromSelection(state, sc, level, start, fn, args);
}
// The preprocessor splits {4, 7} at its comma, but BENCHMARK_CAPTURE is variadic and puts the
// pieces back in order, so the list still arrives as one initializer.
BENCHMARK_CAPTURE(BM_Numeric, NumericFaces, MeshWNumericFaces, 3, {4, 7}, {true})->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Numeric, NumericVerts, MeshWNumericVerts, 1, {3, 1}, {false})->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// An empty integer list leaves the flag as the only argument.
BENCHMARK_CAPTURE(BM_Numeric, NumericEdges, MeshWNumericEdges, 2, {}, {true})->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Numeric, GetHardEdges, MeshWGetHardEdges, 2, {}, {false})->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Numeric, SelectTops_faces, MeshWSelectTops, 3, {}, {false})->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Numeric, EvenOdd_edges, MeshWEvenOdd, 2, {1, 2}, {true})->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Numeric, Nthselect, MeshWNthselect, 3, {5}, {false, false})->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
