// The random merges by the properties their rules fix, on grids and cylinders over several seeds
// of the host generator.
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/undo/hold.h"
#include "mesh/positions.h"
#include "restore.h"
#include "shell/toolkit.h"
#include "topology/generator.h"
#include "topology/topology.h"
#include "topology/topology_testing.h"
#include "host_trace_scope.h"

namespace topotest {
namespace {

const uint32_t kSeeds[] = {2, 19, 4242};

// The edge set handed to the modifier's removal ("SetModifierSelection 2 #{1,3..5}", 1-based).
BitArray RemovalOfTrace(int nume) {
    BitArray out(nume);
    for (const std::string& r : TraceWithPrefix("SetModifierSelection 2 ")) {
        const size_t open = r.find("#{");
        std::string body = r.substr(open + 2, r.find('}') - open - 2);
        std::replace(body.begin(), body.end(), ',', ' ');
        std::istringstream in(body);
        std::string item;
        while (in >> item) {
            const size_t dots = item.find("..");
            const int a = std::stoi(item.substr(0, dots));
            const int b = dots == std::string::npos ? a : std::stoi(item.substr(dots + 2));
            for (int i = a; i <= b; ++i) out.Set(i - 1);
        }
        return out;  // the first one: the removal
    }
    return out;
}

// The vertices (i, j) of a w-wide grid with lo <= i, j <= hi.
BitArray GridVerts(int w, int lo, int hi) {
    BitArray s((w + 1) * (w + 1));
    for (int j = lo; j <= hi; ++j)
        for (int i = lo; i <= hi; ++i) s.Set(GridVert(w, i, j));
    return s;
}

class MergesTest : public TopologyTest {};

// Two quads sharing the taken edge: every face of the result is one cell or a 2 x 1 brick, and
// the brick's two-edged border corner is cleaned up.
TEST_P(MergesTest, BrickMergesPairsOfQuads) {
    for (uint32_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Build(MakeQuadGrid(6, 6));
        HostCtlSetRandomSeed(seed);
        EXPECT_EQ(Call(MeshWTopoBrick, {Bool(false)}), &ok);
        ExpectSound();
        const std::vector<int> cells = CellCounts(mesh());
        EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), [](int c) { return c == 1 || c == 2; }));
        const int bricks = static_cast<int>(std::count(cells.begin(), cells.end(), 2));
        EXPECT_GT(bricks, 0);
        EXPECT_EQ(mesh().numf, 36 - bricks);
        for (int v = 0; v < mesh().numv; ++v) {
            // Two-edged vertices left are grid corners only (a brick's side middle goes).
            if (mesh().vedg[static_cast<size_t>(v)].Count() != 2) continue;
            const Point3& p = mesh().P(v);
            EXPECT_TRUE((p.x == 0.0f || p.x == 6.0f) && (p.y == 0.0f || p.y == 6.0f)) << meshtest::Str(p);
        }
    }
}

TEST_P(MergesTest, BrickTakesNoTrianglePairButABorderSideOfAHeptagon) {
    HostTraceScope hostTrace;
    Build(MakeTriangleFan(8));
    const std::string before = MeshText(mesh());
    EXPECT_EQ(Call(MeshWTopoBrick, {Bool(false)}), &ok);
    EXPECT_EQ(mesh().numf, 8);
    EXPECT_EQ(Selected(2).NumberSet(), 0);
    // A lone heptagon: each side is a border edge with seven sides about it; the first drawn is
    // taken and blocks the rest. The host keeps the open edge, and the clean-up removes its two
    // ends, now two-edged corners.
    MNMesh hept;
    std::vector<Point3> points;
    for (int k = 0; k < 7; ++k)
        points.push_back(Point3(std::cos(0.8975979f * static_cast<float>(k)), std::sin(0.8975979f * static_cast<float>(k)), 0.0f));
    hept.Build(points, {{0, 1, 2, 3, 4, 5, 6}});
    Build(hept);
    EXPECT_EQ(Call(MeshWTopoBrick, {Bool(false)}), &ok);
    ExpectSound();
    EXPECT_EQ(mesh().numf, 1);
    EXPECT_EQ(mesh().numv, 5);
    if (IsModifier()) {
        EXPECT_EQ(RemovalOfTrace(7).NumberSet(), 1);
    }
}

// With useSelection at object level the draw tools have no candidates; the write-back still
// empties the edge and vertex selections.
TEST_P(MergesTest, DrawToolsTakeNothingAtObjectLevel) {
    for (PrimitiveFn fn : {MeshWTopoBrick, MeshWTopoBrick2, MeshWTopoHoles}) {
        MNMesh m = MakeQuadGrid(6, 6);
        Build(m, 0);
        Select(1, MakeBits(m.numv, {3, 4}));
        Select(2, MakeBits(m.nume, {3, 4}));
        Call(fn, {Bool(true)});
        EXPECT_EQ(mesh().numf, 36);
        EXPECT_EQ(mesh().numv, 49);
        EXPECT_EQ(Selected(2).NumberSet(), 0);
        if (fn != MeshWTopoHoles) {
            EXPECT_EQ(Selected(1).NumberSet(), 0);
        }
    }
}

// Four quads about a taken vertex become one 2 x 2 face; a taken vertex blocks the corners of
// its faces, so no face goes into two merges.
TEST_P(MergesTest, Brick2MergesTheFourQuadsAboutAVertex) {
    for (uint32_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Build(MakeQuadGrid(7, 7));
        HostCtlSetRandomSeed(seed);
        EXPECT_EQ(Call(MeshWTopoBrick2, {Bool(false)}), &ok);
        ExpectSound();
        const std::vector<int> cells = CellCounts(mesh());
        EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), [](int c) { return c == 1 || c == 4; }));
        const int blocks = static_cast<int>(std::count(cells.begin(), cells.end(), 4));
        EXPECT_GT(blocks, 0);
        EXPECT_EQ(mesh().numf, 49 - 3 * blocks);
    }
}

// Six triangles about a vertex also have 12 sides: when the centre of a fan of six is drawn its
// triangles merge into one face.
TEST_P(MergesTest, Brick2TakesSixTrianglesAboutAVertex) {
    int merged = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Build(MakeTriangleFan(6));
        HostCtlSetRandomSeed(seed);
        EXPECT_EQ(Call(MeshWTopoBrick2, {Bool(false)}), &ok);
        ExpectSound();
        EXPECT_TRUE(mesh().numf == 6 || mesh().numf == 1) << "seed " << seed;
        merged += mesh().numf == 1 ? 1 : 0;
        // A fan of nine has 18 sides about its centre: never taken.
        Build(MakeTriangleFan(9));
        HostCtlSetRandomSeed(seed);
        Call(MeshWTopoBrick2, {Bool(false)});
        EXPECT_EQ(mesh().numf, 9);
    }
    EXPECT_GT(merged, 0);
}

// At vertex level the seeds are the selected vertices off the selection's rim: of a 3 x 3 block
// of vertices only the middle one can merge its quads.
TEST_P(MergesTest, Brick2NeverSeedsOnTheSelectionsRim) {
    for (uint32_t seed : kSeeds) {
        Build(MakeQuadGrid(6, 6), 1);
        Select(1, GridVerts(6, 2, 4));
        HostCtlSetRandomSeed(seed);
        Call(MeshWTopoBrick2, {Bool(true)});
        for (int f = 0; f < mesh().numf; ++f) {
            if (std::lround(FaceArea(mesh(), f)) == 1) continue;
            EXPECT_EQ(mesh().GetFaceCenter(f), Point3(3.0f, 3.0f, 0.0f)) << "seed " << seed;
        }
    }
}

// Fewer than 14 vertices give no draw: nothing removed, the face selection emptied, nothing
// moved.
TEST_P(MergesTest, HolesDrawNothingOnASmallMesh) {
    Build(MakeQuadGrid(2, 2), 3);
    Select(3, MakeBits(4, {0, 3}));
    const std::vector<Point3> before = meshtest::Positions(mesh());
    EXPECT_EQ(Call(MeshWTopoHoles, {Bool(false)}), &ok);
    EXPECT_EQ(mesh().numf, 4);
    EXPECT_EQ(Selected(3).NumberSet(), 0);
    EXPECT_EQ(meshtest::Positions(mesh()), before);
}

// The merged faces around the drawn vertices stay selected and only their corners off the border
// move.
TEST_P(MergesTest, HolesRelaxOnlyTheMergedFaces) {
    for (uint32_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        MNMesh m = MakeQuadGrid(10, 10);
        Build(m);
        HostCtlSetRandomSeed(seed);
        EXPECT_EQ(Call(MeshWTopoHoles, {Bool(false)}), &ok);
        ExpectSound();
        const BitArray relaxed = topology_detail::SelectedFaceCornersOffBorder(mesh());
        EXPECT_GT(relaxed.NumberSet(), 0);
        for (int v = 0; v < mesh().numv; ++v)
            if (!relaxed[v]) {
                EXPECT_EQ(mesh().P(v), m.P(v)) << "vertex " << v;
            }
    }
}

// Pairs: on a grid one cell or two, no border side removed; on a cylinder (read from the removal
// handed to the modifier) no two removed edges share a face and none is a border edge.
TEST_P(MergesTest, TwosMergesPairsWithoutSharingAFace) {
    HostTraceScope hostTrace;
    for (uint32_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Build(MakeQuadGrid(6, 5));
        HostCtlSetRandomSeed(seed);
        EXPECT_EQ(Call(MeshWTopoTwos, {Bool(false)}), &ok);
        ExpectSound();
        const std::vector<int> cells = CellCounts(mesh());
        EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), [](int c) { return c == 1 || c == 2; }));
        EXPECT_EQ(mesh().numf, 30 - static_cast<int>(std::count(cells.begin(), cells.end(), 2)));
        float perimeter = 0.0f;
        const BitArray open = GetOpenEdges(mesh());
        for (int e = 0; e < mesh().nume; ++e)
            if (open[e]) perimeter += Length(mesh().P(mesh().e[static_cast<size_t>(e)].v1) - mesh().P(mesh().e[static_cast<size_t>(e)].v2));
        EXPECT_FLOAT_EQ(perimeter, 22.0f);

        if (!IsModifier()) continue;
        const MNMesh cylinder = MakeCylinder(7, 4, true);
        Build(cylinder);
        HostCtlSetRandomSeed(seed);
        Call(MeshWTopoTwos, {Bool(false)});
        const BitArray R = RemovalOfTrace(cylinder.nume);
        EXPECT_GT(R.NumberSet(), 0);
        std::vector<int> uses(static_cast<size_t>(cylinder.numf), 0);
        R.ForEachSet([&](int e) {
            const MNEdge& ed = cylinder.e[static_cast<size_t>(e)];
            EXPECT_FALSE(ed.IsBorder());
            ++uses[static_cast<size_t>(ed.f1)];
            if (ed.f2 >= 0) ++uses[static_cast<size_t>(ed.f2)];
        });
        EXPECT_LE(*std::max_element(uses.begin(), uses.end()), 1);
    }
}

// The skin: the merged faces end selected; a vertex that is no corner of them, or lies on the
// border, keeps its place.
TEST_P(MergesTest, SkinRelaxesOnlyTheMergedFacesCorners) {
    for (uint32_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        MNMesh m = MakeQuadGrid(6, 6);
        for (int v = 0; v < m.numv; ++v) m.v[static_cast<size_t>(v)].p.z = 0.05f * static_cast<float>((v * 7) % 5);
        Build(m);
        HostCtlSetRandomSeed(seed);
        EXPECT_EQ(Call(MeshWTopoSkin, {Bool(false)}), &ok);
        ExpectSound();
        EXPECT_GT(Selected(3).NumberSet(), 0);
        const BitArray relaxed = topology_detail::SelectedFaceCornersOffBorder(mesh());
        const std::vector<Point3> original = meshtest::Positions(m);
        int moved = 0;
        for (int v = 0; v < mesh().numv; ++v) {
            const bool atOriginal = std::find(original.begin(), original.end(), mesh().P(v)) != original.end();
            if (!relaxed[v]) {
                EXPECT_TRUE(atOriginal) << "vertex " << v;
            }
            moved += atOriginal ? 0 : 1;
        }
        EXPECT_GT(moved, 0);
    }
}

TOPOTEST_BOTH_KINDS(MergesTest);

}  // namespace
}  // namespace topotest
