// Shared selection operations: open edges, growth and shrink, strict conversion, loops across
// n-gons and loop runs (the Editable Poly write ApplySelection is tested with the write-backs).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mesh/builders.h"
#include "shell/toolkit.h"

namespace {

BitArray Bits(int size, const std::vector<int>& set) {
    BitArray out(size);
    for (int i : set) out.Set(i);
    return out;
}

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// ---- open edges ---------------------------------------------------------------------------------

TEST(OpenEdges, ClosedMeshHasNone) {
    const MNMesh cube = MakeCube();
    const BitArray open = GetOpenEdges(cube);
    EXPECT_EQ(open.GetSize(), cube.nume);
    EXPECT_EQ(open.NumberSet(), 0);
}

TEST(OpenEdges, GridBorderAndNoDeadEdge) {
    MNMesh grid = MakeQuadGrid(2, 2);
    EXPECT_EQ(BitIndices(GetOpenEdges(grid)), (std::vector<int>{0, 3, 4, 5, 8, 9, 10, 11}));
    // A dead edge without a second face is not an open edge.
    grid.e[4].SetFlag(MN_DEAD);
    EXPECT_EQ(BitIndices(GetOpenEdges(grid)), (std::vector<int>{0, 3, 5, 8, 9, 10, 11}));
}

// ---- grow and shrink ----------------------------------------------------------------------------

enum class Fixture { kGrid3, kGrid5 };

MNMesh Build(Fixture f) { return f == Fixture::kGrid3 ? MakeQuadGrid(3, 3) : MakeQuadGrid(5, 5); }
int Width(Fixture f) { return f == Fixture::kGrid3 ? 3 : 5; }

struct GrowCase {
    const char* name;
    bool grow;
    int level;
    Fixture fixture;
    // Elements given as grid coordinates: vertices (i, j), faces (i, j), edges by their two ends.
    std::vector<std::pair<int, int>> input;
    std::vector<std::pair<int, int>> expected;
};

// Edges are given as pairs of grid vertex numbers; vertices and faces as (i, j).
int Element(const MNMesh& m, Fixture f, int level, std::pair<int, int> x) {
    const int w = Width(f);
    if (level == 1) return GridVert(w, x.first, x.second);
    if (level == 3) return x.second * w + x.first;
    return m.FindEdgeFromVertToVert(x.first, x.second);
}

int Count(const MNMesh& m, int level) { return level == 1 ? m.numv : level == 2 ? m.nume : m.numf; }

class GrowShrink : public ::testing::TestWithParam<GrowCase> {};

TEST_P(GrowShrink, OneStepFromTheInput) {
    const GrowCase& c = GetParam();
    const MNMesh m = Build(c.fixture);
    const int lvl = c.level == 0 ? 1 : c.level;
    BitArray in(Count(m, lvl));
    for (auto x : c.input) in.Set(Element(m, c.fixture, lvl, x));
    std::vector<int> expected;
    for (auto x : c.expected) expected.push_back(Element(m, c.fixture, lvl, x));
    const BitArray out = c.grow ? GrowSelection(c.level, m, in) : ShrinkSelection(c.level, m, in);
    EXPECT_EQ(out.GetSize(), in.GetSize());
    EXPECT_EQ(BitIndices(out), Sorted(expected));
}

// Edge pairs below use vertex numbers of the 3 x 3 grid (vertex (i, j) = 4 j + i).
INSTANTIATE_TEST_SUITE_P(
    Grids, GrowShrink,
    ::testing::Values(
        GrowCase{"GrowVertexValenceFour", true, 1, Fixture::kGrid3, {{1, 1}},
                 {{1, 1}, {0, 1}, {2, 1}, {1, 0}, {1, 2}}},
        // Two steps' worth of neighbours are not reached in one call.
        GrowCase{"GrowVertexNoCascade", true, 1, Fixture::kGrid3, {{0, 0}}, {{0, 0}, {1, 0}, {0, 1}}},
        GrowCase{"GrowFaceTouchesEightAroundIt", true, 3, Fixture::kGrid3, {{1, 1}},
                 {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        GrowCase{"GrowFaceCorner", true, 3, Fixture::kGrid3, {{0, 0}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        // Edge 5-6 (the inner edge from (1,1) to (2,1)): every edge at vertex 5 or 6.
        GrowCase{"GrowEdgeByItsEnds", true, 2, Fixture::kGrid3, {{5, 6}},
                 {{5, 6}, {4, 5}, {1, 5}, {5, 9}, {6, 7}, {2, 6}, {6, 10}}},
        GrowCase{"GrowLevelZeroIsACopy", true, 0, Fixture::kGrid3, {{1, 1}, {3, 3}}, {{1, 1}, {3, 3}}},
        // Every selected vertex has an unselected neighbour.
        GrowCase{"ShrinkVertexAllOnTheRim", false, 1, Fixture::kGrid3, {{1, 1}, {2, 1}, {1, 2}}, {}},
        GrowCase{"ShrinkVertexBlockKeepsCentre", false, 1, Fixture::kGrid5,
                 {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}, {{2, 2}}},
        GrowCase{"ShrinkFaceBlockKeepsCentre", false, 3, Fixture::kGrid5,
                 {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}, {{2, 2}}},
        // A whole selected row loop: each of its vertices also ends an unselected edge.
        GrowCase{"ShrinkEdgeRowLoopVanishes", false, 2, Fixture::kGrid3, {{4, 5}, {5, 6}, {6, 7}}, {}},
        GrowCase{"ShrinkAllFacesKeepsAll", false, 3, Fixture::kGrid3,
                 {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
                 {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        GrowCase{"ShrinkLevelZeroIsACopy", false, 0, Fixture::kGrid3, {{1, 1}}, {{1, 1}}}),
    [](const ::testing::TestParamInfo<GrowCase>& info) { return std::string(info.param.name); });

TEST(GrowShrink, ShortSetsAreReadAsClearBeyondTheirEnd) {
    const MNMesh m = MakeQuadGrid(3, 3);
    // Vertex 1 selected in a 3-bit set: its neighbour 5 lies beyond the set and is dropped.
    const BitArray grown = GrowSelection(1, m, Bits(3, {1}));
    EXPECT_EQ(grown.GetSize(), 3);
    EXPECT_EQ(BitIndices(grown), (std::vector<int>{0, 1, 2}));
    const BitArray shrunk = ShrinkSelection(3, m, Bits(2, {0, 1}));
    EXPECT_EQ(shrunk.GetSize(), 2);
    EXPECT_EQ(shrunk.NumberSet(), 0);
}

// ---- strict conversion --------------------------------------------------------------------------

struct StrictCase {
    const char* name;
    int from, to;
    std::vector<int> input;
    std::vector<int> expected;
    int expectedLength;  // -1: the target level's count of the grid with the isolated vertex
};

class Strict : public ::testing::TestWithParam<StrictCase> {};

// The 2 x 2 grid (numbers in algebra_test.cpp) with isolated vertex 9 appended.
MNMesh GridWithIsolatedVertex() {
    MNMesh m = MakeQuadGrid(2, 2);
    m.NewVert(Point3(5.0f, 5.0f, 0.0f));
    return m;
}

TEST_P(Strict, AllPartsSet) {
    const StrictCase& c = GetParam();
    const MNMesh m = GridWithIsolatedVertex();
    const BitArray in = Bits(Count(m, c.from), c.input);
    const BitArray out = ConvertSelectionStrict(c.from, c.to, m, in);
    EXPECT_EQ(out.GetSize(), c.expectedLength < 0 ? Count(m, c.to) : c.expectedLength);
    EXPECT_EQ(BitIndices(out), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, Strict,
    ::testing::Values(
        StrictCase{"VertsToEdges", 1, 2, {0, 1, 3, 4}, {0, 1, 2, 3}, -1},
        StrictCase{"VertsToFaces", 1, 3, {0, 1, 3, 4, 5}, {0}, -1},
        StrictCase{"EdgesToVertsIsolatedAlwaysSet", 2, 1, {0, 3}, {0, 9}, -1},
        StrictCase{"EdgesToVertsNoEdges", 2, 1, {}, {9}, -1},
        StrictCase{"EdgesToFaces", 2, 3, {0, 1, 2, 3, 6}, {0}, -1},
        StrictCase{"FacesToVerts", 3, 1, {0, 1}, {0, 1, 2, 9}, -1},
        StrictCase{"FacesToEdgesNeverBorder", 3, 2, {0, 1, 2, 3}, {1, 2, 6, 7}, -1},
        StrictCase{"FacesToEdgesOneFaceNone", 3, 2, {0}, {}, -1},
        StrictCase{"SameLevelVerts", 1, 1, {0}, {}, 0},
        StrictCase{"SameLevelEdges", 2, 2, {0}, {}, 0},
        StrictCase{"SameLevelFaces", 3, 3, {0}, {}, 0},
        StrictCase{"UnknownLevel", 0, 2, {0}, {}, 0},
        StrictCase{"UnknownTarget", 1, 4, {0}, {}, 0}),
    [](const ::testing::TestParamInfo<StrictCase>& info) { return std::string(info.param.name); });

// ---- loops across n-gons ------------------------------------------------------------------------
// Two hexagons stacked on the left of a 3 x 3 grid of vertex rows (vertex (i, j) = 4 j + i):
//
//   12 --- 13 --- 14 --- 15      F4 F5 F6 quads
//    |  F4  |  F5  |  F6  |
//    8 ---- 9 --- 10 --- 11
//    |       F2     |  F3 |      F2 hexagon (4 5 6 10 9 8), F3 quad
//    4 ---- 5 ----- 6 ---- 7
//    |       F0     |  F1 |      F0 hexagon (0 1 2 6 5 4), F1 quad
//    0 ---- 1 ----- 2 ---- 3
//
// Inner edges next to a hexagon: 2-6, 6-5, 5-4, 6-10, 10-9, 9-8; inner edges between quads only:
// 6-7, 10-11, 9-13, 10-14.
MNMesh HexagonPair() {
    std::vector<Point3> pts;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) pts.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
    MNMesh m;
    std::string error;
    const bool ok = m.Build(pts,
                            {{0, 1, 2, 6, 5, 4},
                             {2, 3, 7, 6},
                             {4, 5, 6, 10, 9, 8},
                             {6, 7, 11, 10},
                             {8, 9, 13, 12},
                             {9, 10, 14, 13},
                             {10, 11, 15, 14}},
                            &error);
    EXPECT_TRUE(ok) << error;
    return m;
}

std::vector<int> EdgesOf(const MNMesh& m, const std::vector<std::pair<int, int>>& pairs) {
    std::vector<int> out;
    for (auto p : pairs) {
        const int e = m.FindEdgeFromVertToVert(p.first, p.second);
        EXPECT_GE(e, 0) << p.first << "-" << p.second;
        out.push_back(e);
    }
    return Sorted(out);
}

const std::vector<std::pair<int, int>> kHexInner = {{2, 6}, {6, 5}, {5, 4}, {6, 10}, {10, 9}, {9, 8}};

TEST(LoopAcrossNgons, WithoutNgonsEqualsTheHostLoop) {
    const MNMesh torus = MakeTorus(8, 6);
    for (int seed : {0, 5, 17}) {
        BitArray ours(torus.nume);
        ours.Set(seed);
        BitArray host = ours;
        SelectLoopAcrossNgons(torus, ours);
        torus.SelectEdgeLoop(host);
        EXPECT_EQ(ours, host) << "seed " << seed;
        EXPECT_GT(ours.NumberSet(), 1);
    }
}

TEST(LoopAcrossNgons, GrowsOverNgonInnerEdgesOnly) {
    const MNMesh m = HexagonPair();
    BitArray edges(m.nume);
    edges.Set(m.FindEdgeFromVertToVert(5, 4));
    SelectLoopAcrossNgons(m, edges);
    EXPECT_EQ(edges.GetSize(), m.nume);
    EXPECT_EQ(BitIndices(edges), EdgesOf(m, kHexInner));
}

TEST(LoopAcrossNgons, QuadEdgesDoNotSeedTheGrowth) {
    const MNMesh m = HexagonPair();
    BitArray edges(m.nume);
    edges.Set(m.FindEdgeFromVertToVert(9, 13));
    SelectLoopAcrossNgons(m, edges);
    EXPECT_EQ(BitIndices(edges), EdgesOf(m, {{9, 13}}));
}

TEST(LoopAcrossNgons, OpenEdgeOfANgonDoesNotSeed) {
    const MNMesh m = HexagonPair();
    BitArray edges(m.nume);
    edges.Set(m.FindEdgeFromVertToVert(0, 1));
    SelectLoopAcrossNgons(m, edges);
    BitArray host(m.nume);
    host.Set(m.FindEdgeFromVertToVert(0, 1));
    m.SelectEdgeLoop(host);
    EXPECT_EQ(edges, host);
}

// ---- loop runs ----------------------------------------------------------------------------------

std::vector<std::vector<int>> RunsOf(const std::vector<BitArray>& runs, int nume) {
    std::vector<std::vector<int>> out;
    for (const BitArray& r : runs) {
        EXPECT_EQ(r.GetSize(), nume);
        out.push_back(BitIndices(r));
    }
    return out;
}

// Edge of the 4 x 4 grid between vertices (i0, j0) and (i1, j1).
int E4(const MNMesh& m, int i0, int j0, int i1, int j1) { return GridEdge(m, 4, i0, j0, i1, j1); }

TEST(LoopRuns, NoSelectedEdgesGiveNoRuns) {
    const MNMesh m = MakeQuadGrid(4, 4);
    EXPECT_TRUE(SplitEdgesIntoLoopRuns(m, BitArray(m.nume), 0).empty());
    EXPECT_TRUE(SplitEdgesIntoLoopRuns(m, BitArray(0), 1).empty());
}

TEST(LoopRuns, GapSplitsALoopIntoTwoRuns) {
    const MNMesh m = MakeQuadGrid(4, 4);
    const int a = E4(m, 0, 2, 1, 2), b = E4(m, 2, 2, 3, 2), c = E4(m, 3, 2, 4, 2);
    const auto runs = RunsOf(SplitEdgesIntoLoopRuns(m, Bits(m.nume, {a, b, c}), 0), m.nume);
    std::vector<std::vector<int>> expected = {{a}, Sorted({b, c})};
    if (b < a) std::swap(expected[0], expected[1]);
    EXPECT_EQ(runs, expected);
}

TEST(LoopRuns, CrossingLoopsStayApart) {
    const MNMesh m = MakeQuadGrid(4, 4);
    std::vector<int> row, column;
    for (int i = 0; i < 4; ++i) row.push_back(E4(m, i, 2, i + 1, 2));
    for (int j = 0; j < 4; ++j) column.push_back(E4(m, 2, j, 2, j + 1));
    std::vector<int> all = row;
    all.insert(all.end(), column.begin(), column.end());
    const auto runs = RunsOf(SplitEdgesIntoLoopRuns(m, Bits(m.nume, all), 0), m.nume);
    std::vector<std::vector<int>> expected = {Sorted(row), Sorted(column)};
    if (expected[1][0] < expected[0][0]) std::swap(expected[0], expected[1]);
    EXPECT_EQ(runs, expected);
}

TEST(LoopRuns, LoneEdgeIsARunOfOne) {
    const MNMesh m = MakeQuadGrid(4, 4);
    const int a = E4(m, 1, 1, 1, 2), b = E4(m, 3, 3, 4, 3);
    const auto runs = RunsOf(SplitEdgesIntoLoopRuns(m, Bits(m.nume, {a, b}), 0), m.nume);
    EXPECT_EQ(runs, (std::vector<std::vector<int>>{{std::min(a, b)}, {std::max(a, b)}}));
}

TEST(LoopRuns, ClosedLoopIsOneRun) {
    const MNMesh torus = MakeTorus(8, 6);
    BitArray loop(torus.nume);
    loop.Set(3);
    torus.SelectEdgeLoop(loop);
    ASSERT_GT(loop.NumberSet(), 2);
    const auto runs = RunsOf(SplitEdgesIntoLoopRuns(torus, loop, 0), torus.nume);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], BitIndices(loop));
}

TEST(LoopRuns, LongInputIsReadToTheEdgeCount) {
    const MNMesh m = MakeQuadGrid(4, 4);
    BitArray in(m.nume + 20);
    in.Set(E4(m, 0, 1, 1, 1));
    in.Set(m.nume + 5);
    const auto runs = RunsOf(SplitEdgesIntoLoopRuns(m, in, 0), m.nume);
    EXPECT_EQ(runs, (std::vector<std::vector<int>>{{E4(m, 0, 1, 1, 1)}}));
}

// Across n-gons the loop of an edge is the n-gon region; the walks follow each vertex's edge list
// in stored order (creation order). On the hexagon pair: the run of 2-6 walks from 6 to 6-5 and
// on to 5-4; the next uncovered edge 6-10 walks back to 2-6 from 6 and on to 10-9, 9-8 from 10.
TEST(LoopRuns, AcrossNgonsFollowsTheNgonRegion) {
    const MNMesh m = HexagonPair();
    const std::vector<int> inner = EdgesOf(m, kHexInner);
    const BitArray sel = Bits(m.nume, inner);

    const auto plain = RunsOf(SplitEdgesIntoLoopRuns(m, sel, 0), m.nume);
    std::vector<std::vector<int>> singles;
    for (int e : inner) singles.push_back({e});
    EXPECT_EQ(plain, singles);

    const auto across = RunsOf(SplitEdgesIntoLoopRuns(m, sel, 1), m.nume);
    EXPECT_EQ(across, (std::vector<std::vector<int>>{EdgesOf(m, {{2, 6}, {6, 5}, {5, 4}}),
                                                      EdgesOf(m, {{2, 6}, {6, 10}, {10, 9}, {9, 8}})}));
}

// The runs as the rules define them, computed the plain way: one loop per run, the loop's selected
// edges as a set, two walks over the vertices' edge lists.
std::vector<std::vector<int>> ReferenceRuns(const MNMesh& m, const BitArray& edges, int across) {
    std::vector<std::vector<int>> out;
    BitArray covered(m.nume);
    for (int j = 0; j < m.nume; ++j) {
        if (!edges[j] || covered[j]) continue;
        BitArray loop(m.nume);
        loop.Set(j);
        if (across)
            SelectLoopAcrossNgons(m, loop);
        else
            m.SelectEdgeLoop(loop);
        const BitArray a = IntersectSelections(edges, loop);
        BitArray run(m.nume);
        run.Set(j);
        for (int end : {m.e[static_cast<size_t>(j)].v1, m.e[static_cast<size_t>(j)].v2}) {
            BitArray visited(m.nume);
            visited.Set(j);
            int previous = j, vert = end;
            for (bool moved = true; moved;) {
                moved = false;
                const Tab<int>& list = m.vedg[static_cast<size_t>(vert)];
                for (int k = 0; k < list.Count(); ++k) {
                    const int e = list[k];
                    if (a[e] && e != previous && !visited[e]) {
                        run.Set(e);
                        visited.Set(e);
                        previous = e;
                        vert = m.e[static_cast<size_t>(e)].OtherVert(vert);
                        moved = true;
                        break;
                    }
                }
            }
        }
        covered = CombineSelections(covered, run);
        out.push_back(BitIndices(run));
    }
    return out;
}

// A wide grid of hexagons (pairs of cells merged along x) with a border row of quads on top.
MNMesh HexagonField(int pairs, int rows) {
    const int w = pairs * 2;
    std::vector<Point3> pts;
    for (int j = 0; j <= rows + 1; ++j)
        for (int i = 0; i <= w; ++i) pts.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
    auto vid = [w](int i, int j) { return j * (w + 1) + i; };
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < w; i += 2)
            faces.push_back({vid(i, j), vid(i + 1, j), vid(i + 2, j), vid(i + 2, j + 1), vid(i + 1, j + 1),
                             vid(i, j + 1)});
    for (int i = 0; i < w; ++i) faces.push_back({vid(i, rows), vid(i + 1, rows), vid(i + 1, rows + 1), vid(i, rows + 1)});
    MNMesh m;
    EXPECT_TRUE(m.Build(pts, faces));
    return m;
}

struct RunFixture {
    const char* name;
    MNMesh (*make)();
};

class LoopRunsReference : public ::testing::TestWithParam<RunFixture> {};

TEST_P(LoopRunsReference, SameRunsAsThePlainRules) {
    const MNMesh m = GetParam().make();
    unsigned state = 12345u;
    for (int density : {2, 3, 5}) {
        BitArray sel(m.nume);
        for (int e = 0; e < m.nume; ++e) {
            state = state * 1103515245u + 12345u;
            if ((state >> 16) % static_cast<unsigned>(density) != 0) sel.Set(e);
        }
        for (int across : {0, 1}) {
            const std::vector<std::vector<int>> expected = ReferenceRuns(m, sel, across);
            EXPECT_EQ(RunsOf(SplitEdgesIntoLoopRuns(m, sel, across), m.nume), expected)
                << "density " << density << " across " << across;
            EXPECT_EQ(SplitEdgesIntoLoopRunLists(m, sel, across), expected)
                << "density " << density << " across " << across;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, LoopRunsReference,
    ::testing::Values(RunFixture{"HexagonField", [] { return HexagonField(4, 3); }},
                      RunFixture{"HexagonPair", HexagonPair},
                      RunFixture{"CappedCylinder", [] { return MakeCylinder(6, 3, true); }},
                      RunFixture{"Torus", [] { return MakeTorus(6, 5); }},
                      RunFixture{"Grid", [] { return MakeQuadGrid(5, 4); }},
                      RunFixture{"StripWithNgon", MakeStripWithNgon},
                      RunFixture{"MixedPatch", MakeMixedPatch}),
    [](const ::testing::TestParamInfo<RunFixture>& info) { return std::string(info.param.name); });

}  // namespace
