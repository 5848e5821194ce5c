// Surface growing and border-triangle cleanup: one growth step (new apex, edge snap with its tie
// rule, vertex snap), the surface node that is missed, the three-sided hole fill, the merging of
// triangle pairs, and the tidying of border triangles on an Editable Poly.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "drag_testing.h"
#include "host/mesh/mesh.h"
#include "hostctl/scene.h"
#include "shell/toolkit.h"
#include "host_trace_scope.h"

namespace {

using namespace dragtest;

int LiveFaces(const MNMesh& m) {
    int n = 0;
    for (int f = 0; f < m.numf; ++f) n += m.f[static_cast<size_t>(f)].GetFlag(MN_DEAD) ? 0 : 1;
    return n;
}

// The corners of the live faces, each sorted, the faces in order.
std::vector<std::vector<int>> FaceCorners(const MNMesh& m) {
    std::vector<std::vector<int>> out;
    for (int f = 0; f < m.numf; ++f) {
        const MNFace& face = m.f[static_cast<size_t>(f)];
        if (face.GetFlag(MN_DEAD)) continue;
        std::vector<int> c(face.vtx.begin(), face.vtx.end());
        std::sort(c.begin(), c.end());
        out.push_back(c);
    }
    std::sort(out.begin(), out.end());
    return out;
}

MNMesh BuildMesh(const std::vector<Point3>& pts, const std::vector<std::vector<int>>& faces) {
    MNMesh m;
    std::string error;
    EXPECT_TRUE(m.Build(pts, faces, &error)) << error;
    return m;
}

// The unit quad 0 (0,0) 1 (1,0) 2 (0,1) 3 (1,1); its bottom edge 0-1 is grown downward with
// K = 1: the apex lies at (0.5, -h), h = sqrt(3)/2, the probe point halfway to it.
const float kH = std::sqrt(0.75f);

Point3 P(float x, float y) { return Point3(x, y, 0.0f); }

class PolySurfTest : public DrawingToolTest {
protected:
    Value* Grow(int e, int mode = 0, int quads = 0, float K = 1.0f, Value* surface = nullptr) {
        return Call(MeshWPolySurf, {Int(e + 1), Int(mode), Int(quads), Flt(K), surface ? surface : &undefined});
    }
    int FinishOps() const { return TraceCount(IsModifier() ? "ModifierButtonOp 26" : "PolyObjectFinishOp"); }
};

TEST_P(PolySurfTest, GrowsATriangleToANewApex) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(1, 1), 2);
    EXPECT_EQ(Grow(EdgeOf(m, 0, 1)), &ok);
    ASSERT_EQ(m.numv, 5);
    EXPECT_TRUE(Near(m.P(4), Point3(0.5f, -kH, 0.0f), 1e-5f));
    EXPECT_EQ(FaceCorners(m), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 1, 4}}));
    EXPECT_GT(m.GetFaceNormal(1, true).z, 0.0f);  // facing the viewer
    EXPECT_EQ(FinishOps(), 1);
    ExpectSound();
}

// Growing step by step along the bottom of a strip of three unit quads: two new apexes below
// the first two cells, then a step from the first triangle's right side, whose apex would land on
// the second apex: the second triangle's left side lies near the probe point, so the gap between
// the two triangles closes with a triangle and no new vertex.
//
//   4 --- 5 --- 6 --- 7
//   |     |     |     |
//   0 --- 1 --- 2 --- 3
//    \   / \   /
//      8 --- 9            8 and 9: the apexes of steps 1 and 2; step 3 makes (1, 8, 9)
TEST_P(PolySurfTest, GrowsStepByStep) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(3, 1), 2);
    struct Step {
        int a, b;     // the grown edge's ends
        int numv;     // vertices after the step
        int finish;   // finish operations so far
    };
    const std::vector<Step> steps = {{0, 1, 9, 1}, {1, 2, 10, 2}, {1, 8, 10, 2}};
    for (const Step& st : steps) {
        SCOPED_TRACE(testing::Message() << st.a << "-" << st.b);
        EXPECT_EQ(Grow(EdgeOf(m, st.a, st.b)), &ok);
        EXPECT_EQ(m.numv, st.numv);
        EXPECT_EQ(FinishOps(), st.finish);
        ExpectSound();
    }
    EXPECT_TRUE(Near(m.P(8), Point3(0.5f, -kH, 0.0f), 1e-5f));
    EXPECT_TRUE(Near(m.P(9), Point3(1.5f, -kH, 0.0f), 1e-5f));
    EXPECT_EQ(FaceCorners(m), (std::vector<std::vector<int>>{
                                  {0, 1, 4, 5}, {0, 1, 8}, {1, 2, 5, 6}, {1, 2, 9}, {1, 8, 9}, {2, 3, 6, 7}}));
    for (int f = 0; f < m.numf; ++f) EXPECT_GT(m.GetFaceNormal(f, true).z, 0.0f) << f;
}

// Snaps, as a table over extra geometry below the quad (vertices from 4 on):
//   an open edge whose midpoint lies near the probe point: a quad to it, no new vertex;
//   two such edges at one distance (vertical edges at x = 0.25 and 0.75): the lower-numbered;
//   an open vertex near the apex: a triangle to it.
TEST_P(PolySurfTest, SnapsToNearbyBorderGeometry) {
    HostTraceScope hostTrace;
    const float py = -kH / 2;
    struct Case {
        const char* name;
        std::vector<Point3> extra;
        std::vector<std::vector<int>> extraFaces;
        std::vector<int> grownFace;  // sorted corners of the new face
        int finishOps;
    };
    const std::vector<Case> cases = {
        {"edge", {P(0, -0.6f), P(1, -0.6f), P(1, -1.6f), P(0, -1.6f)}, {{7, 6, 5, 4}}, {0, 1, 4, 5}, 0},
        {"tie",
         {P(-1, py - 0.1f), P(0.25f, py - 0.1f), P(0.25f, py + 0.1f), P(-1, py + 0.1f),
          P(0.75f, py - 0.1f), P(2, py - 0.1f), P(2, py + 0.1f), P(0.75f, py + 0.1f)},
         {{4, 5, 6, 7}, {8, 9, 10, 11}},
         {0, 1, 5, 6},
         0},
        {"vertex", {P(0.5f, -1.2f), P(1.5f, -1.2f), P(1.5f, -2.2f), P(0.5f, -2.2f)}, {{7, 6, 5, 4}}, {0, 1, 4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point3> pts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        pts.insert(pts.end(), c.extra.begin(), c.extra.end());
        std::vector<std::vector<int>> faces = {{0, 1, 2, 3}};
        faces.insert(faces.end(), c.extraFaces.begin(), c.extraFaces.end());
        MNMesh& m = BuildAt(BuildMesh(pts, faces), 2);
        const int numv = m.numv;
        EXPECT_EQ(Grow(EdgeOf(m, 0, 1)), &ok);
        EXPECT_EQ(m.numv, numv);
        const std::vector<std::vector<int>> corners = FaceCorners(m);
        EXPECT_NE(std::find(corners.begin(), corners.end(), c.grownFace), corners.end());
        EXPECT_EQ(LiveFaces(m), static_cast<int>(faces.size()) + 1);
        EXPECT_EQ(FinishOps(), c.finishOps);
        ExpectSound();
    }
}

// Projection onto a surface node: with the mouse off the node nothing is grown (and the result is
// still ok); with the mouse over a plane just below the apex the new corner lies on the plane.
TEST_P(PolySurfTest, SurfaceProjection) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(1, 1, 10.0f), 2);
    ::Mesh plane;
    plane.setNumVerts(4);
    plane.setNumFaces(2);
    plane.verts = {{-5, -20, -1}, {15, -20, -1}, {15, -2, -1}, {-5, -2, -1}};
    plane.faces[0].setVerts(0, 1, 2);
    plane.faces[1].setVerts(0, 2, 3);
    SceneNode* surface = HostCtlAddTriNode("Surface", plane);
    HostCtlSelectNodes({Scene().node});
    const int e = EdgeOf(m, 0, 1);
    MouseAt(10, 10);  // over empty space
    EXPECT_EQ(Grow(e, 2, 0, 10.0f, new NodeValue(surface)), &ok);
    EXPECT_EQ(m.numv, 4);
    EXPECT_EQ(FinishOps(), 0);
    MouseAt(ClientX(5.0f), ClientY(-8.0f));
    EXPECT_EQ(Grow(e, 2, 0, 10.0f, new NodeValue(surface)), &ok);
    ASSERT_EQ(m.numv, 5);
    EXPECT_TRUE(Near(m.P(4), Point3(5.0f, -10.0f * kH, -1.0f), 1e-3f));
    EXPECT_EQ(FinishOps(), 1);
}

// A square ring of faces around a triangular hole a-b-c (three edges, three vertices): the hole
// is closed in the same call, even by a call that grows nothing; the outer border (four edges)
// stays open. With quads, the lowest edge between the new triangle and an older one (a-b, shared
// with the triangle b-a-A) is removed, so that pair becomes a quad; the triangle A-B-b, next to
// both, is left as it is.
//
//   D(3) ----------- C(2)
//    |     c(6)       |        faces: (b,a,A), (A,B,b), (B,C,c,b), (C,D,A,a,c)
//    |    /   .       |
//    |  a(4) - b(5)   |
//    | /          .   |
//   A(0) ----------- B(1)
TEST_P(PolySurfTest, ClosesThreeSidedHolesAndMergesPairs) {
    const std::vector<Point3> pts = {P(0, 0), P(6, 0), P(6, 6), P(0, 6), P(2, 1.5f), P(4, 1.5f), P(3, 3.5f)};
    const std::vector<std::vector<int>> faces = {{5, 4, 0}, {0, 1, 5}, {1, 2, 6, 5}, {2, 3, 0, 4, 6}};
    for (int quads : {0, 1}) {
        SCOPED_TRACE(quads);
        MNMesh& m = BuildAt(BuildMesh(pts, faces), 2);
        SelectFlags(m, 2, {EdgeOf(m, 0, 1)});
        EXPECT_EQ(Call(MeshWPolySurf, {Int(0), Int(0), Int(quads), Flt(1.0f), &undefined}), &ok);
        std::vector<int> degrees;
        for (int f = 0; f < m.numf; ++f)
            if (!m.f[static_cast<size_t>(f)].GetFlag(MN_DEAD)) degrees.push_back(m.f[static_cast<size_t>(f)].deg);
        std::sort(degrees.begin(), degrees.end());
        EXPECT_EQ(GetOpenEdges(m).NumberSet(), 4);
        if (quads == 0) {
            EXPECT_EQ(degrees, (std::vector<int>{3, 3, 3, 4, 5}));
            EXPECT_EQ(Selected(m, 2), std::vector<int>{EdgeOf(m, 0, 1)});
        } else {
            EXPECT_EQ(degrees, (std::vector<int>{3, 4, 4, 5}));
            EXPECT_EQ(m.FindEdgeFromVertToVert(4, 5), -1);
            EXPECT_GE(m.FindEdgeFromVertToVert(0, 5), 0);
        }
        ExpectSound();
    }
}

// A merge with no qualifying edge still replaces the edge selection: growing a quad from the
// unit quad's bottom edge (nothing to merge) leaves no edge selected.
TEST_P(PolySurfTest, MergeWithoutPairsClearsTheEdgeSelection) {
    MNMesh& m = BuildAt(MakeQuadGrid(1, 1), 2);
    SelectFlags(m, 2, {EdgeOf(m, 1, 3), EdgeOf(m, 2, 3)});
    EXPECT_EQ(Grow(EdgeOf(m, 0, 1), 0, 1), &ok);
    EXPECT_EQ(m.numv, 5);
    EXPECT_EQ(Selected(m, 2), std::vector<int>{});
}

TEST_P(PolySurfTest, WithoutAnEditedObjectIsUndefined) {
    BuildAt(MakeQuadGrid(1, 1), 2);
    HostCtlClearSelection();
    EXPECT_EQ(Call(MeshWPolySurf, {Int(1), Int(0), Int(0), Flt(1.0f)}), &undefined);
    EXPECT_EQ(Call(MeshWRemTris), &undefined);
}

FLOWTEST_BOTH_KINDS(PolySurfTest);

// ---- border triangles -----------------------------------------------------------------------

class RemTrisTest : public DrawingToolTest {};

// A strip of four border triangles merges into two quads (shared edges 1-3 and 2-4 removed,
// lower-numbered first, each triangle in one pair; taking 1-4 first would strand the outer two),
// with both selection levels recorded first, each level recorded again before it is written
// directly after a host command.
//
//   3 --- 4 --- 5
//   | \   | \   |
//   0 --- 1 --- 2      triangles (0,1,3) (1,4,3) (1,2,4) (2,5,4)
TEST_P(RemTrisTest, MergesBorderTrianglePairs) {
    MNMesh& m = BuildAt(BuildMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                                  {{0, 1, 3}, {1, 4, 3}, {1, 2, 4}, {2, 5, 4}}),
                        2, true);
    EXPECT_EQ(Call(MeshWRemTris), &ok);
    EXPECT_EQ(FaceCorners(m), (std::vector<std::vector<int>>{{0, 1, 3, 4}, {1, 2, 4, 5}}));
    EXPECT_EQ(SelectRecords(), 4);
    std::vector<int> levels;
    for (RestoreObj* r : HostCtlHeldRecords())
        if (auto* s = dynamic_cast<MeshWSelectRestore*>(r)) levels.push_back(s->level);
    EXPECT_EQ(levels, (std::vector<int>{2, 1, 1, 2}));
    ExpectSound();
}

// Three border triangles in a row: the first two (their shared edge is the lower) become a quad,
// and the third, left without a partner, is collapsed away.
//
//   3 --- 4
//   | \   | \      triangles (0,1,3) (1,4,3) (1,2,4)
//   0 --- 1 --- 2
TEST_P(RemTrisTest, LeftoverBorderTriangleIsCollapsed) {
    MNMesh& m = BuildAt(BuildMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                                  {{0, 1, 3}, {1, 4, 3}, {1, 2, 4}}),
                        2);
    EXPECT_EQ(Call(MeshWRemTris), &ok);
    for (const std::vector<int>& c : FaceCorners(m)) EXPECT_NE(c, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(LiveFaces(m), 1);
    ExpectSound();
}

// A border triangle beside a border quad, their shared edge 1-4 from a vertex of three edges (1)
// to one of four (4): the edge and vertex 1 go, leaving the quad 0-2-4-3 (the removal renumbers
// the vertices above 1 down by one).
//
//   5 --- 6
//   |     |
//   3 --- 4
//   |     | \      quad (0,1,4,3), triangle (1,2,4), quad (3,4,6,5)
//   0 --- 1 - 2
TEST_P(RemTrisTest, TriangleBesideQuadBecomesAQuad) {
    MNMesh& m = BuildAt(BuildMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}},
                                  {{0, 1, 4, 3}, {1, 2, 4}, {3, 4, 6, 5}}),
                        2);
    EXPECT_EQ(Call(MeshWRemTris), &ok);
    EXPECT_EQ(m.numv, 6);
    EXPECT_EQ(FaceCorners(m), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {2, 3, 4, 5}}));
    EXPECT_EQ(m.P(1), Point3(2.0f, 0.0f, 0.0f));
    ExpectSound();
}

INSTANTIATE_TEST_SUITE_P(EditablePoly, RemTrisTest, ::testing::Values(HostCtlEditKind::kEditablePoly),
                         EditKindParamName);

// On the Edit Poly modifier the tool has no Editable Poly to work on: undefined, nothing changed.
class RemTrisOnModifierTest : public DrawingToolTest {};

TEST_P(RemTrisOnModifierTest, IsUndefined) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}}), 2);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWRemTris), &undefined);
    EXPECT_EQ(LiveFaces(m), 2);
    EXPECT_EQ(TraceWithPrefix("SetModifierSelection"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EditPolyModifier, RemTrisOnModifierTest,
                         ::testing::Values(HostCtlEditKind::kEditPolyModifier), EditKindParamName);

}  // namespace

namespace {

using namespace dragtest;

// Every vertex position, every live face's corners and every level's selection.
struct Snapshot {
    std::vector<Point3> positions;
    std::vector<std::vector<int>> faces;
    std::vector<int> sel[3];
    bool operator==(const Snapshot& o) const {
        return positions == o.positions && faces == o.faces && sel[0] == o.sel[0] && sel[1] == o.sel[1] &&
               sel[2] == o.sel[2];
    }
};

Snapshot Take(const MNMesh& m) {
    Snapshot s;
    s.positions = Positions(m);
    s.faces = FaceCorners(m);
    for (int level = 1; level <= 3; ++level) s.sel[level - 1] = Selected(m, level);
    return s;
}

// One undo step returns the mesh and every selection to the state before the call, one redo to
// the state after it: placing a loop, growing the surface (with merging) and the border cleanup.
class TopologyUndoTest : public DrawingToolTest {};

TEST_P(TopologyUndoTest, OneUndoStepPerCall) {
    struct Case {
        const char* name;
        MNMesh mesh;
        std::function<Value*(MNMesh&)> call;
        bool editablePolyOnly;
    };
    const std::vector<Case> cases = {
        {"place loop", MakeCylinder(6, 2, false),
         [](MNMesh& m) {
             return Call(MeshWPlaceLoop, {Int(EdgeOf(m, 0, 6) + 1), new Point3Value((m.P(0) * 3.0f + m.P(6)) * 0.25f)});
         },
         false},
        {"grow with merging", MakeQuadGrid(2, 1),
         [](MNMesh& m) { return Call(MeshWPolySurf, {Int(EdgeOf(m, 0, 1) + 1), Int(0), Int(1), Flt(1.0f), &undefined}); },
         false},
        {"border cleanup",
         BuildMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, {{0, 1, 3}, {1, 4, 3}, {1, 2, 4}, {2, 5, 4}}),
         [](MNMesh&) { return Call(MeshWRemTris); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.editablePolyOnly && Kind() != HostCtlEditKind::kEditablePoly) continue;
        MNMesh& m = BuildAt(c.mesh, 2, true);
        SelectFlags(m, 1, {1});
        SelectFlags(m, 2, {0, 2});
        SelectFlags(m, 3, {0});
        const Snapshot before = Take(m);
        EXPECT_EQ(c.call(m), &ok);
        const Snapshot after = Take(m);
        EXPECT_FALSE(after == before);
        HostCtlAcceptHold(c.name);
        ASSERT_TRUE(HostCtlUndo());
        EXPECT_TRUE(Take(Mesh()) == before);
        ASSERT_TRUE(HostCtlRedo());
        EXPECT_TRUE(Take(Mesh()) == after);
    }
}

FLOWTEST_BOTH_KINDS(TopologyUndoTest);

}  // namespace
