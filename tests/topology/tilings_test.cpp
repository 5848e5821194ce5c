// The deterministic tilings: the alternate-edge walk, staggered bricks worked by hand, their
// failures, the hive's relaxation and the edge turning by tessellation.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/scene/edit_poly_modifier.h"
#include "host/scene/poly.h"
#include "mesh/positions.h"
#include "restore.h"
#include "shell/toolkit.h"
#include "topology/generator.h"
#include "topology/reference.h"
#include "topology/topology.h"
#include "topology/topology_testing.h"

namespace topotest {
namespace {

using topology_detail::SelectAlternateEdges;

// ---- SelectAlternateEdges ---------------------------------------------------------------------

// Edges of a strip by their position along it: the vertical edges of a w x 1 grid (a ring of
// w + 1 edges) or the bottom edges of a cylinder (a closed loop).
std::vector<int> RingOfGrid(const MNMesh& m, int w) {
    std::vector<int> out;
    for (int i = 0; i <= w; ++i) out.push_back(GridEdge(m, w, i, 0, i, 1));
    return out;
}

std::vector<int> BottomLoopOfCylinder(const MNMesh& m, int sides) {
    std::vector<int> out;
    for (int k = 0; k < sides; ++k) out.push_back(m.FindEdgeFromVertToVert(k, (k + 1) % sides));
    return out;
}

TEST(SelectAlternateEdgesTest, EveryOtherEdgeFromEachInput) {
    struct Case {
        const char* name;
        MNMesh mesh;
        std::vector<int> strip;
        int useRing;
        std::vector<int> inputs;  // positions along the strip
        std::vector<int> want;    // positions along the strip
    };
    const MNMesh ring5 = MakeQuadGrid(4, 1), ring6 = MakeQuadGrid(5, 1);
    const MNMesh loop5 = MakeCylinder(5, 1, false), loop6 = MakeCylinder(6, 1, false);
    const Case cases[] = {
        {"OpenRingFromTheFirst", ring5, RingOfGrid(ring5, 4), 1, {0}, {0, 2, 4}},
        {"OpenRingFromTheMiddle", ring6, RingOfGrid(ring6, 5), 1, {2}, {0, 2, 4}},
        {"OpenRingFromTwo", ring6, RingOfGrid(ring6, 5), 1, {0, 3}, {0, 1, 2, 3, 4, 5}},
        // Around an odd closed loop the two directions meet with two neighbouring edges.
        {"ClosedOddLoop", loop5, BottomLoopOfCylinder(loop5, 5), 0, {0}, {0, 2, 3}},
        {"ClosedEvenLoop", loop6, BottomLoopOfCylinder(loop6, 6), 0, {1}, {1, 3, 5}},
        {"Empty", ring5, RingOfGrid(ring5, 4), 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitArray in(c.mesh.nume), want(c.mesh.nume);
        for (int p : c.inputs) in.Set(c.strip[static_cast<size_t>(p)]);
        for (int p : c.want) want.Set(c.strip[static_cast<size_t>(p)]);
        const BitArray got = SelectAlternateEdges(c.mesh, in, c.useRing);
        EXPECT_EQ(BitIndices(got), BitIndices(want));
        EXPECT_EQ(got, LiteralSelectAlternateEdges(c.mesh, in, c.useRing));
    }
}

// Many inputs over grids, cylinders and a torus: the bounded search gives exactly the repeated
// whole-mesh growth.
TEST(SelectAlternateEdgesTest, MatchesTheRepeatedGrowth) {
    const std::vector<MNMesh> meshes = {MakeQuadGrid(9, 7), MakeCylinder(7, 5, true), MakeTorus(7, 5),
                                        MakeStripWithNgon(), MakePole(6)};
    for (size_t mi = 0; mi < meshes.size(); ++mi) {
        const MNMesh& m = meshes[mi];
        for (int useRing : {0, 1}) {
            for (int step : {1, 5, 13}) {
                SCOPED_TRACE("mesh " + std::to_string(mi) + " ring " + std::to_string(useRing) + " step " + std::to_string(step));
                BitArray in(m.nume);
                for (int e = step % 3; e < m.nume; e += step) in.Set(e);
                EXPECT_EQ(SelectAlternateEdges(m, in, useRing), LiteralSelectAlternateEdges(m, in, useRing));
            }
        }
    }
}

// ---- MeshWTopoBrickTile -------------------------------------------------------------------------

class BrickTileTest : public TopologyTest {
protected:
    // Face centres, rounded to quarters, sorted.
    std::vector<std::pair<float, float>> Centres() {
        std::vector<std::pair<float, float>> out;
        for (int f = 0; f < mesh().numf; ++f) {
            const Point3 c = mesh().GetFaceCenter(f);
            out.emplace_back(std::round(c.x * 4.0f) / 4.0f, std::round(c.y * 4.0f) / 4.0f);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// A 4 x 4 grid with the vertical edge (2,1)-(2,2) selected. Its lowest loop neighbour is
// (2,0)-(2,1), whose lowest ring neighbour is (1,0)-(1,1). Every second edge of the rings through
// (2,1)-(2,2) and (1,0)-(1,1) is x = 0, 2, 4 in row 1 and x = 1, 3 in row 0; every second edge of
// their loops is rows 1 and 3 of x = 0, 2, 4 and rows 0 and 2 of x = 1, 3. The border ones stay,
// so rows 0 and 2 become two bricks and rows 1 and 3 a brick between two single faces.
TEST_P(BrickTileTest, StaggeredBricksWorkedByHand) {
    Build(MakeQuadGrid(4, 4), 2);
    Select(2, MakeBits(mesh().nume, {GridEdge(mesh(), 4, 2, 1, 2, 2)}));
    EXPECT_EQ(Call(MeshWTopoBrickTile), &ok);
    ExpectSound();
    const std::vector<std::pair<float, float>> want = {
        {0.5f, 1.5f}, {0.5f, 3.5f}, {1.0f, 0.5f}, {1.0f, 2.5f}, {2.0f, 1.5f},
        {2.0f, 3.5f}, {3.0f, 0.5f}, {3.0f, 2.5f}, {3.5f, 1.5f}, {3.5f, 3.5f}};
    EXPECT_EQ(Centres(), want);
    EXPECT_EQ(mesh().nume, 40 - 6);
    EXPECT_EQ(mesh().numv, 25);  // no vertex is cleaned up
    EXPECT_EQ(Selected(2).NumberSet(), 0);
}

TEST_P(BrickTileTest, RefusesWithoutOneSelectedEdgeAtEdgeLevel) {
    struct Case {
        const char* name;
        MNMesh mesh;
        int level;
        std::vector<int> edges;
        size_t records;  // put on the Editable Poly before refusing
    };
    const Case cases[] = {
        {"VertexLevel", MakeQuadGrid(3, 3), 1, {5}, 0},
        {"NoEdge", MakeQuadGrid(3, 3), 2, {}, 0},
        {"TwoEdges", MakeQuadGrid(3, 3), 2, {5, 6}, 0},
        // A lone quad's side has no loop neighbour: refused after the record.
        {"NoLoopNeighbour", MakeQuadGrid(1, 1), 2, {0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (PrimitiveFn fn : {MeshWTopoBrickTile, MeshWTopoHive}) {
            Build(c.mesh, c.level, true);
            BitArray s(c.mesh.nume);
            for (int e : c.edges) s.Set(e);
            Select(2, s);
            const std::string before = MeshText(mesh());
            EXPECT_EQ(Call(fn), &undefined);
            EXPECT_EQ(MeshText(mesh()), before);
            const size_t want = IsModifier() ? 0 : (fn == MeshWTopoHive ? 2 * c.records : c.records);
            EXPECT_EQ(HostCtlHeldRecords().size(), want);
        }
    }
}

TOPOTEST_BOTH_KINDS(BrickTileTest);

// ---- MeshWTopoHive ------------------------------------------------------------------------------

class HiveTest : public TopologyTest {};

// The bricks of the worked grid, then every vertex off the border relaxed for 4 sweeps, selected
// or not; border vertices never move.
TEST_P(HiveTest, RelaxesEveryVertexOffTheBorder) {
    Build(MakeQuadGrid(6, 6), 2);
    Select(2, MakeBits(mesh().nume, {GridEdge(mesh(), 6, 3, 2, 3, 3)}));
    const std::vector<Point3> before = meshtest::Positions(mesh());
    EXPECT_EQ(Call(MeshWTopoHive), &ok);
    ExpectSound();
    const BitArray border = topology_detail::BorderVerts(mesh());
    int moved = 0;
    for (int v = 0; v < mesh().numv; ++v) {
        if (border[v]) {
            EXPECT_EQ(mesh().P(v), before[static_cast<size_t>(v)]) << "border vertex " << v;
        } else {
            moved += mesh().P(v) != before[static_cast<size_t>(v)] ? 1 : 0;
        }
    }
    EXPECT_GT(moved, 0);
    EXPECT_EQ(Selected(2).NumberSet(), 0);
}

TOPOTEST_BOTH_KINDS(HiveTest);

// ---- MeshWTopoEdgeDir ---------------------------------------------------------------------------

class EdgeDirTest : public TopologyTest {};

BitArray AllBits(int n) {
    BitArray s(n);
    s.SetAll();
    return s;
}

// A 3 x 3 grid, every face (all vertices selected at vertex level, or no selection used): a
// centre per face, every former inner side removed (each the diagonal of a new quad), the border
// sides kept beside a triangle each. The modifier is left at its own level.
TEST_P(EdgeDirTest, TurnsEveryInnerEdgeOfTheCandidates) {
    for (bool useSelection : {false, true}) {
        SCOPED_TRACE(useSelection ? "with selection" : "without selection");
        Build(MakeQuadGrid(3, 3), 1);
        if (IsModifier()) Scene().modifier->SetModifierSelectionLevel(1);
        Select(1, AllBits(mesh().numv));
        EXPECT_EQ(Call(MeshWTopoEdgeDir, {Bool(useSelection)}), &ok);
        ExpectSound();
        EXPECT_EQ(mesh().numv, 16 + 9);
        int quads = 0, triangles = 0;
        for (int f = 0; f < mesh().numf; ++f) {
            quads += mesh().f[static_cast<size_t>(f)].deg == 4 ? 1 : 0;
            triangles += mesh().f[static_cast<size_t>(f)].deg == 3 ? 1 : 0;
        }
        EXPECT_EQ(quads, 12);
        EXPECT_EQ(triangles, 12);
        // No edge joins two of the old vertices except the border.
        for (int e = 0; e < mesh().nume; ++e) {
            const MNEdge& ed = mesh().e[static_cast<size_t>(e)];
            if (ed.v1 < 16 && ed.v2 < 16) {
                EXPECT_TRUE(ed.IsBorder()) << "edge " << e;
            }
        }
        if (IsModifier()) {
            EXPECT_EQ(Scene().modifier->GetModifierSelectionLevel(), 1);
        }
    }
}

// At face level only the selected faces turn: a side between a selected and an unselected face
// goes too.
TEST_P(EdgeDirTest, OnlyTheCandidateFaces) {
    Build(MakeQuadGrid(3, 1), 3);
    Select(3, MakeBits(3, {1}));
    EXPECT_EQ(Call(MeshWTopoEdgeDir, {Bool(true)}), &ok);
    ExpectSound();
    EXPECT_EQ(mesh().numv, 8 + 1);
    // The middle face's two inner sides go: its left and right triangles merge into the outer
    // quads, which become pentagons; its top and bottom triangles stay.
    std::vector<int> degrees;
    for (int f = 0; f < mesh().numf; ++f) degrees.push_back(mesh().f[static_cast<size_t>(f)].deg);
    std::sort(degrees.begin(), degrees.end());
    EXPECT_EQ(degrees, (std::vector<int>{3, 3, 5, 5}));
}

TOPOTEST_BOTH_KINDS(EdgeDirTest);

}  // namespace
}  // namespace topotest
