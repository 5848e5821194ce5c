// The walk rules' loop and ring sets of one edge against the host's whole-mesh loop and ring
// selections, and the step bound of the walks without a visited set on broken topology.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "selection/walk_rules.h"
#include "shell/toolkit.h"
#include "support/mesh/builders.h"
#include "tests/selection/walk_meshes.h"

namespace {

using selection_detail::OneEdgeSet;

std::string Members(const OneEdgeSet& set, int edges) {
    std::string out = "{";
    for (int e = 0; e < edges; ++e)
        if (set.Has(e)) out += (out.size() > 1 ? "," : "") + std::to_string(e);
    return out + "}";
}

std::string Members(const BitArray& s) {
    std::string out = "{";
    for (int e = s.NextSet(0); e >= 0; e = s.NextSet(e + 1)) out += (out.size() > 1 ? "," : "") + std::to_string(e);
    return out + "}";
}

std::vector<std::pair<const char*, std::function<MNMesh()>>> Meshes() {
    return {
        {"grid", [] { return MakeQuadGrid(4, 3); }},
        {"capped cylinder", [] { return MakeCylinder(6, 2, true); }},
        {"open cylinder", [] { return MakeCylinder(5, 3, false); }},
        {"torus", [] { return MakeTorus(5, 4); }},
        {"strip with an n-gon", MakeStripWithNgon},
        {"grid with a hexagon", walkmesh::GridWithHexagon},
        {"hexagon with a five-edged corner", walkmesh::GridWithHexagonSplitLeft},
        {"mixed patch", MakeMixedPatch},
        {"pole", [] { return MakePole(5); }},
        {"fan", [] { return MakeTriangleFan(6); }},
        {"dead elements", MakeGridWithDeadElements},
    };
}

// Every edge's loop (plain and across n-gons) and ring as the host selects them for that edge
// alone. One set object serves all edges, first in ascending then in descending order, so that
// a set left from the previous edge or a region kept from an earlier edge would show.
TEST(WalkRulesTest, OneEdgeSetsMatchTheHostSelections) {
    for (const auto& [name, make] : Meshes()) {
        SCOPED_TRACE(name);
        const MNMesh m = make();
        OneEdgeSet set(m);
        std::vector<int> order;
        for (int e = 0; e < m.nume; ++e) order.push_back(e);
        for (int e = m.nume - 1; e >= 0; --e) order.push_back(e);
        for (int e : order) {
            SCOPED_TRACE(e);
            BitArray loop(m.nume), across(m.nume), ring(m.nume);
            loop.Set(e);
            across.Set(e);
            ring.Set(e);
            m.SelectEdgeLoop(loop);
            SelectLoopAcrossNgons(m, across);
            m.SelectEdgeRing(ring);
            set.MakeLoop(e, false);
            EXPECT_EQ(Members(set, m.nume), Members(loop));
            set.MakeLoop(e, true);
            EXPECT_EQ(Members(set, m.nume), Members(across));
            set.MakeRing(e);
            EXPECT_EQ(Members(set, m.nume), Members(ring));
        }
    }
}

// Broken topology that would send a walk round for ever without reaching its start edge. The
// arrays are written directly; no sound mesh can be built like this.
MNMesh Tangle(int verts, int edges, int faces) {
    MNMesh m;
    m.numv = verts;
    m.nume = edges;
    m.numf = faces;
    m.v.resize(static_cast<size_t>(verts));
    m.vedg.resize(static_cast<size_t>(verts));
    m.vfac.resize(static_cast<size_t>(verts));
    m.e.resize(static_cast<size_t>(edges));
    m.f.resize(static_cast<size_t>(faces));
    return m;
}

void SetEdge(MNMesh& m, int i, int v1, int v2, int f1, int f2) {
    MNEdge& e = m.e[static_cast<size_t>(i)];
    e.v1 = v1;
    e.v2 = v2;
    e.f1 = f1;
    e.f2 = f2;
}

TEST(WalkRulesTest, RingWalkStopsOnBrokenTopology) {
    // Two "quads" whose first sides lead into each other: with no incidence lists every side
    // counts as opposite, so the walk from edge 0 goes 1, 2, 1, 2, ... and never meets edge 0.
    MNMesh m = Tangle(4, 3, 2);
    SetEdge(m, 0, 0, 3, 0, -1);
    SetEdge(m, 1, 0, 1, 0, 1);
    SetEdge(m, 2, 1, 0, 1, 0);
    const int sides[2][4] = {{1, 0, 0, 0}, {2, 1, 1, 1}};
    for (int i = 0; i < 2; ++i) {
        MNFace& f = m.f[static_cast<size_t>(i)];
        f.deg = 4;
        f.vtx.SetCount(4);
        f.edg.SetCount(4);
        for (int k = 0; k < 4; ++k) {
            f.vtx[k] = k;
            f.edg[k] = sides[i][k];
        }
    }
    Tab<int> list;
    list.Append(0);
    selection_detail::EdgeRingWalk(m, 0, 0, list);
    EXPECT_GT(list.Count(), 4);                     // it did go round
    EXPECT_LE(list.Count(), 2 * m.nume + 2 + 1);    // and stopped at the bound
    for (int k = 1; k < list.Count(); ++k) EXPECT_NE(list[k], 0);
}

TEST(WalkRulesTest, LoopWalkStopsOnBrokenTopology) {
    // Edges without faces whose vertex lists send the walk from edge 1 to edge 2 and back.
    MNMesh m = Tangle(4, 3, 0);
    SetEdge(m, 0, 0, 3, -1, -1);
    SetEdge(m, 1, 0, 1, -1, -1);
    SetEdge(m, 2, 1, 2, -1, -1);
    m.vedg[0].Append(1);
    m.vedg[1].Append(2);
    m.vedg[2].Append(1);
    Tab<int> list;
    list.Append(0);
    EXPECT_FALSE(selection_detail::EdgeLoopWalk(m, 0, 0, false, list));
    EXPECT_GT(list.Count(), 4);
    EXPECT_LE(list.Count(), 2 * m.nume + 2 + 1);
    // A target on the cycle is still found.
    Tab<int> toTarget;
    toTarget.Append(0);
    EXPECT_TRUE(selection_detail::EdgeLoopWalk(m, 0, 0, false, toTarget, 2));
    EXPECT_EQ(toTarget.Count(), 3);
}

}  // namespace
