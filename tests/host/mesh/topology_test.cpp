// The host's topology operations: results, numbering, list order, selection left, refusals.
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "host/core/random.h"

#include "mesh/in_place_paths.h"
#include "mesh_testing.h"

// ---- create and delete ----------------------------------------------------------------------

TEST(MNMeshCreateFace, AcceptsAMatchingFaceAndRefusesBadOnes) {
    MNMesh base = MakeQuadGrid(1, 1);  // face (0, 1, 3, 2)
    base.InitMap(1);
    const int a = base.NewVert(Point3(2.0f, 0.0f, 0.0f));
    const int b = base.NewVert(Point3(2.0f, 1.0f, 0.0f));
    const int deadV = base.NewVert(Point3(3.0f, 0.0f, 0.0f));
    base.V(deadV)->SetFlag(MN_DEAD);
    ASSERT_SOUND(base);

    const struct {
        const char* name;
        std::vector<int> corners;
    } refused[] = {
        {"runs along an edge in its face's direction", {1, 3, b, a}},
        {"repeated vertex", {1, a, a, b}},
        {"two corners", {1, a}},
        {"bad index", {1, a, 99}},
        {"negative index", {1, a, -4}},
        {"dead vertex", {1, a, deadV}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        MNMesh m = base;
        EXPECT_EQ(m.CreateFace(static_cast<int>(c.corners.size()), c.corners.data()), -1);
        EXPECT_EQ(m.numf, 1);
        EXPECT_EQ(m.nume, 4);
        EXPECT_EQ(m.M(1)->numv, 4);
        EXPECT_SOUND(m);
    }

    MNMesh m = base;
    const int corners[] = {1, a, b, 3};
    EXPECT_EQ(m.CreateFace(4, corners), 1);
    ASSERT_SOUND(m);
    EXPECT_EQ(m.nume, 7);  // 1-a, a-b, b-3 appended in corner order
    EXPECT_EQ(m.E(4)->v1, 1);
    EXPECT_EQ(m.E(4)->v2, a);
    EXPECT_EQ(m.E(6)->v1, b);
    EXPECT_EQ(m.E(1)->f2, 1);
    EXPECT_EQ(m.F(1)->flags, 0u);
    // Map corners of vertices that had one are shared; the others are new.
    EXPECT_EQ(List(m.MF(1, 1)->tv), (std::vector<int>{1, 4, 5, 3}));
    EXPECT_EQ(m.M(1)->numv, 6);
    // A third face on edge 1-3 is refused.
    const int c = m.NewVert(Point3(1.0f, 2.0f, 0.0f));
    const int third[] = {3, 1, c};
    EXPECT_EQ(m.CreateFace(3, third), -1);
    EXPECT_SOUND(m);
}

TEST(MNMeshDeleteFaces, EdgesGoWithTheirLastFaceAndOpenEdgesKeepF1) {
    for (bool iso : {false, true}) {
        SCOPED_TRACE(iso);
        MNMesh m = MakeQuadGrid(2, 2);
        m.InitMap(1);
        m.F(1)->SetFlag(MN_SEL);
        m.DeleteFaceSet(FaceBits(m, {0}), iso);
        ASSERT_SOUND(m);
        EXPECT_TRUE(m.F(0)->GetFlag(MN_DEAD));
        EXPECT_TRUE(m.F(1)->GetFlag(MN_SEL));
        EXPECT_TRUE(m.E(0)->GetFlag(MN_DEAD));
        EXPECT_TRUE(m.E(3)->GetFlag(MN_DEAD));
        // Edge 1 ran 1 -> 4 for face 0; face 1 is its only face now and runs 4 -> 1.
        EXPECT_EQ(m.E(1)->f1, 1);
        EXPECT_EQ(m.E(1)->f2, -1);
        EXPECT_EQ(m.E(1)->v1, 4);
        EXPECT_EQ(m.E(1)->v2, 1);
        EXPECT_EQ(m.E(2)->f1, 2);
        EXPECT_EQ(m.V(0)->GetFlag(MN_DEAD), iso);
        EXPECT_EQ(m.vedg[0].Count(), 0);
        EXPECT_FALSE(m.V(1)->GetFlag(MN_DEAD));
        m.CollapseDeadStructs();
        ASSERT_SOUND(m);
        EXPECT_EQ(m.numf, 3);
        EXPECT_EQ(m.nume, 10);
        EXPECT_EQ(m.numv, iso ? 8 : 9);
        EXPECT_TRUE(m.F(0)->GetFlag(MN_SEL));  // old face 1
    }
}

// ---- divide ---------------------------------------------------------------------------------

TEST(MNMeshDivideEdge, NewVertexLastNearPieceKeepsTheIndex) {
    MNMesh m = MakeQuadGrid(2, 2);
    m.InitMap(1);
    m.E(1)->SetFlag(MN_SEL);
    const int w = m.DivideEdge(1, 0.25f);  // edge 1 runs 1 -> 4 between faces 0 and 1
    ASSERT_SOUND(m);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(w, m.numv - 1);
    EXPECT_EQ(m.P(w), Point3(1.0f, 0.25f, 0.0f));
    EXPECT_EQ(m.V(w)->flags, 0u);
    EXPECT_EQ(m.E(1)->v1, 1);
    EXPECT_EQ(m.E(1)->v2, w);
    EXPECT_EQ(m.E(12)->v1, w);
    EXPECT_EQ(m.E(12)->v2, 4);
    EXPECT_TRUE(m.E(12)->GetFlag(MN_SEL));  // both pieces keep the edge's flags
    EXPECT_EQ(List(m.vedg[w]), (std::vector<int>{1, 12}));
    EXPECT_EQ(List(m.vfac[w]), (std::vector<int>{0, 1}));
    EXPECT_EQ(List(m.vedg[4]), (std::vector<int>{12, 2, 6, 7}));  // in the old edge's place
    EXPECT_EQ(Corners(m, 0), (std::vector<int>{0, 1, w, 4, 3}));
    EXPECT_EQ(Corners(m, 1), (std::vector<int>{1, 2, 5, 4, w}));
    // The faces shared their map vertices along the edge, so they share the new one.
    EXPECT_EQ(m.M(1)->numv, 10);
    EXPECT_EQ(m.MF(1, 0)->tv[2], 9);
    EXPECT_EQ(m.MF(1, 1)->tv[4], 9);
    EXPECT_EQ(m.M(1)->V(9), Point3(1.0f, 0.25f, 0.0f));
}

TEST(MNMeshDivideEdge, SeamsBordersAndBadInput) {
    MNMesh m = MakeQuadGrid(2, 1);
    const std::vector<Point3> uv = {Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f),
                                    Point3(0.0f, 1.0f, 0.0f), Point3(5.0f, 0.0f, 0.0f), Point3(6.0f, 0.0f, 0.0f),
                                    Point3(6.0f, 1.0f, 0.0f), Point3(5.0f, 1.0f, 0.0f)};
    ASSERT_TRUE(m.SetMapChannel(1, uv, {{0, 1, 2, 3}, {4, 5, 6, 7}}));
    m.DivideEdge(1, 0.5f);  // the seam between the islands
    ASSERT_SOUND(m);
    EXPECT_EQ(m.M(1)->numv, 10);  // one new map vertex per side of the seam
    EXPECT_EQ(m.M(1)->V(m.MF(1, 0)->tv[2]), Point3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(m.M(1)->V(m.MF(1, 1)->tv[4]), Point3(5.0f, 0.5f, 0.0f));

    const int border = m.DivideEdge(0, 0.5f);
    ASSERT_SOUND(m);
    EXPECT_EQ(List(m.vfac[border]), (std::vector<int>{0}));
    EXPECT_EQ(m.vedg[border].Count(), 2);

    const int before = m.numv;
    EXPECT_EQ(m.DivideEdge(99, 0.5f), -1);
    EXPECT_EQ(m.DivideEdge(-1, 0.5f), -1);
    EXPECT_EQ(m.numv, before);
    const Point3 far = m.P(m.E(2)->v2);
    const int clamped = m.DivideEdge(2, 7.0f);  // fractions are clamped to the edge
    EXPECT_EQ(m.P(clamped), far);
    EXPECT_SOUND(m);
}

// ---- connect --------------------------------------------------------------------------------

TEST(MNMeshConnectVertices, CutsAndTheirNumbering) {
    const struct {
        const char* name;
        std::function<MNMesh()> make;
        std::vector<int> verts;
        int newEdges;
        int faces;
        std::vector<std::vector<int>> pieces;  // expected corner lists (face index order)
    } cases[] = {
        {"diagonal of a quad", [] { return MakeQuadGrid(1, 1); }, {0, 3}, 1, 2, {{3, 2, 0}, {0, 1, 3}}},
        {"neighbours are not cut", [] { return MakeQuadGrid(1, 1); }, {0, 1}, 0, 1, {{0, 1, 3, 2}}},
        {"one vertex", [] { return MakeQuadGrid(1, 1); }, {0}, 0, 1, {{0, 1, 3, 2}}},
        {"three corners leave a middle face", MakeStripWithNgon, {2, 3, 13}, 3, 8, {}},
        {"four corners add a fan", MakeStripWithNgon, {2, 3, 9, 8}, 3, 8, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh m = c.make();
        m.E(0)->SetFlag(MN_SEL);
        m.SetAllFlags(MNM_SL_FACE, MN_SEL);
        const int e0 = m.nume;
        BitArray v(m.numv);
        for (int x : c.verts) v.Set(x);
        EXPECT_EQ(m.ConnectVertices(v), c.newEdges);
        ASSERT_SOUND(m);
        EXPECT_EQ(LiveFaces(m), c.faces);
        EXPECT_EQ(m.nume, e0 + c.newEdges);
        for (int i = e0; i < m.nume; ++i) EXPECT_TRUE(m.E(i)->GetFlag(MN_SEL));
        EXPECT_TRUE(m.E(0)->GetFlag(MN_SEL));  // the old selection stays
        for (int i = 0; i < m.numf; ++i) EXPECT_TRUE(m.F(i)->GetFlag(MN_SEL));  // pieces keep flags
        for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(Corners(m, static_cast<int>(i)), c.pieces[i]);
    }
    // The hexagon (2, 12, 3, 9, 13, 8) with 2, 3, 9, 8 set: outer pieces first, then the fan
    // from 2 splits the middle, whose last triangle keeps face 2.
    MNMesh hex = MakeStripWithNgon();
    hex.ConnectVertices(MakeBits(hex.numv, {2, 3, 9, 8}));
    EXPECT_EQ(Corners(hex, 5), (std::vector<int>{2, 12, 3}));
    EXPECT_EQ(Corners(hex, 6), (std::vector<int>{9, 13, 8}));
    EXPECT_EQ(Corners(hex, 7), (std::vector<int>{2, 3, 9}));
    EXPECT_EQ(Corners(hex, 2), (std::vector<int>{9, 8, 2}));
}

TEST(MNMeshConnectEdges, LoopsAcrossFacesWithTwoSetSides) {
    // 3 x 1 grid: bottom 0..3, top 4..7; edge 1 joins 1-5 and edge 5 joins 2-6.
    MNMesh m = MakeQuadGrid(3, 1);
    m.E(0)->SetFlag(MN_SEL);
    EXPECT_EQ(m.ConnectEdges(EdgeBits(m, {1, 5})), 2);
    ASSERT_SOUND(m);
    EXPECT_EQ(m.P(8), Point3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(m.P(9), Point3(2.0f, 0.5f, 0.0f));
    EXPECT_EQ(LiveFaces(m), 4);
    EXPECT_EQ(Corners(m, 0), (std::vector<int>{0, 1, 8, 5, 4}));
    EXPECT_EQ(Corners(m, 1), (std::vector<int>{8, 1, 2, 9}));
    EXPECT_EQ(Corners(m, 3), (std::vector<int>{9, 6, 5, 8}));
    BitArray sel;
    m.getEdgesByFlag(sel, MN_SEL);
    ASSERT_EQ(sel.NumberSet(), 1);  // exactly the new cut
    const MNEdge& cut = *m.E(BitIndices(sel)[0]);
    EXPECT_EQ(std::min(cut.v1, cut.v2), 8);
    EXPECT_EQ(std::max(cut.v1, cut.v2), 9);

    // Two segments: matching heights are joined.
    MNMesh two = MakeQuadGrid(3, 1);
    EXPECT_EQ(two.ConnectEdges(EdgeBits(two, {1, 5}), 2), 4);
    ASSERT_SOUND(two);
    two.getEdgesByFlag(sel, MN_SEL);
    ASSERT_EQ(sel.NumberSet(), 2);
    for (int e : BitIndices(sel)) {
        const MNEdge& x = *two.E(e);
        EXPECT_NEAR(two.P(x.v1).y, two.P(x.v2).y, 1e-6);
        EXPECT_NEAR(std::fabs(two.P(x.v1).x - two.P(x.v2).x), 1.0f, 1e-6);
    }
    EXPECT_NEAR(two.P(8).y, 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(two.P(9).y, 2.0f / 3.0f, 1e-6);

    // All four sides of a quad: midpoints joined around, a diamond in the middle.
    MNMesh quad = MakeQuadGrid(1, 1);
    EXPECT_EQ(quad.ConnectEdges(EdgeBits(quad, {0, 1, 2, 3})), 4);
    ASSERT_SOUND(quad);
    EXPECT_EQ(LiveFaces(quad), 5);
    int triangles = 0;
    for (const MNFace& f : quad.f) triangles += f.deg == 3 ? 1 : 0;
    EXPECT_EQ(triangles, 4);
    EXPECT_NEAR(TotalArea(quad), 1.0f, 1e-5);

    // A set edge with no other set side on its faces is left alone.
    MNMesh lone = MakeQuadGrid(3, 1);
    EXPECT_EQ(lone.ConnectEdges(EdgeBits(lone, {1})), 0);
    EXPECT_EQ(lone.numv, 8);
    EXPECT_SOUND(lone);
}

// ---- remove ---------------------------------------------------------------------------------

TEST(MNMeshRemoveEdges, MergesFacesAndKeepsVertices) {
    MNMesh m = MakeQuadGrid(2, 2);
    m.InitMap(1);
    m.F(1)->SetFlag(MN_SEL);
    EXPECT_EQ(m.RemoveEdges(EdgeBits(m, {1})), 1);
    ASSERT_SOUND(m);
    EXPECT_TRUE(m.F(1)->GetFlag(MN_DEAD));
    EXPECT_TRUE(m.E(1)->GetFlag(MN_DEAD));
    EXPECT_EQ(Corners(m, 0), (std::vector<int>{0, 1, 2, 5, 4, 3}));
    EXPECT_TRUE(m.F(0)->GetFlag(MN_SEL));  // selected because face 1 was
    EXPECT_EQ(List(m.MF(1, 0)->tv), Corners(m, 0));
    EXPECT_EQ(List(m.vfac[5]), (std::vector<int>{0, 3}));  // merged face in face 1's place
    EXPECT_EQ(List(m.vfac[4]), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(m.vedg[1].Count(), 2);
    EXPECT_FALSE(m.V(1)->GetFlag(MN_DEAD));

    // All edges at a vertex: one face around it, the vertex stays without edges.
    MNMesh all = MakeQuadGrid(2, 2);
    EXPECT_EQ(all.RemoveEdges(EdgeBits(all, {1, 2, 6, 7})), 4);
    ASSERT_SOUND(all);
    EXPECT_EQ(LiveFaces(all), 1);
    EXPECT_EQ(Corners(all, 0), (std::vector<int>{0, 1, 2, 5, 8, 7, 6, 3}));
    EXPECT_EQ(all.vedg[4].Count(), 0);
    EXPECT_EQ(all.vfac[4].Count(), 0);
    EXPECT_FALSE(all.V(4)->GetFlag(MN_DEAD));

    // Open edges stay.
    MNMesh open = MakeQuadGrid(2, 2);
    EXPECT_EQ(open.RemoveEdges(EdgeBits(open, {0, 3})), 0);
    EXPECT_EQ(LiveFaces(open), 4);

    // A ring of a cylinder would leave a face with a hole: the closing edges stay.
    MNMesh cyl = MakeCylinder(4, 1, false);
    BitArray vertical(cyl.nume);
    for (int k = 0; k < 4; ++k) vertical.Set(cyl.FindEdgeFromVertToVert(k, 4 + k));
    EXPECT_EQ(cyl.RemoveEdges(vertical), 2);
    ASSERT_SOUND(cyl);
    EXPECT_EQ(LiveFaces(cyl), 2);
    for (const MNFace& f : cyl.f)
        if (!f.GetFlag(MN_DEAD)) {
            std::vector<int> c(f.vtx.begin(), f.vtx.end());
            std::sort(c.begin(), c.end());
            EXPECT_EQ(std::unique(c.begin(), c.end()), c.end());
        }
    cyl.CollapseDeadStructs();
    EXPECT_SOUND(cyl);
}

TEST(MNMeshRemoveVertices, TwoEdgeVerticesInnerVerticesAndRefusals) {
    // Undo a division.
    MNMesh m = MakeQuadGrid(2, 2);
    const int w = m.DivideEdge(1, 0.5f);
    EXPECT_EQ(m.RemoveVertices(VertBits(m, {w})), 1);
    ASSERT_SOUND(m);
    EXPECT_TRUE(m.V(w)->GetFlag(MN_DEAD));
    EXPECT_EQ(m.FindEdgeFromVertToVert(1, 4), 1);  // the lower-numbered edge survives
    EXPECT_TRUE(m.E(12)->GetFlag(MN_DEAD));
    EXPECT_EQ(Corners(m, 0), (std::vector<int>{0, 1, 4, 3}));
    EXPECT_EQ(Corners(m, 1), (std::vector<int>{1, 2, 5, 4}));

    // A grid corner is cut off.
    MNMesh corner = MakeQuadGrid(2, 2);
    EXPECT_EQ(corner.RemoveVertices(VertBits(corner, {0})), 1);
    ASSERT_SOUND(corner);
    EXPECT_EQ(Corners(corner, 0), (std::vector<int>{1, 4, 3}));
    EXPECT_EQ(corner.E(0)->v1, 3);
    EXPECT_EQ(corner.E(0)->v2, 1);
    EXPECT_TRUE(corner.E(3)->GetFlag(MN_DEAD));

    // An inner vertex: its faces merge.
    MNMesh inner = MakeQuadGrid(2, 2);
    EXPECT_EQ(inner.RemoveVertices(VertBits(inner, {4})), 1);
    ASSERT_SOUND(inner);
    EXPECT_EQ(LiveFaces(inner), 1);
    EXPECT_EQ(LiveEdges(inner), 8);
    EXPECT_TRUE(inner.V(4)->GetFlag(MN_DEAD));

    // Two neighbouring two-edge vertices on a border, removed in one call.
    MNMesh pair = MakeQuadGrid(1, 1);
    const int p = pair.DivideEdge(0, 0.3f);
    const int q = pair.DivideEdge(pair.vedg[p][1], 0.5f);
    EXPECT_EQ(pair.RemoveVertices(VertBits(pair, {p, q})), 2);
    ASSERT_SOUND(pair);
    EXPECT_EQ(Corners(pair, 0), (std::vector<int>{0, 1, 3, 2}));

    const struct {
        const char* name;
        std::function<MNMesh()> make;
        int vert;
    } refused[] = {
        {"border vertex with three edges", [] { return MakeQuadGrid(2, 2); }, 1},
        {"corner of a lone triangle", [] { return MakeTriangleFan(3); }, 1},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        MNMesh r = c.make();
        const int faces = r.numf, edges = LiveEdges(r);
        EXPECT_EQ(r.RemoveVertices(VertBits(r, {c.vert})), 0);
        EXPECT_FALSE(r.V(c.vert)->GetFlag(MN_DEAD));
        EXPECT_EQ(LiveFaces(r), faces);
        EXPECT_EQ(LiveEdges(r), edges);
        EXPECT_SOUND(r);
    }

    MNMesh iso = MakeQuadGrid(1, 1);
    const int lone = iso.NewVert(Point3(4.0f, 4.0f, 0.0f));
    EXPECT_EQ(iso.RemoveVertices(VertBits(iso, {lone})), 1);
    EXPECT_TRUE(iso.V(lone)->GetFlag(MN_DEAD));
    EXPECT_SOUND(iso);
}

TEST(MNMeshCollapseEdges, GroupsBecomeOneVertex) {
    MNMesh m = MakeQuadGrid(2, 2);
    EXPECT_EQ(m.CollapseEdges(EdgeBits(m, {1})), 1);
    ASSERT_SOUND(m);
    EXPECT_EQ(m.P(1), Point3(1.0f, 0.5f, 0.0f));
    EXPECT_TRUE(m.V(4)->GetFlag(MN_DEAD));
    EXPECT_EQ(Corners(m, 0), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(Corners(m, 1), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(Corners(m, 2), (std::vector<int>{3, 1, 7, 6}));
    EXPECT_EQ(Corners(m, 3), (std::vector<int>{1, 5, 8, 7}));
    EXPECT_EQ(LiveEdges(m), 11);
    EXPECT_EQ(m.FindEdgeFromVertToVert(1, 3), 2);  // edge 2 (4-3) now ends at 1

    // Collapsing a fan's spoke removes the two triangles on it.
    MNMesh fan = MakeTriangleFan(4);
    EXPECT_EQ(fan.CollapseEdges(EdgeBits(fan, {fan.FindEdgeFromVertToVert(0, 1)})), 1);
    ASSERT_SOUND(fan);
    EXPECT_EQ(LiveFaces(fan), 2);
    EXPECT_EQ(LiveEdges(fan), 5);
    fan.CollapseDeadStructs();
    EXPECT_SOUND(fan);
}

// ---- hide, tessellate ------------------------------------------------------------------------

TEST(MNMeshHide, ByLevel) {
    MNMesh m = MakeQuadGrid(2, 1);
    m.VertexSelect(VertBits(m, {0, 1}));
    m.F(0)->SetFlag(MN_SEL);
    m.HideSelection(MNM_SL_VERTEX);
    BitArray b;
    m.getVerticesByFlag(b, MN_HIDDEN);
    EXPECT_EQ(BitIndices(b), (std::vector<int>{0, 1}));
    m.getVerticesByFlag(b, MN_SEL);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_FALSE(m.F(0)->GetFlag(MN_HIDDEN));
    m.HideUnselected(MNM_SL_FACE);
    EXPECT_TRUE(m.F(1)->GetFlag(MN_HIDDEN));
    EXPECT_FALSE(m.F(0)->GetFlag(MN_HIDDEN));
    m.UnhideAll(MNM_SL_FACE);
    EXPECT_FALSE(m.F(1)->GetFlag(MN_HIDDEN));
    EXPECT_TRUE(m.V(0)->GetFlag(MN_HIDDEN));
    m.UnhideAll(MNM_SL_VERTEX);
    m.getVerticesByFlag(b, MN_HIDDEN);
    EXPECT_TRUE(b.IsEmpty());
    m.HideSelection(MNM_SL_EDGE);  // no edge hiding
    m.getEdgesByFlag(b, MN_HIDDEN);
    EXPECT_TRUE(b.IsEmpty());
}

TEST(MNMeshTessellate, ByFaceAndByEdge) {
    MNMesh m = MakeQuadGrid(1, 1);
    m.InitMap(1);
    m.F(0)->SetFlag(MN_SEL);
    EXPECT_EQ(m.TessellateByFace(FaceBits(m, {0})), 1);
    ASSERT_SOUND(m);
    EXPECT_EQ(m.P(4), Point3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(LiveFaces(m), 4);
    EXPECT_EQ(Corners(m, 0), (std::vector<int>{0, 1, 4}));
    for (const MNFace& f : m.f) EXPECT_TRUE(f.GetFlag(MN_SEL));
    EXPECT_EQ(m.M(1)->V(m.MF(1, 0)->tv[2]), Point3(0.5f, 0.5f, 0.0f));

    MNMesh g = MakeQuadGrid(2, 1);  // face 0 (0, 1, 4, 3), face 1 (1, 2, 5, 4)
    EXPECT_EQ(g.TessellateByEdge(FaceBits(g, {0})), 5);
    ASSERT_SOUND(g);
    EXPECT_EQ(g.P(10), Point3(0.5f, 0.5f, 0.0f));  // centre after the four midpoints
    EXPECT_EQ(Corners(g, 0), (std::vector<int>{0, 6, 10, 9}));
    EXPECT_EQ(g.F(1)->deg, 5);  // the neighbour gained the midpoint of the shared side
    EXPECT_EQ(LiveFaces(g), 5);
    EXPECT_NEAR(TotalArea(g), 2.0f, 1e-5);
}

TEST(MNMeshTessellate, CentreMapVertexIsTheMeanOfTheCornersMapVertices) {
    // Uneven map coordinates, so that a mean over only some corners or over a wrong count shows.
    const std::vector<Point3> uv = {Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(3.0f, 2.0f, 0.0f),
                                    Point3(0.0f, 1.0f, 0.0f)};
    for (bool byFace : {true, false}) {
        MNMesh m = MakeQuadGrid(1, 1);
        ASSERT_TRUE(m.SetMapChannel(1, uv, {{0, 1, 2, 3}}));
        byFace ? m.TessellateByFace(FaceBits(m, {0})) : m.TessellateByEdge(FaceBits(m, {0}));
        ASSERT_SOUND(m);
        const int centre = m.numv - 1;  // appended after the midpoints
        const int k = m.F(0)->VertIndex(centre);
        ASSERT_GE(k, 0) << byFace;
        EXPECT_EQ(m.M(1)->V(m.MF(1, 0)->tv[k]), Point3(1.0f, 0.75f, 0.0f)) << (byFace ? "by face" : "by edge");
    }
}

// ---- edge division applied in place ---------------------------------------------------------

namespace {

// Everything an edge division can change, element by element.
std::string DivisionState(const MNMesh& m) {
    std::ostringstream o;
    o << m.numv << " " << m.nume << " " << m.numf << "\n";
    for (const MNVert& v : m.v) o << v.p.x << "," << v.p.y << "," << v.p.z << ":" << v.flags << " ";
    o << "\n";
    for (const MNEdge& e : m.e) o << e.v1 << "," << e.v2 << "," << e.f1 << "," << e.f2 << ":" << e.flags << " ";
    o << "\n";
    for (const MNFace& f : m.f) {
        o << f.deg << ":" << f.flags << ":" << f.smGroup << ":" << f.material << "[";
        for (int x : f.vtx) o << x << ",";
        o << "|";
        for (int x : f.edg) o << x << ",";
        o << "|";
        Tab<int> tri;
        f.GetTriangles(tri);
        for (int x : tri) o << x << ",";
        o << "] ";
    }
    o << "\n";
    for (size_t i = 0; i < m.vedg.size(); ++i) o << List(m.vedg[i]).size() << ":" << ::testing::PrintToString(List(m.vedg[i])) << ::testing::PrintToString(List(m.vfac[i]));
    for (int ch = 0; ch < m.MNum(); ++ch) {
        const MNMap* map = m.M(ch);
        if (!map) continue;
        o << "\nmap " << ch << " " << map->numv << " " << map->numf << ":";
        for (const Point3& p : map->v) o << p.x << "," << p.y << " ";
        for (const MNMapFace& f : map->f) o << ::testing::PrintToString(List(f.tv));
    }
    return o.str();
}

}  // namespace

// Many random divisions, each made in place and through the general path on two copies: the
// meshes stay identical (orientation, incidence order, sides, triangles, map corners and seams).
TEST(MNMeshDivideEdge, InPlaceDivisionMatchesTheGeneralPath) {
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
    };
    const Case cases[] = {
        {"grid with a map", [] { MNMesh m = MakeQuadGrid(3, 2); m.InitMap(1); return m; }},
        {"capped cylinder with two maps", [] { MNMesh m = MakeCylinder(5, 2, true); m.InitMap(0); m.InitMap(2); return m; }},
        {"torus", [] { return MakeTorus(4, 3); }},
        {"strip with an n-gon", MakeStripWithNgon},
        {"dead elements", MakeGridWithDeadElements},
        {"uneven grid with a map and clipped faces", [] {
             MNMesh m = MakeQuadGrid(4, 3);
             for (int i = 0; i < m.numv; ++i) {
                 Point3& p = m.v[static_cast<size_t>(i)].p;
                 p.z = 0.4f * std::sin(1.3f * p.x + 0.7f * p.y);
                 if (i % 4 == 1) p.x += 0.45f;
             }
             m.RetriangulateAll();
             m.InitMap(1);
             return m;
         }},
        {"grid with map seams at every edge", [] {
             MNMesh m = MakeQuadGrid(4, 3);
             std::vector<Point3> uv;
             std::vector<std::vector<int>> faces;
             for (int i = 0; i < m.numf; ++i) {
                 std::vector<int> corners;
                 for (int k = 0; k < m.F(i)->deg; ++k) {
                     corners.push_back(static_cast<int>(uv.size()));
                     uv.push_back(Point3(0.1f * static_cast<float>(i), 0.3f * static_cast<float>(k), 0.0f));
                 }
                 faces.push_back(corners);
             }
             m.SetMapChannel(2, uv, faces);
             return m;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh fast = c.make(), general = c.make();
        Random rng;
        rng.srand(11);
        for (int step = 0; step < 120; ++step) {
            const int e = rng.rand() % fast.nume;
            const float t = static_cast<float>(rng.rand() % 1000) / 1000.0f;
            const int a = fast.DivideEdge(e, t);
            int b;
            {
                const GeneralPathScope generalPath(HostCtlSetFastEdgeDivision);
                b = general.DivideEdge(e, t);
            }
            ASSERT_EQ(a, b) << "step " << step << " edge " << e;
            ASSERT_EQ(DivisionState(fast), DivisionState(general)) << "step " << step << " edge " << e;
        }
        EXPECT_SOUND(fast);
    }
}

namespace {

// A set of `n` elements, each set with `density` percent chance, drawn from `rng`.
BitArray RandomSet(Random& rng, int n, int density) {
    BitArray b(n);
    for (int i = 0; i < n; ++i)
        if (rng.rand() % 100 < density) b.Set(i);
    return b;
}

// Gives the faces materials and smoothing groups that vary, and selects every `selectEvery`th
// face (from face 1), so the paths compared must carry them.
void MarkFaces(MNMesh& m, int selectEvery) {
    for (int i = 0; i < m.numf; ++i) {
        MNFace& fc = m.f[static_cast<size_t>(i)];
        fc.material = i % 3;
        fc.smGroup = 1u << (i % 4);
        if (i % selectEvery == 1) fc.SetFlag(MN_SEL);
    }
}

}  // namespace

// Many random edge and vertex removals (among divisions that make n-gons), each made with the
// in-place merges and through the general path on two copies: the meshes stay identical, and
// so do the counts returned.
TEST(MNMeshRemoveEdges, InPlaceMergesMatchTheGeneralPath) {
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
    };
    const Case cases[] = {
        {"grid with a map", [] { MNMesh m = MakeQuadGrid(6, 5); m.InitMap(1); return m; }},
        {"capped cylinder with two maps", [] { MNMesh m = MakeCylinder(6, 3, true); m.InitMap(0); m.InitMap(2); return m; }},
        {"torus", [] { return MakeTorus(6, 4); }},
        {"strip with an n-gon", MakeStripWithNgon},
        {"dead elements", MakeGridWithDeadElements},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh fast = c.make();
        MarkFaces(fast, 5);
        MNMesh general = fast;
        Random rng;
        rng.srand(7);
        for (int step = 0; step < 60; ++step) {
            const int op = rng.rand() % 5;
            const int density = 10 + rng.rand() % 50;  // percent of the elements set
            auto bits = [&](int n) { return RandomSet(rng, n, density); };
            int a = 0, g = 0;
            if (op == 4) {
                const int e = rng.rand() % fast.nume;
                a = fast.DivideEdge(e, 0.5f);
                g = general.DivideEdge(e, 0.5f);
            } else if (op == 3) {
                const BitArray set = bits(fast.numv);
                a = fast.RemoveVertices(set);
                const GeneralPathScope generalPath(HostCtlSetFastFaceMerge);
                g = general.RemoveVertices(set);
            } else {
                const BitArray set = bits(fast.nume);
                a = fast.RemoveEdges(set);
                const GeneralPathScope generalPath(HostCtlSetFastFaceMerge);
                g = general.RemoveEdges(set);
            }
            ASSERT_EQ(a, g) << "step " << step << " op " << op;
            ASSERT_EQ(DivisionState(fast), DivisionState(general)) << "step " << step << " op " << op;
        }
        EXPECT_SOUND(fast);
    }
}

// Many random vertex removals (among edge removals and divisions that make two-edged vertices
// on n-gons, on uneven positions so that triangulations are clipped), each made with the
// in-place two-edge removal and through the general path on two copies: the meshes stay
// identical, and so do the counts returned. The sets mix two-edged vertices with inner and
// border vertices of more edges, so both paths alternate within one call.
TEST(MNMeshRemoveVertices, InPlaceTwoEdgeRemovalMatchesTheGeneralPath) {
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
    };
    auto uneven = [](MNMesh m) {
        for (int i = 0; i < m.numv; ++i) {
            Point3& p = m.v[static_cast<size_t>(i)].p;
            p.z += 0.3f * std::sin(1.7f * p.x + 0.4f * p.y);
            if (i % 3 == 1) p.x += 0.35f;
        }
        return m;
    };
    const Case cases[] = {
        {"uneven grid with a map", [&] { MNMesh m = uneven(MakeQuadGrid(7, 6)); m.InitMap(1); return m; }},
        {"flat grid", [] { return MakeQuadGrid(6, 6); }},
        {"capped cylinder with two maps", [] { MNMesh m = MakeCylinder(7, 3, true); m.InitMap(0); m.InitMap(2); return m; }},
        {"torus", [&] { return uneven(MakeTorus(6, 4)); }},
        {"strip with an n-gon", MakeStripWithNgon},
        {"dead elements", MakeGridWithDeadElements},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh fast = c.make();
        MarkFaces(fast, 4);
        for (int i = 0; i < fast.nume; ++i)
            if (i % 3 == 0) fast.e[static_cast<size_t>(i)].SetFlag(MN_SEL);
        MNMesh general = fast;
        Random rng;
        rng.srand(5);
        int twoEdged = 0;
        for (int step = 0; step < 80; ++step) {
            const int op = rng.rand() % 6;
            const int density = 10 + rng.rand() % 70;  // percent of the elements set
            auto bits = [&](int n) { return RandomSet(rng, n, density); };
            int a = 0, g = 0;
            if (op <= 1) {
                for (int k = 0; k < 3; ++k) {
                    const int e = rng.rand() % fast.nume;
                    const float t = static_cast<float>(rng.rand() % 1000) / 1000.0f;
                    a += fast.DivideEdge(e, t);
                    g += general.DivideEdge(e, t);
                }
            } else if (op == 2) {
                const BitArray set = bits(fast.nume);
                a = fast.RemoveEdges(set);
                g = general.RemoveEdges(set);
            } else {
                BitArray set = bits(fast.numv);
                for (int x = 0; x < fast.numv; ++x)
                    if (fast.vedg[static_cast<size_t>(x)].Count() == 2 && rng.rand() % 4 != 0) {
                        set.Set(x);
                        ++twoEdged;
                    }
                a = fast.RemoveVertices(set);
                const GeneralPathScope generalPath(HostCtlSetFastVertexRemoval);
                g = general.RemoveVertices(set);
            }
            ASSERT_EQ(a, g) << "step " << step << " op " << op;
            ASSERT_EQ(DivisionState(fast), DivisionState(general)) << "step " << step << " op " << op;
            if (step % 20 == 19) {
                fast.CollapseDeadStructs();
                general.CollapseDeadStructs();
            }
        }
        EXPECT_GT(twoEdged, 20);
        EXPECT_SOUND(fast);
    }
}

// Random tessellations by face and by edge (among divisions and removals that make n-gons, on
// uneven positions so that quads are clipped), each made in place and through the general path
// on two copies: the meshes stay identical, and so do the counts returned.
TEST(MNMeshTessellate, InPlaceSplitsMatchTheGeneralPath) {
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
    };
    auto uneven = [](MNMesh m) {
        for (int i = 0; i < m.numv; ++i) {
            Point3& p = m.v[static_cast<size_t>(i)].p;
            p.z += 0.4f * std::sin(1.3f * p.x + 0.7f * p.y);
            if (i % 4 == 1) p.x += 0.45f;
        }
        return m;
    };
    const Case cases[] = {
        {"uneven grid with a map", [&] { MNMesh m = uneven(MakeQuadGrid(5, 4)); m.InitMap(1); return m; }},
        {"capped cylinder with two maps", [] { MNMesh m = MakeCylinder(6, 2, true); m.InitMap(0); m.InitMap(2); return m; }},
        {"torus", [&] { return uneven(MakeTorus(5, 4)); }},
        {"strip with an n-gon", MakeStripWithNgon},
        {"dead elements", MakeGridWithDeadElements},
        {"triangle fan", [] { return MakeTriangleFan(6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh fast = c.make();
        MarkFaces(fast, 3);
        for (int i = 0; i < fast.nume; ++i)
            if (i % 3 == 0) fast.e[static_cast<size_t>(i)].SetFlag(MN_SEL);
        MNMesh general = fast;
        Random rng;
        rng.srand(3);
        for (int step = 0; step < 12; ++step) {
            const int op = rng.rand() % 4;
            const int density = 5 + rng.rand() % 40;  // percent of the elements set
            auto bits = [&](int n) { return RandomSet(rng, n, density); };
            int a = 0, g = 0;
            if (op == 0) {
                const BitArray set = bits(fast.nume);
                a = fast.RemoveEdges(set);
                g = general.RemoveEdges(set);
            } else if (fast.numf < 1500) {
                const BitArray set = bits(fast.numf);
                a = op == 1 ? fast.TessellateByFace(set) : fast.TessellateByEdge(set);
                const GeneralPathScope generalPath(HostCtlSetFastTessellation);
                g = op == 1 ? general.TessellateByFace(set) : general.TessellateByEdge(set);
            }
            ASSERT_EQ(a, g) << "step " << step << " op " << op;
            ASSERT_EQ(DivisionState(fast), DivisionState(general)) << "step " << step << " op " << op;
        }
        EXPECT_SOUND(fast);
    }
}

// Compaction after random removals of every kind (edges, vertices, faces with and without their
// isolated vertices, and divisions between them): the compaction that renumbers only the levels
// that lost elements gives the mesh the full renumbering gives, element by element.
TEST(MNMeshCollapse, RenumberingOnlyChangedLevelsMatchesTheFullRenumbering) {
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
    };
    const Case cases[] = {
        {"grid with a map", [] { MNMesh m = MakeQuadGrid(6, 5); m.InitMap(1); return m; }},
        {"capped cylinder with two maps", [] { MNMesh m = MakeCylinder(6, 3, true); m.InitMap(0); m.InitMap(2); return m; }},
        {"dead elements", MakeGridWithDeadElements},
        {"strip with an n-gon", MakeStripWithNgon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh base = c.make();
        Random rng;
        rng.srand(9);
        for (int step = 0; step < 40; ++step) {
            const int op = rng.rand() % 5;
            const int density = 5 + rng.rand() % 40;
            auto bits = [&](int n) { return RandomSet(rng, n, density); };
            if (op == 0) base.RemoveEdges(bits(base.nume));
            if (op == 1) base.RemoveVertices(bits(base.numv));
            if (op == 2) base.DeleteFaceSet(bits(base.numf), rng.rand() % 2 == 0);
            if (op == 3) base.DivideEdge(rng.rand() % base.nume, 0.25f);
            if (op == 4 && base.numf > 0) base.TessellateByFace(bits(base.numf));
            if (base.numf == 0) break;
            if (step % 3 != 2) continue;  // dead elements of several operations gather
            MNMesh fast = base, full = base;
            fast.CollapseDeadStructs();
            {
                const GeneralPathScope generalPath(HostCtlSetFastCompaction);
                full.CollapseDeadStructs();
            }
            ASSERT_EQ(DivisionState(fast), DivisionState(full)) << "step " << step << " op " << op;
            EXPECT_SOUND(fast);
            base = fast;
        }
    }
}
