/*
 * Tests spline curves by building them from knots, sampling them and comparing the points with
 * positions worked out by hand or measured on a fine polyline. Knots go into a Spline3D, the
 * spline goes into a shape made by the descriptor, and InterpolateShapeCurve reads the curve back.
 * A test that makes a shape also ends it with DeleteThis. The failure switches and the count of
 * live shapes belong to the host, so the fixture resets the host around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/spline/spline.h"
#include "hostctl/hostctl.h"
#include "hostctl/view.h"

namespace {

class SplineTest : public ::testing::Test {
protected:
    // The reset comes before the count is taken, so liveAtStart_ is the baseline of a host already
    // reset.
    void SetUp() override {
        HostCtlReset();
        liveAtStart_ = HostCtlLiveSplineShapeCount();
    }
    // Runs even when a test stops at a failed ASSERT, so a failure switch left on does not reach
    // the next test.
    void TearDown() override { HostCtlReset(); }

    // A shape holding one spline through `points` with knots of the given kind.
    SplineShape* Build(const std::vector<Point3>& points, int ktype, int ltype, bool closed,
                       bool computeHandles) {
        // The caller owns the returned shape and must call DeleteThis on it.
        SplineShape* shape = GetSplineShapeDescriptor()->CreateShapeInstance(0);
        Spline3D spline(ktype, ktype, 0);
        if (closed) spline.SetClosed(1);
        // Both handles start on the knot itself and stay there unless ComputeBezPoints runs;
        // position -1 appends, which keeps the order of `points`.
        for (const Point3& p : points) spline.AddKnot(SplineKnot(ktype, ltype, p, p, p), -1);
        if (computeHandles) spline.ComputeBezPoints();
        shape->GetShape().AddSpline(&spline);
        shape->SetAdaptive(1);
        shape->GetShape().InvalidateGeomCache();
        shape->GetShape().UpdateSels(0);
        return shape;
    }
    // Tests compare against this number instead of zero, so shapes already alive before the test
    // do not matter.
    int liveAtStart_ = 0;
};

// The tolerance holds for each axis separately, not for the distance; a tolerance of 0 demands
// equal coordinates.
void ExpectNear(const Point3& a, const Point3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(SplineTest, StraightCornerSplineSamplesEvenlyByLength) {
    // Knots at 0, 1, 4 and 10 along X: uneven segments, one straight line of length 10.
    const std::vector<Point3> knots = {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {10, 0, 0}};
    struct Case { const char* name; int ktype; int ltype; bool compute; };
    // With both handles on its end knots, a cubic moves along as 3t² - 2t³: t = 0.25 covers only
    // about 0.156 of the segment. Even spacing therefore needs a real length measure, even on a
    // straight line.
    const Case cases[] = {
        {"corner, line segments", kKnotCorner, kLineStraight, true},
        {"corner, curve segments with handles on the knots", kKnotCorner, kLineCurve, true},
        {"corner, handles left on the knots", kKnotCorner, kLineCurve, false},
        {"auto knots on a line", kKnotAuto, kLineCurve, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplineShape* shape = Build(knots, c.ktype, c.ltype, false, c.compute);
        for (int i = 0; i <= 10; ++i) {
            // For example, u = 0.3 must give x = 3, inside the second segment; equal shares of u
            // for the three segments would still leave it in the first, before x = 1.
            const float u = i / 10.0f;
            ExpectNear(shape->InterpolateShapeCurve(0, 0, u, kParamLength), Point3(10.0f * u, 0.0f, 0.0f),
                       2e-5f);
        }
        shape->DeleteThis();
    }
}

TEST_F(SplineTest, ClosedSquareIncludesItsClosingSide) {
    const std::vector<Point3> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    SplineShape* shape = Build(square, kKnotCorner, kLineStraight, true, true);
    struct Case { float u; Point3 p; };
    // The perimeter is 8, so u = 0.9375 is 7.5 along: 6 for the first three sides, then 1.5 down
    // the closing side from (0, 2) to (0, 0.5).
    const Case cases[] = {{0.0f, {0, 0, 0}},     {0.125f, {1, 0, 0}}, {0.25f, {2, 0, 0}},
                          {0.5f, {2, 2, 0}},     {0.75f, {0, 2, 0}},  {0.875f, {0, 1, 0}},
                          {0.9375f, {0.0f, 0.5f, 0.0f}}, {1.0f, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        ExpectNear(shape->InterpolateShapeCurve(0, 0, c.u, kParamLength), c.p, 1e-5f);
    }
    // The open square stops at its last knot.
    SplineShape* open = Build(square, kKnotCorner, kLineStraight, false, true);
    ExpectNear(open->InterpolateShapeCurve(0, 0, 1.0f, kParamLength), Point3(0, 2, 0), 1e-6f);
    // Open, the length is 6, so u = 0.5 is 3 along and ends at (2, 1); the closed square gives (2,
    // 2) for the same u.
    ExpectNear(open->InterpolateShapeCurve(0, 0, 0.5f, kParamLength), Point3(2, 1, 0), 1e-5f);
    open->DeleteThis();
    shape->DeleteThis();
}

TEST_F(SplineTest, CurvedSplineSamplesAreEvenlySpacedAlongTheCurve) {
    // A smooth closed curve through the corners of a rectangle: equal parameter steps must give
    // equal arc lengths, measured on a fine polyline of the curve.
    const std::vector<Point3> pts = {{0, 0, 0}, {6, 0, 1}, {6, 2, 0}, {0, 2, -1}};
    SplineShape* shape = Build(pts, kKnotAuto, kLineCurve, true, true);
    const int fine = 4000;
    // cum[i] is the polyline's length from the start to sample i, taken with the segment parameter
    // so that the measure does not rest on the length parameter under test.
    std::vector<double> cum(fine + 1, 0.0);
    Point3 prev = shape->InterpolateShapeCurve(0, 0, 0.0f, kParamSegment);
    for (int i = 1; i <= fine; ++i) {
        const Point3 p = shape->InterpolateShapeCurve(0, 0, static_cast<float>(i) / fine, kParamSegment);
        cum[i] = cum[i - 1] + (p - prev).Length();
        prev = p;
    }
    const double total = cum[fine];
    // Each length-parameter sample lies on the curve at the matching fraction of its length.
    for (int k = 1; k < 8; ++k) {
        // The ends are left out: on a closed curve u = 0 and u = 1 are one point, and the
        // nearest-sample search could not tell length 0 from the full length.
        const float u = k / 8.0f;
        const Point3 s = shape->InterpolateShapeCurve(0, 0, u, kParamLength);
        int best = 0;
        float bestDist = 1e30f;
        for (int i = 0; i <= fine; ++i) {
            const Point3 p = shape->InterpolateShapeCurve(0, 0, static_cast<float>(i) / fine, kParamSegment);
            const float d = (p - s).Length();
            if (d < bestDist) { bestDist = d; best = i; }
        }
        // First the sample must lie on the curve, then its nearest polyline sample must sit at
        // fraction u of the whole length.
        EXPECT_LT(bestDist, 0.01f);
        EXPECT_NEAR(cum[best] / total, u, 2e-3) << "k " << k;
    }
    shape->DeleteThis();
}

TEST_F(SplineTest, BezierHandlesShapeTheCurveAndComputeBezPointsKeepsThem) {
    // One segment with absolute handles: the midpoint of the cubic is (P0 + 3H0 + 3H1 + P1) / 8.
    const Point3 p0(0, 0, 0), h0(0, 3, 0), h1(3, 3, 0), p1(3, 0, 0);
    Spline3D spline(kKnotBezier, kKnotBezier, 0);
    // The handles are given as incoming, then outgoing; only h0 and h1 lie between the two knots
    // and shape this segment.
    spline.AddKnot(SplineKnot(kKnotBezier, kLineCurve, p0, p0, h0));
    spline.AddKnot(SplineKnot(kKnotBezier, kLineCurve, p1, h1, p1));
    spline.ComputeBezPoints();
    ExpectNear(spline.GetKnot(0).OutVec(), h0, 0.0f);
    ExpectNear(spline.GetKnot(1).InVec(), h1, 0.0f);
    // x = (0 + 0 + 9 + 3) / 8 = 1.5 and y = (0 + 9 + 9 + 0) / 8 = 2.25.
    ExpectNear(spline.SegmentPoint(0, 0.5f), Point3(1.5f, 2.25f, 0.0f), 1e-6f);
    // Symmetric curve: its length midpoint is the parameter midpoint.
    SplineShape* shape = GetSplineShapeDescriptor()->CreateShapeInstance(0);
    shape->GetShape().AddSpline(&spline);
    ExpectNear(shape->InterpolateShapeCurve(0, 0, 0.5f), Point3(1.5f, 2.25f, 0.0f), 1e-5f);
    shape->DeleteThis();
    // Corner knots get their handles on the knot; the inserted knot goes before position 1.
    Spline3D corners;
    // The handles start away from the knots, so the checks below show that ComputeBezPoints moves
    // them for corner knots, while it left the Bezier ones alone.
    corners.AddKnot(SplineKnot(kKnotCorner, kLineCurve, p0, h0, h0));
    corners.AddKnot(SplineKnot(kKnotCorner, kLineCurve, p1, h1, h1));
    // AddKnot returns the new knot's index; the knot at p1 moves from 1 to 2.
    EXPECT_EQ(corners.AddKnot(SplineKnot(kKnotCorner, kLineCurve, h1, h1, h1), 1), 1);
    corners.ComputeBezPoints();
    ExpectNear(corners.GetKnot(0).OutVec(), p0, 0.0f);
    ExpectNear(corners.GetKnot(1).Knot(), h1, 0.0f);
    ExpectNear(corners.GetKnot(2).InVec(), p1, 0.0f);
}

TEST_F(SplineTest, ParametersAreClampedAndDegenerateCurvesStayFinite) {
    const std::vector<Point3> line = {{1, 1, 1}, {3, 1, 1}};
    SplineShape* shape = Build(line, kKnotCorner, kLineStraight, false, true);
    ExpectNear(shape->InterpolateShapeCurve(0, 0, -0.5f), Point3(1, 1, 1), 0.0f);
    ExpectNear(shape->InterpolateShapeCurve(0, 0, 7.0f), Point3(3, 1, 1), 0.0f);
    // Comparisons with NaN are false, so a plain range clamp can let it through; the expected
    // result is the start of the curve.
    ExpectNear(shape->InterpolateShapeCurve(0, 0, NAN), Point3(1, 1, 1), 0.0f);
    shape->DeleteThis();
    // All knots at one point: every sample is that point.
    SplineShape* point = Build({{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, kKnotAuto, kLineCurve, false, true);
    // The total length is zero, and a division by it would give NaN, which EXPECT_NEAR rejects at
    // any tolerance.
    ExpectNear(point->InterpolateShapeCurve(0, 0, 0.4f), Point3(2, 2, 2), 0.0f);
    point->DeleteThis();
    // A single knot, even in a closed spline, has no second point to run to, so any parameter must
    // give the knot.
    SplineShape* single = Build({{5, 6, 7}}, kKnotCorner, kLineCurve, true, true);
    ExpectNear(single->InterpolateShapeCurve(0, 0, 0.7f), Point3(5, 6, 7), 0.0f);
    single->DeleteThis();
}

TEST_F(SplineTest, BadRequestsThrowScriptErrors) {
    SplineShape* shape = Build({{0, 0, 0}, {1, 0, 0}}, kKnotCorner, kLineStraight, false, true);
    EXPECT_THROW(shape->InterpolateShapeCurve(0, 1, 0.5f), SplineError);
    EXPECT_THROW(shape->InterpolateShapeCurve(0, -1, 0.5f), SplineError);
    EXPECT_THROW(shape->InterpolateShapeCurve(0, 0, 0.5f, 7), SplineError);
    Spline3D empty;
    shape->GetShape().AddSpline(&empty);
    // Index 1 was out of range above; now it names a spline without knots, and sampling must still
    // throw.
    EXPECT_THROW(shape->InterpolateShapeCurve(0, 1, 0.5f), ScriptError);
    EXPECT_THROW(empty.GetKnot(0), SplineError);
    shape->DeleteThis();
}

TEST_F(SplineTest, FailureSwitchFailsAfterGivenSamplesAndShapesAreCounted) {
    SplineShape* shape = Build({{0, 0, 0}, {4, 0, 0}}, kKnotCorner, kLineStraight, false, true);
    EXPECT_EQ(HostCtlLiveSplineShapeCount(), liveAtStart_ + 1);
    HostCtlFailSplineSamples(2);
    std::vector<Point3> got;
    try {
        // Samples 0 and 1 succeed and the third throws, so `got` ends with two points, the second
        // at u = 0.25, which is x = 1 on the line of length 4.
        for (int i = 0; i < 5; ++i) got.push_back(shape->InterpolateShapeCurve(0, 0, i / 4.0f));
        ADD_FAILURE() << "sampling should have failed";
    } catch (const SplineError&) {
    }
    ASSERT_EQ(got.size(), 2u);
    ExpectNear(got[1], Point3(1, 0, 0), 1e-6f);
    EXPECT_THROW(shape->InterpolateShapeCurve(0, 0, 0.0f), SplineError);  // stays failing
    // A negative count turns the failure off, and the same shape can be sampled again.
    HostCtlFailSplineSamples(-1);
    ExpectNear(shape->InterpolateShapeCurve(0, 0, 0.5f), Point3(2, 0, 0), 1e-6f);

    HostCtlFailSplineCreation(true);
    EXPECT_THROW(GetSplineShapeDescriptor()->CreateShapeInstance(0), SplineError);
    // A failed creation must leave the count as it was, with just the first shape alive.
    EXPECT_EQ(HostCtlLiveSplineShapeCount(), liveAtStart_ + 1);
    HostCtlReset();  // a reset switches failures off
    SplineShape* again = GetSplineShapeDescriptor()->CreateShapeInstance(0);
    again->DeleteThis();
    // This shape was made before the reset and is deleted after it, so a reset must leave live
    // shapes usable.
    shape->DeleteThis();
    EXPECT_EQ(HostCtlLiveSplineShapeCount(), liveAtStart_);
}
