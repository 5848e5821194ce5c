// Ray and line intersection queries: world rays against a node's evaluated triangle mesh or the
// edited poly object, and two segments in the screen plane. Nothing is changed or kept.
#include "drawing.h"
#include "frame.h"

#include "host/core/geom.h"
#include "host/script/value.h"

namespace {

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
