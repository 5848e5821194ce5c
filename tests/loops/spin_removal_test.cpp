// Edge spin and loop removal on both kinds of edited object.
#include <cmath>

#include "recipe_testing.h"

#include "loops/loops.h"
#include "restore.h"
#include "host_trace_scope.h"

namespace {

using namespace recipetest;

// The vertex at a position, or -1.
int VertAt(const MNMesh& m, float x, float y) {
    for (int v = 0; v < m.numv; ++v)
        if (!m.v[static_cast<size_t>(v)].GetFlag(MN_DEAD) && m.P(v) == Point3(x, y, 0.0f)) return v;
    return -1;
}

// ---- MeshWSpinEdge ----------------------------------------------------------------------------

class SpinEdgeTest : public RecipeTest {};

struct SpinCase {
    const char* name;
    MNMesh (*make)();
    std::vector<std::pair<int, int>> edges;  // selected, by end vertices
    bool forward;
    std::vector<std::pair<int, int>> spun;   // the new edges, by end vertices
    std::vector<int> degrees;
};

MNMesh Grid2x1() { return MakeQuadGrid(2, 1); }
MNMesh Grid3x1() { return MakeQuadGrid(3, 1); }

TEST_P(SpinEdgeTest, TurnsEachEdgeOneStepInsideItsMergedFace) {
    HostTraceScope hostTrace;
    // 2 x 1 grid: the merged face of 1-4 has the corners p 1, a 2, b 5, q 4, c 3, d 0, so forward
    // joins a and c, backward d and b.
    const SpinCase cases[] = {
        {"quads forward", Grid2x1, {{1, 4}}, true, {{2, 3}}, {4, 4}},
        {"quads backward", Grid2x1, {{1, 4}}, false, {{0, 5}}, {4, 4}},
        {"triangles forward", MakeSplitSquare, {{0, 2}}, true, {{1, 3}}, {3, 3}},
        {"triangles backward", MakeSplitSquare, {{0, 2}}, false, {{1, 3}}, {3, 3}},
        {"two edges in turn", Grid3x1, {{1, 5}, {2, 6}}, true, {{2, 4}, {3, 5}}, {4, 4, 4}},
        {"open edges are skipped", Grid2x1, {{1, 4}, {0, 1}}, true, {{2, 3}}, {4, 4}},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.make(), 2);
        const int numv = Mesh().numv;
        std::vector<std::pair<int, int>> inner;
        for (const auto& e : c.edges) {
            MNEdge& ed = Mesh().e[static_cast<size_t>(EdgeBetween(Mesh(), e.first, e.second))];
            ed.SetFlag(MN_SEL);
            if (ed.f2 >= 0) inner.push_back(e);
        }
        EXPECT_EQ(Call(MeshWSpinEdge, {Bool(c.forward)}), &ok);
        ExpectSound();
        EXPECT_EQ(Mesh().numv, numv);
        EXPECT_EQ(Degrees(Mesh()), c.degrees);
        // The inner edges are gone (each spun into its new place).
        for (const auto& e : inner) EXPECT_LT(EdgeBetween(Mesh(), e.first, e.second), 0);
        std::vector<int> spun;
        for (const auto& e : c.spun) {
            const int found = EdgeBetween(Mesh(), e.first, e.second);
            EXPECT_GE(found, 0) << e.first << "-" << e.second;
            spun.push_back(found);
        }
        std::sort(spun.begin(), spun.end());
        EXPECT_EQ(Selected(2), spun);
        EXPECT_EQ(LastTrace(), IsModifier() ? "SetModifierSelectionLevel 2" : "RefreshPolyObject");
        TearDown();
        SetUp();
    }
}

TEST_P(SpinEdgeTest, OnlyOpenEdgesWriteAnEmptySelection) {
    HostTraceScope hostTrace;
    Make(MakeQuadGrid(2, 1), 2, /*openHold=*/true);
    Select(2, {0, 3});
    const Shape before = ShapeOf(Mesh());
    EXPECT_EQ(Call(MeshWSpinEdge, {Bool(true)}), &ok);
    EXPECT_EQ(ShapeOf(Mesh()), before);
    EXPECT_TRUE(Selected(2).empty());
    // Editable Poly: one record at the start, one from the selection write-back.
    EXPECT_EQ(SelectRecordLevels(), IsModifier() ? std::vector<int>{} : (std::vector<int>{2, 2}));
    EXPECT_EQ(TraceCount(IsModifier() ? "SetModifierSelection 2" : "NotifyPolyChanged 16"), 1);
}

TEST_P(SpinEdgeTest, AnEdgeTheHostKeepsIsNotSpun) {
    HostTraceScope hostTrace;
    // A square ring of two faces joined by the rungs o0-i0 and o2-i2: removing a rung would
    // leave one face around a hole, so the host keeps it, and nothing is connected or selected.
    //
    //      o3 -------------- o2          A: o0 o1 o2 i2 i1 i0
    //      |    i3 ---- i2 / |          B: o2 o3 o0 i0 i3 i2
    //      |    |  hole  |   |          o0..o3 = 0..3, i0..i3 = 4..7
    //      |    i0 ---- i1   |
    //      o0 -------------- o1
    MNMesh m;
    ASSERT_TRUE(m.Build({Point3(0.0f, 0.0f, 0.0f), Point3(3.0f, 0.0f, 0.0f), Point3(3.0f, 3.0f, 0.0f),
                         Point3(0.0f, 3.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f), Point3(2.0f, 1.0f, 0.0f),
                         Point3(2.0f, 2.0f, 0.0f), Point3(1.0f, 2.0f, 0.0f)},
                        {{0, 1, 2, 6, 5, 4}, {2, 3, 0, 4, 7, 6}}));
    Make(m, 2);
    Mesh().e[static_cast<size_t>(EdgeBetween(Mesh(), 0, 4))].SetFlag(MN_SEL);
    const Shape before = ShapeOf(Mesh());
    EXPECT_EQ(Call(MeshWSpinEdge, {Bool(true)}), &ok);
    ExpectSound();
    EXPECT_EQ(ShapeOf(Mesh()), before);
    EXPECT_TRUE(Selected(2).empty());
    EXPECT_EQ(TraceCount(IsModifier() ? "ModifierButtonOp 44" : "ExecuteMAXScriptScript $.EditablePoly.ConnectVertices ()"), 0);
}

TEST_P(SpinEdgeTest, OtherLevelsChangeNothing) {
    HostTraceScope hostTrace;
    Make(MakeQuadGrid(2, 1), 1);
    Select(2, {1});
    const Shape before = ShapeOf(Mesh());
    EXPECT_EQ(Call(MeshWSpinEdge, {Bool(true)}), &ok);
    EXPECT_EQ(ShapeOf(Mesh()), before);
    EXPECT_EQ(Selected(2), std::vector<int>{1});
    EXPECT_EQ(Refreshes(), 0);
    EXPECT_THROW(Call(MeshWSpinEdge, {Int(1)}), ConversionError);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, SpinEdgeTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- MeshWRemoveLoop --------------------------------------------------------------------------

class RemoveLoopTest : public RecipeTest {};

struct RemoveCase {
    const char* name;
    int w, h;   // grid size
    int level;
    std::vector<std::pair<int, int>> select;  // grid cells (i, j): vertices, faces; edges (below)
    bool horizontalEdges;                     // edge level: (i, j) names the edge (i,j)-(i+1,j)
    bool noLoop;
    int numv;
    std::vector<int> degrees;
};

TEST_P(RemoveLoopTest, RemovesLoopsAndTheVerticesTheyLeaveBetweenTwoEdges) {
    HostTraceScope hostTrace;
    const std::vector<int> six(6, 4);
    const RemoveCase cases[] = {
        // Two edges of row y = 1 exactly: (0,1) and (1,1) go, (2,1) keeps three edges.
        {"edges, no loop", 3, 3, 2, {{0, 1}, {1, 1}}, true, true, 14, {4, 4, 4, 4, 4, 4, 5}},
        {"edges grown to the loop", 3, 3, 2, {{0, 1}, {1, 1}}, true, false, 12, six},
        {"vertices grown to the loop", 3, 3, 1, {{1, 1}, {2, 1}}, false, false, 12, six},
        {"vertices, no loop", 3, 3, 1, {{1, 1}, {2, 1}}, false, true, 16, {4, 4, 4, 4, 4, 4, 4, 6}},
        {"a single vertex removes nothing", 3, 3, 1, {{1, 1}}, false, false, 16, std::vector<int>(9, 4)},
        // A strip of three faces in the middle row of a 5 x 3 grid: its two side loops go.
        {"face strip, loops", 5, 3, 3, {{1, 1}, {2, 1}, {3, 1}}, false, false, 12, std::vector<int>(5, 4)},
        {"face strip, no loop", 5, 3, 3, {{1, 1}, {2, 1}, {3, 1}}, false, true, 20,
         {4, 4, 4, 4, 4, 4, 4, 6, 6}},
        // The bottom border: open edges are never removed, and the grid's corners, which had two
        // edges before, stay.
        {"border loop", 3, 3, 2, {{0, 0}}, true, false, 16, std::vector<int>(9, 4)},
        {"object level", 3, 3, 0, {{1, 1}, {2, 1}}, false, false, 16, std::vector<int>(9, 4)},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MNMesh grid = MakeQuadGrid(c.w, c.h);
        Make(grid, c.level);
        MNMesh& m = Mesh();
        for (const auto& cell : c.select) {
            const int i = cell.first, j = cell.second;
            if (c.level == 2) {
                m.e[static_cast<size_t>(GridEdge(m, c.w, i, j, i + 1, j))].SetFlag(MN_SEL);
            } else if (c.level == 3) {
                m.f[static_cast<size_t>(j * c.w + i)].SetFlag(MN_SEL);
            } else {
                m.v[static_cast<size_t>(GridVert(c.w, i, j))].SetFlag(MN_SEL);
            }
        }
        EXPECT_EQ(Call(MeshWRemoveLoop, {Bool(c.noLoop)}), &ok);
        ExpectSound();
        EXPECT_EQ(m.numv, c.numv);
        EXPECT_EQ(Degrees(m), c.degrees);
        if (c.level == 3) {
            EXPECT_TRUE(Selected(3).empty());
        }
        EXPECT_EQ(LastTrace(), IsModifier() ? "SetModifierSelectionLevel " + std::to_string(c.level == 3 ? 4 : c.level)
                                            : "RefreshPolyObject");
        TearDown();
        SetUp();
    }
}

TEST_P(RemoveLoopTest, AVertexLeftWithThreeEdgesStays) {
    Make(MakeQuadGrid(3, 3), 2);
    Select(2, {GridEdge(Mesh(), 3, 0, 1, 1, 1), GridEdge(Mesh(), 3, 1, 1, 2, 1)});
    EXPECT_EQ(Call(MeshWRemoveLoop, {Bool(true)}), &ok);
    EXPECT_LT(VertAt(Mesh(), 0.0f, 1.0f), 0);
    EXPECT_LT(VertAt(Mesh(), 1.0f, 1.0f), 0);
    const int kept = VertAt(Mesh(), 2.0f, 1.0f);
    ASSERT_GE(kept, 0);
    EXPECT_EQ(Mesh().vedg[static_cast<size_t>(kept)].Count(), 3);
}

TEST_P(RemoveLoopTest, PutsARecordForEachLevelItWritesDirectly) {
    struct RecordCase {
        int level;
        std::vector<int> levels;
    };
    for (const RecordCase& c : {RecordCase{1, {1, 2, 1}}, RecordCase{2, {1, 2, 1}}, RecordCase{3, {1, 2, 3, 1, 3}}, RecordCase{0, {}}}) {
        SCOPED_TRACE(c.level);
        Make(MakeQuadGrid(3, 3), c.level, /*openHold=*/true);
        Select(1, {5, 6});
        Select(2, {GridEdge(Mesh(), 3, 1, 1, 2, 1)});
        Select(3, {4});
        Call(MeshWRemoveLoop, {Bool(true)});
        ExpectSound();
        EXPECT_EQ(SelectRecordLevels(), IsModifier() ? std::vector<int>{} : c.levels);
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, RemoveLoopTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
