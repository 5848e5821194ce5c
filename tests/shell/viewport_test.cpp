// Viewport, ray and sorting utilities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "host/mesh/mesh.h"
#include "host/scene/node.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"
#include "shell/toolkit.h"
#include "shell/viewport_internal.h"

using namespace shell_detail;

namespace {

// ---- maximum search -----------------------------------------------------------------------------

struct MaxCase {
    const char* name;
    std::vector<float> values;
    int expected;
};

class MaxIndex : public ::testing::TestWithParam<MaxCase> {};

TEST_P(MaxIndex, FirstStrictlyLargestAboveTheFloor) {
    Tab<float> t;
    for (float v : GetParam().values) t.Append(v);
    EXPECT_EQ(FindMaxIndex(t), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaxIndex,
    ::testing::Values(MaxCase{"FirstOfEqualMaxima", {1, 5, 5}, 1}, MaxCase{"Empty", {}, 0},
                      MaxCase{"AllAtOrBelowTheFloor", {-100000.0f, -200000.0f, -100000.0f}, 0},
                      MaxCase{"JustAboveTheFloor", {-100001.0f, -99999.0f}, 1},
                      MaxCase{"LastIsLargest", {-5, 2, 8, 1, 9}, 4}),
    [](const ::testing::TestParamInfo<MaxCase>& info) { return std::string(info.param.name); });

// ---- comparators --------------------------------------------------------------------------------

struct Record {
    float key;
    int id;
};

std::vector<float> SortedKeys(std::vector<float> keys, int (*cmp)(const void*, const void*)) {
    std::vector<Record> recs;
    for (size_t i = 0; i < keys.size(); ++i) recs.push_back({keys[i], static_cast<int>(i)});
    std::qsort(recs.data(), recs.size(), sizeof(Record), cmp);
    std::vector<float> out;
    for (const Record& r : recs) out.push_back(r.key);
    return out;
}

TEST(Comparators, SortBothWays) {
    EXPECT_EQ(SortedKeys({1, 3, 2}, CompareFloatsDescending), (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(SortedKeys({1, 3, 2}, CompareFloatsAscending), (std::vector<float>{1, 2, 3}));
    const Record a{2.0f, 0}, b{2.0f, 1}, c{3.0f, 2};
    EXPECT_EQ(CompareFloatsAscending(&a, &b), 0);
    EXPECT_EQ(CompareFloatsDescending(&a, &b), 0);
    EXPECT_EQ(CompareFloatsAscending(&a, &c), -1);
    EXPECT_EQ(CompareFloatsAscending(&c, &a), 1);
    EXPECT_EQ(CompareFloatsDescending(&a, &c), 1);
    EXPECT_EQ(CompareFloatsDescending(&c, &a), -1);
}

// A key that is not a number is ordered after every number, the same from either side, so a sort
// never sees an inconsistent order.
TEST(Comparators, NotANumberSortsLastConsistently) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Record n{nan, 0}, x{1.0f, 1};
    for (auto cmp : {CompareFloatsAscending, CompareFloatsDescending}) {
        EXPECT_EQ(cmp(&n, &x), 1);
        EXPECT_EQ(cmp(&x, &n), -1);
        EXPECT_EQ(cmp(&n, &n), 0);
    }
    const std::vector<float> asc = SortedKeys({nan, 2, nan, 1}, CompareFloatsAscending);
    EXPECT_EQ(asc[0], 1.0f);
    EXPECT_EQ(asc[1], 2.0f);
    EXPECT_TRUE(std::isnan(asc[2]) && std::isnan(asc[3]));
    const std::vector<float> desc = SortedKeys({1, nan, 2}, CompareFloatsDescending);
    EXPECT_EQ(desc[0], 2.0f);
    EXPECT_EQ(desc[1], 1.0f);
    EXPECT_TRUE(std::isnan(desc[2]));
}

// ---- ray test -----------------------------------------------------------------------------------

// Triangles facing +Z (counter-clockwise seen from above), the unit right triangle at height z
// with corners (0,0), (1,0), (0,1), one per entry.
Mesh UpTriangles(const std::vector<float>& heights) {
    Mesh m;
    m.setNumVerts(static_cast<int>(heights.size()) * 3);
    m.setNumFaces(static_cast<int>(heights.size()));
    for (size_t i = 0; i < heights.size(); ++i) {
        const int b = static_cast<int>(i) * 3;
        m.setVert(b, Point3(0.0f, 0.0f, heights[i]));
        m.setVert(b + 1, Point3(1.0f, 0.0f, heights[i]));
        m.setVert(b + 2, Point3(0.0f, 1.0f, heights[i]));
        m.faces[i].setVerts(b, b + 1, b + 2);
    }
    return m;
}

Point3 P(float x, float y, float z) { return Point3(x, y, z); }

struct RayCase {
    const char* name;
    std::vector<float> heights;
    Point3 origin, dir;
    bool hit;
    Point3 expected;  // world hit point
};

class RayTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayTest, NearestOneSidedHit) {
    const RayCase& c = GetParam();
    const Mesh m = UpTriangles(c.heights);
    const Point3 sentinel(-7.0f, -7.0f, -7.0f);
    Point3 out = sentinel;
    const int r = IntersectRayWithTriMesh(m, Matrix3(), WorldRay(c.origin, c.dir), 0, out);
    EXPECT_EQ(r, c.hit ? 1 : 0);
    if (c.hit) {
        EXPECT_NEAR(out.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-3f);
    } else {
        EXPECT_EQ(out, sentinel);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RayTest,
    ::testing::Values(
        RayCase{"FrontHit", {0}, P(0.2f, 0.2f, 10.0f), P(0.0f, 0.0f, -1.0f), true, P(0.2f, 0.2f, 0.0f)},
        RayCase{"BackSideMissed", {0}, P(0.2f, 0.2f, -10.0f), P(0.0f, 0.0f, 1.0f), false, Point3()},
        RayCase{"OutsideMissed", {0}, P(0.8f, 0.8f, 10.0f), P(0.0f, 0.0f, -1.0f), false, Point3()},
        RayCase{"EdgeOnMissed", {0}, P(-1.0f, 0.2f, 0.0f), P(1.0f, 0.0f, 0.0f), false, Point3()},
        RayCase{"NearestOfTwoInFront", {-5, 0}, P(0.2f, 0.2f, 10.0f), P(0.0f, 0.0f, -1.0f), true, P(0.2f, 0.2f, 0.0f)},
        // No lower bound on the parameter: the triangle behind the origin wins.
        RayCase{"BehindTheOriginWins", {-5, 5}, P(0.2f, 0.2f, 0.0f), P(0.0f, 0.0f, -1.0f), true, P(0.2f, 0.2f, 5.0f)},
        // The bound is 1e6 in units of the (unnormalised) direction.
        RayCase{"FarHitNotReported", {-1001}, P(0.2f, 0.2f, 0.0f), P(0.0f, 0.0f, -0.001f), false, Point3()},
        RayCase{"HitJustInsideTheBound", {-999}, P(0.2f, 0.2f, 0.0f), P(0.0f, 0.0f, -0.001f), true,
                P(0.2f, 0.2f, -999.0f)},
        RayCase{"UnitDirectionFarMiss", {-2000000}, P(0.2f, 0.2f, 0.0f), P(0.0f, 0.0f, -1.0f), false, Point3()}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST(RayTest, WorldPointAndNormalThroughTheNodeTransform) {
    const Mesh m = UpTriangles({0});
    // Turned half round Y (the triangle now faces -Z), scaled by 2 and moved.
    const Matrix3 tm = RotateYMatrix(kPi) * ScaleMatrix(Point3(2, 2, 2)) * TransMatrix(Point3(10, 0, 3));
    Point3 hit, normal;
    const WorldRay up(Point3(9.6f, 0.4f, -20.0f), Point3(0, 0, 1));
    ASSERT_EQ(IntersectRayWithTriMesh(m, tm, up, 0, hit), 1);
    EXPECT_NEAR(hit.x, 9.6f, 1e-4f);
    EXPECT_NEAR(hit.y, 0.4f, 1e-4f);
    EXPECT_NEAR(hit.z, 3.0f, 1e-4f);
    ASSERT_EQ(IntersectRayWithTriMesh(m, tm, up, 1, normal), 1);
    EXPECT_NEAR(normal.x, 0.0f, 1e-5f);
    EXPECT_NEAR(normal.y, 0.0f, 1e-5f);
    EXPECT_NEAR(normal.z, -1.0f, 1e-5f);
    // From above it now sees the back side.
    Point3 out;
    EXPECT_EQ(IntersectRayWithTriMesh(m, tm, WorldRay(Point3(9.6f, 0.4f, 20.0f), Point3(0, 0, -1)), 0, out), 0);
}

// The one-sided triangle core on the unit right triangle V0 (0,0,0), V1 (1,0,0), V2 (0,1,0)
// (front +Z), rays straight down unless stated: hit, parameter and the weights of V0, V1, V2.
struct CoreCase {
    const char* name;
    Point3 origin, dir;
    double epsilon;
    bool hit;
    float t, w0, w1, w2;
};

class RayCore : public ::testing::TestWithParam<CoreCase> {};

TEST_P(RayCore, HitParameterAndWeights) {
    const CoreCase& c = GetParam();
    const Point3 v0(0, 0, 0), v1(1, 0, 0), v2(0, 1, 0);
    RayTriangleHit h;
    h.t = -123.0f;
    ASSERT_EQ(RayHitsTriangle(c.origin, c.dir, v0, v1, v2, c.epsilon, h), c.hit);
    RayTriangleHit e;
    ASSERT_EQ(RayHitsTriangleEdges(c.origin, c.dir, v2, v1 - v2, v0 - v2, c.epsilon, e), c.hit);
    if (!c.hit) {
        EXPECT_EQ(h.t, -123.0f);  // a miss leaves the record alone
        return;
    }
    EXPECT_NEAR(h.t, c.t, 1e-5f * std::max(1.0f, std::fabs(c.t)));
    EXPECT_NEAR(h.w0, c.w0, 1e-6f);
    EXPECT_NEAR(h.w1, c.w1, 1e-6f);
    EXPECT_NEAR(h.w2, c.w2, 1e-6f);
    EXPECT_EQ(e.t, h.t);
    EXPECT_EQ(e.w0, h.w0);
    // The weights rebuild the hit point.
    const Point3 p = c.origin + c.dir * h.t;
    const Point3 w = v0 * h.w0 + v1 * h.w1 + v2 * h.w2;
    EXPECT_NEAR(p.x, w.x, 1e-5f);
    EXPECT_NEAR(p.y, w.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RayCore,
    ::testing::Values(
        CoreCase{"Inside", P(0.25f, 0.25f, 2.0f), P(0, 0, -1), 1e-4, true, 2.0f, 0.5f, 0.25f, 0.25f},
        CoreCase{"CornerV1", P(1, 0, 3), P(0, 0, -1), 1e-7, true, 3.0f, 0.0f, 1.0f, 0.0f},
        CoreCase{"CornerV2", P(0, 1, 3), P(0, 0, -1), 1e-7, true, 3.0f, 0.0f, 0.0f, 1.0f},
        CoreCase{"EdgeMidpointCounts", P(0.5f, 0.5f, 1.0f), P(0, 0, -1), 1e-7, true, 1.0f, 0.0f, 0.5f, 0.5f},
        CoreCase{"UnnormalisedDirection", P(0.25f, 0.25f, 2.0f), P(0, 0, -4), 1e-4, true, 0.5f, 0.5f, 0.25f, 0.25f},
        CoreCase{"BehindTheOrigin", P(0.25f, 0.25f, -2.0f), P(0, 0, -1), 1e-4, true, -2.0f, 0.5f, 0.25f, 0.25f},
        CoreCase{"BackSide", P(0.25f, 0.25f, -2.0f), P(0, 0, 1), 1e-12, false, 0, 0, 0, 0},
        CoreCase{"Outside", P(0.6f, 0.6f, 2.0f), P(0, 0, -1), 1e-12, false, 0, 0, 0, 0},
        // det = 1e-3 here: the epsilon decides.
        CoreCase{"ShortDirectionBelowEpsilon", P(0.25f, 0.25f, 2.0f), P(0, 0, -0.001f), 1e-2, false, 0, 0, 0, 0},
        CoreCase{"ShortDirectionAboveEpsilon", P(0.25f, 0.25f, 2.0f), P(0, 0, -0.001f), 1e-4, true, 2000.0f, 0.5f, 0.25f, 0.25f},
        CoreCase{"EdgeOnNeverWithPositiveEpsilon", P(-1.0f, 0.2f, 0.0f), P(1, 0, 0), 1e-12, false, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<CoreCase>& info) { return std::string(info.param.name); });

TEST(RayCast, TriMeshNearestFaceCornersAndPoint) {
    // Faces 0 and 1 at height 0 share the same footprint; face 2 is nearer at height 1.
    Mesh m = UpTriangles({0, 0, 1});
    RayMeshHit h = CastRayAtTriMesh(m, P(0.25f, 0.5f, 5.0f), P(0, 0, -1), 1e-12);
    EXPECT_EQ(h.face, 2);
    EXPECT_EQ(h.triangle, 0);
    EXPECT_EQ(h.corner[0], 6);
    EXPECT_EQ(h.corner[1], 7);
    EXPECT_EQ(h.corner[2], 8);
    EXPECT_NEAR(h.at.t, 4.0f, 1e-5f);
    EXPECT_NEAR(h.at.w0, 0.25f, 1e-6f);
    EXPECT_NEAR(h.at.w1, 0.25f, 1e-6f);
    EXPECT_NEAR(h.at.w2, 0.5f, 1e-6f);
    EXPECT_NEAR(h.point.z, 1.0f, 1e-5f);
    // Equal distances: the first face stays.
    m.faces[2].setVerts(0, 1, 2);
    EXPECT_EQ(CastRayAtTriMesh(m, P(0.25f, 0.5f, 5.0f), P(0, 0, -1), 1e-12).face, 0);
    // A face with a vertex index outside the mesh is skipped, not read.
    m.faces[0].setVerts(0, 1, 99);
    EXPECT_EQ(CastRayAtTriMesh(m, P(0.25f, 0.5f, 5.0f), P(0, 0, -1), 1e-12).face, 1);
    const RayMeshHit none = CastRayAtTriMesh(m, P(5, 5, 5), P(0, 0, -1), 1e-12);
    EXPECT_EQ(none.face, -1);
    EXPECT_EQ(none.corner[0], -1);
}

TEST(RayCast, PolyMeshTrianglesOfEachFaceWithoutFlagTests) {
    // Two quads side by side (faces 0 and 1) facing +Z, seen from above.
    MNMesh m = MakeQuadGrid(2, 1);
    RayMeshHit h = CastRayAtPolyMesh(m, P(1.8f, 0.9f, 5.0f), P(0, 0, -1), 1e-7);
    ASSERT_EQ(h.face, 1);
    // The fan of a quad: triangle 0 is corners (0, 1, 2), triangle 1 is (0, 2, 3).
    EXPECT_EQ(h.triangle, 1);
    const MNFace& f = m.f[1];
    EXPECT_EQ(h.corner[0], f.vtx[0]);
    EXPECT_EQ(h.corner[1], f.vtx[2]);
    EXPECT_EQ(h.corner[2], f.vtx[3]);
    EXPECT_NEAR(h.point.x, 1.8f, 1e-5f);
    EXPECT_NEAR(h.point.y, 0.9f, 1e-5f);
    EXPECT_NEAR(h.at.w0 + h.at.w1 + h.at.w2, 1.0f, 1e-6f);
    const RayMeshHit first = CastRayAtPolyMesh(m, P(1.8f, 0.1f, 5.0f), P(0, 0, -1), 1e-7);
    EXPECT_EQ(first.face, 1);
    EXPECT_EQ(first.triangle, 0);
    // Hidden and dead faces are tested too.
    m.f[1].SetFlag(MN_HIDDEN, true);
    m.f[0].SetFlag(MN_DEAD, true);
    EXPECT_EQ(CastRayAtPolyMesh(m, P(1.8f, 0.9f, 5.0f), P(0, 0, -1), 1e-7).face, 1);
    EXPECT_EQ(CastRayAtPolyMesh(m, P(0.5f, 0.5f, 5.0f), P(0, 0, -1), 1e-7).face, 0);
    // From below only back sides: no hit.
    EXPECT_EQ(CastRayAtPolyMesh(m, P(0.5f, 0.5f, -5.0f), P(0, 0, 1), 1e-7).face, -1);
    EXPECT_EQ(CastRayAtPolyMesh(MNMesh(), P(0.5f, 0.5f, 5.0f), P(0, 0, -1), 1e-7).face, -1);
}

class NodeRay : public SceneFixture {};

TEST_F(NodeRay, ReadsTheNodesEvaluatedMesh) {
    SceneNode* node = HostCtlAddPolyNode("Grid", MakeQuadGrid(2, 2));
    HostCtlSetNodeTransform(node, TransMatrix(Point3(0, 0, 4)));
    Point3 out;
    ASSERT_EQ(IntersectRayWithNode(node, WorldRay(Point3(1.5f, 0.5f, 10.0f), Point3(0, 0, -1)), 0, out), 1);
    EXPECT_NEAR(out.x, 1.5f, 1e-5f);
    EXPECT_NEAR(out.y, 0.5f, 1e-5f);
    EXPECT_NEAR(out.z, 4.0f, 1e-5f);
    ASSERT_EQ(IntersectRayWithNode(node, WorldRay(Point3(1.5f, 0.5f, 10.0f), Point3(0, 0, -1)), 1, out), 1);
    EXPECT_NEAR(out.z, 1.0f, 1e-5f);
    const Point3 before = out;
    EXPECT_EQ(IntersectRayWithNode(node, WorldRay(Point3(5, 5, 10), Point3(0, 0, -1)), 0, out), 0);
    EXPECT_EQ(out, before);
    EXPECT_EQ(IntersectRayWithNode(HostCtlAddNode("Empty"), WorldRay(Point3(0, 0, 1), Point3(0, 0, -1)), 0, out), 0);
    EXPECT_EQ(IntersectRayWithNode(nullptr, WorldRay(Point3(0, 0, 1), Point3(0, 0, -1)), 0, out), 0);
}

// ---- back faces and mouse -----------------------------------------------------------------------

// Face 0 faces +Z, face 1 faces -Z, face 2 stands edge-on (normal +X).
MNMesh ThreeFacings() {
    MNMesh m;
    const bool ok = m.Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                             {3, 0, 0}, {3, 1, 0}, {4, 0, 0},
                             {6, 0, 0}, {6, 1, 0}, {6, 0, 1}},
                            {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    EXPECT_TRUE(ok);
    return m;
}

class BackFaces : public SceneFixture {};

TEST_F(BackFaces, OnlyFacesSeenFromBehind) {
    const MNMesh m = ThreeFacings();
    SceneNode* node = HostCtlAddPolyNode("Faces", m);
    const BitArray back = GetBackFacingFaces(m, node);
    EXPECT_EQ(back.GetSize(), 3);
    EXPECT_EQ(BitIndices(back), (std::vector<int>{1}));
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
    // Turned half round Y, the node shows the viewer the other side.
    HostCtlSetNodeTransform(node, RotateYMatrix(kPi));
    const BitArray turned = GetBackFacingFaces(m, node);
    EXPECT_TRUE(turned[0]);
    EXPECT_FALSE(turned[1]);
}

TEST_F(BackFaces, FollowsTheActiveViewportsAxis) {
    const MNMesh m = ThreeFacings();
    SceneNode* node = HostCtlAddPolyNode("Faces", m);
    HostCtlCamera side;
    side.cameraTM = HostCtlLookAt(Point3(-50.0f, 0.5f, 0.5f), Point3(0.0f, 0.5f, 0.5f), Point3(0, 0, 1));
    ASSERT_TRUE(HostCtlSetActiveViewport(HostCtlAddViewport(side, 320, 240)));
    // Seen from -X: the edge-on face shows its back; the other two stand edge-on.
    EXPECT_EQ(BitIndices(GetBackFacingFaces(m, node)), (std::vector<int>{2}));
}

TEST_F(BackFaces, ViewAxisTakenIntoTheObjectsSpace) {
    SceneNode* node = HostCtlAddPolyNode("Faces", ThreeFacings());
    // The default view looks down -Z: the axis toward the viewer is +Z.
    Point3 a = GetViewAxisInObjectSpace(node);
    EXPECT_NEAR(a.z, 1.0f, 1e-6f);
    // A quarter turn about X takes object +Y to world +Z: the axis is object +Y.
    HostCtlSetNodeTransform(node, RotateXMatrix(kPi / 2) * TransMatrix(Point3(5, 6, 7)));
    a = GetViewAxisInObjectSpace(node);
    EXPECT_NEAR(a.x, 0.0f, 1e-6f);
    EXPECT_NEAR(a.y, 1.0f, 1e-6f);
    EXPECT_NEAR(a.z, 0.0f, 1e-6f);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
    // A view from +X on an object scaled by 2: the axis is +X, shortened by the scale.
    const Matrix3 view = Inverse(HostCtlLookAt(Point3(50, 0, 0), Point3(0, 0, 0), Point3(0, 0, 1)));
    const Point3 b = ViewAxisInObjectSpace(view, ScaleMatrix(Point3(2, 2, 2)));
    EXPECT_NEAR(b.x, 0.5f, 1e-6f);
    EXPECT_NEAR(b.y, 0.0f, 1e-6f);
    EXPECT_NEAR(b.z, 0.0f, 1e-6f);
}

TEST_F(BackFaces, MousePositionInClientPixelsUnclipped) {
    ASSERT_TRUE(HostCtlSetViewportScreenOrigin(HostCtlActiveViewportIndex(), 100, 50));
    HostCtlSetCursorPos(80, 61);
    const Point2 p = GetViewportMousePos();
    EXPECT_EQ(p.x, -20.0f);
    EXPECT_EQ(p.y, 11.0f);
    HostCtlSetCursorPos(420, 300);
    EXPECT_EQ(GetViewportMousePos(), Point2(320.0f, 250.0f));
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
}

}  // namespace
