// Seeded random sequences of loop, flow and selection tools, each call its own undo step, on both
// kinds of edited object: undoing every step returns positions, topology and the selection of
// every level exactly, and redoing every step returns the end state. The sub-object level a tool
// switches (as the outline of faces does) is the host's and stays switched.
#include <functional>
#include <string>
#include <vector>

#include "recipe_testing.h"

#include "host/core/random.h"
#include "loops/loops.h"
#include "script/script_support.h"
#include "selection/selection.h"

namespace {

using namespace recipetest;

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

struct State {
    Shape shape;
    std::vector<std::vector<int>> selected;
    bool operator==(const State& o) const { return shape == o.shape && selected == o.selected; }
};
State StateOf(const MNMesh& m) { return State{ShapeOf(m), SelectionsOf(m)}; }

struct Tool {
    const char* name;
    std::function<Value*()> call;
};

std::vector<Tool> Tools() {
    return {
        {"BuildCornerLoop", [] { return Call(MeshWBuildCornerLoop, {Bool(false)}); }},
        {"BuildEnd", [] { return Call(MeshWBuildEnd); }},
        {"InsertVert", [] { return Call(MeshWInsertVert, {Int(2)}); }},
        {"PaintConnect", [] { return Call(MeshWPaintConnect, {Bool(true), Bits(0, {})}); }},
        {"SpinEdge", [] { return Call(MeshWSpinEdge, {Bool(true)}); }},
        {"RemoveLoop", [] { return Call(MeshWRemoveLoop, {Bool(false)}); }},
        {"Quadrify", [] { return Call(MeshWQuadrify, {Bool(false), Bool(false)}); }},
        {"RelaxLoop", [] { return Call(MeshWRelaxLoop, {Bool(false), Bool(false)}); }},
        {"SetFlow", [] { return Call(MeshWSetFlow, {Bool(true), Bool(false)}); }},
        {"CenterLoop", [] { return Call(MeshWCenterLoop, {Bool(true)}); }},
        {"Loop", [] { return Call(MeshWLoop, {Bool(false)}); }},
        {"Ring", [] { return Call(MeshWRing); }},
        {"GrowLoop", [] { return Call(MeshWGrowLoop, {Bool(false)}); }},
        {"DotLoop", [] { return Call(MeshWDotLoop, {Int(1), Bool(false), Bool(false)}); }},
        {"ShrinkLoop", [] { return Call(MeshWShrinkLoop); }},
        {"Outline", [] { return Call(MeshWOutline, {Bool(true)}); }},
    };
}

class UndoSequenceTest : public RecipeTest {};

TEST_P(UndoSequenceTest, UndoingEveryStepReturnsTheStartExactly) {
    const std::vector<Tool> tools = Tools();
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random rng;
        rng.srand(seed);
        MNMesh start = seed % 2 ? MakeQuadGrid(5, 4) : MakeTorus(6, 4);
        // A random selection at every level; the level to work at changes between calls.
        for (int i = 0; i < start.numv; ++i) start.v[static_cast<size_t>(i)].SetFlag(MN_SEL, rng.rand() % 5 == 0);
        for (int i = 0; i < start.nume; ++i) start.e[static_cast<size_t>(i)].SetFlag(MN_SEL, rng.rand() % 6 == 0);
        for (int i = 0; i < start.numf; ++i) start.f[static_cast<size_t>(i)].SetFlag(MN_SEL, rng.rand() % 4 == 0);
        Make(start, 2);
        const State first = StateOf(Mesh());
        std::vector<std::string> names;
        for (int step = 0; step < 8; ++step) {
            Mesh().selLevel = 1 + rng.rand() % 3;
            const Tool& tool = tools[static_cast<size_t>(rng.rand()) % tools.size()];
            names.push_back(tool.name);
            HostCtlBeginHold();
            try {
                tool.call();
            } catch (const ScriptError&) {
                // A refused call changes nothing; its step is still accepted (and empty).
            }
            HostCtlAcceptHold(tool.name);
            ExpectSound();
        }
        SCOPED_TRACE(::testing::PrintToString(names));
        const State last = StateOf(Mesh());
        while (HostCtlUndo()) {
        }
        EXPECT_TRUE(StateOf(Mesh()).shape == first.shape);
        EXPECT_EQ(StateOf(Mesh()).selected, first.selected);
        ExpectSound();
        while (HostCtlRedo()) {
        }
        EXPECT_TRUE(StateOf(Mesh()).shape == last.shape);
        EXPECT_EQ(StateOf(Mesh()).selected, last.selected);
        TearDown();
        SetUp();
    }
}

// The single calls that lost the user's selection on the Editable Poly: one undo brings every
// level back (edges 8 and 10 of the torus for the loop removal).
TEST_P(UndoSequenceTest, OneUndoRestoresTheSelectionOfEveryLevel) {
    const std::vector<Tool> tools = Tools();
    for (const char* name : {"RemoveLoop", "Quadrify", "BuildCornerLoop", "PaintConnect"}) {
        SCOPED_TRACE(name);
        MNMesh m = MakeTorus(8, 6);
        m.e[8].SetFlag(MN_SEL);
        m.e[10].SetFlag(MN_SEL);
        m.v[3].SetFlag(MN_SEL);
        m.f[5].SetFlag(MN_SEL);
        Make(m, 2);
        const State before = StateOf(Mesh());
        HostCtlBeginHold();
        for (const Tool& t : tools)
            if (std::string(t.name) == name) t.call();
        HostCtlAcceptHold(name);
        ASSERT_TRUE(HostCtlUndo());
        EXPECT_TRUE(StateOf(Mesh()).shape == before.shape);
        EXPECT_EQ(StateOf(Mesh()).selected, before.selected);
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, UndoSequenceTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
