// The patch generators worked by hand on small grids whose candidates leave the draws no choice,
// on both kinds of edited object.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/positions.h"
#include "shell/tool_state.h"
#include "topology/topology.h"
#include "topology/topology_testing.h"

namespace topotest {
namespace {

class PatchesTest : public TopologyTest {
protected:
    // The faces of the mesh with `deg` corners.
    int FacesOfDegree(int deg) {
        int n = 0;
        for (int f = 0; f < mesh().numf; ++f) n += mesh().f[static_cast<size_t>(f)].deg == deg ? 1 : 0;
        return n;
    }
};

// The centre face of a 3 x 3 grid, the only candidate: the cross takes its four free sides and
// the star its sides (the far sides beyond them are no candidates' sides), leaving the plus of
// five cells as one face with twelve corners. The star selects it and relaxes its four corners
// off the border for one sweep: each moves to the mean of itself and its two remaining
// neighbours on the border; the cross moves nothing.
TEST_P(PatchesTest, CrossAndStarMergeThePlusAboutTheOneCandidateFace) {
    for (PrimitiveFn fn : {MeshWTopoCross, MeshWTopoStar}) {
        const bool star = fn == MeshWTopoStar;
        SCOPED_TRACE(star ? "Star" : "Cross");
        const MNMesh m = MakeQuadGrid(3, 3);
        Build(m, 3);
        Select(3, MakeBits(m.numf, {4}));
        EXPECT_EQ(Call(fn, {Bool(true)}), &ok);
        ExpectSound();
        EXPECT_EQ(mesh().numf, 5);
        EXPECT_EQ(mesh().nume, 20);
        EXPECT_EQ(mesh().numv, 16);
        EXPECT_EQ(FacesOfDegree(12), 1);
        if (star) {
            const BitArray faces = Selected(3);
            ASSERT_EQ(faces.NumberSet(), 1);
            EXPECT_EQ(mesh().f[static_cast<size_t>(BitIndices(faces)[0])].deg, 12);
        }
        struct Moved {
            int i, j;
            float x, y;  // after the star's sweep
        };
        const Moved inner[] = {{1, 1, 2.0f / 3, 2.0f / 3},
                               {2, 1, 7.0f / 3, 2.0f / 3},
                               {1, 2, 2.0f / 3, 7.0f / 3},
                               {2, 2, 7.0f / 3, 7.0f / 3}};
        for (const Moved& v : inner) {
            const Point3& p = mesh().P(GridVert(3, v.i, v.j));
            EXPECT_NEAR(p.x, star ? v.x : static_cast<float>(v.i), 1e-5f);
            EXPECT_NEAR(p.y, star ? v.y : static_cast<float>(v.j), 1e-5f);
        }
        for (int j : {0, 3})
            for (int i = 0; i <= 3; ++i) EXPECT_EQ(mesh().P(GridVert(3, i, j)).y, static_cast<float>(j));
    }
}

// One selected vertex inside a 3 x 3 grid, a patch of size 1: its four edges go and the four
// cells about it become one face of eight corners; with relax level 0 no vertex moves.
TEST_P(PatchesTest, TatterRemovesTheEdgesOfTheOneCandidateVertex) {
    const MNMesh m = MakeQuadGrid(3, 3);
    Build(m, 1);
    const int centre = GridVert(3, 1, 1);
    Select(1, MakeBits(m.numv, {centre}));
    EXPECT_EQ(Call(MeshWTopoTatter, {Bool(true), Int(1), Int(1), Int(0)}), &ok);
    ExpectSound();
    EXPECT_EQ(mesh().numf, 6);
    EXPECT_EQ(mesh().nume, 20);
    EXPECT_EQ(FacesOfDegree(8), 1);
    EXPECT_EQ(Selected(3).NumberSet(), 1);
    for (int v = 0; v < m.numv && v < mesh().numv; ++v)
        EXPECT_EQ(mesh().P(v), m.P(v)) << "vertex " << v;
}

// The middle edge of a 2 x 1 grid, the only inner candidate: the chaos removes it, then its two
// ends (now two-edged), and tessellates the merged quad by edge: four quads about a centre.
TEST_P(PatchesTest, ChaosMergesAndTessellatesTheOneCandidateEdge) {
    const MNMesh m = MakeQuadGrid(2, 1);
    Build(m, 2);
    Select(2, MakeBits(m.nume, {GridEdge(m, 2, 1, 0, 1, 1)}));
    EXPECT_EQ(Call(MeshWTopoChaos, {Bool(true)}), &ok);
    ExpectSound();
    EXPECT_EQ(mesh().numf, 4);
    EXPECT_EQ(FacesOfDegree(4), 4);
    EXPECT_EQ(mesh().numv, 9);
}

// Two calls on a grid: the second never removes a side of a face the first one merged (the
// sides are found by their end positions, as the removal renumbers the elements).
TEST_P(PatchesTest, SimplifyKeepsTheSidesOfWhatItMergedBefore) {
    using Side = std::pair<Point3, Point3>;
    for (uint32_t seed : {2u, 19u, 4242u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ResetToolState();
        Build(MakeQuadGrid(6, 6));
        HostCtlSetRandomSeed(seed);
        EXPECT_EQ(Call(MeshWTopoSimplify, {Bool(false), Bool(false)}), &ok);
        ExpectSound();
        EXPECT_EQ(Selected(3).NumberSet(), 0);
        std::vector<Side> kept;
        for (int f = 0; f < mesh().numf; ++f) {
            if (FaceArea(mesh(), f) < 1.5f) continue;
            const MNFace& fc = mesh().f[static_cast<size_t>(f)];
            for (int k = 0; k < fc.deg; ++k) kept.push_back({mesh().P(fc.vtx[k]), mesh().P(fc.vtx[(k + 1) % fc.deg])});
        }
        ASSERT_FALSE(kept.empty());
        const int facesBefore = mesh().numf;
        EXPECT_EQ(Call(MeshWTopoSimplify, {Bool(false), Bool(false)}), &ok);
        ExpectSound();
        EXPECT_LT(mesh().numf, facesBefore);
        auto vertAt = [&](const Point3& p) {
            for (int v = 0; v < mesh().numv; ++v)
                if (!mesh().v[static_cast<size_t>(v)].GetFlag(MN_DEAD) && mesh().P(v) == p) return v;
            return -1;
        };
        for (const Side& side : kept) {
            const int a = vertAt(side.first), b = vertAt(side.second);
            ASSERT_GE(a, 0);
            ASSERT_GE(b, 0);
            EXPECT_GE(mesh().FindEdgeFromVertToVert(a, b), 0) << meshtest::Str(side.first) << " " << meshtest::Str(side.second);
        }
    }
}

TOPOTEST_BOTH_KINDS(PatchesTest);

}  // namespace
}  // namespace topotest
