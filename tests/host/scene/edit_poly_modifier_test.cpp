// The Edit Poly modifier: immediate selection and button operations, queued operations applied
// at commit, vertex moves, and the modifier's own undo.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "host/core/trace.h"
#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/scene/interface.h"
#include "host/script/value.h"
#include "host/scene/node.h"
#include "hostctl/hostctl.h"
#include "hostctl/mesh.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"
#include "scene_testing.h"
#include "host_trace_scope.h"

namespace {

// Fixture for tests that need just the modifier. Its Build hides the one of SceneFixture, fixes
// the edit kind and hands back the modifier of the new scene.
class EditPolyModifierTest : public SceneFixture {
protected:
    EditPolyModifier& Build(const MNMesh& mesh, bool openHold = false) {
        return *SceneFixture::Build(mesh, HostCtlEditKind::kEditPolyModifier, openHold).modifier;
    }
    // Reads the selection back from the mesh flags, not from the modifier. Levels are those of
    // SetModifierSelection: 1 vertices, 2 edges, and anything else faces.
    std::vector<int> Sel(int level) {
        BitArray b;
        if (level == 1) Mesh().getVerticesByFlag(b, MN_SEL);
        else if (level == 2) Mesh().getEdgesByFlag(b, MN_SEL);
        else Mesh().getFacesByFlag(b, MN_SEL);
        return BitIndices(b);
    }
};

// ---- selection and levels --------------------------------------------------------------------

TEST_F(EditPolyModifierTest, SelectionIsWrittenAtOnceAndLevelZeroChangesNothing) {
    // Has to be open before the calls whose trace lines are read at the end.
    HostTraceScope hostTrace;
    EditPolyModifier& mod = Build(MakeQuadGrid(2, 2));
    mod.SetModifierSelection(1, MakeBits(9, {0, 8}));
    EXPECT_EQ(Sel(1), std::vector<int>({0, 8}));
    mod.SetModifierSelection(2, MakeBits(3, {0, 2}));  // shorter than the count: the rest clear
    EXPECT_EQ(Sel(2), std::vector<int>({0, 2}));
    mod.SetModifierSelection(3, MakeBits(40, {1, 39}));  // longer: read to the count only
    EXPECT_EQ(Sel(3), std::vector<int>({1}));
    const MNMesh before = Mesh();
    // Level 0 is ignored, and so is 4 below, although 4 does mean faces for
    // SetModifierSelectionLevel.
    mod.SetModifierSelection(0, MakeBits(9, {1, 2, 3}));
    mod.SetModifierSelection(4, MakeBits(4, {0}));
    EXPECT_EQ(MeshDifference(Mesh(), before), "");
    // The trace counts from one, so bits {0, 8} print as #{1,9} and the run 1 to 3 as #{2..4}. It
    // shows the set as it was passed: bit 39 appears although the mesh has no such face, and the
    // ignored calls are listed too.
    EXPECT_EQ(TraceWithPrefix("SetModifierSelection"),
              std::vector<std::string>({"SetModifierSelection 1 #{1,9}", "SetModifierSelection 2 #{1,3}",
                                        "SetModifierSelection 3 #{2,40}", "SetModifierSelection 0 #{2..4}",
                                        "SetModifierSelection 4 #{1}"}));
}

TEST_F(EditPolyModifierTest, SubObjectLevelFollowsTheMeshLevel) {
    EditPolyModifier& mod = Build(MakeQuadGrid(1, 1));
    struct Case {
        int level, meshLevel;
    };
    // Faces are level 4 for the modifier but 3 in the mesh; the other levels are equal.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{4, 3}, Case{0, 0}}) {
        mod.SetModifierSelectionLevel(c.level);
        EXPECT_EQ(Mesh().selLevel, c.meshLevel);
        EXPECT_EQ(mod.GetModifierSelectionLevel(), c.level);
    }
    mod.SetModifierSelectionLevel(2);
    // Refused values leave the level alone. 3 is among them, although it is the mesh's own number
    // for faces.
    for (int bad : {3, 5, -1}) {
        mod.SetModifierSelectionLevel(bad);
        EXPECT_EQ(mod.GetModifierSelectionLevel(), 2) << bad;
    }
    // Set directly on the mesh, past the modifier. The getter still follows, so it reads the mesh
    // level and translates it back to 4.
    Mesh().selLevel = MNM_SL_FACE;
    EXPECT_EQ(mod.GetModifierSelectionLevel(), 4);
}

TEST_F(EditPolyModifierTest, SelectionWritesAreUndoneByTheModifier) {
    EditPolyModifier& mod = Build(MakeQuadGrid(2, 2));
    // Made outside the hold, so it belongs to the state that undo has to bring back.
    mod.SetModifierSelection(2, MakeBits(12, {5}));
    const MNMesh before = Mesh();
    HostCtlBeginHold();
    mod.SetModifierSelection(2, MakeBits(12, {1, 2}));
    mod.SetModifierSelection(3, MakeBits(4, {3}));
    HostCtlAcceptHold("sel");
    // One record for each of the two selection writes; the single undo below reverts both.
    EXPECT_EQ(HostCtlUndoRecordCount(), 2);
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(MeshDifference(Mesh(), before), "");
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(Sel(2), std::vector<int>({1, 2}));
    EXPECT_EQ(Sel(3), std::vector<int>({3}));
}

// ---- button operations -----------------------------------------------------------------------

struct ButtonCase {
    const char* name;
    int code;
    std::function<MNMesh()> mesh;
    // Runs before the snapshot and outside the hold, so undo returns to the prepared state and not
    // to the bare mesh.
    std::function<void(EditPolyModifier&)> prepare;
    std::function<void(const MNMesh&)> check;  // the effect, before any commit
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

// Compares the elements carrying the flag with the expected indices, which must be in ascending
// order. Level 1 checks vertices and any other level faces; edges are not covered.
void FlagsAre(const MNMesh& m, int level, unsigned flag, std::vector<int> expect) {
    std::vector<int> got;
    const int n = level == 1 ? m.numv : m.numf;
    for (int i = 0; i < n; ++i)
        if ((level == 1 ? m.v[static_cast<size_t>(i)].flags : m.f[static_cast<size_t>(i)].flags) & flag) got.push_back(i);
    EXPECT_EQ(got, expect);
}

const std::vector<ButtonCase>& ButtonCases() {
    // 9 vertices, 12 edges and 4 faces; vertex 4 is the one in the middle. The counts in the
    // checks start from these.
    auto grid = [] { return MakeQuadGrid(2, 2); };
    static const std::vector<ButtonCase> cases = {
        {"HideVertices", kModOpHideVertex, grid,
         [](EditPolyModifier& m) { m.SetModifierSelection(1, MakeBits(9, {0, 4})); },
         [](const MNMesh& m) {
             FlagsAre(m, 1, MN_HIDDEN, {0, 4});
             // Hiding also takes the vertices out of the selection.
             FlagsAre(m, 1, MN_SEL, {});
         }},
        {"HideFaces", kModOpHideFace, grid, [](EditPolyModifier& m) { m.SetModifierSelection(3, MakeBits(4, {2})); },
         [](const MNMesh& m) { FlagsAre(m, 3, MN_HIDDEN, {2}); }},
        {"UnhideVertices", kModOpUnhideAllVertex, grid,
         [](EditPolyModifier& m) {
             // Hides vertices and a face, so the check can tell that unhiding vertices leaves the
             // face hidden.
             m.SetModifierSelection(1, MakeBits(9, {1, 2}));
             m.ModifierButtonOp(kModOpHideVertex);
             m.SetModifierSelection(3, MakeBits(4, {0}));
             m.ModifierButtonOp(kModOpHideFace);
         },
         [](const MNMesh& m) {
             FlagsAre(m, 1, MN_HIDDEN, {});
             FlagsAre(m, 3, MN_HIDDEN, {0});
         }},
        {"UnhideFaces", kModOpUnhideAllFace, grid,
         [](EditPolyModifier& m) {
             m.SetModifierSelection(3, MakeBits(4, {0, 3}));
             m.ModifierButtonOp(kModOpHideFace);
         },
         [](const MNMesh& m) { FlagsAre(m, 3, MN_HIDDEN, {}); }},
        {"HideUnselectedVertices", kModOpHideUnselectedVertex, grid,
         [](EditPolyModifier& m) { m.SetModifierSelection(1, MakeBits(9, {4})); },
         [](const MNMesh& m) { FlagsAre(m, 1, MN_HIDDEN, {0, 1, 2, 3, 5, 6, 7, 8}); }},
        {"HideUnselectedFaces", kModOpHideUnselectedFace, grid,
         [](EditPolyModifier& m) { m.SetModifierSelection(3, MakeBits(4, {1})); },
         [](const MNMesh& m) { FlagsAre(m, 3, MN_HIDDEN, {0, 2, 3}); }},
        {"DeleteFacesKeepingIsolated", kModOpDeleteFace, [] { return MakeQuadGrid(3, 3); },
         [](EditPolyModifier& m) {
             m.SetDeleteIsolatedVerts(false);
             m.SetModifierSelection(3, MakeBits(9, {0}));
         },
         [](const MNMesh& m) {
             EXPECT_EQ(m.numf, 8);
             // The 4 x 4 vertices all stay, including the corner that no face uses any more.
             EXPECT_EQ(m.numv, 16);
         }},
        {"DeleteFacesAndIsolated", kModOpDeleteFace, [] { return MakeQuadGrid(3, 3); },
         [](EditPolyModifier& m) { m.SetModifierSelection(3, MakeBits(9, {0})); },
         [](const MNMesh& m) {
             EXPECT_EQ(m.numf, 8);
             // Of the corners of face 0 only the grid corner belongs to no other face, so 16 - 1 =
             // 15. The prepare step does not touch the isolated vertex setting, so this also
             // relies on it being on from the start.
             EXPECT_EQ(m.numv, 15);
         }},
        {"CollapseEdge", kModOpCollapseEdge, grid, [](EditPolyModifier& m) { m.SetModifierSelection(2, MakeBits(12, {1})); },
         [](const MNMesh& m) { EXPECT_EQ(m.numv, 8); }},
        {"ConnectEdges", kModOpConnectEdge, grid,
         [](EditPolyModifier& m) { m.SetModifierSelection(2, MakeBits(12, {0, 2})); },
         [](const MNMesh& m) {
             // Each of the two edges gets one new vertex, 9 + 2 = 11, and the new edge between
             // them cuts one face in two.
             EXPECT_EQ(m.numv, 11);
             EXPECT_EQ(m.numf, 5);
         }},
        {"ConnectVertices", kModOpConnectVertex, grid,
         [](EditPolyModifier& m) { m.SetModifierSelection(1, MakeBits(9, {0, 4})); },
         [](const MNMesh& m) {
             EXPECT_EQ(m.nume, 13);
             // The new edge is appended after edges 0 to 11 and comes out selected.
             EXPECT_TRUE(m.e[12].GetFlag(MN_SEL));
         }},
        {"RemoveVertex", kModOpRemoveVertex, grid,
         [](EditPolyModifier& m) { m.SetModifierSelection(1, MakeBits(9, {4})); },
         [](const MNMesh& m) {
             EXPECT_EQ(m.numv, 8);
             // The middle vertex touches all four faces, so removing it merges them into one.
             EXPECT_EQ(m.numf, 1);
         }},
        {"RemoveEdges", kModOpRemoveEdge, grid,
         [](EditPolyModifier& m) { m.SetModifierSelection(2, MakeBits(12, {1})); },
         [](const MNMesh& m) {
             // Edge 1 lies between two faces; removing it merges them, 4 - 1 = 3, and takes no
             // vertex along.
             EXPECT_EQ(m.numf, 3);
             EXPECT_EQ(m.nume, 11);
             EXPECT_EQ(m.numv, 9);
         }},
    };
    return cases;
}

// Adds the parameter that TEST_P needs to the modifier fixture.
class ButtonOpTest : public EditPolyModifierTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonOpTest, TakesEffectAtOnceAndUndoesExactly) {
    const ButtonCase& c = GetParam();
    EditPolyModifier& mod = Build(c.mesh());
    c.prepare(mod);
    const MNMesh before = Mesh();
    // Opened after the prepare step, so the undo step holds this one operation only.
    HostCtlBeginHold();
    EXPECT_TRUE(mod.ModifierButtonOp(c.code));
    HostCtlAcceptHold("op");
    c.check(Mesh());
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
    // Button operations go straight to the mesh and leave nothing queued for a commit.
    EXPECT_EQ(mod.PendingCount(), 0);
    const MNMesh after = Mesh();
    ASSERT_TRUE(HostCtlUndo());
    // Compares the complete meshes, so a flag or index that undo fails to restore shows up as well
    // as a wrong count.
    EXPECT_EQ(MeshDifference(Mesh(), before), "");
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(MeshDifference(Mesh(), after), "");
}

// The case name becomes part of the test name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Codes, ButtonOpTest, ::testing::ValuesIn(ButtonCases()),
                         [](const ::testing::TestParamInfo<ButtonCase>& i) { return std::string(i.param.name); });

TEST_F(EditPolyModifierTest, UnknownAndFinishCodesChangeNothing) {
    // Built with the hold already open, so any record an operation makes would show in the count.
    EditPolyModifier& mod = Build(MakeQuadGrid(2, 2), true);
    mod.SetModifierSelection(2, MakeBits(12, {1}));
    const MNMesh before = Mesh();
    // Counted after the selection write, which may have made a record of its own.
    const size_t records = HostCtlHeldRecords().size();
    // The finish code is recognized and returns true, unlike the unknown codes below, but it does
    // just as little.
    EXPECT_TRUE(mod.ModifierButtonOp(kModOpFinish));
    for (int code : {0, 7, 12, 42, 51, 999}) EXPECT_FALSE(mod.ModifierButtonOp(code)) << code;
    EXPECT_EQ(MeshDifference(Mesh(), before), "");
    EXPECT_EQ(HostCtlHeldRecords().size(), records);
}

// ---- properties --------------------------------------------------------------------------------

// The integer properties of both edited objects take exactly their range; a refused value leaves
// the setting as it was.
struct RangeCase {
    const char* name;
    HostCtlEditKind kind;
    // Takes the whole scene, so one test body serves both objects: each lambda picks the poly or
    // the modifier.
    std::function<bool(HostCtlEditScene&, int)> set;
    std::function<int(HostCtlEditScene&)> get;
    // Both ends are accepted values. For PolyPinch, -100 and 100 are taken, -101 and 101 refused,
    // and the setting starts at 0.
    int lo, hi, initial;
};

class PropertyRangeTest : public SceneFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PropertyRangeTest, AcceptsTheRangeAndRefusesBeyondIt) {
    const RangeCase& c = GetParam();
    HostCtlEditScene& s = Build(MakeQuadGrid(1, 1), c.kind);
    EXPECT_EQ(c.get(s), c.initial);
    EXPECT_FALSE(c.set(s, c.lo - 1));
    EXPECT_FALSE(c.set(s, c.hi + 1));
    EXPECT_EQ(c.get(s), c.initial);
    EXPECT_TRUE(c.set(s, c.lo));
    EXPECT_EQ(c.get(s), c.lo);
    EXPECT_TRUE(c.set(s, c.hi));
    EXPECT_EQ(c.get(s), c.hi);
    // Refused once more with the setting off its initial value, to show that a refusal keeps the
    // current value and does not reset it.
    EXPECT_FALSE(c.set(s, c.hi + 1));
    EXPECT_EQ(c.get(s), c.hi);
}

constexpr HostCtlEditKind kPoly = HostCtlEditKind::kEditablePoly;
constexpr HostCtlEditKind kMod = HostCtlEditKind::kEditPolyModifier;

// The rows for the poly and the modifier mirror each other, with the same limits for matching
// settings. The three numbers at the end of a row are lowest, highest and initial value.
INSTANTIATE_TEST_SUITE_P(
    BothKinds, PropertyRangeTest,
    ::testing::Values(
        RangeCase{"PolySegments", kPoly, [](HostCtlEditScene& s, int n) { return s.poly->SetConnectEdgeSegments(n); },
                  [](HostCtlEditScene& s) { return s.poly->ConnectEdgeSegments(); }, 1, 1000, 1},
        RangeCase{"PolyPinch", kPoly, [](HostCtlEditScene& s, int n) { return s.poly->SetConnectEdgePinch(n); },
                  [](HostCtlEditScene& s) { return s.poly->ConnectEdgePinch(); }, -100, 100, 0},
        RangeCase{"PolySlide", kPoly, [](HostCtlEditScene& s, int n) { return s.poly->SetConnectEdgeSlide(n); },
                  [](HostCtlEditScene& s) { return s.poly->ConnectEdgeSlide(); }, -100, 100, 0},
        RangeCase{"PolyTesselateBy", kPoly, [](HostCtlEditScene& s, int n) { return s.poly->SetTesselateBy(n); },
                  [](HostCtlEditScene& s) { return s.poly->TesselateBy(); }, 0, 1, 0},
        RangeCase{"ModSegments", kMod, [](HostCtlEditScene& s, int n) { return s.modifier->SetConnectEdgeSegments(n); },
                  [](HostCtlEditScene& s) { return s.modifier->ConnectEdgeSegments(); }, 1, 1000, 1},
        RangeCase{"ModPinch", kMod, [](HostCtlEditScene& s, int n) { return s.modifier->SetConnectEdgePinch(n); },
                  [](HostCtlEditScene& s) { return s.modifier->ConnectEdgePinch(); }, -100, 100, 0},
        RangeCase{"ModSlide", kMod, [](HostCtlEditScene& s, int n) { return s.modifier->SetConnectEdgeSlide(n); },
                  [](HostCtlEditScene& s) { return s.modifier->ConnectEdgeSlide(); }, -100, 100, 0},
        RangeCase{"ModTessellateByFace", kMod,
                  [](HostCtlEditScene& s, int n) { return s.modifier->SetTessellateByFace(n); },
                  [](HostCtlEditScene& s) { return s.modifier->TessellateByFace(); }, 0, 1, 0}),
    [](const ::testing::TestParamInfo<RangeCase>& i) { return std::string(i.param.name); });

// ---- queued operations -----------------------------------------------------------------------

TEST_F(EditPolyModifierTest, CreationsAndDivisionsWaitForTheCommitAndApplyInOrder) {
    EditPolyModifier& mod = Build(MakeQuadGrid(1, 1));  // vertices 0..3, face 0
    EXPECT_TRUE(mod.DivideModifierEdge(0, 0.5f));        // becomes vertex 4
    // Queued calls return the index the element will have after the commit. The mesh has vertices
    // 0 to 3 and the queued division takes 4, so this one gets 5.
    EXPECT_EQ(mod.CreateModifierVertex(Point3(0.5f, -1.0f, 0.0f)), 5);
    Tab<int> tri;
    // Corners 4 and 5 exist only in the queue so far, which is why the commit must apply the
    // operations in the order they were made. Running 4 to 0 is opposite to face 0, as a shared
    // edge requires.
    for (int v : {4, 0, 5}) tri.Append(v);
    EXPECT_EQ(mod.CreateModifierFace(tri), 1);
    EXPECT_EQ(Mesh().numv, 4) << "nothing applied before the commit";
    // The face count is that of the mesh; the queued face is not included.
    EXPECT_EQ(mod.ModifierFaceCount(), 1);
    EXPECT_EQ(mod.PendingCount(), 3);
    mod.CommitPolyModifier(0);
    EXPECT_EQ(mod.PendingCount(), 0);
    // 4 vertices, plus one from the division and one created.
    EXPECT_EQ(Mesh().numv, 6);
    EXPECT_EQ(mod.ModifierFaceCount(), 2);
    // Halfway along edge 0, from (0,0,0) to (1,0,0).
    EXPECT_EQ(Mesh().P(4), Point3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(Sel(1), std::vector<int>({4, 5})) << "new vertices are selected";
    EXPECT_EQ(Sel(3), std::vector<int>({1}));
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
}

TEST_F(EditPolyModifierTest, RefusedFaceLeavesTheFaceCount) {
    EditPolyModifier& mod = Build(MakeQuadGrid(1, 1));
    Tab<int> same;
    for (int v : {0, 1, 2}) same.Append(v);  // runs along 0-1 the way face 0 does
    const int f0 = mod.ModifierFaceCount();
    // The direction clash is not noticed while queuing, so the call still promises index 1. The
    // commit then drops the face, so callers have to compare the face count before and after.
    EXPECT_EQ(mod.CreateModifierFace(same), 1);
    mod.CommitPolyModifier(0);
    EXPECT_EQ(mod.ModifierFaceCount(), f0);
    Tab<int> two;
    two.Append(0);
    two.Append(1);
    // Too few corners are refused at once, with -1 and nothing queued.
    EXPECT_EQ(mod.CreateModifierFace(two), -1);
    EXPECT_EQ(mod.PendingCount(), 0);
}

TEST_F(EditPolyModifierTest, QueuedCallsRefuseBadInput) {
    EditPolyModifier& mod = Build(MakeQuadGrid(1, 1));
    EXPECT_FALSE(mod.DivideModifierEdge(-1, 0.5f));
    // One quad has edges 0 to 3, so 4 is the first index out of range.
    EXPECT_FALSE(mod.DivideModifierEdge(4, 0.5f));
    EXPECT_FALSE(mod.DivideModifierEdge(0, std::nanf("")));
    EXPECT_EQ(mod.CreateModifierVertex(Point3(INFINITY, 0.0f, 0.0f)), -1);
    // This call returns nothing, so the pending count below is the only sign that the NaN was
    // refused.
    mod.SetModifierVertexPosition(MakeBits(4, {0}), Point3(std::nanf(""), 0.0f, 0.0f));
    EXPECT_EQ(mod.PendingCount(), 0);
}

TEST_F(EditPolyModifierTest, VertexMovesShowAfterTheCommit) {
    EditPolyModifier& mod = Build(MakeQuadGrid(1, 1));
    // Sets an absolute position, not an offset, so vertices 1 and 2 end up on the same point. Bit
    // 9 has no vertex and is skipped.
    mod.SetModifierVertexPosition(MakeBits(10, {1, 2, 9}), Point3(5.0f, 5.0f, 5.0f));
    // Still the old position, as the move is only queued.
    EXPECT_EQ(Mesh().P(1), Point3(1.0f, 0.0f, 0.0f));
    mod.CommitPolyModifier(0);
    EXPECT_EQ(Mesh().P(1), Point3(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(Mesh().P(2), Point3(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(Mesh().P(0), Point3(0.0f, 0.0f, 0.0f));
}

TEST_F(EditPolyModifierTest, VertexWriteTraceShowsTheSettingAtEachWrite) {
    HostTraceScope hostTrace;
    EditPolyModifier& mod = Build(MakeQuadGrid(1, 1));
    Interface* ip = GetCOREInterface();
    ip->SetVertexWriteModeSetting(4);
    mod.SetModifierVertexPosition(MakeBits(4, {2}), Point3(1.0f, 2.0f, 3.0f));
    // Changed back before the trace is read, so the 4 in the line must have been noted at the time
    // of the write.
    ip->SetVertexWriteModeSetting(0);
    EXPECT_EQ(TraceWithPrefix("SetModifierVertexPosition"),
              std::vector<std::string>({"SetModifierVertexPosition #{3} [1,2,3] mode 4"}));
}

// The write pattern of a vertex write-back: suspended before write 2 and resumed before write n
// when n >= 3. One record per write made while holding; undo still restores every vertex.
TEST_F(EditPolyModifierTest, RecordsPerUnsuspendedWriteAndUndoRestoresEveryVertex) {
    struct Case {
        int n;
        int records;
    };
    // With 1 or 2 writes nothing is suspended and each makes a record. With 3, write 2 makes none;
    // with 5, writes 2, 3 and 4 make none. Both leave 2 records, from the first and the last
    // write.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{5, 2}}) {
        EditPolyModifier& mod = Build(MakeQuadGrid(3, 1));  // 8 vertices
        const MNMesh before = Mesh();
        HostCtlBeginHold();
        for (int k = 1; k <= c.n; ++k) {
            if (c.n >= 3 && k == 2) theHold.Suspend();
            // Comes before the last write, so that one is recorded again. For n = 3 the suspension
            // covers write 2 alone.
            if (c.n >= 3 && k == c.n) theHold.Resume();
            // Write k moves vertex k - 1 to x = 10k, so every vertex has its own target and a
            // mixed-up one would be noticed.
            mod.SetModifierVertexPosition(MakeBits(8, {k - 1}), Point3(10.0f * k, 0.0f, 1.0f));
        }
        mod.CommitPolyModifier(0);
        // Counted after the commit, which therefore adds no record of its own.
        EXPECT_EQ(static_cast<int>(HostCtlHeldRecords().size()), c.records) << c.n;
        HostCtlAcceptHold("move");
        for (int k = 1; k <= c.n; ++k) EXPECT_EQ(Mesh().P(k - 1).x, 10.0f * k);
        ASSERT_TRUE(HostCtlUndo());
        // Covers the vertices written while suspended too: they come back although their writes
        // made no record.
        EXPECT_EQ(MeshDifference(Mesh(), before), "") << c.n;
        ASSERT_TRUE(HostCtlRedo());
        for (int k = 1; k <= c.n; ++k) EXPECT_EQ(Mesh().P(k - 1).x, 10.0f * k) << c.n;
        // The next pass builds a new scene, and nothing of this one is used after the reset.
        HostCtlReset();
    }
}

TEST_F(EditPolyModifierTest, CancelBeforeTheCommitDropsTheQueuedOperations) {
    EditPolyModifier& mod = Build(MakeQuadGrid(1, 1));
    const MNMesh before = Mesh();
    HostCtlBeginHold();
    mod.CreateModifierVertex(Point3(9.0f, 9.0f, 0.0f));
    mod.DivideModifierEdge(1, 0.5f);
    mod.SetModifierVertexPosition(MakeBits(4, {0}), Point3(1.0f, 1.0f, 1.0f));
    // The operations were never applied, so cancelling has to empty the queue as well as restore
    // the mesh.
    HostCtlCancelHold();
    EXPECT_EQ(mod.PendingCount(), 0);
    // A commit after the cancel would apply anything left in the queue.
    mod.CommitPolyModifier(0);
    EXPECT_EQ(MeshDifference(Mesh(), before), "");
}

TEST_F(EditPolyModifierTest, CreatedThenDeletedFaceCancelsBackExactly) {
    // The shape of face creation that turns out facing away: create, commit, select, delete,
    // cancel.
    EditPolyModifier& mod = Build(MakeQuadGrid(1, 1));
    // Created and committed outside the hold, so vertex 4 is part of the state to return to.
    mod.CreateModifierVertex(Point3(0.5f, -1.0f, 0.0f));
    mod.CommitPolyModifier(0);
    const MNMesh before = Mesh();
    HostCtlBeginHold();
    Tab<int> c;
    // Face 0 runs from 0 to 1; going from 1 to 0 here is the opposite direction, so the commit
    // accepts the face.
    for (int v : {1, 0, 4}) c.Append(v);
    const int f0 = mod.ModifierFaceCount();
    const int r = mod.CreateModifierFace(c);
    mod.CommitPolyModifier(0);
    // If the commit had refused the face, the deletion below would have nothing to act on and the
    // test would pass for no reason.
    ASSERT_EQ(mod.ModifierFaceCount(), f0 + 1);
    // The index returned when the face was queued is valid for the committed face.
    mod.SetModifierSelection(3, MakeBits(Mesh().numf, {r}));
    // Deleting the face leaves vertex 4 without any face; with the setting on it would be removed
    // too.
    mod.SetDeleteIsolatedVerts(false);
    mod.ModifierButtonOp(kModOpDeleteFace);
    // Has to revert the committed face, the selection and the deletion together, in reverse order.
    HostCtlCancelHold();
    EXPECT_EQ(MeshDifference(Mesh(), before), "");
}

TEST_F(EditPolyModifierTest, CommittedTopologyUndoesAndRedoesExactly) {
    MNMesh grid = MakeQuadGrid(2, 2);
    // Adds a map channel, so the exact comparisons also cover map data that the divisions and the
    // connect change.
    grid.InitMap(1);
    EditPolyModifier& mod = Build(grid);
    mod.SetModifierSelectionLevel(2);
    const MNMesh before = Mesh();
    HostCtlBeginHold();
    mod.DivideModifierEdge(1, 0.3f);
    mod.DivideModifierEdge(6, 0.6f);
    mod.CommitPolyModifier(0);
    // The grid has 9 vertices, so the two divisions become vertices 9 and 10. The bit array is
    // sized after the commit to include them.
    mod.SetModifierSelection(1, MakeBits(Mesh().numv, {9, 10}));
    mod.ModifierButtonOp(kModOpConnectVertex);
    HostCtlAcceptHold("loop");
    const MNMesh after = Mesh();
    // 9 + 2 = 11: connecting the two vertices adds an edge but no vertex.
    EXPECT_EQ(after.numv, 11);
    EXPECT_EQ(MeshIntegrityReport(after), "");
    // One step takes back both divisions, the selection and the connect, since they were all made
    // in one hold.
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(MeshDifference(Mesh(), before), "");
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(MeshDifference(Mesh(), after), "");
}

TEST_F(EditPolyModifierTest, InjectedWriteFailureRaisesAndQueuesNothing) {
    EditPolyModifier& mod = Build(MakeQuadGrid(1, 1));
    // Makes the second write from here fail: the first one below goes through and the next one
    // throws.
    HostCtlFailModifierVertexWrite(2);
    mod.SetModifierVertexPosition(MakeBits(4, {0}), Point3(1.0f, 1.0f, 1.0f));
    EXPECT_THROW(mod.SetModifierVertexPosition(MakeBits(4, {1}), Point3(2.0f, 2.0f, 2.0f)), ScriptError);
    // Only the first write is in the queue; the one that threw left nothing behind.
    EXPECT_EQ(mod.PendingCount(), 1);
    // The failure happens once, so the same write now succeeds.
    mod.SetModifierVertexPosition(MakeBits(4, {1}), Point3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(mod.PendingCount(), 2);
}

TEST_F(EditPolyModifierTest, TessellateOperationAppliesAtTheCommit) {
    struct Case {
        int byFace;
        int numv, numf;
    };
    // Either way the selected quad is replaced by 4 faces, 4 - 1 + 4 = 7. By face adds only a
    // centre vertex, 9 + 1 = 10; the other way also adds one on each of the 4 sides, 9 + 4 + 1 =
    // 14.
    for (const Case& c : {Case{1, 10, 7}, Case{0, 14, 7}}) {
        EditPolyModifier& mod = Build(MakeQuadGrid(2, 2));
        mod.SetModifierSelectionLevel(4);
        mod.SetModifierSelection(3, MakeBits(4, {0}));
        // An unknown operation name is refused; the accepted one below is written in lower case.
        EXPECT_FALSE(mod.SetOperation("Chamfer"));
        EXPECT_TRUE(mod.SetOperation("tessellate"));
        ASSERT_TRUE(mod.SetTessellateByFace(c.byFace));
        // Choosing the operation and its setting does not touch the mesh before the commit.
        EXPECT_EQ(Mesh().numf, 4);
        mod.CommitPolyModifier(0);
        EXPECT_EQ(Mesh().numv, c.numv) << c.byFace;
        EXPECT_EQ(Mesh().numf, c.numf) << c.byFace;
        EXPECT_EQ(mod.CurrentOperation(), EditPolyModifier::kOpNone);
        // A second commit would split the faces again if the operation were still active.
        mod.CommitPolyModifier(0);
        EXPECT_EQ(Mesh().numf, c.numf) << "the operation ends with its commit";
        HostCtlReset();
    }
}

TEST_F(EditPolyModifierTest, PreviewNoticeRebuildsTheEvaluatedState) {
    HostTraceScope hostTrace;
    EditPolyModifier& mod = Build(MakeQuadGrid(1, 1));
    SceneNode* node = Scene().node;
    // Evaluates the node once, so that there is an earlier state for the notice to replace.
    EXPECT_EQ(node->NodeWorldState(0).TriMesh()->verts[0], Point3(0.0f, 0.0f, 0.0f));
    // Written straight into the mesh, so nothing but the notice below tells the node of the
    // change.
    Mesh().P(0) = Point3(0.0f, 0.0f, 3.0f);
    mod.NotifyModifierGeometryChanged(kPolyPartGeometry);
    EXPECT_EQ(node->NodeWorldState(0).TriMesh()->verts[0], Point3(0.0f, 0.0f, 3.0f));
    mod.PrepareModifierCommit(0);
    mod.RefreshPolyModifier();
    // The trace line carries a longer name than the method called, followed by its argument.
    EXPECT_EQ(TraceWithPrefix("PrepareModifierVertexCommit"), std::vector<std::string>({"PrepareModifierVertexCommit 0"}));
    EXPECT_EQ(TraceWithPrefix("RefreshPolyModifier").size(), 1u);
}

}  // namespace
