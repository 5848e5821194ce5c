// Shared topology operations on both kinds of edited object.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "host/core/trace.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/scene/node.h"
#include "host/undo/hold.h"
#include "hostctl/mesh.h"
#include "hostctl/view.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"
#include "shell/frame.h"
#include "shell/restore.h"
#include "shell/toolkit.h"
#include "host_trace_scope.h"

namespace {

// Slots flagged MN_DEAD still lie below numf, so numf alone would count deleted faces. Tests that
// delete or merge faces therefore compare this count.
int LiveFaces(const MNMesh& m) {
    int n = 0;
    for (int i = 0; i < m.numf; ++i) n += m.f[static_cast<size_t>(i)].GetFlag(MN_DEAD) ? 0 : 1;
    return n;
}

// Works like LiveFaces, for vertices. A vertex that was divided in and then removed no longer
// counts here, whatever numv says.
int LiveVerts(const MNMesh& m) {
    int n = 0;
    for (int i = 0; i < m.numv; ++i) n += m.v[static_cast<size_t>(i)].GetFlag(MN_DEAD) ? 0 : 1;
    return n;
}

// Runs each test once for each edit kind. Start builds the mesh and looks up the target, the test
// passes the fields of t to the operation, and the branches on t.isModifier then check the trace
// that kind must leave.
class Topology : public EditedObjectTest {
protected:
    // Stays unset until FindEditTarget fills it, so a test reads t.mesh only after Start or after
    // its own lookup.
    PolyEditTarget t;
    void Start(const MNMesh& mesh, bool hold = false) {
        Build(mesh, hold);
        ASSERT_TRUE(FindEditTarget(t));
        // Clears last, so records made by building the scene and finding the target cannot
        // satisfy, or spoil, the trace checks that follow.
        HostTraceClear();
    }
    // The operations take the kind as an int rather than a bool.
    int Mod() const { return t.isModifier ? 1 : 0; }
    // The trace position of a record, failing the test when it is missing.
    int At(const std::string& record, int from = 0) {
        // The search starts at `from`, so passing the result of one At call to the next also
        // proves that the second record does not come before the first.
        const int i = TraceIndexOf(record, from);
        // This is EXPECT and not ASSERT because ASSERT macros return without a value and cannot be
        // used in a function that returns int.
        EXPECT_GE(i, 0) << "missing trace record: " << record;
        return i;
    }
};

// ---- selection before a host command -------------------------------------------------------------

TEST_P(Topology, SelectBeforeHostCommandWritesWithoutRecordOrRefresh) {
    HostTraceScope hostTrace;
    // The true reaches Build as its hold argument. The Hold::Put check further down relies on a
    // transaction being open.
    Start(MakeQuadGrid(2, 2), true);
    // Taken after Start, so the later comparison covers only the selection write and not the
    // set-up.
    const int depth = HostCtlUndoDepth();
    const BitArray edges = MakeBits(t.mesh->nume, {1, 4});
    SelectBeforeHostCommand(2, edges, t.epoly, t.epolyMod, *t.mesh, Mod());
    BitArray selected;
    t.mesh->getEdgesByFlag(selected, MN_SEL);
    EXPECT_EQ(BitIndices(selected), (std::vector<int>{1, 4}));
    EXPECT_EQ(HostCtlUndoDepth(), depth);
    EXPECT_TRUE(TraceWithPrefix("RefreshPoly").empty());
    EXPECT_TRUE(TraceWithPrefix("CommitPolyModifier").empty());
    if (t.isModifier) {
        // Sets print one-based in the trace: edges 1 and 4 of the bit array appear as 2 and 5.
        At("SetModifierSelection 2 #{2,5}");
        EXPECT_TRUE(TraceWithPrefix("NotifyPolyChanged").empty());
    } else {
        At("NotifyPolyChanged 16");
        // Inside a transaction the user's selection of the level is recorded first.
        EXPECT_EQ(TraceWithPrefix("Hold::Put").size(), 1u);
        // A short set clears the flags beyond its end.
        SelectBeforeHostCommand(1, MakeBits(2, {0}), t.epoly, t.epolyMod, *t.mesh, Mod());
        // Vertex 5 lies past the end of the two-bit sets and is flagged by hand. The next call
        // must clear it, along with vertex 0 from the call before, and leave only vertex 1
        // selected.
        t.mesh->v[5].SetFlag(MN_SEL, true);
        SelectBeforeHostCommand(1, MakeBits(2, {1}), t.epoly, t.epolyMod, *t.mesh, Mod());
        int selected = 0;
        // Walks the full vertex array rather than reading a set back, so a stale flag at any index
        // raises the count above 1.
        for (int i = 0; i < t.mesh->numv; ++i) selected += t.mesh->v[static_cast<size_t>(i)].GetFlag(MN_SEL) ? 1 : 0;
        EXPECT_EQ(selected, 1);
        EXPECT_TRUE(t.mesh->v[1].GetFlag(MN_SEL));
    }
}

// ---- divide and create --------------------------------------------------------------------------

TEST_P(Topology, DivideEdgeAtReturnsTheNewLastVertex) {
    HostTraceScope hostTrace;
    Start(MakeQuadGrid(2, 2));
    // Edge 1 runs from vertex 1 (1, 0) to vertex 4 (1, 1).
    const int v = DivideEdgeAt(1, 0.25f, t.epoly, t.epolyMod, *t.mesh, Mod());
    // A 2 by 2 grid has nine vertices, 0 to 8, so the appended one gets index 9.
    EXPECT_EQ(v, 9);
    EXPECT_EQ(t.mesh->numv, 10);
    // The fraction is measured from the edge's first vertex: a quarter of the way from (1, 0) to
    // (1, 1) is (1, 0.25). Measured from the other end it would be (1, 0.75).
    EXPECT_EQ(t.mesh->P(9), Point3(1.0f, 0.25f, 0.0f));
    EXPECT_EQ(MeshIntegrityReport(*t.mesh), "");
    if (t.isModifier) {
        // The chained positions check the order: edge level first, then the divide, then the
        // commit.
        const int level = At("SetModifierSelectionLevel 2");
        const int divide = At("DivideModifierEdge 1 0.25", level);
        At("CommitPolyModifier 0", divide);
    } else {
        At("DividePolyEdge 1 0.25 select");
        // The divide record is enough for this kind and no object refresh may follow it, unlike
        // CreateVertexAt, where one refresh is expected.
        EXPECT_TRUE(TraceWithPrefix("RefreshPolyObject").empty());
    }
}

// Covers both ends of the index range: -1 lies just below it and nume just above the last edge.
// Both give -1 and leave the four vertices of the single quad untouched.
TEST_P(Topology, DivideEdgeAtOfNoEdgeReportsNoVertex) {
    Start(MakeQuadGrid(1, 1));
    EXPECT_EQ(DivideEdgeAt(-1, 0.5f, t.epoly, t.epolyMod, *t.mesh, Mod()), -1);
    EXPECT_EQ(DivideEdgeAt(t.mesh->nume, 0.5f, t.epoly, t.epolyMod, *t.mesh, Mod()), -1);
    EXPECT_EQ(t.mesh->numv, 4);
}

TEST_P(Topology, CreateVertexAtTakesTheWorldPointIntoObjectSpace) {
    HostTraceScope hostTrace;
    // Calls Build directly instead of Start, so that the node can be moved before the target is
    // looked up.
    Build(MakeQuadGrid(1, 1));
    HostCtlSetNodeTransform(Scene().node, TransMatrix(Point3(10.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(FindEditTarget(t));
    // The node is moved by 10 along X, so the inverse takes 10 off again: world (11, 2, 3) becomes
    // (1, 2, 3) in object space, which is where vertex 4 must lie.
    const Matrix3 worldToObject = Inverse(NodeTransformNow(t.node));
    const int v = CreateVertexAt(Point3(11.0f, 2.0f, 3.0f), t.epoly, t.epolyMod, worldToObject, Mod());
    EXPECT_EQ(v, 4);
    // An ASSERT, because the next line reads vertex 4, which exists only if the count has grown to
    // five.
    ASSERT_EQ(t.mesh->numv, 5);
    EXPECT_EQ(t.mesh->P(4), Point3(1.0f, 2.0f, 3.0f));
    if (!t.isModifier) {
        // One refresh exactly: none would leave the new vertex unannounced, and a second would be
        // wasted work.
        EXPECT_EQ(TraceWithPrefix("RefreshPolyObject").size(), 1u);
    }
}

// ---- connect and remove -------------------------------------------------------------------------

TEST_P(Topology, ConnectVertsOpReturnsTheNewEdges) {
    HostTraceScope hostTrace;
    Start(MakeQuadGrid(2, 2));
    // Remembers the edge count before the call. New edges are appended, so the first one gets this
    // value as its index.
    const int e0 = t.mesh->nume;
    // Vertices 0 and 4 are opposite corners of face 0.
    const BitArray added = ConnectVertsOp(MakeBits(t.mesh->numv, {0, 4}), t.epoly, t.epolyMod, *t.mesh, Mod());
    ASSERT_EQ(t.mesh->nume, e0 + 1);
    // The result is sized to the edge count after the operation, not before, so that it can hold
    // the bit for the new edge.
    EXPECT_EQ(added.GetSize(), e0 + 1);
    EXPECT_EQ(BitIndices(added), (std::vector<int>{e0}));
    EXPECT_EQ(t.mesh->FindEdgeFromVertToVert(0, 4), e0);
    EXPECT_EQ(MeshIntegrityReport(*t.mesh), "");
    if (t.isModifier) {
        // The inner At runs first and gives the position of the selection record. The outer one
        // searches from there, so the button press must come after the selection was written.
        At("ModifierButtonOp 44", At("SetModifierSelection 1 #{1,5}"));
    } else {
        At("ExecuteMAXScriptScript $.EditablePoly.ConnectVertices ()", At("NotifyPolyChanged 16"));
        // The command path for this kind must leave no records behind in the hold.
        EXPECT_EQ(HostCtlHeldRecords().size(), 0u);
    }
}

// Vertices 0 and 1 already share an edge, so there is nothing to connect. The result is still
// sized to the edge count with no bit set, so a caller can index it without a special case.
TEST_P(Topology, ConnectVertsOpAddingNothingGivesAClearSet) {
    Start(MakeQuadGrid(2, 2));
    const int e0 = t.mesh->nume;
    const BitArray added = ConnectVertsOp(MakeBits(t.mesh->numv, {0, 1}), t.epoly, t.epolyMod, *t.mesh, Mod());
    EXPECT_EQ(t.mesh->nume, e0);
    EXPECT_EQ(added.GetSize(), e0);
    EXPECT_EQ(added.NumberSet(), 0);
}

TEST_P(Topology, ConnectEdgesOpReturnsTheNewVertices) {
    HostTraceScope hostTrace;
    Start(MakeQuadGrid(2, 2));
    // With nine vertices in the grid, the two new ones get indices 9 and 10, one on each selected
    // edge.
    const int v0 = t.mesh->numv;
    // Edges 0 (0-1) and 2 (4-3) are opposite sides of face 0.
    const BitArray added = ConnectEdgesOp(MakeBits(t.mesh->nume, {0, 2}), t.epoly, t.epolyMod, *t.mesh, Mod());
    ASSERT_EQ(t.mesh->numv, v0 + 2);
    EXPECT_EQ(added.GetSize(), v0 + 2);
    EXPECT_EQ(BitIndices(added), (std::vector<int>{v0, v0 + 1}));
    EXPECT_GE(t.mesh->FindEdgeFromVertToVert(v0, v0 + 1), 0);
    // The new edge splits face 0 in two, so four faces become five.
    EXPECT_EQ(LiveFaces(*t.mesh), 5);
    EXPECT_EQ(MeshIntegrityReport(*t.mesh), "");
    if (t.isModifier) {
        const int sel = At("SetModifierSelection 2 #{1,3}");
        // The button press must come after the parameters it depends on. Each position is handed
        // to the next search: selection, segments, pinch and slide, then the operation.
        const int seg = At("ExecuteMAXScriptScript (modpanel.getcurrentobject()).connectEdgeSegments = 1", sel);
        const int ps = At(
            "ExecuteMAXScriptScript try((modpanel.getcurrentobject()).connectEdgePinch = 0 ; "
            "(modpanel.getcurrentobject()).connectEdgeSlide = 0)catch()",
            seg);
        At("ModifierButtonOp 43", ps);
    } else {
        // Same order as for the modifier, but the values are set on the selected object itself,
        // and the notification stands in for the selection record.
        const int seg = At("ExecuteMAXScriptScript $.connectEdgeSegments = 1", At("NotifyPolyChanged 16"));
        const int ps = At("ExecuteMAXScriptScript try($.connectEdgePinch = 0 ; $.connectEdgeSlide = 0)catch()", seg);
        At("ExecuteMAXScriptScript $.EditablePoly.ConnectEdges ()", ps);
    }
}

// A leftover setting of three segments must not leak into the result. The operation sets one
// segment itself, so two selected edges still gain one vertex each, two in all.
TEST_P(Topology, ConnectEdgesOpUsesOneSegmentWhateverWasSet) {
    Build(MakeQuadGrid(2, 2));
    if (Scene().modifier)
        Scene().modifier->SetConnectEdgeSegments(3);
    else
        Scene().poly->SetConnectEdgeSegments(3);
    // The lookup comes after the setting is changed, so the operation meets the object with three
    // segments already in place.
    ASSERT_TRUE(FindEditTarget(t));
    const int v0 = t.mesh->numv;
    ConnectEdgesOp(MakeBits(t.mesh->nume, {0, 2}), t.epoly, t.epolyMod, *t.mesh, Mod());
    EXPECT_EQ(t.mesh->numv, v0 + 2);
}

// Edge 1 lies between two of the four quads, so removing it leaves three faces. Vertex 1 is left
// with two edges and vertex 4 with three, and both must survive, hence nine live vertices.
TEST_P(Topology, RemoveEdgesOpMergesTheFaces) {
    Start(MakeQuadGrid(2, 2));
    RemoveEdgesOp(MakeBits(t.mesh->nume, {1}), t.epoly, t.epolyMod, *t.mesh, Mod());
    EXPECT_EQ(LiveFaces(*t.mesh), 3);
    EXPECT_EQ(LiveVerts(*t.mesh), 9);
    // A lookup that finds no edge between the two vertices gives -1.
    EXPECT_EQ(t.mesh->FindEdgeFromVertToVert(1, 4), -1);
    EXPECT_EQ(MeshIntegrityReport(*t.mesh), "");
}

TEST_P(Topology, RemoveEdgesOpWithAnEmptySetStillRunsTheRemoval) {
    HostTraceScope hostTrace;
    Start(MakeQuadGrid(2, 2));
    // Selects edge 2 beforehand. If the empty set were not written over it, the removal would act
    // on this edge and the face count would drop below four.
    t.mesh->e[2].SetFlag(MN_SEL);
    RemoveEdgesOp(BitArray(t.mesh->nume), t.epoly, t.epolyMod, *t.mesh, Mod());
    EXPECT_EQ(LiveFaces(*t.mesh), 4);
    EXPECT_EQ(CurrentSelection(*t.mesh, 2).NumberSet(), 0);
    // An empty set does not end the call early: both the selection write and the removal command
    // must appear, in that order.
    if (t.isModifier)
        At("ModifierButtonOp 50", At("SetModifierSelection 2 #{}"));
    else
        At("ExecuteMAXScriptScript $.remove selLevel:#Edge", At("NotifyPolyChanged 16"));
}

TEST_P(Topology, RemoveVertsOpJoinsTheEdgesOfATwoEdgeVertex) {
    HostTraceScope hostTrace;
    Start(MakeQuadGrid(2, 2));
    // Puts vertex 9 in the middle of the edge between 0 and 1. It has just two edges, so removing
    // it has to join them into one again.
    const int v = DivideEdgeAt(0, 0.5f, t.epoly, t.epolyMod, *t.mesh, Mod());
    ASSERT_EQ(v, 9);
    // The divide leaves records of its own, so they are dropped before the operation under test
    // runs.
    HostTraceClear();
    RemoveVertsOp(MakeBits(t.mesh->numv, {v}), t.epoly, t.epolyMod, *t.mesh, Mod());
    EXPECT_EQ(LiveVerts(*t.mesh), 9);
    // The edge is looked up by its end vertices, since its index after the removal is not fixed by
    // this test.
    EXPECT_GE(t.mesh->FindEdgeFromVertToVert(0, 1), 0);
    EXPECT_EQ(MeshIntegrityReport(*t.mesh), "");
    if (t.isModifier)
        At("ModifierButtonOp 49", At("SetModifierSelection 1 #{10}"));
    else
        At("ExecuteMAXScriptScript $.remove selLevel:#Vertex", At("NotifyPolyChanged 16"));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, Topology, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- face creation ------------------------------------------------------------------------------
// The default viewport looks down -Z: the viewer is at +Z, so a face facing the viewer winds
// counter-clockwise in the XY plane.

struct FaceCase {
    // Becomes part of the generated test name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    std::vector<Point3> points;           // vertices of the mesh
    std::vector<std::vector<int>> faces;  // faces the mesh already has
    std::vector<int> verts;               // the set given
    std::vector<int> expected;            // corners of the created face; empty: -1
};

// Angles run counter-clockwise from +X in the plane z = 0: 0 degrees gives (2, 0, 0) and 90
// degrees about (0, 2, 0).
Point3 OnCircle(float degrees, float radius = 2.0f) {
    const float a = degrees * kPi / 180.0f;
    return Point3(radius * std::cos(a), radius * std::sin(a), 0.0f);
}

// Keeps the order of the list, so a vertex index is the position of its angle: in {0, 170, 50}
// vertex 2 lies at 50 degrees.
std::vector<Point3> Circle(const std::vector<float>& degrees) {
    std::vector<Point3> out;
    for (float d : degrees) out.push_back(OnCircle(d));
    return out;
}

// Has its own fixture because the parameter is a pair of edit kind and case, so the kind is passed
// to Build explicitly.
class FaceCreation : public SceneFixture,
                     public ::testing::WithParamInterface<std::tuple<HostCtlEditKind, FaceCase>> {
protected:
    PolyEditTarget t;
    void Start(const FaceCase& c, HostCtlEditKind kind) {
        MNMesh m;
        std::string error;
        // Streams the builder's error text, so a bad table entry explains itself when it fails.
        ASSERT_TRUE(m.Build(c.points, c.faces, &error)) << error;
        Build(m, kind);
        ASSERT_TRUE(FindEditTarget(t));
        HostTraceClear();
    }
};

TEST_P(FaceCreation, OrdersTheVerticesToFaceTheViewer) {
    HostTraceScope hostTrace;
    const HostCtlEditKind kind = std::get<0>(GetParam());
    const FaceCase& c = std::get<1>(GetParam());
    Start(c, kind);
    const int f0 = t.mesh->numf;
    const int undoDepth = HostCtlUndoDepth();
    BitArray verts(t.mesh->numv);
    for (int v : c.verts) verts.Set(v);
    const int r = CreateFaceFromVerts(verts, *t.mesh, t.epoly, t.epolyMod, t.node, t.isModifier ? 1 : 0);
    // Checked before the branch, so each viewport acquired must be released whether the face was
    // created or refused.
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
    if (c.expected.empty()) {
        EXPECT_EQ(r, -1);
        // Compares live faces rather than numf, because a created and then deleted face may leave
        // a dead slot behind.
        EXPECT_EQ(LiveFaces(*t.mesh), f0);
        EXPECT_EQ(HostCtlUndoDepth(), undoDepth);
        EXPECT_TRUE(TraceWithPrefix("Hold::Accept").empty());
        return;
    }
    // The new face is appended, so its index equals the face count before the call. As an ASSERT
    // it also guards the array access below.
    ASSERT_EQ(r, f0);
    const MNFace& f = t.mesh->f[static_cast<size_t>(r)];
    std::vector<int> corners(f.vtx.begin(), f.vtx.end());
    // Compares the exact list including its first corner, so a rotated order of the same loop
    // would fail.
    EXPECT_EQ(corners, c.expected);
    EXPECT_GT(t.mesh->GetFaceNormal(r, true).z, 0.0f);
    EXPECT_EQ(TraceWithPrefix("Hold::Accept"), (std::vector<std::string>{"Hold::Accept Create Face"}));
    EXPECT_TRUE(TraceWithPrefix("Hold::Cancel").empty());
    // Creation adds exactly one undo step, so a single undo takes the face back.
    EXPECT_EQ(HostCtlUndoDepth(), undoDepth + 1);
    EXPECT_EQ(HostCtlUndoLabel(0), "Create Face");
    EXPECT_EQ(MeshIntegrityReport(*t.mesh), "");
}

// Four points have three distinct loops, of which the shortest is taken: for the unit square, (0,
// 2, 1, 3) measures 4 while loops along the diagonals measure about 4.83. A clockwise result is
// then reversed as a whole, first corner included, so (0, 1, 2) becomes (2, 1, 0). In the tie case
// the first two orders both measure about 10.29.
const FaceCase kFaceCases[] = {
    {"TriangleCounterClockwiseKept", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 1, 2}, {0, 1, 2}},
    {"TriangleClockwiseReversed", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {0, 1, 2}, {2, 1, 0}},
    // L0 and L1 opposite corners of a square: (L0, L2, L1, L3) has the smallest perimeter.
    {"SquareGivenByDiagonals", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 1, 2, 3}, {0, 2, 1, 3}},
    // The first two orders tie on the smallest perimeter: the first is taken.
    {"PerimeterTieTakesTheFirstOrder", {{3, 0, 0}, {4, 0, 0}, {0, 1, 0}, {0, -1, 0}}, {}, {0, 1, 2, 3},
     {0, 1, 2, 3}},
    {"QuadClockwiseReversed", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {}, {0, 1, 2, 3}, {3, 2, 1, 0}},
    // Six vertices on a circle: from L0 first towards its nearest neighbour (at 50 degrees).
    {"HexagonFollowsTheCircle", Circle({0, 170, 50, 230, 290, 110}), {}, {0, 1, 2, 3, 4, 5},
     {0, 2, 5, 1, 3, 4}},
    // The same circle mirrored: the walk runs clockwise and is reversed.
    {"HexagonMirroredIsReversed", Circle({0, -170, -50, -230, -290, -110}), {}, {0, 1, 2, 3, 4, 5},
     {4, 3, 1, 5, 2, 0}},
    // Only the set vertices below the vertex count take part.
    {"UnsetVerticesIgnored", {{0, 0, 0}, {5, 5, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 2, 3}, {0, 2, 3}},
    // The host refuses a second face along the same edges in the same direction.
    {"RefusedByTheHost", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {0, 1, 2}, {}},
    {"TwoVerticesMakeNoFace", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 1}, {}},
};

// Combine pairs each edit kind with each row of the table. The name therefore needs both parts, as
// the case name alone would repeat once per kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaceCreation,
    ::testing::Combine(::testing::ValuesIn(AllEditKinds()), ::testing::ValuesIn(kFaceCases)),
    [](const ::testing::TestParamInfo<std::tuple<HostCtlEditKind, FaceCase>>& info) {
        return std::string(HostCtlEditKindName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

// Holds the transaction rules that do not depend on a table row, so the parameter is just the edit
// kind.
class FaceCreationRules : public EditedObjectTest {};

TEST_P(FaceCreationRules, FewerThanThreeOpensNoTransaction) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(1, 1));
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    HostTraceClear();
    EXPECT_EQ(CreateFaceFromVerts(MakeBits(t.mesh->numv, {0, 3}), *t.mesh, t.epoly, t.epolyMod, t.node,
                                  t.isModifier),
              -1);
    // Not even a begin followed by a cancel is allowed: the vertex count must be tested before the
    // transaction is opened.
    EXPECT_TRUE(TraceWithPrefix("Hold::").empty());
}

TEST_P(FaceCreationRules, RefusedFaceCancelsItsTransaction) {
    HostTraceScope hostTrace;
    MNMesh m;
    // The mesh already has the face (0, 1, 2), so asking for the same loop again makes the
    // creation fail after the transaction has begun.
    ASSERT_TRUE(m.Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    Build(m);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    HostTraceClear();
    EXPECT_EQ(CreateFaceFromVerts(MakeBits(3, {0, 1, 2}), *t.mesh, t.epoly, t.epolyMod, t.node, t.isModifier),
              -1);
    const int begin = TraceIndexOf("Hold::Begin");
    ASSERT_GE(begin, 0);
    // The search starts at the begin record, so a cancel from earlier work cannot satisfy it.
    EXPECT_GT(TraceIndexOf("Hold::Cancel", begin), begin);
    // A nesting of zero shows that the begin was matched and no transaction stays open after the
    // refusal.
    EXPECT_EQ(theHold.Nesting(), 0);
}

// On a mirrored node the created face's normal, taken through the node's matrix, turns away: the
// face is deleted again, its vertices kept, and the transaction cancelled.
TEST_P(FaceCreationRules, FaceTurnedAwayIsDeletedAndCancelled) {
    HostTraceScope hostTrace;
    MNMesh m;
    // Vertex 3 is in no face and not in the set given. It is there so that the count of four also
    // shows that unrelated loose vertices survive the deletion.
    ASSERT_TRUE(m.Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 3, 0}}, {}));
    Build(m);
    // The triangle lies in z = 0, so the mirroring moves none of its points, but its normal (0, 0,
    // 1) becomes (0, 0, -1) through the matrix.
    HostCtlSetNodeTransform(Scene().node, ScaleMatrix(Point3(1.0f, 1.0f, -1.0f)));
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    const int depth = HostCtlUndoDepth();
    HostTraceClear();
    EXPECT_EQ(CreateFaceFromVerts(MakeBits(4, {0, 1, 2}), *t.mesh, t.epoly, t.epolyMod, t.node, t.isModifier),
              -1);
    EXPECT_EQ(LiveFaces(*t.mesh), 0);
    // The deleted face was the only one using vertices 0 to 2. They would vanish too if the
    // deletion also took isolated vertices.
    EXPECT_EQ(LiveVerts(*t.mesh), 4);
    EXPECT_EQ(MeshIntegrityReport(*t.mesh), "");
    EXPECT_EQ(HostCtlUndoDepth(), depth);
    EXPECT_TRUE(TraceWithPrefix("Hold::Accept").empty());
    const int begin = TraceIndexOf("Hold::Begin");
    ASSERT_GE(begin, 0);
    int del;
    if (t.isModifier) {
        const int sel = TraceIndexOf("SetModifierSelection 3 #{1}", begin);
        ASSERT_GT(sel, begin);
        // The option has to be off before the delete button is pressed, otherwise the three
        // corners would go with the face.
        const int off = TraceIndexOf("ExecuteMAXScriptScript (modpanel.getcurrentobject()).deleteIsolatedverts = off", sel);
        ASSERT_GT(off, sel);
        del = TraceIndexOf("ModifierButtonOp 11", off);
    } else {
        const int notify = TraceIndexOf("NotifyPolyChanged 16", begin);
        ASSERT_GT(notify, begin);
        del = TraceIndexOf("DeletePolyFaces 3 1 0", notify);
    }
    ASSERT_GT(del, begin);
    // Begin, deletion and cancel must appear in this order: the deletion happens while the
    // transaction is still open.
    EXPECT_GT(TraceIndexOf("Hold::Cancel", del), del);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, FaceCreationRules, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
