// Ray and line intersection queries.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "host/script/value.h"

namespace {

Value* P3(const Point3& p) { return new Point3Value(p); }
Point3 P(float x, float y, float z) { return Point3(x, y, z); }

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

}  // namespace
