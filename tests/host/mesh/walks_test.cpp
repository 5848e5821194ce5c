// Edge loops and rings: straight grid lines, open borders, closed loops, poles, triangles and
// n-gons.
#include <functional>
#include <utility>

#include "mesh_testing.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Turns vertex pairs into edge indices, sorted so that they compare with BitIndices. Duplicates
// are kept, so an expected list has to name each edge once.
std::vector<int> EdgesOf(const MNMesh& m, const Pairs& pairs) {
    std::vector<int> out;
    for (const auto& p : pairs) {
        const int e = m.FindEdgeFromVertToVert(p.first, p.second);
        // A missing edge fails the test but does not stop it: the -1 still goes into the list.
        EXPECT_GE(e, 0) << "no edge " << p.first << "-" << p.second;
        out.push_back(e);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Calls pair for 0 to n - 1. A line through n cells has n edges, while a ring across n cells has n
// + 1 edges unless it closes on itself.
Pairs Span(int n, const std::function<std::pair<int, int>(int)>& pair) {
    Pairs out;
    for (int i = 0; i < n; ++i) out.push_back(pair(i));
    return out;
}

int G(int i, int j) { return GridVert(4, i, j); }
// The column wraps, so a span can name the closing edge: C6(1, 6) is 6 + 0 = 6, the same vertex as
// C6(1, 0).
int C6(int r, int k) { return r * 6 + (k % 6); }  // 6-sided cylinder vertex
// Both directions wrap: T(6, 0) is T(0, 0), and T(2, 4) is T(2, 0).
int T(int i, int j) { return (i % 6) * 4 + (j % 4); }  // 6 x 4 torus vertex

// Seeds and results are given as vertex pairs, so the tables do not depend on how a builder
// numbers its edges. The mesh comes from a function and is built only when its case runs.
struct WalkCase {
    const char* name;
    std::function<MNMesh()> make;
    Pairs seeds;
    Pairs expect;
};

// Sets the seed edges, lets the walk extend the same bit array in place, and compares the whole
// result, so an edge too many fails just as a missing one does.
void RunWalks(const std::vector<WalkCase>& cases, bool ring) {
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MNMesh m = c.make();
        const std::vector<int> seeds = EdgesOf(m, c.seeds);
        BitArray b(m.nume);
        for (int s : seeds) b.Set(s);
        if (ring)
            m.SelectEdgeRing(b);
        else
            m.SelectEdgeLoop(b);
        // A walk must leave the array at one bit per edge.
        EXPECT_EQ(b.GetSize(), m.nume);
        EXPECT_EQ(BitIndices(b), EdgesOf(m, c.expect));
    }
}

MNMesh Grid4() { return MakeQuadGrid(4, 4); }

}  // namespace

// Loops go straight on through a vertex where four quads meet and follow an open border along its
// quads. Poles, triangles and n-gons end them. A closed loop is listed once around: 6 edges on the
// cylinder, not 7.
TEST(MNMeshLoop, FollowsTheHostRules) {
    const std::vector<WalkCase> cases = {
        {"inner grid line ends at the borders", Grid4, {{G(1, 2), G(2, 2)}},
         Span(4, [](int i) { return std::make_pair(G(i, 2), G(i + 1, 2)); })},
        {"inner vertical line", Grid4, {{G(2, 1), G(2, 2)}},
         Span(4, [](int j) { return std::make_pair(G(2, j), G(2, j + 1)); })},
        {"open border runs to the corners", Grid4, {{G(1, 0), G(2, 0)}},
         Span(4, [](int i) { return std::make_pair(G(i, 0), G(i + 1, 0)); })},
        {"border edge at a corner", Grid4, {{G(0, 0), G(0, 1)}},
         Span(4, [](int j) { return std::make_pair(G(0, j), G(0, j + 1)); })},
        {"closed ring of a cylinder", [] { return MakeCylinder(6, 3, false); }, {{C6(1, 2), C6(1, 3)}},
         Span(6, [](int k) { return std::make_pair(C6(1, k), C6(1, k + 1)); })},
        {"closed open border of a cylinder", [] { return MakeCylinder(6, 3, false); }, {{C6(0, 4), C6(0, 5)}},
         Span(6, [](int k) { return std::make_pair(C6(0, k), C6(0, k + 1)); })},
        {"column of a cylinder ends at its borders", [] { return MakeCylinder(6, 3, false); }, {{C6(1, 0), C6(2, 0)}},
         Span(3, [](int r) { return std::make_pair(C6(r, 0), C6(r + 1, 0)); })},
        {"edge beside an n-gon cap stops", [] { return MakeCylinder(6, 2, true); }, {{C6(0, 0), C6(0, 1)}},
         {{C6(0, 0), C6(0, 1)}}},
        {"column between caps", [] { return MakeCylinder(6, 2, true); }, {{C6(0, 3), C6(1, 3)}},
         {{C6(0, 3), C6(1, 3)}, {C6(1, 3), C6(2, 3)}}},
        {"through a vertex of four quads", [] { return MakePole(4); }, {{0, 1}}, {{0, 1}, {0, 5}}},
        {"stops at a pole", [] { return MakePole(5); }, {{0, 1}}, {{0, 1}}},
        {"stops at triangles", [] { return MakeTriangleFan(4); }, {{0, 1}}, {{0, 1}}},
        {"border stops where an n-gon starts", MakeStripWithNgon, {{0, 1}}, {{0, 1}, {1, 2}}},
        {"border beyond the n-gon", MakeStripWithNgon, {{4, 5}}, {{3, 4}, {4, 5}}},
        {"side of the n-gon", MakeStripWithNgon, {{2, 12}}, {{2, 12}}},
        {"torus around", [] { return MakeTorus(6, 4); }, {{T(0, 0), T(1, 0)}},
         Span(6, [](int i) { return std::make_pair(T(i, 0), T(i + 1, 0)); })},
        {"torus through the tube", [] { return MakeTorus(6, 4); }, {{T(2, 1), T(2, 2)}},
         Span(4, [](int j) { return std::make_pair(T(2, j), T(2, j + 1)); })},
        {"several seeds", Grid4, {{G(0, 1), G(1, 1)}, {G(3, 1), G(4, 1)}, {G(1, 3), G(1, 4)}},
         [] {
             // Two of the seeds lie on the same row j = 1, so together they give only its 4 edges.
             // The third seed adds the column i = 1, which crosses the row at a vertex and shares
             // no edge with it.
             Pairs p = Span(4, [](int i) { return std::make_pair(G(i, 1), G(i + 1, 1)); });
             for (int j = 0; j < 4; ++j) p.push_back({G(1, j), G(1, j + 1)});
             return p;
         }()},
    };
    RunWalks(cases, false);
}

// A ring steps from one side of a quad to the opposite side. Four quads in a row therefore give 5
// edges, while 6 quads around a cylinder give 6, because the last step returns to the seed. A side
// shared with an n-gon or triangle is still selected, but not crossed.
TEST(MNMeshRing, CrossesQuadsOnly) {
    const std::vector<WalkCase> cases = {
        {"grid row, border sides included", Grid4, {{G(1, 0), G(1, 1)}},
         Span(5, [](int i) { return std::make_pair(G(i, 0), G(i, 1)); })},
        {"from a border side", Grid4, {{G(2, 0), G(3, 0)}},
         Span(5, [](int j) { return std::make_pair(G(2, j), G(3, j)); })},
        {"closed around a cylinder", [] { return MakeCylinder(6, 2, false); }, {{C6(0, 3), C6(1, 3)}},
         Span(6, [](int k) { return std::make_pair(C6(0, k), C6(1, k)); })},
        {"up a cylinder", [] { return MakeCylinder(6, 2, false); }, {{C6(1, 0), C6(1, 1)}},
         Span(3, [](int r) { return std::make_pair(C6(r, 0), C6(r, 1)); })},
        {"up to the caps, which stop it", [] { return MakeCylinder(6, 2, true); }, {{C6(0, 0), C6(0, 1)}},
         Span(3, [](int r) { return std::make_pair(C6(r, 0), C6(r, 1)); })},
        {"stops at the n-gon, its side included", MakeStripWithNgon, {{0, 6}}, {{0, 6}, {1, 7}, {2, 8}}},
        {"other side of the n-gon", MakeStripWithNgon, {{4, 10}}, {{3, 9}, {4, 10}, {5, 11}}},
        {"stops at a triangle", MakeMixedPatch, {{1, 4}}, {{1, 4}, {5, 0}}},
        {"triangles only", [] { return MakeTriangleFan(5); }, {{0, 1}}, {{0, 1}}},
        {"torus ring closes", [] { return MakeTorus(6, 4); }, {{T(0, 0), T(1, 0)}},
         Span(4, [](int j) { return std::make_pair(T(0, j), T(1, j)); })},
    };
    RunWalks(cases, true);
}

TEST(MNMeshWalks, KeepSetBitsAndIgnoreDeadSeeds) {
    MNMesh m = MakeGridWithDeadElements();
    int dead = -1;
    // Takes the first dead edge; the loop condition stops the search once one is found.
    for (int i = 0; i < m.nume && dead < 0; ++i)
        if (m.E(i)->GetFlag(MN_DEAD)) dead = i;
    // Without a dead edge in the mesh the checks below would prove nothing.
    ASSERT_GE(dead, 0);
    BitArray b(3);  // shorter than the edge count: resized, bits kept
    b.Set(0);
    BitArray loop = b, ring = b;
    // Passing 1 keeps the bits already set while growing. This copy is sized here so that the dead
    // bit fits; the ring copy stays at 3 bits, to test that the walk itself resizes it.
    loop.SetSize(m.nume, 1);
    loop.Set(dead);
    m.SelectEdgeLoop(loop);
    // A dead seed starts no walk, yet its bit is not cleared either.
    EXPECT_TRUE(loop[dead]);
    EXPECT_TRUE(loop[0]);
    m.SelectEdgeRing(ring);
    EXPECT_EQ(ring.GetSize(), m.nume);
    EXPECT_TRUE(ring[0]);
    // Edge 0 (bottom of face 0) rings up the first column: faces 0, 3 and 6 are live quads.
    EXPECT_EQ(ring.NumberSet(), 4);
}
