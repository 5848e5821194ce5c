// Spline and line shaping of edge chains: even spacing along a smooth curve through the chain,
// a curve through the chain's selected vertices and its ends, and the straight line between the
// ends. Knots are built in world space and the samples taken back to object space.
#include <cmath>
#include <vector>

#include "chains.h"
#include "frame.h"
#include "loops.h"
#include "toolkit.h"

#include "host/spline/spline.h"
#include "host/script/value.h"

using namespace loops_detail;

namespace {

// One third: how far a Bezier handle lies towards the neighbouring knot.
constexpr float kHandleFactor = 0.33333334f;

// The temporary spline shape of one chain, released on every way out.
class TempSplineShape {
public:
    TempSplineShape() : shape_(GetSplineShapeDescriptor()->CreateShapeInstance(0)) {}
    ~TempSplineShape() {
        if (shape_) shape_->DeleteThis();
    }
    TempSplineShape(const TempSplineShape&) = delete;
    TempSplineShape& operator=(const TempSplineShape&) = delete;

    // Adds the spline as curve 0 and readies the shape for sampling.
    void Take(const Spline3D& spline) {
        shape_->GetShape().AddSpline(&spline);
        shape_->SetAdaptive(1);
        shape_->GetShape().InvalidateGeomCache();
        shape_->GetShape().UpdateSels(0);
    }
    // The point at fraction u of the curve's length, in world space.
    Point3 At(TimeValue t, float u) { return shape_->InterpolateShapeCurve(t, 0, u, kParamLength); }

private:
    SplineShape* shape_;
};

// A smooth knot at P whose handles lie along the direction from A to B, each a third of the way
// to its neighbour.
SplineKnot SmoothKnot(const Point3& P, const Point3& A, const Point3& B) {
    const Point3 dir = Normalize(B - A);
    const Point3 in = P - dir * (Length(P - A) * kHandleFactor);
    const Point3 out = P + dir * (Length(P - B) * kHandleFactor);
    return SplineKnot(kKnotBezier, kLineCurve, P, in, out, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0);
}

// A corner knot with both handles on it.
SplineKnot CornerKnot(const Point3& P, int lineType) {
    return SplineKnot(kKnotCorner, lineType, P, P, P, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0);
}

Point3 Pos(const MNMesh& m, int v) { return m.P(v); }

// 1 / steps in double precision, rounded to float; 0 when there is no step to take.
float Step(int steps) { return steps > 0 ? static_cast<float>(1.0 / steps) : 0.0f; }

// Sampling parameters of the chain's entries for the curve and line tools: even steps, or the
// fractions of the chain's measured length. A chain of zero length has no fractions and is
// spaced evenly.
std::vector<float> ChainParameters(const MNMesh& mesh, const Tab<int>& v, bool even,
                                   const BitArray& marked, int halfSpan) {
    const int n = v.Count();
    std::vector<float> u(static_cast<size_t>(n), 0.0f);
    float total = 0.0f;
    Tab<float> lengths;
    if (!even) lengths = ChainSegmentLengths(mesh, v, total, marked, halfSpan);
    if (even || !(total > 0.0f) || !std::isfinite(total)) {
        const float s = Step(n - 1);
        for (int i = 0; i < n; ++i) u[static_cast<size_t>(i)] = static_cast<float>(i) * s;
        return u;
    }
    for (int i = 1; i + 1 < n; ++i)
        u[static_cast<size_t>(i)] = u[static_cast<size_t>(i - 1)] + lengths[i - 1] / total;
    if (n > 1) u[static_cast<size_t>(n - 1)] = 1.0f;
    return u;
}

}  // namespace

bool loops_detail::SpaceLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc) {
    const MNMesh& mesh = *call.mesh;
    const Tab<int>& v = chain.verts;
    const int n = v.Count();
    const bool closed = chain.closed != 0;
    RunOrReport("Error in splinestuff\n", [&] {
        TempSplineShape shape;
        Spline3D spline(kKnotBezier, kKnotBezier, 0);
        if (closed) spline.SetClosed(1);
        std::vector<Point3> w(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) w[static_cast<size_t>(i)] = Pos(mesh, v[i]) * call.tm;
        for (int i = 0; i < n; ++i) {
            // At the ends of an open chain the missing neighbour is the knot itself.
            const int a = i > 0 ? i - 1 : (closed ? n - 1 : 0);
            const int b = i < n - 1 ? i + 1 : (closed ? 0 : n - 1);
            spline.AddKnot(SmoothKnot(w[static_cast<size_t>(i)], w[static_cast<size_t>(a)],
                                      w[static_cast<size_t>(b)]),
                           -1);
        }
        shape.Take(spline);
        const float s = Step(closed ? n : n - 1);
        for (int i = 0; i < n; ++i)
            acc.Propose(v[i], shape.At(call.time, static_cast<float>(i) * s) * call.inv);
    });
    return true;
}

bool loops_detail::CurveLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc) {
    if (chain.closed) return false;
    const MNMesh& mesh = *call.mesh;
    // Only chain vertices are looked up, so the vertex selection stands for its intersection
    // with the chain.
    const BitArray& marked = call.VertexSelection();
    const Tab<int>& v = chain.verts;
    const int n = v.Count();

    // Knots: the chain's ends and its selected vertices, in walking order.
    std::vector<int> knots;
    for (int i = 0; i < n; ++i)
        if (i == 0 || i == n - 1 || (v[i] < marked.GetSize() && marked[v[i]])) knots.push_back(v[i]);
    const int k = static_cast<int>(knots.size());

    TempSplineShape shape;
    Spline3D spline(kKnotBezier, kKnotBezier, 0);
    for (int j = 0; j < k; ++j) {
        const Point3 P = Pos(mesh, knots[static_cast<size_t>(j)]) * call.tm;
        if (j == 0 || j == k - 1) {
            spline.AddKnot(CornerKnot(P, kLineCurve), -1);
        } else {
            // Handles along the direction between the neighbouring knots.
            const Point3 A = Pos(mesh, knots[static_cast<size_t>(j - 1)]) * call.tm;
            const Point3 B = Pos(mesh, knots[static_cast<size_t>(j + 1)]) * call.tm;
            spline.AddKnot(SmoothKnot(P, A, B), -1);
        }
    }
    spline.ComputeBezPoints();
    shape.Take(spline);

    const bool even = ArgBool(call.args, call.count, 2, call.fn);
    const std::vector<float> u = ChainParameters(mesh, v, even, marked, 1);
    for (int i = 0; i < n; ++i) acc.Propose(v[i], shape.At(call.time, u[static_cast<size_t>(i)]) * call.inv);
    return true;
}

bool loops_detail::StraightLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc) {
    if (chain.closed) return false;
    const MNMesh& mesh = *call.mesh;
    const Tab<int>& v = chain.verts;
    const int n = v.Count();

    TempSplineShape shape;
    Spline3D spline(kKnotCorner, kKnotCorner, 0);
    spline.AddKnot(CornerKnot(Pos(mesh, v[0]) * call.tm, kLineStraight), -1);
    spline.AddKnot(CornerKnot(Pos(mesh, v[n - 1]) * call.tm, kLineStraight), -1);
    spline.ComputeBezPoints();
    shape.Take(spline);

    const bool even = ArgBool(call.args, call.count, 2, call.fn);
    const std::vector<float> u = ChainParameters(mesh, v, even, BitArray(), 0);
    for (int i = 0; i < n; ++i) acc.Propose(v[i], shape.At(call.time, u[static_cast<size_t>(i)]) * call.inv);
    return true;
}

Value* MeshWSpaceLoop(Value** args, int count) {
    return ShapeEdgeChains(args, count, "MeshWSpaceLoop", true, SpaceLoopChain);
}

Value* MeshWCurveLoop(Value** args, int count) {
    return ShapeEdgeChains(args, count, "MeshWCurveLoop", true, CurveLoopChain, true);
}

Value* MeshWStraightLoop(Value** args, int count) {
    return ShapeEdgeChains(args, count, "MeshWStraightLoop", true, StraightLoopChain, true);
}
