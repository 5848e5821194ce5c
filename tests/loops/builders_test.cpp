// Loop end and corner builders on both kinds of edited object. The expected meshes were worked
// out by hand from the recipes under the host's documented connect, remove and divide rules.
#include <cmath>

#include "recipe_testing.h"

#include "host/script/value.h"
#include "loops/loops.h"
#include "script/script_support.h"
#include "host_trace_scope.h"

namespace {

using namespace recipetest;

// ---- MeshWBuildEnd ----------------------------------------------------------------------------

class BuildEndTest : public RecipeTest {};

// The loop end on MakeLoopEnd. The side 3-4 is cut at 0.6777777 from 3 (r) and the longer piece
// 3-r halved (s); the cuts are connected to 0 and 1, the pieces connected across by a new loop
// (8 on 1-s, 9 on r-0 once r and s are gone), and the hexagon ends as four quads. The hexagon's
// border corners 2 to 5 sit between two edges from the start and are kept.
void ExpectLoopEndRebuilt(const MNMesh& m) {
    EXPECT_EQ(MeshIntegrityReport(m), "");
    EXPECT_EQ(m.numv, 10);
    EXPECT_EQ(LiveFaceCount(m), 5);
    EXPECT_EQ(Degrees(m), std::vector<int>(5, 4));
    EXPECT_TRUE(HasFace(m, {0, 1, 6, 7}));
    EXPECT_TRUE(HasFace(m, {0, 1, 8, 9}));  // the loop runs on beyond the input edge 0-1
    EXPECT_TRUE(HasFace(m, {1, 2, 3, 8}));
    EXPECT_TRUE(HasFace(m, {0, 4, 5, 9}));
    EXPECT_TRUE(HasFace(m, {3, 4, 8, 9}));
    const float rx = 1.0f - 0.6777777f;       // r on 3 (x 1) towards 4 (x 0)
    const float sx = 1.0f + 0.5f * (rx - 1.0f);  // s halves 3-r
    EXPECT_NEAR(m.P(8).x, 0.5f * (1.0f + sx), 1e-5f);
    EXPECT_NEAR(m.P(8).y, 0.8f, 1e-5f);
    EXPECT_NEAR(m.P(9).x, 0.5f * rx, 1e-5f);
    EXPECT_NEAR(m.P(9).y, 0.8f, 1e-5f);
    EXPECT_TRUE(SelectedOf(m, 1).empty());
    EXPECT_TRUE(SelectedOf(m, 2).empty());
    EXPECT_TRUE(SelectedOf(m, 3).empty());
}

struct BuildEndInput {
    const char* name;
    int level;
    std::vector<int> verts, edges, faces;
    bool rebuilt;
};

TEST_P(BuildEndTest, InputFollowsTheLevel) {
    HostTraceScope hostTrace;
    const BuildEndInput cases[] = {
        {"edge level, the end edge", 2, {}, {0}, {}, true},
        {"vertex level, its two ends", 1, {0, 1}, {}, {}, true},
        {"face level reads the vertices", 3, {0, 1}, {}, {1}, true},
        {"object level reads the vertices", 0, {0, 1}, {}, {}, true},
        {"face level with faces only", 3, {}, {}, {0, 1}, false},
        {"edge level, nothing selected", 2, {}, {}, {}, false},
        {"edge level ignores selected vertices", 2, {0, 1}, {}, {}, false},
    };
    for (const BuildEndInput& c : cases) {
        SCOPED_TRACE(c.name);
        Make(MakeLoopEnd(), c.level);
        MNMesh& m = Mesh();
        for (int v : c.verts) m.v[static_cast<size_t>(v)].SetFlag(MN_SEL);
        for (int e : c.edges) m.e[static_cast<size_t>(e)].SetFlag(MN_SEL);
        for (int f : c.faces) m.f[static_cast<size_t>(f)].SetFlag(MN_SEL);
        const Shape before = ShapeOf(m);

        EXPECT_EQ(Call(MeshWBuildEnd), &ok);
        if (c.rebuilt) {
            ExpectLoopEndRebuilt(m);
        } else {
            EXPECT_EQ(ShapeOf(m), before);
        }
        // The recipe ends with the modifier's level put back, or the object refreshed.
        if (IsModifier()) {
            EXPECT_EQ(LastTrace(), "SetModifierSelectionLevel " + std::to_string(c.level == 3 ? 4 : c.level));
            EXPECT_EQ(m.selLevel, c.level);
        } else {
            EXPECT_EQ(LastTrace(), "RefreshPolyObject");
        }
        TearDown();
        SetUp();
    }
}

TEST_P(BuildEndTest, SkipsFacesThatAreNotSixSided) {
    HostTraceScope hostTrace;
    // The 2 x 1 grid: the faces beside the middle edge are quads.
    Make(MakeQuadGrid(2, 1), 2);
    Select(2, {1});
    const Shape before = ShapeOf(Mesh());
    EXPECT_EQ(Call(MeshWBuildEnd), &ok);
    EXPECT_EQ(ShapeOf(Mesh()), before);
    EXPECT_EQ(TraceCount(IsModifier() ? "DivideModifierEdge" : "DividePolyEdge"), 0);
}

TEST_P(BuildEndTest, HexagonWithoutAFreeSideIsLeftAlone) {
    HostTraceScope hostTrace;
    // Input corners 0, 1 and 3: every side of the hexagon touches them or their neighbours, so
    // there is no side to divide; the face is skipped and its selection cleared again.
    Make(MakeLoopEnd(), 1);
    Select(1, {0, 1, 3});
    const Shape before = ShapeOf(Mesh());
    EXPECT_EQ(Call(MeshWBuildEnd), &ok);
    EXPECT_EQ(ShapeOf(Mesh()), before);
    EXPECT_EQ(TraceCount(IsModifier() ? "DivideModifierEdge" : "DividePolyEdge"), 0);
    EXPECT_TRUE(Selected(3).empty());
}

TEST_P(BuildEndTest, TwoLoopEndsInOneCall) {
    // Two loops cross a strip of three unit cells through its middle cell (8 9 on x = 1, 10 11
    // on x = 2, at thirds) and end in the outer cells, which are hexagons:
    //
    //      4 ------ 5 ------ 6 ------ 7      f0: 0 1 8 9 5 4      f4: 2 3 7 6 11 10
    //      |        9 --f3-- 11       |      f1: 1 2 10 8         f3: 9 11 6 5
    //      |   f0   |   f2   |   f4   |      f2: 8 10 11 9
    //      |        8 --f1-- 10       |
    //      0 ------ 1 ------ 2 ------ 3
    MNMesh m;
    std::vector<Point3> p;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i) p.push_back(Point3(float(i), float(j), 0.0f));
    p.push_back(Point3(1.0f, 1.0f / 3.0f, 0.0f));
    p.push_back(Point3(1.0f, 2.0f / 3.0f, 0.0f));
    p.push_back(Point3(2.0f, 1.0f / 3.0f, 0.0f));
    p.push_back(Point3(2.0f, 2.0f / 3.0f, 0.0f));
    ASSERT_TRUE(m.Build(p, {{0, 1, 8, 9, 5, 4}, {1, 2, 10, 8}, {8, 10, 11, 9}, {9, 11, 6, 5}, {2, 3, 7, 6, 11, 10}}));
    Make(m, 1);
    Select(1, {8, 9, 10, 11});
    EXPECT_EQ(Call(MeshWBuildEnd), &ok);
    ExpectSound();
    // Each hexagon ends as four quads with two vertices more; the three middle quads stay.
    EXPECT_EQ(Mesh().numv, 16);
    EXPECT_EQ(Degrees(Mesh()), std::vector<int>(11, 4));
    EXPECT_TRUE(HasFace(Mesh(), {8, 9, 10, 11}));
    EXPECT_TRUE(HasFace(Mesh(), {1, 2, 8, 10}));
    EXPECT_TRUE(HasFace(Mesh(), {5, 6, 9, 11}));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, BuildEndTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- MeshWBuildCorner -------------------------------------------------------------------------

class BuildCornerTest : public RecipeTest {};

// The corner of MakeCornerFace (or of the 2 x 2 grid once the corner loop has cut it): the
// hexagon 0 1 9 4 10 3 becomes three quads around the centre 11 at (0.5, 0.5), joined to 9, 10
// and 0; the sides 0-1 and 3-0 are halved and their middles removed again.
void ExpectCornerRebuilt(const MNMesh& m) {
    EXPECT_EQ(MeshIntegrityReport(m), "");
    EXPECT_EQ(m.numv, 12);
    EXPECT_EQ(Degrees(m), (std::vector<int>{4, 4, 4, 4, 5, 5}));
    EXPECT_EQ(m.P(11), Point3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(m.vedg[11].Count(), 3);
    EXPECT_TRUE(HasFace(m, {0, 1, 9, 11}));
    EXPECT_TRUE(HasFace(m, {4, 9, 10, 11}));
    EXPECT_TRUE(HasFace(m, {0, 3, 10, 11}));
    EXPECT_TRUE(SelectedOf(m, 1).empty());
    EXPECT_TRUE(SelectedOf(m, 2).empty());
    EXPECT_TRUE(SelectedOf(m, 3).empty());
}

TEST_P(BuildCornerTest, RebuildsTheSharedFaceAtAnyLevel) {
    HostTraceScope hostTrace;
    for (int level : {1, 2, 3, 0}) {
        SCOPED_TRACE(level);
        Make(MakeCornerFace(), level);
        Select(1, {9, 10});
        EXPECT_EQ(Call(MeshWBuildCorner), &ok);
        ExpectCornerRebuilt(Mesh());
        if (IsModifier()) {
            EXPECT_EQ(LastTrace(), "SetModifierSelectionLevel " + std::to_string(level == 3 ? 4 : level));
        } else {
            EXPECT_EQ(LastTrace(), "RefreshPolyObject");
        }
        TearDown();
        SetUp();
    }
}

struct CornerRefusal {
    const char* name;
    std::vector<int> verts;
    bool isUndefined;  // else ok
};

TEST_P(BuildCornerTest, OtherSelectionsChangeNothing) {
    HostTraceScope hostTrace;
    const CornerRefusal cases[] = {
        {"two ends of an inner edge share two faces", {1, 4}, true},
        {"two vertices without a shared face", {0, 8}, true},
        {"three vertices", {9, 10, 0}, false},
        {"one vertex", {9}, false},
        {"none", {}, false},
    };
    for (const CornerRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        Make(MakeCornerFace(), 1);
        for (int v : c.verts) Mesh().v[static_cast<size_t>(v)].SetFlag(MN_SEL);
        const Shape before = ShapeOf(Mesh());
        const std::vector<int> sel = Selected(1);
        Value* r = Call(MeshWBuildCorner);
        EXPECT_EQ(r, c.isUndefined ? static_cast<Value*>(&undefined) : static_cast<Value*>(&ok));
        EXPECT_EQ(ShapeOf(Mesh()), before);
        EXPECT_EQ(Selected(1), sel);
        EXPECT_EQ(Refreshes(), 0);
        EXPECT_EQ(TraceCount("SetModifierSelection"), 0);
        TearDown();
        SetUp();
    }
}

TEST_P(BuildCornerTest, EndsCleanlyWhenNoEdgeIsLeftBetweenThePieces) {
    HostTraceScope hostTrace;
    // The two ends of the border edge 0-1 of the 2 x 1 grid share only f0. Its far side 3-4 is
    // halved and the cuts to 0 and 1 leave no face bounded by cuts alone, so the cuts are removed
    // again and no edge is left between selected pieces: the recipe stops there, with f0 holding
    // the new middle of its top side, instead of dividing an unrelated edge.
    Make(MakeQuadGrid(2, 1), 1);
    Select(1, {0, 1});
    EXPECT_EQ(Call(MeshWBuildCorner), &ok);
    ExpectSound();
    EXPECT_EQ(Mesh().numv, 7);
    EXPECT_EQ(Mesh().P(6), Point3(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(Degrees(Mesh()), (std::vector<int>{4, 5}));
    EXPECT_EQ(TraceCount(IsModifier() ? "DivideModifierEdge" : "DividePolyEdge"), 1);
    EXPECT_TRUE(Selected(3).empty());
    EXPECT_EQ(LastTrace(), IsModifier() ? "SetModifierSelectionLevel 1" : "RefreshPolyObject");
}

INSTANTIATE_TEST_SUITE_P(BothKinds, BuildCornerTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- MeshWBuildCornerLoop ---------------------------------------------------------------------

class BuildCornerLoopTest : public RecipeTest {};

TEST_P(BuildCornerLoopTest, CutsTheCornerThenBuildsIt) {
    HostTraceScope hostTrace;
    // The 2 x 2 grid with f0's inner sides e1 (1-4) and e2 (4-3) selected: they are halved (9,
    // 10), connected, the cut between the triangle and the pentagon removed, and the corner built
    // through "MeshWBuildCorner()".
    Make(MakeQuadGrid(2, 2), 2);
    Select(2, {1, 2});
    EXPECT_EQ(Call(MeshWBuildCornerLoop, {Bool(false)}), &ok);
    ExpectCornerRebuilt(Mesh());
    EXPECT_EQ(TraceCount("ExecuteMAXScriptScript MeshWBuildCorner()"), 1);
}

TEST_P(BuildCornerLoopTest, UsesAnExistingCut) {
    HostTraceScope hostTrace;
    Make(MakeCutCorner(), 2);
    const int cut = EdgeBetween(Mesh(), 9, 10);
    ASSERT_GE(cut, 0);
    Mesh().e[static_cast<size_t>(cut)].SetFlag(MN_SEL);
    EXPECT_EQ(Call(MeshWBuildCornerLoop, {Bool(true)}), &ok);
    ExpectCornerRebuilt(Mesh());
    EXPECT_EQ(TraceCount("ExecuteMAXScriptScript MeshWBuildCorner()"), 1);
}

TEST_P(BuildCornerLoopTest, NoCornerEdgeRunsNoBuild) {
    HostTraceScope hostTrace;
    // An edge between two quads, and an open edge of the pentagon: neither is a corner.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        Make(open ? MakeCutCorner() : MakeQuadGrid(2, 2), 2);
        const int e = open ? EdgeBetween(Mesh(), 0, 1) : 1;
        Mesh().e[static_cast<size_t>(e)].SetFlag(MN_SEL);
        const Shape before = ShapeOf(Mesh());
        EXPECT_EQ(Call(MeshWBuildCornerLoop, {Bool(true)}), &ok);
        EXPECT_EQ(ShapeOf(Mesh()), before);
        EXPECT_EQ(TraceCount("ExecuteMAXScriptScript MeshWBuildCorner()"), 0);
        // The removal still runs, on an empty edge selection.
        EXPECT_EQ(TraceCount(IsModifier() ? "ModifierButtonOp 50" : "ExecuteMAXScriptScript $.remove selLevel:#Edge"), 1);
        EXPECT_TRUE(Selected(2).empty());
        TearDown();
        SetUp();
    }
}

TEST_P(BuildCornerLoopTest, NeedsTheEdgeLevelAndConvertsItsArgumentFirst) {
    Make(MakeQuadGrid(2, 2), 1);
    Select(2, {1, 2});
    const Shape before = ShapeOf(Mesh());
    EXPECT_EQ(Call(MeshWBuildCornerLoop, {Bool(false)}), &undefined);
    EXPECT_THROW(Call(MeshWBuildCornerLoop, {new String("no")}), ConversionError);
    EXPECT_EQ(ShapeOf(Mesh()), before);
    EXPECT_EQ(Selected(2), (std::vector<int>{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, BuildCornerLoopTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- MeshWBuildEndLoops -----------------------------------------------------------------------

class BuildEndLoopsTest : public RecipeTest {
protected:
    // The 4 x 3 grid with the three inner vertical sides of the middle row selected: the two new
    // loops run through faces (1,1) and (2,1) and end in the hexagons (0,1) and (3,1).
    void MakeRowOfRungs() {
        Make(MakeQuadGrid(4, 3), 2);
        const MNMesh& m = Mesh();
        Select(2, {GridEdge(m, 4, 1, 1, 1, 2), GridEdge(m, 4, 2, 1, 2, 2), GridEdge(m, 4, 3, 1, 3, 2)});
    }
};

// Two loops across the rungs (6 vertices, 4 faces more), each end hexagon turned into four quads
// (2 vertices, 3 faces more each): 30 vertices, 22 quads.
void ExpectEndLoopsBuilt(const MNMesh& m) {
    EXPECT_EQ(MeshIntegrityReport(m), "");
    EXPECT_EQ(m.numv, 30);
    EXPECT_EQ(Degrees(m), std::vector<int>(22, 4));
}

TEST_P(BuildEndLoopsTest, ConnectsTwoLoopsAndClosesTheirEnds) {
    HostTraceScope hostTrace;
    MakeRowOfRungs();
    EXPECT_EQ(Call(MeshWBuildEndLoops), &ok);
    ExpectEndLoopsBuilt(Mesh());
    // Its own two-segment connection comes first, then the one nested end build.
    const std::string segments = IsModifier()
        ? "ExecuteMAXScriptScript (modpanel.getcurrentobject()).connectEdgeSegments = 2"
        : "ExecuteMAXScriptScript $.connectEdgeSegments = 2";
    const std::string connect =
        IsModifier() ? "ModifierButtonOp 43" : "ExecuteMAXScriptScript $.EditablePoly.ConnectEdges ()";
    const int seg = TraceIndexOf(segments);
    const int build = TraceIndexOf("ExecuteMAXScriptScript MeshWBuildEnd()");
    ASSERT_GE(seg, 0);
    ASSERT_GE(build, 0);
    const int conn = TraceIndexOf(connect, seg);
    EXPECT_GT(conn, seg);
    EXPECT_LT(conn, build);
    // No pinch and no slide, set inside a script try between the segments and the connection.
    const std::string pinch = IsModifier()
        ? "ExecuteMAXScriptScript try((modpanel.getcurrentobject()).connectEdgePinch = 0 ; "
          "(modpanel.getcurrentobject()).connectEdgeSlide = 0)catch()"
        : "ExecuteMAXScriptScript try($.connectEdgePinch = 0 ; $.connectEdgeSlide = 0)catch()";
    const int pin = TraceIndexOf(pinch, seg);
    EXPECT_GT(pin, seg);
    EXPECT_LT(pin, conn);
    EXPECT_EQ(TraceCount(segments), 1);
    EXPECT_EQ(TraceCount("ExecuteMAXScriptScript MeshWBuildEnd()"), 1);
}

TEST_P(BuildEndLoopsTest, EmptySelectionConnectsNothingAndBuildsNoEnd) {
    HostTraceScope hostTrace;
    Make(MakeQuadGrid(4, 3), 2);
    const Shape before = ShapeOf(Mesh());
    EXPECT_EQ(Call(MeshWBuildEndLoops), &ok);
    EXPECT_EQ(ShapeOf(Mesh()), before);
    EXPECT_EQ(TraceCount(IsModifier() ? "ModifierButtonOp 43" : "ExecuteMAXScriptScript $.EditablePoly.ConnectEdges ()"), 1);
    EXPECT_EQ(TraceCount("ExecuteMAXScriptScript MeshWBuildEnd()"), 0);
}

TEST_P(BuildEndLoopsTest, NeedsTheEdgeLevel) {
    HostTraceScope hostTrace;
    MakeRowOfRungs();
    Mesh().selLevel = 3;
    const Shape before = ShapeOf(Mesh());
    EXPECT_EQ(Call(MeshWBuildEndLoops), &undefined);
    EXPECT_EQ(ShapeOf(Mesh()), before);
    EXPECT_EQ(TraceCount("ExecuteMAXScriptScript"), 0);
    EXPECT_EQ(TraceCount("ModifierButtonOp"), 0);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, BuildEndLoopsTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- through the interpreter ------------------------------------------------------------------

class BuilderScriptTest : public RecipeTest {};

TEST_P(BuilderScriptTest, LoopFormsRunTheSingleBuildersAsScriptText) {
    Make(MakeQuadGrid(2, 2), 2);
    Select(2, {1, 2});
    ScriptRun run = RunScript("MeshWBuildCornerLoop false");
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.result, &ok);
    ExpectCornerRebuilt(Mesh());

    TearDown();
    SetUp();
    Make(MakeQuadGrid(4, 3), 2);
    const MNMesh& m = Mesh();
    Select(2, {GridEdge(m, 4, 1, 1, 1, 2), GridEdge(m, 4, 2, 1, 2, 2), GridEdge(m, 4, 3, 1, 3, 2)});
    run = RunScript("MeshWBuildEndLoops()");
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.result, &ok);
    ExpectEndLoopsBuilt(Mesh());
}

TEST_P(BuilderScriptTest, NestedBuildBelongsToTheCallersTransaction) {
    Make(MakeQuadGrid(2, 2), 2, /*openHold=*/true);
    Select(2, {1, 2});
    const Shape before = ShapeOf(Mesh());
    EXPECT_EQ(Call(MeshWBuildCornerLoop, {Bool(false)}), &ok);
    HostCtlAcceptHold("Corner loop");
    EXPECT_EQ(HostCtlUndoDepth(), 1);
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(ShapeOf(Mesh()), before);
    ExpectSound();
    ASSERT_TRUE(HostCtlRedo());
    ExpectCornerRebuilt(Mesh());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, BuilderScriptTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
