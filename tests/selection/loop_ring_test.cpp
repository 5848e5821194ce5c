// Loop and ring selection: MeshWLoop, MeshWRing, MeshWGrowLoop, MeshWGrowShrinkRing and
// MeshWModeLoopRing on grids, a cylinder with n-gon caps, poles, a fan and a grid with a hexagon.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/execute.h"
#include "selection/selection.h"
#include "shell/restore.h"
#include "shell/toolkit.h"
#include "support/mesh/builders.h"
#include "tests/selection/edit_scene_fixture.h"
#include "host_trace_scope.h"

namespace {

using namespace seltest;

// Checks the loop and ring primitives by comparing the selection they leave with a set described
// by grid coordinates, vertex pairs or face numbers. A test builds a mesh at a level, selects
// elements, calls the primitive and compares the result, often with the number of writes and
// refreshes too. A loop runs end to end through vertices, while a ring steps across quads to
// opposite sides. MeshWModeLoopRing also takes the set returned by its previous call and hands
// back the next one, so its tests chain calls.
constexpr int W = 6;  // the 6 x 6 grid of most cases: vertices (0..6, 0..6), faces (0..5, 0..5)

// In the edge predicates, h marks the edge from (i, j) to (i + 1, j), and !h the one from (i, j)
// to (i, j + 1). Hence h && j == 3 is a loop of six edges, and h && i == 2 is a ring of seven.
MNMesh Grid() { return MakeQuadGrid(W, W); }

// A 4 x 3 grid whose faces (1, 1) and (2, 1) are one hexagon: corners (1,1) (2,1) (3,1) (3,2)
// (2,2) (1,2), vertex (i, j) numbered j * 5 + i as in the grid. Every side of the hexagon lies
// between it and a quad.
//
//   15--16--17--18--19
//    |   |   |   |   |
//   10--11--12--13--14
//    |   |  hex  |   |
//    5---6---7---8---9
//    |   |   |   |   |
//    0---1---2---3---4
MNMesh GridWithHexagon() {
    // Points go in row by row, five to a row, so that their positions match the j * 5 + i
    // numbering used by v below.
    std::vector<Point3> pts;
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 4; ++i) pts.push_back(Point3(float(i), float(j), 0.0f));
    auto v = [](int i, int j) { return j * 5 + i; };
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            // Leaves out the two quads that the hexagon replaces, so the edge 7-12 between them
            // does not exist in this mesh.
            if (j == 1 && (i == 1 || i == 2)) continue;
            faces.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)});
        }
    // The corners run in the same turning direction as those of the quads, so an edge shared with
    // a quad is walked in opposite directions by its two faces. The hexagon comes last, as face 10
    // after the ten quads.
    faces.push_back({v(1, 1), v(2, 1), v(3, 1), v(3, 2), v(2, 2), v(1, 2)});
    MNMesh m;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and this
    // one returns the mesh.
    EXPECT_TRUE(m.Build(pts, faces, &error)) << error;
    return m;
}

// Names edges by their end vertices, so expected sets do not depend on how the mesh numbers its
// edges. The order within a pair does not matter: {6, 11} and {11, 6} are both used for the same
// edge.
BitArray EdgesByVerts(const MNMesh& m, std::vector<std::pair<int, int>> pairs) {
    BitArray s(m.nume);
    for (auto [a, b] : pairs) {
        const int e = m.FindEdgeFromVertToVert(a, b);
        EXPECT_GE(e, 0) << a << "-" << b;
        // A pair without an edge has already failed the test above; skipping it keeps a negative
        // index out of Set.
        if (e >= 0) s.Set(e);
    }
    return s;
}

using GridPred = std::function<bool(int, int)>;
using EdgePred = std::function<bool(int, int, bool)>;

// Unwraps the set returned by MeshWModeLoopRing. Any other value type fails the test and yields an
// empty set, so the caller can go on without a null dereference.
BitArray BitsOf(Value* v) {
    auto* b = dynamic_cast<BitArrayValue*>(v);
    EXPECT_NE(b, nullptr);
    return b ? b->bits : BitArray();
}

// The level given to Build becomes the current one, but Select and Selected take a level of their
// own. Tests use that to set up and check flags that the primitive should leave alone.
class LoopRingTest : public EditSceneTest {};

// ---- MeshWLoop ------------------------------------------------------------------------------

TEST_P(LoopRingTest, LoopAtVertexLevel) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        GridPred selected;
        GridPred expected;
    };
    // A lone vertex at (3, 3) stands for its four edges, so column 3 and row 3 are both taken, 13
    // vertices in all. With two vertices only the edge between them counts; if there is none, the
    // old selection is cleared and not kept.
    const std::vector<Case> cases = {
        {"one vertex of valence 4: both loops", [](int i, int j) { return i == 3 && j == 3; },
         [](int i, int j) { return i == 3 || j == 3; }},
        {"two adjacent vertices: the loop of their edge",
         [](int i, int j) { return j == 3 && (i == 2 || i == 3); }, [](int, int j) { return j == 3; }},
        {"two vertices without an edge: nothing",
         [](int i, int j) { return (i == 1 && j == 1) || (i == 4 && j == 4); }, [](int, int) { return false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Grid(), 1);
        Select(1, GridVertSet(mesh(), W, c.selected));
        EXPECT_EQ(Call(MeshWLoop, {Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(1)), Indices(GridVertSet(mesh(), W, c.expected)));
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(LoopRingTest, LoopAtEdgeLevel) {
    HostTraceScope hostTrace;
    Build(Grid(), 2);
    // One edge, from (2, 3) to (3, 3), is enough to reach both borders of row 3.
    Select(2, GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 2 && j == 3; }));
    EXPECT_EQ(Call(MeshWLoop, {Bool(false)}), &ok);
    EXPECT_EQ(Indices(Selected(2)), Indices(GridEdgeSet(mesh(), W, [](int, int j, bool h) { return h && j == 3; })));
    EXPECT_EQ(SelectionWrites(), 1);
    EXPECT_EQ(Refreshes(), 1);
}

TEST_P(LoopRingTest, LoopAcrossNgonsFollowsTheHexagon) {
    struct Case {
        bool acrossNgons;
        std::vector<std::pair<int, int>> expected;
    };
    // The left side of the hexagon (6-11): the host's loop stops at once at both ends (their
    // faces are not four quads); across n-gons it spreads over every side of the hexagon.
    const std::vector<Case> cases = {
        {false, {{6, 11}}},
        {true, {{6, 7}, {7, 8}, {8, 13}, {13, 12}, {12, 11}, {11, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acrossNgons);
        Build(GridWithHexagon(), 2);
        Select(2, EdgesByVerts(mesh(), {{6, 11}}));
        EXPECT_EQ(Call(MeshWLoop, {Bool(c.acrossNgons)}), &ok);
        EXPECT_EQ(Indices(Selected(2)), Indices(EdgesByVerts(mesh(), c.expected)));
    }
}

TEST_P(LoopRingTest, LoopAtFaceLevel) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        std::vector<int> selected;
        std::function<BitArray(const MNMesh&)> expected;
    };
    // Faces are numbered j * W + i, so 2 * W + 2 is face (2, 2). Alone it takes row 2 and column
    // 2, 11 faces; together with (3, 2) it takes just the row they share. Starting from cap 8, the
    // result holds the eight side quads but not the cap itself.
    const std::vector<Case> cases = {
        {"one quad: both face rings", Grid, {2 * W + 2},
         [](const MNMesh& m) { return GridFaceSet(m, W, [](int i, int j) { return i == 2 || j == 2; }); }},
        {"two adjacent quads: their strip", Grid, {2 * W + 2, 2 * W + 3},
         [](const MNMesh& m) { return GridFaceSet(m, W, [](int, int j) { return j == 2; }); }},
        // Cylinder of 8 sides, one row, caps 8 and 9: the vertical ring stops at the caps, which
        // are never kept.
        {"side quad of a capped cylinder", [] { return MakeCylinder(8, 1, true); }, {0},
         [](const MNMesh& m) { return MakeBits(m.numf, {0, 1, 2, 3, 4, 5, 6, 7}); }},
        {"an n-gon cap leaves for the quads beside it", [] { return MakeCylinder(8, 1, true); }, {8},
         [](const MNMesh& m) { return MakeBits(m.numf, {0, 1, 2, 3, 4, 5, 6, 7}); }},
        {"nothing selected", Grid, {}, [](const MNMesh& m) { return BitArray(m.numf); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), 3);
        BitArray sel(mesh().numf);
        for (int f : c.selected) sel.Set(f);
        Select(3, sel);
        EXPECT_EQ(Call(MeshWLoop, {Bool(true)}), &ok);
        EXPECT_EQ(Indices(Selected(3)), Indices(c.expected(mesh())));
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(LoopRingTest, ObjectLevelOnlyRefreshes) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        PrimitiveFn fn;
        std::vector<Value*> args;
    };
    // Nine bits are far fewer than the grid has edges. The set must come back as it is, not
    // resized to the mesh.
    const BitArray previous = MakeBits(9, {2});
    // MeshWGrowShrinkRing is absent because it works on the edges even at object level; the next
    // test covers that.
    const std::vector<Case> cases = {
        {"MeshWLoop", MeshWLoop, {Bool(false)}},
        {"MeshWRing", MeshWRing, {}},
        {"MeshWGrowLoop", MeshWGrowLoop, {Bool(false)}},
        {"MeshWModeLoopRing", MeshWModeLoopRing, {Int(1), new BitArrayValue(previous)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Grid(), 0);
        Select(1, MakeBits(mesh().numv, {3}));
        Select(2, MakeBits(mesh().nume, {3}));
        Select(3, MakeBits(mesh().numf, {3}));
        Value* r = Call(c.fn, c.args);
        // This primitive answers with a set that the script passes in again, where the others
        // answer ok. At object level that is the set it was given.
        if (c.fn == MeshWModeLoopRing) {
            EXPECT_EQ(BitsOf(r), previous);
        } else {
            EXPECT_EQ(r, &ok);
        }
        // Each level holds its own element 3, so a primitive that fell back to some other level at
        // object level would show up here.
        for (int level = 1; level <= 3; ++level) EXPECT_EQ(Indices(Selected(level)), "{3}") << level;
        EXPECT_EQ(SelectionWrites(), 0);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(LoopRingTest, GrowShrinkRingIgnoresObjectLevel) {
    Build(Grid(), 0);
    Select(2, GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 2 && j == 3; }));
    // The edge selection grows by one ring step each way, from j = 3 to 2..4, although the current
    // level is not the edge level.
    EXPECT_EQ(Call(MeshWGrowShrinkRing, {Bool(false)}), &ok);
    EXPECT_EQ(Indices(Selected(2)),
              Indices(GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 2 && j >= 2 && j <= 4; })));
    EXPECT_EQ(mesh().selLevel, 0);
}

TEST_P(LoopRingTest, NoEditedObjectGivesUndefinedWithoutReadingArguments) {
    HostTraceScope hostTrace;
    using Fn = Value* (*)(Value**, int);
    // The primitives share one signature, so one loop can check that they agree on this early
    // exit.
    const std::vector<std::pair<const char*, Fn>> fns = {
        {"MeshWLoop", MeshWLoop}, {"MeshWRing", MeshWRing}, {"MeshWGrowLoop", MeshWGrowLoop},
        {"MeshWGrowShrinkRing", MeshWGrowShrinkRing}, {"MeshWModeLoopRing", MeshWModeLoopRing}};
    for (auto [name, fn] : fns) {
        SCOPED_TRACE(name);
        Build(Grid(), 2);
        Select(2, MakeBits(mesh().nume, {1}));
        SceneNode* second = HostCtlAddPolyNode("Other", Grid());
        // With two nodes selected there is no single edited object, which is the condition under
        // test.
        HostCtlSelectNodes({node(), second});
        // Selecting nodes may leave traces of its own; clearing them makes the zero refreshes
        // below speak for the call alone.
        HostTraceClear();
        EXPECT_EQ(Call(fn), &undefined);  // no arguments: none is read
        EXPECT_EQ(Indices(Selected(2)), "{1}");
        EXPECT_EQ(Refreshes(), 0);
    }
}

TEST_P(LoopRingTest, BadArgumentsRaiseBeforeAnyChange) {
    HostTraceScope hostTrace;
    Build(Grid(), 2);
    Select(2, MakeBits(mesh().nume, {1}));
    // A string, a missing argument and the integer 2 are all refused in place of a boolean. The
    // edge selection must survive the three failures, so arguments have to be converted before any
    // flag is touched.
    EXPECT_THROW(Call(MeshWLoop, {new String("yes")}), ConversionError);
    EXPECT_THROW(Call(MeshWLoop), ArgCountError);
    EXPECT_THROW(Call(MeshWGrowShrinkRing, {Int(2)}), ConversionError);
    EXPECT_EQ(Indices(Selected(2)), "{1}");
    EXPECT_EQ(SelectionWrites(), 0);
}

TEST_P(LoopRingTest, UndoRestoresTheSelection) {
    Build(Grid(), 2);
    const BitArray before = GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 2 && j == 3; });
    Select(2, before);
    // The initial Select stays outside the hold, so the undo below returns to this one edge and
    // not to an empty selection.
    HostCtlBeginHold();
    EXPECT_EQ(Call(MeshWLoop, {Bool(false)}), &ok);
    int selectRecords = 0;
    for (RestoreObj* r : HostCtlHeldRecords())
        if (dynamic_cast<MeshWSelectRestore*>(r)) ++selectRecords;
    // The plug-in records only on the Editable Poly; the modifier keeps its own undo.
    EXPECT_EQ(selectRecords, IsModifier() ? 0 : 1);
    HostCtlAcceptHold("Loop");
    // Shows that the call did change something, one edge grown to six, before the undo is tried;
    // otherwise the last comparison would prove nothing.
    EXPECT_EQ(Selected(2).NumberSet(), W);
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Indices(Selected(2)), Indices(before));
}

// ---- MeshWRing ------------------------------------------------------------------------------

TEST_P(LoopRingTest, RingAtEachLevel) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int level;
        std::function<BitArray(const MNMesh&)> selected;
        std::function<BitArray(const MNMesh&)> expected;
    };
    // A lone vertex gives no edge to start from and is cleared, whereas MeshWLoop takes both its
    // loops. The pair (2, 3) and (3, 3) spans one edge, whose ring of seven touches columns 2 and
    // 3. Two adjacent faces spread at right angles to the strip MeshWLoop would take: (2, 2) and
    // (3, 2) give columns 2 and 3, not row 2.
    const std::vector<Case> cases = {
        {"single vertex: cleared", 1,
         [](const MNMesh& m) { return GridVertSet(m, W, [](int i, int j) { return i == 3 && j == 3; }); },
         [](const MNMesh& m) { return BitArray(m.numv); }},
        {"two adjacent vertices: the vertices of the edge's ring", 1,
         [](const MNMesh& m) { return GridVertSet(m, W, [](int i, int j) { return j == 3 && (i == 2 || i == 3); }); },
         [](const MNMesh& m) { return GridVertSet(m, W, [](int i, int) { return i == 2 || i == 3; }); }},
        {"vertical edge: its row of verticals", 2,
         [](const MNMesh& m) { return GridEdgeSet(m, W, [](int i, int j, bool h) { return !h && i == 3 && j == 2; }); },
         [](const MNMesh& m) { return GridEdgeSet(m, W, [](int, int j, bool h) { return !h && j == 2; }); }},
        {"single face: both face rings through it", 3,
         [](const MNMesh& m) { return GridFaceSet(m, W, [](int i, int j) { return i == 2 && j == 2; }); },
         [](const MNMesh& m) { return GridFaceSet(m, W, [](int i, int j) { return i == 2 || j == 2; }); }},
        {"two adjacent faces: the rings across the pair are added", 3,
         [](const MNMesh& m) { return GridFaceSet(m, W, [](int i, int j) { return j == 2 && (i == 2 || i == 3); }); },
         [](const MNMesh& m) { return GridFaceSet(m, W, [](int i, int) { return i == 2 || i == 3; }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Grid(), c.level);
        Select(c.level, c.selected(mesh()));
        EXPECT_EQ(Call(MeshWRing), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(LoopRingTest, RingOfACylinderQuadStopsAtTheCaps) {
    // Cylinder of 8 sides, one row, caps 8 and 9: the ring around is kept, the caps are not.
    Build(MakeCylinder(8, 1, true), 3);
    Select(3, MakeBits(mesh().numf, {2}));
    EXPECT_EQ(Call(MeshWRing), &ok);
    EXPECT_EQ(Indices(Selected(3)), "{0,1,2,3,4,5,6,7}");

    // A selected cap is not a quad, but the faces are added to the selection, so it stays.
    Select(3, MakeBits(mesh().numf, {8}));
    // The same start with MeshWLoop ends without face 8, because that primitive replaces the
    // selection where this one adds to it.
    EXPECT_EQ(Call(MeshWRing), &ok);
    EXPECT_EQ(Indices(Selected(3)), "{0,1,2,3,4,5,6,7,8}");
}

// ---- MeshWGrowLoop --------------------------------------------------------------------------

TEST_P(LoopRingTest, GrowLoopOnGridEdges) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        EdgePred selected;
        EdgePred expected;
    };
    // An edge grows past an end vertex only if the loop goes on there. Border vertex (0, 3) has
    // three edges, so edge i = 0 gains just i = 1. An open edge follows the border instead, where
    // three-edged vertices do not stop it: i = 2 becomes 1..3. A full row has nowhere left to grow
    // and must not shrink.
    const std::vector<Case> cases = {
        {"inner edge: one edge more at each end", [](int i, int j, bool h) { return h && i == 2 && j == 3; },
         [](int i, int j, bool h) { return h && j == 3 && i >= 1 && i <= 3; }},
        {"edge into the border: grows inwards only", [](int i, int j, bool h) { return h && i == 0 && j == 3; },
         [](int i, int j, bool h) { return h && j == 3 && i <= 1; }},
        {"open edge: the next open edges", [](int i, int j, bool h) { return h && i == 2 && j == 0; },
         [](int i, int j, bool h) { return h && j == 0 && i >= 1 && i <= 3; }},
        {"a whole row stays", [](int, int j, bool h) { return h && j == 3; }, [](int, int j, bool h) { return h && j == 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Grid(), 2);
        Select(2, GridEdgeSet(mesh(), W, c.selected));
        EXPECT_EQ(Call(MeshWGrowLoop, {Bool(true)}), &ok);
        EXPECT_EQ(Indices(Selected(2)), Indices(GridEdgeSet(mesh(), W, c.expected)));
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(LoopRingTest, GrowLoopStopsAtPolesAndThreeEdgedVertices) {
    // A spoke (0-1) of a pole with `valence` quads: only a centre of four edges passes the loop
    // on, to the opposite spoke (spoke ends are the odd ring vertices).
    struct Case {
        int valence;
        std::vector<std::pair<int, int>> expected;
    };
    // With four spokes, ending at 1, 3, 5 and 7, the one opposite 0-1 is 0-5. Six spokes also have
    // an opposite one, but the loop still stops, so an even valence is not enough. The outer end
    // of the spoke adds nothing in any of the cases.
    const std::vector<Case> cases = {
        {3, {{0, 1}}},
        {4, {{0, 1}, {0, 5}}},
        {5, {{0, 1}}},
        {6, {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valence);
        Build(MakePole(c.valence), 2);
        Select(2, EdgesByVerts(mesh(), {{0, 1}}));
        EXPECT_EQ(Call(MeshWGrowLoop, {Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(2)), Indices(EdgesByVerts(mesh(), c.expected)));
    }
}

TEST_P(LoopRingTest, GrowLoopKeepsAClosedLoop) {
    // Cylinder 8 x 2: the ring of vertices 8..15 between the two rows.
    Build(MakeCylinder(8, 2, false), 2);
    std::vector<std::pair<int, int>> ring;
    // The modulo closes the ring: for k = 7 the pair is 15 and 8.
    for (int k = 0; k < 8; ++k) ring.push_back({8 + k, 8 + (k + 1) % 8});
    Select(2, EdgesByVerts(mesh(), ring));
    // Both neighbours of each edge are already selected, so growing must neither add an edge nor
    // lose one.
    EXPECT_EQ(Call(MeshWGrowLoop, {Bool(false)}), &ok);
    EXPECT_EQ(Indices(Selected(2)), Indices(EdgesByVerts(mesh(), ring)));
}

TEST_P(LoopRingTest, GrowLoopAtVertexAndFaceLevel) {
    struct Case {
        const char* name;
        int level;
        GridPred selected;
        GridPred expected;
    };
    // At vertex level the selection is first turned into edges. (2, 3) and (3, 3) give one edge,
    // which grows to three, and those touch i = 1..4. Vertex (5, 5) spans no edge with another
    // selected vertex and is lost. Two faces grow only along their strip, while one face has no
    // direction and grows to all four sides.
    const std::vector<Case> cases = {
        {"two vertices grow by one each way; a lone vertex drops out", 1,
         [](int i, int j) { return (j == 3 && (i == 2 || i == 3)) || (i == 5 && j == 5); },
         [](int i, int j) { return j == 3 && i >= 1 && i <= 4; }},
        {"single face: itself and its four neighbours", 3, [](int i, int j) { return i == 2 && j == 2; },
         [](int i, int j) { return (i == 2 && j >= 1 && j <= 3) || (j == 2 && i >= 1 && i <= 3); }},
        {"two faces: their strip one face longer at both ends", 3,
         [](int i, int j) { return j == 2 && (i == 2 || i == 3); }, [](int i, int j) { return j == 2 && i >= 1 && i <= 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Grid(), c.level);
        // The predicates look alike for vertices and faces, but the index ranges differ, 0..6
        // against 0..5, so the builder has to follow the level.
        const BitArray sel = c.level == 1 ? GridVertSet(mesh(), W, c.selected) : GridFaceSet(mesh(), W, c.selected);
        Select(c.level, sel);
        EXPECT_EQ(Call(MeshWGrowLoop, {Bool(false)}), &ok);
        const BitArray want = c.level == 1 ? GridVertSet(mesh(), W, c.expected) : GridFaceSet(mesh(), W, c.expected);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(want));
    }
}

// ---- MeshWGrowShrinkRing --------------------------------------------------------------------

TEST_P(LoopRingTest, GrowShrinkRingWorksOnEdgesAtEveryLevel) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int level;
        bool shrink;
        EdgePred selected;
        EdgePred expected;
    };
    // Growing steps across a quad to its opposite side, so an open edge, with one quad, gains just
    // one neighbour. Shrinking drops an edge unless the ring continues through selected edges on
    // both sides: 2..4 leaves 3, and a full ring 0..6 leaves 1..5. Each edge of the border row j =
    // 0 is an open end of its own ring, so that whole row goes.
    const std::vector<Case> cases = {
        {"grow at vertex level", 1, false, [](int i, int j, bool h) { return h && i == 2 && j == 3; },
         [](int i, int j, bool h) { return h && i == 2 && j >= 2 && j <= 4; }},
        {"grow at face level", 3, false, [](int i, int j, bool h) { return h && i == 2 && j == 3; },
         [](int i, int j, bool h) { return h && i == 2 && j >= 2 && j <= 4; }},
        {"grow from an open edge", 2, false, [](int i, int j, bool h) { return h && i == 2 && j == 0; },
         [](int i, int j, bool h) { return h && i == 2 && j <= 1; }},
        {"shrink a whole open ring: its open ends leave", 2, true, [](int i, int, bool h) { return h && i == 2; },
         [](int i, int j, bool h) { return h && i == 2 && j >= 1 && j <= 5; }},
        {"shrink a ring piece: both end edges leave", 1, true,
         [](int i, int j, bool h) { return h && i == 2 && j >= 2 && j <= 4; },
         [](int i, int j, bool h) { return h && i == 2 && j == 3; }},
        {"shrink drops every open edge", 2, true, [](int, int j, bool h) { return h && j == 0; },
         [](int, int, bool) { return false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Grid(), c.level);
        // The selection of the current level is left alone.
        BitArray otherLevel;
        // At edge level the edge selection is itself the input, so there is no second selection to
        // watch.
        if (c.level != 2) {
            otherLevel = MakeBits(c.level == 1 ? mesh().numv : mesh().numf, {0, 5});
            Select(c.level, otherLevel);
        }
        // Sets edge flags while another level is current, since the primitive reads edges whatever
        // the level is.
        Select(2, GridEdgeSet(mesh(), W, c.selected));
        EXPECT_EQ(Call(MeshWGrowShrinkRing, {Bool(c.shrink)}), &ok);
        EXPECT_EQ(Indices(Selected(2)), Indices(GridEdgeSet(mesh(), W, c.expected)));
        // The edge work must not leave the object switched to edge level.
        EXPECT_EQ(mesh().selLevel, c.level);
        if (c.level != 2) {
            EXPECT_EQ(Indices(Selected(c.level)), Indices(otherLevel));
        }
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(LoopRingTest, GrowShrinkRingOnOtherFaces) {
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        bool shrink;
        std::vector<std::pair<int, int>> selected;
        std::vector<std::pair<int, int>> expected;
    };
    std::vector<std::pair<int, int>> row0;  // vertical edges of row 0 of an 8 x 2 cylinder
    // Edge k to 8 + k joins the bottom vertex ring to the next one, and the eight of them form a
    // closed ring around the cylinder.
    for (int k = 0; k < 8; ++k) row0.push_back({k, 8 + k});
    // Edge 0-1 of the capped cylinder lies between a side quad and the cap. The quad leads to 8-9,
    // while the cap has eight sides and so no step across. In the closed ring each edge has
    // selected neighbours on both sides, so shrinking finds no end to remove.
    const std::vector<Case> cases = {
        {"triangles have no opposite side", [] { return MakeTriangleFan(6); }, false, {{0, 1}}, {{0, 1}}},
        {"beside a cap only the quad side grows", [] { return MakeCylinder(8, 1, true); }, false, {{0, 1}}, {{0, 1}, {8, 9}}},
        {"a closed ring loses nothing", [] { return MakeCylinder(8, 2, false); }, true, row0, row0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), 2);
        Select(2, EdgesByVerts(mesh(), c.selected));
        EXPECT_EQ(Call(MeshWGrowShrinkRing, {Bool(c.shrink)}), &ok);
        EXPECT_EQ(Indices(Selected(2)), Indices(EdgesByVerts(mesh(), c.expected)));
    }
}

// ---- MeshWModeLoopRing ----------------------------------------------------------------------

TEST_P(LoopRingTest, ModeLoopRingEdgeProtocol) {
    HostTraceScope hostTrace;
    Build(Grid(), 2);
    // The seeds lie on a row and on a column, and the two loops share no edge. Removing one loop
    // can therefore be checked without touching the other.
    const BitArray rowEdge = GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 2 && j == 3; });
    const BitArray colEdge = GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return !h && i == 1 && j == 1; });
    const BitArray rowLoop = GridEdgeSet(mesh(), W, [](int, int j, bool h) { return h && j == 3; });
    const BitArray colLoop = GridEdgeSet(mesh(), W, [](int i, int, bool h) { return !h && i == 1; });

    // First call: an empty previous set, so every selected edge is new.
    Select(2, CombineSelections(rowEdge, colEdge));
    // The call compares the selection with the previous set and extends the edges that are new.
    // The returned set equals the selection it leaves, which is what makes it fit as the previous
    // set of the next call.
    Value* first = Call(MeshWModeLoopRing, {Int(1), new BitArrayValue(BitArray())});
    const BitArray both = CombineSelections(rowLoop, colLoop);
    EXPECT_EQ(Indices(BitsOf(first)), Indices(both));
    EXPECT_EQ(Indices(Selected(2)), Indices(both));
    EXPECT_EQ(Refreshes(), 0);  // the edge path writes without a refresh

    // One edge of the row loop deselected: the whole row loop leaves.
    HostTraceClear();
    BitArray fewer = Selected(2);
    // NextSet(0) turns the one-edge set into an edge index for Clear.
    fewer.Clear(GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 4 && j == 3; }).NextSet(0));
    Select(2, fewer);
    // Edge (4, 3) is in the previous set but no longer selected, so its loop, the five remaining
    // row edges, is taken out. The column loop stays because none of its edges changed.
    Value* second = Call(MeshWModeLoopRing, {Int(1), first});
    EXPECT_EQ(Indices(BitsOf(second)), Indices(colLoop));
    EXPECT_EQ(Indices(Selected(2)), Indices(colLoop));
    EXPECT_EQ(Refreshes(), 0);

    // Nothing changed since: nothing added, nothing removed, the set stays.
    HostTraceClear();
    // Passing the latest result is essential: with the first set as previous, the missing row
    // edges would count as removed once more.
    Value* third = Call(MeshWModeLoopRing, {Int(1), second});
    EXPECT_EQ(Indices(BitsOf(third)), Indices(colLoop));
    EXPECT_EQ(Indices(Selected(2)), Indices(colLoop));
}

TEST_P(LoopRingTest, ModeLoopRingAdditionsHideRemovalsOfTheSameChange) {
    HostTraceScope hostTrace;
    // One row-loop edge deselected and a column edge added in one change: the column's loop joins,
    // the removal is not looked at (the rest of the row loop stays, the deselected edge stays out).
    Build(Grid(), 2);
    const BitArray rowLoop = GridEdgeSet(mesh(), W, [](int, int j, bool h) { return h && j == 3; });
    const BitArray colLoop = GridEdgeSet(mesh(), W, [](int i, int, bool h) { return !h && i == 1; });
    const int dropped = GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 4 && j == 3; }).NextSet(0);
    BitArray change = CombineSelections(rowLoop, GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return !h && i == 1 && j == 2; }));
    // The row loop minus one edge plus one column edge, compared with the full row loop as
    // previous set, makes one addition and one removal in the same call.
    change.Clear(dropped);
    Select(2, change);
    Value* r = Call(MeshWModeLoopRing, {Int(1), new BitArrayValue(rowLoop)});
    BitArray want = CombineSelections(rowLoop, colLoop);
    // The result is built from the current selection and the new loop, not from the previous set,
    // or the dropped edge would come back.
    want.Clear(dropped);
    EXPECT_EQ(Indices(BitsOf(r)), Indices(want));
    EXPECT_EQ(Indices(Selected(2)), Indices(want));
    EXPECT_EQ(SelectionWrites(), 1);
    EXPECT_EQ(Refreshes(), 0);
}

TEST_P(LoopRingTest, ModeLoopRingOtherModesUseRings) {
    // At edge level mode 1 alone means loops; 0, 2 and an arbitrary 7 behave alike. The start edge
    // is the one that would give row 3 in mode 1, so a wrong choice is plain to see.
    for (int mode : {0, 2, 7}) {
        SCOPED_TRACE(mode);
        Build(Grid(), 2);
        Select(2, GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 2 && j == 3; }));
        Value* r = Call(MeshWModeLoopRing, {Int(mode), new BitArrayValue(BitArray())});
        const BitArray ring = GridEdgeSet(mesh(), W, [](int i, int, bool h) { return h && i == 2; });
        EXPECT_EQ(Indices(BitsOf(r)), Indices(ring));
        EXPECT_EQ(Indices(Selected(2)), Indices(ring));
    }
}

TEST_P(LoopRingTest, ModeLoopRingEmptyEdgeSelectionReturnsPrevious) {
    HostTraceScope hostTrace;
    Build(Grid(), 2);
    const BitArray previous = MakeBits(mesh().nume, {4, 9});
    // The previous edges 4 and 9 are not treated as removed when nothing is selected: they come
    // back untouched. This exit refreshes without writing, the reverse of the ordinary edge path.
    Value* r = Call(MeshWModeLoopRing, {Int(1), new BitArrayValue(previous)});
    EXPECT_EQ(Indices(BitsOf(r)), Indices(previous));
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Refreshes(), 1);
}

TEST_P(LoopRingTest, ModeLoopRingAtVertexLevel) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        int mode;
        std::vector<int> selected;
        std::function<BitArray(const MNMesh&)> expected;
        // Tells a selection that was rewritten from one that was left alone, since the flags by
        // themselves cannot always show the difference.
        bool written;
    };
    auto fanVerts = [](std::vector<int> v) {
        // The list is captured by value, because the returned function outlives the parameter v.
        return [v](const MNMesh& m) {
            BitArray s(m.numv);
            for (int i : v) s.Set(i);
            return s;
        };
    };
    // Fan of 6 triangles: rim vertices 1 and 2 share an open edge whose loop and ring stop at
    // once, vertex 4 lies apart. One vertex fewer than selected: only mode 2 writes.
    const std::vector<Case> cases = {
        {"one vertex: nothing written", Grid, 1, {GridVert(W, 3, 3)}, nullptr, false},
        {"two adjacent vertices: the loop's vertices", Grid, 1, {GridVert(W, 2, 3), GridVert(W, 3, 3)},
         [](const MNMesh& m) { return GridVertSet(m, W, [](int, int j) { return j == 3; }); }, true},
        {"one vertex more than its loop reaches, mode 1: kept", [] { return MakeTriangleFan(6); }, 1, {1, 2, 4},
         fanVerts({1, 2, 4}), false},
        {"the same, mode 2: written in every case", [] { return MakeTriangleFan(6); }, 2, {1, 2, 4},
         fanVerts({1, 2}), true},
        {"the same, mode 3: kept", [] { return MakeTriangleFan(6); }, 3, {1, 2, 4}, fanVerts({1, 2, 4}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), 1);
        BitArray sel(mesh().numv);
        for (int v : c.selected) sel.Set(v);
        Select(1, sel);
        // Deliberately short and unrelated to the mesh: at vertex level the set is passed through
        // and not compared with the selection.
        const BitArray previous = MakeBits(5, {1, 3});
        Value* r = Call(MeshWModeLoopRing, {Int(c.mode), new BitArrayValue(previous)});
        EXPECT_EQ(BitsOf(r), previous);
        // A case with a null function expects its own starting selection back.
        EXPECT_EQ(Indices(Selected(1)), Indices(c.expected ? c.expected(mesh()) : sel));
        EXPECT_EQ(SelectionWrites(), c.written ? 1 : 0);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(LoopRingTest, ModeLoopRingAtFaceLevel) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int mode;
        GridPred selected;
        GridPred expected;
        bool written;
    };
    // A single face stays as it is here, though MeshWLoop and MeshWRing would extend it to a row
    // and a column. For two faces apart there is no common strip, and mode 1 writes the empty
    // result instead of keeping them. The adjacent pair shows the two directions: mode 1 takes row
    // 2, mode 2 takes columns 2 and 3.
    const std::vector<Case> cases = {
        {"mode 1, a single face stays", 1, [](int i, int j) { return i == 2 && j == 2; },
         [](int i, int j) { return i == 2 && j == 2; }, false},
        {"mode 1, two adjacent quads: their strip", 1, [](int i, int j) { return j == 2 && (i == 2 || i == 3); },
         [](int, int j) { return j == 2; }, true},
        {"mode 1, two faces apart: cleared", 1, [](int i, int j) { return (i == 1 && j == 1) || (i == 4 && j == 4); },
         [](int, int) { return false; }, true},
        {"mode 2, a single face: nothing written", 2, [](int i, int j) { return i == 2 && j == 2; },
         [](int i, int j) { return i == 2 && j == 2; }, false},
        {"mode 2, two adjacent quads: the rings across are added", 2,
         [](int i, int j) { return j == 2 && (i == 2 || i == 3); }, [](int i, int) { return i == 2 || i == 3; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Grid(), 3);
        Select(3, GridFaceSet(mesh(), W, c.selected));
        const BitArray previous = MakeBits(mesh().nume, {0, 7});
        Value* r = Call(MeshWModeLoopRing, {Int(c.mode), new BitArrayValue(previous)});
        EXPECT_EQ(BitsOf(r), previous);
        EXPECT_EQ(Indices(Selected(3)), Indices(GridFaceSet(mesh(), W, c.expected)));
        // The flags alone cannot tell an untouched single face from one written back unchanged;
        // the write count can.
        EXPECT_EQ(SelectionWrites(), c.written ? 1 : 0);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(LoopRingTest, ModeLoopRingChecksAndCutsItsSet) {
    HostTraceScope hostTrace;
    Build(Grid(), 2);
    const BitArray one = GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 2 && j == 3; });
    Select(2, one);
    // Not a BitArray: the host's conversion error, nothing written.
    EXPECT_THROW(Call(MeshWModeLoopRing, {Int(1), Int(5)}), ConversionError);
    // The undefined value is refused as well, so a script has to start with an empty set and not
    // with an unassigned variable.
    EXPECT_THROW(Call(MeshWModeLoopRing, {Int(1), &undefined}), ConversionError);
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Indices(Selected(2)), Indices(one));

    // A stale set reaching past the edge count (as after a topology change): the bits beyond
    // the mesh are dropped, so the removal step looks at no edge that does not exist.
    BitArray stale(mesh().nume + 40);
    stale.Set(one.NextSet(0));
    stale.Set(mesh().nume + 7);
    Value* r = Call(MeshWModeLoopRing, {Int(1), new BitArrayValue(stale)});
    // Here the set is used, so it comes back at mesh size. The selected edge is in both sets, and
    // with bit 91 cut off nothing counts as removed.
    EXPECT_EQ(BitsOf(r).GetSize(), mesh().nume);
    EXPECT_EQ(Indices(BitsOf(r)), Indices(one));
    EXPECT_EQ(Indices(Selected(2)), Indices(one));

    ExpectSound();
}

TEST_P(LoopRingTest, ModeLoopRingHandsALongSetBackUnchanged) {
    HostTraceScope hostTrace;
    // Where the set is not looked at (vertex and face level, an empty edge selection) it comes
    // back exactly as given, length and bits past the edge count included.
    struct Case {
        const char* name;
        int level;
        bool selectEdge;
    };
    // In the first three cases an edge is selected but the current level is not the edge level; in
    // the last the level fits but the selection is empty. Either condition is enough to skip the
    // comparison.
    const std::vector<Case> cases = {
        {"vertex level", 1, true},
        {"face level", 3, true},
        {"object level", 0, true},
        {"edge level, nothing selected", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Grid(), c.level);
        const BitArray one = GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 2 && j == 3; });
        if (c.selectEdge) Select(2, one);
        BitArray stale(mesh().nume + 40);
        stale.Set(one.NextSet(0));
        stale.Set(mesh().nume + 7);
        Value* back = Call(MeshWModeLoopRing, {Int(1), new BitArrayValue(stale)});
        // Compares the arrays themselves, since the text from Indices would not show a changed
        // length.
        EXPECT_EQ(BitsOf(back), stale);
        EXPECT_EQ(Refreshes(), 1);
        ExpectSound();
    }
}

TEST_P(LoopRingTest, ModeLoopRingRoundTripThroughScript) {
    Build(Grid(), 2);
    Select(2, GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 2 && j == 3; }));
    Value* first = nullptr;
    // The literal #{} is the empty previous set of a first call, so the one selected edge is new
    // and becomes its row loop.
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWModeLoopRing 1 #{}", false, &first));
    const BitArray rowLoop = GridEdgeSet(mesh(), W, [](int, int j, bool h) { return h && j == 3; });
    EXPECT_EQ(Indices(BitsOf(first)), Indices(rowLoop));

    // The script hands the returned set back after the user adds an edge of another loop.
    GlobalSet("mwPrevious", first);
    BitArray more = Selected(2);
    const BitArray colEdge = GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return !h && i == 5 && j == 0; });
    // Vertical edge (5, 0) is the sole difference from the previous set, so column 5 joins and row
    // 3 is kept.
    Select(2, CombineSelections(more, colEdge));
    Value* second = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWModeLoopRing 1 mwPrevious", false, &second));
    const BitArray want = CombineSelections(rowLoop, GridEdgeSet(mesh(), W, [](int i, int, bool h) { return !h && i == 5; }));
    EXPECT_EQ(Indices(BitsOf(second)), Indices(want));
    EXPECT_EQ(Indices(Selected(2)), Indices(want));
    // Removes the global so that it does not stay behind for tests that run later.
    GlobalRemove("mwPrevious");
}

TEST_P(LoopRingTest, LoopThroughScriptText) {
    Build(Grid(), 2);
    // A vertical start edge, (3, 4), so the script route is checked on a column and gives all six
    // verticals at i = 3.
    Select(2, GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return !h && i == 3 && j == 4; }));
    Value* result = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWLoop false", false, &result));
    EXPECT_EQ(result, &ok);
    EXPECT_EQ(Indices(Selected(2)), Indices(GridEdgeSet(mesh(), W, [](int i, int, bool h) { return !h && i == 3; })));
}

// Supplies the parameters without which gtest would run none of the TEST_P bodies in this suite.
SELTEST_BOTH_KINDS(LoopRingTest);

}  // namespace
