// Topological selection: faces by side count, vertices by edge count, open edges, hard edges and
// the regions around three-edged vertices.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/execute.h"
#include "selection/selection.h"
#include "support/mesh/builders.h"
#include "tests/selection/edit_scene_fixture.h"
#include "host_trace_scope.h"

namespace {

using namespace seltest;

class TopologyTest : public EditSceneTest {};

// Mixed patch: face 0 quad, face 1 pentagon, face 2 triangle, all on the border.
TEST_P(TopologyTest, NumericFacesModes) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        int n, mode;
        bool within;
        std::vector<int> selected;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"mode 1: exactly three sides", MakeMixedPatch, 3, 1, false, {}, {2}},
        {"mode 1: exactly four sides", MakeMixedPatch, 4, 1, false, {}, {0}},
        {"mode 2: fewer than five", MakeMixedPatch, 5, 2, false, {}, {0, 2}},
        {"mode 3: more than three", MakeMixedPatch, 3, 3, false, {}, {0, 1}},
        {"mode 4: not quads, n unused", MakeMixedPatch, 0, 4, false, {}, {1, 2}},
        {"mode 7: border faces of an open patch", MakeMixedPatch, 0, 7, false, {}, {0, 1, 2}},
        {"mode 7: a closed mesh has none", [] { return MakeCube(); }, 0, 7, false, {}, {}},
        {"mode -3: border faces too", [] { return MakeQuadGrid(3, 3); }, 9, -3, false, {},
         {0, 1, 2, 3, 5, 6, 7, 8}},
        {"within the selection", MakeMixedPatch, 0, 4, true, {0, 2}, {2}},
        {"within an empty selection", MakeMixedPatch, 0, 4, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), 1);  // vertex level: the faces are written all the same
        BitArray sel(mesh().numf);
        for (int f : c.selected) sel.Set(f);
        Select(3, sel);
        Select(1, MakeBits(mesh().numv, {0}));
        EXPECT_EQ(Call(MeshWNumericFaces, {Int(c.n), Int(c.mode), Bool(c.within)}), &ok);
        BitArray want(mesh().numf);
        for (int f : c.expected) want.Set(f);
        EXPECT_EQ(Indices(Selected(3)), Indices(want));
        EXPECT_EQ(mesh().selLevel, 1);
        EXPECT_EQ(Indices(Selected(1)), "{0}");
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(TopologyTest, NumericVertsModes) {
    // 3 x 3 grid: four corners of valence 2, eight border vertices of valence 3, four inner
    // vertices of valence 4.
    auto corner = [](int i, int j) { return (i == 0 || i == 3) && (j == 0 || j == 3); };
    auto inner = [](int i, int j) { return i >= 1 && i <= 2 && j >= 1 && j <= 2; };
    struct Case {
        const char* name;
        int n, mode;
        bool within;
        std::function<bool(int, int)> expected;
    };
    const std::vector<Case> cases = {
        {"(2, 1): the corners", 2, 1, false, corner},
        {"(4, 3): nothing above four", 4, 3, false, [](int, int) { return false; }},
        {"(3, 2): below three", 3, 2, false, corner},
        {"(3, 9): any other mode is above", 3, 9, false, inner},
        {"(3, 1): the border between the corners", 3, 1, false,
         [&](int i, int j) { return !corner(i, j) && !inner(i, j); }},
        {"within the selection", 2, 1, true, [](int i, int j) { return i == 0 && j == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(3, 3), 3);
        Select(1, MakeBits(mesh().numv, {GridVert(3, 0, 0), GridVert(3, 1, 1)}));
        EXPECT_EQ(Call(MeshWNumericVerts, {Int(c.n), Int(c.mode), Bool(c.within)}), &ok);
        EXPECT_EQ(Indices(Selected(1)), Indices(GridVertSet(mesh(), 3, c.expected)));
        EXPECT_EQ(mesh().selLevel, 3);
    }
}

TEST_P(TopologyTest, NumericEdgesSelectsLiveOpenEdges) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        bool within;
        std::vector<int> selected;
        std::function<BitArray(const MNMesh&)> expected;
    };
    const std::vector<Case> cases = {
        {"2 x 2 grid border", [] { return MakeQuadGrid(2, 2); }, false, {},
         [](const MNMesh& m) { return MakeBits(m.nume, {0, 3, 4, 5, 8, 9, 10, 11}); }},
        {"within the selection", [] { return MakeQuadGrid(2, 2); }, true, {0, 1, 2, 8},
         [](const MNMesh& m) { return MakeBits(m.nume, {0, 8}); }},
        {"closed mesh, within: empty", [] { return MakeCube(); }, true, {0, 1}, [](const MNMesh& m) { return BitArray(m.nume); }},
        // Dead edges never count, even without a second face.
        {"dead edges left out", MakeGridWithDeadElements, false, {},
         [](const MNMesh& m) {
             BitArray s(m.nume);
             for (int e = 0; e < m.nume; ++e)
                 if (!m.e[static_cast<size_t>(e)].GetFlag(MN_DEAD) && m.e[static_cast<size_t>(e)].f2 < 0) s.Set(e);
             return s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), 1);
        BitArray sel(mesh().nume);
        for (int e : c.selected) sel.Set(e);
        Select(2, sel);
        EXPECT_EQ(Call(MeshWNumericEdges, {Bool(c.within)}), &ok);
        EXPECT_EQ(Indices(Selected(2)), Indices(c.expected(mesh())));
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST(TopologyFixture, DeadGridHasDeadOpenEdges) {
    // The dead-elements case above only shows something when the fixture really holds dead
    // edges without a second face.
    const MNMesh m = MakeGridWithDeadElements();
    int deadOpen = 0;
    for (int e = 0; e < m.nume; ++e)
        if (m.e[static_cast<size_t>(e)].GetFlag(MN_DEAD) && m.e[static_cast<size_t>(e)].f2 < 0) ++deadOpen;
    EXPECT_GT(deadOpen, 0);
}

TEST_P(TopologyTest, HardEdgesCompareWholeSmoothingWords) {
    HostTraceScope hostTrace;
    // 2 x 1 grid: faces 0 and 1 share edge 1; every other edge is open.
    struct Case {
        const char* name;
        unsigned g0, g1;
        bool within;
        std::vector<int> selected;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"groups 1 and 3 share one group: hard", 1u, 3u, false, {}, {1}},
        {"no group beside a group: hard", 0u, 8u, false, {}, {1}},
        {"equal words: smooth", 5u, 5u, false, {}, {}},
        {"top bit differs", 0x80000000u, 0u, false, {}, {1}},
        {"within: the hard edge is not selected", 1u, 2u, true, {0, 2}, {}},
        {"within: the hard edge is selected", 1u, 2u, true, {1, 2}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh grid = MakeQuadGrid(2, 1);
        grid.f[0].smGroup = c.g0;
        grid.f[1].smGroup = c.g1;
        ASSERT_EQ(grid.FindEdgeFromVertToVert(1, 4), 1);
        Build(grid, 3);
        BitArray sel(mesh().nume);
        for (int e : c.selected) sel.Set(e);
        Select(2, sel);
        EXPECT_EQ(Call(MeshWGetHardEdges, {Bool(c.within)}), &ok);
        BitArray want(mesh().nume);
        for (int e : c.expected) want.Set(e);
        EXPECT_EQ(Indices(Selected(2)), Indices(want));
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(TopologyTest, HardEdgesSkipDeadEdges) {
    // The shared edge of a 2 x 1 grid flagged dead while it still names both faces: it is never
    // a hard edge, whatever its faces' groups.
    MNMesh grid = MakeQuadGrid(2, 1);
    grid.f[0].smGroup = 1;
    grid.f[1].smGroup = 2;
    grid.e[1].SetFlag(MN_DEAD);
    Build(grid, 2);
    EXPECT_EQ(Call(MeshWGetHardEdges, {Bool(false)}), &ok);
    EXPECT_EQ(Selected(2).NumberSet(), 0);
}

TEST_P(TopologyTest, HardEdgesNeverOpenOnes) {
    MNMesh grid = MakeQuadGrid(3, 1);
    for (int f = 0; f < grid.numf; ++f) grid.f[static_cast<size_t>(f)].smGroup = 1u << f;
    Build(grid, 2);
    EXPECT_EQ(Call(MeshWGetHardEdges, {Bool(false)}), &ok);
    const BitArray sel = Selected(2);
    EXPECT_EQ(sel.NumberSet(), 2);  // the two inner edges
    for (int e = sel.NextSet(0); e >= 0; e = sel.NextSet(e + 1)) EXPECT_GE(mesh().e[static_cast<size_t>(e)].f2, 0);
}

TEST_P(TopologyTest, SelectTopsOnABox) {
    HostTraceScope hostTrace;
    struct Case {
        int level;
        int count;
    };
    // Every vertex of a closed box has three edges: all eight, all six faces, and no edge (every
    // side is shared by two faces of the region).
    for (const Case& c : std::vector<Case>{{1, 8}, {2, 0}, {3, 6}}) {
        SCOPED_TRACE(c.level);
        Build(MakeCube(), c.level);
        Select(2, MakeBits(mesh().nume, {4}));
        EXPECT_EQ(Call(MeshWSelectTops, {Bool(false)}), &ok);
        EXPECT_EQ(Selected(c.level).NumberSet(), c.count);
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(TopologyTest, SelectTopsWithinAndOnOpenGrids) {
    struct Case {
        const char* name;
        bool box;
        int level;
        bool within;
        std::vector<int> selected;
        int count;
    };
    // On an open 4 x 4 grid the tops are the border vertices between the corners; the faces
    // around them all touch an inner face's corner, so the shrink leaves no region.
    const std::vector<Case> cases = {
        {"box, within two vertices", true, 1, true, {0, 5}, 2},
        {"box, within one face", true, 3, true, {2}, 1},
        {"open grid, faces", false, 3, false, {}, 0},
        {"open grid, edges", false, 2, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.box ? MakeCube() : MakeQuadGrid(4, 4), c.level);
        const int n = c.level == 1 ? mesh().numv : (c.level == 2 ? mesh().nume : mesh().numf);
        BitArray sel(n);
        for (int i : c.selected) sel.Set(i);
        Select(c.level, sel);
        EXPECT_EQ(Call(MeshWSelectTops, {Bool(c.within)}), &ok);
        EXPECT_EQ(Selected(c.level).NumberSet(), c.count);
        if (c.within) {
            EXPECT_EQ(Indices(Selected(c.level)), Indices(sel));
        }
    }
}

TEST_P(TopologyTest, SelectTopsBorderRulesPerLevel) {
    // Pole of three quads: the centre 0 and the spoke ends 1, 3, 5 have three edges, so the
    // region is all three quads. Vertex level drops the border (the centre stays), edge level
    // keeps the open outline (the six ring edges, not the spokes), face level drops every face
    // with an open side.
    struct Case {
        int level;
        std::function<BitArray(const MNMesh&)> expected;
    };
    const std::vector<Case> cases = {
        {1, [](const MNMesh& m) { return MakeBits(m.numv, {0}); }},
        {2, [](const MNMesh& m) {
             BitArray s(m.nume);
             for (int k = 1; k <= 6; ++k) s.Set(m.FindEdgeFromVertToVert(k, k % 6 + 1));
             return s;
         }},
        {3, [](const MNMesh& m) { return BitArray(m.numf); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Build(MakePole(3), c.level);
        EXPECT_EQ(Call(MeshWSelectTops, {Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
    }
}

TEST_P(TopologyTest, SelectTopsAtObjectLevelOnlyRefreshes) {
    HostTraceScope hostTrace;
    Build(MakeCube(), 0);
    Select(1, MakeBits(mesh().numv, {3}));
    EXPECT_EQ(Call(MeshWSelectTops, {Bool(true)}), &ok);
    EXPECT_EQ(Indices(Selected(1)), "{3}");
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Refreshes(), 1);
}

TEST_P(TopologyTest, FrameAndArguments) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(2, 2), 3);
    Select(3, MakeBits(mesh().numf, {1}));
    // A wrong type raises before any write; a missing argument is an argument-count error.
    EXPECT_THROW(Call(MeshWNumericFaces, {Int(3), new String("x"), Bool(false)}), ConversionError);
    EXPECT_THROW(Call(MeshWNumericVerts, {Int(3), Int(1)}), ArgCountError);
    EXPECT_THROW(Call(MeshWGetHardEdges, {Int(1)}), ConversionError);
    EXPECT_EQ(SelectionWrites(), 0);
    // Without an edited object: undefined, and the bad arguments are never read.
    HostCtlClearSelection();
    HostTraceClear();
    for (PrimitiveFn fn : {MeshWNumericFaces, MeshWNumericVerts, MeshWNumericEdges, MeshWGetHardEdges, MeshWSelectTops})
        EXPECT_EQ(Call(fn, {new String("x")}), &undefined);
    EXPECT_EQ(Indices(Selected(3)), "{1}");
    EXPECT_EQ(Refreshes(), 0);
}

TEST_P(TopologyTest, NumericFacesThroughScriptText) {
    Build(MakeMixedPatch(), 3);
    Value* result = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWNumericFaces 3 1 false", false, &result));
    EXPECT_EQ(result, &ok);
    EXPECT_EQ(Indices(Selected(3)), "{2}");
}

SELTEST_BOTH_KINDS(TopologyTest);

}  // namespace
