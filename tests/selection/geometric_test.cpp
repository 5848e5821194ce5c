// Geometric selection: elements near a world point, far from the local origin, facing a
// direction, by a world normal component, and on one side of a local axis plane.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/execute.h"
#include "hostctl/view.h"
#include "selection/selection.h"
#include "shell/frame.h"
#include "shell/toolkit.h"
#include "support/mesh/builders.h"
#include "support/script/values.h"
#include "tests/selection/edit_scene_fixture.h"
#include "host_trace_scope.h"

namespace {

using namespace seltest;

Point3 V3(float x, float y, float z) { return Point3(x, y, z); }

// A quarter turn in radians, as RotateXMatrix takes it; a third of it gives the 30 degree turns of
// the normal tests.
constexpr float kHalfPi = 1.57079632679f;

// A grid moved by `offset` (vertex (i, j) at (i, j, 0) + offset).
MNMesh ShiftedGrid(int w, int h, const Point3& offset) {
    // Moving the points leaves vertex and face indices as they were, so GridVertSet, GridEdgeSet
    // and GridFaceSet still apply. Their predicates see grid coordinates, though, so a test that
    // measures positions has to add the offset itself.
    MNMesh m = MakeQuadGrid(w, h);
    for (int i = 0; i < m.numv; ++i) m.v[static_cast<size_t>(i)].p += offset;
    return m;
}

// The face-to-level conversion the tools apply: faces, their corners or their sides.
BitArray AtLevel(const MNMesh& m, int level, const BitArray& faces) {
    // Level 1 is vertices and level 2 edges; for other levels the face set comes back unchanged.
    if (level == 1) return FacesToVerts(m, faces);
    if (level == 2) return FacesToEdges(m, faces);
    return faces;
}

// The TEST_P bodies run for both kinds of edited object. Flags are expected to end up the same for
// either kind; where the kinds differ, in the traced calls and the held records, IsModifier()
// picks the expectation.
class GeometricTest : public EditSceneTest {
protected:
    // Call it after Build: node() reads the scene pointer that EditSceneTest::Build stores, and
    // each Build replaces it.
    void SetTransform(const Matrix3& tm) { HostCtlSetNodeTransform(node(), tm); }
    // Object-level write-backs: the modifier is handed the set with level 0; the Editable Poly
    // writes no flag but still signals a selection change.
    int LevelZeroWrites() const {
        return TraceCount(IsModifier() ? "SetModifierSelection 0" : "NotifyPolyChanged 16");
    }
};

// ---- MeshWPerspectiveGrow ----------------------------------------------------------------------

// A camera looking at the grid from (10, 0, 0) + a point of the object; the node is moved by
// (10, 0, 0), so the camera's position is the object's local origin taken to the world.
TEST_P(GeometricTest, PerspectiveGrowFromTheCameraThroughTheNodeTransform) {
    // The tests here that count traced host calls hold one of these for their whole body.
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int level;
        float grow;
        // Takes the mesh because the set is sized and indexed from the mesh that Build has just
        // made, which doesn't exist yet when the table is filled.
        std::function<BitArray(const MNMesh&)> expected;
    };
    // 4 x 2 grid at the local origin: vertex (0, 0) is nearest (distance 0).
    const std::vector<Case> cases = {
        {"vertices, grow 0: not even the nearest", 1, 0.0f, [](const MNMesh& m) { return BitArray(m.numv); }},
        {"vertices, grow 0.5: the nearest only", 1, 0.5f,
         [](const MNMesh& m) { return GridVertSet(m, 4, [](int i, int j) { return i == 0 && j == 0; }); }},
        {"vertices, grow 1: those at exactly 1 stay out", 1, 1.0f,
         [](const MNMesh& m) { return GridVertSet(m, 4, [](int i, int j) { return i == 0 && j == 0; }); }},
        {"vertices, grow 1.5: within the disc", 1, 1.5f,
         [](const MNMesh& m) { return GridVertSet(m, 4, [](int i, int j) { return i * i + j * j < 2.25f; }); }},
        {"edges, grow 0.6: the two halves at 0.5", 2, 0.6f,
         [](const MNMesh& m) {
             // Direction is ignored, so both edges that start at vertex (0, 0) are wanted. Their
             // midpoints (0.5, 0) and (0, 0.5) lie 0.5 away; the next nearest, such as (1, 0.5),
             // are 1.12 away and beyond 0.6.
             return GridEdgeSet(m, 4, [](int i, int j, bool) { return i == 0 && j == 0; });
         }},
        {"faces, grow 0.75: the corner face (centre at 0.707)", 3, 0.75f,
         [](const MNMesh& m) { return GridFaceSet(m, 4, [](int i, int j) { return i == 0 && j == 0; }); }},
        {"faces, grow 1.6: centres within 1.6", 3, 1.6f,
         [](const MNMesh& m) {
             // 2.56 is 1.6 squared. Centre (0.5, 0.5) gives 0.5, (1.5, 0.5) and (0.5, 1.5) give
             // 2.5, and (1.5, 1.5) gives 4.5, so faces 0, 1 and 4 are expected.
             return GridFaceSet(m, 4, [](int i, int j) {
                 const float x = i + 0.5f, y = j + 0.5f;
                 return x * x + y * y < 2.56f;
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(4, 2), c.level);
        // This puts local vertex (0, 0) exactly on the eye point. If the transform were left out,
        // the point would lie 6 units from the nearest vertex, (4, 0), and the small grow values
        // would pick elements at the wrong end of the grid.
        SetTransform(TransMatrix(Point3(10.0f, 0.0f, 0.0f)));
        HostCtlCamera cam;
        cam.perspective = true;
        cam.cameraTM = HostCtlLookAt(Point3(10.0f, 0.0f, 0.0f), Point3(12.0f, 1.0f, 0.0f), Point3(0.0f, 0.0f, 1.0f));
        ASSERT_TRUE(HostCtlSetViewportCamera(0, cam));
        // Row 3 of the camera matrix is its position, here (10, 0, 0) in world space. The tool
        // gets the point as an argument.
        const Point3 eye = cam.cameraTM.GetRow(3);
        // Starts from an empty selection, so whatever is set afterwards comes from the call. With
        // grow 0 the limit equals the nearest distance, and as the comparison is strict the set
        // stays empty.
        Select(c.level, BitArray(LevelCount(mesh(), c.level)));
        EXPECT_EQ(Call(MeshWPerspectiveGrow, {Flt(c.grow), P3(eye.x, eye.y, eye.z)}), &ok);
        // Comparing index strings makes a failure print the differing elements, and leaves the
        // sizes of the two bit arrays out of the comparison.
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(GeometricTest, PerspectiveGrowUsesTheNearestVertexWhateverTheLevel) {
    // The point lies 2 units off the grid: the nearest vertex is at 2, so grow 0.5 reaches
    // elements within 2.5 of the point.
    Build(MakeQuadGrid(4, 1), 3);
    EXPECT_EQ(Call(MeshWPerspectiveGrow, {Flt(0.5f), P3(-2.0f, 0.0f, 0.0f)}), &ok);
    // Face (0, 0)'s centre (0.5, 0.5) lies 2.55 away: nothing.
    EXPECT_EQ(Indices(Selected(3)), "{}");
    // The limit is now 2 + 0.6 = 2.6, just past the 2.55 of face 0. The next centre, (1.5, 0.5),
    // is 3.54 away, so only face 0 is expected.
    EXPECT_EQ(Call(MeshWPerspectiveGrow, {Flt(0.6f), P3(-2.0f, 0.0f, 0.0f)}), &ok);
    EXPECT_EQ(Indices(Selected(3)), Indices(MakeBits(mesh().numf, {0})));
}

// ---- MeshWDistanceSelect -------------------------------------------------------------------------

TEST_P(GeometricTest, DistanceSelectAgainstAPercentOfTheReferenceLength) {
    // The limit is percent / 100 times the distance from a to b. Elements farther than that from
    // the local origin are selected, and where a and b lie doesn't matter: (3, 3, 3) to (3, 3,
    // 22.99) counts just as a length of 19.99.
    struct Case {
        const char* name;
        int level;
        float percent;
        Point3 a, b;
        std::function<BitArray(const MNMesh&)> expected;
    };
    // 4 x 4 grid centred on the local origin: vertex (i, j) at (i - 2, j - 2).
    auto vertsBeyond = [](float r) {
        // Both lambdas capture r by value because the returned function is called long after
        // vertsBeyond has ended. The comparison is strict: with r = 0 the centre vertex (2, 2), at
        // distance 0, is left out.
        return [r](const MNMesh& m) {
            return GridVertSet(m, 4, [r](int i, int j) { return std::hypot(i - 2.0f, j - 2.0f) > r; });
        };
    };
    const std::vector<Case> cases = {
        {"percent 0: all but the vertex at the origin", 1, 0.0f, V3(0.0f, 0.0f, 0.0f), V3(0.0f, 0.0f, 5.0f), vertsBeyond(0.0f)},
        {"10 % of 19.99: beyond 1.999, the axis vertices at 2 included", 1, 10.0f, V3(3.0f, 3.0f, 3.0f), V3(3.0f, 3.0f, 22.99f),
         vertsBeyond(1.999f)},
        {"10 % of 20.01: beyond 2.001, the axis vertices at 2 not", 1, 10.0f, V3(0.0f, 0.0f, 0.0f), V3(20.01f, 0.0f, 0.0f),
         vertsBeyond(2.001f)},
        {"edges beyond 1.6: midpoints at 1.58 stay", 2, 1.0f, V3(0.0f, 0.0f, 0.0f), V3(160.0f, 0.0f, 0.0f),
         [](const MNMesh& m) {
             // An edge is judged by its midpoint, so the half step goes on x for a horizontal edge
             // and on y for a vertical one. The limit is 1 % of 160 = 1.6: midpoint (1.5, 0) at
             // 1.5 is left out, (1.5, 1) at 1.80 is selected.
             return GridEdgeSet(m, 4, [](int i, int j, bool h) {
                 const float x = h ? i + 0.5f - 2 : i - 2.0f, y = h ? j - 2.0f : j + 0.5f - 2;
                 return std::hypot(x, y) > 1.6f;
             });
         }},
        {"faces beyond 1: the outer ring", 3, 50.0f, V3(0.0f, 0.0f, 0.0f), V3(0.0f, 2.0f, 0.0f),
         [](const MNMesh& m) { return GridFaceSet(m, 4, [](int i, int j) { return !(i >= 1 && i <= 2 && j >= 1 && j <= 2); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shift puts vertex (2, 2) on the local origin, from which the distances are measured.
        Build(ShiftedGrid(4, 4, Point3(-2.0f, -2.0f, 0.0f)), c.level);
        // The node's transform plays no part.
        SetTransform(TransMatrix(Point3(100.0f, 0.0f, 0.0f)));
        // If world positions were measured, the node's 100 units along x would put every element
        // far beyond these limits and select them all.
        EXPECT_EQ(Call(MeshWDistanceSelect, {Flt(c.percent), P3(c.a.x, c.a.y, c.a.z), P3(c.b.x, c.b.y, c.b.z)}), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
    }
}

// ---- object level ---------------------------------------------------------------------------------

TEST_P(GeometricTest, ObjectLevelHandsAFaceSetToTheWriteBackWithLevelZero) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        std::function<Value*()> call;
    };
    // At face level each of these calls would take all four faces of the 2 x 2 grid, so a flag set
    // that still reads {1} shows that none was written. Wrapping the calls in lambdas makes them
    // run against the scene built in their own pass, not while the table is filled.
    const std::vector<Case> cases = {
        {"PerspectiveGrow", [] { return Call(MeshWPerspectiveGrow, {Flt(5.0f), P3(0, 0, 0)}); }},
        {"DistanceSelect", [] { return Call(MeshWDistanceSelect, {Flt(0.0f), P3(0, 0, 0), P3(1, 0, 0)}); }},
        {"NormalSelect", [] { return Call(MeshWNormalSelect, {Int(3), Flt(45.0f), Bool(false)}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built through SceneFixture because this test needs an open hold for the record count.
        // That path doesn't set the scene pointer behind node(), so only mesh() and Kind() are
        // used here.
        SceneFixture::Build(MakeQuadGrid(2, 2), Kind(), /*openHold=*/true);
        mesh().selLevel = 0;
        // Face 1 is flagged directly, although the level is 0, as a mark that the call must leave
        // alone.
        Select(3, MakeBits(mesh().numf, {1}));
        // Clears what building and selecting may have traced. The record count is taken at the
        // same point, so both checks below measure the call alone.
        HostTraceClear();
        const size_t recordsBefore = HostCtlHeldRecords().size();
        EXPECT_EQ(c.call(), &ok);
        EXPECT_EQ(Indices(Selected(3)), "{1}");
        EXPECT_EQ(LevelZeroWrites(), 1);
        // The Editable Poly puts its (empty) selection record inside the open transaction.
        EXPECT_EQ(HostCtlHeldRecords().size() - recordsBefore, IsModifier() ? 0u : 1u);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(GeometricTest, ObjectLevelPerspectiveSelectAndSelectHalfOnlyRefresh) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(2, 2), 0);
    Select(3, MakeBits(mesh().numf, {1}));
    // At 200 degrees every face passes the angle test, so an unchanged face set can't come from an
    // empty result.
    EXPECT_EQ(Call(MeshWPerspectiveSelect, {Flt(200.0f), P3(0, 0, 1), Bool(false), Bool(false)}), &ok);
    EXPECT_EQ(Call(MeshWSelectHalf, {Int(1), Bool(true), Bool(false)}), &ok);
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Refreshes(), 2);
    EXPECT_EQ(Indices(Selected(3)), "{1}");
}

// ---- MeshWPerspectiveSelect ---------------------------------------------------------------------

// Cube faces: 0 -Z, 1 +Z, 2 -Y, 3 +X, 4 +Y, 5 -X. The node turns it a quarter about X, which takes
// the local +Y face to world +Z and the local +Z face to world -Y.
TEST_P(GeometricTest, PerspectiveSelectFacesTheCameraThroughTheRotatedNode) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        float maxAngle;
        std::vector<int> faces;
    };
    // The side faces stand at 90 degrees to the camera direction, so 80 leaves them out and 100
    // takes them in; the far face, at 180, needs 181. At 0 even the face turned to the camera
    // stays out.
    const std::vector<Case> cases = {
        {"within 45 degrees: the face turned to the camera", 45.0f, {4}},
        {"within 80 degrees: still that face", 80.0f, {4}},
        {"within 100 degrees: and the four sides", 100.0f, {0, 1, 3, 4, 5}},
        {"within 181 degrees: every face", 181.0f, {0, 1, 2, 3, 4, 5}},
        {"within 0 degrees: none", 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeCube(), 3);
        Matrix3 tm = RotateXMatrix(kHalfPi);
        // Row 3 is the translation. It is set after the rotation and leaves the upper rows, which
        // turn the normals, unchanged.
        tm.SetRow(3, Point3(0.0f, 0.0f, -5.0f));
        SetTransform(tm);
        // Checks the turn's sense first: if local +Y went to world -Z, the face indices in the
        // table would be wrong for a reason that has nothing to do with the tool.
        ASSERT_GT(VectorTransform(tm, Point3(0.0f, 1.0f, 0.0f)).z, 0.999f);
        // The camera looks down at the object: towards the camera is its +Z axis.
        HostCtlCamera cam;
        cam.perspective = true;
        cam.cameraTM = HostCtlLookAt(Point3(0.0f, 0.0f, 20.0f), Point3(0.0f, 0.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f));
        ASSERT_TRUE(HostCtlSetViewportCamera(0, cam));
        // Row 2 is the camera's z axis, which points from the target back to the eye, here (0, 0,
        // 1). The tool takes a direction towards the viewer, not a position.
        const Point3 toCamera = Normalize(cam.cameraTM.GetRow(2));
        EXPECT_EQ(Call(MeshWPerspectiveSelect, {Flt(c.maxAngle), P3(toCamera.x, toCamera.y, toCamera.z), Bool(false), Bool(false)}),
                  &ok);
        BitArray want(mesh().numf);
        for (int f : c.faces) want.Set(f);
        EXPECT_EQ(Indices(Selected(3)), Indices(want));
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(GeometricTest, PerspectiveSelectKeepsFacesWhoseDotProductPassesOne) {
    // Parallel vectors whose dot product rounds or scales past 1 still face the direction.
    struct Case {
        const char* name;
        Point3 dir;
        Matrix3 tm;
    };
    // The dot products here come to 1.0001 and 2. An arc cosine of a value above 1 is not a
    // number, and comparing that with the limit is false, so without a guard all nine faces would
    // drop out although they face the direction exactly.
    const std::vector<Case> cases = {
        {"direction slightly longer than 1", Point3(0.0f, 0.0f, 1.0001f), Matrix3()},
        {"scaled node", Point3(0.0f, 0.0f, 1.0f), ScaleMatrix(Point3(2.0f, 2.0f, 2.0f))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(3, 3), 3);
        SetTransform(c.tm);
        EXPECT_EQ(Call(MeshWPerspectiveSelect, {Flt(10.0f), P3(c.dir.x, c.dir.y, c.dir.z), Bool(false), Bool(false)}), &ok);
        BitArray all(mesh().numf);
        all.SetAll();
        EXPECT_EQ(Indices(Selected(3)), Indices(all));
    }
}

TEST_P(GeometricTest, PerspectiveSelectOutlines) {
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        int level;
        std::function<BitArray(const MNMesh&)> expected;
    };
    // The angle of 200 used below lets every face pass, so the region is the whole mesh and its
    // outline is the mesh's open border. A closed cube has no border and gives nothing; the 4 x 4
    // grid gives 12 of its 16 faces, all but 5, 6, 9 and 10.
    const std::vector<Case> cases = {
        {"closed cube, faces: the whole region is interior", [] { return MakeCube(); }, 3,
         [](const MNMesh& m) { return BitArray(m.numf); }},
        {"closed cube, vertices: none", [] { return MakeCube(); }, 1, [](const MNMesh& m) { return BitArray(m.numv); }},
        {"open grid, faces: the border faces", [] { return MakeQuadGrid(4, 4); }, 3,
         [](const MNMesh& m) { return GridFaceSet(m, 4, [](int i, int j) { return i == 0 || j == 0 || i == 3 || j == 3; }); }},
        {"open grid, vertices: the border vertices", [] { return MakeQuadGrid(4, 4); }, 1,
         [](const MNMesh& m) { return GridVertSet(m, 4, [](int i, int j) { return i == 0 || j == 0 || i == 4 || j == 4; }); }},
        {"open grid, edges: the border edges", [] { return MakeQuadGrid(4, 4); }, 2,
         [](const MNMesh& m) { return GetOpenEdges(m); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), c.level);
        EXPECT_EQ(Call(MeshWPerspectiveSelect, {Flt(200.0f), P3(0, 0, 1), Bool(true), Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
    }
}

TEST_P(GeometricTest, PerspectiveSelectOutlineOfAPartialRegion) {
    // A 6 x 6 grid with its left half turned to face -Z: facing +Z is the 3 x 6 right half.
    MNMesh m = MakeQuadGrid(6, 6);
    // The left half folded down about the line x = 3: its faces then face -X.
    for (int v = 0; v < m.numv; ++v) {
        Point3& p = m.v[static_cast<size_t>(v)].p;
        // Vertex (0, j) goes to (3, j, -3) and vertex (2, j) to (3, j, -1), while column 3 stays
        // put as the crease. The folded faces are then at 90 degrees to +Z, outside the 30 degree
        // limit. Connectivity is unchanged, so grid coordinates still name the faces.
        if (p.x < 3.0f) p = Point3(3.0f, p.y, p.x - 3.0f);
    }
    auto right = [](int i, int) { return i >= 3; };
    struct Case {
        const char* name;
        int level;
        std::function<BitArray(const MNMesh&)> expected;
    };
    const std::vector<Case> cases = {
        // The region's rim next to the unselected faces, and its faces on the open border.
        {"faces", 3, [&](const MNMesh& g) {
             // Column 3 counts as rim because its left neighbours don't face the direction, though
             // the mesh continues there. Of the 18 facing faces only (4, 1) to (4, 4) are
             // interior, which leaves 14.
             return GridFaceSet(g, 6, [](int i, int j) { return i >= 3 && (i == 3 || i == 5 || j == 0 || j == 5); });
         }},
        {"edges: every side not shared by two facing faces", 2, [&](const MNMesh& g) {
             BitArray e = FacesToEdges(g, GridFaceSet(g, 6, right));
             return SubtractSelection(e, ConvertSelectionStrict(3, 2, g, GridFaceSet(g, 6, right)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(m, c.level);
        EXPECT_EQ(Call(MeshWPerspectiveSelect, {Flt(30.0f), P3(0, 0, 1), Bool(true), Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
    }
}

// Within the selection, the selected elements are first turned into the faces around them, those
// faces are tested, and the result is converted back. At vertex and edge level it can therefore be
// larger than the selection: one inner vertex touches four faces and comes back as their nine
// corners. At face level nothing is added.
TEST_P(GeometricTest, PerspectiveSelectWithinTheSelection) {
    struct Case {
        const char* name;
        int level;
        std::function<BitArray(const MNMesh&)> selection;
        std::function<BitArray(const MNMesh&)> expected;
    };
    // 3 x 3 grid facing +Z.
    const std::vector<Case> cases = {
        // The inner edge between faces (1, 0) and (1, 1): both faces, then all their sides.
        {"edges: all sides of the faces beside the selected edge", 2,
         [](const MNMesh& m) { return GridEdgeSet(m, 3, [](int i, int j, bool h) { return h && i == 1 && j == 1; }); },
         [](const MNMesh& m) {
             return FacesToEdges(m, GridFaceSet(m, 3, [](int i, int j) { return i == 1 && j <= 1; }));
         }},
        {"vertices: corners of the faces around the selected vertex", 1,
         [](const MNMesh& m) { return GridVertSet(m, 3, [](int i, int j) { return i == 1 && j == 1; }); },
         [](const MNMesh& m) { return GridVertSet(m, 3, [](int i, int j) { return i <= 2 && j <= 2; }); }},
        {"faces: the selected faces", 3, [](const MNMesh& m) { return MakeBits(m.numf, {2, 4}); },
         [](const MNMesh& m) { return MakeBits(m.numf, {2, 4}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(3, 3), c.level);
        // Has to follow Build, which supplies a new mesh and with it new flags.
        Select(c.level, c.selection(mesh()));
        EXPECT_EQ(Call(MeshWPerspectiveSelect, {Flt(10.0f), P3(0, 0, 1), Bool(false), Bool(true)}), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
    }
}

// ---- MeshWNormalSelect ----------------------------------------------------------------------------

TEST_P(GeometricTest, NormalSelectByAWorldNormalComponent) {
    struct Case {
        const char* name;
        int axis;
        float angle;
        bool invert;
        Matrix3 tm;
        std::vector<int> faces;  // cube faces: 0 -Z, 1 +Z, 2 -Y, 3 +X, 4 +Y, 5 -X
    };
    // The threshold is 1 - angle / 90, so 45 gives 0.5, 30 gives 2/3 and 0 gives 1; a face passes
    // when its component is strictly above it, or below it with invert. Axis 1 is x, 2 is y, and
    // both 3 and 7 are read as z.
    const std::vector<Case> cases = {
        {"x above 0.5", 1, 45.0f, false, Matrix3(), {3}},
        {"y above 0.5", 2, 45.0f, false, Matrix3(), {4}},
        {"axis 7 is z", 7, 45.0f, false, Matrix3(), {1}},
        {"x below 0.5", 1, 45.0f, true, Matrix3(), {0, 1, 2, 4, 5}},
        // Linear, not a cosine: 60 degrees gives 1/3, so a component of 0.5 passes. Turned 30
        // degrees about x, local +Z has z 0.866 and local +Y z 0.5.
        {"angle 60: z above 1/3", 3, 60.0f, false, RotateXMatrix(kHalfPi / 3.0f), {1, 4}},
        {"angle 30: z above 2/3", 3, 30.0f, false, RotateXMatrix(kHalfPi / 3.0f), {1}},
        {"angle 0: no unit component is above 1", 3, 0.0f, false, Matrix3(), {}},
        // Not normalised again: a scaled node's normals are twice as long.
        {"scaled node: z above 1", 3, 0.0f, false, ScaleMatrix(Point3(2.0f, 2.0f, 2.0f)), {1}},
        {"quarter turn about x: local +Y is world +Z", 3, 45.0f, false, RotateXMatrix(kHalfPi), {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeCube(), 3);
        SetTransform(c.tm);
        EXPECT_EQ(Call(MeshWNormalSelect, {Int(c.axis), Flt(c.angle), Bool(c.invert)}), &ok);
        BitArray want(mesh().numf);
        for (int f : c.faces) want.Set(f);
        EXPECT_EQ(Indices(Selected(3)), Indices(want));
    }
}

TEST_P(GeometricTest, NormalSelectConvertsToTheLevel) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        Build(MakeCube(), level);
        EXPECT_EQ(Call(MeshWNormalSelect, {Int(1), Flt(45.0f), Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(level)), Indices(AtLevel(mesh(), level, MakeBits(mesh().numf, {3}))));
        // The face is only a step on the way to the vertex or edge result; the call must not leave
        // it flagged at face level.
        EXPECT_EQ(Indices(Selected(3)), "{}");
    }
}

// ---- MeshWSelectHalf --------------------------------------------------------------------------------

// A 3 x 2 grid centred on x = 0: face columns centred at x = -1, 0 and 1.
TEST_P(GeometricTest, SelectHalfOnTheLocalAxisPlane) {
    struct Case {
        const char* name;
        int level;
        int axis;
        // positive picks the side of the plane, true for >= 0 and false for <= 0; within limits
        // the result to the current selection.
        bool positive, within;
        std::function<BitArray(const MNMesh&)> selection;
        std::function<BitArray(const MNMesh&)> expected;
    };
    // An array of size 0 marks a case that sets no selection before the call; the loop below tests
    // for it.
    auto none = [](const MNMesh&) { return BitArray(); };
    // col is copied into both lambdas, since the parameter is gone by the time the returned
    // function runs.
    auto cols = [](std::function<bool(int)> col) {
        return [col](const MNMesh& m) { return GridFaceSet(m, 3, [col](int i, int) { return col(i); }); };
    };
    // Face centres decide, and a centre on the plane belongs to both halves. The rows' centres are
    // at y = 0.5 and 1.5, so y <= 0 takes no face even though the first row has corners at y = 0.
    // In the face case within {0, 1, 5}, face 0 at x = -1 drops out and 1 and 5 stay. With
    // vertices, the half's corners are intersected with the selection: of (0, 0) and (3, 0) only
    // (0, 0) is left, without the other corners of its face.
    const std::vector<Case> cases = {
        {"x >= 0: the middle column and the right one", 3, 1, true, false, none, cols([](int i) { return i >= 1; })},
        {"x <= 0: the middle column and the left one", 3, 1, false, false, none, cols([](int i) { return i <= 1; })},
        {"axis 5 is z: every face lies on the plane", 3, 5, false, false, none, cols([](int) { return true; })},
        {"y >= 0 with the grid above the plane", 3, 2, true, false, none, cols([](int) { return true; })},
        {"y <= 0: none", 3, 2, false, false, none, cols([](int) { return false; })},
        {"within the face selection", 3, 1, true, true, [](const MNMesh& m) { return MakeBits(m.numf, {0, 1, 5}); },
         [](const MNMesh& m) { return MakeBits(m.numf, {1, 5}); }},
        {"vertices: corners of the half", 1, 1, true, false, none,
         [](const MNMesh& m) { return GridVertSet(m, 3, [](int i, int) { return i >= 1; }); }},
        {"vertices within the selection", 1, 1, false, true,
         [](const MNMesh& m) { return GridVertSet(m, 3, [](int i, int j) { return j == 0 && (i == 0 || i == 3); }); },
         [](const MNMesh& m) { return GridVertSet(m, 3, [](int i, int j) { return j == 0 && i == 0; }); }},
        {"edges: sides of the half", 2, 1, true, false, none,
         [](const MNMesh& m) { return FacesToEdges(m, GridFaceSet(m, 3, [](int i, int) { return i >= 1; })); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(ShiftedGrid(3, 2, Point3(-1.5f, 0.0f, 0.0f)), c.level);
        // With this offset every world x and y is negative, so a test on world positions would
        // turn the x >= 0 and y >= 0 cases empty.
        SetTransform(TransMatrix(Point3(-50.0f, -50.0f, 0.0f)));  // not used
        const BitArray sel = c.selection(mesh());
        if (sel.GetSize() > 0) Select(c.level, sel);
        EXPECT_EQ(Call(MeshWSelectHalf, {Int(c.axis), Bool(c.positive), Bool(c.within)}), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
    }
}

TEST_P(GeometricTest, SelectHalvesOfASymmetricMeshCoverItAndShareThePlane) {
    Build(ShiftedGrid(3, 3, Point3(-1.5f, -1.5f, 0.0f)), 3);
    ASSERT_EQ(Call(MeshWSelectHalf, {Int(2), Bool(true), Bool(false)}), &ok);
    // Copied before the second call, which replaces the selection on the mesh.
    const BitArray upper = Selected(3);
    ASSERT_EQ(Call(MeshWSelectHalf, {Int(2), Bool(false), Bool(false)}), &ok);
    const BitArray lower = Selected(3);
    BitArray all(mesh().numf);
    all.SetAll();
    EXPECT_EQ(Indices(CombineSelections(upper, lower)), Indices(all));
    // The middle row's centres lie at y = 0 exactly, so faces 3, 4 and 5 are in both halves.
    EXPECT_EQ(Indices(IntersectSelections(upper, lower)),
              Indices(GridFaceSet(mesh(), 3, [](int, int j) { return j == 1; })));
}

// ---- frame, arguments, undo, script -----------------------------------------------------------------

TEST_P(GeometricTest, NoEditedObjectGivesUndefinedBeforeAnyArgument) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(2, 2), 3);
    // The scene still exists and only the edited object is taken away, so a refresh of it would
    // show in the trace.
    HostCtlSetEditObject(nullptr);
    // A string is no valid number, point or boolean here, so converting any argument would raise
    // ConversionError. Getting undefined back shows that the edited object is looked up first.
    Value* wrong = new String("x");
    EXPECT_EQ(Call(MeshWPerspectiveGrow, {wrong, wrong}), &undefined);
    EXPECT_EQ(Call(MeshWDistanceSelect, {wrong, wrong, wrong}), &undefined);
    EXPECT_EQ(Call(MeshWPerspectiveSelect, {wrong, wrong, wrong, wrong}), &undefined);
    EXPECT_EQ(Call(MeshWNormalSelect, {wrong, wrong, wrong}), &undefined);
    EXPECT_EQ(Call(MeshWSelectHalf, {wrong, wrong, wrong}), &undefined);
    EXPECT_EQ(Refreshes(), 0);
}

TEST_P(GeometricTest, WrongArgumentTypeRaisesBeforeAnyWrite) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(2, 2), 3);
    Select(3, MakeBits(mesh().numf, {0}));
    // The bad argument comes after valid ones, here in last place, so a tool that wrote flags
    // while still reading its arguments would be caught by the checks below.
    EXPECT_THROW(Call(MeshWSelectHalf, {Int(1), Bool(true), new String("no")}), ConversionError);
    EXPECT_THROW(Call(MeshWPerspectiveSelect, {Flt(10.0f), Int(3), Bool(false), Bool(false)}), ConversionError);
    EXPECT_EQ(Indices(Selected(3)), "{0}");
    EXPECT_EQ(SelectionWrites(), 0);
}

// The Editable Poly's selection record undoes the write (the modifier keeps its own undo).
class GeometricUndoTest : public SceneFixture {};

TEST_F(GeometricUndoTest, UndoRestoresTheFormerSelection) {
    // The hold must be open before the call, so that the selection record goes into a transaction
    // that can be accepted and undone.
    SceneFixture::Build(MakeQuadGrid(3, 1), HostCtlEditKind::kEditablePoly, /*openHold=*/true);
    Mesh().selLevel = 3;
    // Set directly on the mesh before the call, so {2} is the former state that undo has to bring
    // back.
    SetFlags(Mesh(), 3, MakeBits(Mesh().numf, {2}));
    // Every face centre has x > 0.
    ASSERT_EQ(Call(MeshWSelectHalf, {Int(1), Bool(true), Bool(false)}), &ok);
    EXPECT_EQ(Indices(FlagsOf(Mesh(), 3)), "{0,1,2}");
    // Closes the transaction; undo and redo then work on it as one step.
    HostCtlAcceptHold("half");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Indices(FlagsOf(Mesh(), 3)), "{2}");
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(Indices(FlagsOf(Mesh(), 3)), "{0,1,2}");
}

TEST_P(GeometricTest, ThroughScriptText) {
    Build(ShiftedGrid(3, 1, Point3(-1.5f, 0.0f, 0.0f)), 3);
    Value* result = nullptr;
    // Runs the tool by its script name, with arguments parsed from text: axis 1, the side x <= 0,
    // not within the selection. The face centres are at x = -1, 0 and 1, so faces 0 and 1 are
    // taken, the second because it lies on the plane.
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWSelectHalf 1 false false", false, &result));
    EXPECT_EQ(result, &ok);
    EXPECT_EQ(Indices(Selected(3)), "{0,1}");
    // The grid faces +Z, 180 degrees from this direction, so no face passes and the earlier {0,1}
    // is replaced by the empty set.
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWPerspectiveSelect 10.0 [0,0,-1] false false", false, &result));
    EXPECT_EQ(Indices(Selected(3)), "{}");
}

// Without this instantiation the TEST_P bodies above would not run. GeometricUndoTest is a plain
// TEST_F and doesn't depend on it.
SELTEST_BOTH_KINDS(GeometricTest);

}  // namespace
