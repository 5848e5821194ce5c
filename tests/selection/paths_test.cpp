// Path between two elements: MeshWStepLoop along loops of grids, closed rows of cylinders, a
// grid with a hexagon and quad rows ending in a triangle, on both kinds of edited object.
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

// Runs MeshWStepLoop on small built meshes and checks the new selection, the returned value and
// the numbers of selection writes and refreshes. A test builds a mesh at a level, selects
// elements, calls the function and reads the selection back; Build has to come before the bit sets
// are made, because their sizes come from mesh(). Expected paths are first written out by hand.
// The last test then draws pairs from a seeded generator and compares the function with
// PlainStepLoop, a second implementation that works on the current selection with the plain walks.
class PathsTest : public EditSceneTest {};

// The grid is W by W quads, so vertex coordinates run from 0 to 6. Faces are numbered row by row:
// 2 * W + 1 is 13, the face in column 1 of row 2.
constexpr int W = 6;
// Columns round the cylinder. The number is even so that two vertices can lie exactly half way
// round, six apart, which the test of equal ways needs.
constexpr int S = 12;

int Gv(int i, int j) { return GridVert(W, i, j); }

// Cylinder row 1 vertices k = from, from + 1, ..., from + n - 1 (taken round).
std::vector<int> RowRun(int from, int n) {
    // The run may pass the seam: RowRun(3, 10) asks for k = 3 to 12, and 12 is column 0 again, so
    // the long way ends on the vertex the short way starts from.
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(CylVert(S, from + i, 1));
    return out;
}
// Ring edges of cylinder row 1 from (k, k + 1) for k = from .. from + n - 1.
std::vector<std::pair<int, int>> RowEdgeRun(int from, int n) {
    // Counts edges, not vertices: RowEdgeRun(3, 10) starts at edge (3, 4) and its last edge is
    // (12, 13), which is (0, 1) taken round.
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < n; ++i) out.push_back({CylVert(S, from + i, 1), CylVert(S, from + i + 1, 1)});
    return out;
}

// One call and its outcome. Level 1 means vertices, 2 edges and 3 faces. The selections are
// functions of the mesh because bit sizes and edge indices are known only once it is built;
// expected is null in the tests where the selection has to stay as it was.
struct Case {
    const char* name;
    std::function<MNMesh()> make;
    int level;
    std::function<BitArray(const MNMesh&)> selected;
    bool acrossNgons, longer;
    std::function<BitArray(const MNMesh&)> expected;
};

// The list is captured by value because the returned function is kept in a Case and runs long
// after the argument is gone. The same holds for the two helpers below.
auto VertsOf(std::vector<int> v) {
    return [v](const MNMesh& m) { return Bits(m.numv, v); };
}
auto FacesOf(std::vector<int> f) {
    return [f](const MNMesh& m) { return Bits(m.numf, f); };
}
// Edges are named by their end vertices and looked up in the built mesh, so the cases do not
// depend on the order in which a builder numbers its edges.
auto EdgesOf(std::vector<std::pair<int, int>> e) {
    return [e](const MNMesh& m) { return EdgesByVerts(m, e); };
}

// Cases where at least one of the two walks reaches the second element. The `longer` flag matters
// only when both do; on an open row, or past a blocking corner, the single way found is expected
// for both values.
TEST_P(PathsTest, PathAlongTheCommonLoopOrRing) {
    HostTraceScope hostTrace;
    auto grid = [] { return MakeQuadGrid(W, W); };
    // With two rows of faces, vertex row 1 is the inner one, and it closes on itself, so both
    // walks can arrive.
    auto row = [] { return MakeCylinder(S, 2, false); };
    // These meshes have five vertices to a row, so hex(1, 1) is 6 and hex(3, 1) is 8. The cases
    // with plain numbers use the same numbering: 7 is (2, 1) and 11 is (1, 2).
    auto hex = [](int i, int j) { return j * 5 + i; };
    auto rowFaces = [](int from, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(CylFace(S, from + i, 0));
        return out;
    };
    // On the closed row the short and the long way hold 4 and 10 elements. That makes 14 for 12
    // columns because both ways include both selected elements.
    const std::vector<Case> cases = {
        // Closed row of 12: three edges apart the short way has 4 vertices, the long way 10.
        {"closed row, vertices 3 apart, shorter", row, 1, VertsOf({CylVert(S, 0, 1), CylVert(S, 3, 1)}), false, false,
         VertsOf(RowRun(0, 4))},
        {"closed row, vertices 3 apart, longer", row, 1, VertsOf({CylVert(S, 0, 1), CylVert(S, 3, 1)}), false, true,
         VertsOf(RowRun(3, 10))},
        // An open row: only the walk towards the second vertex reaches it.
        {"open grid row, vertices, shorter", grid, 1, VertsOf({Gv(1, 3), Gv(4, 3)}), false, false,
         VertsOf({Gv(1, 3), Gv(2, 3), Gv(3, 3), Gv(4, 3)})},
        {"open grid row, vertices, longer", grid, 1, VertsOf({Gv(1, 3), Gv(4, 3)}), false, true,
         VertsOf({Gv(1, 3), Gv(2, 3), Gv(3, 3), Gv(4, 3)})},
        {"grid column, vertices", grid, 1, VertsOf({Gv(2, 1), Gv(2, 5)}), false, false,
         VertsOf({Gv(2, 1), Gv(2, 2), Gv(2, 3), Gv(2, 4), Gv(2, 5)})},
        // Round the hexagon only across n-gons: the three-vertex way below or the five-vertex
        // way over the top.
        {"hexagon corners across n-gons, shorter", GridWithHexagon, 1, VertsOf({hex(1, 1), hex(3, 1)}), true, false,
         VertsOf({hex(1, 1), hex(2, 1), hex(3, 1)})},
        {"hexagon corners across n-gons, longer", GridWithHexagon, 1, VertsOf({hex(1, 1), hex(3, 1)}), true, true,
         VertsOf({hex(1, 1), hex(1, 2), hex(2, 2), hex(3, 2), hex(3, 1)})},
        // Corner 6 has five edges: the way through it stops there, so only the long way
        // reaches the second vertex, whatever `longer` says.
        {"hexagon corners past a five-edged corner, shorter", GridWithHexagonSplitLeft, 1, VertsOf({7, 11}), true, false,
         VertsOf({7, 8, 13, 12, 11})},
        {"hexagon corners past a five-edged corner, longer", GridWithHexagonSplitLeft, 1, VertsOf({7, 11}), true, true,
         VertsOf({7, 8, 13, 12, 11})},
        {"open grid row, edges", grid, 2,
         EdgesOf({{Gv(1, 3), Gv(2, 3)}, {Gv(4, 3), Gv(5, 3)}}), false, false,
         EdgesOf({{Gv(1, 3), Gv(2, 3)}, {Gv(2, 3), Gv(3, 3)}, {Gv(3, 3), Gv(4, 3)}, {Gv(4, 3), Gv(5, 3)}})},
        {"closed row, edges 3 apart, shorter", row, 2, EdgesOf({RowEdgeRun(0, 1)[0], RowEdgeRun(3, 1)[0]}), false, false,
         EdgesOf(RowEdgeRun(0, 4))},
        {"closed row, edges 3 apart, longer", row, 2, EdgesOf({RowEdgeRun(0, 1)[0], RowEdgeRun(3, 1)[0]}), false, true,
         EdgesOf(RowEdgeRun(3, 10))},
        {"grid row, faces", grid, 3, FacesOf({2 * W + 1, 2 * W + 4}), false, false,
         FacesOf({2 * W + 1, 2 * W + 2, 2 * W + 3, 2 * W + 4})},
        {"closed row, faces 3 apart, shorter", row, 3, FacesOf({CylFace(S, 0, 0), CylFace(S, 3, 0)}), false, false,
         FacesOf(rowFaces(0, 4))},
        {"closed row, faces 3 apart, longer", row, 3, FacesOf({CylFace(S, 0, 0), CylFace(S, 3, 0)}), false, true,
         FacesOf(rowFaces(3, 10))},
        // The triangle that ends the row is reached although it is not four-sided.
        {"up to a triangle ending the row", [] { return RowWithTriangle(3, false); }, 3, FacesOf({1, 3}), false, false,
         FacesOf({1, 2, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), c.level);
        Select(c.level, c.selected(mesh()));
        EXPECT_EQ(Call(MeshWStepLoop, {Bool(c.acrossNgons), Bool(c.longer)}), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
        // The path goes in as a single write with a single refresh, however many elements it has.
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

// Pins down the tie. Which way counts as the second depends on the order of the edges at the first
// vertex, so the test reads that order from the mesh instead of assuming a direction.
TEST_P(PathsTest, EqualWaysTakeTheSecondWalk) {
    // Six edges apart on the closed row both ways are seven vertices long: the second walk's
    // way is chosen whatever `longer` says. The second walk leaves the first vertex along the
    // second row edge of its edge list.
    for (bool longer : {false, true}) {
        SCOPED_TRACE(longer);
        Build(MakeCylinder(S, 2, false), 1);
        const int a = CylVert(S, 0, 1), b = CylVert(S, 6, 1);
        Select(1, Bits(mesh().numv, {a, b}));
        // Collects the row neighbours of a in edge list order. The edges that leave the row up and
        // down are passed over, and column -1 is column 11 taken round.
        std::vector<int> rowNeighbours;
        const Tab<int>& edges = mesh().vedg[static_cast<size_t>(a)];
        for (int k = 0; k < edges.Count(); ++k) {
            const int other = mesh().e[static_cast<size_t>(edges[k])].OtherVert(a);
            if (other == CylVert(S, 1, 1) || other == CylVert(S, -1, 1)) rowNeighbours.push_back(other);
        }
        // The next line reads rowNeighbours[1], so the test has to stop here if the two neighbours
        // were not found.
        ASSERT_EQ(rowNeighbours.size(), 2u);
        const int direction = rowNeighbours[1] == CylVert(S, 1, 1) ? 1 : -1;
        BitArray want(mesh().numv);
        // With direction -1 the columns are 0, -1, ..., -6, which are 0, 11, ..., 6 taken round.
        // Both ends belong to the way, hence seven vertices.
        for (int i = 0; i <= 6; ++i) want.Set(CylVert(S, i * direction, 1));
        EXPECT_EQ(Call(MeshWStepLoop, {Bool(false), Bool(longer)}), &ok);
        EXPECT_EQ(Indices(Selected(1)), Indices(want));
    }
}

// At edge level there is no check for a common loop, so a pair that no walk connects still counts
// as a defined path. The result is ok and the old selection is written back, unlike the vertex and
// face pairs of the next test, which give undefined.
TEST_P(PathsTest, NoWalkReachingTheSecondRewritesTheSelection) {
    HostTraceScope hostTrace;
    const std::vector<Case> cases = {
        {"edges of two different rows", [] { return MakeQuadGrid(W, W); }, 2,
         EdgesOf({{Gv(1, 3), Gv(2, 3)}, {Gv(1, 5), Gv(2, 5)}}), false, false, nullptr},
        // Two spokes of a pole of five edges: the walks stop at the pole.
        {"two spokes of a pole", [] { return MakePole(5); }, 2, EdgesOf({{0, 1}, {0, 5}}), false, false, nullptr},
        {"two spokes of a pole across n-gons", [] { return MakePole(5); }, 2, EdgesOf({{0, 1}, {0, 5}}), true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), c.level);
        const BitArray before = c.selected(mesh());
        Select(c.level, before);
        EXPECT_EQ(Call(MeshWStepLoop, {Bool(c.acrossNgons), Bool(c.longer)}), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(before));
        // One write is expected even though the selection comes out the same; a shortcut that
        // skipped equal selections would fail here.
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

// A path is undefined when the selection does not hold exactly two elements, when two vertices
// share no loop or two faces no ring, or when the first face does not have two sides in the ring.
// The function then returns undefined and leaves selection and display alone.
TEST_P(PathsTest, UndefinedPathsWriteAndRefreshNothing) {
    HostTraceScope hostTrace;
    const std::vector<Case> cases = {
        {"one vertex", [] { return MakeQuadGrid(W, W); }, 1, VertsOf({Gv(2, 2)}), false, false, nullptr},
        {"three vertices", [] { return MakeQuadGrid(W, W); }, 1, VertsOf({Gv(1, 3), Gv(2, 3), Gv(4, 3)}), false, false, nullptr},
        {"no edge", [] { return MakeQuadGrid(W, W); }, 2, [](const MNMesh& m) { return BitArray(m.nume); }, false, false, nullptr},
        {"three faces", [] { return MakeQuadGrid(W, W); }, 3, FacesOf({1, 2, 3}), false, false, nullptr},
        {"vertices on no common loop", [] { return MakeQuadGrid(W, W); }, 1, VertsOf({Gv(1, 1), Gv(3, 4)}), false, false, nullptr},
        {"hexagon corners without crossing n-gons", GridWithHexagon, 1, VertsOf({6, 8}), false, false, nullptr},
        {"faces on no common ring", [] { return MakeQuadGrid(W, W); }, 3, FacesOf({W + 1, 4 * W + 3}), false, false, nullptr},
        // The triangle is the first face and has only one side in the ring.
        {"from a triangle", [] { return RowWithTriangle(3, true); }, 3, FacesOf({0, 2}), false, false, nullptr},
        {"isolated vertices", [] { return VerticesOnly(3); }, 1, VertsOf({0, 2}), false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), c.level);
        const BitArray before = c.selected(mesh());
        Select(c.level, before);
        EXPECT_EQ(Call(MeshWStepLoop, {Bool(false), Bool(false)}), &undefined);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(before));
        // Zero although Select has just run, so the count covers what the called function writes
        // and not the setup.
        EXPECT_EQ(SelectionWrites(), 0);
        EXPECT_EQ(Refreshes(), 0);
    }
}

// The two vertices would give a path of four at vertex level. At object level the function still
// returns ok and refreshes once, but the stored vertex selection keeps its two elements.
TEST_P(PathsTest, ObjectLevelOnlyRefreshes) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(W, W), 0);
    Select(1, Bits(mesh().numv, {Gv(1, 3), Gv(4, 3)}));
    EXPECT_EQ(Call(MeshWStepLoop, {Bool(false), Bool(false)}), &ok);
    EXPECT_EQ(Selected(1).NumberSet(), 2);
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Refreshes(), 1);
}

// Fixes the order of the checks: the edited object is looked up first, then both arguments are
// converted, and only then does the level matter. So a wrong argument throws even at object level,
// where its value would have no effect.
TEST_P(PathsTest, ArgumentsAreConvertedAtEveryLevelButNotWithoutAnObject) {
    HostTraceScope hostTrace;
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        Build(MakeQuadGrid(W, W), level);
        EXPECT_THROW(Call(MeshWStepLoop, {Int(0), Bool(false)}), ConversionError);
        // The first argument is valid here, so the exception can only come from the second.
        EXPECT_THROW(Call(MeshWStepLoop, {Bool(false), new String("no")}), ConversionError);
        EXPECT_EQ(Refreshes(), 0);
    }
    Build(MakeQuadGrid(W, W), 1);
    HostCtlClearSelection();
    // Both arguments are of the wrong type, yet nothing throws, because without an object the
    // function returns before converting them.
    EXPECT_EQ(Call(MeshWStepLoop, {Int(0), Int(0)}), &undefined);
}

TEST_P(PathsTest, UndoRestoresTheSelection) {
    Build(MakeQuadGrid(W, W), 1);
    // The hold opens before Select, yet undo has to return to the selected pair and not to an
    // empty selection. Select therefore leaves no record of its own.
    HostCtlBeginHold();
    const BitArray before = Bits(mesh().numv, {Gv(1, 3), Gv(4, 3)});
    Select(1, before);
    EXPECT_EQ(Call(MeshWStepLoop, {Bool(false), Bool(false)}), &ok);
    int records = 0;
    for (RestoreObj* r : HostCtlHeldRecords())
        if (dynamic_cast<MeshWSelectRestore*>(r)) ++records;
    // A modifier puts no MeshWSelectRestore, but the undo below has to work for it as well.
    EXPECT_EQ(records, IsModifier() ? 0 : 1);
    HostCtlAcceptHold("Step loop");
    // From (1, 3) to (4, 3) the path has four vertices, so the undo that follows really has
    // something to take back.
    EXPECT_EQ(Selected(1).NumberSet(), 4);
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Indices(Selected(1)), Indices(before));
}

// Runs the function from script text, where the arguments stand after the name without
// parentheses. The row is open, so asking for the longer way still gives the four faces between
// the ends.
TEST_P(PathsTest, ThroughScriptText) {
    Build(MakeQuadGrid(W, W), 3);
    Select(3, Bits(mesh().numf, {2 * W + 1, 2 * W + 4}));
    Value* result = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWStepLoop false true", false, &result));
    EXPECT_EQ(result, &ok);
    EXPECT_EQ(Indices(Selected(3)), Indices(Bits(mesh().numf, {2 * W + 1, 2 * W + 2, 2 * W + 3, 2 * W + 4})));
    // Two arguments are needed.
    EXPECT_FALSE(ExecuteMAXScriptScript("MeshWStepLoop false", true));
}

// ---- against the plain walks --------------------------------------------------------------------

struct PlainPath {
    // Stays false where the function has to return undefined; set is then left empty and must not
    // be compared.
    bool defined = false;
    BitArray set;
};

// Computes the expected result for the current selection. It walks from the lower-numbered element
// in both directions, notes which walks reached the other one, and picks a list of elements by
// that. It has to run before MeshWStepLoop, which replaces the selection it reads.
PlainPath PlainStepLoop(const MNMesh& m, int level, bool acrossNgons, bool longer) {
    PlainPath out;
    const BitArray s = CurrentSelection(m, level);
    if (s.NumberSet() != 2) return out;
    const int a = s.NextSet(0), b = s.NextSet(a + 1);
    // Both lists start with the first element, so their sizes can be compared directly when a way
    // is chosen.
    std::vector<int> la{a}, lb{a};
    // 0 means no walk reached b, 1 only the first, 2 only the second and 3 both.
    int state = 0;
    auto record = [&](bool hit, bool firstWalk) {
        // The first walk has to be recorded before the second: a second hit turns 1 into 3 and 0
        // into 2, while a first hit recorded later would overwrite the 2 with 1.
        if (hit) state = firstWalk ? 1 : (state == 1 ? 3 : 2);
    };
    if (level == 1) {
        BitArray c;
        bool found = false;
        const Tab<int>& atA = m.vedg[static_cast<size_t>(a)];
        // Stops at the first edge of a whose loop also holds an edge of b, so c still contains
        // that loop afterwards. A vertex without edges never enters the body and ends as
        // undefined.
        for (int k = 0; k < atA.Count() && !found; ++k) {
            c = plain::LoopOf(m, atA[k], acrossNgons);
            found = IntersectSelections(c, GetVertEdges(m, b)).NumberSet() > 0;
        }
        if (!found) return out;
        BitArray visited(m.nume);
        int walk = 0;
        for (int k = 0; k < atA.Count(); ++k) {
            if (!c[atA[k]]) continue;
            // Only edges of the loop are counted, so an edge off the loop that comes earlier in
            // the list does not use up the first walk.
            const bool first = walk++ == 0;
            record(plain::VertexLoopWalk(m, c, a, atA[k], visited, first ? la : lb, b), first);
        }
    } else if (level == 2) {
        // One walk leaves over each end of the edge, v1 first. Nothing here returns early, so at
        // this level two selected edges always give a defined result.
        const MNEdge& ed = m.e[static_cast<size_t>(a)];
        record(plain::EdgeLoopWalk(m, a, ed.v1, acrossNgons, la, b), true);
        record(plain::EdgeLoopWalk(m, a, ed.v2, acrossNgons, lb, b), false);
    } else {
        const MNFace& fa = m.f[static_cast<size_t>(a)];
        BitArray r;
        bool found = false;
        for (int k = 0; k < fa.deg && !found; ++k) {
            r = plain::RingOf(m, fa.edg[k]);
            found = IntersectSelections(r, GetFaceEdges(m, b)).NumberSet() > 0;
        }
        if (!found) return out;
        std::vector<int> sides;
        for (int k = 0; k < fa.deg; ++k)
            if (r[fa.edg[k]]) sides.push_back(fa.edg[k]);
        // A quad is normally crossed through two opposite sides. A triangle at the end of a row
        // has one side in the ring, so no path can start from it, although one may end there.
        if (sides.size() != 2) return out;
        BitArray visited(m.nume);
        record(plain::FaceStripWalk(m, r, a, sides[0], visited, la, b), true);
        record(plain::FaceStripWalk(m, r, a, sides[1], visited, lb, b), false);
    }
    out.defined = true;
    const std::vector<int>* chosen = nullptr;
    if (state == 3) {
        // Both comparisons are strict, so equal lengths fall to lb whatever `longer` says: with 7
        // and 7 neither test holds.
        if (longer)
            chosen = la.size() > lb.size() ? &la : &lb;
        else
            chosen = la.size() < lb.size() ? &la : &lb;
    } else if (state == 1) {
        chosen = &la;
    } else if (state == 2) {
        chosen = &lb;
    }
    // The path is defined but no walk arrived, so the selection has to come back unchanged.
    if (!chosen) {
        out.set = s;
        return out;
    }
    // The path replaces the selection. Both selected elements are on it, since the lists start at
    // a and the chosen walk reached b.
    out.set = BitArray(LevelCount(m, level));
    for (int i : *chosen) out.set.Set(i);
    return out;
}

// Two elements of the loop (vertices, edges) or ring (faces) of a random live edge, or two
// random elements, so that many pairs have a path and some have none.
BitArray PickPair(const MNMesh& m, int level, bool acrossNgons, Lcg& lcg) {
    const int count = LevelCount(m, level);
    std::vector<int> pool;
    const int j = static_cast<int>(lcg.Next() % static_cast<unsigned>(m.nume));
    // Three draws in four try the loop or ring of edge j. The rest, and draws that hit a dead
    // edge, leave the pool empty and fall through to all elements.
    if (lcg.Next() % 4u != 0u && !m.e[static_cast<size_t>(j)].GetFlag(MN_DEAD)) {
        const BitArray edges = level == 3 ? plain::RingOf(m, j) : plain::LoopOf(m, j, acrossNgons);
        const BitArray members = level == 1 ? EdgesToVerts(m, edges) : level == 2 ? edges : EdgesToFaces(m, edges);
        for (int i = members.NextSet(0); i >= 0; i = members.NextSet(i + 1)) pool.push_back(i);
    }
    // A loop with fewer than two members cannot supply a pair. The fallback takes all indices of
    // the level, dead elements included.
    if (pool.size() < 2) {
        pool.clear();
        for (int i = 0; i < count; ++i) pool.push_back(i);
    }
    const size_t x = lcg.Next() % pool.size();
    size_t y = lcg.Next() % pool.size();
    // Two equal draws would select one element, so the second moves on by one, from the last entry
    // round to the first.
    if (y == x) y = (x + 1) % pool.size();
    return Bits(count, {pool[x], pool[y]});
}

// Compares 12 meshes at 3 levels with 16 pairs each, 576 calls in all, with the result of
// PlainStepLoop.
TEST_P(PathsTest, MatchesThePlainWalks) {
    HostTraceScope hostTrace;
    const std::vector<std::pair<const char*, std::function<MNMesh()>>> meshes = {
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
    int defined = 0, changed = 0;
    for (const auto& [name, make] : meshes) {
        for (int level = 1; level <= 3; ++level) {
            // The seed depends only on the level and the length of the name, so a failing trial
            // comes back on the next run: "grid" at level 2 gives 1954 + 4 = 1958.
            Lcg lcg(static_cast<unsigned>(level) * 977u + static_cast<unsigned>(std::string(name).size()));
            for (int trial = 0; trial < 16; ++trial) {
                // The two low bits of the trial number run through the four combinations of flags,
                // so each comes up four times in 16 trials.
                const bool acrossNgons = (trial & 1) != 0, longer = (trial & 2) != 0;
                Build(make(), level);
                const BitArray pair = PickPair(mesh(), level, acrossNgons, lcg);
                SCOPED_TRACE(std::string(name) + " level " + std::to_string(level) + " " + Indices(pair) +
                             (acrossNgons ? " across" : "") + (longer ? " longer" : ""));
                Select(level, pair);
                const PlainPath want = PlainStepLoop(mesh(), level, acrossNgons, longer);
                Value* result = Call(MeshWStepLoop, {Bool(acrossNgons), Bool(longer)});
                EXPECT_EQ(result, want.defined ? &ok : &undefined);
                EXPECT_EQ(Indices(Selected(level)), Indices(want.defined ? want.set : pair));
                EXPECT_EQ(Refreshes(), want.defined ? 1 : 0);
                defined += want.defined ? 1 : 0;
                changed += want.defined && Indices(want.set) != Indices(pair) ? 1 : 0;
            }
        }
    }
    // The pairs reach both kinds of result and paths that change the selection.
    EXPECT_GT(defined, 0);
    // Without this bound the test could pass on pairs whose path is the pair itself, which would
    // say little about the walks.
    EXPECT_GT(changed, 20);
}

SELTEST_BOTH_KINDS(PathsTest);

}  // namespace
