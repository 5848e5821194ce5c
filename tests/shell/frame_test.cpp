// The edited-object frame, argument readers and the selection, vertex and preview write-backs on
// both kinds of edited object.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host/core/trace.h"
#include "host/mesh/mesh.h"
#include "host/scene/core.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/scene/node.h"
#include "host/script/value.h"
#include "host/undo/hold.h"
#include "hostctl/script.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"
#include "shell/frame.h"
#include "shell/restore.h"
#include "shell/tool_state.h"
#include "shell/toolkit.h"
#include "host_trace_scope.h"

namespace {

// Records of the held transaction that are plug-in records of the given class.
template <class Record>
int HeldRecordsOf() {
    int n = 0;
    // The cast also matches classes derived from Record. Records of other kinds in the same hold,
    // such as those the modifier makes for its own writes, are left out of the count.
    for (RestoreObj* r : HostCtlHeldRecords())
        if (dynamic_cast<Record*>(r)) ++n;
    return n;
}

std::vector<Point3> Positions(const MNMesh& m) {
    std::vector<Point3> out;
    // Copies the coordinates, so a snapshot taken before a call keeps its values when the call
    // writes to the mesh.
    for (int i = 0; i < m.numv; ++i) out.push_back(m.P(i));
    return out;
}

// ---- frame failures -----------------------------------------------------------------------------

struct FrameFailure {
    const char* name;
    // Runs on a complete scene that has just been built and changes what the lookup depends on.
    std::function<void(HostCtlEditScene&)> breakScene;
    FrameVariant variant;
};

class FrameFailures : public SceneFixture, public ::testing::WithParamInterface<FrameFailure> {};

// The lookup takes the host interface before it knows whether there is a suitable object, so the
// paths that give up early have to release it too.
TEST_P(FrameFailures, NoSuitableObjectGivesNoTargetAndReleasesTheInterface) {
    // The scene starts with an Edit Poly modifier in every case, including those that ask for a
    // poly object or for the selected node's base.
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2), HostCtlEditKind::kEditPolyModifier);
    GetParam().breakScene(s);
    const std::vector<Point3> before = Positions(*s.mesh);
    // The counter is a running total, so the check after the call compares against this value and
    // expects exactly one release more.
    const int releases = HostCtlReleaseInterfaceCount();
    PolyEditTarget t;
    EXPECT_FALSE(FindEditTarget(t, GetParam().variant));
    EXPECT_EQ(t.mesh, nullptr);
    EXPECT_EQ(HostCtlReleaseInterfaceCount(), releases + 1);
    // A failed lookup must leave the geometry of the scene as it was.
    EXPECT_EQ(Positions(*s.mesh), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameFailures,
    ::testing::Values(
        FrameFailure{"NoEditObject", [](HostCtlEditScene&) { HostCtlSetEditObject(nullptr); },
                     FrameVariant::EditObject},
        FrameFailure{"TwoNodesSelected",
                     [](HostCtlEditScene& s) {
                         // The edit object stays in place here; the second selected node is what
                         // makes the target ambiguous.
                         SceneNode* other = HostCtlAddPolyNode("Other", MakeCube());
                         HostCtlSelectNodes({s.node, other});
                     },
                     FrameVariant::EditObject},
        FrameFailure{"NoNodeSelected", [](HostCtlEditScene&) { HostCtlClearSelection(); },
                     FrameVariant::EditObject},
        FrameFailure{"OtherClass",
                     [](HostCtlEditScene&) {
                         // Unlike the null case above, there is an edit object, but its class is
                         // neither of the two kinds the lookup accepts.
                         HostCtlSetEditObject(GetCOREInterface()->HostCreateInstance(
                             kModifierSuperClassId, kPassModifierClassId));
                     },
                     FrameVariant::EditObject},
        // Taken as an Editable Poly without a class test: a modifier has no poly object
        // interface, which gives no target rather than a null interface.
        FrameFailure{"EditObjectAsPolyOnAModifier", [](HostCtlEditScene&) {},
                     FrameVariant::EditObjectAsPoly},
        FrameFailure{"EditObjectAsPolyTwoNodes",
                     [](HostCtlEditScene& s) {
                         HostCtlSelectNodes({s.node, HostCtlAddPolyNode("Other", MakeCube())});
                     },
                     FrameVariant::EditObjectAsPoly},
        FrameFailure{"SelectedNodeBaseNodeWithoutObject",
                     [](HostCtlEditScene&) { HostCtlSelectNodes({HostCtlAddNode("Empty")}); },
                     FrameVariant::SelectedNodeBase},
        FrameFailure{"SelectedNodeBaseNoSelection",
                     [](HostCtlEditScene&) { HostCtlClearSelection(); },
                     FrameVariant::SelectedNodeBase},
        FrameFailure{"SelectedNodeBaseTriangleObject",
                     [](HostCtlEditScene&) {
                         // The node does have an object in this case, but it holds a triangle
                         // mesh, so the lookup has to test for a poly object and not merely for a
                         // non-null one.
                         Mesh tri;
                         MakeQuadGrid(1, 1).OutToTri(tri);
                         HostCtlSelectNodes({HostCtlAddTriNode("Tri", tri)});
                     },
                     FrameVariant::SelectedNodeBase}),
    [](const ::testing::TestParamInfo<FrameFailure>& info) { return std::string(info.param.name); });

// ---- frame success ------------------------------------------------------------------------------

class Frame : public EditedObjectTest {};

TEST_P(Frame, EditObjectResolvesBothKinds) {
    // Opened before Build, and the trace is not cleared afterwards, so the class queries counted
    // at the end include whatever Build itself might ask.
    HostTraceScope hostTrace;
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2));
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    EXPECT_EQ(t.node, s.node);
    EXPECT_EQ(t.object, s.edited);
    EXPECT_EQ(t.mesh, s.mesh);
    EXPECT_EQ(t.isModifier, IsModifier());
    // Exactly one of the two interface pointers is set, and it agrees with isModifier; code that
    // gets a target can branch on either.
    EXPECT_EQ(t.epoly != nullptr, !IsModifier());
    EXPECT_EQ(t.epolyMod != nullptr, IsModifier());
    // The class is asked once for an Editable Poly and twice for a modifier.
    EXPECT_EQ(TraceWithPrefix("ObjectClassId").size(), IsModifier() ? 2u : 1u);
}

TEST_P(Frame, SelectedNodeBaseTakesTheSelectedNodesBaseObject) {
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2));
    // Without an edit object the lookup can succeed only by way of the node selection.
    HostCtlSetEditObject(nullptr);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t, FrameVariant::SelectedNodeBase));
    EXPECT_EQ(t.node, s.node);
    // Holds for the modifier scene as well: this variant goes past the modifier to the base
    // object, so the mesh below is the one of the Editable Poly and writes take the poly path.
    EXPECT_FALSE(t.isModifier);
    EXPECT_EQ(t.mesh, s.poly->PolyObjectMesh());
}

TEST_P(Frame, NodeArgumentTakesTheNode) {
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2));
    // With both the selection and the edit object cleared, the node passed in is the only route to
    // a target.
    HostCtlClearSelection();
    HostCtlSetEditObject(nullptr);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTargetOfNode(s.node, t));
    EXPECT_EQ(t.node, s.node);
    EXPECT_EQ(t.epoly, static_cast<PolyObjectInterface*>(s.poly));
    EXPECT_EQ(t.mesh, s.poly->PolyObjectMesh());
    // The target still holds the result of the successful call above, so the return value is what
    // tells a caller whether it may be used.
    EXPECT_FALSE(FindEditTargetOfNode(nullptr, t));
    EXPECT_FALSE(FindEditTargetOfNode(HostCtlAddNode("Empty"), t));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, Frame, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- arguments ----------------------------------------------------------------------------------

TEST(Arguments, ConvertByPositionAndRaiseHostErrors) {
    BitArray bits(5);
    bits.Set(1);
    bits.Set(4);
    Value* args[] = {new Integer(3), new Float(2.5f), &true_value, new BitArrayValue(bits),
                     new Point3Value(1.0f, 2.0f, 3.0f)};
    const int count = 5;
    EXPECT_EQ(ArgInt(args, count, 0, "MeshWTest"), 3);
    EXPECT_FLOAT_EQ(ArgFloat(args, count, 1, "MeshWTest"), 2.5f);
    EXPECT_TRUE(ArgBool(args, count, 2, "MeshWTest"));
    EXPECT_EQ(ArgBitArray(args, count, 3, "MeshWTest"), bits);
    EXPECT_EQ(ArgPoint3(args, count, 4, "MeshWTest"), Point3(1.0f, 2.0f, 3.0f));
    // The fourth parameter is the element count. The script's number 3 of 3 elements becomes index
    // 2; with 2 elements, on the next line, the same number is out of range and gives -1 without
    // an exception.
    EXPECT_EQ(ArgIndex(args, count, 0, 3, "MeshWTest"), 2);
    EXPECT_EQ(ArgIndex(args, count, 0, 2, "MeshWTest"), -1);
    // A wrong type is the host's conversion error; a missing argument its argument error.
    EXPECT_THROW(ArgBitArray(args, count, 0, "MeshWTest"), ConversionError);
    EXPECT_THROW(ArgBool(args, count, 0, "MeshWTest"), ConversionError);
    EXPECT_THROW(ArgPoint3(args, count, 3, "MeshWTest"), ConversionError);
    // Position 5 is one past the last of the five arguments.
    EXPECT_THROW(ArgInt(args, count, 5, "MeshWTest"), ArgCountError);
    // The array does hold a value at position 2, but the count says 2, so the reader has to go by
    // the count and raise the error before it looks at the entry.
    EXPECT_THROW(ArgInt(args, 2, 2, "MeshWTest"), ArgCountError);
}

// Element numbers are 1-based: 1..count name elements, everything else (the extremes included)
// names none and converts without overflow.
TEST(Arguments, ElementNumbersAreRangeCheckedBeforeConversion) {
    struct Case { int number, count, index; };
    // Each row is the script's number, the element count and the expected index. INT_MIN - 1 does
    // not fit in an int, so the range test has to come before the subtraction; INT_MAX of INT_MAX
    // is the largest number that still names an element.
    const Case cases[] = {
        {1, 5, 0}, {5, 5, 4}, {6, 5, -1}, {0, 5, -1}, {-1, 5, -1}, {1, 0, -1},
        {INT_MIN, 5, -1}, {INT_MIN + 1, 5, -1}, {INT_MAX, 5, -1}, {INT_MAX, INT_MAX, INT_MAX - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ElementIndex(c.number, c.count), c.index) << c.number << " of " << c.count;
}

TEST(Arguments, BitArrayCutToACount) {
    BitArray bits(10);
    bits.Set(2);
    bits.Set(8);
    Value* args[] = {new BitArrayValue(bits)};
    // Cutting the 10-bit set to 5 drops bit 8 and keeps bit 2. The result has the length asked
    // for, so callers can index it by element without a further range check.
    const BitArray shorter = ArgBitArrayCut(args, 1, 0, 5, "MeshWTest");
    EXPECT_EQ(shorter.GetSize(), 5);
    EXPECT_EQ(BitIndices(shorter), (std::vector<int>{2}));
    // The same call also lengthens: bits 2 and 8 stay and everything from 10 to 69 is clear.
    const BitArray longer = ArgBitArrayCut(args, 1, 0, 70, "MeshWTest");
    EXPECT_EQ(longer.GetSize(), 70);
    EXPECT_EQ(BitIndices(longer), (std::vector<int>{2, 8}));
}

TEST(ScriptText, FormatsLikePrintfAtAnyLength) {
    EXPECT_EQ(FormatScriptText("$.EditablePoly.SetSelection #Edge #{%d..%d}", 2, 5),
              "$.EditablePoly.SetSelection #Edge #{2..5}");
    EXPECT_EQ(FormatScriptText("x = %.3f", 0.5), "x = 0.500");
    // A formatted length of zero is a proper result and must not be taken for a failure.
    EXPECT_EQ(FormatScriptText("%s", ""), "");
    // Far longer than the other texts, so a result cut off at some fixed buffer size would differ
    // from the expected string.
    const std::string name(3000, 'n');
    EXPECT_EQ(FormatScriptText("$%s.pos", name.c_str()), "$" + name + ".pos");
}

TEST(Results, ElementNumbersCrossTheBoundaryOneBased) {
    EXPECT_EQ(IndexResult(0)->to_int(), 1);
    EXPECT_EQ(IndexResult(41)->to_int(), 42);
    // The index -1, meaning no element, becomes 0 for the script, which no valid element number
    // can be.
    EXPECT_EQ(IndexResult(-1)->to_int(), 0);
    EXPECT_EQ(SetResult(MakeBits(4, {0, 3}))->to_bitarray(), MakeBits(4, {0, 3}));
}

TEST(Levels, ModifierNumbering) {
    // The two arrays are read in pairs: mesh level 3 corresponds to modifier level 4, the other
    // known levels keep their number, and the unknown level 7 falls back to 0.
    const int mesh[] = {0, 1, 2, 3, 7};
    const int mod[] = {0, 1, 2, 4, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ModifierLevelFromMeshLevel(mesh[i]), mod[i]) << mesh[i];
    EXPECT_EQ(MeshLevelFromModifierLevel(4), 3);
    // Modifier level 3 has no partner among the mesh levels. Passing it through unchanged would
    // confuse it with the mesh's face level.
    EXPECT_EQ(MeshLevelFromModifierLevel(3), 0);
    EXPECT_EQ(MeshLevelFromModifierLevel(2), 2);
}

TEST(Levels, CurrentSelectionOfOtherLevelsIsEmpty) {
    MNMesh m = MakeQuadGrid(2, 2);
    m.e[5].SetFlag(MN_SEL);
    EXPECT_EQ(BitIndices(CurrentSelection(m, 2)), (std::vector<int>{5}));
    EXPECT_EQ(CurrentSelection(m, 2).GetSize(), m.nume);
    // For a level without flags the set has length 0 and is not just clear, so a caller must not
    // index it by element.
    EXPECT_EQ(CurrentSelection(m, 0).GetSize(), 0);
    EXPECT_EQ(CurrentSelection(m, 4).GetSize(), 0);
}

// ---- selection write-back -----------------------------------------------------------------------

class SelectionWrite : public EditedObjectTest {};

TEST_P(SelectionWrite, WritesTheLevelAndRecordsOnlyOnTheEditablePoly) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(2, 2), /*openHold=*/true);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    // Selected by hand beforehand, so that an edge write which also cleared the other levels would
    // be noticed below.
    Mesh().f[0].SetFlag(MN_SEL);
    // Drops what building and looking up have traced; the searches below then find records of the
    // write and the refresh alone.
    HostTraceClear();
    SelectionWriteBack(t, 2, MakeBits(Mesh().nume, {1, 6}));
    // A separate call, because the write-back does not bring the display up to date by itself. It
    // comes after the write so that the refresh shows the new selection.
    RefreshEditTarget(t);
    EXPECT_EQ(BitIndices(CurrentSelection(Mesh(), 2)), (std::vector<int>{1, 6}));
    EXPECT_EQ(BitIndices(CurrentSelection(Mesh(), 3)), (std::vector<int>{0}));
    if (IsModifier()) {
        // Bits 1 and 6 appear as 2 and 7, since the trace prints element numbers one-based.
        const int set = TraceIndexOf("SetModifierSelection 2 #{2,7}");
        // Has to stop the test on failure, because the position found is the starting point of the
        // next search.
        ASSERT_GE(set, 0);
        // Searching from the write onwards ties the check to the order: a refresh made before the
        // write would not count.
        EXPECT_GT(TraceIndexOf("RefreshPolyModifier", set), set);
        EXPECT_EQ(HeldRecordsOf<MeshWSelectRestore>(), 0);
    } else {
        EXPECT_EQ(HeldRecordsOf<MeshWSelectRestore>(), 1);
        const int notify = TraceIndexOf("NotifyPolyChanged 16");
        ASSERT_GE(notify, 0);
        EXPECT_GT(TraceIndexOf("RefreshPolyObject", notify), notify);
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, SelectionWrite, ::testing::ValuesIn(AllEditKinds()),
                         EditKindParamName);

class ApplySelectionTest : public SceneFixture {};

TEST_F(ApplySelectionTest, RecordsOnlyWhileHolding) {
    // Built without the hold argument, so no hold is open yet; the first write therefore has
    // nowhere to put a record and still has to set the flags.
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2), HostCtlEditKind::kEditablePoly);
    ApplySelection(s.node, s.poly, *s.mesh, 1, MakeBits(s.mesh->numv, {4}));
    EXPECT_EQ(HostCtlHeldRecords().size(), 0u);
    EXPECT_EQ(BitIndices(CurrentSelection(*s.mesh, 1)), (std::vector<int>{4}));
    HostCtlBeginHold();
    ApplySelection(s.node, s.poly, *s.mesh, 1, MakeBits(s.mesh->numv, {0}));
    // One record in total, made by the second write alone.
    EXPECT_EQ(HeldRecordsOf<MeshWSelectRestore>(), 1);
}

TEST_F(ApplySelectionTest, OtherLevelWritesNoFlagsButRecordsAndSignals) {
    HostTraceScope hostTrace;
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2), HostCtlEditKind::kEditablePoly, true);
    // A vertex and a face are selected first, so that a write to either of these levels by mistake
    // would change the sets read below.
    s.mesh->v[2].SetFlag(MN_SEL);
    s.mesh->f[1].SetFlag(MN_SEL);
    HostTraceClear();
    // Level 4 is none of the three levels that have flags. The set is given the face count on
    // purpose: taken for a face selection, it would select faces 0 and 2 in place of face 1.
    ApplySelection(s.node, s.poly, *s.mesh, 4, MakeBits(s.mesh->numf, {0, 2}));
    EXPECT_EQ(BitIndices(CurrentSelection(*s.mesh, 1)), (std::vector<int>{2}));
    EXPECT_EQ(BitIndices(CurrentSelection(*s.mesh, 3)), (std::vector<int>{1}));
    EXPECT_EQ(HeldRecordsOf<MeshWSelectRestore>(), 1);
    EXPECT_EQ(TraceWithPrefix("NotifyPolyChanged"), (std::vector<std::string>{"NotifyPolyChanged 16"}));
    // ApplySelection notifies but leaves the refresh to its caller, who can then make several
    // changes and refresh once.
    EXPECT_TRUE(TraceWithPrefix("RefreshPolyObject").empty());
}

TEST_F(ApplySelectionTest, ShortSetClearsTheRestAndKeepsOtherFlags) {
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2), HostCtlEditKind::kEditablePoly);
    // Starts with every edge both selected and hidden, so that clearing too little and clearing
    // too much would each show.
    for (int i = 0; i < s.mesh->nume; ++i) s.mesh->e[static_cast<size_t>(i)].SetFlag(MN_SEL | MN_HIDDEN);
    // The set covers edges 0 to 2 of 12. Edges 3 to 11 lie past its end and count as not selected,
    // so they have to be cleared and not left alone.
    ApplySelection(s.node, s.poly, *s.mesh, 2, MakeBits(3, {2}));
    EXPECT_EQ(BitIndices(CurrentSelection(*s.mesh, 2)), (std::vector<int>{2}));
    for (int i = 0; i < s.mesh->nume; ++i) EXPECT_TRUE(s.mesh->e[static_cast<size_t>(i)].GetFlag(MN_HIDDEN));
}

// ---- vertex write-back --------------------------------------------------------------------------

std::vector<VertexMove> MovesUp(const MNMesh& m, int n, float dz = 1.0f) {
    std::vector<VertexMove> moves;
    // Takes vertices 0 to n - 1, so n must not exceed the vertex count. Each target is an absolute
    // position worked out from where the vertex is now; calling this after a preview would start
    // from the previewed positions.
    for (int i = 0; i < n; ++i) moves.push_back({i, m.P(i) + Point3(0.0f, 0.0f, dz)});
    return moves;
}

// The records of the write loop in order, reduced to what the protocol fixes.
std::vector<std::string> WriteProtocol() {
    std::vector<std::string> out;
    for (const std::string& r : HostTraceRecords()) {
        // rfind with position 0 serves as a starts-with test. Of a write only the mode at the end
        // of the record is kept, since vertex and position do not matter to the protocol. A write
        // record without a mode would make substr throw and so fail the test.
        if (r.rfind("SetModifierVertexPosition", 0) == 0)
            out.push_back(r.substr(r.rfind(" mode ")) == " mode 4" ? "write@4" : "write@other");
        else if (r.rfind("Hold::Suspend", 0) == 0 || r.rfind("Hold::Resume", 0) == 0 ||
                 r.rfind("SetVertexWriteModeSetting", 0) == 0 || r.rfind("CommitPolyModifier", 0) == 0 ||
                 r.rfind("PrepareModifierVertexCommit", 0) == 0)
            out.push_back(r);
    }
    return out;
}

std::vector<std::string> ExpectedProtocol(int n, bool prepare) {
    // The write mode is changed before anything else, because every write that follows must
    // already run under it.
    std::vector<std::string> out = {"SetVertexWriteModeSetting 4"};
    if (prepare) out.push_back("PrepareModifierVertexCommit 0");
    // For n = 5 the hold is suspended before write 2 and resumed before write 5, so writes 1 and 5
    // are recorded and 2 to 4 are not. For n = 3 only write 2 is unrecorded. With one or two
    // writes there is nothing in between, and the hold is not suspended at all.
    for (int k = 1; k <= n; ++k) {
        if (n >= 3 && k == 2) out.push_back("Hold::Suspend");
        if (n >= 3 && k == n) out.push_back("Hold::Resume");
        out.push_back("write@4");
    }
    out.push_back("CommitPolyModifier 0");
    // The tests that compare against this list set the mode to 7 beforehand. It is put back after
    // the commit, not before, so the commit still runs in mode 4.
    out.push_back("SetVertexWriteModeSetting 7");
    return out;
}

class ModifierVertexWrite : public SceneFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ModifierVertexWrite, RecordsTheFirstAndLastWriteAndRestoresEverything) {
    HostTraceScope hostTrace;
    const int n = GetParam();
    HostCtlEditScene& s = Build(MakeQuadGrid(3, 3), HostCtlEditKind::kEditPolyModifier, true);
    // Any value other than 4 would do; it has to differ from the mode used for writing, or a
    // missing restore would go unnoticed.
    HostCtlSetVertexWriteModeSetting(7);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    const std::vector<Point3> before = Positions(*s.mesh);
    const std::vector<VertexMove> moves = MovesUp(*s.mesh, n);
    HostTraceClear();
    VertexWriteBack(t, moves);

    EXPECT_EQ(WriteProtocol(), ExpectedProtocol(n, false));
    EXPECT_EQ(HostCtlVertexWriteModeSetting(), 7);
    EXPECT_FALSE(theHold.IsSuspended());
    // Queued writes are committed but not refreshed here. On the modifier the refresh remains with
    // the caller.
    EXPECT_TRUE(TraceWithPrefix("RefreshPolyModifier").empty());
    // The modifier path relies on the modifier's own records; adding the tool's vertex record as
    // well would record the same move twice.
    EXPECT_EQ(HeldRecordsOf<MeshWVertRestore>(), 0);
    // The modifier records one entry per write it saw while holding: n for 1 and 2, else 2.
    EXPECT_EQ(static_cast<int>(HostCtlHeldRecords().size()), n <= 2 ? n : 2);
    for (const VertexMove& m : moves) EXPECT_EQ(s.mesh->P(m.vert), m.pos);

    // One undo step brings back every moved vertex; redo moves them again.
    HostCtlAcceptHold("move");
    ASSERT_TRUE(HostCtlUndo());
    // The whole mesh is compared. For n = 5 the writes 2 to 4 have no record of their own, so this
    // shows that the first and last records together bring those vertices back too.
    EXPECT_EQ(Positions(*s.mesh), before);
    ASSERT_TRUE(HostCtlRedo());
    for (const VertexMove& m : moves) EXPECT_EQ(s.mesh->P(m.vert), m.pos);
}

// 1 and 2 stay below the limit for suspending the hold, 3 is the smallest count that reaches it,
// and 5 has several unrecorded writes in a row.
INSTANTIATE_TEST_SUITE_P(Counts, ModifierVertexWrite, ::testing::Values(1, 2, 3, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "n" + std::to_string(info.param);
                         });

class ModifierWriteFailure : public SceneFixture {};

TEST_F(ModifierWriteFailure, ReportsResumesRestoresAndDropsEarlierWrites) {
    HostCtlEditScene& s = Build(MakeQuadGrid(3, 3), HostCtlEditKind::kEditPolyModifier, true);
    HostCtlSetVertexWriteModeSetting(7);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    const std::vector<Point3> before = Positions(*s.mesh);
    const std::vector<VertexMove> moves = MovesUp(*s.mesh, 5);
    // The third of five writes falls into the stretch where the hold is suspended, so the way out
    // through the exception has to resume it; failing on the first write would not test that.
    HostCtlFailModifierVertexWrite(3);
    HostCtlListenerClear();
    // The exception ends inside RunOrReport, which prints the given text to the listener and
    // returns false, so the caller goes on running.
    const bool ran = RunOrReport("Error in setvert\n", [&] { VertexWriteBack(t, moves); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(HostCtlListenerText(), "Error in setvert\n");
    EXPECT_FALSE(theHold.IsSuspended());
    // The hold belongs to the caller. A failed write resumes it but neither accepts nor cancels
    // it.
    EXPECT_TRUE(theHold.Holding());
    EXPECT_EQ(HostCtlVertexWriteModeSetting(), 7);
    // The two writes queued before the failure are dropped, not committed: nothing moved,
    // nothing stays queued, and cancelling the hold changes nothing either.
    EXPECT_EQ(Positions(*s.mesh), before);
    // Anything left in the queue would be carried out by the next commit, long after this call
    // reported its failure.
    EXPECT_EQ(s.modifier->PendingCount(), 0);
    HostCtlCancelHold();
    EXPECT_EQ(Positions(*s.mesh), before);
}

TEST_F(ModifierWriteFailure, RunOrReportPassesThroughWhenNothingFails) {
    HostCtlListenerClear();
    int calls = 0;
    // The return value separates a completed run from a reported one; on success the text must not
    // reach the listener.
    EXPECT_TRUE(RunOrReport("Error in splinestuff\n", [&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(HostCtlListenerText(), "");
}

class VertexWrite : public EditedObjectTest {};

TEST_P(VertexWrite, InvalidEntriesAreSkippedAndNotCounted) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(3, 3), true);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    const std::vector<Point3> before = Positions(Mesh());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Two of the six entries can be written, those of vertices 1 and 6. Vertices 2 and 5 exist but
    // get a coordinate that is not finite, and -1 and the vertex count lie just outside either end
    // of the range.
    const std::vector<VertexMove> moves = {{1, Point3(9.0f, 9.0f, 9.0f)},
                                           {2, Point3(nan, 0.0f, 0.0f)},
                                           {-1, Point3(1.0f, 1.0f, 1.0f)},
                                           {Mesh().numv, Point3(1.0f, 1.0f, 1.0f)},
                                           {5, Point3(0.0f, std::numeric_limits<float>::infinity(), 0.0f)},
                                           {6, Point3(7.0f, 7.0f, 7.0f)}};
    HostTraceClear();
    VertexWriteBack(t, moves);
    // Goes through every vertex, so a skipped entry that ended up on some other vertex would be
    // noticed as well.
    for (int i = 0; i < Mesh().numv; ++i) {
        const Point3 want = i == 1 ? Point3(9.0f, 9.0f, 9.0f)
                            : i == 6 ? Point3(7.0f, 7.0f, 7.0f)
                                     : before[static_cast<size_t>(i)];
        EXPECT_EQ(Mesh().P(i), want) << i;
    }
    if (IsModifier()) {
        // Two real writes: no suspension.
        EXPECT_EQ(TraceWithPrefix("SetModifierVertexPosition").size(), 2u);
        // Six entries went in. Had the count been taken before the filtering, it would have
        // reached three and the hold would have been suspended.
        EXPECT_TRUE(TraceWithPrefix("Hold::Suspend").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, VertexWrite, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

class EditablePolyVertexWrite : public SceneFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(EditablePolyVertexWrite, OneRecordOnlyWhileHoldingAndExactUndo) {
    HostTraceScope hostTrace;
    const bool holding = GetParam();
    // The parameter decides whether a hold is open. The positions and notifications below must be
    // the same either way; the record alone depends on it.
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2), HostCtlEditKind::kEditablePoly, holding);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    const std::vector<Point3> before = Positions(*s.mesh);
    const std::vector<VertexMove> moves = {{4, Point3(1.0f, 1.0f, 3.0f)}, {8, Point3(2.0f, 2.0f, -1.0f)}};
    HostTraceClear();
    VertexWriteBack(t, moves);
    EXPECT_EQ(s.mesh->P(4), moves[0].pos);
    EXPECT_EQ(s.mesh->P(8), moves[1].pos);
    // On the Editable Poly, VertexWriteBack notifies and refreshes by itself, in this order, so
    // the refresh works on a poly that already knows its geometry has changed.
    const int notify = TraceIndexOf("NotifyPolyChanged 2");
    ASSERT_GE(notify, 0);
    EXPECT_GT(TraceIndexOf("RefreshPolyObject", notify), notify);
    EXPECT_EQ(HeldRecordsOf<MeshWVertRestore>(), holding ? 1 : 0);
    // Without a hold no undo step exists, so the rest applies to the holding case only.
    if (!holding) return;
    const std::vector<Point3> after = Positions(*s.mesh);
    HostCtlAcceptHold("move");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Positions(*s.mesh), before);
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(Positions(*s.mesh), after);
}

INSTANTIATE_TEST_SUITE_P(Hold, EditablePolyVertexWrite, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Holding") : std::string("NotHolding");
                         });

TEST_F(ApplySelectionTest, EmptyVertexWriteStillRecordsOnTheEditablePoly) {
    Build(MakeQuadGrid(1, 1), HostCtlEditKind::kEditablePoly, true);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    // The record is put even though no vertex moves. A caller that does not want an undo step
    // without effect has to test for an empty list before calling.
    VertexWriteBack(t, {});
    EXPECT_EQ(HeldRecordsOf<MeshWVertRestore>(), 1);
}

// ---- preview and its commit ---------------------------------------------------------------------

class Preview : public EditedObjectTest {};

TEST_P(Preview, WritesWithoutRecordsThenCommitIsOneUndoStep) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(3, 3), true);
    HostCtlSetVertexWriteModeSetting(7);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    // Taken before the first preview write, as these positions can no longer be read from the mesh
    // afterwards.
    const std::vector<Point3> start = Positions(Mesh());
    std::vector<VertexMove> startMoves;
    for (int i = 0; i < 4; ++i) startMoves.push_back({i, start[static_cast<size_t>(i)]});

    HostTraceClear();
    PreviewWrite(t, MovesUp(Mesh(), 4, 0.5f));
    EXPECT_EQ(Mesh().P(0), start[0] + Point3(0.0f, 0.0f, 0.5f));
    // A hold is open, yet the preview puts nothing into it. A drag can write many times without
    // filling the undo step.
    EXPECT_TRUE(HostCtlHeldRecords().empty());
    if (IsModifier()) {
        EXPECT_EQ(TraceWithPrefix("NotifyModifierGeometryChanged"),
                  (std::vector<std::string>{"NotifyModifierGeometryChanged 2"}));
    } else {
        EXPECT_EQ(TraceWithPrefix("NotifyPolyChanged"), (std::vector<std::string>{"NotifyPolyChanged 2"}));
    }
    // One refresh for all four vertices, not one for each.
    EXPECT_EQ(TraceWithPrefix(IsModifier() ? "RefreshPolyModifier" : "RefreshPolyObject").size(), 1u);

    std::vector<VertexMove> final;
    // Measured from the start and not from the previewed mesh. The offset of 2.0 differs from the
    // preview's 0.5, so a commit that added to the preview would end at 2.5 and fail.
    for (int i = 0; i < 4; ++i) final.push_back({i, start[static_cast<size_t>(i)] + Point3(0.0f, 0.0f, 2.0f)});
    HostTraceClear();
    // The start positions are handed in because the mesh now holds the previewed ones; a record
    // made from the mesh as it stands would take undo back to the 0.5 offset.
    CommitPreview(t, startMoves, final);
    if (IsModifier()) {
        // A commit follows the same sequence as a plain write, with one extra preparation step
        // between setting the mode and the first write.
        EXPECT_EQ(WriteProtocol(), ExpectedProtocol(4, true));
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Mesh().P(i), start[static_cast<size_t>(i)] + Point3(0.0f, 0.0f, 2.0f));

    // Undo returns to the state before the preview, not to the previewed positions.
    HostCtlAcceptHold("drag");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Positions(Mesh()), start);
}

// A commit whose entries partly name no vertex: the hold's suspension counts only the writes made
// (three of five here), and it is resumed before the last of them.
TEST_P(Preview, CommitCountsOnlyTheWritesMade) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(2, 1), true);  // 6 vertices
    HostCtlSetVertexWriteModeSetting(7);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    const std::vector<Point3> start = Positions(Mesh());
    std::vector<VertexMove> startMoves, final;
    // Vertices 3, 4 and 5 exist, 7 and 9 do not. Counting all five entries would put the resume
    // before a fifth write that never comes.
    for (int v : {3, 4, 5, 7, 9}) {
        // The snapshot has six entries, so it may be indexed for real vertices only; the other two
        // entries get a placeholder position that must never be written.
        const Point3 p = v < 6 ? start[static_cast<size_t>(v)] : Point3();
        startMoves.push_back({v, p});
        final.push_back({v, p + Point3(0.0f, 0.0f, 1.0f)});
    }
    HostTraceClear();
    CommitPreview(t, startMoves, final);
    if (IsModifier()) {
        // Three writes give: write, suspend, write, resume, write.
        EXPECT_EQ(WriteProtocol(), ExpectedProtocol(3, true));
    }
    EXPECT_FALSE(theHold.IsSuspended());
    for (int v : {3, 4, 5}) EXPECT_EQ(Mesh().P(v), start[static_cast<size_t>(v)] + Point3(0.0f, 0.0f, 1.0f));
    // Entries that name no vertex are dropped and must not make the mesh grow.
    EXPECT_EQ(Mesh().numv, 6);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, Preview, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- tool state ---------------------------------------------------------------------------------

int toolStateA = 0;
// Global, like its neighbour, because the hooks below capture nothing and have to reach the
// variables without a test object.
int toolStateB = 0;

TEST(ToolState, ResetRunsEveryRegisteredHook) {
    // The static initializer runs once per process, so repeating the test in the same process does
    // not register the two hooks again.
    static const bool registered = [] {
        RegisterToolStateReset([] { toolStateA = 0; });
        // Sets 1 and not 0, so the final check can tell that this hook really ran and that the
        // state was not just zeroed.
        RegisterToolStateReset([] { toolStateB = 1; });
        return true;
    }();
    ASSERT_TRUE(registered);
    // Both variables get values that neither hook produces, so each check depends on its own hook
    // having run during the reset.
    toolStateA = 5;
    toolStateB = 7;
    ResetToolState();
    EXPECT_EQ(toolStateA, 0);
    EXPECT_EQ(toolStateB, 1);
}

}  // namespace
