// Loop walks: MeshWDotLoop and MeshWShrinkLoop on grids, open and capped cylinders, poles, a grid
// with a hexagon and quad rows ending in a triangle, on both kinds of edited object.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/execute.h"
#include "selection/selection.h"
#include "shell/frame.h"
#include "shell/restore.h"
#include "shell/toolkit.h"
#include "support/mesh/builders.h"
#include "tests/selection/edit_scene_fixture.h"
#include "tests/selection/walk_meshes.h"
#include "host_trace_scope.h"

namespace {

using namespace seltest;
using namespace walkmesh;

using Pairs = std::vector<std::pair<int, int>>;

// Adds nothing to the base. TEST_P needs a fixture class of the suite's own name, and the macro at
// the end of the file instantiates the suite under that name.
class LoopWalksTest : public EditSceneTest {};

// The ring edges of cylinder row r between k and k + 1, for the k that `pick` accepts.
Pairs RowEdges(int sides, int r, const std::function<bool(int)>& pick) {
    // The last k pairs column sides - 1 with column `sides`, so this relies on CylVert wrapping
    // that index to column 0. Without the wrap the closing edge of the row would name two vertices
    // that share no edge.
    Pairs out;
    for (int k = 0; k < sides; ++k)
        if (pick(k)) out.push_back({CylVert(sides, k, r), CylVert(sides, k + 1, r)});
    return out;
}
// The edges of column k between rows r and r + 1, for the rows that `pick` accepts.
Pairs ColumnEdges(int sides, int rows, const std::function<bool(int)>& pick, int k) {
    // `rows` counts the bands between vertex rows, not the vertex rows: with rows = 3 the edges
    // join vertex rows 0-1, 1-2 and 2-3. `sides` only serves to compute vertex numbers.
    Pairs out;
    for (int r = 0; r < rows; ++r)
        if (pick(r)) out.push_back({CylVert(sides, k, r), CylVert(sides, k, r + 1)});
    return out;
}
// The column edges between rows r and r + 1 for the columns that `pick` accepts.
Pairs RungEdges(int sides, int r, const std::function<bool(int)>& pick) {
    // Both ends lie in the same column, so no index goes past sides - 1. Taken for all columns,
    // these edges are the ring crossed when going round the cylinder through one band of quads.
    Pairs out;
    for (int k = 0; k < sides; ++k)
        if (pick(k)) out.push_back({CylVert(sides, k, r), CylVert(sides, k, r + 1)});
    return out;
}

auto Every = [](int) { return true; };
// Describes step 1 from edge 0 only on a closed loop of even length. On 12 edges both directions
// give 0, 2, ..., 10, but on 7 one way gives 0, 2, 4, 6 and the other 0, 5, 3, 1, which together
// are the whole loop.
auto Even = [](int k) { return k % 2 == 0; };

// ---- MeshWDotLoop at edge level -----------------------------------------------------------------

TEST_P(LoopWalksTest, DotLoopAlongEdges) {
    // Declared before the first Build so that it covers every case. The tests that check
    // SelectionWrites() or Refreshes() all hold one of these.
    HostTraceScope hostTrace;
    constexpr int W = 6;
    auto gv = [](int i, int j) { return GridVert(W, i, j); };
    // The hexagon grid has five vertices to a row, so GridVert with W = 6 does not fit it: hex(1,
    // 2) is 2 * 5 + 1 = 11.
    auto hex = [](int i, int j) { return j * 5 + i; };
    // Edges are given as vertex pairs, so the table does not depend on how a builder numbers its
    // edges. `make` is a function because each case needs a newly built mesh.
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        Pairs selected;
        int step;
        bool side, acrossNgons;
        Pairs expected;
    };
    // At this level `side` chooses between the loop (false) and the ring (true). Marks fall on
    // every (step + 1)th edge, counted from the selected one in both directions: from edge 2-3 of
    // a grid row, step 1 reaches 4-5 one way and 0-1 the other. An open edge has just one face to
    // leave through, so its ring runs one way.
    const std::vector<Case> cases = {
        {"grid row, step 0: the whole loop", [] { return MakeQuadGrid(W, W); }, {{gv(2, 3), gv(3, 3)}}, 0, false, false,
         {{gv(0, 3), gv(1, 3)}, {gv(1, 3), gv(2, 3)}, {gv(2, 3), gv(3, 3)}, {gv(3, 3), gv(4, 3)}, {gv(4, 3), gv(5, 3)}, {gv(5, 3), gv(6, 3)}}},
        {"grid row, step 1: every second edge both ways", [] { return MakeQuadGrid(W, W); }, {{gv(2, 3), gv(3, 3)}}, 1, false, false,
         {{gv(0, 3), gv(1, 3)}, {gv(2, 3), gv(3, 3)}, {gv(4, 3), gv(5, 3)}}},
        {"closed loop of 12, step 1: every second edge", [] { return MakeCylinder(12, 3, false); },
         {{CylVert(12, 0, 1), CylVert(12, 1, 1)}}, 1, false, false, RowEdges(12, 1, Even)},
        {"closed loop of 7, step 1: the two ways interleave to the whole loop", [] { return MakeCylinder(7, 3, false); },
         {{CylVert(7, 0, 1), CylVert(7, 1, 1)}}, 1, false, false, RowEdges(7, 1, Every)},
        {"capped cylinder: three-edged vertices inside end the loop", [] { return MakeCylinder(8, 3, true); },
         {{CylVert(8, 0, 1), CylVert(8, 0, 2)}}, 0, false, false, ColumnEdges(8, 3, Every, 0)},
        {"pole of four edges: through the centre", [] { return MakePole(4); }, {{0, 1}}, 0, false, false, {{0, 1}, {0, 5}}},
        {"pole of five edges ends the loop", [] { return MakePole(5); }, {{0, 1}}, 0, false, false, {{0, 1}}},
        {"hexagon side: the hexagon blocks", GridWithHexagon, {{hex(1, 2), hex(2, 2)}}, 0, false, false,
         {{hex(1, 2), hex(2, 2)}, {hex(0, 2), hex(1, 2)}}},
        {"hexagon side across n-gons: along the hexagon's border", GridWithHexagon, {{hex(1, 2), hex(2, 2)}}, 0, false, true,
         {{hex(1, 2), hex(2, 2)}, {hex(2, 2), hex(3, 2)}}},
        {"closed ring of 12, step 0: the whole ring", [] { return MakeCylinder(12, 3, false); },
         {{CylVert(12, 0, 1), CylVert(12, 0, 2)}}, 0, true, false, RungEdges(12, 1, Every)},
        {"closed ring of 12, step 1: every second edge", [] { return MakeCylinder(12, 3, false); },
         {{CylVert(12, 0, 1), CylVert(12, 0, 2)}}, 1, true, false, RungEdges(12, 1, Even)},
        {"closed ring of 7, step 1: the whole ring", [] { return MakeCylinder(7, 3, false); },
         {{CylVert(7, 0, 1), CylVert(7, 0, 2)}}, 1, true, false, RungEdges(7, 1, Every)},
        {"ring from an inner edge, step 1: both ways", [] { return MakeQuadGrid(W, W); }, {{gv(2, 3), gv(3, 3)}}, 1, true, false,
         {{gv(2, 1), gv(3, 1)}, {gv(2, 3), gv(3, 3)}, {gv(2, 5), gv(3, 5)}}},
        {"ring from an open edge, step 1: one way only", [] { return MakeQuadGrid(W, W); }, {{gv(2, 0), gv(3, 0)}}, 1, true, false,
         {{gv(2, 0), gv(3, 0)}, {gv(2, 2), gv(3, 2)}, {gv(2, 4), gv(3, 4)}, {gv(2, 6), gv(3, 6)}}},
        {"ring stops at the caps of a cylinder", [] { return MakeCylinder(8, 3, true); },
         {{CylVert(8, 0, 1), CylVert(8, 1, 1)}}, 0, true, false,
         {{CylVert(8, 0, 0), CylVert(8, 1, 0)}, {CylVert(8, 0, 1), CylVert(8, 1, 1)}, {CylVert(8, 0, 2), CylVert(8, 1, 2)},
          {CylVert(8, 0, 3), CylVert(8, 1, 3)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), 2);
        // The pairs are turned into edge numbers on the mesh just built, so Build has to come
        // first.
        Select(2, EdgesByVerts(mesh(), c.selected));
        EXPECT_EQ(Call(MeshWDotLoop, {Int(c.step), Bool(c.side), Bool(c.acrossNgons)}), &ok);
        EXPECT_EQ(Indices(Selected(2)), Indices(EdgesByVerts(mesh(), c.expected)));
        // The counts belong to this call alone: neither the Select above nor the earlier cases may
        // add to them. However many edges are marked, the result is written once.
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

// ---- MeshWDotLoop at vertex level ---------------------------------------------------------------

TEST_P(LoopWalksTest, DotLoopAlongVerticesStartsAtTheChosenEnd) {
    constexpr int W = 6;
    for (bool side : {true, false}) {
        SCOPED_TRACE(side);
        Build(MakeQuadGrid(W, W), 1);
        // The selected vertices matter as the two ends of one edge. That edge is the origin, and
        // its loop is the row that gets walked.
        Select(1, Bits(mesh().numv, {GridVert(W, 2, 3), GridVert(W, 3, 3)}));
        // Which end is v1 depends on how the builder wound the faces, so the test reads it from
        // the mesh instead of assuming a column.
        const MNEdge& e = mesh().e[static_cast<size_t>(GridEdge(mesh(), W, 2, 3, 3, 3))];
        const int start = side ? e.v1 : e.v2;  // the walks start at the end `side` names
        // A row has W + 1 = 7 vertices, so vertex 23 is column 2 of row 3. A start in column 2
        // gives columns 0, 2, 4, 6, and a start in column 3 gives 1, 3, 5.
        const int column = start % (W + 1);
        EXPECT_EQ(Call(MeshWDotLoop, {Int(1), Bool(side), Bool(false)}), &ok);
        // The start and every second vertex of the row; the other selected vertex goes.
        EXPECT_EQ(Indices(Selected(1)),
                  Indices(GridVertSet(mesh(), W, [&](int i, int j) { return j == 3 && (i - column) % 2 == 0; })));
    }
}

// Covers where vertex walks begin and end: without an origin, at poles that stop or pass the loop,
// and round a closed row.
TEST_P(LoopWalksTest, DotLoopAlongVertices) {
    HostTraceScope hostTrace;
    constexpr int S = 12;
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        std::vector<int> selected;
        int step;
        std::vector<int> expected;
    };
    // The result replaces the selection and is not added to it. Vertex 12 of the 4 x 4 grid has no
    // selected neighbour, so no edge has both ends selected, nothing is marked and even vertex 12
    // is dropped.
    const std::vector<Case> cases = {
        {"a lone vertex is no origin", [] { return MakeQuadGrid(4, 4); }, {12}, 0, {}},
        {"a pole of five edges ends the walk and is kept", [] { return MakePole(5); }, {0, 1}, 0, {0, 1}},
        {"a pole of four edges is passed", [] { return MakePole(4); }, {0, 1}, 0, {0, 1, 5}},
        // The edge (0, 1)-(1, 1) is the top side of face (0, 0), running from (1, 1) to (0, 1),
        // so the walks start at (0, 1). The first runs round the closed row back to the start;
        // every third vertex from the start is marked.
        {"closed row of 12, step 2", [] { return MakeCylinder(S, 2, false); }, {CylVert(S, 0, 1), CylVert(S, 1, 1)}, 2,
         {CylVert(S, 0, 1), CylVert(S, 3, 1), CylVert(S, 6, 1), CylVert(S, 9, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), 1);
        Select(1, Bits(mesh().numv, c.selected));
        EXPECT_EQ(Call(MeshWDotLoop, {Int(c.step), Bool(false), Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(1)), Indices(Bits(mesh().numv, c.expected)));
        // Holds for the empty result too: the write happens even when no origin was found.
        EXPECT_EQ(SelectionWrites(), 1);
    }
}

// ---- MeshWDotLoop at face level -----------------------------------------------------------------

TEST_P(LoopWalksTest, DotLoopAlongFaceStrips) {
    constexpr int W = 6;
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        std::vector<int> selected;
        std::function<BitArray(const MNMesh&)> expected;
    };
    // The edge shared by the two selected faces is the origin, and the strip follows the ring of
    // that edge. Faces 20 and 21 of the grid thus give all six faces of row 3. In the row with the
    // triangle, faces 0 to 2 are marked and face 3 is left out.
    const std::vector<Case> cases = {
        {"two faces of a grid row: the whole row", [] { return MakeQuadGrid(W, W); }, {3 * W + 2, 3 * W + 3},
         [](const MNMesh& m) { return GridFaceSet(m, W, [](int, int j) { return j == 3; }); }},
        {"a column of a capped cylinder, up to the caps", [] { return MakeCylinder(8, 3, true); },
         {CylFace(8, 0, 1), CylFace(8, 0, 2)},
         [](const MNMesh& m) { return Bits(m.numf, {CylFace(8, 0, 0), CylFace(8, 0, 1), CylFace(8, 0, 2)}); }},
        {"a row ending in a triangle: up to the quad before it", [] { return RowWithTriangle(3, false); }, {0, 1},
         [](const MNMesh& m) { return Bits(m.numf, {0, 1, 2}); }},
        {"a lone face is no origin", [] { return MakeQuadGrid(W, W); }, {8},
         [](const MNMesh& m) { return BitArray(m.numf); }},
    };
    // `expected` is a function of the mesh because a BitArray has to be sized to the face count,
    // which is known only after Build.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), 3);
        Select(3, Bits(mesh().numf, c.selected));
        EXPECT_EQ(Call(MeshWDotLoop, {Int(0), Bool(false), Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(3)), Indices(c.expected(mesh())));
    }
}

TEST_P(LoopWalksTest, DotLoopRoundAClosedStripMarksFromTheStartFace) {
    constexpr int S = 12;
    for (bool side : {true, false}) {
        SCOPED_TRACE(side);
        Build(MakeCylinder(S, 2, false), 3);
        Select(3, Bits(mesh().numf, {CylFace(S, 0, 0), CylFace(S, 1, 0)}));
        // The edge between the two selected faces: column 1, from row 0 to row 1. It is the only
        // origin here.
        const MNEdge& j = mesh().e[static_cast<size_t>(mesh().FindEdgeFromVertToVert(CylVert(S, 1, 0), CylVert(S, 1, 1)))];
        // The sides are named the other way round than for vertices: true takes the second face,
        // f2, while at vertex level true takes the first end, v1.
        const int start = side ? j.f2 : j.f1;
        EXPECT_EQ(Call(MeshWDotLoop, {Int(1), Bool(side), Bool(false)}), &ok);
        // Every second face of the closed row, counted from the start face.
        BitArray want(mesh().numf);
        // Counts up to the seam, and the next loop counts down to 0. Since 12 is even, both keep
        // the parity of the start and agree across the seam: a start at face 1 gives 1, 3, 5, 7,
        // 9, 11.
        for (int k = start % S; k < S; k += 2) want.Set(CylFace(S, k, 0));
        for (int k = start % S; k >= 0; k -= 2) want.Set(CylFace(S, k, 0));
        EXPECT_EQ(Indices(Selected(3)), Indices(want));
    }
}

// A row of three quads ending in a triangle and a row of four quads, the first row's faces first
// or last: the faces of the triangle row are 0..3 (triangle 3) or 4..7 (triangle 7).
MNMesh TwoRows(bool triangleRowFirst) {
    std::vector<Point3> pts;
    std::vector<std::vector<int>> faces;
    // Just the order of the appends differs. It decides which row gets the lower numbers, and the
    // tests rely on that row's origin being scanned first.
    if (triangleRowFirst) {
        AppendRowWithTriangle(3, 0.0f, false, pts, faces);
        AppendQuadRow(4, 5.0f, pts, faces);
    } else {
        AppendQuadRow(4, 5.0f, pts, faces);
        AppendRowWithTriangle(3, 0.0f, false, pts, faces);
    }
    return BuildMesh(pts, faces);
}

// Traced through the table: in the first case the scan opens in triangle 3 and ends with no marks.
// In the second, quads 0 to 3 are marked before the scan reaches triangle 7. In the third, the
// start is quad 2, so 0 to 2 are marked and the scan goes on to mark 4 to 7.
TEST_P(LoopWalksTest, DotLoopStopsAtAStartFaceWithoutASecondRingSide) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        bool triangleRowFirst, side;
        std::vector<int> selected, expected;
    };
    // Selected: the last quad and the triangle of one row, two middle quads of the other. With
    // `side` true the triangle row's origin starts in the triangle, which has no second side in
    // the ring: the scan ends there and keeps only the marks made before it.
    const std::vector<Case> cases = {
        {"triangle row first: nothing marked before it", true, true, {2, 3, 5, 6}, {}},
        {"quad row first: its strip only", false, true, {1, 2, 6, 7}, {0, 1, 2, 3}},
        {"starting in the quad instead: both strips", true, false, {2, 3, 5, 6}, {0, 1, 2, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(TwoRows(c.triangleRowFirst), 3);
        Select(3, Bits(mesh().numf, c.selected));
        EXPECT_EQ(Call(MeshWDotLoop, {Int(0), Bool(c.side), Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(3)), Indices(Bits(mesh().numf, c.expected)));
        // A scan that ends early still writes what it has, even an empty set, and does so once.
        EXPECT_EQ(SelectionWrites(), 1);
    }
}

// ---- MeshWDotLoop arguments and common paths ----------------------------------------------------

TEST_P(LoopWalksTest, DotLoopRejectsANegativeStepAtEveryLevel) {
    HostTraceScope hostTrace;
    // Level 0 is included: the step is checked even where the call would have no selection to
    // change.
    for (int level = 0; level <= 3; ++level) {
        for (int step : {-1, -2, -1000}) {
            SCOPED_TRACE(std::to_string(level) + " " + std::to_string(step));
            Build(MakeQuadGrid(4, 4), level);
            // The edge selection is a witness at all four levels, whichever is active. It has to
            // survive the exception unchanged.
            Select(2, Bits(mesh().nume, {4}));
            EXPECT_THROW(Call(MeshWDotLoop, {Int(step), Bool(false), Bool(false)}), ScriptError);
            EXPECT_EQ(Indices(Selected(2)), "{4}");
            EXPECT_EQ(SelectionWrites(), 0);
            EXPECT_EQ(Refreshes(), 0);
        }
    }
}

TEST_P(LoopWalksTest, DotLoopConvertsItsArgumentsAtEveryLevel) {
    HostTraceScope hostTrace;
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        Build(MakeQuadGrid(4, 4), level);
        // Levels are looped over because conversion has to come before the level is considered:
        // object level, which would only refresh, must throw as well.
        EXPECT_THROW(Call(MeshWDotLoop, {new String("1"), Bool(false), Bool(false)}), ConversionError);
        // A number is not accepted as a boolean, so 0 does not stand for false.
        EXPECT_THROW(Call(MeshWDotLoop, {Int(1), Int(0), Bool(false)}), ConversionError);
        EXPECT_THROW(Call(MeshWDotLoop, {Int(1), Bool(false)}), ArgCountError);
        EXPECT_EQ(Refreshes(), 0);
    }
}

TEST_P(LoopWalksTest, DotLoopOnADeadEdgeKeepsJustThatEdge) {
    // A dead edge has no ends and no faces: its walks end at once and only the edge is marked.
    Build(MakeGridWithDeadElements(), 2);
    int dead = -1;
    // Stops at the first dead edge. `dead` stays -1 if there is none, and the ASSERT below then
    // ends the test before -1 is used as a bit index.
    for (int e = 0; e < mesh().nume && dead < 0; ++e)
        if (mesh().e[static_cast<size_t>(e)].GetFlag(MN_DEAD)) dead = e;
    ASSERT_GE(dead, 0);
    // true exercises the ring walk, which goes through the faces, and false the loop walk, which
    // goes through the end vertices, so both kinds of missing neighbour are met.
    for (bool side : {true, false}) {
        Select(2, Bits(mesh().nume, {dead}));
        EXPECT_EQ(Call(MeshWDotLoop, {Int(0), Bool(side), Bool(true)}), &ok);
        EXPECT_EQ(Indices(Selected(2)), Indices(Bits(mesh().nume, {dead})));
    }
    ExpectSound();
}

TEST_P(LoopWalksTest, NoEditedObjectGivesUndefinedWithoutReadingArguments) {
    HostTraceScope hostTrace;
    using Fn = Value* (*)(Value**, int);
    for (auto [name, fn] : std::vector<std::pair<const char*, Fn>>{{"MeshWDotLoop", MeshWDotLoop}, {"MeshWShrinkLoop", MeshWShrinkLoop}}) {
        SCOPED_TRACE(name);
        Build(MakeQuadGrid(4, 4), 2);
        Select(2, Bits(mesh().nume, {4}));
        // Done after Build and Select, so there is a real selection that a wrong call could
        // change.
        HostCtlSetEditObject(nullptr);
        HostTraceClear();
        // The arguments are bad on purpose: a negative step, a string for a boolean and one
        // argument too few for MeshWDotLoop. Reading them would throw, so getting `undefined` back
        // shows that the object is tested first.
        EXPECT_EQ(Call(fn, {Int(-1), new String("x")}), &undefined);
        EXPECT_EQ(Indices(Selected(2)), "{4}");
        EXPECT_EQ(Refreshes(), 0);
    }
}

TEST_P(LoopWalksTest, ObjectLevelOnlyRefreshes) {
    HostTraceScope hostTrace;
    for (bool dot : {true, false}) {
        SCOPED_TRACE(dot);
        Build(MakeQuadGrid(4, 4), 0);
        // Elements 5 and 6 exist at each level of a 4 x 4 grid, which has 25 vertices, 40 edges
        // and 16 faces.
        for (int level = 1; level <= 3; ++level) Select(level, Bits(LevelCount(mesh(), level), {5, 6}));
        EXPECT_EQ(dot ? Call(MeshWDotLoop, {Int(0), Bool(false), Bool(false)}) : Call(MeshWShrinkLoop), &ok);
        for (int level = 1; level <= 3; ++level) EXPECT_EQ(Indices(Selected(level)), "{5,6}") << level;
        EXPECT_EQ(SelectionWrites(), 0);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(LoopWalksTest, DotLoopUndoRestoresTheSelection) {
    constexpr int W = 6;
    Build(MakeQuadGrid(W, W), 2);
    // The hold has to be open before the call, or the call's undo record would have nowhere to go.
    HostCtlBeginHold();
    const BitArray before = Bits(mesh().nume, {GridEdge(mesh(), W, 2, 3, 3, 3)});
    Select(2, before);
    EXPECT_EQ(Call(MeshWDotLoop, {Int(0), Bool(false), Bool(false)}), &ok);
    int records = 0;
    // Other restore objects may be in the hold, so only this type is counted.
    for (RestoreObj* r : HostCtlHeldRecords())
        if (dynamic_cast<MeshWSelectRestore*>(r)) ++records;
    // A modifier leaves no record of this type, yet the undo at the end has to bring its selection
    // back too.
    EXPECT_EQ(records, IsModifier() ? 0 : 1);
    HostCtlAcceptHold("Dot loop");
    // A row of the grid has W = 6 edges. This makes sure the call changed the selection, without
    // which the undo check would prove nothing.
    EXPECT_EQ(Selected(2).NumberSet(), W);
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Indices(Selected(2)), Indices(before));
}

// ---- MeshWShrinkLoop ----------------------------------------------------------------------------

TEST_P(LoopWalksTest, ShrinkLoopRemovesRunEnds) {
    HostTraceScope hostTrace;
    constexpr int W = 6;
    auto gv = [](int i, int j) { return GridVert(W, i, j); };
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        int level;
        std::function<BitArray(const MNMesh&)> selected, expected;
    };
    // `from` and `to` are inclusive columns. The inner lambda captures them by value because it is
    // called long after this function has returned.
    auto rowVerts = [=](int from, int to) {
        return [=](const MNMesh& m) { return GridVertSet(m, W, [=](int i, int j) { return j == 3 && i >= from && i <= to; }); };
    };
    // `h` picks the horizontal edges, and edge i joins columns i and i + 1. rowEdges(1, 4) is
    // therefore four edges touching vertices 1 to 5.
    auto rowEdges = [=](int from, int to) {
        return [=](const MNMesh& m) { return GridEdgeSet(m, W, [=](int i, int j, bool h) { return h && j == 3 && i >= from && i <= to; }); };
    };
    auto rowFaces = [=](int from, int to) {
        return [=](const MNMesh& m) { return GridFaceSet(m, W, [=](int i, int j) { return j == 2 && i >= from && i <= to; }); };
    };
    auto none = [](int level) {
        return [=](const MNMesh& m) { return BitArray(LevelCount(m, level)); };
    };
    auto grid = [] { return MakeQuadGrid(W, W); };
    auto ring = [] { return MakeCylinder(8, 2, false); };
    // The cases fit one rule: an element with exactly one selected neighbour goes, judged on the
    // selection as it was before the call. Of vertices 1 to 5 only 1 and 5 go, although 2 and 4
    // become ends by that. Two adjacent vertices each have one neighbour, so both go. A lone
    // element has none, and members of a closed row or a 2 x 2 block have two, so they stay.
    const std::vector<Case> cases = {
        {"five vertices in a row: the middle three", grid, 1, rowVerts(1, 5), rowVerts(2, 4)},
        {"two adjacent vertices: none", grid, 1, rowVerts(2, 3), none(1)},
        {"a lone vertex stays", grid, 1, rowVerts(4, 4), rowVerts(4, 4)},
        {"a closed row of vertices stays", ring, 1,
         [](const MNMesh& m) { BitArray s(m.numv); for (int k = 0; k < 8; ++k) s.Set(CylVert(8, k, 1)); return s; },
         [](const MNMesh& m) { BitArray s(m.numv); for (int k = 0; k < 8; ++k) s.Set(CylVert(8, k, 1)); return s; }},
        {"four edges in a row: the middle two", grid, 2, rowEdges(1, 4), rowEdges(2, 3)},
        {"two edges in a row: none", grid, 2, rowEdges(2, 3), none(2)},
        {"a lone edge stays", grid, 2, rowEdges(3, 3), rowEdges(3, 3)},
        {"a closed loop of edges stays", ring, 2,
         [](const MNMesh& m) { return EdgesByVerts(m, RowEdges(8, 1, Every)); },
         [](const MNMesh& m) { return EdgesByVerts(m, RowEdges(8, 1, Every)); }},
        // Two edges meeting at a corner are ends too: alone at one end, joined at the other.
        {"an L of two edges: none", grid, 2,
         [=](const MNMesh& m) { return EdgesByVerts(m, {{gv(2, 2), gv(3, 2)}, {gv(3, 2), gv(3, 3)}}); }, none(2)},
        {"four faces in a row: the middle two", grid, 3, rowFaces(1, 4), rowFaces(2, 3)},
        {"a 2 x 2 block of faces stays", grid, 3,
         [](const MNMesh& m) { return GridFaceSet(m, W, [](int i, int j) { return i >= 1 && i <= 2 && j >= 1 && j <= 2; }); },
         [](const MNMesh& m) { return GridFaceSet(m, W, [](int i, int j) { return i >= 1 && i <= 2 && j >= 1 && j <= 2; }); }},
        {"a lone face stays", grid, 3, rowFaces(3, 3), rowFaces(3, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), c.level);
        Select(c.level, c.selected(mesh()));
        EXPECT_EQ(Call(MeshWShrinkLoop), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
        // Expected also where the selection comes out unchanged, as with a lone vertex.
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(LoopWalksTest, ThroughScriptText) {
    constexpr int W = 6;
    Build(MakeQuadGrid(W, W), 2);
    Select(2, Bits(mesh().nume, {GridEdge(mesh(), W, 2, 3, 3, 3)}));
    // Receives the value of the last expression, here the shrink call. It starts as null so that a
    // result that was not set fails the comparison below.
    Value* result = nullptr;
    // The whole row, then its two end edges off.
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWDotLoop 0 false false; MeshWShrinkLoop()", false, &result));
    EXPECT_EQ(result, &ok);
    // The dot loop selects edges 0 to 5 of row 3, and the shrink takes off 0 and 5.
    EXPECT_EQ(Indices(Selected(2)),
              Indices(GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && j == 3 && i >= 1 && i <= 4; })));
}

// ---- MeshWDotLoop against the plain walks -------------------------------------------------------

void PlainMark(const std::vector<int>& list, int step, BitArray& marks) {
    // `list` is in walk order with the start at position 0, so the start is always marked. With
    // step 2, positions 0, 3, 6 follow. The step must not be negative: -1 would make the increment
    // 0 and the loop would not end.
    for (size_t p = 0; p < list.size(); p += static_cast<size_t>(step) + 1) marks.Set(list[p]);
}

// The expected result, built from the simple walks in `plain` one origin at a time. It reads the
// mesh's current selection, so it must run before the call under test, which replaces that
// selection.
BitArray PlainDotLoop(const MNMesh& m, int level, int step, bool side, bool acrossNgons) {
    const BitArray s = CurrentSelection(m, level);
    BitArray marks(LevelCount(m, level));
    if (level == 1) {
        const BitArray origins = ConvertSelectionStrict(1, 2, m, s);
        for (int j = origins.NextSet(0); j >= 0; j = origins.NextSet(j + 1)) {
            const BitArray c = plain::LoopOf(m, j, acrossNgons);
            const int start = side ? m.e[static_cast<size_t>(j)].v1 : m.e[static_cast<size_t>(j)].v2;
            // Both lists begin with the start, so the step is counted from it in each direction
            // and not on from the end of the other walk.
            std::vector<int> a{start}, b{start};
            // Shared by the two walks from this start. On a closed loop the first walk uses up the
            // edges all the way round, so the second adds nothing and the marks keep one spacing.
            BitArray visited(m.nume);
            const Tab<int>& edges = m.vedg[static_cast<size_t>(start)];
            int k = 0;
            // `k` counts only the edges of the loop, not all edges at the vertex: the first one
            // found fills `a`, a later one fills `b`.
            for (int i = 0; i < edges.Count(); ++i) {
                if (!c[edges[i]]) continue;
                plain::VertexLoopWalk(m, c, start, edges[i], visited, k++ == 0 ? a : b);
            }
            PlainMark(a, step, marks);
            PlainMark(b, step, marks);
        }
    } else if (level == 2) {
        for (int e = s.NextSet(0); e >= 0; e = s.NextSet(e + 1)) {
            const MNEdge& ed = m.e[static_cast<size_t>(e)];
            std::vector<int> a{e}, b{e};
            if (side) {
                plain::EdgeRingWalk(m, e, ed.f1, a);
                // An open edge has no second face, so `b` keeps just the edge itself and the ring
                // runs one way.
                if (ed.f2 != -1) plain::EdgeRingWalk(m, e, ed.f2, b);
            } else {
                // No visited set is shared here, so on a closed loop both directions are marked
                // separately. That is why step 1 on 7 edges fills the whole loop, unlike the
                // vertex walk.
                plain::EdgeLoopWalk(m, e, ed.v1, acrossNgons, a);
                plain::EdgeLoopWalk(m, e, ed.v2, acrossNgons, b);
            }
            PlainMark(a, step, marks);
            PlainMark(b, step, marks);
        }
    } else {
        const BitArray origins = ConvertSelectionStrict(3, 2, m, s);
        for (int j = origins.NextSet(0); j >= 0; j = origins.NextSet(j + 1)) {
            const BitArray r = plain::RingOf(m, j);
            // The two walks leave this face in opposite directions, one across j and the other
            // across the face's other ring edge, e1.
            const int s0 = side ? m.e[static_cast<size_t>(j)].f2 : m.e[static_cast<size_t>(j)].f1;
            const MNFace& face = m.f[static_cast<size_t>(s0)];
            int e1 = -1;
            for (int k = 0; k < face.deg && e1 < 0; ++k)
                if (face.edg[k] != j && r[face.edg[k]]) e1 = face.edg[k];
            // Ends the scan of all origins, not only this one. Marks from lower-numbered origins
            // stay, and later origins are not looked at. A `continue` here would give a different
            // result for a selection that touches a triangle.
            if (e1 < 0) break;
            std::vector<int> a{s0}, b{s0};
            BitArray visited(m.nume);
            plain::FaceStripWalk(m, r, s0, j, visited, a);
            plain::FaceStripWalk(m, r, s0, e1, visited, b);
            PlainMark(a, step, marks);
            PlainMark(b, step, marks);
        }
    }
    return marks;
}

// Builders are returned instead of meshes because each combination of settings starts from a fresh
// mesh. The list mixes closed and open strips, poles, n-gons, triangles and dead elements, so that
// walks end in many different ways.
std::vector<std::pair<const char*, std::function<MNMesh()>>> WalkMeshes() {
    return {
        {"grid", [] { return MakeQuadGrid(6, 5); }},
        {"open cylinder", [] { return MakeCylinder(7, 3, false); }},
        {"capped cylinder", [] { return MakeCylinder(6, 3, true); }},
        {"torus", [] { return MakeTorus(6, 5); }},
        {"strip with an n-gon", MakeStripWithNgon},
        {"grid with a hexagon", GridWithHexagon},
        {"hexagon with a five-edged corner", GridWithHexagonSplitLeft},
        {"mixed patch", MakeMixedPatch},
        {"pole", [] { return MakePole(5); }},
        {"fan", [] { return MakeTriangleFan(6); }},
        {"row ending in a triangle", [] { return RowWithTriangle(4, true); }},
        {"dead elements", MakeGridWithDeadElements},
    };
}

// Runs 12 meshes x 3 levels x 3 densities x 4 steps x 4 flag pairs, which is 1728 comparisons for
// each kind of edited object.
TEST_P(LoopWalksTest, DotLoopMatchesThePlainWalks) {
    for (const auto& [name, make] : WalkMeshes()) {
        for (int level = 1; level <= 3; ++level) {
            for (unsigned percent : {10u, 35u, 70u}) {
                for (int step : {0, 1, 2, 5}) {
                    for (int flags = 0; flags < 4; ++flags) {
                        // Two bits cover the four combinations: 0 is neither, 1 is side, 2 is
                        // across n-gons and 3 is both.
                        const bool side = (flags & 1) != 0, acrossNgons = (flags & 2) != 0;
                        SCOPED_TRACE(std::string(name) + " level " + std::to_string(level) + " " +
                                     std::to_string(percent) + "% step " + std::to_string(step) +
                                     (side ? " side" : "") + (acrossNgons ? " across" : ""));
                        Build(make(), level);
                        // The seed depends only on the settings, so a failure can be repeated from
                        // its trace text. Density 10, level 1, step 0 and flags 0 give 1310 + 7 =
                        // 1317.
                        Lcg lcg(percent * 131u + static_cast<unsigned>(level * 7 + step * 3 + flags));
                        Select(level, lcg.Sample(LevelCount(mesh(), level), percent));
                        const BitArray want = PlainDotLoop(mesh(), level, step, side, acrossNgons);
                        EXPECT_EQ(Call(MeshWDotLoop, {Int(step), Bool(side), Bool(acrossNgons)}), &ok);
                        EXPECT_EQ(Indices(Selected(level)), Indices(want));
                    }
                }
            }
        }
    }
}

// TEST_P bodies run only for an instantiated suite. This line runs each test for both kinds of
// edited object.
SELTEST_BOTH_KINDS(LoopWalksTest);

}  // namespace
