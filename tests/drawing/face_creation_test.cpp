// MeshWCreateFace: the script function over both kinds of edited object: its result, the order
// and facing of the new face, its one undo step and its refusals.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "host/core/trace.h"
#include "host/script/value.h"
#include "host/view/viewport.h"
#include "hostctl/mesh.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "support/mesh/builders.h"
#include "support/scene/scene_fixture.h"
#include "host_trace_scope.h"

namespace {

Value* Bits(const BitArray& b) { return new BitArrayValue(b); }

// Everything one undo step must bring back: the live faces' corners, every level's selection and
// the positions.
struct MeshState {
    std::vector<std::vector<int>> faces;
    std::vector<int> selectedVerts, selectedEdges, selectedFaces;
    std::vector<Point3> positions;
    bool operator==(const MeshState& o) const {
        return faces == o.faces && selectedVerts == o.selectedVerts && selectedEdges == o.selectedEdges &&
               selectedFaces == o.selectedFaces && positions == o.positions;
    }
};

MeshState StateOf(const MNMesh& m) {
    MeshState s;
    for (int i = 0; i < m.numf; ++i) {
        const MNFace& f = m.f[static_cast<size_t>(i)];
        if (f.GetFlag(MN_DEAD)) continue;
        s.faces.emplace_back(f.vtx.begin(), f.vtx.end());
        if (f.GetFlag(MN_SEL)) s.selectedFaces.push_back(i);
    }
    for (int i = 0; i < m.numv; ++i) {
        if (m.v[static_cast<size_t>(i)].GetFlag(MN_DEAD)) continue;
        s.positions.push_back(m.v[static_cast<size_t>(i)].p);
        if (m.v[static_cast<size_t>(i)].GetFlag(MN_SEL)) s.selectedVerts.push_back(i);
    }
    for (int i = 0; i < m.nume; ++i)
        if (!m.e[static_cast<size_t>(i)].GetFlag(MN_DEAD) && m.e[static_cast<size_t>(i)].GetFlag(MN_SEL))
            s.selectedEdges.push_back(i);
    return s;
}

MNMesh Points(const std::vector<Point3>& points, const std::vector<std::vector<int>>& faces = {}) {
    MNMesh m;
    std::string error;
    if (!m.Build(points, faces, &error)) ADD_FAILURE() << error;
    return m;
}

Point3 OnCircle(float degrees, float radius = 2.0f) {
    const float a = degrees * 3.14159265f / 180.0f;
    return Point3(radius * std::cos(a), radius * std::sin(a), 0.0f);
}

Point3 OnCircleExact(double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    return Point3(static_cast<float>(2.0 * std::cos(a)), static_cast<float>(2.0 * std::sin(a)), 0.0f);
}

// The default viewport looks down -Z from +Z: a face towards the viewer winds counter-clockwise
// in the XY plane.
struct CreateCase {
    const char* name;
    MNMesh mesh;
    std::vector<int> verts;
    std::vector<int> corners;  // of the new face; empty: no face, `undefined`
};

std::vector<CreateCase> CreateCases() {
    return {
        {"TriangleCounterClockwise", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 1, 2}, {0, 1, 2}},
        {"TriangleClockwiseReversed", Points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}), {0, 1, 2}, {2, 1, 0}},
        // Picked across the diagonal: the perimeter-4 order, not 2 + 2 sqrt 2.
        {"SquareAcrossTheDiagonal", Points({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 1, 2, 3},
         {0, 2, 1, 3}},
        // A pentagon on a circle, numbered out of order: from vertex 0 towards its nearest (60
        // degrees away), then round the circle.
        {"PentagonAboutItsCentre",
         Points({OnCircle(0), OnCircle(216), OnCircle(60), OnCircle(288), OnCircle(144)}), {0, 1, 2, 3, 4},
         {0, 2, 4, 1, 3}},
        // A regular pentagon (placed in double precision) numbered at 0, 216, 72, 288 and 144
        // degrees. The vertex at 216 lies as far in angle from vertex 0 as from its nearest (72),
        // where single-precision keys tie it with the one at 144; it still comes after it.
        {"RegularPentagonWithTiedKeys",
         Points({OnCircleExact(0), OnCircleExact(216), OnCircleExact(72), OnCircleExact(288), OnCircleExact(144)}),
         {0, 1, 2, 3, 4}, {0, 2, 4, 1, 3}},
        // Two vertices equally near vertex 0: the first of them (vertex 1) is its neighbour.
        {"PentagonWithTwoNearestNeighbours",
         Points({{0, -2, 0}, {2, -1, 0}, {1, 2, 0}, {-1, 2, 0}, {-2, -1, 0}}), {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        // A new face beside an existing quad of a grid, over its free border vertices and a new
        // vertex 4; given clockwise, so reversed (the quad keeps its own corners).
        {"BesideAnExistingFace", Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2.0f, 0.5f, 0.0f}}, {{0, 1, 2, 3}}),
         {1, 2, 4}, {4, 2, 1}},
        {"TwoVerticesMakeNone", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 2}, {}},
        // The host refuses a second face over the same edges in the same direction.
        {"RefusedByTheHost", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), {0, 1, 2}, {}},
    };
}

class CreateFaceTest : public SceneFixture,
                       public ::testing::WithParamInterface<std::tuple<HostCtlEditKind, size_t>> {};

TEST_P(CreateFaceTest, MakesOneFaceTowardsTheViewerInOneUndoStep) {
    HostTraceScope hostTrace;
    const CreateCase c = CreateCases()[std::get<1>(GetParam())];
    SCOPED_TRACE(c.name);
    Build(c.mesh, std::get<0>(GetParam()));
    const MeshState before = StateOf(Mesh());
    const int numf = Mesh().numf;
    const int depth = HostCtlUndoDepth();
    BitArray verts(Mesh().numv);
    for (int v : c.verts) verts.Set(v);
    HostTraceClear();

    Value* args[] = {Bits(verts)};
    Value* r = MeshWCreateFace(args, 1);
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
    if (c.corners.empty()) {
        EXPECT_EQ(r, &undefined) << r->print();
        EXPECT_TRUE(StateOf(Mesh()) == before);
        EXPECT_EQ(HostCtlUndoDepth(), depth);
        EXPECT_TRUE(TraceWithPrefix("Hold::Accept").empty());
        return;
    }
    ASSERT_NE(dynamic_cast<Integer*>(r), nullptr) << r->print();
    EXPECT_EQ(r->to_int(), numf + 1);
    const MNFace& f = Mesh().f[static_cast<size_t>(numf)];
    EXPECT_EQ(std::vector<int>(f.vtx.begin(), f.vtx.end()), c.corners);
    EXPECT_GT(Mesh().GetFaceNormal(numf, true).z, 0.0f);
    EXPECT_EQ(TraceWithPrefix("Hold::Accept"), std::vector<std::string>{"Hold::Accept Create Face"});
    ASSERT_EQ(HostCtlUndoDepth(), depth + 1);
    EXPECT_EQ(HostCtlUndoLabel(0), "Create Face");

    const MeshState after = StateOf(Mesh());
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_TRUE(StateOf(Mesh()) == before);
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_TRUE(StateOf(Mesh()) == after);
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateFaceTest,
                         ::testing::Combine(::testing::ValuesIn(AllEditKinds()),
                                            ::testing::Range<size_t>(0, CreateCases().size())),
                         [](const ::testing::TestParamInfo<std::tuple<HostCtlEditKind, size_t>>& info) {
                             return std::string(HostCtlEditKindName(std::get<0>(info.param))) + "_" +
                                    CreateCases()[std::get<1>(info.param)].name;
                         });

class CreateFaceRules : public EditedObjectTest {};

// On a mirrored node the face the host makes looks away: it is deleted again, the vertices stay,
// the transaction is cancelled and nothing is left to undo.
TEST_P(CreateFaceRules, FaceLookingAwayIsDeletedAndCancelled) {
    HostTraceScope hostTrace;
    Build(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 3, 0}}));
    HostCtlSetNodeTransform(Scene().node, ScaleMatrix(Point3(1.0f, 1.0f, -1.0f)));
    const MeshState before = StateOf(Mesh());
    const int depth = HostCtlUndoDepth();
    HostTraceClear();
    Value* args[] = {Bits(MakeBits(4, {0, 1, 2}))};
    EXPECT_EQ(MeshWCreateFace(args, 1), &undefined);
    const MeshState after = StateOf(Mesh());
    EXPECT_EQ(after.faces, before.faces);
    EXPECT_EQ(after.positions, before.positions);
    EXPECT_EQ(HostCtlUndoDepth(), depth);
    EXPECT_EQ(TraceWithPrefix("Hold::Cancel").size(), 1u);
    EXPECT_TRUE(TraceWithPrefix("Hold::Accept").empty());
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
}

// Set bits at or beyond the vertex count are ignored; a set shorter than the mesh is read as it
// is.
TEST_P(CreateFaceRules, ReadsOnlyTheSetBitsBelowTheVertexCount) {
    Build(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}}));
    Value* longer[] = {Bits(MakeBits(40, {0, 1, 2, 4, 39}))};
    Value* r = MeshWCreateFace(longer, 1);
    ASSERT_NE(dynamic_cast<Integer*>(r), nullptr) << r->print();
    EXPECT_EQ(r->to_int(), 1);
    Value* shorter[] = {Bits(MakeBits(2, {0, 1}))};
    EXPECT_EQ(MeshWCreateFace(shorter, 1), &undefined);
}

// Six vertices with two on one ray from the centre and one at the centre itself: the angle keys
// stay numbers and the face holds every vertex once.
TEST_P(CreateFaceRules, DegenerateDirectionsStillGiveOneCycle) {
    const Point3 d = Point3(0.3f, 0.7f, 0.0f).Normalize();
    Build(Points({d * 1.0f, d * 2.0f, Point3(-2.0f, 0.5f, 0.0f), Point3(0.5f, -2.0f, 0.0f), Point3(-0.7f, -0.6f, 0.0f),
                  Point3(0.1f, 0.2f, 0.0f)}));
    // Move the last vertex onto the centroid of all six.
    Point3 c(0, 0, 0);
    for (int i = 0; i < 5; ++i) c += Mesh().v[static_cast<size_t>(i)].p;
    Mesh().v[5].p = c / 5.0f;
    Value* args[] = {Bits(MakeBits(6, {0, 1, 2, 3, 4, 5}))};
    Value* r = MeshWCreateFace(args, 1);
    ASSERT_NE(dynamic_cast<Integer*>(r), nullptr) << r->print();
    const MNFace& f = Mesh().f[static_cast<size_t>(r->to_int() - 1)];
    std::vector<int> corners(f.vtx.begin(), f.vtx.end());
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
}

// Without an edited poly object nothing is read or made: the argument is not even converted.
TEST_P(CreateFaceRules, NoEditedObjectGivesUndefined) {
    Build(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    SceneNode* other = HostCtlAddPolyNode("Other", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    HostCtlSelectNodes({Scene().node, other});
    Value* args[] = {new Integer(7)};
    EXPECT_EQ(MeshWCreateFace(args, 1), &undefined);
    EXPECT_EQ(Mesh().numf, 0);
    HostCtlSelectNodes({Scene().node});
    EXPECT_THROW(MeshWCreateFace(args, 1), ConversionError);
}

// Triangles seen almost edge-on from a turned camera, whose orientation product
// V . ((w1 - w0) x (w2 - w0)) (V towards the viewer through the centroid's pixel, single
// precision) lies just below 1e-4: the corners are reversed, and the face is kept only when the
// host's normal of the reversed face does not look away.
TEST_P(CreateFaceRules, OrientationProductDecidesRightAtItsThreshold) {
    const std::vector<std::vector<Point3>> cases = {
        {{0x1.1ae4c8p+3f, 0x1.54e236p+1f, 0x1.3c6a68p+3f},
         {-0x1.d422b8p+1f, 0x1.2a016p-3f, -0x1.dea778p+2f},
         {0x1.2dd90ap+4f, 0x1.ab1f76p+2f, 0x1.6be364p+4f}},
        {{0x1.d7eb4p+2f, -0x1.1100e8p+3f, 0x1.0aa6a4p+2f},
         {-0x1.3e723p+3f, 0x1.229b82p+2f, 0x1.0d50a8p+3f},
         {-0x1.1c4798p+3f, 0x1.09dff8p+2f, 0x1.9edcd8p+2f}},
    };
    for (const std::vector<Point3>& w : cases) {
        SCOPED_TRACE(w[0].x);
        Build(Points(w));
        HostCtlCamera camera;
        camera.cameraTM = HostCtlLookAt(Point3(37, -51, 83), Point3(0, 0, 0), Point3(0, 0, 1));
        ASSERT_TRUE(HostCtlSetViewportCamera(0, camera));
        HostViewport* vp = HostCtlViewport(0);
        vp->ViewportGraphicsOf()->SetDrawTransform(Matrix3());
        Point3 c(0, 0, 0);
        for (const Point3& p : w) c += p;
        c = c / 3.0f;
        const IPoint3 s = vp->ViewportGraphicsOf()->WorldToScreen(c);
        const Point3 V = -vp->ViewportRayAt(static_cast<float>(s.x), static_cast<float>(s.y)).dir;
        const float product = V % ((w[1] - w[0]) ^ (w[2] - w[0]));
        ASSERT_GT(product, 0.0f);
        ASSERT_LT(static_cast<double>(product), 1e-4);
        const std::vector<int> reversed = {2, 1, 0};
        const MNMesh face = Points(w, {reversed});
        const bool kept = face.GetFaceNormal(0, true) % V >= 0.0f;

        Value* args[] = {Bits(MakeBits(3, {0, 1, 2}))};
        Value* r = MeshWCreateFace(args, 1);
        if (kept) {
            ASSERT_NE(dynamic_cast<Integer*>(r), nullptr) << r->print();
            const MNFace& f = Mesh().f[0];
            EXPECT_EQ(std::vector<int>(f.vtx.begin(), f.vtx.end()), reversed);
        } else {
            EXPECT_EQ(r, &undefined) << r->print();
            EXPECT_EQ(StateOf(Mesh()).faces, std::vector<std::vector<int>>{});
        }
    }
}

// Random convex polygons of 5 to 12 corners on circles, under random numberings: every face is
// simple, going once round the polygon counter-clockwise (towards the viewer).
TEST_P(CreateFaceRules, ConvexPolygonsGiveSimpleFacesUnderAnyNumbering) {
    std::mt19937 rng(4108u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int faces = 0;
    for (int n = 5; n <= 12; ++n) {
        for (int polygon = 0; polygon < 6; ++polygon) {
            // Corners at random angles at least a few degrees apart, on a circle anywhere.
            std::vector<float> angles;
            while (static_cast<int>(angles.size()) < n) {
                const float a = 360.0f * unit(rng);
                if (std::all_of(angles.begin(), angles.end(), [a](float b) {
                        const float gap = std::fabs(a - b);
                        return std::min(gap, 360.0f - gap) > 4.0f;
                    }))
                    angles.push_back(a);
            }
            const float radius = 1.0f + 9.0f * unit(rng);
            const Point3 centre(20.0f * unit(rng) - 10.0f, 20.0f * unit(rng) - 10.0f, 0.0f);
            std::vector<int> numbering(static_cast<size_t>(n));
            std::iota(numbering.begin(), numbering.end(), 0);
            for (int k = 0; k < 8; ++k) {
                std::shuffle(numbering.begin(), numbering.end(), rng);
                std::vector<Point3> points;
                for (int i : numbering) points.push_back(centre + OnCircle(angles[static_cast<size_t>(i)], radius));
                SCOPED_TRACE(testing::Message() << n << " corners, polygon " << polygon << ", numbering " << k);
                Build(Points(points));
                BitArray all(n);
                all.SetAll();
                Value* args[] = {Bits(all)};
                Value* r = MeshWCreateFace(args, 1);
                ASSERT_NE(dynamic_cast<Integer*>(r), nullptr) << r->print();
                const MNFace& f = Mesh().f[0];
                ASSERT_EQ(f.deg, n);
                // Counter-clockwise once round: every step turns forward round the circle and the
                // steps add up to one full turn.
                float total = 0.0f;
                for (int i = 0; i < n; ++i) {
                    const float a = angles[static_cast<size_t>(numbering[static_cast<size_t>(f.vtx[i])])];
                    const float b = angles[static_cast<size_t>(numbering[static_cast<size_t>(f.vtx[(i + 1) % n])])];
                    const float step = std::fmod(b - a + 360.0f, 360.0f);
                    EXPECT_GT(step, 0.0f);
                    total += step;
                }
                EXPECT_NEAR(total, 360.0f, 1e-2f);
                EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
                ++faces;
                if (HasFailure()) return;
            }
        }
    }
    EXPECT_EQ(faces, 8 * 6 * 8);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, CreateFaceRules, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
