// Loop centring and rotation: loops slid back between their neighbours (whole loops and single
// edges, borders and poles, two adjacent loops on each kind of object), and rotations checked
// without depending on the turning sense: distances, the snapped axis and its sign, the mean
// normal, a rotated node, and the trivial turn.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "flow_testing.h"
#include "hostctl/hostctl.h"
#include "loops/loops.h"
#include "host_trace_scope.h"

namespace {

using namespace flowtest;

class CenterLoopTest : public FlowToolTest {};

// A 4 x 4 grid with column 2 pushed sideways and up.
MNMesh DisplacedColumn() {
    MNMesh g = MakeQuadGrid(4, 4);
    for (int j = 0; j <= 4; ++j) SetPos(g, GridVert(4, 2, j), Point3(2.35f, float(j), 0.25f));
    return g;
}

TEST_P(CenterLoopTest, LoopVerticesGoBetweenTheirCrossNeighbours) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        bool selectLoops;
        std::vector<int> rows;  // rows j of column 2 that move
    };
    const std::vector<Case> cases = {{"whole loop", true, {0, 1, 2, 3, 4}}, {"one edge", false, {1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildAt(DisplacedColumn(), 2, true);
        const int edge = EdgeOf(m, GridVert(4, 2, 1), GridVert(4, 2, 2));
        SelectFlags(m, 2, {edge});
        const std::vector<Point3> before = Positions(m);
        EXPECT_EQ(Call(MeshWCenterLoop, {Bool(c.selectLoops)}), &ok);
        std::vector<int> want;
        for (int j : c.rows) {
            want.push_back(GridVert(4, 2, j));
            EXPECT_TRUE(Near(m.P(GridVert(4, 2, j)), Point3(2.0f, float(j), 0.0f), 1e-6f)) << j;
        }
        EXPECT_EQ(Moved(before, Positions(m)), want);
        EXPECT_EQ(Selected(m, 2), c.selectLoops ? GridColumnEdges(m, 4, 4, 2) : std::vector<int>{edge});
        std::vector<std::string> protocol = ExpectedWriteBack(IsModifier(), static_cast<int>(c.rows.size()), true);
        if (c.selectLoops && !IsModifier()) protocol.insert(protocol.begin(), {"Put", "Put"});
        EXPECT_EQ(WriteProtocol(), protocol);
        EXPECT_EQ(TraceCount("RefreshPolyModifier"), 0);
        HostCtlCancelHold();
    }
}

// A loop along an open border has one cross edge per vertex; a pole has more than two: both stay.
TEST_P(CenterLoopTest, BordersAndPolesStay) {
    HostTraceScope hostTrace;
    {
        SCOPED_TRACE("border");
        MNMesh g = MakeQuadGrid(3, 3);
        SetPos(g, GridVert(3, 1, 0), Point3(1.2f, -0.3f, 0.4f));
        MNMesh& m = BuildAt(g, 2);
        SelectFlags(m, 2, {EdgeOf(m, GridVert(3, 1, 0), GridVert(3, 2, 0))});
        const std::vector<Point3> before = Positions(m);
        EXPECT_EQ(Call(MeshWCenterLoop, {Bool(true)}), &ok);
        EXPECT_EQ(Positions(m), before);
        EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 0, false));
    }
    {
        SCOPED_TRACE("pole");
        MNMesh g = MakePole(5);
        SetPos(g, 0, Point3(0.1f, 0.1f, 0.5f));
        MNMesh& m = BuildAt(g, 2);
        SelectFlags(m, 2, {EdgeOf(m, 0, 1)});
        const std::vector<Point3> before = Positions(m);
        EXPECT_EQ(Call(MeshWCenterLoop, {Bool(false)}), &ok);
        EXPECT_EQ(Moved(before, Positions(m)), (std::vector<int>{1}));
        EXPECT_TRUE(Near(m.P(1), (before[2] + before[10]) * 0.5f, 1e-6f));
    }
}

// Columns 2 and 3 both off their places: the column-2 vertex of each row is centred first (lower
// index). On the Editable Poly its new position counts when the column-3 vertex is centred; the
// modifier applies its writes at the commit, so column 3 sees column 2 where it was.
TEST_P(CenterLoopTest, AdjacentLoopsOnEachKindOfObject) {
    MNMesh g = MakeQuadGrid(5, 3);
    for (int j = 0; j <= 3; ++j) {
        SetPos(g, GridVert(5, 2, j), Point3(2.4f, float(j), 0.0f));
        SetPos(g, GridVert(5, 3, j), Point3(3.2f, float(j), 0.0f));
    }
    MNMesh& m = BuildAt(g, 2);
    SelectFlags(m, 2, {EdgeOf(m, GridVert(5, 2, 1), GridVert(5, 2, 2)), EdgeOf(m, GridVert(5, 3, 1), GridVert(5, 3, 2))});
    EXPECT_EQ(Call(MeshWCenterLoop, {Bool(true)}), &ok);
    const float col2 = (1.0f + 3.2f) * 0.5f;
    const float col3 = IsModifier() ? (2.4f + 4.0f) * 0.5f : (col2 + 4.0f) * 0.5f;
    for (int j = 0; j <= 3; ++j) {
        EXPECT_NEAR(m.P(GridVert(5, 2, j)).x, col2, 1e-6) << j;
        EXPECT_NEAR(m.P(GridVert(5, 3, j)).x, col3, 1e-6) << j;
    }
}

TEST_P(CenterLoopTest, CentredLoopStaysAndNoSelectionWritesNothing) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(4, 4), 2);
    SelectFlags(m, 2, GridColumnEdges(m, 4, 4, 2));
    const std::vector<Point3> before = Positions(m);
    EXPECT_EQ(Call(MeshWCenterLoop, {Bool(false)}), &ok);
    EXPECT_EQ(Positions(m), before);
    SelectFlags(m, 2, {});
    HostTraceClear();
    EXPECT_EQ(Call(MeshWCenterLoop, {Bool(true)}), &ok);
    EXPECT_EQ(Positions(m), before);
    EXPECT_EQ(Selected(m, 2), std::vector<int>{});
    // The empty loops are still written as the edge selection, and the write-back bracket runs
    // with no writes.
    EXPECT_EQ(TraceCount(IsModifier() ? "SetModifierSelection 2" : "NotifyPolyChanged 16"), 1);
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 0, false));
}

FLOWTEST_BOTH_KINDS(CenterLoopTest);

class RotateSelTest : public FlowToolTest {
protected:
    // Positions after one rotation of the grid's middle 2 x 2 block of vertices (vertex level) on
    // a fresh scene; `tm` is the node's transform.
    std::vector<Point3> Rotated(float angle, int mode, Point3 dir, const Matrix3& tm = Matrix3()) {
        MNMesh& m = BuildAt(MakeQuadGrid(3, 3), 1);
        HostCtlSetNodeTransform(Scene().node, tm);
        SelectFlags(m, 1, Block());
        EXPECT_EQ(Call(MeshWRotateSel, {Flt(angle), Int(mode), P3(dir.x, dir.y, dir.z)}), &ok);
        return Positions(m);
    }
    // Vertices (1,1), (2,1), (1,2), (2,2): a unit square about (1.5, 1.5, 0).
    static std::vector<int> Block() { return {5, 6, 9, 10}; }
};

TEST_P(RotateSelTest, QuarterTurnMapsTheSquareOntoItself) {
    const std::vector<Point3> start = Positions(MakeQuadGrid(3, 3));
    const std::vector<Point3> after = Rotated(90.0f, 1, Point3(0, 0, 1));
    const Point3 c(1.5f, 1.5f, 0.0f);
    for (int v : Block()) {
        const Point3 p = after[static_cast<size_t>(v)];
        EXPECT_NEAR(Length(p - c), Length(start[static_cast<size_t>(v)] - c), 1e-5) << v;
        EXPECT_NEAR(p.z, 0.0f, 1e-5) << v;
        // A neighbouring corner of the square, never itself or the opposite corner.
        EXPECT_NEAR(Length(p - start[static_cast<size_t>(v)]), 1.0f, 1e-5) << v;
        bool onCorner = false;
        for (int w : Block()) onCorner |= Length(p - start[static_cast<size_t>(w)]) < 1e-5f;
        EXPECT_TRUE(onCorner) << v;
    }
    for (int v = 0; v < 16; ++v) {
        if (v == 5 || v == 6 || v == 9 || v == 10) continue;
        EXPECT_EQ(after[static_cast<size_t>(v)], start[static_cast<size_t>(v)]) << v;
    }
}

// The snapped axis: the largest component wins (x on a tie), its sign turns the angle.
TEST_P(RotateSelTest, SnappedAxisFollowsTheLargestComponent) {
    struct Case {
        const char* name;
        Point3 dir;
        float angle;
        Point3 sameAs;
        float sameAngle;
    };
    const std::vector<Case> cases = {
        {"(0, -2, 1): y, negated", Point3(0, -2, 1), 30.0f, Point3(0, 1, 0), -30.0f},
        {"(1, 1, 0): x wins the tie", Point3(1, 1, 0), 30.0f, Point3(1, 0, 0), 30.0f},
        {"(0.2, 0.1, -3): z, negated", Point3(0.2f, 0.1f, -3.0f), 40.0f, Point3(0, 0, 1), -40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point3> a = Rotated(c.angle, 1, c.dir);
        const std::vector<Point3> b = Rotated(c.sameAngle, 3, c.sameAs);
        for (int v : Block()) EXPECT_TRUE(Near(a[static_cast<size_t>(v)], b[static_cast<size_t>(v)], 1e-5f)) << v;
    }
    // And different axes give different results.
    const std::vector<Point3> x = Rotated(30.0f, 1, Point3(1, 0, 0));
    const std::vector<Point3> y = Rotated(30.0f, 1, Point3(0, 1, 0));
    EXPECT_FALSE(Near(x[5], y[5], 1e-3f));
}

// The mean normal of a flat patch turns it in its own plane; at face level the same.
TEST_P(RotateSelTest, MeanNormalTurnsAFlatPatchInItsPlane) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        MNMesh g = MakeQuadGrid(3, 3);
        Matrix3 tilt = RotateXMatrix(0.4f);
        for (auto& v : g.v) v.p = v.p * tilt;
        MNMesh& m = BuildAt(g, level);
        if (level == 1) SelectFlags(m, 1, Block());
        else SelectFlags(m, 3, {4});  // the middle face: the same four vertices
        const Point3 n = m.GetFaceNormal(4, true);
        const float plane = m.P(5) % n;
        EXPECT_EQ(Call(MeshWRotateSel, {Flt(35.0f), Int(2), P3(1, 0, 0)}), &ok);
        for (int v : Block()) EXPECT_NEAR(m.P(v) % n, plane, 1e-5) << v;
        EXPECT_GT(Length(m.P(5) - g.P(5)), 0.1f);
    }
}

// A node turned 90 degrees about world x: world z is the object's -y axis, so a snapped world-z
// turn is an object turn about y.
TEST_P(RotateSelTest, SnappedAxisIsTakenIntoObjectSpace) {
    const Matrix3 tm = RotateXMatrix(kPi / 2);
    const Point3 objectAxis = Normalize(Point3(0, 0, 1) * [&] {
        Matrix3 inv = Inverse(tm);
        inv.NoTrans();
        return inv;
    }());
    EXPECT_NEAR(std::fabs(objectAxis.y), 1.0f, 1e-6);
    const std::vector<Point3> a = Rotated(25.0f, 1, Point3(0, 0, 1), tm);
    const std::vector<Point3> b = Rotated(25.0f, 3, objectAxis);
    for (int v : Block()) EXPECT_TRUE(Near(a[static_cast<size_t>(v)], b[static_cast<size_t>(v)], 1e-5f)) << v;
}

// Zero degrees writes every selected vertex in place, with the record; a zero axis turns nothing.
TEST_P(RotateSelTest, TrivialTurnsStillWriteEveryVertex) {
    HostTraceScope hostTrace;
    for (float angle : {0.0f, 360.0f}) {
        SCOPED_TRACE(angle);
        MNMesh& m = BuildAt(MakeQuadGrid(3, 3), 1, true);
        SelectFlags(m, 1, Block());
        const std::vector<Point3> start = Positions(m);
        EXPECT_EQ(Call(MeshWRotateSel, {Flt(angle), Int(3), P3(0, 0, 1)}), &ok);
        for (int v = 0; v < m.numv; ++v) EXPECT_TRUE(Near(m.P(v), start[static_cast<size_t>(v)], 1e-5f)) << v;
        EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 4, true));
        HostCtlCancelHold();
    }
    MNMesh& m = BuildAt(MakeQuadGrid(3, 3), 1);
    SelectFlags(m, 1, Block());
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(Call(MeshWRotateSel, {Flt(45.0f), Int(3), P3(0, 0, 0)}), &ok);
    EXPECT_EQ(Positions(m), start);
}

// The vertices to turn come from the level: none at object level, or with nothing selected.
TEST_P(RotateSelTest, NoVerticesIsUndefined) {
    HostTraceScope hostTrace;
    for (int level : {0, 1, 2, 3}) {
        SCOPED_TRACE(level);
        MNMesh& m = BuildAt(MakeQuadGrid(3, 3), level);
        if (level == 0) SelectFlags(m, 1, Block());
        const std::vector<Point3> start = Positions(m);
        HostTraceClear();
        EXPECT_EQ(Call(MeshWRotateSel, {Flt(90.0f), Int(1), P3(0, 0, 1)}), &undefined);
        EXPECT_EQ(Positions(m), start);
        EXPECT_EQ(WriteProtocol(), std::vector<std::string>{});
    }
}

FLOWTEST_BOTH_KINDS(RotateSelTest);

}  // namespace
