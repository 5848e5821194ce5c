// Viewport, ray and sorting utilities.
#include <gtest/gtest.h>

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
