// The Editable Poly object: its interface operations, commands, and their undo records.
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/editable_poly.h"
#include "host/scene/node.h"
#include "host/scene/node.h"
#include "hostctl/hostctl.h"
#include "hostctl/mesh.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"
#include "scene_testing.h"
#include "host_trace_scope.h"

namespace {

// Shares its scene, node and mesh access with the parameterised undo tests through SceneFixture,
// and only shortens Build for tests that need nothing but an editable poly.
class EditablePolyTest : public SceneFixture {
protected:
    // Hides the fixture's Build so that a test gets the poly object directly, while the mesh it
    // edits is reached through Mesh(). DivideRefusesBadInputWithoutChangeOrRecord passes true for
    // openHold because it inspects the held records afterwards.
    EditablePolyObject& Build(const MNMesh& mesh, bool openHold = false) {
        return *SceneFixture::Build(mesh, HostCtlEditKind::kEditablePoly, openHold).poly;
    }
};

// The bit array is sized from the element count at the moment of the call, so bits made before an
// operation that adds or removes elements no longer fit the mesh after it.
void SelectVerts(MNMesh& m, std::initializer_list<int> vs) { m.VertexSelect(MakeBits(m.numv, vs)); }
void SelectEdges(MNMesh& m, std::initializer_list<int> es) { m.EdgeSelect(MakeBits(m.nume, es)); }
void SelectFaces(MNMesh& m, std::initializer_list<int> fs) { m.FaceSelect(MakeBits(m.numf, fs)); }

// Map channel 1 gives the undo cases texture data whose topology has to follow the geometry when
// an edge is divided or removed.
MNMesh GridWithUVs() {
    MNMesh m = MakeQuadGrid(2, 2);
    m.InitMap(1);
    return m;
}

// ---- undo of every operation: the mesh comes back exactly ------------------------------------

struct UndoCase {
    const char* name;
    // A factory and not a stored mesh, because both parameterised tests run the case and each must
    // start from a fresh mesh.
    std::function<MNMesh()> mesh;
    // Runs before the reference copy is taken, so what it changes belongs to the state that undo
    // and cancel must return to.
    std::function<void(EditablePolyObject&, MNMesh&)> prepare;  // outside any hold
    // Runs inside a hold. It has to change the mesh and put at least one record, or the undo test
    // fails.
    std::function<void(EditablePolyObject&)> op;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure message instead of the bytes of the struct.
void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

void NoPrep(EditablePolyObject&, MNMesh&) {}

// The table is built once, on the first call. The integer levels passed to the operations are 1
// for vertices, 2 for edges and 3 for faces. Adding an entry here is enough to run it through both
// the undo test and the cancel test.
const std::vector<UndoCase>& UndoCases() {
    static const std::vector<UndoCase> cases = {
        {"DivideEdge", [] { return MakeQuadGrid(2, 2); }, NoPrep,
         [](EditablePolyObject& o) { o.DividePolyEdge(1, 0.25f, true); }},
        {"DivideEdgeWithUVs", GridWithUVs, NoPrep, [](EditablePolyObject& o) { o.DividePolyEdge(2, 0.5f, true); }},
        {"CreateVertex", [] { return MakeQuadGrid(1, 1); }, NoPrep,
         [](EditablePolyObject& o) { o.CreatePolyVertex(Point3(3.0f, 3.0f, 0.0f), true, true); }},
        {"CreateFaceInHole", [] { return MakeCube(); },
         [](EditablePolyObject& o, MNMesh& m) {
             // The hole has to exist first. With face 0 still in place, a new face with the same
             // corners would run along its edges in the direction already taken, which
             // CreatePolyFace refuses.
             SelectFaces(m, {0});
             o.DeletePolyFaces(3, MN_SEL, false);
         },
         [](EditablePolyObject& o) {
             // The deleted face's corners: no vertex was removed, so their numbers still hold.
             const MNMesh cube = MakeCube();
             // The corners come from a fresh cube because face 0 is gone from the edited one.
             // Their order matters, since it sets the direction in which the new face runs along
             // its neighbours' edges.
             std::vector<int> c(cube.f[0].vtx.begin(), cube.f[0].vtx.end());
             o.CreatePolyFace(c.data(), 4, true);
         }},
        {"DeleteSelectedFaces", [] { return MakeQuadGrid(3, 3); },
         [](EditablePolyObject&, MNMesh& m) { SelectFaces(m, {0, 4}); },
         [](EditablePolyObject& o) { o.DeletePolyFaces(3, MN_SEL, true); }},
        {"DeleteFacesOfVertex", [] { return MakeQuadGrid(2, 2); },
         [](EditablePolyObject&, MNMesh& m) { SelectVerts(m, {4}); },
         [](EditablePolyObject& o) { o.DeletePolyFaces(1, MN_SEL, false); }},
        {"ConnectVertices", [] { return MakeQuadGrid(2, 2); },
         [](EditablePolyObject&, MNMesh& m) { SelectVerts(m, {0, 4}); },
         [](EditablePolyObject& o) { o.ConnectVertices(); }},
        {"ConnectEdges", [] { return MakeQuadGrid(2, 2); },
         [](EditablePolyObject&, MNMesh& m) { SelectEdges(m, {0, 2, 6}); },
         [](EditablePolyObject& o) { o.ConnectEdges(); }},
        {"RemoveEdges", [] { return MakeQuadGrid(2, 2); },
         [](EditablePolyObject&, MNMesh& m) { SelectEdges(m, {1, 7}); },
         [](EditablePolyObject& o) { o.RemoveSelected(2); }},
        {"RemoveEdgesWithUVs", GridWithUVs, [](EditablePolyObject&, MNMesh& m) { SelectEdges(m, {2}); },
         [](EditablePolyObject& o) { o.RemoveSelected(2); }},
        {"RemoveEdgesOverDeadElements", [] { return MakeGridWithDeadElements(); },
         [](EditablePolyObject&, MNMesh& m) {
             // Dead slots make a fixed edge number unreliable here, so the loop looks for the
             // first live edge that is not on the border and selects that one alone. The dead flag
             // is tested first, so IsBorder is asked only of live edges.
             BitArray inner(m.nume);
             for (int e = 0; e < m.nume; ++e)
                 if (!m.e[static_cast<size_t>(e)].GetFlag(MN_DEAD) && !m.e[static_cast<size_t>(e)].IsBorder()) {
                     inner.Set(e);
                     break;
                 }
             m.EdgeSelect(inner);
         },
         [](EditablePolyObject& o) { o.RemoveSelected(2); }},
        {"RemoveVertex", [] { return MakeQuadGrid(2, 2); },
         [](EditablePolyObject&, MNMesh& m) { SelectVerts(m, {4}); },
         [](EditablePolyObject& o) { o.RemoveSelected(1); }},
        {"RemoveFaces", [] { return MakeCylinder(6, 2, true); },
         [](EditablePolyObject&, MNMesh& m) { SelectFaces(m, {0, 7, 12}); },
         [](EditablePolyObject& o) { o.RemoveSelected(3); }},
        {"CollapseEdge", [] { return MakeQuadGrid(3, 3); },
         [](EditablePolyObject&, MNMesh& m) { SelectEdges(m, {5}); },
         [](EditablePolyObject& o) { o.CollapseSelected(2); }},
        {"HideVertices", [] { return MakeQuadGrid(2, 2); },
         [](EditablePolyObject& o, MNMesh& m) {
             // HideSelection takes no level argument, so the object's current level must be set to
             // vertices before the vertex selection counts.
             o.SetPolySelectionLevel(1);
             SelectVerts(m, {0, 4});
         },
         [](EditablePolyObject& o) { o.HideSelection(); }},
        {"HideUnselectedFaces", [] { return MakeQuadGrid(2, 2); },
         [](EditablePolyObject& o, MNMesh& m) {
             o.SetPolySelectionLevel(3);
             // With only face 1 of the four selected, the operation has faces 0, 2 and 3 to hide.
             SelectFaces(m, {1});
         },
         [](EditablePolyObject& o) { o.HideUnselected(); }},
        {"UnhideAll", [] { return MakeQuadGrid(2, 2); },
         [](EditablePolyObject& o, MNMesh& m) {
             o.SetPolySelectionLevel(3);
             SelectFaces(m, {1, 2});
             // Something must be hidden beforehand, outside the hold. On a fully visible mesh
             // UnhideAll would change nothing and the case would fail.
             o.HideSelection();
         },
         [](EditablePolyObject& o) { o.UnhideAll(); }},
        {"TessellateByFace", [] { return MakeMixedPatch(); },
         [](EditablePolyObject& o, MNMesh& m) {
             SelectFaces(m, {1});
             // The value 1 selects tessellation by face. TessellateByEdge leaves the property
             // alone and so runs with its default, 0.
             o.SetTesselateBy(1);
         },
         [](EditablePolyObject& o) { o.Tessellate(3); }},
        {"TessellateByEdge", [] { return MakeQuadGrid(2, 2); },
         [](EditablePolyObject&, MNMesh& m) { SelectFaces(m, {0}); },
         [](EditablePolyObject& o) { o.Tessellate(3); }},
        {"SelectAll", [] { return MakeQuadGrid(2, 2); }, NoPrep, [](EditablePolyObject& o) { o.SelectAll(2); }},
        {"SetSelection", [] { return MakeQuadGrid(2, 2); },
         [](EditablePolyObject&, MNMesh& m) { SelectFaces(m, {0, 1}); },
         [](EditablePolyObject& o) { o.SetSelection(3, MakeBits(4, {3})); }},
    };
    return cases;
}

// Derives from SceneFixture and not from EditablePolyTest, so the test bodies name the edit kind
// and take the poly pointer themselves.
class EditablePolyUndoTest : public SceneFixture, public ::testing::WithParamInterface<UndoCase> {};

// MeshDifference returns an empty string for equal meshes, and MeshIntegrityReport does so for a
// well-formed one. The steps are undo, redo and undo again, each compared with a copy taken before
// or after the operation.
TEST_P(EditablePolyUndoTest, UndoRestoresExactlyAndRedoReplays) {
    const UndoCase& c = GetParam();
    EditablePolyObject& obj = *SceneFixture::Build(c.mesh(), HostCtlEditKind::kEditablePoly).poly;
    MNMesh& m = Mesh();
    c.prepare(obj, m);
    ASSERT_EQ(MeshIntegrityReport(m), "");
    // This must be a copy, because m is a reference to the live mesh and changes with each step
    // below.
    const MNMesh before = m;
    HostCtlBeginHold();
    c.op(obj);
    // Read before the accept, while the records still belong to the open transaction.
    EXPECT_GE(HostCtlHeldRecords().size(), 1u);
    HostCtlAcceptHold("op");
    const MNMesh after = m;
    ASSERT_EQ(MeshIntegrityReport(after), "");
    // Without this check an operation that did nothing would pass every comparison below.
    ASSERT_NE(MeshDifference(before, after), "") << "the operation changed nothing";
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(MeshDifference(m, before), "");
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(MeshDifference(m, after), "");
    // The second undo shows that redo leaves the record usable. A record that gave up its saved
    // state during the first undo would fail only here.
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(MeshDifference(m, before), "");
}

// Cancel takes the records back without the undo stack, so the mesh must match and the undo depth
// must stay at 0.
TEST_P(EditablePolyUndoTest, CancelRestoresExactly) {
    const UndoCase& c = GetParam();
    EditablePolyObject& obj = *SceneFixture::Build(c.mesh(), HostCtlEditKind::kEditablePoly).poly;
    c.prepare(obj, Mesh());
    const MNMesh before = Mesh();
    HostCtlBeginHold();
    c.op(obj);
    HostCtlCancelHold();
    EXPECT_EQ(MeshDifference(Mesh(), before), "");
    EXPECT_EQ(HostCtlUndoDepth(), 0);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Operations, EditablePolyUndoTest, ::testing::ValuesIn(UndoCases()),
                         [](const ::testing::TestParamInfo<UndoCase>& i) { return std::string(i.param.name); });

TEST_F(EditablePolyTest, SeveralOperationsInOneTransactionUndoTogether) {
    EditablePolyObject& obj = Build(MakeQuadGrid(3, 2));
    MNMesh& m = Mesh();
    const MNMesh before = m;
    HostCtlBeginHold();
    obj.DividePolyEdge(0, 0.5f, true);
    // The bits are made after the first divide, when m.nume already counts the added edges. Edge
    // numbers in this sequence refer to the mesh as the previous step left it.
    obj.SetSelection(2, MakeBits(m.nume, {1, 7}));
    obj.RemoveSelected(2);
    obj.DividePolyEdge(3, 0.3f, true);
    obj.ConnectVertices();
    HostCtlAcceptHold("tool");
    const MNMesh after = m;
    // Five operations give five records in one undo step. They work only when undone last to
    // first, since each one starts from the result of the one before.
    EXPECT_EQ(HostCtlUndoRecordCount(), 5);
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(MeshDifference(m, before), "");
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(MeshDifference(m, after), "");
}

TEST_F(EditablePolyTest, NoRecordWithoutAHoldAndTheHeldFlagClearsAtTheEnd) {
    EditablePolyObject& obj = Build(MakeQuadGrid(2, 2));
    // Outside a hold the divide still takes effect, but it leaves no undo step and does not set
    // A_HELD.
    obj.DividePolyEdge(1, 0.5f, true);
    EXPECT_EQ(HostCtlUndoDepth(), 0);
    EXPECT_FALSE(obj.TestAFlag(A_HELD));
    HostCtlBeginHold();
    obj.DividePolyEdge(1, 0.5f, true);
    EXPECT_TRUE(obj.TestAFlag(A_HELD));
    HostCtlAcceptHold("x");
    // Accepting clears the flag, so the object can be held afresh in the next transaction.
    EXPECT_FALSE(obj.TestAFlag(A_HELD));
}

// ---- interface operations --------------------------------------------------------------------

TEST_F(EditablePolyTest, DivideAppendsAndSelectsTheVertexAtTheFractionFromTheFirstEnd) {
    EditablePolyObject& obj = Build(MakeQuadGrid(2, 2));
    MNMesh& m = Mesh();
    SelectVerts(m, {0});
    // Copied before the call, because dividing the edge changes its ends and may move the edge
    // array.
    const MNEdge e = m.e[1];
    const int nv = obj.DividePolyEdge(1, 0.25f, true);
    // A 2 by 2 grid has 9 vertices, numbered 0 to 8, so the appended one is number 9.
    ASSERT_EQ(nv, 9);
    EXPECT_EQ(m.numv, 10);
    // A fraction of 0.25 lies a quarter of the way from v1 to v2. Measuring from v2 would put the
    // vertex at three quarters and fail.
    const Point3 expect = m.P(e.v1) + (m.P(e.v2) - m.P(e.v1)) * 0.25f;
    EXPECT_NEAR((m.P(nv) - expect).Length(), 0.0f, 1e-6f);
    BitArray sel;
    m.getVerticesByFlag(sel, MN_SEL);
    // Vertex 0 was selected beforehand and stays so, which shows that the new vertex is added to
    // the selection and does not replace it.
    EXPECT_EQ(BitIndices(sel), std::vector<int>({0, 9}));
    EXPECT_EQ(MeshIntegrityReport(m), "");
    const int nv2 = obj.DividePolyEdge(2, 0.5f, false);
    EXPECT_FALSE(m.v[static_cast<size_t>(nv2)].GetFlag(MN_SEL));
}

TEST_F(EditablePolyTest, DivideRefusesBadInputWithoutChangeOrRecord) {
    EditablePolyObject& obj = Build(MakeQuadGrid(1, 1), true);
    const MNMesh before = Mesh();
    struct Case {
        int edge;
        float fraction;
    };
    // The grid has edges 0 to 3, so -1 and 4 lie just outside the range at either end. The other
    // two cases use a valid edge with a fraction that is not finite.
    for (const Case& c : {Case{-1, 0.5f}, Case{4, 0.5f}, Case{0, std::numeric_limits<float>::quiet_NaN()},
                          Case{0, std::numeric_limits<float>::infinity()}}) {
        EXPECT_EQ(obj.DividePolyEdge(c.edge, c.fraction, true), -1) << c.edge;
        EXPECT_EQ(MeshDifference(Mesh(), before), "");
    }
    EXPECT_TRUE(HostCtlHeldRecords().empty());
}

TEST_F(EditablePolyTest, CreateVertexTakesWorldPointsThroughTheNodeTransform) {
    EditablePolyObject& obj = Build(MakeQuadGrid(1, 1));
    // The node turns 90 degrees about Z and then moves 10 along X. Local (1, 0, 2) turns to (0, 1,
    // 2) and moves to world (10, 1, 2), so the first case expects the inverse to give (1, 0, 2).
    // With local true the same numbers are stored unchanged.
    Matrix3 tm = RotateZMatrix(kPi / 2.0f);
    tm.Translate(Point3(10.0f, 0.0f, 0.0f));
    HostCtlSetNodeTransform(Scene().node, tm);
    struct Case {
        Point3 p;
        bool local;
        Point3 expect;
    };
    const Case cases[] = {
        {Point3(10.0f, 1.0f, 2.0f), false, Point3(1.0f, 0.0f, 2.0f)},
        {Point3(10.0f, 1.0f, 2.0f), true, Point3(10.0f, 1.0f, 2.0f)},
    };
    for (const Case& c : cases) {
        const int v = obj.CreatePolyVertex(c.p, c.local, true);
        ASSERT_EQ(v, Mesh().numv - 1);
        EXPECT_NEAR((Mesh().P(v) - c.expect).Length(), 0.0f, 1e-5f) << c.local;
        EXPECT_TRUE(Mesh().v[static_cast<size_t>(v)].GetFlag(MN_SEL));
    }
    const int before = Mesh().numv;
    EXPECT_EQ(obj.CreatePolyVertex(Point3(std::nanf(""), 0.0f, 0.0f), true, true), -1);
    EXPECT_EQ(Mesh().numv, before);
}

TEST_F(EditablePolyTest, CreateFaceRefusalsReturnMinusOneAndPutNoRecord) {
    EditablePolyObject& obj = Build(MakeQuadGrid(1, 1));
    // Created before the hold opens, so it adds no record to the counts below.
    const int iso = obj.CreatePolyVertex(Point3(0.0f, -1.0f, 0.0f), true, false);
    HostCtlBeginHold();
    const MNMesh before = Mesh();
    struct Case {
        std::vector<int> corners;
        int count;
    };
    const Case cases[] = {
        {{0, 1}, 2},          // too few corners
        {{0, 1, 1}, 3},       // repeated vertex
        {{0, 1, 99}, 3},      // bad vertex
        {{0, 1, 2}, 3},       // runs along edge 0-1 the way face 0 does
    };
    for (const Case& c : cases) {
        EXPECT_EQ(obj.CreatePolyFace(c.corners.data(), c.count, true), -1);
        EXPECT_EQ(MeshDifference(Mesh(), before), "");
    }
    EXPECT_EQ(obj.CreatePolyFace(nullptr, 3, true), -1);
    EXPECT_TRUE(HostCtlHeldRecords().empty());
    // Face 0 runs from 0 to 1, so the new triangle must run from 1 to 0. An edge can be shared
    // only by faces that cross it in opposite directions.
    const int corners[] = {1, 0, iso};
    const int f = obj.CreatePolyFace(corners, 3, true);
    EXPECT_EQ(f, 1);
    EXPECT_TRUE(Mesh().f[1].GetFlag(MN_SEL));
    EXPECT_EQ(HostCtlHeldRecords().size(), 1u);
}

TEST_F(EditablePolyTest, DeleteFacesCollapsesAndKeepsOrDeletesIsolatedVertices) {
    struct Case {
        bool deleteIso;
        int numv;
    };
    // A 3 by 3 grid has 16 vertices. Deleting face 0 leaves one corner vertex without a face, so
    // 16 remain when isolated vertices are kept and 15 when they are deleted.
    for (const Case& c : {Case{false, 16}, Case{true, 15}}) {
        EditablePolyObject& obj = Build(MakeQuadGrid(3, 3));
        SelectFaces(Mesh(), {0});
        EXPECT_TRUE(obj.DeletePolyFaces(3, MN_SEL, c.deleteIso));
        EXPECT_EQ(Mesh().numf, 8);
        EXPECT_EQ(Mesh().numv, c.numv);
        EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
        // The deleted face is packed out of the array, not just flagged, so later faces get new
        // numbers.
        for (const MNFace& f : Mesh().f) EXPECT_FALSE(f.GetFlag(MN_DEAD));
        // Clears the host state so that the second pass does not build on the first.
        HostCtlReset();
    }
}

TEST_F(EditablePolyTest, DeleteFacesAtAnotherLevelChangesNothing) {
    EditablePolyObject& obj = Build(MakeQuadGrid(2, 2));
    SelectFaces(Mesh(), {0});
    const MNMesh before = Mesh();
    // Levels 0 and 4 lie on either side of the valid 1 to 3, and both are refused although a face
    // is selected.
    EXPECT_FALSE(obj.DeletePolyFaces(0, MN_SEL, false));
    EXPECT_FALSE(obj.DeletePolyFaces(4, MN_SEL, false));
    EXPECT_EQ(MeshDifference(Mesh(), before), "");
}

TEST_F(EditablePolyTest, SelectionLevelIsTheMeshLevel) {
    EditablePolyObject& obj = Build(MakeQuadGrid(1, 1));
    for (int level : {1, 2, 3, 0}) {
        obj.SetPolySelectionLevel(level);
        EXPECT_EQ(Mesh().selLevel, level);
        EXPECT_EQ(obj.GetPolySelectionLevel(), level);
    }
    obj.SetPolySelectionLevel(2);
    // An unknown level is ignored, so the 2 set just before stays in force.
    obj.SetPolySelectionLevel(7);
    EXPECT_EQ(Mesh().selLevel, 2);
}

TEST_F(EditablePolyTest, NoticesAndRefreshAreTraced) {
    HostTraceScope hostTrace;
    EditablePolyObject& obj = Build(MakeQuadGrid(1, 1));
    obj.NotifyPolyChanged(kPolyPartSelection);
    obj.RefreshPolyObject();
    obj.NotifyPolyChanged(kPolyPartVertexColor);
    obj.PolyObjectFinishOp();
    // The number in a notice is the value of the part flag passed in, here 16 and 128. The whole
    // list is compared, so an extra or reordered line fails too.
    EXPECT_EQ(HostTraceRecords(), std::vector<std::string>({"NotifyPolyChanged 16", "RefreshPolyObject",
                                                            "NotifyPolyChanged 128", "PolyObjectFinishOp"}));
}

TEST_F(EditablePolyTest, ConnectEdgesUsesTheSegmentProperty) {
    EditablePolyObject& obj = Build(MakeQuadGrid(1, 1));
    SelectEdges(Mesh(), {0, 2});
    ASSERT_TRUE(obj.SetConnectEdgeSegments(2));
    // Two segments put two parallel cuts through the single face, which gives three faces and two
    // new edges.
    EXPECT_EQ(obj.ConnectEdges(), 4);
    EXPECT_EQ(Mesh().numf, 3);
    BitArray sel;
    Mesh().getEdgesByFlag(sel, MN_SEL);
    EXPECT_EQ(sel.NumberSet(), 2) << "the selection is the two new connecting edges";
}

TEST_F(EditablePolyTest, PropertySettersRefuseOutOfRangeValues) {
    EditablePolyObject& obj = Build(MakeQuadGrid(1, 1));
    EXPECT_FALSE(obj.SetConnectEdgeSegments(0));
    EXPECT_FALSE(obj.SetConnectEdgePinch(101));
    EXPECT_FALSE(obj.SetConnectEdgeSlide(-101));
    EXPECT_FALSE(obj.SetTesselateBy(2));
    // A refused value leaves the property as it was, so these are still the defaults.
    EXPECT_EQ(obj.ConnectEdgeSegments(), 1);
    EXPECT_EQ(obj.ConnectEdgePinch(), 0);
    EXPECT_EQ(obj.ConnectEdgeSlide(), 0);
    EXPECT_EQ(obj.TesselateBy(), 0);
    // The limit itself is accepted: -100 is in range, while 101 and -101 above are not.
    EXPECT_TRUE(obj.SetConnectEdgePinch(-100));
    EXPECT_EQ(obj.ConnectEdgePinch(), -100);
}

// The refusal value depends on the return type: -1 from calls that return a number, false from the
// selection calls.
TEST_F(EditablePolyTest, RemoveAndCollapseAtAnUnknownLevelChangeNothing) {
    EditablePolyObject& obj = Build(MakeQuadGrid(2, 2));
    const MNMesh before = Mesh();
    EXPECT_EQ(obj.RemoveSelected(0), -1);
    EXPECT_EQ(obj.CollapseSelected(4), -1);
    EXPECT_EQ(obj.Tessellate(0), -1);
    EXPECT_FALSE(obj.SelectAll(0));
    EXPECT_FALSE(obj.SetSelection(4, BitArray(4)));
    EXPECT_EQ(MeshDifference(Mesh(), before), "");
}

}  // namespace
