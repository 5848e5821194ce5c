// The plug-in's undo records: selection flags of one level and all vertex positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/trace.h"
#include "host/scene/editable_poly.h"
#include "host/scene/node.h"
#include "host/undo/hold.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"
#include "shell/frame.h"
#include "shell/restore.h"
#include "shell/toolkit.h"
#include "host_trace_scope.h"

namespace {

// Checks that the selection and position records put back the state from their construction on
// undo, and the state found at the undo on redo. Some tests put records in the hold, accept it and
// go through the host's undo and redo; others call Restore and Redo on a local record, which
// allows its saved data to be inspected or stretched in between. Each test builds its own scene.
class Records : public SceneFixture {
protected:
    // The hold is already open on return, so a test can put records at once; it must accept the
    // hold before it calls undo.
    HostCtlEditScene& Poly(const MNMesh& mesh) {
        return Build(mesh, HostCtlEditKind::kEditablePoly, /*openHold=*/true);
    }
};

// Copies the positions by value, so that later writes to the mesh leave the result as it was.
std::vector<Point3> Positions(const MNMesh& m) {
    std::vector<Point3> out;
    for (int i = 0; i < m.numv; ++i) out.push_back(m.P(i));
    return out;
}

TEST_F(Records, SelectionUndoAndRedoTouchOnlyTheirLevel) {
    HostTraceScope hostTrace;
    HostCtlEditScene& s = Poly(MakeQuadGrid(2, 2));
    MNMesh& m = *s.mesh;
    m.VertexSelect(MakeBits(m.numv, {0, 8}));
    m.EdgeSelect(MakeBits(m.nume, {1, 2}));
    ApplySelection(s.node, s.poly, m, 2, MakeBits(m.nume, {6, 7, 11}));
    HostCtlAcceptHold("select");
    // A vertex change made after the record must survive the edge record's undo.
    m.VertexSelect(MakeBits(m.numv, {3}));

    // Emptied here so that the counts below cover the undo alone and not the signals of the
    // selection itself.
    HostTraceClear();
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(BitIndices(CurrentSelection(m, 2)), (std::vector<int>{1, 2}));
    // Vertex 3 was selected after the edge record was made; a record that restored every level
    // would bring back 0 and 8.
    EXPECT_EQ(BitIndices(CurrentSelection(m, 1)), (std::vector<int>{3}));
    EXPECT_EQ(TraceWithPrefix("NotifyPolyChanged"), (std::vector<std::string>{"NotifyPolyChanged 16"}));
    EXPECT_EQ(TraceWithPrefix("RefreshPolyObject").size(), 1u);

    HostTraceClear();
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(BitIndices(CurrentSelection(m, 2)), (std::vector<int>{6, 7, 11}));
    EXPECT_EQ(BitIndices(CurrentSelection(m, 1)), (std::vector<int>{3}));
    EXPECT_EQ(TraceWithPrefix("NotifyPolyChanged"), (std::vector<std::string>{"NotifyPolyChanged 16"}));
    EXPECT_EQ(TraceWithPrefix("RefreshPolyObject").size(), 1u);
}

TEST_F(Records, ObjectLevelRecordSavesNothingButStillSignals) {
    HostTraceScope hostTrace;
    HostCtlEditScene& s = Poly(MakeQuadGrid(2, 2));
    MNMesh& m = *s.mesh;
    m.FaceSelect(MakeBits(m.numf, {1}));
    auto* rec = new MeshWSelectRestore(s.node, s.poly, &m, 0);
    // Level 0 has no element flags to save, so the set stays empty and the undo has to leave face
    // 1 selected.
    EXPECT_EQ(rec->undoSelection.GetSize(), 0);
    theHold.Put(rec);
    HostCtlAcceptHold("nothing");
    HostTraceClear();
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(BitIndices(CurrentSelection(m, 3)), (std::vector<int>{1}));
    EXPECT_EQ(TraceWithPrefix("NotifyPolyChanged"), (std::vector<std::string>{"NotifyPolyChanged 16"}));
    EXPECT_EQ(TraceWithPrefix("RefreshPolyObject").size(), 1u);
    HostTraceClear();
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(TraceWithPrefix("NotifyPolyChanged"), (std::vector<std::string>{"NotifyPolyChanged 16"}));
}

TEST_F(Records, TwoRecordsForOneChangeUndoToTheStateBefore) {
    HostCtlEditScene& s = Poly(MakeQuadGrid(2, 2));
    MNMesh& m = *s.mesh;
    m.FaceSelect(MakeBits(m.numf, {0}));
    // A tool's own record, then the one ApplySelection puts.
    theHold.Put(new MeshWSelectRestore(s.node, s.poly, &m, 3));
    // The first record holds {0}. After this write the record made by ApplySelection holds {0, 1},
    // so the two saved states differ.
    m.FaceSelect(MakeBits(m.numf, {0, 1}));  // an intermediate write of the tool
    ApplySelection(s.node, s.poly, m, 3, MakeBits(m.numf, {3}));
    HostCtlAcceptHold("select");
    ASSERT_TRUE(HostCtlUndo());
    // Undo has to run the records last to first: {0, 1} comes back, then {0}. In the other order
    // faces 0 and 1 would stay selected.
    EXPECT_EQ(BitIndices(CurrentSelection(m, 3)), (std::vector<int>{0}));
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(BitIndices(CurrentSelection(m, 3)), (std::vector<int>{3}));
}

TEST_F(Records, SelectionWritesOnlyAsFarAsSavedDataAndMeshReach) {
    HostCtlEditScene& s = Poly(MakeQuadGrid(2, 2));
    MNMesh& m = *s.mesh;
    m.VertexSelect(MakeBits(m.numv, {1}));
    MeshWSelectRestore rec(s.node, s.poly, &m, 1);
    // A 2 by 2 grid has 3 x 3 = 9 vertices, so the saved set covers indices 0 to 8.
    ASSERT_EQ(rec.undoSelection.GetSize(), 9);
    // The mesh grows after the capture; the new vertex keeps its flag.
    const int extra = m.NewVert(Point3(4.0f, 4.0f, 0.0f));
    m.v[static_cast<size_t>(extra)].SetFlag(MN_SEL);
    m.v[5].SetFlag(MN_SEL);
    rec.Restore(1);
    // Of the selected vertices 1, 5 and 9, the nine saved flags keep 1 and clear 5; index 9 lies
    // beyond them and is left alone.
    EXPECT_EQ(BitIndices(CurrentSelection(m, 1)), (std::vector<int>{1, extra}));
    // The redo set is taken at the restore, when the mesh already has ten vertices.
    EXPECT_EQ(rec.redoSelection.GetSize(), 10);
    // A redo set longer than the mesh is read only to the count.
    rec.redoSelection.SetSize(40, 1);
    rec.redoSelection.Set(39);
    rec.Redo();
    // Bit 39 has no vertex and is ignored, while 1, 5 and 9 come from the ten flags captured at
    // the restore.
    EXPECT_EQ(BitIndices(CurrentSelection(m, 1)), (std::vector<int>{1, 5, extra}));
}

TEST_F(Records, EndOfHoldClearsTheHeldFlags) {
    HostCtlEditScene& s = Poly(MakeQuadGrid(1, 1));
    s.node->SetAFlag(A_HELD);
    s.poly->SetAFlag(A_HELD);
    theHold.Put(new MeshWSelectRestore(s.node, s.poly, s.mesh, 1));
    theHold.Put(new MeshWVertRestore(s.poly));
    HostCtlAcceptHold("flags");
    // Both flags were set by hand above, so they can be clear only because accepting the hold
    // reached the records' node and object.
    EXPECT_FALSE(s.node->TestAFlag(A_HELD));
    EXPECT_FALSE(s.poly->TestAFlag(A_HELD));
}

TEST_F(Records, VertexUndoRestoresEveryPositionAndRedoTheMovedOnes) {
    HostTraceScope hostTrace;
    HostCtlEditScene& s = Poly(MakeQuadGrid(2, 2));
    MNMesh& m = *s.mesh;
    const std::vector<Point3> before = Positions(m);
    theHold.Put(new MeshWVertRestore(s.poly));
    m.v[4].p = Point3(1.0f, 1.0f, 5.0f);
    m.v[0].p = Point3(-1.0f, 0.0f, 0.0f);
    HostCtlAcceptHold("move");
    // Taken before vertex 8 moves, which is why the redo expectation below has to patch that
    // entry.
    const std::vector<Point3> after = Positions(m);
    // A later, unrecorded change: undo still puts back every saved position.
    m.v[8].p = Point3(9.0f, 9.0f, 9.0f);
    HostTraceClear();
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Positions(m), before);
    EXPECT_EQ(TraceWithPrefix("NotifyObjectGeometryChanged").size(), 1u);
    // Positions written straight into the mesh leave cached geometry stale, so the undo must mark
    // the cache invalid as well as notify.
    EXPECT_TRUE(s.poly->geomCacheFlags & kObjectGeomCacheInvalid);
    ASSERT_TRUE(HostCtlRedo());
    std::vector<Point3> redone = after;
    redone[8] = Point3(9.0f, 9.0f, 9.0f);  // captured just before the undo
    EXPECT_EQ(Positions(m), redone);
}

TEST_F(Records, VertexRestoreAfterTheCountChangedWritesOnlyTheOverlap) {
    HostCtlEditScene& s = Poly(MakeQuadGrid(1, 1));
    MNMesh& m = *s.mesh;
    MeshWVertRestore rec(s.poly);
    ASSERT_EQ(rec.undoPositions.Count(), 4);
    m.v[2].p = Point3(5.0f, 5.0f, 5.0f);
    const int extra = m.NewVert(Point3(7.0f, 7.0f, 7.0f));
    rec.Restore(1);
    // Index 2 is among the four saved positions and returns to its grid corner; the added vertex,
    // index 4, has no saved entry and stays where it was made.
    EXPECT_EQ(m.P(2), Point3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(m.P(extra), Point3(7.0f, 7.0f, 7.0f));
    EXPECT_EQ(rec.redoPositions.Count(), 5);
    // Redo from a table longer than the mesh stops at the mesh's count.
    rec.redoPositions.Append(Point3(1.0f, 2.0f, 3.0f));
    // The table now has six entries for five vertices: the first five are written and the sixth
    // must neither be read into the mesh nor make it grow.
    rec.Redo();
    EXPECT_EQ(m.P(2), Point3(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(m.numv, 5);
}

TEST_F(Records, RestoreWithoutUndoCapturesNothing) {
    HostCtlEditScene& s = Poly(MakeQuadGrid(1, 1));
    MNMesh& m = *s.mesh;
    MeshWVertRestore rec(s.poly);
    m.v[0].p = Point3(3.0f, 3.0f, 3.0f);
    // With a zero argument the saved positions are still written back, but no redo copy is taken,
    // so the redo table stays empty.
    rec.Restore(0);
    EXPECT_EQ(m.P(0), Point3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(rec.redoPositions.Count(), 0);
}

}  // namespace
