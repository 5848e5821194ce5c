// Ray and line intersection queries: world rays against a node's evaluated triangle mesh or the
// edited poly object, and two segments in the screen plane. Nothing is changed or kept.
#include "drawing.h"
#include "frame.h"
#include "toolkit.h"

#include "host/core/geom.h"
#include "host/mesh/mesh.h"
#include "host/scene/node.h"
#include "host/scene/core.h"
#include "host/script/value.h"

namespace {

// Determinant thresholds of the ray-triangle test: the point query accepts nearly edge-on
// triangles, the normal, weight and poly queries a little less so.
constexpr double kPointEpsilon = 1e-12;
constexpr double kTriangleEpsilon = 1e-7;

// One cast at a node's evaluated triangle mesh: the nearest hit in object space, with the mesh
// and the node's transform for building the result.
struct NodeCast {
    const Mesh* mesh = nullptr;
    Matrix3 tm;
    RayMeshHit hit;
};

// Reads the node and the ray, brings the ray into the node's object space and casts it. A node
// whose evaluated object is no triangle mesh gives no hit.
NodeCast CastAtNode(Value** args, int count, const char* fn, double epsilon) {
    SceneNode* node = ArgNode(args, count, 0, fn);
    const WorldRay ray = ArgRay(args, count, 1, fn);
    NodeCast c;
    if (!node) return c;
    const TimeValue now = ScriptCurrentTime();
    ObjectState os = node->NodeWorldState(now);
    c.mesh = os.TriMesh();
    if (!c.mesh) return c;
    c.tm = node->NodeObjectTransform(now);
    const Matrix3 toObject = Inverse(c.tm);
    c.hit = CastRayAtTriMesh(*c.mesh, ray.p * toObject, toObject.VectorTransform(ray.dir), epsilon);
    return c;
}

const Point3& Corner(const NodeCast& c, int k) {
    return c.mesh->verts[static_cast<size_t>(c.hit.corner[k])];
}

// True when both a and b are strictly on one side of both c and d.
bool Apart(float a, float b, float c, float d) {
    return (a < c && a < d && b < c && b < d) || (a > c && a > d && b > c && b > d);
}

bool SameXY(const Point3& p, const Point3& q) { return p.x == q.x && p.y == q.y; }

// Whether p lies on the segment q1-q2 within about 5 degrees: the unit directions from p to the
// two ends point nearly opposite ways. A zero direction (p on an end) gives no answer here.
bool OnSegment(const Point3& p, const Point3& q1, const Point3& q2) {
    const Point3 a = Point3(q1.x - p.x, q1.y - p.y, 0.0f).Normalize();
    const Point3 b = Point3(q2.x - p.x, q2.y - p.y, 0.0f).Normalize();
    return a % b < -0.9962f;
}

}  // namespace

Value* MeshWIntersect(Value** args, int count) {
    const NodeCast c = CastAtNode(args, count, "MeshWIntersect", kPointEpsilon);
    if (c.hit.face < 0) return &undefined;
    return Point3Result(c.hit.point * c.tm);
}

Value* MeshWIntersectNormal(Value** args, int count) {
    const NodeCast c = CastAtNode(args, count, "MeshWIntersectNormal", kTriangleEpsilon);
    if (c.hit.face < 0) return &undefined;
    // e1 x e2 of the test, negated: the direction of (V1 - V0) x (V2 - V0). Taken through the
    // matrix itself (a mirrored node flips it).
    const Point3 v0 = Corner(c, 0), v1 = Corner(c, 1), v2 = Corner(c, 2);
    const Point3 n = (v1 - v2) ^ (v0 - v2);
    return Point3Result(c.tm.VectorTransform(-n).Normalize());
}

Value* MeshWIntersectVC(Value** args, int count) {
    const NodeCast c = CastAtNode(args, count, "MeshWIntersectVC", kTriangleEpsilon);
    if (c.hit.face < 0) return &undefined;
    // Each corner weighs the area of the triangle the hit point makes with the other two.
    const Point3& p = c.hit.point;
    const Point3 v0 = Corner(c, 0), v1 = Corner(c, 1), v2 = Corner(c, 2);
    float a0 = ((p - v1) ^ (p - v2)).Length() * 0.5f;
    float a1 = ((p - v2) ^ (p - v0)).Length() * 0.5f;
    float a2 = ((p - v0) ^ (p - v1)).Length() * 0.5f;
    const float sum = a0 + a1 + a2;
    if (sum > 0.0f) {
        a0 /= sum;
        a1 /= sum;
        a2 /= sum;
    } else {
        // A triangle too small for its areas to register: the test's own weights.
        a0 = c.hit.at.w0;
        a1 = c.hit.at.w1;
        a2 = c.hit.at.w2;
    }
    Array* result = new Array(2);
    result->append(IntResult(c.hit.face + 1));
    result->append(Point3Result(Point3(a0, a1, a2)));
    return result;
}

Value* MeshWPIntersect(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const WorldRay ray = ArgRay(args, count, 0, "MeshWPIntersect");
    if (t.mesh->numf <= 0) return &undefined;
    const Matrix3 tm = NodeTransformNow(t.node);
    const Matrix3 toObject = Inverse(tm);
    const RayMeshHit hit =
        CastRayAtPolyMesh(*t.mesh, ray.p * toObject, toObject.VectorTransform(ray.dir), kTriangleEpsilon);
    if (hit.face < 0) return &undefined;
    return Point3Result(hit.point * tm);
}

Value* MeshWIntersectLines(Value** args, int count) {
    const Point3 a = ArgPoint3(args, count, 0, "MeshWIntersectLines");
    const Point3 b = ArgPoint3(args, count, 1, "MeshWIntersectLines");
    const Point3 c = ArgPoint3(args, count, 2, "MeshWIntersectLines");
    const Point3 d = ArgPoint3(args, count, 3, "MeshWIntersectLines");

    if (Apart(a.x, b.x, c.x, d.x) || Apart(a.y, b.y, c.y, d.y)) return &undefined;

    if (SameXY(c, a) || SameXY(c, b)) return Point2Result(Point2(c.x, c.y));
    if (SameXY(d, a) || SameXY(d, b)) return Point2Result(Point2(d.x, d.y));

    if (OnSegment(a, d, c)) return Point2Result(Point2(a.x, a.y));
    if (OnSegment(b, d, c)) return Point2Result(Point2(b.x, b.y));
    if (OnSegment(c, b, a)) return Point2Result(Point2(c.x, c.y));
    if (OnSegment(d, b, a)) return Point2Result(Point2(d.x, d.y));

    // Parallel (or zero-length) segments have no single crossing.
    const float den = (d.y - c.y) * (b.x - a.x) - (b.y - a.y) * (d.x - c.x);
    if (den == 0.0f) return &undefined;
    const float ua = ((a.y - c.y) * (d.x - c.x) - (d.y - c.y) * (a.x - c.x)) / den;
    const float ub = ((a.y - c.y) * (b.x - a.x) - (b.y - a.y) * (a.x - c.x)) / den;
    if (!(ua > 0.0f && ua < 1.0f && ub > 0.0f && ub < 1.0f)) return &undefined;
    return Point2Result(Point2(a.x + (b.x - a.x) * ua, a.y + (b.y - a.y) * ua));
}
