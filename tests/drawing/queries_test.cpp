// Element queries and the flow target on both kinds of edited object: results as tables, sets cut
// or extended to the level's count, out-of-range numbers and frame failures giving `undefined`.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "drawing_testing.h"
#include "hostctl/hostctl.h"

namespace {

using namespace drawtest;

class QueriesTest : public DrawingTest {};

std::vector<int> ArrayInts(Value* v) {
    auto* a = dynamic_cast<Array*>(v);
    if (!a) return {-1};
    std::vector<int> out;
    for (Value* x : a->data) out.push_back(IntOf(x));
    return out;
}

Point3 P3Of(Value* v) {
    auto* p = dynamic_cast<Point3Value*>(v);
    return p ? p->to_point3() : Point3(NAN, NAN, NAN);
}

// ---- vertex, edge and element numbers -------------------------------------------------------

TEST_P(QueriesTest, SingleVertIsTheWorldPosition) {
    Build(MakeQuadGrid(2, 2));
    const Matrix3 tm = ScaleMatrix(Point3(2, 2, 2)) * TransMatrix(Point3(10, 20, 30));
    HostCtlSetNodeTransform(Scene().node, tm);
    EXPECT_TRUE(Near(P3Of(Call(MeshWGetSingleVert, {Int(5)})), Point3(12, 22, 30)));  // vertex 4 at (1, 1, 0)
    EXPECT_TRUE(Near(P3Of(Call(MeshWGetSingleVert, {Int(5)})), Mesh().P(4) * tm));
}

TEST_P(QueriesTest, EdgeVertsAreOneBased) {
    MNMesh m;  // one triangle whose first edge runs from vertex 0 to vertex 5
    ASSERT_TRUE(m.Build({{0, 0, 0}, {2, 0, 0}, {9, 9, 0}, {8, 8, 0}, {7, 7, 0}, {1, 0, 0}}, {{0, 5, 1}}));
    Build(m);
    EXPECT_EQ(ArrayInts(Call(MeshWGetEdgeVerts, {Int(1)})), (std::vector<int>{1, 6}));
    Build(MakeQuadGrid(2, 2));
    EXPECT_EQ(ArrayInts(Call(MeshWGetEdgeVerts, {Int(3)})), (std::vector<int>{5, 4}));  // e2: 4 -> 3
}

TEST_P(QueriesTest, NumbersOutsideTheMeshGiveUndefined) {
    Build(MakeQuadGrid(2, 2));  // 9 vertices, 12 edges, 4 faces
    const std::vector<std::pair<PrimitiveFn, int>> calls = {
        {MeshWGetSingleVert, 0},  {MeshWGetSingleVert, 10}, {MeshWGetEdgeVerts, 0},
        {MeshWGetEdgeVerts, 13},  {MeshWGetElement, 0},     {MeshWGetElement, 5},
        {MeshWSetPaintFlow, 0},   {MeshWSetPaintFlow, 13},  {MeshWGetSingleVert, -3},
    };
    for (const auto& c : calls) EXPECT_EQ(Call(c.first, {Int(c.second)}), &undefined) << c.second;
    EXPECT_NE(Call(MeshWGetSingleVert, {Int(9)}), &undefined);
    EXPECT_NE(Call(MeshWGetEdgeVerts, {Int(12)}), &undefined);
}

TEST_P(QueriesTest, ElementOfAFace) {
    MNMesh m;  // two separate quads: faces 0 and 1, and a third sharing a corner with face 1
    ASSERT_TRUE(m.Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                         {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}, {7, 2, 0}, {6, 2, 0}},
                        {{0, 1, 2, 3}, {4, 5, 6, 7}, {6, 8, 9}}));
    Build(m);
    int length = 0;
    EXPECT_EQ(SetOf(Call(MeshWGetElement, {Int(1)}), &length), (std::vector<int>{0}));
    EXPECT_EQ(length, 3);
    EXPECT_EQ(SetOf(Call(MeshWGetElement, {Int(3)})), (std::vector<int>{1, 2}));
}

// ---- selections and set conversions ---------------------------------------------------------

TEST_P(QueriesTest, SelOfALevel) {
    Build(MakeQuadGrid(2, 2));
    Mesh().v[2].SetFlag(MN_SEL);
    Mesh().e[7].SetFlag(MN_SEL);
    Mesh().f[3].SetFlag(MN_SEL);
    struct Case {
        int level;
        std::vector<int> bits;
        int length;
    };
    for (const Case& c : std::vector<Case>{{0, {2}, 9}, {1, {2}, 9}, {4, {2}, 9}, {-1, {2}, 9},
                                           {2, {7}, 12}, {3, {3}, 4}}) {
        int length = 0;
        EXPECT_EQ(SetOf(Call(MeshWGetSel, {Int(c.level)}), &length), c.bits) << c.level;
        EXPECT_EQ(length, c.length) << c.level;
    }
}

TEST_P(QueriesTest, VertsOfEdgeAndFaceSets) {
    Build(MakeQuadGrid(2, 2));
    struct Case {
        const char* name;
        PrimitiveFn fn;
        Value* set;
        std::vector<int> verts;
    };
    const std::vector<Case> cases = {
        {"edges e0 e11", MeshWGetVE, Bits(12, {0, 11}), {0, 1, 7, 8}},
        {"a short edge set", MeshWGetVE, Bits(2, {1}), {1, 4}},
        {"a long edge set loses its tail", MeshWGetVE, Bits(60, {2, 40}), {3, 4}},
        {"no edges", MeshWGetVE, Bits(0, {}), {}},
        {"faces f0 f3", MeshWGetVF, Bits(4, {0, 3}), {0, 1, 3, 4, 5, 7, 8}},
        {"a long face set", MeshWGetVF, Bits(9, {1, 4, 8}), {1, 2, 4, 5}},
    };
    for (const Case& c : cases) {
        int length = 0;
        EXPECT_EQ(SetOf(Call(c.fn, {c.set}), &length), c.verts) << c.name;
        EXPECT_EQ(length, 9) << c.name;
    }
    EXPECT_THROW(Call(MeshWGetVE, {Int(1)}), ConversionError);
    EXPECT_THROW(Call(MeshWGetVF, {P3(1, 0, 0)}), ConversionError);
}

// 2 x 2 grid (diagram in tests/support/mesh/builders.h), centre vertex 4.
TEST_P(QueriesTest, OutlineEdgesOfTheVisibleFacesAround) {
    Build(MakeQuadGrid(2, 2));
    int length = 0;
    EXPECT_EQ(SetOf(Call(MeshWGetMWo_selectedges, {Int(1), Bits(9, {4})}), &length),
              (std::vector<int>{0, 3, 4, 5, 8, 9, 10, 11}));
    EXPECT_EQ(length, 12);
    // Mode 0 leaves out the faces around b: here f0, around vertex 0.
    EXPECT_EQ(SetOf(Call(MeshWGetMWo_selectedges, {Int(0), Bits(9, {4}), Bits(1, {0})})),
              (std::vector<int>{4, 5, 8, 9, 10, 11}));
    EXPECT_EQ(SetOf(Call(MeshWGetMWo_selectedges, {Int(0), Bits(9, {4}), Bits(9, {4})})), std::vector<int>{});
    // A corner vertex: its one face's two far sides.
    EXPECT_EQ(SetOf(Call(MeshWGetMWo_selectedges, {Int(1), Bits(30, {0, 20})})), (std::vector<int>{1, 2}));
    // Seen from behind, no face is visible.
    TurnAway(Scene().node);
    EXPECT_EQ(SetOf(Call(MeshWGetMWo_selectedges, {Int(1), Bits(9, {4})})), std::vector<int>{});
    EXPECT_THROW(Call(MeshWGetMWo_selectedges, {Int(0), Bits(9, {4}), Int(2)}), ConversionError);
}

// ---- flow target ----------------------------------------------------------------------------

TEST_P(QueriesTest, PaintFlowStaysAtTheMidpointWhereTheFlowIsStraightOrEnds) {
    struct Case {
        const char* name;
        MNMesh mesh;
        int edge;  // 1-based
        Point3 mid;
    };
    MNMesh grid = MakeQuadGrid(4, 4);
    const int inner = GridEdge(grid, 4, 2, 1, 2, 2);  // inner vertical edge (2,1)-(2,2)
    const std::vector<Case> cases = {
        {"inner edge of a flat grid: continued straight at both ends", grid, inner + 1, {2.0f, 1.5f, 0.0f}},
        {"single quad: no other face at either end", MakeQuadGrid(1, 1), 1, {0.5f, 0.0f, 0.0f}},
        {"middle rung of a strip: valence-3 ends, no other face", MakeQuadGrid(2, 1), 2, {1.0f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.mesh);
        HostCtlSetNodeTransform(Scene().node, TransMatrix(Point3(0, 0, 5)));
        const Point3 r = P3Of(Call(MeshWSetPaintFlow, {Int(c.edge)}));
        EXPECT_EQ(r, c.mid + Point3(0, 0, 5));  // exact: no NaN from a zero-length direction
    }
}

// A pole of five quads around vertex 0 at the origin: spoke e0 runs to vertex 1 at (1, 0, 0).
// At the centre no single edge continues the spoke, so the prediction goes 1.15 half-lengths
// along the spoke in the plane of the three other faces, to (0.575, 0, 0); vertex 1 has no other
// face and predicts the midpoint. The mean (0.5375, 0, 0) pulls the midpoint 0.35 of the way.
TEST_P(QueriesTest, PaintFlowAtAPoleFollowsTheTangentPlane) {
    Build(MakePole(5));
    const float c = (0.575f + 0.5f) / 2.0f;
    EXPECT_TRUE(Near(P3Of(Call(MeshWSetPaintFlow, {Int(1)})), Point3(0.5f + 0.35f * (c - 0.5f), 0.0f, 0.0f), 1e-5f));
}

// On an 8-sided cylinder a circumference edge from angle 0 to 45 degrees is continued at both
// ends along the ring: the predictions lie outside the chord, and the result on the bisector
// beyond the midpoint, 0.35 of the way to their mean.
TEST_P(QueriesTest, PaintFlowOnACylinderRingBulgesOutwards) {
    MNMesh cyl = MakeCylinder(8, 2, false);
    Build(cyl);
    const int e = Mesh().FindEdgeFromVertToVert(8, 9);  // ring 1, vertices 0 and 1 of the ring
    ASSERT_GE(e, 0);
    const Point3 r = P3Of(Call(MeshWSetPaintFlow, {Int(e + 1)}));

    const float a = kPi / 8.0f;  // the bisector's angle
    const Point3 p0 = Mesh().P(8), q = Mesh().P(15);  // vertex 0 of the ring and its other neighbour
    const Point3 mid = (p0 + Mesh().P(9)) / 2.0f;
    const float h = (p0 - mid).Length();
    const Point3 bis(std::cos(a), std::sin(a), 0.0f);
    const float predicted = (p0 + h * (p0 - q).Normalize() - mid) % bis;  // mean of the two, by symmetry
    EXPECT_TRUE(Near(r, mid + bis * (0.35f * predicted), 1e-5f));
    EXPECT_GT(std::hypot(r.x, r.y), std::hypot(mid.x, mid.y));
}

// ---- frame ----------------------------------------------------------------------------------

TEST_P(QueriesTest, FrameFailureGivesUndefined) {
    Build(MakeQuadGrid(2, 2));
    HostCtlClearSelection();
    const std::vector<std::pair<PrimitiveFn, std::vector<Value*>>> calls = {
        {MeshWGetSingleVert, {Int(1)}},       {MeshWGetEdgeVerts, {Int(1)}},
        {MeshWGetSel, {Int(1)}},              {MeshWGetVE, {Bits(12, {0})}},
        {MeshWGetVF, {Bits(4, {0})}},         {MeshWGetElement, {Int(1)}},
        {MeshWGetMWo_selectedges, {Int(1), Bits(9, {4})}}, {MeshWSetPaintFlow, {Int(1)}},
    };
    for (const auto& c : calls) EXPECT_EQ(Call(c.first, c.second), &undefined);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, QueriesTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
