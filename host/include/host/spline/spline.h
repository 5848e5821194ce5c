// Spline shapes: splines of Bezier and corner knots with absolute handle positions, sampled at
// parameters normalised to the curve's length.
//
// A spline's segment from knot i to knot i + 1 (for a closed spline also from the last knot back
// to the first) is the cubic Bezier curve (knot i, out handle i, in handle i + 1, knot i + 1);
// when knot i's line type is kLineStraight the segment is the straight line between the knots.
// A corner knot with both handles on the knot therefore gives straight segments too.
//
// Use: shape = GetSplineShapeDescriptor()->CreateShapeInstance(0); a Spline3D built with AddKnot
// (and SetClosed, ComputeBezPoints); shape->GetShape().AddSpline(&spline) (copies the spline);
// SetAdaptive, InvalidateGeomCache, UpdateSels; InterpolateShapeCurve per sample; release the
// shape with DeleteThis and the Spline3D with delete (or keep it on the stack).
//
// Failures (an injected failure through hostctl, a curve index that does not exist, a spline
// without knots) throw SplineError, a script error that reaches the calling script unless caught.
// Shape creation and sampling append a record to the host call trace.
#pragma once

#include <vector>

#include "host/core/geom.h"
#include "host/core/types.h"
#include "host/script/value.h"

class SplineError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// Knot types.
constexpr int kKnotAuto = 0;          // smooth; ComputeBezPoints sets its handles
constexpr int kKnotCorner = 1;        // ComputeBezPoints puts both handles on the knot
constexpr int kKnotBezier = 2;        // handles as given
constexpr int kKnotBezierCorner = 3;  // handles as given
// Line types (of the segment that starts at the knot).
constexpr int kLineCurve = 0;
constexpr int kLineStraight = 1;

// Parameter types of InterpolateShapeCurve.
constexpr int kParamSegment = 0;  // u * segment count: the integer part picks the segment
constexpr int kParamLength = 1;   // fraction of the curve's length from the first knot

class SplineKnot {
public:
    SplineKnot() = default;
    // `in` and `out` are the absolute positions of the knot's two handles. The auxiliary
    // integers and the flags are kept for the interface's sake and not used.
    SplineKnot(int knotType, int lineType, const Point3& point, const Point3& in, const Point3& out,
               int matID = -1, int aux1 = -1, int aux2 = -1, int aux3 = -1, int aux4 = -1,
               int aux5 = -1, int aux6 = -1, int aux7 = -1, int aux8 = -1, DWORD_PTR flags = 0)
        : ktype_(knotType), ltype_(lineType), point_(point), in_(in), out_(out) {
        (void)matID; (void)aux1; (void)aux2; (void)aux3; (void)aux4;
        (void)aux5; (void)aux6; (void)aux7; (void)aux8; (void)flags;
    }

    int Ktype() const { return ktype_; }
    int Ltype() const { return ltype_; }
    Point3 Knot() const { return point_; }
    Point3 InVec() const { return in_; }
    Point3 OutVec() const { return out_; }
    void SetKtype(int t) { ktype_ = t; }
    void SetLtype(int t) { ltype_ = t; }
    void SetKnot(const Point3& p) { point_ = p; }
    void SetInVec(const Point3& p) { in_ = p; }
    void SetOutVec(const Point3& p) { out_ = p; }

private:
    int ktype_ = kKnotCorner;
    int ltype_ = kLineCurve;
    Point3 point_, in_, out_;
};

class Spline3D {
public:
    // Knot type of the first knot, default knot type, parameter type: kept, not used.
    explicit Spline3D(int initKnotType = kKnotCorner, int defKnotType = kKnotCorner,
                      int paramType = 0);

    // Inserts a knot before position `where`; -1 (or any position past the end) appends.
    // Returns the knot's index.
    int AddKnot(const SplineKnot& knot, int where = -1);
    int KnotCount() const { return static_cast<int>(knots_.size()); }
    // Knot i (0..KnotCount()-1); the index is checked (SplineError outside).
    const SplineKnot& GetKnot(int i) const;
    void SetKnot(int i, const SplineKnot& knot);

    void SetClosed(int closed = 1) { closed_ = closed != 0; }
    void SetOpen() { closed_ = false; }
    bool Closed() const { return closed_; }
    // Segments: KnotCount() - 1 for an open spline, KnotCount() for a closed one (0 below 2 knots).
    int Segments() const;

    // Computes the handles of auto knots (smooth: along the direction from the previous to the
    // next knot, one third of the distance to each neighbour) and of corner knots (on the knot);
    // Bezier knots keep their handles. Ends of an open spline point their handles at the
    // neighbouring knot.
    void ComputeBezPoints();

    // The point of segment `seg` at its own parameter t in 0..1 (clamped).
    Point3 SegmentPoint(int seg, float t) const;

private:
    std::vector<SplineKnot> knots_;
    bool closed_ = false;
};

class BezierShape {
public:
    BezierShape() = default;
    BezierShape(const BezierShape&) = delete;
    BezierShape& operator=(const BezierShape&) = delete;

    // Adds a copy of the spline; returns the new spline's index. The caller keeps its own spline.
    int AddSpline(const Spline3D* spline);
    int SplineCount() const { return static_cast<int>(splines_.size()); }
    // Spline i, or null outside 0..SplineCount()-1.
    const Spline3D* GetSpline(int i) const;

    // Drops the cached length tables (rebuilt on the next sample).
    void InvalidateGeomCache();
    // Selection bookkeeping of the shape; no effect relied upon.
    void UpdateSels(int save = 0);

    struct LengthTable;
    // The length table of spline i, built when missing (internal to the sampling).
    const LengthTable& LengthTableOf(int i) const;

    ~BezierShape();

private:
    std::vector<Spline3D> splines_;
    mutable std::vector<LengthTable*> tables_;
};

class SplineShape {
public:
    SplineShape(const SplineShape&) = delete;
    SplineShape& operator=(const SplineShape&) = delete;

    BezierShape& GetShape() { return shape_; }
    const BezierShape& GetShape() const { return shape_; }

    // Adaptive interpolation of the shape's display; kept, no effect on sampling.
    void SetAdaptive(int adaptive) { adaptive_ = adaptive != 0; }
    bool Adaptive() const { return adaptive_; }

    // The point of curve `curve` at parameter `param`: for kParamLength the fraction of the
    // curve's length from its first knot (a closed curve includes its closing segment and comes
    // back to the first knot at 1); for kParamSegment u * segment count. Parameters are clamped to
    // 0..1, a NaN counts as 0. A one-knot curve gives its knot. SplineError for a curve that does
    // not exist, a curve without knots, or an injected failure.
    Point3 InterpolateShapeCurve(TimeValue t, int curve, float param, int ptype = kParamLength);

    // Releases the shape.
    void DeleteThis();

private:
    friend class SplineShapeDescriptor;
    SplineShape();
    ~SplineShape();
    BezierShape shape_;
    bool adaptive_ = false;
};

// The class descriptor of spline shapes.
class SplineShapeDescriptor {
public:
    // A new, empty spline shape (released with DeleteThis). `loading` is kept for the
    // interface's sake. SplineError on an injected failure.
    SplineShape* CreateShapeInstance(int loading = 0);
};

SplineShapeDescriptor* GetSplineShapeDescriptor();
