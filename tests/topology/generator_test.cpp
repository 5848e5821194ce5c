// The generator skeleton: the candidate list's order, the local set operations against the
// whole-set toolkit, the edge strips against the host's ring and loop extension, the candidate
// sets by level and the two-edge clean-up across a compacting removal.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/random.h"
#include "host/core/tab.h"
#include "shell/toolkit.h"
#include "topology/generator.h"
#include "topology/local_sets.h"
#include "topology/topology.h"
#include "topology/topology_testing.h"
#include "host_trace_scope.h"

namespace topotest {
namespace {

using namespace topology_detail;

// ---- candidate list ---------------------------------------------------------------------------

// The entries taken by the counting tree follow the order-keeping delete of a shifting table,
// for every choice sequence (first, last, middle and pseudo-random entries).
TEST(CandidateListTest, TakesEntriesInTheShiftingTablesOrder) {
    struct Case {
        const char* name;
        int size;
        int (*choose)(int step, int count);
        int steps;  // entries taken (all when 0)
    };
    const Case cases[] = {
        {"AlwaysFirst", 37, [](int, int) { return 0; }, 0},
        {"AlwaysLast", 37, [](int, int c) { return c - 1; }, 0},
        {"Middle", 64, [](int, int c) { return c / 2; }, 0},
        {"Scattered", 1000, [](int s, int c) { return static_cast<int>((static_cast<unsigned>(s) * 2654435761u) % static_cast<unsigned>(c)); }, 0},
        {"One", 1, [](int, int) { return 0; }, 0},
        // Past 4096 words: entries found across several blocks of counts.
        {"ScatteredOverBlocks", 400000, [](int s, int c) { return static_cast<int>((static_cast<unsigned>(s) * 2654435761u) % static_cast<unsigned>(c)); }, 600},
        {"LastOverBlocks", 400000, [](int, int c) { return c - 1; }, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Candidates: every index not divisible by 3, so slots and elements differ.
        BitArray C(c.size * 3 / 2 + 2);
        for (int i = 0; i < C.GetSize(); ++i)
            if (i % 3 != 0) C.Set(i);
        Tab<int> table;
        for (int i = 0; i < C.GetSize(); ++i)
            if (C[i]) table.Append(i);
        CandidateList list(C);
        ASSERT_EQ(list.Count(), table.Count());
        for (int step = 0; table.Count() > 0 && (c.steps == 0 || step < c.steps); ++step) {
            const int k = c.choose(step, table.Count());
            const int want = table[k];
            table.Delete(k, 1);
            ASSERT_EQ(list.TakeAt(k), want) << "step " << step;
            ASSERT_EQ(list.Count(), table.Count());
        }
    }
}

TEST(CandidateListTest, PermutationVisitsEveryCandidateOnce) {
    HostCtlReset();
    HostCtlSetRandomSeed(5);
    Random gen;
    const BitArray C = MakeBits(50, {0, 3, 4, 9, 17, 31, 32, 49});
    std::vector<int> visited;
    VisitPermutation(gen, C, [&](int i) { visited.push_back(i); });
    std::vector<int> sorted = visited;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, BitIndices(C));
    VisitPermutation(gen, BitArray(10), [&](int) { ADD_FAILURE() << "no candidate to visit"; });
    HostCtlReset();
}

TEST(DrawSeedsTest, DrawsCountAndNothingFromAnEmptyLevel) {
    HostCtlReset();
    HostCtlSetRandomSeed(3);
    Random gen;
    const BitArray D = DrawSeeds(gen, 1000, 10);
    EXPECT_EQ(D.GetSize(), 1000);
    EXPECT_GE(D.NumberSet(), 1);
    EXPECT_LE(D.NumberSet(), 10);
    EXPECT_EQ(DrawSeeds(gen, 0, 10).GetSize(), 0);
    HostCtlReset();
}

// ---- local sets --------------------------------------------------------------------------------

BitArray Whole(const Local& l, int n) {
    BitArray s(n);
    for (int i : l) s.Set(i);
    return s;
}

// Each local conversion gives what the toolkit's conversion gives for a set of the listed
// elements, on meshes with n-gons, borders, poles and dead elements.
TEST(LocalSetTest, ConversionsMatchTheToolkit) {
    const std::vector<MNMesh> meshes = {MakeQuadGrid(4, 3), MakeMixedPatch(), MakePole(5), MakeGridWithDeadElements(),
                                        MakeCylinder(5, 2, true)};
    for (size_t mi = 0; mi < meshes.size(); ++mi) {
        const MNMesh& m = meshes[mi];
        SCOPED_TRACE("mesh " + std::to_string(mi));
        const EdgeIncidence around(m);
        for (int a = 0; a < std::max({m.numv, m.nume, m.numf}); ++a) {
            const int b = (a * 5 + 3);
            auto pick = [&](int n) {
                Local s;
                if (n == 0) return s;
                s.push_back(a % n);
                s.push_back(b % n);
                Normalize(s);
                return s;
            };
            const Local v = pick(m.numv), e = pick(m.nume), f = pick(m.numf);
            EXPECT_EQ(Whole(FacesOfEdges(m, e), m.numf), EdgesToFaces(m, Whole(e, m.nume)));
            EXPECT_EQ(Whole(SidesOfFaces(m, f), m.nume), FacesToEdges(m, Whole(f, m.numf)));
            EXPECT_EQ(Whole(EndsOfEdges(m, e), m.numv), EdgesToVerts(m, Whole(e, m.nume)));
            EXPECT_EQ(Whole(CornersOfFaces(m, f), m.numv), FacesToVerts(m, Whole(f, m.numf)));
            EXPECT_EQ(Whole(EdgesOfVerts(m, v), m.nume), VertsToEdges(m, Whole(v, m.numv)));
            EXPECT_EQ(Whole(FacesOfVerts(m, v), m.numf), VertsToFaces(m, Whole(v, m.numv)));
            EXPECT_EQ(Whole(around.Grow(m, e), m.nume), GrowSelection(2, m, Whole(e, m.nume)));
        }
    }
}

TEST(LocalSetTest, AlgebraOfSortedSets) {
    const Local a = {1, 3, 5, 7}, b = {3, 4, 7, 9};
    EXPECT_EQ(Plus(a, b), (Local{1, 3, 4, 5, 7, 9}));
    EXPECT_EQ(Minus(a, b), (Local{1, 5}));
    EXPECT_EQ(And(a, b), (Local{3, 7}));
    const BitArray s = MakeBits(8, {1, 7});
    EXPECT_EQ(In(a, s), (Local{1, 7}));
    EXPECT_EQ(NotIn(a, s), (Local{3, 5}));
    // Sets past the in-place capacity spill to the heap and keep every element.
    Local evens, odds;
    for (int i = 0; i < 200; i += 2) evens.push_back(i);
    for (int i = 1; i < 200; i += 2) odds.push_back(i);
    const Local all = Plus(evens, odds);
    ASSERT_EQ(all.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(all[static_cast<size_t>(i)], i);
    Local copy = all;
    copy = evens;
    EXPECT_EQ(copy, evens);
    EXPECT_EQ(Minus(all, odds), evens);
}

// ---- edge strips -------------------------------------------------------------------------------

// Every edge's strip is exactly what the host's ring (loop) extension of that edge alone gives.
TEST(EdgeStripsTest, StripsAreTheHostsRingsAndLoops) {
    const std::vector<MNMesh> meshes = {MakeQuadGrid(5, 4), MakeCylinder(6, 3, true), MakeTorus(5, 4), MakeMixedPatch(),
                                        MakePole(5),        MakeStripWithNgon(),      MakeGridWithDeadElements()};
    for (size_t mi = 0; mi < meshes.size(); ++mi) {
        const MNMesh& m = meshes[mi];
        for (EdgeStrips::Kind kind : {EdgeStrips::kRings, EdgeStrips::kLoops}) {
            SCOPED_TRACE("mesh " + std::to_string(mi) + (kind == EdgeStrips::kRings ? " rings" : " loops"));
            const EdgeStrips strips(m, kind);
            for (int e = 0; e < m.nume; ++e) {
                BitArray host = MakeBits(m.nume, {e});
                if (kind == EdgeStrips::kRings) {
                    m.SelectEdgeRing(host);
                } else {
                    m.SelectEdgeLoop(host);
                }
                const std::vector<int> strip(strips.Begin(strips.Id(e)), strips.End(strips.Id(e)));
                EXPECT_EQ(strip, BitIndices(host)) << "edge " << e;
                EXPECT_EQ(strips.Size(strips.Id(e)), host.NumberSet());
            }
        }
    }
}

// ---- candidates --------------------------------------------------------------------------------

// The 2 x 2 grid (see the builders): inner edges e1 e2 e6 e7.
TEST(CandidatesTest, ByLevelAndAtObjectLevel) {
    MNMesh m = MakeQuadGrid(2, 2);
    SetFlags(m, 1, MakeBits(m.numv, {0, 1, 3, 4}));  // the corners of face 0
    SetFlags(m, 2, MakeBits(m.nume, {1, 6}));
    SetFlags(m, 3, MakeBits(m.numf, {0, 1}));
    struct Case {
        int level;
        bool useSelection;
        AtObjectLevel atObject;
        std::vector<int> edges;
        std::vector<int> faces;
    };
    const Case cases[] = {
        {1, true, AtObjectLevel::kNone, {0, 1, 2, 3}, {0}},
        {2, true, AtObjectLevel::kNone, {1, 6}, {}},
        {3, true, AtObjectLevel::kNone, {1}, {0, 1}},  // edge 1 lies between the two faces
        {0, true, AtObjectLevel::kNone, {}, {0, 1, 2, 3}},
        {0, true, AtObjectLevel::kAll, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3}},
        {2, false, AtObjectLevel::kNone, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.useSelection ? " with selection" : ""));
        m.selLevel = c.level;
        const BitArray E = EdgeCandidates(m, c.useSelection, c.atObject);
        EXPECT_EQ(E.GetSize(), m.nume);
        EXPECT_EQ(BitIndices(E), c.edges);
        const BitArray F = FaceCandidates(m, c.useSelection);
        EXPECT_EQ(F.GetSize(), m.numf);
        EXPECT_EQ(BitIndices(F), c.faces);
    }
}

// ---- two-edge clean-up across a compacting removal ---------------------------------------------

// A 3 x 2 grid whose vertex 0 is a dead, unused point: the compaction after the edge removal
// moves every vertex down by one. The clean-up follows its vertices: the middle vertices of the
// merged pair go, the grid corners (also with two edges, but no end of a removed edge) stay.
MNMesh GridAfterDeadVertex() {
    const MNMesh grid = MakeQuadGrid(3, 2);
    std::vector<Point3> points{Point3(-5.0f, -5.0f, 0.0f)};
    for (int v = 0; v < grid.numv; ++v) points.push_back(grid.v[static_cast<size_t>(v)].p);
    std::vector<std::vector<int>> faces;
    for (int f = 0; f < grid.numf; ++f) {
        std::vector<int> corners;
        for (int k = 0; k < grid.f[static_cast<size_t>(f)].deg; ++k) corners.push_back(grid.f[static_cast<size_t>(f)].vtx[k] + 1);
        faces.push_back(corners);
    }
    MNMesh m;
    m.Build(points, faces);
    m.v[0].SetFlag(MN_DEAD);
    return m;
}

class TwoEdgeCleanUpTest : public TopologyTest {};

TEST_P(TwoEdgeCleanUpTest, FollowsTheVerticesAcrossTheCompaction) {
    Build(GridAfterDeadVertex(), 2);
    // The vertical edge between faces 0 and 1 of the bottom row: grid vertices (1,0)-(1,1),
    // here 2 and 6.
    const int e = mesh().FindEdgeFromVertToVert(2, 6);
    ASSERT_GE(e, 0);
    Select(2, MakeBits(mesh().nume, {e}));
    const PolyEditTarget t = [] {
        PolyEditTarget x;
        FindEditTarget(x);
        return x;
    }();
    RemoveWithCleanUp(t, MakeBits(mesh().nume, {e}));
    ExpectSound();
    // Dead vertex gone, grid vertex (1,0) (the merged face's two-edged bottom middle) removed;
    // (1,1) keeps three edges.
    EXPECT_EQ(mesh().numv, 12 - 1);
    int twoEdged = 0;
    for (int v = 0; v < mesh().numv; ++v) twoEdged += mesh().vedg[static_cast<size_t>(v)].Count() == 2 ? 1 : 0;
    EXPECT_EQ(twoEdged, 4);  // the four grid corners
    EXPECT_EQ(mesh().numf, 5);
}

// Sets longer than the mesh (a set kept from a larger mesh) are cut to the counts before they
// reach the host: the modifier is handed no element past the end.
TEST_P(TwoEdgeCleanUpTest, SetsAreCutToTheCounts) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(2, 2), 2);
    PolyEditTarget t;
    ASSERT_TRUE(FindEditTarget(t));
    const int nume = mesh().nume, numv = mesh().numv;
    BitArray R(nume + 40);
    R.Set(1);  // the inner edge between faces 0 and 1
    R.Set(nume + 30);
    TwoEdgeCleanUp W(mesh(), MakeBits(numv + 40, {numv + 35}));
    RemoveEdges(t, R);
    W.Run(t);
    ExpectSound();
    EXPECT_EQ(mesh().numf, 3);
    if (IsModifier()) {
        EXPECT_EQ(TraceWithPrefix("SetModifierSelection 2"), std::vector<std::string>{"SetModifierSelection 2 #{2}"});
        EXPECT_EQ(TraceWithPrefix("SetModifierSelection 1"), std::vector<std::string>{"SetModifierSelection 1 #{}"});
    }
}

TOPOTEST_BOTH_KINDS(TwoEdgeCleanUpTest);

}  // namespace
}  // namespace topotest
