// Circle, relax and smooth shaping of edge chains: MeshWCircleLoop, MeshWRelaxLoop,
// MeshWSmoothLoop, and their shaping steps on chains that the tools' splitting never makes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loops/chain_testing.h"
#include "loops/chains.h"
#include "loops/loops.h"
#include "shell/toolkit.h"
#include "host_trace_scope.h"

using namespace loops_detail;

namespace {

using namespace chaintest;

constexpr float kPiF = 3.14159265f;

// Ring r of MakeCylinder(8, rows) with radii alternating `even` (vertices k = 0, 2, ...) and
// `odd`, at the ring's own angles 45 k degrees and height r.
void SetRingRadii(MNMesh& m, int r, float even, float odd) {
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * kPiF / 4.0f, rad = k % 2 ? odd : even;
        SetPos(m, r * 8 + k, Point3(rad * std::cos(a), rad * std::sin(a), static_cast<float>(r)));
    }
}
// Where ring r's vertex k lies on a regular octagon of `radius`.
Point3 OnOctagon(int r, int k, float radius) {
    const float a = static_cast<float>(k) * kPiF / 4.0f;
    return Point3(radius * std::cos(a), radius * std::sin(a), static_cast<float>(r));
}

// Row 1 of MakeQuadGrid(4, 2) (vertices 5..9 at x = 0..4, y = 1) with heights z.
MNMesh RowGrid(const std::vector<float>& z) {
    MNMesh m = MakeQuadGrid(4, 2);
    for (int i = 0; i < 5; ++i) SetPos(m, 5 + i, Point3(static_cast<float>(i), 1.0f, z[static_cast<size_t>(i)]));
    return m;
}
const std::vector<int> kRow = {5, 6, 7, 8, 9};

// ---- MeshWCircleLoop --------------------------------------------------------------------------

class CircleLoopTest : public ChainToolTest {};

// Ring 1 of MakeCylinder(8, 2), radii alternating 1 and 1.5: centroid (0, 0, 1), axis +Z. The
// walk is 8, 15, 14, ..., 9 and the circle is laid out the same way round, so every vertex comes
// to its own angle at the start vertex's distance from the centre: 1 from vertex 8, 1.5 when
// vertex 9 is selected and starts the circle.
TEST_P(CircleLoopTest, ClosedLoopBecomesACircleThroughItsStartVertex) {
    struct Case {
        const char* name;
        std::vector<int> selectedVerts;
        float radius;
    };
    const Case cases[] = {{"NoVertexSelected", {}, 1.0f}, {"SelectedVertexStarts", {9}, 1.5f},
                          {"LowestSelectedOnTheChainStarts", {0, 13, 9}, 1.5f},
                          // 11 (radius 1.5) starts, not 12 (radius 1).
                          {"LowestOfTwoSelectedStarts", {12, 11}, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh cyl = MakeCylinder(8, 2, false);
        SetRingRadii(cyl, 1, 1.0f, 1.5f);
        MNMesh& m = BuildWith(cyl, PathEdges(cyl, CylinderRing(8, 1), true), c.selectedVerts);
        EXPECT_EQ(Call(MeshWCircleLoop, {Bool(false), Bool(false)}), &ok);
        for (int k = 0; k < 8; ++k) EXPECT_TRUE(Near(m.P(8 + k), OnOctagon(1, k, c.radius))) << 8 + k;
        ExpectSound();
    }
}

TEST_P(CircleLoopTest, EachChainGetsItsOwnCircle) {
    MNMesh cyl = MakeCylinder(8, 3, false);
    SetRingRadii(cyl, 1, 1.0f, 1.5f);
    SetRingRadii(cyl, 2, 2.0f, 3.0f);
    std::vector<int> edges = PathEdges(cyl, CylinderRing(8, 1), true);
    for (int e : PathEdges(cyl, CylinderRing(8, 2), true)) edges.push_back(e);
    MNMesh& m = BuildWith(cyl, edges);
    EXPECT_EQ(Call(MeshWCircleLoop, {Bool(false), Bool(false)}), &ok);
    for (int k = 0; k < 8; ++k) {
        EXPECT_TRUE(Near(m.P(8 + k), OnOctagon(1, k, 1.0f))) << 8 + k;
        EXPECT_TRUE(Near(m.P(16 + k), OnOctagon(2, k, 2.0f))) << 16 + k;
    }
}

// Half of ring 1 of a regular octagon of radius 1, vertices 8..12 at 0..180 degrees: centroid
// c = (0, yc, 1) with yc = (1 + sqrt 2) / 5, axis -Z, steps of 90 degrees from vertex 8 at
// r = |p8 - c| = sqrt(1 + yc^2), turning towards vertex 9: 9 at c + r * perp = (yc, 1 + yc),
// 10 opposite 8 at (-1, 2 yc), 11 at (-yc, yc - 1), and 12 back on 8.
TEST_P(CircleLoopTest, OpenChainSpreadsOverTheWholeCircle) {
    MNMesh cyl = MakeCylinder(8, 2, false);
    MNMesh& m = BuildWith(cyl, PathEdges(cyl, {8, 9, 10, 11, 12}));
    EXPECT_EQ(Call(MeshWCircleLoop, {Bool(false), Bool(false)}), &ok);
    const float yc = (1.0f + std::sqrt(2.0f)) / 5.0f;
    EXPECT_TRUE(Near(m.P(8), Point3(1.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(Near(m.P(9), Point3(yc, 1.0f + yc, 1.0f)));
    EXPECT_TRUE(Near(m.P(10), Point3(-1.0f, 2.0f * yc, 1.0f)));
    EXPECT_TRUE(Near(m.P(11), Point3(-yc, yc - 1.0f, 1.0f)));
    EXPECT_TRUE(Near(m.P(12), Point3(1.0f, 0.0f, 1.0f)));
}

// Vertices 5..8 of row 1 laid out as a flat S: (0, 0), (1, 0), (1, 1), (2, 1). Centroid
// c = (1, 0.5); the turning normals of the pairs are -Z, zero (vertex 6 looks straight along its
// pair at c) and +Z. The last points against the first and is turned round, so the axis is -Z,
// not the zero sum of the normals as they come. Open chain of 4: steps of 120 degrees from
// vertex 5 (at 206.57 degrees about c, r = sqrt 1.25), turning towards vertex 6 (at 270).
TEST_P(CircleLoopTest, TurningNormalsAreOrientedLikeTheFirst) {
    MNMesh grid = MakeQuadGrid(4, 2);
    const Point3 s[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}};
    for (int i = 0; i < 4; ++i) SetPos(grid, 5 + i, s[i]);
    MNMesh& m = BuildWith(grid, PathEdges(grid, {5, 6, 7, 8}));
    EXPECT_EQ(Call(MeshWCircleLoop, {Bool(false), Bool(false)}), &ok);
    const Point3 c(1.0f, 0.5f, 0.0f);
    const float r = std::sqrt(1.25f), a0 = std::atan2(-0.5f, -1.0f);
    for (int i = 0; i < 4; ++i) {
        const float a = a0 + static_cast<float>(i) * 2.0f * kPiF / 3.0f;
        EXPECT_TRUE(Near(m.P(5 + i), c + Point3(std::cos(a), std::sin(a), 0.0f) * r)) << 5 + i;
    }
}

// A straight chain or a single edge has no turning axis, so no plane for a circle: it keeps its
// place and nothing is written.
TEST_P(CircleLoopTest, ChainWithoutAxisKeepsItsPlace) {
    HostTraceScope hostTrace;
    const std::vector<std::vector<int>> paths = {kRow, {6, 7}};
    for (const std::vector<int>& path : paths) {
        const MNMesh grid = MakeQuadGrid(4, 2);
        MNMesh& m = BuildWith(grid, PathEdges(grid, path));
        EXPECT_EQ(Call(MeshWCircleLoop, {Bool(false), Bool(false)}), &ok);
        EXPECT_EQ(Positions(m), Positions(grid));
        EXPECT_EQ(VertexWrites(), IsModifier() ? 0 : 1);  // the modifier gets no write at all
    }
}

CHAINTEST_BOTH_KINDS(CircleLoopTest);

// ---- MeshWRelaxLoop and MeshWSmoothLoop -------------------------------------------------------

struct RowCase {
    const char* name;
    PrimitiveFn fn;
    std::vector<float> z, wantZ;
};

class RelaxSmoothTest : public ChainToolTest {};

// Open chains along row 1: the ends stay. Smooth: offsets 2, 4, 6 above the neighbours' midpoints
// (heights 10, 16, 14) have mean 4, so each inner vertex ends 2 above its neighbours' midpoint
// (8, 12, 8); a vertex on its neighbours' midpoint has no direction and stays.
TEST_P(RelaxSmoothTest, OpenChainsOnARow) {
    const RowCase cases[] = {
        {"RelaxStraightStays", MeshWRelaxLoop, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"RelaxZigzag", MeshWRelaxLoop, {0, 1, 0, 1, 0}, {0, 0.5f, 0.5f, 0.5f, 0}},
        {"RelaxEndsStay", MeshWRelaxLoop, {3, 0, 0, 0, -2}, {3, 0.75f, 0, -0.5f, -2}},
        {"SmoothOffsetsToHalfTheMean", MeshWSmoothLoop, {0, 10, 16, 14, 0}, {0, 10, 14, 10, 0}},
        {"SmoothStraightStays", MeshWSmoothLoop, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"SmoothVertexOnMidpointStays", MeshWSmoothLoop, {0, 1, 1, 1, 0}, {0, 0.5f + 1.0f / 6.0f, 1, 0.5f + 1.0f / 6.0f, 0}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MNMesh grid = RowGrid(c.z);
        MNMesh& m = BuildWith(grid, PathEdges(grid, kRow));
        EXPECT_EQ(Call(c.fn, {Bool(false), Bool(false)}), &ok);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(Near(m.P(5 + i), Point3(static_cast<float>(i), 1.0f, c.wantZ[static_cast<size_t>(i)])))
                << "vertex " << 5 + i;
        ExpectSound();
    }
}

TEST_P(RelaxSmoothTest, TwoVertexChainStays) {
    const MNMesh grid = RowGrid({0, 2, 0, 0, 0});
    for (PrimitiveFn fn : {MeshWRelaxLoop, MeshWSmoothLoop}) {
        MNMesh& m = BuildWith(grid, PathEdges(grid, {5, 6}));
        EXPECT_EQ(Call(fn, {Bool(false), Bool(false)}), &ok);
        EXPECT_EQ(Positions(m), Positions(grid));
    }
}

// Closed loops relax every vertex. The square of side 2 (ring 1 of MakeCylinder(4, 2) at
// (+-1, +-1, 1)) relaxes to half its distance from the centre; a regular octagon smooths every
// vertex half way towards its neighbours' midpoint (radius (1 + cos 45) / 2).
TEST_P(RelaxSmoothTest, ClosedLoops) {
    MNMesh square = MakeCylinder(4, 2, false);
    const Point3 corners[4] = {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};
    for (int k = 0; k < 4; ++k) SetPos(square, 4 + k, corners[k]);
    {
        MNMesh& m = BuildWith(square, PathEdges(square, CylinderRing(4, 1), true));
        EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(false), Bool(false)}), &ok);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(Near(m.P(4 + k), Point3(corners[k].x * 0.5f, corners[k].y * 0.5f, 1.0f))) << 4 + k;
    }
    const MNMesh octagon = MakeCylinder(8, 2, false);
    MNMesh& m = BuildWith(octagon, PathEdges(octagon, CylinderRing(8, 1), true));
    EXPECT_EQ(Call(MeshWSmoothLoop, {Bool(false), Bool(false)}), &ok);
    const float radius = 0.5f * (1.0f + std::cos(kPiF / 4.0f));
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(Near(m.P(8 + k), OnOctagon(1, k, radius))) << 8 + k;
}

// Expanded to whole loops across the 4 x 2 grid's row 1 from one selected edge.
TEST_P(RelaxSmoothTest, ExpandFirstShapesTheWholeLoop) {
    const MNMesh grid = RowGrid({0, 1, 0, 1, 0});
    MNMesh& m = BuildWith(grid, {EdgeOf(grid, 5, 6)});
    EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(false), Bool(true)}), &ok);
    EXPECT_TRUE(Near(m.P(7), Point3(2.0f, 1.0f, 0.5f)));
    EXPECT_TRUE(Near(m.P(8), Point3(3.0f, 1.0f, 0.5f)));
}

CHAINTEST_BOTH_KINDS(RelaxSmoothTest);

// ---- shaping steps on a branching chain -----------------------------------------------------
//
// The T of the 2 x 2 grid: edges 3-4, 4-5 and 4-7 (vertex 4 at (1, 1) has three chain edges).
// Its walk is 3, 4, 7, 7 (open): entry 2 is vertex 7, an inner entry with a single chain edge.

struct BranchProposals {
    std::vector<VertexMove> means;
};

BranchProposals ShapeTheT(bool (*step)(const ChainCall&, const EdgeChain&, PositionAccumulator&)) {
    const MNMesh m = MakeQuadGrid(2, 2);
    const BitArray edges = EdgeSet(m, {EdgeOf(m, 3, 4), EdgeOf(m, 4, 5), EdgeOf(m, 4, 7)});
    ChainCall call;
    call.mesh = &m;
    EdgeChain chain;
    chain.edges = &edges;
    chain.verts = OrderChainVertices(m, edges, chain.closed);
    EXPECT_EQ(std::vector<int>(chain.verts.begin(), chain.verts.end()), (std::vector<int>{3, 4, 7, 7}));
    PositionAccumulator acc(m, EdgesToVerts(m, edges));
    EXPECT_TRUE(step(call, chain, acc));
    return {acc.Means()};
}

// Relax: vertex 4 goes to the mean of its three chain-edge midpoints (0.5, 1), (1.5, 1), (1, 1.5);
// vertex 7 (one chain edge) stays, as do the ends. Vertex 5 is not in the walk: no proposal.
TEST(ShapingStepTest, RelaxOfABranchingChain) {
    const std::vector<VertexMove> got = ShapeTheT(RelaxLoopChain).means;
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].vert, 3);
    EXPECT_TRUE(Near(got[0].pos, Point3(0.0f, 1.0f, 0.0f)));
    EXPECT_EQ(got[1].vert, 4);
    EXPECT_TRUE(Near(got[1].pos, Point3(1.0f, 3.5f / 3.0f, 0.0f)));
    EXPECT_EQ(got[2].vert, 7);
    EXPECT_TRUE(Near(got[2].pos, Point3(1.0f, 2.0f, 0.0f)));
}

// Smooth: vertex 4's neighbours are the other ends of its first and last chain edges, 3 and 7
// (midpoint (0.5, 1.5), offset sqrt 2 / 2); it is the only vertex measured, so it ends half that
// offset from the midpoint, at (0.75, 1.25). Vertex 7 stays.
TEST(ShapingStepTest, SmoothOfABranchingChain) {
    const std::vector<VertexMove> got = ShapeTheT(SmoothLoopChain).means;
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(Near(got[0].pos, Point3(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(Near(got[1].pos, Point3(0.75f, 1.25f, 0.0f)));
    EXPECT_TRUE(Near(got[2].pos, Point3(1.0f, 2.0f, 0.0f)));
}

}  // namespace
