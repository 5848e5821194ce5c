// Ray and line intersection queries.
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "host/mesh/mesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "support/mesh/builders.h"
#include "support/scene/scene_fixture.h"
#include "support/script/values.h"

namespace {

Point3 P(float x, float y, float z) { return Point3(x, y, z); }

MNMesh Points(const std::vector<Point3>& points, const std::vector<std::vector<int>>& faces = {}) {
    MNMesh m;
    std::string error;
    if (!m.Build(points, faces, &error)) ADD_FAILURE() << error;
    return m;
}

// ---- MeshWIntersectLines ------------------------------------------------------------------------

struct LineCase {
    const char* name;
    Point3 a, b, c, d;
    bool meets;
    Point2 at;
};

Value* CallIntersectLines(const LineCase& c) {
    Value* args[] = {P3(c.a), P3(c.b), P3(c.c), P3(c.d)};
    return MeshWIntersectLines(args, 4);
}

const LineCase kLineCases[] = {
    {"Crossing", P(0, 0, 0), P(2, 2, 0), P(0, 2, 0), P(2, 0, 0), true, Point2(1, 1)},
    {"CrossingOffCentre", P(0, 0, 0), P(4, 0, 0), P(1, -1, 0), P(1, 3, 0), true, Point2(1, 0)},
    {"HeightIgnored", P(0, 0, 5), P(2, 2, -3), P(0, 2, 7), P(2, 0, 1), true, Point2(1, 1)},
    // Shared ends: c is checked before d, each against both a and b.
    {"SharedEndCIsB", P(0, 0, 0), P(1, 0, 0), P(1, 0, 0), P(1, 1, 0), true, Point2(1, 0)},
    {"SharedEndDIsA", P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 0, 0), true, Point2(0, 0)},
    {"SameSegmentReversedGivesC", P(0, 0, 0), P(1, 1, 0), P(1, 1, 0), P(0, 0, 0), true, Point2(1, 1)},
    // An end on the other segment: a T-junction.
    {"EndOfCDOnAB", P(0, 0, 0), P(2, 0, 0), P(1, 0, 0), P(1, 1, 0), true, Point2(1, 0)},
    {"EndOfABOnCD", P(1, 0, 0), P(1, 1, 0), P(0, 0, 0), P(2, 0, 0), true, Point2(1, 0)},
    {"EndBOnCD", P(1, 1, 0), P(1, 0, 0), P(0, 0, 0), P(2, 0, 0), true, Point2(1, 0)},
    // Within about 5 degrees of the segment counts as on it: the end itself is returned, not the
    // crossing at (1, 0); a little farther off, the crossing is found.
    {"EndNearTheSegment", P(0, 0, 0), P(2, 0, 0), P(1, 0.02f, 0), P(1, -1, 0), true, Point2(1, 0.02f)},
    {"EndFartherOffCrosses", P(0, 0, 0), P(2, 0, 0), P(1, 0.1f, 0), P(1, -1, 0), true, Point2(1, 0)},
    // Overlapping collinear segments: the first end found on the other one (b).
    {"CollinearOverlap", P(0, 0, 0), P(2, 0, 0), P(1, 0, 0), P(3, 0, 0), true, Point2(2, 0)},
    {"ParallelDiagonal", P(0, 0, 0), P(2, 2, 0), P(1, 0, 0), P(3, 2, 0), false, Point2()},
    {"ParallelRejectedBySide", P(0, 0, 0), P(2, 0, 0), P(0, 1, 0), P(2, 1, 0), false, Point2()},
    {"DisjointRejectedBySide", P(0, 0, 0), P(1, 0, 0), P(2, -1, 0), P(3, 1, 0), false, Point2()},
    // The lines cross, but outside segment c-d.
    {"LinesCrossOutsideTheSegment", P(0, 0, 0), P(2, 2, 0), P(3, 0, 0), P(1.5f, 1, 0), false, Point2()},
    // A zero-length segment is a point: it meets a segment it lies on, nothing else.
    {"ZeroLengthOnTheSegment", P(1, 0.5f, 0), P(1, 0.5f, 0), P(0, 0, 0), P(2, 1, 0), true, Point2(1, 0.5f)},
    {"ZeroLengthOffTheSegment", P(1, 0.2f, 0), P(1, 0.2f, 0), P(0, 0, 0), P(2, 1, 0), false, Point2()},
    {"BothZeroLengthApart", P(1, 1, 0), P(1, 1, 0), P(1, 2, 0), P(1, 2, 0), false, Point2()},
    {"BothZeroLengthSamePoint", P(1, 1, 0), P(1, 1, 0), P(1, 1, 0), P(1, 1, 0), true, Point2(1, 1)},
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class IntersectLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(IntersectLines, MeetsWhereExpected) {
    const LineCase& c = GetParam();
    Value* r = CallIntersectLines(c);
    if (!c.meets) {
        EXPECT_EQ(r, &undefined) << r->print();
        return;
    }
    auto* p = dynamic_cast<Point2Value*>(r);
    ASSERT_NE(p, nullptr) << r->print();
    EXPECT_FLOAT_EQ(p->value.x, c.at.x);
    EXPECT_FLOAT_EQ(p->value.y, c.at.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntersectLines, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(IntersectLinesArguments, WrongTypeRaisesTheConversionError) {
    Value* args[] = {P3(P(0, 0, 0)), new Integer(3), P3(P(0, 2, 0)), P3(P(2, 0, 0))};
    EXPECT_THROW(MeshWIntersectLines(args, 4), ConversionError);
}

// ---- node queries -------------------------------------------------------------------------------

// Triangles as corner triples; each is one face of a triangle mesh node, in order.
using Triangles = std::vector<std::array<Point3, 3>>;

Mesh TriMesh(const Triangles& tris) {
    Mesh m;
    m.setNumVerts(static_cast<int>(tris.size()) * 3);
    m.setNumFaces(static_cast<int>(tris.size()));
    for (size_t i = 0; i < tris.size(); ++i) {
        const int b = static_cast<int>(i) * 3;
        for (int k = 0; k < 3; ++k) m.setVert(b + k, tris[i][static_cast<size_t>(k)]);
        m.faces[i].setVerts(b, b + 1, b + 2);
    }
    return m;
}

// The unit right triangle at height z, facing +Z (counter-clockwise seen from above).
std::array<Point3, 3> Up(float z) { return {P(0, 0, z), P(1, 0, z), P(0, 1, z)}; }
std::array<Point3, 3> Down(float z) { return {P(0, 0, z), P(0, 1, z), P(1, 0, z)}; }

struct NodeRayCase {
    const char* name;
    Triangles tris;
    Point3 origin, dir;
    int face;        // 1-based hit face for every query, 0: no hit for any
    Point3 point;    // object = world here
    Point3 weights;  // of the hit triangle's corners
    Point3 normal;
};

const NodeRayCase kNodeRayCases[] = {
    {"FrontHit", {Up(0)}, P(0.2f, 0.2f, 10), P(0, 0, -1), 1, P(0.2f, 0.2f, 0), P(0.6f, 0.2f, 0.2f), P(0, 0, 1)},
    {"BackSideMissed", {Down(0)}, P(0.2f, 0.2f, 10), P(0, 0, -1), 0, {}, {}, {}},
    {"BesideMissed", {Up(0)}, P(0.8f, 0.8f, 10), P(0, 0, -1), 0, {}, {}, {}},
    // Of two in front the nearer wins, even when it comes later.
    {"NearerOfTwoInFront", {Up(-5), Up(0)}, P(0.2f, 0.2f, 10), P(0, 0, -1), 2, P(0.2f, 0.2f, 0),
     P(0.6f, 0.2f, 0.2f), P(0, 0, 1)},
    // No lower bound on the parameter: the triangle behind the origin wins over the one in front.
    {"BehindTheOriginWins", {Up(-5), Up(5)}, P(0.2f, 0.2f, 0), P(0, 0, -1), 2, P(0.2f, 0.2f, 5),
     P(0.6f, 0.2f, 0.2f), P(0, 0, 1)},
    // The far side of a box, met from behind on the way out, is skipped.
    {"FarSideFromBehindSkipped", {Down(-1), Up(1)}, P(0.2f, 0.2f, 10), P(0, 0, -1), 2, P(0.2f, 0.2f, 1),
     P(0.6f, 0.2f, 0.2f), P(0, 0, 1)},
    // Two triangles of a square sharing the diagonal: a ray through it takes the lower face.
    {"SharedEdgeTakesTheLowerFace",
     {{P(0, 0, 0), P(1, 0, 0), P(1, 1, 0)}, {P(0, 0, 0), P(1, 1, 0), P(0, 1, 0)}}, P(0.5f, 0.5f, 3), P(0, 0, -1), 1,
     P(0.5f, 0.5f, 0), P(0.5f, 0, 0.5f), P(0, 0, 1)},
    {"CornerV1", {Up(0)}, P(1, 0, 3), P(0, 0, -1), 1, P(1, 0, 0), P(0, 1, 0), P(0, 0, 1)},
    // A slanted triangle: the normal is the unit (V1 - V0) x (V2 - V0).
    {"SlantedNormal", {{P(0, 0, 0), P(2, 0, 2), P(0, 2, 0)}}, P(0.5f, 0.5f, 10), P(0, 0, -1), 1,
     P(0.5f, 0.5f, 0.5f), P(0.5f, 0.25f, 0.25f), P(-0.70710678f, 0, 0.70710678f)},
    // The parameter bound 1e6 counts in units of the unnormalised direction.
    {"FarHitNotReported", {Up(-1001)}, P(0.2f, 0.2f, 0), P(0, 0, -0.001f), 0, {}, {}, {}},
    {"JustInsideTheBound", {Up(-999)}, P(0.2f, 0.2f, 0), P(0, 0, -0.001f), 1, P(0.2f, 0.2f, -999),
     P(0.6f, 0.2f, 0.2f), P(0, 0, 1)},
};

Value* NodeArg(SceneNode* n) { return new NodeValue(n); }
Value* RayArg(const Point3& o, const Point3& d) { return new RayValue(WorldRay(o, d)); }

void ExpectNear(const Point3& got, const Point3& want, float tol) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

Point3 AsPoint3(Value* v) {
    auto* p = dynamic_cast<Point3Value*>(v);
    if (!p) {
        ADD_FAILURE() << "not a Point3: " << v->print();
        return Point3();
    }
    return p->value;
}

// The three node queries on one ray: hit point, normal, face and weights.
struct NodeAnswers {
    Value* point;
    Value* normal;
    Value* vc;
};

NodeAnswers AskNode(SceneNode* node, const Point3& o, const Point3& d) {
    Value* a1[] = {NodeArg(node), RayArg(o, d)};
    Value* a2[] = {NodeArg(node), RayArg(o, d)};
    Value* a3[] = {NodeArg(node), RayArg(o, d)};
    return {MeshWIntersect(a1, 2), MeshWIntersectNormal(a2, 2), MeshWIntersectVC(a3, 2)};
}

void ExpectFaceAndWeights(Value* vc, int face, const Point3& weights) {
    auto* a = dynamic_cast<Array*>(vc);
    ASSERT_NE(a, nullptr) << vc->print();
    ASSERT_EQ(a->size(), 2);
    ASSERT_NE(dynamic_cast<Integer*>(a->data[0]), nullptr) << a->data[0]->print();
    EXPECT_EQ(a->data[0]->to_int(), face);
    ExpectNear(AsPoint3(a->data[1]), weights, 1e-5f);
}

void PrintTo(const NodeRayCase& c, std::ostream* os) { *os << c.name; }

class NodeRayTest : public SceneFixture, public ::testing::WithParamInterface<NodeRayCase> {};

TEST_P(NodeRayTest, PointNormalAndWeights) {
    const NodeRayCase& c = GetParam();
    SceneNode* node = HostCtlAddTriNode("Tris", TriMesh(c.tris));
    const NodeAnswers r = AskNode(node, c.origin, c.dir);
    if (c.face == 0) {
        EXPECT_EQ(r.point, &undefined) << r.point->print();
        EXPECT_EQ(r.normal, &undefined) << r.normal->print();
        EXPECT_EQ(r.vc, &undefined) << r.vc->print();
        return;
    }
    ExpectNear(AsPoint3(r.point), c.point, 1e-4f);
    ExpectNear(AsPoint3(r.normal), c.normal, 1e-6f);
    ExpectFaceAndWeights(r.vc, c.face, c.weights);
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeRayTest, ::testing::ValuesIn(kNodeRayCases),
                         [](const ::testing::TestParamInfo<NodeRayCase>& info) { return std::string(info.param.name); });

class NodeRayRules : public SceneFixture {};

// The point query accepts a determinant down to 1e-12, the others only from 1e-7: a direction of
// length 1e-8 against a unit triangle (determinant 1e-8) is a hit for the first alone.
TEST_F(NodeRayRules, EachQueryKeepsItsOwnEpsilon) {
    SceneNode* node = HostCtlAddTriNode("Tri", TriMesh({Up(0)}));
    const NodeAnswers tiny = AskNode(node, P(0.2f, 0.2f, 0.001f), P(0, 0, -1e-8f));
    ExpectNear(AsPoint3(tiny.point), P(0.2f, 0.2f, 0), 1e-5f);
    EXPECT_EQ(tiny.normal, &undefined);
    EXPECT_EQ(tiny.vc, &undefined);
    // Ten times longer (determinant 1e-7): all three hit.
    const NodeAnswers small = AskNode(node, P(0.2f, 0.2f, 0.001f), P(0, 0, -1e-7f));
    ExpectNear(AsPoint3(small.point), P(0.2f, 0.2f, 0), 1e-5f);
    ExpectNear(AsPoint3(small.normal), P(0, 0, 1), 1e-6f);
    ExpectFaceAndWeights(small.vc, 1, P(0.6f, 0.2f, 0.2f));
}

// The ray is taken into the node's object space and the answers back out: a node moved, turned
// and scaled non-uniformly.
TEST_F(NodeRayRules, ThroughAMovedTurnedAndScaledNode) {
    SceneNode* node = HostCtlAddTriNode("Tri", TriMesh({Up(0)}));
    // Turned a quarter about X (the triangle's +Z normal goes to -Y or +Y), scaled and moved.
    const Matrix3 tm = ScaleMatrix(P(2, 3, 1)) * RotateXMatrix(kPi / 2) * TransMatrix(P(5, -1, 7));
    HostCtlSetNodeTransform(node, tm);
    const Point3 objectHit(0.2f, 0.3f, 0.0f);
    const Point3 worldHit = objectHit * tm;
    const Point3 worldNormal = tm.VectorTransform(P(0, 0, 1)).Normalize();
    // Cast from the front, along the world normal reversed, from 10 units out.
    const Point3 origin = worldHit + worldNormal * 10.0f;
    const NodeAnswers r = AskNode(node, origin, -worldNormal);
    ExpectNear(AsPoint3(r.point), worldHit, 1e-4f);
    ExpectNear(AsPoint3(r.normal), worldNormal, 1e-5f);
    ExpectFaceAndWeights(r.vc, 1, P(0.5f, 0.2f, 0.3f));
    // From the other side it sees the back.
    EXPECT_EQ(AskNode(node, worldHit - worldNormal * 10.0f, worldNormal).point, &undefined);
}

// A mirrored node: the object-space normal goes through the matrix as it is, so it comes out
// flipped against the mirrored corners' own winding (no compensation).
TEST_F(NodeRayRules, MirroredNodeNormalFollowsTheMatrix) {
    SceneNode* node = HostCtlAddTriNode("Tri", TriMesh({Up(0)}));
    HostCtlSetNodeTransform(node, ScaleMatrix(P(1, 1, -1)));
    // In object space a ray up from below the mirror comes down onto the front.
    const NodeAnswers r = AskNode(node, P(0.2f, 0.2f, -10), P(0, 0, 1));
    ExpectNear(AsPoint3(r.point), P(0.2f, 0.2f, 0), 1e-5f);
    ExpectNear(AsPoint3(r.normal), P(0, 0, -1), 1e-6f);
    EXPECT_EQ(AskNode(node, P(0.2f, 0.2f, 10), P(0, 0, -1)).point, &undefined);
}

// A node with nothing to evaluate has no triangle mesh: no hit, no failure.
TEST_F(NodeRayRules, NodeWithoutATriangleMeshIsNoHit) {
    const NodeAnswers r = AskNode(HostCtlAddNode("Empty"), P(0, 0, 1), P(0, 0, -1));
    EXPECT_EQ(r.point, &undefined);
    EXPECT_EQ(r.normal, &undefined);
    EXPECT_EQ(r.vc, &undefined);
}

// An evaluated poly object is read through its triangulation: a quad grid is hit in either half
// of a quad.
TEST_F(NodeRayRules, PolyNodeIsReadAsTriangles) {
    SceneNode* node = HostCtlAddPolyNode("Grid", MakeQuadGrid(2, 2));
    for (const Point3& at : {P(1.2f, 0.2f, 0), P(1.2f, 0.8f, 0), P(0.5f, 1.5f, 0)}) {
        const NodeAnswers r = AskNode(node, at + P(0, 0, 5), P(0, 0, -1));
        ExpectNear(AsPoint3(r.point), at, 1e-5f);
        ExpectNear(AsPoint3(r.normal), P(0, 0, 1), 1e-6f);
    }
    // A closed cube (size 2 about the origin): only the near top is hit, also from inside, where
    // it lies behind the origin.
    SceneNode* cube = HostCtlAddPolyNode("Cube", MakeCube(2.0f));
    for (float z : {10.0f, 0.0f}) {
        const NodeAnswers r = AskNode(cube, P(0.2f, 0.3f, z), P(0, 0, -1));
        ExpectNear(AsPoint3(r.point), P(0.2f, 0.3f, 1), 1e-5f);
        ExpectNear(AsPoint3(r.normal), P(0, 0, 1), 1e-6f);
    }
}

TEST_F(NodeRayRules, WrongArgumentTypesRaiseTheConversionError) {
    SceneNode* node = HostCtlAddTriNode("Tri", TriMesh({Up(0)}));
    Value* notNode[] = {new Integer(1), RayArg(P(0, 0, 1), P(0, 0, -1))};
    EXPECT_THROW(MeshWIntersect(notNode, 2), ConversionError);
    Value* notRay[] = {NodeArg(node), P3(P(0, 0, 1))};
    EXPECT_THROW(MeshWIntersectNormal(notRay, 2), ConversionError);
    EXPECT_THROW(MeshWIntersectVC(notRay, 2), ConversionError);
}

// The node queries at the edited node after each of a run of edits (script edits in their own
// undo steps, undo, redo) answer exactly as at a node holding a fresh triangulation of the mesh
// the edited node shows: same hit points, normals, faces and weights.
class NodeRaysAfterEdits : public EditedObjectTest {};

TEST_P(NodeRaysAfterEdits, AnswerAsAFreshTriangulation) {
    MNMesh grid = MakeQuadGrid(4, 4);
    grid.InitMap(1);
    Build(grid);
    SceneNode* edited = Scene().node;
    const Matrix3 tm = RotateXMatrix(0.3f) * TransMatrix(P(1, 2, 3));
    HostCtlSetNodeTransform(edited, tm);
    const auto compare = [&](const std::string& after) {
        ::Mesh fresh;
        Mesh().OutToTri(fresh);
        SceneNode* reference = HostCtlAddTriNode("Fresh", fresh);
        HostCtlSetNodeTransform(reference, tm);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                const Point3 o = P(0.37f + 0.8f * i, 0.21f + 0.8f * j, 10) * tm;
                const Point3 d = tm.VectorTransform(P(0, 0, -1));
                const NodeAnswers got = AskNode(edited, o, d), want = AskNode(reference, o, d);
                ASSERT_EQ(got.point->print(), want.point->print()) << after << " ray " << i << "," << j;
                ASSERT_EQ(got.normal->print(), want.normal->print()) << after << " ray " << i << "," << j;
                ASSERT_EQ(got.vc->print(), want.vc->print()) << after << " ray " << i << "," << j;
            }
    };
    const auto edit = [&](PrimitiveFn fn, std::vector<Value*> args) {
        HostCtlBeginHold();
        EXPECT_NE(fn(args.data(), static_cast<int>(args.size())), &undefined);
        HostCtlAcceptHold("edit");
    };
    compare("nothing");
    edit(MeshWDivideEdge, {new Integer(Mesh().FindEdgeFromVertToVert(GridVert(4, 1, 1), GridVert(4, 2, 1)) + 1), new Float(0.3f)});
    compare("divide");
    edit(MeshWSetSingleVert, {new Integer(GridVert(4, 2, 2) + 1), P3(P(2.3f, 2.1f, 0.8f) * tm)});
    compare("vertex write");
    edit(MeshWDeleteFace, {new Integer(6), &false_value, &false_value});
    compare("delete face");
    ASSERT_TRUE(HostCtlUndo());
    compare("undo");
    ASSERT_TRUE(HostCtlUndo());
    compare("second undo");
    ASSERT_TRUE(HostCtlRedo());
    compare("redo");
}

INSTANTIATE_TEST_SUITE_P(BothKinds, NodeRaysAfterEdits, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- MeshWPIntersect ------------------------------------------------------------------------------

class PolyRayTest : public EditedObjectTest {
protected:
    Value* Cast(const Point3& o, const Point3& d) {
        Value* args[] = {RayArg(o, d)};
        return MeshWPIntersect(args, 1);
    }
};

// Every face is split into its triangles: both halves of a quad are hit, through the node's
// transform; the back side is not.
TEST_P(PolyRayTest, HitsTheEditedObjectInWorldSpace) {
    Build(MakeQuadGrid(2, 2));
    HostCtlSetNodeTransform(Scene().node, ScaleMatrix(P(2, 2, 2)) * TransMatrix(P(0, 0, 4)));
    for (const Point3& at : {P(2.4f, 0.4f, 4), P(2.4f, 1.6f, 4), P(1, 3, 4)})
        ExpectNear(AsPoint3(Cast(at + P(0, 0, 10), P(0, 0, -1))), at, 1e-4f);
    EXPECT_EQ(Cast(P(1, 1, -10), P(0, 0, 1)), &undefined);
    EXPECT_EQ(Cast(P(9, 9, 10), P(0, 0, -1)), &undefined);
}

// Faces are not filtered by their flags: a hidden face is hit, and so is a deleted one that still
// lists its corners.
TEST_P(PolyRayTest, HiddenAndDeadFacesAreHit) {
    Build(MakeQuadGrid(2, 2));
    Mesh().f[3].SetFlag(MN_HIDDEN);
    ExpectNear(AsPoint3(Cast(P(1.5f, 1.5f, 10), P(0, 0, -1))), P(1.5f, 1.5f, 0), 1e-5f);
    Mesh().f[3].SetFlag(MN_DEAD);
    ExpectNear(AsPoint3(Cast(P(1.5f, 1.5f, 10), P(0, 0, -1))), P(1.5f, 1.5f, 0), 1e-5f);
}

TEST_P(PolyRayTest, NearerFaceWinsAndBehindTheOriginWins) {
    // Two squares facing +Z, face 0 at z = 0 and face 1 at z = 2.
    Build(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}},
                 {{0, 1, 2, 3}, {4, 5, 6, 7}}));
    ExpectNear(AsPoint3(Cast(P(0.5f, 0.5f, 10), P(0, 0, -1))), P(0.5f, 0.5f, 2), 1e-5f);
    // From between them, looking down: the square behind (z = 2) still wins.
    ExpectNear(AsPoint3(Cast(P(0.5f, 0.5f, 1), P(0, 0, -1))), P(0.5f, 0.5f, 2), 1e-5f);
}

// No edited object: `undefined` before the ray is read; no faces: `undefined`.
TEST_P(PolyRayTest, NoObjectOrNoFacesGivesUndefined) {
    Build(Points({{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(Cast(P(0, 0, 1), P(0, 0, -1)), &undefined);
    HostCtlClearSelection();
    Value* notRay[] = {new Integer(2)};
    EXPECT_EQ(MeshWPIntersect(notRay, 1), &undefined);
    HostCtlSelectNodes({Scene().node});
    EXPECT_THROW(MeshWPIntersect(notRay, 1), ConversionError);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, PolyRayTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
