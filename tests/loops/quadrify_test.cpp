// Quadrify: the edge scores, a grid of split squares turned back into quads on both kinds of
// object, the greedy pick (each triangle once, best first, not-a-number scores last), the
// candidate sets by level, and edges that are never candidates.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "flow_testing.h"
#include "loops/loops.h"
#include "loops/quadrify.h"
#include "host_trace_scope.h"

using namespace loops_detail;

namespace {

using namespace flowtest;

// w x h unit squares, each split along its diagonal from (i, j) to (i + 1, j + 1). Vertex (i, j)
// is j * (w + 1) + i; square (i, j) gives faces 2 (j w + i) and 2 (j w + i) + 1.
MNMesh SplitGrid(int w, int h) {
    std::vector<Point3> pts;
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i) pts.emplace_back(float(i), float(j), 0.0f);
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int a = GridVert(w, i, j), b = GridVert(w, i + 1, j), c = GridVert(w, i + 1, j + 1),
                      d = GridVert(w, i, j + 1);
            faces.push_back({a, b, c});
            faces.push_back({a, c, d});
        }
    MNMesh m;
    EXPECT_TRUE(m.Build(pts, faces));
    return m;
}

// Live edges whose two ends differ in both coordinates: the split squares' diagonals.
std::vector<int> Diagonals(const MNMesh& m) {
    std::vector<int> out;
    for (int e = 0; e < m.nume; ++e) {
        const MNEdge& ed = m.e[static_cast<size_t>(e)];
        if (ed.GetFlag(MN_DEAD)) continue;
        const Point3 d = m.P(ed.v2) - m.P(ed.v1);
        if (d.x != 0.0f && d.y != 0.0f) out.push_back(e);
    }
    return out;
}

TEST(QuadrifyScore, SquareDiagonalAndGridEdge) {
    const MNMesh m = SplitGrid(2, 1);
    float score = 0.0f;
    // The diagonal of a square: corners of 90 degrees, d(90) + d(180).
    ASSERT_TRUE(QuadrifyScore(m, m.FindEdgeFromVertToVert(0, 4), score));
    EXPECT_NEAR(score, -90.0f, 1e-3);
    // The edge between the two squares: corners of 135 degrees, d(135) + d(270).
    ASSERT_TRUE(QuadrifyScore(m, m.FindEdgeFromVertToVert(1, 4), score));
    EXPECT_NEAR(score, -225.0f, 1e-3);
    // An open edge and an edge outside the mesh are not scored.
    EXPECT_FALSE(QuadrifyScore(m, m.FindEdgeFromVertToVert(0, 1), score));
    EXPECT_FALSE(QuadrifyScore(m, -1, score));
    EXPECT_FALSE(QuadrifyScore(m, m.nume, score));
}

// Uneven quads: the score takes the corner at Q and the sum of both corners, not the corner at
// P, so the two ends of the edge count differently. Each case is checked against the formula
// worked in double precision from the mesh's own ends and faces, and the case is chosen so that
// the even reading d(A_P) + d(A_Q) and the swapped one d(A_P) + d(A_P + A_Q) give other scores.
TEST(QuadrifyScore, CornerAtQAndTheSumOfBothCornersCount) {
    struct Case {
        const char* name;
        Point3 g, h;  // third corners of the faces over (0,0,0)-(2,0,0): g above, h below
    };
    const std::vector<Case> cases = {
        {"kite leaning towards the second end", {1.6f, 1.0f, 0.0f}, {1.5f, -0.8f, 0.0f}},
        {"kite leaning towards the first end", {0.3f, 1.2f, 0.0f}, {0.6f, -0.7f, 0.0f}},
        {"thin and long", {1.0f, 0.2f, 0.0f}, {1.9f, -0.3f, 0.0f}},
    };
    auto angle = [](const Point3& x, const Point3& y, const Point3& z) {
        const double ax = y.x - x.x, ay = y.y - x.y, bx = z.x - x.x, by = z.y - x.y;
        const double dot = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
        return std::acos(dot) * 180.0 / 3.14159265358979323846;
    };
    auto d = [](double x) { return -std::fabs(x - 90.0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh m;
        ASSERT_TRUE(m.Build({{0, 0, 0}, {2, 0, 0}, c.g, c.h}, {{0, 1, 2}, {1, 0, 3}}));
        const int e = m.FindEdgeFromVertToVert(0, 1);
        ASSERT_GE(e, 0);
        const MNEdge& ed = m.e[static_cast<size_t>(e)];
        ASSERT_GE(ed.f2, 0);
        const Point3 P = m.P(ed.v1), Q = m.P(ed.v2);
        const Point3 G = m.P(ed.f1 == 0 ? 2 : 3), H = m.P(ed.f1 == 0 ? 3 : 2);
        const double AP = angle(P, Q, G) + angle(P, Q, H), AQ = angle(Q, P, G) + angle(Q, P, H);
        const double want = d(AQ) + d(AQ + AP);
        ASSERT_GT(std::fabs(want - (d(AP) + d(AQ))), 1.0);
        ASSERT_GT(std::fabs(want - (d(AP) + d(AP + AQ))), 1.0);
        float score = 0.0f;
        ASSERT_TRUE(QuadrifyScore(m, e, score));
        EXPECT_NEAR(score, want, 1e-3);
    }
}

TEST(QuadrifyScore, EdgeBesideAQuadIsNotScored) {
    const MNMesh m = MakeMixedPatch();  // triangle 2 beside quad 0 along 5-0
    float score = 0.0f;
    EXPECT_FALSE(QuadrifyScore(m, m.FindEdgeFromVertToVert(5, 0), score));
}

class QuadrifyTest : public FlowToolTest {};

// Every diagonal scores -90 and every grid edge -225: all diagonals are picked and every square
// becomes a quad; no grid edge goes.
TEST_P(QuadrifyTest, SplitSquaresBecomeQuads) {
    MNMesh& m = BuildAt(SplitGrid(4, 3), 2);
    ASSERT_EQ(m.numf, 24);
    EXPECT_EQ(Call(MeshWQuadrify, {Bool(false), Bool(false)}), &ok);
    ExpectSound();
    int live = 0;
    for (int f = 0; f < m.numf; ++f) {
        const MNFace& face = m.f[static_cast<size_t>(f)];
        if (face.GetFlag(MN_DEAD)) continue;
        ++live;
        EXPECT_EQ(face.deg, 4) << f;
    }
    EXPECT_EQ(live, 12);
    EXPECT_TRUE(Diagonals(m).empty());
    int liveEdges = 0;
    for (const MNEdge& ed : m.e) liveEdges += ed.GetFlag(MN_DEAD) ? 0 : 1;
    EXPECT_EQ(liveEdges, 4 * 4 + 5 * 3);  // the grid's own edges
}

// Removing the picked edges is a topology write-back that ends without a refresh of the tool's
// own; the edge selection handed to the removal holds exactly the picked diagonals.
TEST_P(QuadrifyTest, RemovalEndsWithoutARefresh) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(SplitGrid(2, 1), 2);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWQuadrify, {Bool(false), Bool(false)}), &ok);
    EXPECT_EQ(Refreshes(), 0);
    EXPECT_EQ(TraceCount(IsModifier() ? "ModifierButtonOp 50" : "ExecuteMAXScriptScript $.remove selLevel:#Edge"), 1);
    int live = 0;
    for (const MNFace& face : m.f) live += face.GetFlag(MN_DEAD) ? 0 : 1;
    EXPECT_EQ(live, 2);
}

TEST_P(QuadrifyTest, SelectOnlySelectsTheDiagonals) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(SplitGrid(4, 3), 2);
    const int faces = m.numf;
    EXPECT_EQ(Call(MeshWQuadrify, {Bool(false), Bool(true)}), &ok);
    EXPECT_EQ(Selected(m, 2), Diagonals(m));
    EXPECT_EQ(m.numf, faces);
    EXPECT_EQ(Refreshes(), 1);
    EXPECT_EQ(TraceCount(IsModifier() ? "SetModifierSelection 2" : "NotifyPolyChanged 16"), 1);
}

// A triangle with three triangle neighbours merges with one of them only.
TEST_P(QuadrifyTest, EachTriangleIsUsedOnce) {
    MNMesh g;
    const std::vector<Point3> pts = {Point3(0.0f, 0.0f, 0.0f),  Point3(2.0f, 0.0f, 0.0f), Point3(1.0f, 1.7f, 0.0f),
                                     Point3(1.0f, -1.5f, 0.0f), Point3(2.6f, 1.3f, 0.0f), Point3(-0.6f, 1.3f, 0.0f)};
    ASSERT_TRUE(g.Build(pts,
                        {{0, 1, 2}, {1, 0, 3}, {2, 1, 4}, {0, 2, 5}}));
    MNMesh& m = BuildAt(g, 2);
    EXPECT_EQ(Call(MeshWQuadrify, {Bool(false), Bool(true)}), &ok);
    const std::vector<int> chosen = Selected(m, 2);
    ASSERT_EQ(chosen.size(), 1u);
    const MNEdge& ed = m.e[static_cast<size_t>(chosen[0])];
    EXPECT_TRUE(ed.f1 == 0 || ed.f2 == 0);
}

// A corner that is not finite makes unit vectors that are not numbers; their dot products are
// clamped before the arc cosine, so every score stays a number and the sort keeps a strict order.
TEST_P(QuadrifyTest, ScoresStayNumbersWithCornersThatAreNot) {
    for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        MNMesh g = SplitGrid(2, 1);
        SetPos(g, 5, Point3(bad, 1.0f, 0.0f));
        for (int e = 0; e < g.nume; ++e) {
            float score = 0.0f;
            if (!QuadrifyScore(g, e, score)) continue;
            EXPECT_TRUE(std::isfinite(score)) << e;
        }
        MNMesh& m = BuildAt(g, 2);
        EXPECT_EQ(Call(MeshWQuadrify, {Bool(false), Bool(true)}), &ok);
        // The clean square's diagonal (-90) is the best score and is picked.
        const std::vector<int> chosen = Selected(m, 2);
        EXPECT_NE(std::find(chosen.begin(), chosen.end(), EdgeOf(m, 0, 4)), chosen.end());
        EXPECT_EQ(std::find(chosen.begin(), chosen.end(), EdgeOf(m, 1, 4)), chosen.end());
    }
}

// Candidates by level with withinSelection: a selected triangle merges with its unselected
// neighbour across the shared diagonal; object level offers none, and an empty set is written.
TEST_P(QuadrifyTest, CandidatesComeFromTheSelection) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int level;
        std::vector<int> selected;
        std::vector<std::pair<int, int>> chosen;  // as vertex pairs
    };
    // SplitGrid(2, 1): vertices 0 1 2 / 3 4 5; faces 0 (0,1,4), 1 (0,4,3), 2 (1,2,5), 3 (1,5,4).
    const std::vector<Case> cases = {
        {"face level: triangle 0 and its neighbour", 3, {0}, {{0, 4}}},
        {"vertex level: edges at vertex 5", 1, {5}, {{1, 5}}},
        {"edge level: the grid edge only", 2, {}, {{1, 4}}},
        {"object level: nothing", 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildAt(SplitGrid(2, 1), c.level);
        if (c.level == 2) SelectFlags(m, 2, {EdgeOf(m, 1, 4)});
        else if (c.level == 1 || c.level == 3) SelectFlags(m, c.level, c.selected);
        EXPECT_EQ(Call(MeshWQuadrify, {Bool(true), Bool(true)}), &ok);
        std::vector<int> want;
        for (auto [a, b] : c.chosen) want.push_back(EdgeOf(m, a, b));
        EXPECT_EQ(Selected(m, 2), want);
        EXPECT_EQ(TraceCount(IsModifier() ? "SetModifierSelection 2" : "NotifyPolyChanged 16"), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

// Edges beside a quad and open edges are never picked.
TEST_P(QuadrifyTest, NoPairOfTrianglesNoPick) {
    MNMesh& m = BuildAt(MakeMixedPatch(), 2);
    const int faces = m.numf;
    EXPECT_EQ(Call(MeshWQuadrify, {Bool(false), Bool(false)}), &ok);
    EXPECT_EQ(m.numf, faces);
    ExpectSound();
}

FLOWTEST_BOTH_KINDS(QuadrifyTest);

}  // namespace
