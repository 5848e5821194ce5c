// Every loop-building tool as one undoable step, and without a suitable edited object.
#include <functional>
#include <map>
#include <string>

#include "recipe_testing.h"

#include "loops/loops.h"
#include "script/script_support.h"

namespace {

using namespace recipetest;

// One call of a tool on a fixture where it changes the topology.
struct ToolCall {
    const char* name;
    MNMesh (*make)();
    int level;
    std::function<void(MNMesh&)> select;
    std::function<Value*()> call;
};

MNMesh Grid2x2() { return MakeQuadGrid(2, 2); }
MNMesh Grid3x1() { return MakeQuadGrid(3, 1); }
MNMesh Grid3x3() { return MakeQuadGrid(3, 3); }
MNMesh Grid4x3() { return MakeQuadGrid(4, 3); }

void SetEdges(MNMesh& m, std::initializer_list<int> edges) {
    for (int e : edges) m.e[static_cast<size_t>(e)].SetFlag(MN_SEL);
}
void SetVerts(MNMesh& m, std::initializer_list<int> verts) {
    for (int v : verts) m.v[static_cast<size_t>(v)].SetFlag(MN_SEL);
}

std::vector<ToolCall> Calls() {
    return {
        {"BuildEnd", MakeLoopEnd, 2, [](MNMesh& m) { SetEdges(m, {0}); }, [] { return Call(MeshWBuildEnd); }},
        {"BuildCorner", MakeCornerFace, 1, [](MNMesh& m) { SetVerts(m, {9, 10}); },
         [] { return Call(MeshWBuildCorner); }},
        {"BuildCornerLoop", Grid2x2, 2, [](MNMesh& m) { SetEdges(m, {1, 2}); },
         [] { return Call(MeshWBuildCornerLoop, {Bool(false)}); }},
        {"BuildEndLoops", Grid4x3, 2,
         [](MNMesh& m) {
             for (int x = 1; x <= 3; ++x) m.e[static_cast<size_t>(GridEdge(m, 4, x, 1, x, 2))].SetFlag(MN_SEL);
         },
         [] { return Call(MeshWBuildEndLoops); }},
        {"DistanceConnect", MakeColumnWithEnds, 1, [](MNMesh& m) { SetVerts(m, {8, 9}); },
         [] { return Call(MeshWDistanceConnect); }},
        {"RandomConnect", Grid3x1, 2, [](MNMesh& m) { SetEdges(m, {1}); },
         [] { return Call(MeshWRandomConnect, {Flt(0.2f), Bool(true), Bool(false)}); }},
        {"InsertVert", Grid3x1, 2, [](MNMesh& m) { SetEdges(m, {1}); },
         [] { return Call(MeshWInsertVert, {Int(3)}); }},
        {"PaintConnect", Grid3x1, 2, [](MNMesh& m) { SetEdges(m, {1}); },
         [] { return Call(MeshWPaintConnect, {Bool(true), Bits(10, {})}); }},
        {"SpinEdge", Grid3x1, 2, [](MNMesh& m) { SetEdges(m, {1}); },
         [] { return Call(MeshWSpinEdge, {Bool(true)}); }},
        {"RemoveLoop", Grid3x3, 2, [](MNMesh& m) { SetEdges(m, {2}); },
         [] { return Call(MeshWRemoveLoop, {Bool(false)}); }},
    };
}

class RecipeCallTest : public RecipeTest {};

// The selected elements of every level.
std::vector<std::vector<int>> SelectionsOf(const MNMesh& m) {
    std::vector<std::vector<int>> out(3);
    for (int i = 0; i < m.numv; ++i)
        if (m.v[static_cast<size_t>(i)].GetFlag(MN_SEL)) out[0].push_back(i);
    for (int i = 0; i < m.nume; ++i)
        if (m.e[static_cast<size_t>(i)].GetFlag(MN_SEL)) out[1].push_back(i);
    for (int i = 0; i < m.numf; ++i)
        if (m.f[static_cast<size_t>(i)].GetFlag(MN_SEL)) out[2].push_back(i);
    return out;
}

TEST_P(RecipeCallTest, UndoOfTheWholeCallRestoresTheMesh) {
    for (const ToolCall& c : Calls()) {
        SCOPED_TRACE(c.name);
        Make(c.make(), c.level, /*openHold=*/true);
        c.select(Mesh());
        // A selection at every level, so that a level the call works through is seen coming back.
        Mesh().f[0].SetFlag(MN_SEL);
        Mesh().v[static_cast<size_t>(Mesh().numv - 1)].SetFlag(MN_SEL);
        const Shape before = ShapeOf(Mesh());
        const auto selectedBefore = SelectionsOf(Mesh());
        Value* r = c.call();
        EXPECT_NE(r, &undefined);
        ExpectSound();
        const Shape after = ShapeOf(Mesh());
        const auto selectedAfter = SelectionsOf(Mesh());
        ASSERT_FALSE(after == before) << "the call changed nothing";
        HostCtlAcceptHold(c.name);
        ASSERT_EQ(HostCtlUndoDepth(), 1);
        ASSERT_TRUE(HostCtlUndo());
        EXPECT_EQ(ShapeOf(Mesh()), before);
        EXPECT_EQ(SelectionsOf(Mesh()), selectedBefore);
        ExpectSound();
        ASSERT_TRUE(HostCtlRedo());
        EXPECT_EQ(ShapeOf(Mesh()), after);
        EXPECT_EQ(SelectionsOf(Mesh()), selectedAfter);
        ExpectSound();
        TearDown();
        SetUp();
    }
}

TEST_P(RecipeCallTest, EachSelectionWriteOfAnEditablePolyPutsOneRecord) {
    // The levels of the select records a held call puts, in order: one per selection write the
    // recipe makes through ApplySelection, the tool's own, and one before each direct write of a
    // level (the selection a topology operation is set up with, a result written straight into
    // the flags) unless that level is recorded since the last host command. The modifier keeps
    // its own undo: no record at all.
    const std::map<std::string, std::vector<int>> levels = {
        {"BuildEnd", {3, 1, 2, 2, 1, 1, 2, 1, 3}},
        {"BuildCorner", {3, 1, 3, 2, 1, 1, 2, 1, 3}},
        {"BuildCornerLoop", {2, 1, 2, 1, 3, 1, 3, 2, 1, 1, 2, 1, 3}},
        {"BuildEndLoops", {2, 3, 1, 2, 2, 1, 1, 2, 1, 3, 3, 1, 2, 2, 1, 1, 2, 1, 3}},
        {"DistanceConnect", {2, 1}},                // edges, then vertices cleared
        {"RandomConnect", {2, 1}},                  // edges cleared, the connection
        {"InsertVert", {1}},                        // vertices cleared
        {"PaintConnect", {1, 2, 1, 2}},             // the connection, then the flags written
        {"SpinEdge", {2, 1, 2}},                    // its own record, the rebuild, the spun edges
        {"RemoveLoop", {1, 2, 1}},                  // its own record, then each removal's set-up
    };
    for (const ToolCall& c : Calls()) {
        SCOPED_TRACE(c.name);
        Make(c.make(), c.level, /*openHold=*/true);
        c.select(Mesh());
        c.call();
        EXPECT_EQ(SelectRecordLevels(), IsModifier() ? std::vector<int>{} : levels.at(c.name));
        TearDown();
        SetUp();
    }
}

TEST_P(RecipeCallTest, NoSuitableObjectGivesUndefinedBeforeAnyArgumentIsRead) {
    // Nothing in the Modify panel, or two selected nodes: undefined, no conversion error for the
    // wrong argument types, nothing changed.
    const std::vector<std::pair<const char*, std::function<Value*()>>> calls = {
        {"BuildEnd", [] { return Call(MeshWBuildEnd); }},
        {"BuildCorner", [] { return Call(MeshWBuildCorner); }},
        {"BuildCornerLoop", [] { return Call(MeshWBuildCornerLoop, {new String("x")}); }},
        {"BuildEndLoops", [] { return Call(MeshWBuildEndLoops); }},
        {"DistanceConnect", [] { return Call(MeshWDistanceConnect); }},
        {"RandomConnect", [] { return Call(MeshWRandomConnect, {new String("x"), Int(1), Int(2)}); }},
        {"InsertVert", [] { return Call(MeshWInsertVert, {new String("x")}); }},
        {"PaintConnect", [] { return Call(MeshWPaintConnect, {new String("x"), Int(3)}); }},
        {"SpinEdge", [] { return Call(MeshWSpinEdge, {new String("x")}); }},
        {"RemoveLoop", [] { return Call(MeshWRemoveLoop, {new String("x")}); }},
    };
    for (bool twoNodes : {false, true}) {
        for (const auto& c : calls) {
            SCOPED_TRACE(testing::Message() << c.first << (twoNodes ? " two nodes" : " no edit object"));
            Make(MakeQuadGrid(3, 3), 2);
            Select(2, {1, 2});
            if (twoNodes) {
                SceneNode* other = HostCtlAddPolyNode("Other", MakeQuadGrid(1, 1));
                HostCtlSelectNodes({Scene().node, other});
            } else {
                HostCtlSetEditObject(nullptr);
            }
            const Shape before = ShapeOf(Mesh());
            EXPECT_EQ(c.second(), &undefined);
            EXPECT_EQ(ShapeOf(Mesh()), before);
            EXPECT_EQ(Selected(2), (std::vector<int>{1, 2}));
            TearDown();
            SetUp();
        }
    }
}

TEST_P(RecipeCallTest, ToolsRunFromScriptText) {
    // A few calls as a script writes them, checked against the direct calls' results.
    Make(MakeQuadGrid(1, 1), 2);
    Select(2, {0});
    ScriptRun run = RunScript("MeshWInsertVert 3");
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(Mesh().numv, 7);
    EXPECT_EQ(Mesh().selLevel, 1);

    TearDown();
    SetUp();
    Make(MakeQuadGrid(3, 1), 2);
    Select(2, {GridEdge(Mesh(), 3, 1, 0, 1, 1)});
    run = RunScript("MeshWPaintConnect false #{}");
    ASSERT_TRUE(run.ok) << run.error;
    ASSERT_NE(dynamic_cast<BitArrayValue*>(run.result), nullptr);
    EXPECT_EQ(run.result->to_bitarray().NumberSet(), 2);
    EXPECT_EQ(Mesh().numv, 9);

    // A wrong argument type reaches the script as the host's error.
    run = RunScript("MeshWPaintConnect false 7");
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(Mesh().numv, 9);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, RecipeCallTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
