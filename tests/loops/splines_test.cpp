// Spline and line shaping of edge chains: MeshWSpaceLoop, MeshWCurveLoop, MeshWStraightLoop.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/spline/spline.h"
#include "hostctl/script.h"
#include "hostctl/view.h"
#include "loops/chain_testing.h"
#include "loops/loops.h"
#include "host_trace_scope.h"

namespace {

using namespace chaintest;

// Row 1 of MakeQuadGrid(4, 2): vertices 5..9, at y = 1. `x` and `z` give their new places.
MNMesh RowGrid(const std::vector<float>& x, const std::vector<float>& z) {
    MNMesh m = MakeQuadGrid(4, 2);
    for (int i = 0; i < 5; ++i) SetPos(m, 5 + i, Point3(x[static_cast<size_t>(i)], 1.0f, z[static_cast<size_t>(i)]));
    return m;
}
const std::vector<float> kFlat = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
const std::vector<int> kRow = {5, 6, 7, 8, 9};

// The row's places after a call, against the expected ones.
void ExpectRow(const MNMesh& m, const std::vector<Point3>& want, float tol = 1e-4f) {
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Near(m.P(5 + i), want[static_cast<size_t>(i)], tol)) << "vertex " << 5 + i;
}
std::vector<Point3> OnRow(const std::vector<float>& x, const std::vector<float>& z = kFlat) {
    std::vector<Point3> out;
    for (int i = 0; i < 5; ++i) out.emplace_back(x[static_cast<size_t>(i)], 1.0f, z[static_cast<size_t>(i)]);
    return out;
}

// ---- MeshWSpaceLoop ---------------------------------------------------------------------------

struct SpaceCase {
    const char* name;
    std::vector<float> x, z;
    std::vector<float> wantX;
};

class SpaceLoopTest : public ChainToolTest {};

TEST_P(SpaceLoopTest, OpenChainsAreSpacedEvenlyBetweenFixedEnds) {
    const SpaceCase cases[] = {
        {"EvenStraightStays", {0, 1, 2, 3, 4}, kFlat, {0, 1, 2, 3, 4}},
        {"UnevenStraightBecomesEven", {0, 0.5f, 1, 1.5f, 4}, kFlat, {0, 1, 2, 3, 4}},
        {"ReversedSpacing", {0, 2.5f, 3, 3.5f, 4}, kFlat, {0, 1, 2, 3, 4}},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MNMesh grid = RowGrid(c.x, c.z);
        MNMesh& m = BuildWith(grid, PathEdges(grid, kRow));
        EXPECT_EQ(Call(MeshWSpaceLoop, {Bool(false), Bool(false)}), &ok);
        ExpectRow(m, OnRow(c.wantX));
        ExpectSound();
    }
}

TEST_P(SpaceLoopTest, TwoVertexChainKeepsItsEnds) {
    HostTraceScope hostTrace;
    const MNMesh grid = RowGrid({0, 1.5f, 2, 3, 4}, {0, 0.3f, 0, 0, 0});
    MNMesh& m = BuildWith(grid, PathEdges(grid, {5, 6}));
    EXPECT_EQ(Call(MeshWSpaceLoop, {Bool(false), Bool(false)}), &ok);
    EXPECT_TRUE(Near(m.P(5), Point3(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(Near(m.P(6), Point3(1.5f, 1.0f, 0.3f)));
    EXPECT_EQ(VertexWrites(), IsModifier() ? 2 : 1);
}

// The middle ring of MakeCylinder(8, 2): a regular octagon stays; with one vertex pushed along
// the ring, the loop is spaced evenly again round the closed curve, starting at its lowest
// vertex, which keeps its place.
TEST_P(SpaceLoopTest, ClosedLoopIsSpacedRoundTheCurveFromItsFirstVertex) {
    HostTraceScope hostTrace;
    MNMesh ring = MakeCylinder(8, 2, false);
    const std::vector<int> loop = CylinderRing(8, 1);
    {
        MNMesh& m = BuildWith(ring, PathEdges(ring, loop, true));
        const std::vector<Point3> before = Positions(m);
        EXPECT_EQ(Call(MeshWSpaceLoop, {Bool(false), Bool(false)}), &ok);
        for (int v : loop) EXPECT_TRUE(Near(m.P(v), before[static_cast<size_t>(v)], 1e-3f)) << v;
    }
    const float a = 1.2f;  // vertex 10 (at 90 degrees) moved back to about 69 degrees
    SetPos(ring, 10, Point3(std::cos(a), std::sin(a), 1.0f));
    auto chordSpread = [&](const MNMesh& mesh) {
        float lo = 1e9f, hi = 0.0f;
        for (int k = 0; k < 8; ++k) {
            const float chord = Length(mesh.P(loop[static_cast<size_t>(k)]) - mesh.P(loop[static_cast<size_t>((k + 1) % 8)]));
            lo = std::min(lo, chord);
            hi = std::max(hi, chord);
        }
        return hi - lo;
    };
    MNMesh& m = BuildWith(ring, PathEdges(ring, loop, true));
    const Point3 first = m.P(8);
    EXPECT_EQ(Call(MeshWSpaceLoop, {Bool(false), Bool(false)}), &ok);
    // Eight equal steps round the closed curve, from the start vertex.
    std::vector<std::string> want;
    for (const char* u : {"0", "0.125", "0.25", "0.375", "0.5", "0.625", "0.75", "0.875"})
        want.push_back(std::string("InterpolateShapeCurve 0 ") + u + " 1");
    EXPECT_EQ(TraceWithPrefix("InterpolateShapeCurve"), want);
    EXPECT_TRUE(Near(m.P(8), first, 1e-5f));
    // The curve is no circle, so equal lengths along it leave the chords nearly, not exactly,
    // equal: far more even than before.
    EXPECT_LT(chordSpread(m), 0.25f * chordSpread(ring));
    EXPECT_LT(chordSpread(m), 0.06f);
}

// Knots, handles and samples are all taken in world space: a rotated, moved node gives the same
// object-space result.
TEST_P(SpaceLoopTest, RotatedNodeGivesTheSameObjectSpaceResult) {
    const MNMesh grid = RowGrid({0, 0.5f, 1, 1.5f, 4}, {0, 0.2f, 0.5f, 0.2f, 0});
    // The same call on an unrotated node.
    MNMesh& plain = BuildWith(grid, PathEdges(grid, kRow));
    EXPECT_EQ(Call(MeshWSpaceLoop, {Bool(false), Bool(false)}), &ok);
    const std::vector<Point3> want = Positions(plain);

    MNMesh& m = BuildWith(grid, PathEdges(grid, kRow));
    Matrix3 tm = RotateXMatrix(0.4f) * RotateZMatrix(1.1f);
    tm.Translate(Point3(5.0f, -2.0f, 3.0f));
    HostCtlSetNodeTransform(Scene().node, tm);
    EXPECT_EQ(Call(MeshWSpaceLoop, {Bool(false), Bool(false)}), &ok);
    for (int v : kRow) EXPECT_TRUE(Near(m.P(v), want[static_cast<size_t>(v)], 1e-4f)) << v;
    // And the spacing did happen.
    EXPECT_GT(Length(m.P(6) - grid.P(6)), 0.2f);
}

// A smooth knot at P whose handles lie along the direction from A to B, a third of the way to
// A and to B.
SplineKnot HandKnot(const Point3& P, const Point3& A, const Point3& B) {
    const Point3 dir = Normalize(B - A);
    return SplineKnot(kKnotBezier, kLineCurve, P, P - dir * (Length(P - A) / 3.0f),
                      P + dir * (Length(P - B) / 3.0f));
}

// The knots of bent chains built by hand in world space, each knot's handles along the chord
// between its neighbours in the walk: an open chain's ends are their own outer neighbours, a
// closed chain's first and last entries are neighbours of each other. The call's vertices must
// land on that curve at equal steps of its world length, taken back to object space. A scale
// that is not uniform changes both the handles and the lengths, so it tells world-space work
// from object-space work; it is keyed at the current time only (time 0 has none).
TEST_P(SpaceLoopTest, SamplesTheCurveThroughTheWalkInWorldSpace) {
    struct Case {
        const char* name;
        bool closed;
        Matrix3 tm;
    };
    Matrix3 skew = ScaleMatrix(Point3(2.0f, 1.0f, 0.5f));
    skew.Translate(Point3(1.0f, -3.0f, 2.0f));
    const Case cases[] = {{"OpenUnscaled", false, Matrix3()}, {"OpenScaled", false, skew},
                          {"ClosedUnscaled", true, Matrix3()}, {"ClosedScaled", true, skew}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh src;
        std::vector<int> walk;  // the chain's walk, as OrderChainVertices gives it
        std::vector<int> edges;
        if (c.closed) {
            // Ring 1 of MakeCylinder(4, 2), an uneven quadrilateral; walk 4, 7, 6, 5.
            src = MakeCylinder(4, 2, false);
            SetPos(src, 4, Point3(1.0f, 0.2f, 1.0f));
            SetPos(src, 5, Point3(-0.5f, 1.5f, 1.3f));
            SetPos(src, 6, Point3(-1.2f, -0.4f, 1.0f));
            SetPos(src, 7, Point3(0.3f, -1.0f, 0.6f));
            walk = {4, 7, 6, 5};
            edges = PathEdges(src, CylinderRing(4, 1), true);
        } else {
            // Vertices 5, 6, 7 of row 1, bent and unevenly spaced.
            src = RowGrid({0, 0.5f, 3, 3, 4}, {0, 1, 0, 0, 0});
            walk = {5, 6, 7};
            edges = PathEdges(src, walk);
        }
        MNMesh& m = BuildWith(src, edges);
        HostCtlSetNodeTransformAt(Scene().node, 0, Matrix3());
        HostCtlSetNodeTransformAt(Scene().node, 160, c.tm);
        HostCtlSetCurrentTime(160);
        EXPECT_EQ(Call(MeshWSpaceLoop, {Bool(false), Bool(false)}), &ok);

        const int n = static_cast<int>(walk.size());
        std::vector<Point3> w;
        for (int v : walk) w.push_back(src.P(v) * c.tm);
        Spline3D spline(kKnotBezier, kKnotBezier, 0);
        if (c.closed) spline.SetClosed(1);
        for (int i = 0; i < n; ++i) {
            const int a = i > 0 ? i - 1 : (c.closed ? n - 1 : 0);
            const int b = i < n - 1 ? i + 1 : (c.closed ? 0 : n - 1);
            spline.AddKnot(HandKnot(w[static_cast<size_t>(i)], w[static_cast<size_t>(a)], w[static_cast<size_t>(b)]), -1);
        }
        SplineShape* shape = GetSplineShapeDescriptor()->CreateShapeInstance(0);
        shape->GetShape().AddSpline(&spline);
        const Matrix3 inv = Inverse(c.tm);
        for (int i = 0; i < n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(c.closed ? n : n - 1);
            const Point3 want = shape->InterpolateShapeCurve(0, 0, u, kParamLength) * inv;
            EXPECT_TRUE(Near(m.P(walk[static_cast<size_t>(i)]), want, 1e-4f)) << "entry " << i;
        }
        shape->DeleteThis();
        // The middle of the open chain did move: its spacing is not even to begin with.
        if (!c.closed) {
            EXPECT_GT(Length(m.P(6) - src.P(6)), 0.1f);
        }
    }
}

// Rows 1 and 2 of a 4 x 3 grid, both unevenly spaced; row 1 comes first. The spline work fails
// after two samples: row 1 keeps the proposals of its first two vertices (x = 0, then x = 1
// instead of 0.5), its other vertices and all of row 2 keep their places.
TEST_P(SpaceLoopTest, FailingSplineIsReportedAndTheNextChainFollows) {
    HostTraceScope hostTrace;
    MNMesh grid = MakeQuadGrid(4, 3);
    const float xs[5] = {0, 0.5f, 1, 1.5f, 4};
    for (int j = 1; j <= 2; ++j)
        for (int i = 0; i <= 4; ++i) SetPos(grid, GridVert(4, i, j), Point3(xs[i], static_cast<float>(j), 0.0f));
    std::vector<int> edges = PathEdges(grid, GridRow(4, 1));
    for (int e : PathEdges(grid, GridRow(4, 2))) edges.push_back(e);
    MNMesh& m = BuildWith(grid, edges);
    HostCtlListenerClear();
    HostCtlFailSplineSamples(2);
    EXPECT_EQ(Call(MeshWSpaceLoop, {Bool(false), Bool(false)}), &ok);
    EXPECT_EQ(HostCtlListenerText(), "Error in splinestuff\nError in splinestuff\n");
    EXPECT_EQ(HostCtlLiveSplineShapeCount(), 0);
    EXPECT_TRUE(Near(m.P(GridVert(4, 1, 1)), Point3(1.0f, 1.0f, 0.0f)));
    for (int j = 1; j <= 2; ++j)
        for (int i = 0; i <= 4; ++i) {
            if (j == 1 && i == 1) continue;
            EXPECT_TRUE(Near(m.P(GridVert(4, i, j)), Point3(xs[i], static_cast<float>(j), 0.0f), 0.0f)) << i << "," << j;
        }
    EXPECT_EQ(VertexWrites(), IsModifier() ? 2 : 1);  // the modifier writes the two proposals only
}

TEST_P(SpaceLoopTest, FailingShapeCreationMovesNothing) {
    const MNMesh grid = RowGrid({0, 0.5f, 1, 1.5f, 4}, kFlat);
    MNMesh& m = BuildWith(grid, PathEdges(grid, kRow));
    HostCtlListenerClear();
    HostCtlFailSplineCreation(true);
    EXPECT_EQ(Call(MeshWSpaceLoop, {Bool(false), Bool(false)}), &ok);
    EXPECT_EQ(HostCtlListenerText(), "Error in splinestuff\n");
    EXPECT_EQ(Positions(m), Positions(grid));
    EXPECT_EQ(HostCtlLiveSplineShapeCount(), 0);
}

CHAINTEST_BOTH_KINDS(SpaceLoopTest);

// ---- MeshWCurveLoop and MeshWStraightLoop -----------------------------------------------------

// Row 1 bent: x = 0..4, the middle vertex lifted to z = 1. Lengths 1, sqrt 2, sqrt 2, 1: the
// inner vertices lie at 1 / (2 + 2 sqrt 2), 1/2 and (1 + 2 sqrt 2) / (2 + 2 sqrt 2) of the way.
const std::vector<float> kBentX = {0, 1, 2, 3, 4};
const std::vector<float> kBentZ = {0, 0, 1, 0, 0};
const float kF1 = 1.0f / (2.0f + 2.0f * std::sqrt(2.0f));

struct LineCase {
    const char* name;
    PrimitiveFn fn;
    bool even;
    std::vector<float> wantX;
    std::vector<int> selectedVerts = {};
};

class LineLoopTest : public ChainToolTest {};

// With no inner vertex selected the curve is the straight segment between the ends, so the curve
// tool straightens the chain like the line tool.
TEST_P(LineLoopTest, OpenChainIsPutOnTheLineBetweenItsEnds) {
    const LineCase cases[] = {
        {"StraightEven", MeshWStraightLoop, true, {0, 1, 2, 3, 4}},
        {"StraightByLength", MeshWStraightLoop, false, {0, 4 * kF1, 2, 4 - 4 * kF1, 4}},
        {"CurveEven", MeshWCurveLoop, true, {0, 1, 2, 3, 4}},
        {"CurveByLength", MeshWCurveLoop, false, {0, 4 * kF1, 2, 4 - 4 * kF1, 4}},
        // The line tool measures plain lengths: a selected vertex takes no half spans.
        {"StraightByLengthIgnoresSelection", MeshWStraightLoop, false, {0, 4 * kF1, 2, 4 - 4 * kF1, 4}, {7}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MNMesh grid = RowGrid(kBentX, kBentZ);
        MNMesh& m = BuildWith(grid, PathEdges(grid, kRow), c.selectedVerts);
        EXPECT_EQ(Call(c.fn, {Bool(false), Bool(false), Bool(c.even)}), &ok);
        ExpectRow(m, OnRow(c.wantX));
        ExpectSound();
    }
}

// The line tool on a rotated node: the same object-space result.
TEST_P(LineLoopTest, StraightOnARotatedNode) {
    const MNMesh grid = RowGrid(kBentX, kBentZ);
    MNMesh& m = BuildWith(grid, PathEdges(grid, kRow));
    Matrix3 tm = RotateYMatrix(0.8f);
    tm.Translate(Point3(-3.0f, 1.0f, 2.0f));
    HostCtlSetNodeTransform(Scene().node, tm);
    EXPECT_EQ(Call(MeshWStraightLoop, {Bool(false), Bool(false), Bool(true)}), &ok);
    ExpectRow(m, OnRow({0, 1, 2, 3, 4}));
}

// Row 1 at x = 0, 0.5, 2, 3, 4 with vertex 7 lifted to z = 1 and selected. Knots: 5 (corner),
// 7 (smooth, handles along +X a third of its distance to each neighbouring knot, sqrt 5 / 3),
// 9 (corner). Lengths with the half-span rule beside 7: 0.5, 1.25, 1.25, 1 (total 4), so the
// parameters are 0, 0.125, 0.4375, 0.75, 1.
TEST_P(LineLoopTest, CurveThroughASelectedVertexUsesHalfSpans) {
    const MNMesh grid = RowGrid({0, 0.5f, 2, 3, 4}, {0, 0, 1, 0, 0});
    MNMesh& m = BuildWith(grid, PathEdges(grid, kRow), {7});
    EXPECT_EQ(Call(MeshWCurveLoop, {Bool(false), Bool(false), Bool(false)}), &ok);

    // The curve built by hand through the host's spline.
    const float h = std::sqrt(5.0f) / 3.0f;
    const Point3 p0(0.0f, 1.0f, 0.0f), p2(2.0f, 1.0f, 1.0f), p4(4.0f, 1.0f, 0.0f);
    Spline3D spline(kKnotBezier, kKnotBezier, 0);
    spline.AddKnot(SplineKnot(kKnotCorner, kLineCurve, p0, p0, p0), -1);
    spline.AddKnot(SplineKnot(kKnotBezier, kLineCurve, p2, p2 - Point3(h, 0.0f, 0.0f), p2 + Point3(h, 0.0f, 0.0f)), -1);
    spline.AddKnot(SplineKnot(kKnotCorner, kLineCurve, p4, p4, p4), -1);
    spline.ComputeBezPoints();
    SplineShape* shape = GetSplineShapeDescriptor()->CreateShapeInstance(0);
    shape->GetShape().AddSpline(&spline);
    const float u[5] = {0.0f, 0.125f, 0.4375f, 0.75f, 1.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Near(m.P(5 + i), shape->InterpolateShapeCurve(0, 0, u[i], kParamLength), 1e-4f)) << 5 + i;
    shape->DeleteThis();
    // The curve rises through the selected vertex's height: not the straight line.
    EXPECT_GT(m.P(7).z, 0.9f);
}

// All of row 1 on one point: the chain has no length to measure, so it is sampled at even
// steps (never at a parameter computed from a zero total) and stays on its point.
TEST_P(LineLoopTest, ZeroLengthChainIsSampledEvenly) {
    HostTraceScope hostTrace;
    const MNMesh grid = RowGrid({1, 1, 1, 1, 1}, kFlat);
    for (PrimitiveFn fn : {MeshWStraightLoop, MeshWCurveLoop}) {
        MNMesh& m = BuildWith(grid, PathEdges(grid, kRow));
        EXPECT_EQ(Call(fn, {Bool(false), Bool(false), Bool(false)}), &ok);
        const std::vector<std::string> samples = TraceWithPrefix("InterpolateShapeCurve");
        const std::vector<std::string> want = {"InterpolateShapeCurve 0 0 1", "InterpolateShapeCurve 0 0.25 1",
                                               "InterpolateShapeCurve 0 0.5 1", "InterpolateShapeCurve 0 0.75 1",
                                               "InterpolateShapeCurve 0 1 1"};
        EXPECT_EQ(samples, want);
        ExpectRow(m, OnRow({1, 1, 1, 1, 1}), 0.0f);
    }
}

// Ring 1 of MakeCylinder(8, 2) (closed) and the open column 0-8-16.
TEST_P(LineLoopTest, ClosedChainGivesUndefinedAndMovesNothing) {
    HostTraceScope hostTrace;
    MNMesh cyl = MakeCylinder(8, 2, false);
    SetPos(cyl, 8, Point3(1.0f, 0.0f, 1.4f));  // column 0-8-16 bent
    std::vector<int> edges = PathEdges(cyl, CylinderRing(8, 1), true);
    for (int e : PathEdges(cyl, {0, 8, 16})) edges.push_back(e);
    for (PrimitiveFn fn : {MeshWCurveLoop, MeshWStraightLoop}) {
        MNMesh& m = BuildWith(cyl, edges, {}, true);
        EXPECT_EQ(Call(fn, {Bool(false), Bool(false), Bool(true)}), &undefined);
        EXPECT_EQ(Positions(m), Positions(cyl));
        EXPECT_EQ(VertexWrites(), 0);
        EXPECT_EQ(VertRecords(), 0);
        EXPECT_EQ(HostCtlLiveSplineShapeCount(), 0);
    }
}

// The open column 0-8-16 of MakeCylinder(8, 3) (its lowest edge, 0-8, is the lowest selected
// edge, so it is the first chain) and the closed top ring 24..31: the column is shaped (three
// samples), then the ring ends the call, and the column's proposals are dropped with it.
TEST_P(LineLoopTest, ClosedChainAfterAnOpenOneDiscardsTheOpenOnesShape) {
    HostTraceScope hostTrace;
    MNMesh cyl = MakeCylinder(8, 3, false);
    SetPos(cyl, 8, Point3(1.0f, 0.0f, 1.4f));
    std::vector<int> edges = PathEdges(cyl, {0, 8, 16});
    for (int e : PathEdges(cyl, CylinderRing(8, 3), true)) edges.push_back(e);
    ASSERT_EQ(*std::min_element(edges.begin(), edges.end()), EdgeOf(cyl, 0, 8));
    for (PrimitiveFn fn : {MeshWCurveLoop, MeshWStraightLoop}) {
        MNMesh& m = BuildWith(cyl, edges, {}, true);
        EXPECT_EQ(Call(fn, {Bool(false), Bool(false), Bool(false)}), &undefined);
        EXPECT_EQ(TraceCount("InterpolateShapeCurve"), 3);
        EXPECT_EQ(Positions(m), Positions(cyl));
        EXPECT_EQ(VertexWrites(), 0);
        EXPECT_EQ(VertRecords(), 0);
        EXPECT_EQ(HostCtlLiveSplineShapeCount(), 0);
    }
}

// The curve and line tools do not catch a failure of their spline work: it reaches the calling
// script, nothing is printed or moved and no temporary shape is left.
TEST_P(LineLoopTest, FailingSplineReachesTheScript) {
    HostTraceScope hostTrace;
    const MNMesh grid = RowGrid(kBentX, kBentZ);
    for (PrimitiveFn fn : {MeshWCurveLoop, MeshWStraightLoop}) {
        MNMesh& m = BuildWith(grid, PathEdges(grid, kRow));
        HostCtlListenerClear();
        HostCtlFailSplineSamples(2);
        EXPECT_THROW(Call(fn, {Bool(false), Bool(false), Bool(true)}), SplineError);
        EXPECT_EQ(HostCtlListenerText(), "");
        EXPECT_EQ(Positions(m), Positions(grid));
        EXPECT_EQ(VertexWrites(), 0);
        EXPECT_EQ(HostCtlLiveSplineShapeCount(), 0);
    }
}

// A wrong type for `even` raises the host's conversion error before anything is written: the
// selection stays as it was, nothing moves and no temporary shape is left.
TEST_P(LineLoopTest, WrongEvenTypeRaisesBeforeAnyWrite) {
    HostTraceScope hostTrace;
    const MNMesh grid = RowGrid(kBentX, kBentZ);
    const std::vector<int> one = {EdgeOf(grid, 6, 7)};
    for (PrimitiveFn fn : {MeshWCurveLoop, MeshWStraightLoop}) {
        MNMesh& m = BuildWith(grid, one);
        EXPECT_THROW(Call(fn, {Bool(false), Bool(true), new String("even")}), ConversionError);
        EXPECT_EQ(SelectedEdges(m), EdgeSet(m, one));
        EXPECT_EQ(Positions(m), Positions(grid));
        EXPECT_EQ(HostCtlLiveSplineShapeCount(), 0);
        EXPECT_EQ(VertexWrites(), 0);
    }
}

CHAINTEST_BOTH_KINDS(LineLoopTest);

}  // namespace
