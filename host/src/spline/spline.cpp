// Spline shapes: Bezier and corner knots, segment evaluation and length-normalised sampling.
#include "host/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/core/reset.h"
#include "host/core/trace.h"
#include "spline/spline_internal.h"

namespace {

// Subintervals per curved segment in the length table; each is integrated by 5-point
// Gauss-Legendre, and a sample is solved inside its subinterval by safeguarded Newton steps.
constexpr int kSubintervals = 16;

// Nodes on [-1, 1], paired by index with kGaussW; Length maps each onto its own interval as m + h
// * x.
const double kGaussX[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                           0.9061798459386640};
// The weights sum to 2, the width of [-1, 1], so a constant speed s integrates to 2 * s * h, which
// is s * (t1 - t0).
const double kGaussW[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                           0.4786286704993665, 0.2369268850561891};

struct SplineFailures {
    // Counts down by one per sample. At 0 it stays there and each further sample throws, until it
    // is set again or the host resets.
    int okSamples = -1;  // negative: off
    bool failCreation = false;
    int liveShapes = 0;
};

SplineFailures& Failures() {
    static SplineFailures f;
    return f;
}

// liveShapes is left alone here: shapes may outlive a reset, and their destructors still have to
// bring the count down.
HostResetRegistrar splineReset([] {
    Failures().okSamples = -1;
    Failures().failCreation = false;
});

struct Vec {
    double x, y, z;
};
Vec V(const Point3& p) { return {p.x, p.y, p.z}; }

// Control points of a segment; `straight` for a straight line between the knots.
struct Segment {
    Vec p0, p1, p2, p3;
    bool straight;
};

// The modulo gives a closed spline its last segment: with 4 knots, segment 3 runs from knot 3 back
// to knot 0. Only the starting knot's line type decides whether the segment is straight. The
// handles are used as positions, not as offsets from their knots.
Segment SegmentOf(const Spline3D& s, int seg) {
    const int n = s.KnotCount();
    const SplineKnot& a = s.GetKnot(seg);
    const SplineKnot& b = s.GetKnot((seg + 1) % n);
    return {V(a.Knot()), V(a.OutVec()), V(b.InVec()), V(b.Knot()), a.Ltype() == kLineStraight};
}

Vec Eval(const Segment& g, double t) {
    if (g.straight)
        return {g.p0.x + (g.p3.x - g.p0.x) * t, g.p0.y + (g.p3.y - g.p0.y) * t,
                g.p0.z + (g.p3.z - g.p0.z) * t};
    const double u = 1.0 - t;
    // Bernstein weights, which sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    return {b0 * g.p0.x + b1 * g.p1.x + b2 * g.p2.x + b3 * g.p3.x,
            b0 * g.p0.y + b1 * g.p1.y + b2 * g.p2.y + b3 * g.p3.y,
            b0 * g.p0.z + b1 * g.p1.z + b2 * g.p2.z + b3 * g.p3.z};
}

// Magnitude of the derivative of Eval with respect to t, so its integral is arc length. It is zero
// at a curved segment's end whose handle sits on its knot, which the sampling solver has to allow
// for.
double Speed(const Segment& g, double t) {
    if (g.straight) {
        const double dx = g.p3.x - g.p0.x, dy = g.p3.y - g.p0.y, dz = g.p3.z - g.p0.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    const double u = 1.0 - t;
    const double a = 3.0 * u * u, b = 6.0 * u * t, c = 3.0 * t * t;
    const double dx = a * (g.p1.x - g.p0.x) + b * (g.p2.x - g.p1.x) + c * (g.p3.x - g.p2.x);
    const double dy = a * (g.p1.y - g.p0.y) + b * (g.p2.y - g.p1.y) + c * (g.p3.y - g.p2.y);
    const double dz = a * (g.p1.z - g.p0.z) + b * (g.p2.z - g.p1.z) + c * (g.p3.z - g.p2.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Length of the segment between parameters t0 and t1.
double Length(const Segment& g, double t0, double t1) {
    if (g.straight) return Speed(g, 0.0) * (t1 - t0);
    const double h = 0.5 * (t1 - t0), m = 0.5 * (t1 + t0);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) sum += kGaussW[i] * Speed(g, m + h * kGaussX[i]);
    return sum * h;
}

Point3 ToPoint(const Vec& v) { return Point3(v.x, v.y, v.z); }

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

// Cumulative lengths of one spline: segment starts, and per curved segment the lengths at its
// subinterval boundaries (from the segment's start).
struct BezierShape::LengthTable {
    std::vector<double> segStart;  // segments + 1 entries
    std::vector<double> sub;       // segments * (kSubintervals + 1) entries
};

// ---- Spline3D -------------------------------------------------------------------------------

Spline3D::Spline3D(int initKnotType, int defKnotType, int paramType) {
    (void)initKnotType; (void)defKnotType; (void)paramType;
}

// An index below 0 or at or past the end appends; otherwise the knot goes in before `where` and
// later knots move up by one. Returns the index actually used. Handles are not recomputed.
int Spline3D::AddKnot(const SplineKnot& knot, int where) {
    if (HostTraceEnabled())
        HostTrace("AddKnot " + std::to_string(knot.Ktype()) + " " + std::to_string(knot.Ltype()));
    if (where < 0 || where >= KnotCount()) {
        knots_.push_back(knot);
        return KnotCount() - 1;
    }
    knots_.insert(knots_.begin() + where, knot);
    return where;
}

const SplineKnot& Spline3D::GetKnot(int i) const {
    if (i < 0 || i >= KnotCount()) throw SplineError("Spline knot index out of range: " + std::to_string(i));
    return knots_[static_cast<std::size_t>(i)];
}

void Spline3D::SetKnot(int i, const SplineKnot& knot) {
    if (i < 0 || i >= KnotCount()) throw SplineError("Spline knot index out of range: " + std::to_string(i));
    knots_[static_cast<std::size_t>(i)] = knot;
}

// A closed spline has one extra segment, back to the first knot: 4 knots give 4 segments closed
// and 3 open. Fewer than 2 knots give none, even when closed.
int Spline3D::Segments() const {
    const int n = KnotCount();
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

// Rewrites the handles of corner and auto knots from the knot positions; knots of other types keep
// the handles they were given. Run it again after moving knots, or the derived handles stay where
// they were.
void Spline3D::ComputeBezPoints() {
    HostTrace("ComputeBezPoints");
    const int n = KnotCount();
    std::vector<SplineKnot> out = knots_;
    for (int i = 0; i < n; ++i) {
        SplineKnot& k = out[static_cast<std::size_t>(i)];
        const Point3 p = k.Knot();
        if (k.Ktype() == kKnotCorner) {
            k.SetInVec(p);
            k.SetOutVec(p);
            continue;
        }
        if (k.Ktype() != kKnotAuto) continue;
        // In a closed spline the end knots have neighbours on both sides; in an open one the first
        // lacks a previous knot and the last a next one.
        const bool hasPrev = n > 1 && (closed_ || i > 0);
        const bool hasNext = n > 1 && (closed_ || i < n - 1);
        const Point3 prev = hasPrev ? knots_[static_cast<std::size_t>((i - 1 + n) % n)].Knot() : p;
        const Point3 next = hasNext ? knots_[static_cast<std::size_t>((i + 1) % n)].Knot() : p;
        if (hasPrev && hasNext) {
            // Both handles lie along the line through the neighbours, each a third of the distance
            // to its own neighbour. For knots at x = 0, 3 and 9, the middle one gets its in handle
            // at 2 and its out handle at 5.
            const Point3 dir = (next - prev).Normalize();
            k.SetInVec(p - dir * ((p - prev).Length() / 3.0f));
            k.SetOutVec(p + dir * ((next - p).Length() / 3.0f));
        } else if (hasNext) {
            // At an open end the outer handle collapses onto the knot and the inner one points a
            // third of the way to the neighbour.
            k.SetInVec(p);
            k.SetOutVec(p + (next - p) / 3.0f);
        } else if (hasPrev) {
            k.SetInVec(p + (prev - p) / 3.0f);
            k.SetOutVec(p);
        } else {
            k.SetInVec(p);
            k.SetOutVec(p);
        }
    }
    knots_ = out;
}

Point3 Spline3D::SegmentPoint(int seg, float t) const {
    if (seg < 0 || seg >= Segments()) throw SplineError("Spline segment out of range: " + std::to_string(seg));
    double tt = std::isnan(t) ? 0.0 : std::min(1.0, std::max(0.0, static_cast<double>(t)));
    return ToPoint(Eval(SegmentOf(*this, seg), tt));
}

// ---- BezierShape ----------------------------------------------------------------------------

BezierShape::~BezierShape() {
    for (LengthTable* t : tables_) delete t;
}

int BezierShape::AddSpline(const Spline3D* spline) {
    HostTrace("AddSpline");
    if (!spline) throw SplineError("AddSpline: no spline");
    // The shape stores its own copy, so later edits to the caller's spline do not reach it.
    // tables_ grows in step with splines_, and null there means the lengths are not yet computed.
    splines_.push_back(*spline);
    tables_.push_back(nullptr);
    return SplineCount() - 1;
}

const Spline3D* BezierShape::GetSpline(int i) const {
    if (i < 0 || i >= SplineCount()) return nullptr;
    return &splines_[static_cast<std::size_t>(i)];
}

void BezierShape::InvalidateGeomCache() {
    HostTrace("InvalidateGeomCache");
    // Iterates by reference so that the null lands in the slot itself; LengthTableOf would
    // otherwise return a deleted table.
    for (LengthTable*& t : tables_) {
        delete t;
        t = nullptr;
    }
}

void BezierShape::UpdateSels(int save) { HostTrace("UpdateSels " + std::to_string(save)); }

// Builds the table on first use and keeps it until InvalidateGeomCache, so knot changes made in
// between do not affect length sampling. The index is not checked here; InterpolateShapeCurve
// validates it through GetSpline first.
const BezierShape::LengthTable& BezierShape::LengthTableOf(int i) const {
    LengthTable*& slot = tables_[static_cast<std::size_t>(i)];
    if (slot) return *slot;
    const Spline3D& s = splines_[static_cast<std::size_t>(i)];
    const int segs = s.Segments();
    LengthTable* t = new LengthTable;
    t->segStart.assign(static_cast<std::size_t>(segs) + 1, 0.0);
    t->sub.assign(static_cast<std::size_t>(segs) * (kSubintervals + 1), 0.0);
    for (int g = 0; g < segs; ++g) {
        const Segment seg = SegmentOf(s, g);
        // Straight segments get a row too, so segment g's row starts at g * 17 whatever the mix of
        // segments. Entry 0 of each row stays 0.
        double* sub = &t->sub[static_cast<std::size_t>(g) * (kSubintervals + 1)];
        for (int k = 0; k < kSubintervals; ++k)
            sub[k + 1] = sub[k] + Length(seg, static_cast<double>(k) / kSubintervals,
                                         static_cast<double>(k + 1) / kSubintervals);
        t->segStart[static_cast<std::size_t>(g) + 1] = t->segStart[static_cast<std::size_t>(g)] + sub[kSubintervals];
    }
    slot = t;
    return *t;
}

// ---- SplineShape ----------------------------------------------------------------------------

SplineShape::SplineShape() { ++Failures().liveShapes; }
SplineShape::~SplineShape() { --Failures().liveShapes; }

// Valid only for a shape allocated with new, as CreateShapeInstance does; the pointer must not be
// used afterwards.
void SplineShape::DeleteThis() {
    HostTrace("SplineShape DeleteThis");
    delete this;
}

// Maps param in [0, 1] to a point on the curve. kParamSegment gives each segment an equal share of
// the range, while kParamLength gives equal steps of arc length. Values outside the range are
// clamped and NaN counts as 0.
Point3 SplineShape::InterpolateShapeCurve(TimeValue t, int curve, float param, int ptype) {
    (void)t;
    if (HostTraceEnabled())
        HostTrace("InterpolateShapeCurve " + std::to_string(curve) + " " + Num(param) + " " +
                  std::to_string(ptype));
    SplineFailures& f = Failures();
    // Runs before the argument checks, so a call that then fails on a bad curve still uses up one
    // sample. With okSamples at 2, two calls pass and the third throws.
    if (f.okSamples == 0) throw SplineError("Spline sampling failed");
    if (f.okSamples > 0) --f.okSamples;

    const Spline3D* s = shape_.GetSpline(curve);
    if (!s) throw SplineError("No such curve in the shape: " + std::to_string(curve));
    if (s->KnotCount() == 0) throw SplineError("The curve has no knots");
    if (ptype != kParamSegment && ptype != kParamLength)
        throw SplineError("Unknown curve parameter type: " + std::to_string(ptype));
    const int segs = s->Segments();
    // A single knot has no segment to evaluate, so every parameter yields that knot.
    if (segs == 0) return s->GetKnot(0).Knot();

    const double u = std::isnan(param) ? 0.0 : std::min(1.0, std::max(0.0, static_cast<double>(param)));
    if (u <= 0.0) return ToPoint(Eval(SegmentOf(*s, 0), 0.0));
    if (u >= 1.0) return ToPoint(Eval(SegmentOf(*s, segs - 1), 1.0));

    if (ptype == kParamSegment) {
        const double x = u * segs;
        // With 4 segments and u = 0.625, x is 2.5: segment 2 at t = 0.5. The min keeps the index
        // valid if the product rounds up to segs.
        const int g = std::min(segs - 1, static_cast<int>(std::floor(x)));
        return ToPoint(Eval(SegmentOf(*s, g), x - g));
    }

    const BezierShape::LengthTable& table = shape_.LengthTableOf(curve);
    const double total = table.segStart.back();
    // A curve whose knots and handles all coincide has no length to divide up, so it yields its
    // start.
    if (!(total > 0.0)) return ToPoint(Eval(SegmentOf(*s, 0), 0.0));
    const double target = u * total;
    // The segment whose length range holds the target (zero-length segments are passed over).
    const auto it = std::upper_bound(table.segStart.begin(), table.segStart.end(), target);
    // Steps back from the first start beyond the target. With starts 0, 2, 2, 5 and target 2, the
    // search stops at index 3 and g is 2, past the empty segment 1.
    int g = static_cast<int>(it - table.segStart.begin()) - 1;
    g = std::max(0, std::min(segs - 1, g));
    const Segment seg = SegmentOf(*s, g);
    const double local = target - table.segStart[static_cast<std::size_t>(g)];
    const double segLen = table.segStart[static_cast<std::size_t>(g) + 1] - table.segStart[static_cast<std::size_t>(g)];
    if (!(segLen > 0.0)) return ToPoint(Eval(seg, 0.0));
    // Speed is constant on a straight segment, so the length fraction is the parameter and no
    // solving is needed.
    if (seg.straight) return ToPoint(Eval(seg, std::min(1.0, local / segLen)));

    const double* sub = &table.sub[static_cast<std::size_t>(g) * (kSubintervals + 1)];
    int k = static_cast<int>(std::upper_bound(sub, sub + kSubintervals + 1, local) - sub) - 1;
    k = std::max(0, std::min(kSubintervals - 1, k));
    double lo = static_cast<double>(k) / kSubintervals, hi = static_cast<double>(k + 1) / kSubintervals;
    // `want` is measured from the subinterval's start, so base must stay fixed while lo moves with
    // the bracket.
    const double base = lo, want = local - sub[k];
    // First guess by linear interpolation: for k = 4 and half of the subinterval's length, 0.25 +
    // 0.0625 * 0.5 = 0.28125.
    double tt = lo + (hi - lo) * (sub[k + 1] > sub[k] ? want / (sub[k + 1] - sub[k]) : 0.0);
    for (int iter = 0; iter < 40; ++iter) {
        const double err = Length(seg, base, tt) - want;
        // The tolerance scales with the curve's total length, so precision does not depend on the
        // scene's units.
        if (std::fabs(err) <= 1e-13 * total) break;
        // Length grows with tt, so the sign of the error tells which end of the bracket to move;
        // the solution stays between lo and hi.
        if (err > 0.0) hi = tt; else lo = tt;
        const double sp = Speed(seg, tt);
        // The derivative of length is speed, which makes this a Newton step. Zero speed would
        // divide by zero, so it bisects instead.
        double next = sp > 0.0 ? tt - err / sp : 0.5 * (lo + hi);
        // A step that leaves the bracket, or is NaN, is replaced by the midpoint.
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        tt = next;
    }
    return ToPoint(Eval(seg, tt));
}

// ---- descriptor -----------------------------------------------------------------------------

SplineShape* SplineShapeDescriptor::CreateShapeInstance(int loading) {
    if (HostTraceEnabled())
        HostTrace("CreateShapeInstance " + std::to_string(loading));
    // Throws before anything is allocated, so a forced failure leaves the live count unchanged.
    if (Failures().failCreation) throw SplineError("Spline shape creation failed");
    return new SplineShape;
}

SplineShapeDescriptor* GetSplineShapeDescriptor() {
    // One descriptor shared by all callers; it is static, so callers must not delete it.
    static SplineShapeDescriptor descriptor;
    HostTrace("GetSplineShapeDescriptor");
    return &descriptor;
}

// ---- internal -------------------------------------------------------------------------------

void SplineSetFailSamples(int okSamples) { Failures().okSamples = okSamples < 0 ? -1 : okSamples; }
// Stays in force until switched off or the host resets.
void SplineSetFailCreation(bool on) { Failures().failCreation = on; }
int SplineLiveShapes() { return Failures().liveShapes; }
