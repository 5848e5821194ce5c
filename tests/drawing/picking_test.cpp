// Viewport picking against a known camera (tests/drawing/drawing_testing.h: world (x, y) is client
// pixel (320 + 10 x, 240 - 10 y)): the element under a cursor position, ties to the lowest index,
// back faces and hidden elements skipped, the "none" results, and the shared picking steps.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "drawing/pick_session.h"
#include "drawing_testing.h"
#include "host/view/viewport.h"
#include "hostctl/hostctl.h"
#include "shell/toolkit.h"

namespace {

using namespace drawtest;
using drawing_detail::PickSession;

constexpr float kNone = 50000.0f;

// 2 x 2 grid (tests/support/mesh/builders.h has its index diagram): vertex (i, j) = 3 j + i at
// world (i, j); faces f0 | f1 below f2 | f3; border edges e0 e3 e4 e5 e8 e9 e10 e11.
MNMesh Grid2() { return MakeQuadGrid(2, 2); }

// The grid plus an isolated vertex 9 at (3, 0), hidden.
MNMesh Grid2WithHiddenLoose() {
    MNMesh m = Grid2();
    const int v = m.NewVert(Point3(3, 0, 0));
    m.v[static_cast<size_t>(v)].SetFlag(MN_HIDDEN);
    return m;
}

class PickingTest : public DrawingTest {};

// ---- nearest vertex -------------------------------------------------------------------------

TEST_P(PickingTest, MouseVertTakesTheLowerOfTwoAtEqualDistance) {
    Build(Grid2());
    MouseAt(0.5f, 0.0f);  // 5 pixels from vertices 0 and 1
    EXPECT_EQ(P2Of(Call(MeshWGetMouseVert, {Int(0)})), Point2(1, 5));
    MouseAt(1.0f, 1.3f);  // 3 pixels above vertex 4
    EXPECT_EQ(P2Of(Call(MeshWGetMouseVert, {Int(0)})), Point2(5, 3));
}

TEST_P(PickingTest, MouseVertBorderOnlySkipsInnerVertices) {
    Build(Grid2());
    MouseAt(1.0f, 1.2f);  // over the inner vertex 4; the border vertex 7 at (1, 2) is nearest
    EXPECT_EQ(P2Of(Call(MeshWGetMouseVert, {Int(1)})), Point2(8, 8));
    EXPECT_EQ(P2Of(Call(MeshWGetMouseVert, {Int(0)})), Point2(5, 2));
}

// Every face turned away: only isolated vertices remain candidates of MeshWGetMouseVert, hidden
// or not; MeshWGetPSMouseVert ignores facing and skips hidden vertices.
TEST_P(PickingTest, BackFacingMeshLeavesOnlyIsolatedVertices) {
    Build(Grid2());
    TurnAway(Scene().node);  // world (x, y) -> (x, -y): vertex (i, j) at world (i, -j)
    MouseAt(0.0f, -1.0f);
    EXPECT_EQ(P2Of(Call(MeshWGetMouseVert, {Int(0)})), Point2(0, kNone));
    EXPECT_EQ(P2Of(Call(MeshWGetMouseVert, {Int(1)})), Point2(0, kNone));
    EXPECT_EQ(P2Of(Call(MeshWGetPSMouseVert)), Point2(4, 0));

    Build(Grid2WithHiddenLoose());
    TurnAway(Scene().node);
    MouseAt(2.6f, 0.0f);  // 4 pixels from the hidden isolated vertex 9, 6 from vertex 2
    EXPECT_EQ(P2Of(Call(MeshWGetMouseVert, {Int(0)})), Point2(10, 4));
    EXPECT_EQ(P2Of(Call(MeshWGetPSMouseVert)), Point2(3, 6));
}

TEST_P(PickingTest, HiddenCornersAreNoCandidates) {
    MNMesh m = Grid2();
    m.v[4].SetFlag(MN_HIDDEN);
    Build(m);
    MouseAt(1.0f, 1.0f);
    EXPECT_EQ(P2Of(Call(MeshWGetMouseVert, {Int(0)})), Point2(2, 10));  // vertex 1, first of four at 10
    EXPECT_EQ(P2Of(Call(MeshWGetPSMouseVert)), Point2(2, 10));
}

TEST_P(PickingTest, ConnectVertOffersTheCornersOfTheFacesAroundTheGivenVertices) {
    Build(Grid2());
    MouseAt(2.0f, 2.0f);  // over vertex 8; from vertex 0 only f0's corners 0 1 3 4 are offered
    EXPECT_EQ(P2Of(Call(MeshWGetConnectVert, {Bits(9, {0})})), Point2(5, std::sqrt(200.0f)));
    MouseAt(0.0f, 0.2f);  // over a given vertex itself
    EXPECT_EQ(P2Of(Call(MeshWGetConnectVert, {Bits(9, {0})})), Point2(1, 2));
    // A longer set is read to the vertex count; an empty one offers nothing.
    EXPECT_EQ(P2Of(Call(MeshWGetConnectVert, {Bits(40, {30})})), Point2(0, kNone));
    // Behind the viewer nothing is visible.
    TurnAway(Scene().node);
    EXPECT_EQ(P2Of(Call(MeshWGetConnectVert, {Bits(9, {0})})), Point2(0, kNone));
}

// ---- nearest face ---------------------------------------------------------------------------

TEST_P(PickingTest, MouseFaceByCentreLowerIndexOnTiesHiddenAndBackSkipped) {
    MNMesh m = Grid2();
    Build(m);
    MouseAt(1.0f, 0.5f);  // halfway between the centres of f0 and f1
    EXPECT_EQ(IntOf(Call(MeshWGetMouseFace)), 1);
    MouseAt(1.6f, 1.6f);
    EXPECT_EQ(IntOf(Call(MeshWGetMouseFace)), 4);

    m.f[0].SetFlag(MN_HIDDEN);
    Build(m);
    MouseAt(1.0f, 0.5f);
    EXPECT_EQ(IntOf(Call(MeshWGetMouseFace)), 2);
    TurnAway(Scene().node);
    EXPECT_EQ(IntOf(Call(MeshWGetMouseFace)), 0);
}

// ---- border edges ---------------------------------------------------------------------------

TEST_P(PickingTest, BorderEdgeByEndPointDot) {
    Build(Grid2());
    MouseAt(0.5f, 0.0f);  // on the middle of border edge e0 (0-1): dot -1
    EXPECT_EQ(P2Of(Call(MeshWGetBorderEdge, {Int(1)})), Point2(1, -1));
    EXPECT_EQ(IntOf(Call(MeshWGetBorderEdge, {Int(0)})), 1);
    MouseAt(0.0f, 1.5f);  // on the middle of e9 (3-6)
    EXPECT_EQ(IntOf(Call(MeshWGetBorderEdge, {Int(0)})), 10);
    // Left of e3 (0-3), level with its middle: the two ends are seen at a right angle (dot 0),
    // every other border edge at a smaller one.
    MouseAt(-0.5f, 0.5f);
    EXPECT_EQ(P2Of(Call(MeshWGetBorderEdge, {Int(1)})), Point2(4, 0));
}

TEST_P(PickingTest, BorderEdgeNoneOnAClosedOrTurnedAwayMesh) {
    Build(MakeCube(2.0f));
    MouseAt(0.0f, 0.0f);
    EXPECT_EQ(P2Of(Call(MeshWGetBorderEdge, {Int(1)})), Point2(0, 100));
    EXPECT_EQ(IntOf(Call(MeshWGetBorderEdge, {Int(0)})), 0);
    Build(Grid2());
    TurnAway(Scene().node);
    EXPECT_EQ(P2Of(Call(MeshWGetBorderEdge, {Int(1)})), Point2(0, 100));
}

// ---- edge under the mouse -------------------------------------------------------------------

// A 2 x 1 strip: bottom vertices 0 1 2 at x = 0, 1, 2, top 3 4 5.
//
//      3 --e2-- 4 --e6-- 5
//      |        |        |
//      e3  f0   e1  f1   e5
//      |        |        |
//      0 --e0-- 1 --e4-- 2
MNMesh Strip2() { return MakeQuadGrid(2, 1); }

// The same strip ten units to a cell: e0 runs from pixel (320, 240) to (420, 240), 100 pixels
// long, and e4 on from there to (520, 240).
TEST_P(PickingTest, MouseEdgeOnSegmentTable) {
    struct Case {
        const char* name;
        int dx, dy;        // mouse, in pixels from vertex 0
        Point2 expected;   // [edge + 1, fraction]
    };
    const std::vector<Case> cases = {
        {"middle of e0", 50, 0, {1, 0.5f}},
        {"one pixel off the line", 30, -1, {1, std::sqrt(901.0f) / 100.0f}},
        {"1 % from the first end: 0.02", 1, 0, {1, 0.02f}},
        {"99 %: 0.98", 99, 0, {1, 0.98f}},
        {"two pixels off the line", 50, -2, {0, 0}},
        {"on the first end's pixel", 0, 0, {0, 0}},
        {"past e0's end onto e4", 101, 0, {5, 0.02f}},
        {"below the strip", 50, 5, {0, 0}},
    };
    Build(MakeQuadGrid(2, 1, 10.0f));
    const int n = Mesh().nume;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseAtPixel(320 + c.dx, 240 + c.dy);
        // Candidates e0 and e4 only (the set is read at its own length).
        EXPECT_EQ(P2Of(Call(MeshWGetMouseEdge, {Int(0), Int(0), Bits(n, {0, 4})})), c.expected);
    }
}

// A 1 x 2 grid whose middle edge e2 (3-2) is pulled down to y = 0.1, one pixel above e0 (0-1):
//
//      4 --e5-- 5
//      |   f1   |
//      2 --e2-- 3      (y = 0.1)
//      0 --e0-- 1      (y = 0)
TEST_P(PickingTest, MouseEdgeFirstPassingEdgeNotTheNearest) {
    MNMesh m = MakeQuadGrid(1, 2);
    m.P(2) = Point3(0.0f, 0.1f, 0.0f);
    m.P(3) = Point3(1.0f, 0.1f, 0.0f);
    Build(m);
    MouseAtPixel(325, 239);  // on e2, one pixel above e0: both pass
    const Point2 r = P2Of(Call(MeshWGetMouseEdge, {Int(0), Int(0), Bits(7, {0, 2})}));
    EXPECT_EQ(r.x, 1);
    EXPECT_FLOAT_EQ(r.y, std::sqrt(26.0f) / 10.0f);
    EXPECT_EQ(P2Of(Call(MeshWGetMouseEdge, {Int(0), Int(0), Bits(7, {2})})), Point2(3, 0.5f));
}

TEST_P(PickingTest, MouseEdgeZeroLengthOnScreenNeverPasses) {
    MNMesh m = Strip2();
    m.P(1) = Point3(0.02f, 0.0f, 0.0f);  // edge 0's ends share one pixel
    Build(m);
    MouseAt(0.0f, 0.0f);
    EXPECT_EQ(P2Of(Call(MeshWGetMouseEdge, {Int(0), Int(0), Bits(7, {0})})), Point2(0, 0));
}

TEST_P(PickingTest, MouseEdgeByDotAndNearCandidates) {
    MNMesh m = Strip2();
    for (int v : {2, 4, 5}) m.v[static_cast<size_t>(v)].SetFlag(MN_HIDDEN);
    Build(m);
    MouseAt(2.0f, 0.5f);  // on the middle of e5 (2-5)
    EXPECT_EQ(IntOf(Call(MeshWGetMouseEdge, {Int(1), Int(0), Bits(7, {0, 1, 4, 5})})), 6);
    // Near mode: only the visible 0, 1 and 3 give candidates (their edges e0 e1 e2 e3 e4); of
    // those e4 (1-2) has the smallest dot.
    EXPECT_EQ(IntOf(Call(MeshWGetMouseEdge, {Int(1), Int(1)})), 5);
    // Near mode reads no third argument; mode 0 with no passing candidate gives [0, 0].
    EXPECT_EQ(P2Of(Call(MeshWGetMouseEdge, {Int(0), Int(1)})), Point2(0, 0));
    MouseAt(1.5f, 0.0f);
    EXPECT_EQ(P2Of(Call(MeshWGetMouseEdge, {Int(0), Int(1)})), Point2(5, 0.5f));
    // Nothing visible at all.
    TurnAway(Scene().node);
    EXPECT_EQ(IntOf(Call(MeshWGetMouseEdge, {Int(1), Int(1)})), 0);
}

// A dead edge in the given set has no ends to project (they are -1): it is never a candidate, in
// either mode, and the live edges of the set are still searched.
TEST_P(PickingTest, MouseEdgeGivenSetSkipsEdgesWithoutEnds) {
    Build(MakeGridWithDeadElements());
    const MNMesh& m = Mesh();
    int dead = -1;
    for (int e = 0; e < m.nume && dead < 0; ++e)
        if (m.e[static_cast<size_t>(e)].GetFlag(MN_DEAD) && m.e[static_cast<size_t>(e)].v1 < 0) dead = e;
    ASSERT_GE(dead, 0);
    const int live = m.FindEdgeFromVertToVert(0, 1);
    ASSERT_GE(live, 0);
    for (const Point2& at : {Point2(-20.0f, -20.0f), Point2(0.0f, 0.0f), Point2(0.5f, 0.0f)}) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        MouseAt(at.x, at.y);
        EXPECT_EQ(IntOf(Call(MeshWGetMouseEdge, {Int(1), Int(0), Bits(m.nume, {dead})})), 0);
        EXPECT_EQ(P2Of(Call(MeshWGetMouseEdge, {Int(0), Int(0), Bits(m.nume, {dead})})), Point2(0, 0));
    }
    MouseAt(0.5f, 0.0f);  // on the middle of the live edge 0-1
    EXPECT_EQ(IntOf(Call(MeshWGetMouseEdge, {Int(1), Int(0), Bits(m.nume, {dead, live})})), live + 1);
    EXPECT_EQ(P2Of(Call(MeshWGetMouseEdge, {Int(0), Int(0), Bits(m.nume, {dead, live})})),
              Point2(static_cast<float>(live + 1), 0.5f));
}

// ---- gap corners ----------------------------------------------------------------------------

TEST_P(PickingTest, DrawVertsFourNearestOnFrontBorders) {
    Build(MakeQuadGrid(4, 1));  // bottom 0..4, top 5..9: every vertex on the border
    MouseAt(0.4f, 0.5f);
    EXPECT_EQ(SetOf(Call(MeshWGetDrawVerts)), (std::vector<int>{0, 1, 5, 6}));
    int length = 0;
    SetOf(Call(MeshWGetDrawVerts), &length);
    EXPECT_EQ(length, 10);
}

TEST_P(PickingTest, DrawVertsUndefinedCases) {
    // 3 x 3 grid: vertex (1, 1) = 5 is an inner corner of border faces; with the mouse over it,
    // it is among the four nearest.
    Build(MakeQuadGrid(3, 3));
    MouseAt(1.0f, 1.0f);
    EXPECT_EQ(Call(MeshWGetDrawVerts), &undefined);
    // A lone triangle has three candidates; isolated vertices make up the fourth.
    MNMesh tri;
    ASSERT_TRUE(tri.Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    Build(tri);
    EXPECT_EQ(Call(MeshWGetDrawVerts), &undefined);
    tri.NewVert(Point3(5, 5, 0));
    Build(tri);
    EXPECT_EQ(SetOf(Call(MeshWGetDrawVerts)), (std::vector<int>{0, 1, 2, 3}));
    TurnAway(Scene().node);  // only the isolated vertex is left
    EXPECT_EQ(Call(MeshWGetDrawVerts), &undefined);
}

// ---- frame and viewport ---------------------------------------------------------------------

TEST_P(PickingTest, FrameFailureGivesUndefinedForAllSeven) {
    Build(Grid2());
    SceneNode* other = HostCtlAddPolyNode("Other", Grid2());
    HostCtlSelectNodes({Scene().node, other});
    const std::vector<std::pair<PrimitiveFn, std::vector<Value*>>> calls = {
        {MeshWGetMouseVert, {Int(0)}},     {MeshWGetPSMouseVert, {}},
        {MeshWGetConnectVert, {Bits(9, {0})}}, {MeshWGetMouseFace, {}},
        {MeshWGetBorderEdge, {Int(1)}},    {MeshWGetMouseEdge, {Int(1), Int(1)}},
        {MeshWGetDrawVerts, {}},
    };
    for (const auto& c : calls) EXPECT_EQ(Call(c.first, c.second), &undefined);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
}

TEST_P(PickingTest, ViewportReleasedAlsoOnABadArgument) {
    Build(Grid2());
    EXPECT_THROW(Call(MeshWGetConnectVert, {Int(3)}), ConversionError);
    EXPECT_THROW(Call(MeshWGetMouseEdge, {Int(0), Int(0), Flt(1.0f)}), ConversionError);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
    EXPECT_NE(Call(MeshWGetMouseVert, {Int(0)}), &undefined);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
}

// Picking follows the node transform and the viewport's own projection: a moved node is picked
// where it is drawn.
TEST_P(PickingTest, FollowsTheNodeTransform) {
    Build(Grid2());
    HostCtlSetNodeTransform(Scene().node, TransMatrix(Point3(10, 0, 0)));
    MouseAt(11.0f, 1.0f);
    EXPECT_EQ(P2Of(Call(MeshWGetPSMouseVert)), Point2(5, 0));
}

// ---- shared steps ---------------------------------------------------------------------------

// The k-slot table: each candidate replaces the first of the farthest slots when strictly
// nearer, so early candidates fill the slots in order.
TEST_P(PickingTest, NearestSlotsReplaceTheFirstFarthest) {
    // Six loose vertices on the x axis at pixel distances 50 30 90 10 70 20 from the mouse.
    MNMesh m;
    for (float d : {5.0f, 3.0f, 9.0f, 1.0f, 7.0f, 2.0f}) m.NewVert(Point3(d, 0.0f, 0.0f));
    Build(m);
    MouseAt(0.0f, 0.0f);
    PickSession s;
    ASSERT_TRUE(s.Valid());
    BitArray all(6);
    all.SetAll();
    EXPECT_EQ(drawing_detail::NearestSlots(s, all, 3), (std::vector<int>{5, 1, 3}));
    EXPECT_EQ(drawing_detail::NearestSlots(s, all, 8), (std::vector<int>{0, 1, 2, 3, 4, 5, -1, -1}));
    EXPECT_EQ(drawing_detail::NearestSlots(s, MakeBits(6, {2}), 2), (std::vector<int>{2, -1}));
    EXPECT_EQ(drawing_detail::NearestVertex(s, all).vert, 3);
}

TEST(EndPointDot, BetweenAlongAndOnAnEnd) {
    using drawing_detail::EndPointDot;
    EXPECT_FLOAT_EQ(EndPointDot({0, 0}, {10, 0}, {5, 0}), -1.0f);
    EXPECT_FLOAT_EQ(EndPointDot({0, 0}, {10, 0}, {20, 0}), 1.0f);
    EXPECT_FLOAT_EQ(EndPointDot({0, 0}, {10, 0}, {5, 5}), 0.0f);
    EXPECT_FLOAT_EQ(EndPointDot({0, 0}, {10, 0}, {0, 0}), 0.0f);  // zero difference, no NaN
}


// ---- against the literal searches -----------------------------------------------------------
// The searches skip the exact projection of candidates that cannot win and test facing face by
// face; these must give what the plain searches give: every candidate projected with the
// viewport's WorldToScreen, the back faces from GetBackFacingFaces, in ascending order.

struct Literal {
    const MNMesh& m;
    Matrix3 tm;
    ViewportGraphics* gw;
    Point2 mouse;
    BitArray back;

    float Dist(const Point3& objectPos) const {
        const IPoint3 p = gw->WorldToScreen(objectPos * tm);
        return (mouse - Point2(static_cast<float>(p.x), static_cast<float>(p.y))).Length();
    }
    Point2 Connect(const BitArray& given) const {
        return Nearest(IntersectSelections(FacesToVerts(m, VertsToFaces(m, given)), Visible()));
    }
    BitArray Visible() const {
        BitArray out(m.numv);
        for (int f = 0; f < m.numf; ++f) {
            if (back[f]) continue;
            for (int k = 0; k < m.f[static_cast<size_t>(f)].deg; ++k) {
                const int v = m.f[static_cast<size_t>(f)].vtx[k];
                if (!m.v[static_cast<size_t>(v)].GetFlag(MN_HIDDEN)) out.Set(v);
            }
        }
        return out;
    }
    Point2 Nearest(const BitArray& c) const {
        int best = -1;
        float d = 50000.0f;
        for (int v = 0; v < m.numv; ++v)
            if (c[v] && Dist(m.P(v)) < d) d = Dist(m.P(v)), best = v;
        return Point2(static_cast<float>(best + 1), d);
    }
    int Face() const {
        int best = -1;
        float d = 50000.0f;
        for (int f = 0; f < m.numf; ++f) {
            if (back[f] || m.f[static_cast<size_t>(f)].GetFlag(MN_HIDDEN)) continue;
            Point3 c(0.0f, 0.0f, 0.0f);
            for (int k = 0; k < m.f[static_cast<size_t>(f)].deg; ++k) c += m.P(m.f[static_cast<size_t>(f)].vtx[k]);
            const float x = Dist(c * (1.0f / static_cast<float>(m.f[static_cast<size_t>(f)].deg)));
            if (x < d) d = x, best = f;
        }
        return best + 1;
    }
    bool FrontBorder(int e) const {
        const MNEdge& ed = m.e[static_cast<size_t>(e)];
        return !ed.GetFlag(MN_DEAD) && ed.f1 >= 0 && ed.f2 == -1 && !back[ed.f1];
    }
    float Dot(int e) const {
        const IPoint3 a = gw->WorldToScreen(m.P(m.e[static_cast<size_t>(e)].v1) * tm);
        const IPoint3 b = gw->WorldToScreen(m.P(m.e[static_cast<size_t>(e)].v2) * tm);
        const Point3 u = Point3(mouse.x - a.x, mouse.y - a.y, 0.0f).Normalize();
        const Point3 w = Point3(mouse.x - b.x, mouse.y - b.y, 0.0f).Normalize();
        return u % w;
    }
    // MeshWGetMouseVert 1: ends of front border edges not hidden, plus isolated vertices.
    Point2 BorderVert() const {
        BitArray c(m.numv);
        for (int e = 0; e < m.nume; ++e) {
            if (!FrontBorder(e)) continue;
            for (int v : {m.e[static_cast<size_t>(e)].v1, m.e[static_cast<size_t>(e)].v2})
                if (!m.v[static_cast<size_t>(v)].GetFlag(MN_HIDDEN)) c.Set(v);
        }
        for (int v = 0; v < m.numv; ++v)
            if (m.vfac[static_cast<size_t>(v)].Count() == 0) c.Set(v);
        return Nearest(c);
    }
    Point2 BorderEdge() const {
        int best = -1;
        float dot = 100.0f;
        for (int e = 0; e < m.nume; ++e)
            if (FrontBorder(e) && Dot(e) < dot) dot = Dot(e), best = e;
        return Point2(static_cast<float>(best + 1), dot);
    }
    // MeshWGetDrawVerts: the 4 nearest of the first-face corners of front border edges (and the
    // isolated vertices), each isolated or on a front border edge; the vertex numbers, or {-1}.
    std::vector<int> DrawVerts() const {
        BitArray c(m.numv), borders(m.nume);
        for (int e = 0; e < m.nume; ++e) {
            if (!FrontBorder(e)) continue;
            borders.Set(e);
            const MNFace& f = m.f[static_cast<size_t>(m.e[static_cast<size_t>(e)].f1)];
            for (int k = 0; k < f.deg; ++k)
                if (!m.v[static_cast<size_t>(f.vtx[k])].GetFlag(MN_HIDDEN)) c.Set(f.vtx[k]);
        }
        for (int v = 0; v < m.numv; ++v)
            if (m.vfac[static_cast<size_t>(v)].Count() == 0) c.Set(v);
        if (c.NumberSet() < 4) return {-1};
        Tab<float> dist;
        std::vector<int> slot(4, -1);
        for (int i = 0; i < 4; ++i) dist.Append(50000.0f);
        for (int v = 0; v < m.numv; ++v) {
            if (!c[v]) continue;
            const int w = FindMaxIndex(dist);
            if (Dist(m.P(v)) < dist[w]) dist[w] = Dist(m.P(v)), slot[static_cast<size_t>(w)] = v;
        }
        std::vector<int> out;
        for (int v : slot) {
            if (v < 0) return {-1};
            const Tab<int>& list = m.vedg[static_cast<size_t>(v)];
            bool ok = list.Count() == 0;
            for (int j = 0; j < list.Count(); ++j) ok = ok || borders[list[j]];
            if (!ok) return {-1};
            out.push_back(v);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    int NearEdge() const {
        const BitArray vis = Visible();
        const int k = std::min(m.numv, 8);
        Tab<float> dist;
        std::vector<int> slot(static_cast<size_t>(k), -1);
        for (int i = 0; i < k; ++i) dist.Append(50000.0f);
        for (int v = 0; v < m.numv; ++v) {
            if (!vis[v]) continue;
            const int w = FindMaxIndex(dist);
            if (Dist(m.P(v)) < dist[w]) dist[w] = Dist(m.P(v)), slot[static_cast<size_t>(w)] = v;
        }
        BitArray edges(m.nume);
        for (int v : slot)
            if (v >= 0)
                for (int j = 0; j < m.vedg[static_cast<size_t>(v)].Count(); ++j) edges.Set(m.vedg[static_cast<size_t>(v)][j]);
        int best = -1;
        float dot = 100.0f;
        for (int e = 0; e < m.nume; ++e) {
            if (!edges[e]) continue;
            const IPoint3 a = gw->WorldToScreen(m.P(m.e[static_cast<size_t>(e)].v1) * tm);
            const IPoint3 b = gw->WorldToScreen(m.P(m.e[static_cast<size_t>(e)].v2) * tm);
            const Point3 u = Point3(mouse.x - a.x, mouse.y - a.y, 0.0f).Normalize();
            const Point3 w = Point3(mouse.x - b.x, mouse.y - b.y, 0.0f).Normalize();
            if (u % w < dot) dot = u % w, best = e;
        }
        return best + 1;
    }
};

// A wavy 12 x 12 grid (some faces turned away under an oblique view) with a few hidden vertices.
MNMesh Wavy() {
    MNMesh m = MakeQuadGrid(12, 12);
    for (int v = 0; v < m.numv; ++v) {
        Point3& p = m.P(v);
        p.z = 2.0f * std::sin(p.x * 0.9f) * std::cos(p.y * 0.7f);
        if (v % 17 == 5) m.v[static_cast<size_t>(v)].SetFlag(MN_HIDDEN);
    }
    return m;
}

TEST_P(PickingTest, SearchesMatchTheLiteralOnesUnderBothCameras) {
    std::vector<HostCtlCamera> cams(3);
    cams[0].orthoWidth = 30.0f;
    cams[0].cameraTM = HostCtlLookAt(Point3(6, -8, 20), Point3(6, 6, 0), Point3(0, 0, 1));
    cams[1].perspective = true;
    cams[1].fov = 1.0f;
    cams[1].cameraTM = HostCtlLookAt(Point3(3, -14, 12), Point3(6, 6, 0), Point3(0, 0, 1));
    cams[2].perspective = true;  // close up: part of the grid lies behind the camera
    cams[2].fov = 2.0f;
    cams[2].cameraTM = HostCtlLookAt(Point3(6.0f, 3.0f, 1.5f), Point3(6, 9, 0), Point3(0, 0, 1));
    Build(Wavy());
    HostCtlSetNodeTransform(Scene().node, RotateZMatrix(0.3f) * TransMatrix(Point3(1, -2, 0)));
    ViewportGraphics* gw = HostCtlViewport(HostCtlActiveViewportIndex())->ViewportGraphicsOf();
    int checked = 0, borders = 0, draws = 0;
    for (size_t c = 0; c < cams.size(); ++c) {
        ASSERT_TRUE(HostCtlSetViewportCamera(HostCtlActiveViewportIndex(), cams[c]));
        for (int px = 20; px < 640; px += 75) {
            for (int py = 15; py < 480; py += 65) {
                SCOPED_TRACE("camera " + std::to_string(c) + " at " + std::to_string(px) + ", " + std::to_string(py));
                MouseAtPixel(px, py);
                gw->SetDrawTransform(Matrix3());
                const Literal lit{Mesh(), Scene().node->NodeObjectTransform(0), gw, Point2(static_cast<float>(px), static_cast<float>(py)),
                                  GetBackFacingFaces(Mesh(), Scene().node)};
                BitArray unhidden;
                Mesh().getVerticesByFlag(unhidden, 0, MN_HIDDEN);
                EXPECT_EQ(P2Of(Call(MeshWGetMouseVert, {Int(0)})), lit.Nearest(lit.Visible()));
                EXPECT_EQ(P2Of(Call(MeshWGetPSMouseVert)), lit.Nearest(unhidden));
                EXPECT_EQ(IntOf(Call(MeshWGetMouseFace)), lit.Face());
                EXPECT_EQ(IntOf(Call(MeshWGetMouseEdge, {Int(1), Int(1)})), lit.NearEdge());
                EXPECT_EQ(P2Of(Call(MeshWGetMouseVert, {Int(1)})), lit.BorderVert());
                EXPECT_EQ(P2Of(Call(MeshWGetBorderEdge, {Int(1)})), lit.BorderEdge());
                Value* draw = Call(MeshWGetDrawVerts);
                EXPECT_EQ(draw == &undefined ? std::vector<int>{-1} : SetOf(draw), lit.DrawVerts());
                borders += lit.BorderEdge().x > 0 ? 1 : 0;
                draws += draw != &undefined ? 1 : 0;
                const BitArray given = MakeBits(Mesh().numv, {40, 41, 60, 100});
                EXPECT_EQ(P2Of(Call(MeshWGetConnectVert, {new BitArrayValue(given)})), lit.Connect(given));
                checked += lit.Nearest(lit.Visible()).x > 0 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(checked, 100);  // most positions find a vertex: the cases are not all "none"
    EXPECT_GT(borders, 100);
    EXPECT_GT(draws, 0);
}

// Dead faces and vertices (a 3 x 3 grid whose faces 4 and 8 were deleted) under the test camera,
// the mouse swept across: the searches that tell visibility vertex by vertex agree with the
// literal collection over every face.
TEST_P(PickingTest, SearchesMatchTheLiteralOnesWithDeadFaces) {
    Build(MakeGridWithDeadElements());
    ViewportGraphics* gw = HostCtlViewport(HostCtlActiveViewportIndex())->ViewportGraphicsOf();
    for (int px = 310; px <= 360; px += 7) {
        for (int py = 200; py <= 250; py += 7) {
            SCOPED_TRACE(std::to_string(px) + ", " + std::to_string(py));
            MouseAtPixel(px, py);
            gw->SetDrawTransform(Matrix3());
            const Literal lit{Mesh(), Matrix3(), gw, Point2(static_cast<float>(px), static_cast<float>(py)),
                              GetBackFacingFaces(Mesh(), Scene().node)};
            BitArray visibleAndLoose = lit.Visible();
            for (int v = 0; v < Mesh().numv; ++v)
                if (Mesh().vfac[static_cast<size_t>(v)].Count() == 0) visibleAndLoose.Set(v);
            EXPECT_EQ(P2Of(Call(MeshWGetMouseVert, {Int(0)})), lit.Nearest(visibleAndLoose));
            EXPECT_EQ(IntOf(Call(MeshWGetMouseEdge, {Int(1), Int(1)})), lit.NearEdge());
            const BitArray given = MakeBits(Mesh().numv, {5, 10});
            EXPECT_EQ(P2Of(Call(MeshWGetConnectVert, {new BitArrayValue(given)})), lit.Connect(given));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, PickingTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
