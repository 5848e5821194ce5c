// Geometry edits, the details: the host calls each edit makes on either kind of object, the
// modifier's delete-isolated option around a face deletion, selections of other levels, the
// double connection's cuts and outline, the border drag's refusals, one-vertex moves, the added
// modifier, numbers outside the mesh, other classes of edit object and failed frames.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "drawing_testing.h"
#include "host/scene/node.h"
#include "host/scene/object.h"
#include "host/scene/core.h"
#include "hostctl/hostctl.h"
#include "script/script_support.h"
#include "shell/restore.h"
#include "host_trace_scope.h"

namespace {

using namespace drawtest;

class EditCallsTest : public DrawingTest {};

// The records that name what an edit asked of the object: script texts, button operations,
// selection writes, notices, refreshes and commits, and the plug-in's own undo records.
std::vector<std::string> EditCalls() {
    std::vector<std::string> out;
    for (const std::string& r : HostTraceRecords()) {
        if (r.rfind("ExecuteMAXScriptScript ", 0) == 0) out.push_back(r.substr(23));
        else if (r.rfind("ModifierButtonOp ", 0) == 0 || r.rfind("SetModifierSelection ", 0) == 0 ||
                 r.rfind("NotifyPolyChanged", 0) == 0 || r == "RefreshPolyObject" || r == "RefreshPolyModifier" ||
                 r.rfind("CommitPolyModifier", 0) == 0 || r.rfind("DeletePolyFaces", 0) == 0)
            out.push_back(r);
        else if (r == "Hold::Put ---")
            out.push_back("Put");
    }
    return out;
}

// 2 x 2 grid (tests/support/mesh/builders.h).
MNMesh Grid2() { return MakeQuadGrid(2, 2); }

TEST_P(EditCallsTest, SelectionThenOneHostCommand) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        PrimitiveFn fn;
        std::vector<Value*> args;
        std::vector<std::string> poly, modifier;
    };
    const std::vector<Case> cases = {
        {"connect vertices", MeshWConnectVerts, {Bits(9, {0, 4})},
         {"NotifyPolyChanged 16", "$.EditablePoly.ConnectVertices ()"},
         {"SetModifierSelection 1 #{1,5}", "ModifierButtonOp 44"}},
        {"connect edges", MeshWConnectEdges, {Bits(12, {0, 2})},
         {"NotifyPolyChanged 16", "$.connectEdgeSegments = 1", "try($.connectEdgePinch = 0 ; $.connectEdgeSlide = 0)catch()",
          "$.EditablePoly.ConnectEdges ()"},
         {"SetModifierSelection 2 #{1,3}", "(modpanel.getcurrentobject()).connectEdgeSegments = 1",
          "try((modpanel.getcurrentobject()).connectEdgePinch = 0 ; (modpanel.getcurrentobject()).connectEdgeSlide = 0)catch()",
          "ModifierButtonOp 43"}},
        {"remove vertices", MeshWRemoveVerts, {Bits(9, {4})},
         {"NotifyPolyChanged 16", "$.remove selLevel:#Vertex"}, {"SetModifierSelection 1 #{5}", "ModifierButtonOp 49"}},
        {"remove edges", MeshWRemoveEdges, {Bits(12, {1})},
         {"NotifyPolyChanged 16", "$.remove selLevel:#Edge"}, {"SetModifierSelection 2 #{2}", "ModifierButtonOp 50"}},
        {"collapse", MeshWCollapseEdges, {Bits(12, {1}), Bool(false)},
         {"NotifyPolyChanged 16", "$.EditablePoly.collapse #Edge"}, {"SetModifierSelection 2 #{2}", "ModifierButtonOp 17"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Grid2());
        Call(c.fn, c.args);
        EXPECT_EQ(EditCalls(), IsModifier() ? c.modifier : c.poly);
    }
}

// With deleteIsolated d and the modifier's option as the caller knows it c: no text when they
// agree; otherwise the option switched to d around the deletion and back to c.
TEST_P(EditCallsTest, DeleteFaceSwitchesTheModifierOptionAroundTheDeletion) {
    HostTraceScope hostTrace;
    const std::string on = "(modpanel.getcurrentobject()).deleteIsolatedverts = on";
    const std::string off = "(modpanel.getcurrentobject()).deleteIsolatedverts = off";
    struct Case {
        bool d, c;
        std::vector<std::string> modifier;
        bool vertexGoes;  // vertex 8, a corner of f3 alone
    };
    const std::vector<Case> cases = {
        {true, true, {"SetModifierSelection 3 #{4}", "ModifierButtonOp 11"}, true},
        {false, false, {"SetModifierSelection 3 #{4}", "ModifierButtonOp 11"}, false},
        {true, false, {"SetModifierSelection 3 #{4}", on, "ModifierButtonOp 11", off}, true},
        {false, true, {"SetModifierSelection 3 #{4}", off, "ModifierButtonOp 11", on}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("d ") + (c.d ? "on" : "off") + ", c " + (c.c ? "on" : "off"));
        MNMesh m = Grid2();
        SelectFlags(m, 3, {0, 1});  // other faces selected: only face 4 goes
        Build(m);
        if (IsModifier()) RunScript(std::string("(modpanel.getcurrentobject()).deleteIsolatedverts = ") + (c.c ? "on" : "off"));
        HostTraceClear();
        EXPECT_EQ(Call(MeshWDeleteFace, {Int(4), Bool(c.d), Bool(c.c)}), &ok);
        if (IsModifier()) {
            EXPECT_EQ(EditCalls(), c.modifier);
        } else {
            EXPECT_EQ(EditCalls(), (std::vector<std::string>{"NotifyPolyChanged 16", std::string("DeletePolyFaces 3 1 ") + (c.d ? "1" : "0")}));
        }
        EXPECT_EQ(Mesh().numf, 3);
        EXPECT_EQ(Mesh().numv, c.vertexGoes ? 8 : 9);
        EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
        if (IsModifier()) {
            EXPECT_EQ(RunScript("(modpanel.getcurrentobject()).deleteIsolatedverts").printed, c.c ? "true" : "false");
        }
    }
}

TEST_P(EditCallsTest, SetSelOfOtherLevelsWritesNoFlags) {
    HostTraceScope hostTrace;
    MNMesh m = Grid2();
    SelectFlags(m, 1, {2});
    SelectFlags(m, 2, {3});
    SelectFlags(m, 3, {1});
    for (int level : {0, 4}) {
        SCOPED_TRACE(level);
        Build(m);
        EXPECT_EQ(Call(MeshWSetSel, {Int(level), Bits(30, {0, 20})}), &ok);
        EXPECT_EQ(Selected(Mesh(), 1), std::vector<int>{2});
        EXPECT_EQ(Selected(Mesh(), 2), std::vector<int>{3});
        EXPECT_EQ(Selected(Mesh(), 3), std::vector<int>{1});
        if (IsModifier()) {  // passed on unresized
            EXPECT_EQ(TraceWithPrefix("SetModifierSelection"),
                      std::vector<std::string>{"SetModifierSelection " + std::to_string(level) + " #{1,21}"});
        }
        EXPECT_TRUE(TraceWithPrefix("RefreshPoly").empty());
    }
    // Level 1 with a hold: one selection record on the Editable Poly, none on the modifier.
    Build(m, true);
    EXPECT_EQ(Call(MeshWSetSel, {Int(1), Bits(9, {7})}), &ok);
    EXPECT_EQ(Selected(Mesh(), 1), std::vector<int>{7});
    int records = 0;
    for (RestoreObj* r : HostCtlHeldRecords()) records += dynamic_cast<MeshWSelectRestore*>(r) ? 1 : 0;
    EXPECT_EQ(records, IsModifier() ? 0 : 1);
    EXPECT_TRUE(TraceWithPrefix("RefreshPoly").empty());
}

// An edge of length 3 from (0, 0) to (3, 0): the cuts at 1 and 2. On a 1 x 2 grid of cells 3 high
// (vertices 0 1 bottom, 2 3 middle, 4 5 top; f0 below f1), cutting the bottom in mode 0 and then
// the middle edge in mode 1 joins the two pairs of cuts; the outline returned is that of the
// faces at the second cuts but not at the first: the top cell's three other sides.
TEST_P(EditCallsTest, ConnectDoubleCutsInThirdsAndJoinsThePairs) {
    Build(MakeQuadGrid(1, 2, 3.0f));
    MNMesh& m = Mesh();
    Value* r0 = Call(MeshWConnectDouble, {Int(1), Int(0), Bits(0, {})});
    ASSERT_EQ(m.numv, 8);
    EXPECT_TRUE(Near(m.P(6), Point3(1, 0, 0), 1e-3f));
    EXPECT_TRUE(Near(m.P(7), Point3(2, 0, 0), 1e-3f));
    EXPECT_EQ(Selected(m, 1), (std::vector<int>{6, 7}));
    // Mode 0: the sides of f0 that touch neither cut: its left, top and right.
    std::vector<int> expected0 = {m.FindEdgeFromVertToVert(1, 3), m.FindEdgeFromVertToVert(3, 2), m.FindEdgeFromVertToVert(2, 0)};
    std::sort(expected0.begin(), expected0.end());
    EXPECT_EQ(SetOf(r0), expected0);

    const int middle = m.FindEdgeFromVertToVert(2, 3);
    Value* r1 = Call(MeshWConnectDouble, {Int(middle + 1), Int(1), Bits(0, {})});
    EXPECT_EQ(MeshIntegrityReport(m), "");
    ASSERT_EQ(m.numv, 10);
    EXPECT_EQ(Selected(m, 1), (std::vector<int>{8, 9}));
    // The bottom cell is now three quads: the cuts are joined straight up, no diagonal left.
    EXPECT_GE(m.FindEdgeFromVertToVert(6, 9), 0);
    EXPECT_GE(m.FindEdgeFromVertToVert(7, 8), 0);
    EXPECT_EQ(m.FindEdgeFromVertToVert(6, 8), -1);
    EXPECT_EQ(m.FindEdgeFromVertToVert(7, 9), -1);
    std::vector<int> expected1 = {m.FindEdgeFromVertToVert(3, 5), m.FindEdgeFromVertToVert(5, 4), m.FindEdgeFromVertToVert(4, 2)};
    std::sort(expected1.begin(), expected1.end());
    EXPECT_EQ(SetOf(r1), expected1);
    EXPECT_THROW(Call(MeshWConnectDouble, {Int(1), Int(0), Int(0)}), ConversionError);
}

// The outline only holds sides of faces turned towards the viewer.
TEST_P(EditCallsTest, ConnectDoubleOutlineSkipsBackFaces) {
    Build(MakeQuadGrid(1, 1, 3.0f));
    TurnAway(Scene().node);
    EXPECT_EQ(SetOf(Call(MeshWConnectDouble, {Int(1), Int(0), Bits(0, {})})), std::vector<int>{});
    EXPECT_EQ(Mesh().numv, 6);
}

TEST_P(EditCallsTest, BorderDragRefusals) {
    // The centre vertex has no border edge: nothing made.
    Build(Grid2());
    EXPECT_EQ(Call(MeshWBorderDragVert, {Int(5), P3(5, 5, 0)}), &undefined);
    EXPECT_EQ(Mesh().numv, 9);
    // At vertex 2 the face f1 runs 1 -> 2, the way the quad (new, 1, 2, 5) would: the host
    // refuses the quad, and the vertex made for it goes again with its selection.
    SelectFlags(Mesh(), 1, {4, 7});
    const MeshState before = StateOf(Mesh());
    EXPECT_EQ(Call(MeshWBorderDragVert, {Int(3), P3(3, -1, 0)}), &undefined);
    EXPECT_EQ(Mesh().numv, 9);
    EXPECT_EQ(Mesh().numf, 4);
    EXPECT_TRUE(StateOf(Mesh()) == before);
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
}

// The refused quad inside an undo transaction: the call's records cancel out, so undo and redo
// both give the mesh as it was.
TEST_P(EditCallsTest, RefusedBorderDragIsExactUnderUndo) {
    Build(Grid2(), true);
    SelectFlags(Mesh(), 1, {4});
    const MeshState before = StateOf(Mesh());
    EXPECT_EQ(Call(MeshWBorderDragVert, {Int(3), P3(3, -1, 0)}), &undefined);
    EXPECT_TRUE(StateOf(Mesh()) == before);
    HostCtlAcceptHold("border drag");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_TRUE(StateOf(Mesh()) == before);
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_TRUE(StateOf(Mesh()) == before);
    EXPECT_EQ(Mesh().numv, 9);
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
}

TEST_P(EditCallsTest, SetSingleVertWritesOneVertexWithoutRefresh) {
    HostTraceScope hostTrace;
    Build(Grid2(), true);
    HostCtlSetNodeTransform(Scene().node, ScaleMatrix(Point3(2, 2, 2)));
    HostCtlSetVertexWriteModeSetting(7);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWSetSingleVert, {Int(9), P3(6, 6, 2)}), &ok);
    EXPECT_TRUE(Near(Mesh().P(8), Point3(3, 3, 1)));
    if (IsModifier()) {
        const std::vector<std::string> writes = TraceWithPrefix("SetModifierVertexPosition");
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_NE(writes[0].find("mode 4"), std::string::npos) << writes[0];
        EXPECT_EQ(TraceWithPrefix("CommitPolyModifier").size(), 1u);
        EXPECT_EQ(HostCtlVertexWriteModeSetting(), 7);
    } else {
        int records = 0;
        for (RestoreObj* r : HostCtlHeldRecords()) records += dynamic_cast<MeshWVertRestore*>(r) ? 1 : 0;
        EXPECT_EQ(records, 1);
        EXPECT_EQ(TraceWithPrefix("NotifyPolyChanged"), std::vector<std::string>{"NotifyPolyChanged 2"});
    }
    EXPECT_TRUE(TraceWithPrefix("RefreshPoly").empty());
    // A position that is not a number is never written.
    EXPECT_EQ(Call(MeshWSetSingleVert, {Int(9), P3(NAN, 0, 0)}), &undefined);
    EXPECT_TRUE(Near(Mesh().P(8), Point3(3, 3, 1)));
}

TEST_P(EditCallsTest, AddModWrapsTheNodeObjectEveryCall) {
    Build(Grid2());
    SceneNode* node = Scene().node;
    Object* before = node->NodeObjectRef();
    EXPECT_EQ(Call(MeshWAddMod, {new NodeValue(node)}), &ok);
    auto* d1 = dynamic_cast<IDerivedObject*>(node->NodeObjectRef());
    ASSERT_NE(d1, nullptr);
    EXPECT_EQ(d1->GetObjRef(), before);
    ASSERT_EQ(d1->NumModifiers(), 1);
    ASSERT_NE(d1->GetModifier(0), nullptr);
    EXPECT_EQ(d1->GetModifier(0)->ObjectClassId(), PluginClassId(0x618372d, 0x67ad0adf));
    ASSERT_NE(d1->GetModContext(0), nullptr);
    ASSERT_NE(d1->GetModContext(0)->tm, nullptr);
    EXPECT_TRUE(d1->GetModContext(0)->tm->IsIdentity());
    EXPECT_EQ(d1->GetModContext(0)->box, nullptr);
    EXPECT_EQ(Call(MeshWAddMod, {new NodeValue(node)}), &ok);
    auto* d2 = dynamic_cast<IDerivedObject*>(node->NodeObjectRef());
    ASSERT_NE(d2, nullptr);
    EXPECT_EQ(d2->GetObjRef(), d1);
    EXPECT_THROW(Call(MeshWAddMod, {Int(1)}), ConversionError);
}

// Numbers outside the mesh change nothing and give undefined.
TEST_P(EditCallsTest, NumbersOutsideTheMeshChangeNothing) {
    HostTraceScope hostTrace;
    Build(Grid2(), true);
    const MeshState before = StateOf(Mesh());
    EXPECT_EQ(Call(MeshWDivideEdge, {Int(0), Flt(0.5f)}), &undefined);
    EXPECT_EQ(Call(MeshWDivideEdge, {Int(13), Flt(0.5f)}), &undefined);
    EXPECT_EQ(Call(MeshWDeleteFace, {Int(0), Bool(true), Bool(true)}), &undefined);
    EXPECT_EQ(Call(MeshWDeleteFace, {Int(5), Bool(false), Bool(true)}), &undefined);
    EXPECT_EQ(Call(MeshWSetSingleVert, {Int(10), P3(1, 1, 1)}), &undefined);
    EXPECT_EQ(Call(MeshWSetSingleVert, {Int(-1), P3(1, 1, 1)}), &undefined);
    EXPECT_EQ(Call(MeshWConnectDouble, {Int(13), Int(1), Bits(0, {})}), &undefined);
    EXPECT_EQ(Call(MeshWBorderDragVert, {Int(0), P3(0, 0, 0)}), &undefined);
    EXPECT_EQ(Call(MeshWBorderDragVert, {Int(10), P3(0, 0, 0)}), &undefined);
    EXPECT_TRUE(StateOf(Mesh()) == before);
    EXPECT_TRUE(HostCtlHeldRecords().empty());
    EXPECT_TRUE(TraceWithPrefix("ModifierButtonOp").empty());
    EXPECT_TRUE(TraceWithPrefix("ExecuteMAXScriptScript").empty());
    // Sets longer than the mesh are cut to it before any command.
    EXPECT_EQ(SetOf(Call(MeshWConnectVerts, {Bits(50, {0, 4, 40})})), (std::vector<int>{12}));
}

// An edit object of another class: SetSel, RemoveVerts and RemoveEdges answer ok, the others
// undefined; with no edit object all answer undefined. Nothing is written either way.
TEST_P(EditCallsTest, OtherClassesAndFailedFrames) {
    struct Call_ {
        const char* name;
        PrimitiveFn fn;
        std::vector<Value*> args;
        bool okForOtherClass;
    };
    const std::vector<Call_> calls = {
        {"CreateVert", MeshWCreateVert, {P3(1, 1, 0)}, false},
        {"DivideEdge", MeshWDivideEdge, {Int(1), Flt(0.5f)}, false},
        {"SetSel", MeshWSetSel, {Int(1), Bits(9, {0})}, true},
        {"ConnectVerts", MeshWConnectVerts, {Bits(9, {0, 4})}, false},
        {"ConnectEdges", MeshWConnectEdges, {Bits(12, {0, 2})}, false},
        {"RemoveVerts", MeshWRemoveVerts, {Bits(9, {4})}, true},
        {"RemoveEdges", MeshWRemoveEdges, {Bits(12, {1})}, true},
        {"RemoveLoopEdges", MeshWRemoveLoopEdges, {Bits(12, {1})}, false},
        {"DeleteFace", MeshWDeleteFace, {Int(1), Bool(true), Bool(true)}, false},
        {"SetSingleVert", MeshWSetSingleVert, {Int(1), P3(1, 1, 0)}, false},
        {"ConnectDouble", MeshWConnectDouble, {Int(1), Int(0), Bits(0, {})}, false},
        {"CollapseEdges", MeshWCollapseEdges, {Bits(12, {1}), Bool(false)}, false},
        {"BorderDragVert", MeshWBorderDragVert, {Int(1), P3(0, -1, 0)}, false},
    };
    Build(Grid2());
    const MeshState before = StateOf(Mesh());
    // Another class: a plain modifier shown in the Modify panel.
    BaseObject* other = GetCOREInterface()->HostCreateInstance(kModifierSuperClassId, kPassModifierClassId);
    ASSERT_NE(other, nullptr);
    HostCtlSetEditObject(other);
    for (const Call_& c : calls)
        EXPECT_EQ(Call(c.fn, c.args), c.okForOtherClass ? static_cast<Value*>(&ok) : &undefined) << c.name;
    // No edit object, and then two selected nodes.
    HostCtlSetEditObject(nullptr);
    for (const Call_& c : calls) EXPECT_EQ(Call(c.fn, c.args), &undefined) << c.name;
    HostCtlSetEditObject(Scene().edited);
    HostCtlSelectNodes({Scene().node, HostCtlAddPolyNode("Other", Grid2())});
    for (const Call_& c : calls) EXPECT_EQ(Call(c.fn, c.args), &undefined) << c.name;
    EXPECT_TRUE(StateOf(Mesh()) == before);
    // Arguments read before the frame still raise their conversion error.
    EXPECT_THROW(Call(MeshWCreateVert, {Int(1)}), ConversionError);
    EXPECT_THROW(Call(MeshWSetSel, {Int(1), Int(1)}), ConversionError);
    EXPECT_THROW(Call(MeshWRemoveVerts, {Flt(1)}), ConversionError);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, EditCallsTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
