// Regular polygon: the 2 x 1 rectangle, a regular hexagon, a scalene triangle, two adjacent
// quads sharing vertices, an empty and a dead face selection, on both kinds of object.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "flow_testing.h"
#include "loops/loops.h"
#include "host_trace_scope.h"

namespace {

using namespace flowtest;

class GeoPolyTest : public FlowToolTest {
protected:
    // One face over `pts` in the given order.
    static MNMesh Polygon(const std::vector<Point3>& pts) {
        std::vector<int> face;
        for (size_t i = 0; i < pts.size(); ++i) face.push_back(static_cast<int>(i));
        MNMesh m;
        EXPECT_TRUE(m.Build(pts, {face}));
        return m;
    }
};

// Mean side 1.5; the averaged proposals are the corners of a square of side 1.5 about (1, 0.5),
// and the corners land on them in corner order.
TEST_P(GeoPolyTest, RectangleBecomesTheSquareOfItsMeanSide) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(Polygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}), 3, true);
    SelectFlags(m, 3, {0});
    EXPECT_EQ(Call(MeshWGeoPoly), &ok);
    const std::vector<Point3> want = {{0.25, -0.25, 0.0}, {1.75, -0.25, 0.0}, {1.75, 1.25, 0.0}, {0.25, 1.25, 0.0}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(m.P(i), want[static_cast<size_t>(i)], 1e-5f)) << i;
    EXPECT_TRUE(Near(m.GetFaceNormal(0, true), Point3(0.0f, 0.0f, 1.0f), 1e-6f));
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 4, true));
    EXPECT_EQ(VertRecords(), IsModifier() ? 0 : 1);
}

TEST_P(GeoPolyTest, RegularHexagonStaysItself) {
    std::vector<Point3> pts;
    for (int k = 0; k < 6; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / 6.0f + 0.3f;
        pts.emplace_back(3.0f + 2.0f * std::cos(a), -1.0f + 2.0f * std::sin(a), 0.5f);
    }
    MNMesh& m = BuildAt(Polygon(pts), 3);
    SelectFlags(m, 3, {0});
    EXPECT_EQ(Call(MeshWGeoPoly), &ok);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Near(m.P(i), pts[static_cast<size_t>(i)], 1e-5f)) << i;
}

// A scalene triangle becomes equilateral about the centre of its averaged proposals, its first
// corner on the direction to the first proposal, the others 120 degrees on, the normal kept.
TEST_P(GeoPolyTest, ScaleneTriangleBecomesEquilateral) {
    MNMesh& m = BuildAt(Polygon({{0, 0, 0}, {4, 0, 0}, {1, 2, 0}}), 3);
    SelectFlags(m, 3, {0});
    EXPECT_EQ(Call(MeshWGeoPoly), &ok);
    const float a = Length(m.P(1) - m.P(0)), b = Length(m.P(2) - m.P(1)), c = Length(m.P(0) - m.P(2));
    EXPECT_NEAR(a, b, 1e-5);
    EXPECT_NEAR(b, c, 1e-5);
    const Point3 centre = (m.P(0) + m.P(1) + m.P(2)) * (1.0f / 3.0f);
    const Point3 d0 = Normalize(m.P(0) - centre), d1 = Normalize(m.P(1) - centre);
    EXPECT_NEAR(d0 % d1, -0.5f, 1e-5);                 // 120 degrees apart
    EXPECT_GT((d0 ^ d1).z, 0.0f);                      // counter-clockwise about +z
    EXPECT_TRUE(Near(m.GetFaceNormal(0, true), Point3(0.0f, 0.0f, 1.0f), 1e-5f));
}

// Non-planar faces: the start direction is turned about the face normal, so every corner keeps
// the start direction's component along the normal. The corners end in one plane square to the
// normal, at equal distances from their own centre and equal angles apart.
TEST_P(GeoPolyTest, NonPlanarFaceEndsOnACircleSquareToItsNormal) {
    struct Case {
        const char* name;
        std::vector<Point3> pts;
    };
    const std::vector<Case> cases = {
        {"saddle quad", {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.6f}, {2.0f, 1.5f, 0.0f}, {0.0f, 1.5f, 0.6f}}},
        {"pentagon with one corner raised",
         {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.5f, 1.5f, 1.0f}, {1.0f, 2.5f, 0.0f}, {-0.5f, 1.5f, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildAt(Polygon(c.pts), 3);
        const Point3 N = m.GetFaceNormal(0, true);
        SelectFlags(m, 3, {0});
        EXPECT_EQ(Call(MeshWGeoPoly), &ok);
        const int n = static_cast<int>(c.pts.size());
        Point3 centre;
        for (int l = 0; l < n; ++l) centre += m.P(l);
        centre = centre * (1.0f / static_cast<float>(n));
        const float radius = Length(m.P(0) - centre);
        EXPECT_GT(radius, 0.1f);
        const float turn = std::cos(2.0f * kPi / static_cast<float>(n));
        for (int l = 0; l < n; ++l) {
            SCOPED_TRACE(l);
            const Point3 p = m.P(l), next = m.P((l + 1) % n);
            EXPECT_NEAR((p - m.P(0)) % N, 0.0f, 1e-5);
            EXPECT_NEAR(Length(p - centre), radius, 1e-5);
            EXPECT_NEAR(Normalize(p - centre) % Normalize(next - centre), turn, 1e-5);
            EXPECT_GT(((p - centre) ^ (next - centre)) % N, 0.0f);
        }
    }
}

// Two adjacent selected quads: each shared vertex takes the mean of the positions the two faces
// give it alone; the other vertices take their own face's position.
TEST_P(GeoPolyTest, SharedVerticesTakeTheMeanOfTheirFaces) {
    MNMesh g = MakeQuadGrid(2, 1);
    SetPos(g, 5, Point3(2.3f, 1.4f, 0.0f));
    SetPos(g, 0, Point3(-0.2f, 0.1f, 0.0f));
    auto alone = [&](int face) {
        MNMesh& m = BuildAt(g, 3);
        SelectFlags(m, 3, {face});
        EXPECT_EQ(Call(MeshWGeoPoly), &ok);
        return Positions(m);
    };
    const std::vector<Point3> left = alone(0), right = alone(1);
    MNMesh& m = BuildAt(g, 3);
    SelectFlags(m, 3, {0, 1});
    EXPECT_EQ(Call(MeshWGeoPoly), &ok);
    for (int v : {1, 4}) EXPECT_TRUE(Near(m.P(v), (left[static_cast<size_t>(v)] + right[static_cast<size_t>(v)]) * 0.5f, 1e-5f)) << v;
    for (int v : {0, 3}) EXPECT_TRUE(Near(m.P(v), left[static_cast<size_t>(v)], 1e-6f)) << v;
    for (int v : {2, 5}) EXPECT_TRUE(Near(m.P(v), right[static_cast<size_t>(v)], 1e-6f)) << v;
}

// No selected face, and a selected dead face (no corners): nothing moves, nothing is not a
// number, and the write-back bracket still runs with no writes.
TEST_P(GeoPolyTest, NothingToDoRunsAnEmptyWriteBack) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        MNMesh mesh;
        std::vector<int> faces;
    };
    const std::vector<Case> cases = {{"no face selected", MakeQuadGrid(2, 2), {}},
                                     {"dead face selected", MakeGridWithDeadElements(), {4, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildAt(c.mesh, 3, true);
        SelectFlags(m, 3, c.faces);
        const std::vector<Point3> before = Positions(m);
        HostTraceClear();
        EXPECT_EQ(Call(MeshWGeoPoly), &ok);
        EXPECT_EQ(Positions(m), before);
        EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 0, true));
    }
}

FLOWTEST_BOTH_KINDS(GeoPolyTest);

}  // namespace
