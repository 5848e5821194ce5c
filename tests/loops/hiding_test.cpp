// Hiding, size copy and map refresh: the hide actions by priority and level on both kinds of
// object (script texts and button operations in order, the flags they leave), the swap and its
// round trip; positions copied from another node in world space, with undo and refusals; and the
// vertex-colour notice of a node's Editable Poly.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow_testing.h"
#include "host/mesh/mesh.h"
#include "hostctl/hostctl.h"
#include "loops/loops.h"
#include "host_trace_scope.h"

namespace {

using namespace flowtest;

std::vector<int> Hidden(const MNMesh& m, int level) {
    BitArray s;
    if (level == 1) m.getVerticesByFlag(s, MN_HIDDEN);
    else m.getFacesByFlag(s, MN_HIDDEN);
    return BitIndices(s);
}

void SetHidden(MNMesh& m, int level, const std::vector<int>& items) {
    auto apply = [&](auto& elems) {
        for (int i : items) {
            elems[static_cast<size_t>(i)].SetFlag(MN_HIDDEN);
            elems[static_cast<size_t>(i)].ClearFlag(MN_SEL);
        }
    };
    if (level == 1) apply(m.v);
    else apply(m.f);
}

std::vector<int> Range(int from, int to, std::vector<int> except = {}) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        if (std::find(except.begin(), except.end(), i) == except.end()) out.push_back(i);
    return out;
}

// What a call ran on the edited object: script texts (Editable Poly) or button operations and
// selection writes (modifier), in order.
std::vector<std::string> HideCalls(bool modifier) {
    std::vector<std::string> out;
    for (const std::string& r : HostTraceRecords()) {
        if (!modifier && r.rfind("ExecuteMAXScriptScript ", 0) == 0) out.push_back(r.substr(23));
        if (modifier && (r.rfind("ModifierButtonOp ", 0) == 0 || r.rfind("SetModifierSelection ", 0) == 0))
            out.push_back(r);
    }
    return out;
}

class MultiHideTest : public FlowToolTest {};

// A 3 x 3 grid at vertex or face level with two elements selected and the last one hidden.
TEST_P(MultiHideTest, OneActionByPriority) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int level;
        bool hideUnselected, unhideAll, swap;
        std::vector<std::string> texts;    // Editable Poly
        std::vector<std::string> buttons;  // modifier
        std::vector<int> hidden;           // afterwards, on both
    };
    const std::vector<Case> cases = {
        {"all three: unhide all (faces)", 3, true, true, true,
         {"$.EditablePoly.buttonOp #UnhideAll"}, {"ModifierButtonOp 4", "ModifierButtonOp 3"}, {}},
        {"hide unselected before swap (faces)", 3, true, false, true,
         {"$.EditablePoly.buttonOp #HideUnselected"}, {"ModifierButtonOp 6"}, Range(2, 8)},
        {"swap (faces)", 3, false, false, true,
         {"polyop.setFaceSelection $.baseobject #all", "$.EditablePoly.buttonOp #UnhideAll",
          "$.EditablePoly.buttonOp #HideSelection"},
         {"ModifierButtonOp 4", "ModifierButtonOp 3", "SetModifierSelection 3 #{1..8}", "ModifierButtonOp 2"},
         Range(0, 7)},
        {"hide selection (faces)", 3, false, false, false,
         {"$.EditablePoly.buttonOp #HideSelection"}, {"ModifierButtonOp 2"}, {0, 1, 8}},
        {"unhide all (vertices)", 1, false, true, false,
         {"$.EditablePoly.buttonOp #UnhideAll"}, {"ModifierButtonOp 3"}, {}},
        {"hide unselected (vertices)", 1, true, false, false,
         {"$.EditablePoly.buttonOp #HideUnselected"}, {"ModifierButtonOp 5"}, Range(2, 15)},
        {"swap (vertices)", 1, false, false, true,
         {"polyop.setVertSelection $.baseobject #all", "$.EditablePoly.buttonOp #UnhideAll",
          "$.EditablePoly.buttonOp #HideSelection"},
         {"ModifierButtonOp 3", "SetModifierSelection 1 #{1..15}", "ModifierButtonOp 1"}, Range(0, 14)},
        {"hide selection (vertices)", 1, false, false, false,
         {"$.EditablePoly.buttonOp #HideSelection"}, {"ModifierButtonOp 1"}, {0, 1, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildAt(MakeQuadGrid(3, 3), c.level);
        const int last = c.level == 1 ? m.numv - 1 : m.numf - 1;
        SelectFlags(m, c.level, {0, 1});
        SetHidden(m, c.level, {last});
        HostTraceClear();
        EXPECT_EQ(Call(MeshWMultiHide, {Bool(c.hideUnselected), Bool(c.unhideAll), Bool(c.swap)}), &ok);
        EXPECT_EQ(HideCalls(IsModifier()), IsModifier() ? c.buttons : c.texts);
        EXPECT_EQ(Hidden(m, c.level), c.hidden);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(MultiHideTest, OtherLevelsAreUndefined) {
    HostTraceScope hostTrace;
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        BuildAt(MakeQuadGrid(2, 2), level);
        HostTraceClear();
        EXPECT_EQ(Call(MeshWMultiHide, {Bool(false), Bool(true), Bool(false)}), &undefined);
        EXPECT_EQ(HideCalls(IsModifier()), std::vector<std::string>{});
        EXPECT_EQ(Refreshes(), 0);
    }
}

// Swapping twice gives back the starting hidden set; with nothing hidden a swap hides everything.
TEST_P(MultiHideTest, SwapTwiceRestoresTheHiddenSet) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        MNMesh& m = BuildAt(MakeQuadGrid(3, 3), level);
        const int count = level == 1 ? m.numv : m.numf;
        SetHidden(m, level, {2, 3, 7});
        SelectFlags(m, level, {0, 5});
        EXPECT_EQ(Call(MeshWMultiHide, {Bool(false), Bool(false), Bool(true)}), &ok);
        EXPECT_EQ(Hidden(m, level), Range(0, count - 1, {2, 3, 7}));
        EXPECT_EQ(Call(MeshWMultiHide, {Bool(false), Bool(false), Bool(true)}), &ok);
        EXPECT_EQ(Hidden(m, level), (std::vector<int>{2, 3, 7}));

        MNMesh& fresh = BuildAt(MakeQuadGrid(3, 3), level);
        EXPECT_EQ(Call(MeshWMultiHide, {Bool(false), Bool(false), Bool(true)}), &ok);
        EXPECT_EQ(Hidden(fresh, level), Range(0, count - 1));
    }
}

FLOWTEST_BOTH_KINDS(MultiHideTest);

// ---- size copy ------------------------------------------------------------------------------

class SetSizeTest : public FlowToolTest {};

// The source: the same grid reshaped, on a node moved and turned elsewhere. The edited vertices
// take the source's world positions, expressed in the edited node's space.
TEST_P(SetSizeTest, VerticesTakeTheSourcesWorldPositions) {
    HostTraceScope hostTrace;
    for (bool holding : {false, true}) {
        SCOPED_TRACE(holding);
        MNMesh& m = BuildAt(MakeQuadGrid(2, 2), 1, holding);
        Matrix3 edited = RotateZMatrix(0.3f);
        edited.Translate(Point3(1.0f, 0.0f, 0.0f));
        HostCtlSetNodeTransform(Scene().node, edited);
        MNMesh shape = MakeQuadGrid(2, 2);
        for (auto& v : shape.v) v.p = Point3(v.p.x * 2.0f, v.p.y, v.p.x * v.p.y);
        SceneNode* source = HostCtlAddPolyNode("Copy", shape);
        Matrix3 where = RotateXMatrix(0.7f);
        where.Translate(Point3(0.0f, 5.0f, -2.0f));
        HostCtlSetNodeTransform(source, where);
        const std::vector<Point3> start = Positions(m);
        HostTraceClear();

        if (IsModifier()) {
            // The edited object must be an Editable Poly: the modifier is refused untouched.
            EXPECT_EQ(Call(MeshWSetSize, {new NodeValue(source)}), &undefined);
            EXPECT_EQ(Positions(m), start);
            EXPECT_EQ(WriteProtocol(), std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(Call(MeshWSetSize, {new NodeValue(source)}), &ok);
        for (int v = 0; v < m.numv; ++v) EXPECT_TRUE(Near(m.P(v) * edited, shape.P(v) * where, 1e-5f)) << v;
        EXPECT_EQ(VertRecords(), holding ? 1 : 0);
        EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(false, m.numv, holding));
        if (holding) {
            HostCtlAcceptHold("size");
            ASSERT_TRUE(HostCtlUndo());
            EXPECT_EQ(Positions(m), start);
        }
    }
}

// Nothing changes when the source cannot give every vertex, or the edited object is the modifier.
TEST_P(SetSizeTest, RefusesWhatItCannotCopy) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(2, 2), 1, true);
    const std::vector<Point3> start = Positions(m);
    SceneNode* fewer = HostCtlAddPolyNode("Small", MakeQuadGrid(1, 1));
    SceneNode* empty = HostCtlAddNode("Empty");
    SceneNode* same = HostCtlAddPolyNode("Same", MakeQuadGrid(2, 2));
    for (SceneNode* source : {fewer, empty, same}) {
        if (source == same && !IsModifier()) continue;
        HostTraceClear();
        EXPECT_EQ(Call(MeshWSetSize, {new NodeValue(source)}), &undefined);
        EXPECT_EQ(Positions(m), start);
        EXPECT_EQ(VertRecords(), 0);
        EXPECT_EQ(WriteProtocol(), std::vector<std::string>{});
    }
}

FLOWTEST_BOTH_KINDS(SetSizeTest);

// ---- map refresh ----------------------------------------------------------------------------

class UpdateUVTest : public FlowToolTest {};

TEST_P(UpdateUVTest, NotifiesTheNodesEditablePoly) {
    HostTraceScope hostTrace;
    BuildAt(MakeQuadGrid(2, 2), 1);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWUpdateUV, {new NodeValue(Scene().node)}), &ok);
    // Whatever the Modify panel shows, the node's Editable Poly base object gets the notice.
    EXPECT_EQ(TraceWithPrefix("NotifyPolyChanged"), (std::vector<std::string>{"NotifyPolyChanged 128"}));
    EXPECT_EQ(TraceCount("RefreshPolyObject"), 1);

    ::Mesh tri;
    MakeCube(2.0f).OutToTri(tri);
    SceneNode* box = HostCtlAddTriNode("Box", tri);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWUpdateUV, {new NodeValue(box)}), &undefined);
    EXPECT_EQ(TraceCount("NotifyPolyChanged"), 0);
    EXPECT_THROW(Call(MeshWUpdateUV, {Int(1)}), ConversionError);
}

FLOWTEST_BOTH_KINDS(UpdateUVTest);

}  // namespace
