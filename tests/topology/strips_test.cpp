// The strip generators worked by hand on small grids whose candidates leave the draws no choice,
// on both kinds of edited object.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "topology/topology.h"
#include "topology/topology_testing.h"

namespace topotest {
namespace {

class StripsTest : public TopologyTest {};

// Bricks beside each drawn edge: the ring neighbours across its faces and the loop neighbours at
// its ends each merge two cells, and the blocked sides keep every cell in one merge at most, so
// every face of a grid's result is a cell or a 2 x 1 brick. No vertex is cleaned up.
TEST_P(StripsTest, Brick3MergesOnlyPairsOfCells) {
    for (uint32_t seed : {2u, 19u, 4242u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Build(MakeQuadGrid(6, 6));
        HostCtlSetRandomSeed(seed);
        EXPECT_EQ(Call(MeshWTopoBrick3, {Bool(false)}), &ok);
        ExpectSound();
        const std::vector<int> cells = CellCounts(mesh());
        EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), [](int c) { return c == 1 || c == 2; }));
        const int bricks = static_cast<int>(std::count(cells.begin(), cells.end(), 2));
        EXPECT_GT(bricks, 0);
        EXPECT_EQ(mesh().numf, 36 - bricks);
        EXPECT_EQ(mesh().numv, 49);
    }
}

// The middle edge of a 2 x 1 grid, the only candidate: every plank tool merges the two cells;
// the tools with the clean-up also remove its two-edged ends, Planks2 keeps them.
TEST_P(StripsTest, OneCandidateEdgeMergesItsTwoCells) {
    struct Case {
        const char* name;
        PrimitiveFn fn;
        int numv;  // after the call
    };
    const Case cases[] = {
        {"Planks1", MeshWTopoPlanks1, 4},
        {"Planks2", MeshWTopoPlanks2, 6},
        {"Planks4", MeshWTopoPlanks4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MNMesh m = MakeQuadGrid(2, 1);
        Build(m, 2);
        Select(2, MakeBits(m.nume, {GridEdge(m, 2, 1, 0, 1, 1)}));
        EXPECT_EQ(Call(c.fn, {Bool(true)}), &ok);
        ExpectSound();
        EXPECT_EQ(mesh().numf, 1);
        EXPECT_EQ(mesh().numv, c.numv);
        EXPECT_EQ(mesh().f[0].deg, c.numv);
        EXPECT_EQ(Selected(2).NumberSet(), 0);
    }
}

// The whole ring of upright edges of a 4 x 1 grid: whichever edge comes first, Planks1's
// stretch of four steps and Planks4's strip take every inner edge of it, so the row becomes one
// quad once the two-edged ends are gone. Planks2 takes one edge at a time and blocks its
// neighbours, so it never makes one face of the row.
TEST_P(StripsTest, AWholeRingBecomesOnePlank) {
    for (PrimitiveFn fn : {MeshWTopoPlanks1, MeshWTopoPlanks4}) {
        const MNMesh m = MakeQuadGrid(4, 1);
        Build(m, 2);
        BitArray ring(m.nume);
        for (int i = 0; i <= 4; ++i) ring.Set(GridEdge(m, 4, i, 0, i, 1));
        Select(2, ring);
        EXPECT_EQ(Call(fn, {Bool(true)}), &ok);
        ExpectSound();
        EXPECT_EQ(mesh().numf, 1);
        EXPECT_EQ(mesh().numv, 4);
        EXPECT_EQ(mesh().nume, 4);
    }
    const MNMesh m = MakeQuadGrid(4, 1);
    Build(m, 2);
    BitArray ring(m.nume);
    for (int i = 0; i <= 4; ++i) ring.Set(GridEdge(m, 4, i, 0, i, 1));
    Select(2, ring);
    EXPECT_EQ(Call(MeshWTopoPlanks2, {Bool(true)}), &ok);
    ExpectSound();
    EXPECT_GE(mesh().numf, 2);
    EXPECT_EQ(mesh().numv, 10);
}

// The centre face of a 3 x 3 grid, the only candidate: Planks3 takes its four sides (their ring
// stretches reach no further side of the candidates), leaving the plus of five cells as one face
// with twelve corners beside the four corner cells.
TEST_P(StripsTest, Planks3TakesTheSidesOfTheOneCandidateFace) {
    const MNMesh m = MakeQuadGrid(3, 3);
    Build(m, 3);
    Select(3, MakeBits(m.numf, {4}));
    EXPECT_EQ(Call(MeshWTopoPlanks3, {Bool(true)}), &ok);
    ExpectSound();
    EXPECT_EQ(mesh().numf, 5);
    EXPECT_EQ(mesh().nume, 20);
    EXPECT_EQ(mesh().numv, 16);
    int plus = 0;
    for (int f = 0; f < mesh().numf; ++f) plus += mesh().f[static_cast<size_t>(f)].deg == 12 ? 1 : 0;
    EXPECT_EQ(plus, 1);
}

TOPOTEST_BOTH_KINDS(StripsTest);

}  // namespace
}  // namespace topotest
