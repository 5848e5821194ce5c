// Poly mesh data model: building, flags and selection, queries, normals, maps, triangulation.
#include <cmath>
#include <string>

#include "mesh_testing.h"

// ---- building -------------------------------------------------------------------------------

TEST(MNMeshBuild, GridNumbersEdgesByFirstAppearance) {
    MNMesh m = MakeQuadGrid(2, 2);
    ASSERT_SOUND(m);
    EXPECT_EQ(m.numv, 9);
    EXPECT_EQ(m.nume, 12);
    EXPECT_EQ(m.numf, 4);
    // The diagram of builders.h.
    const struct { int edge, a, b, f1, f2; } expect[] = {
        {0, 0, 1, 0, -1}, {1, 1, 4, 0, 1}, {2, 4, 3, 0, 2}, {3, 3, 0, 0, -1}, {4, 1, 2, 1, -1},
        {5, 2, 5, 1, -1}, {6, 5, 4, 1, 3}, {7, 4, 7, 2, 3}, {8, 7, 6, 2, -1}, {9, 6, 3, 2, -1},
        {10, 5, 8, 3, -1}, {11, 8, 7, 3, -1},
    };
    for (const auto& x : expect) {
        SCOPED_TRACE(x.edge);
        const MNEdge& e = *m.E(x.edge);
        EXPECT_EQ(e.v1, x.a);
        EXPECT_EQ(e.v2, x.b);
        EXPECT_EQ(e.f1, x.f1);
        EXPECT_EQ(e.f2, x.f2);
    }
    EXPECT_EQ(Corners(m, 3), (std::vector<int>{4, 5, 8, 7}));
    EXPECT_EQ(List(m.F(3)->edg), (std::vector<int>{6, 10, 11, 7}));
    // Lists in creation order.
    EXPECT_EQ(List(m.vedg[4]), (std::vector<int>{1, 2, 6, 7}));
    EXPECT_EQ(List(m.vfac[4]), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(GridEdge(m, 2, 1, 1, 1, 2), 7);
}

TEST(MNMeshBuild, RefusesBadFacesAndKeepsTheOldMesh) {
    const std::vector<Point3> pts(5, Point3(0.0f, 0.0f, 0.0f));
    const struct {
        const char* name;
        std::vector<std::vector<int>> faces;
        const char* why;
    } cases[] = {
        {"two corners", {{0, 1}}, "fewer than 3"},
        {"bad index", {{0, 1, 9}}, "out of range"},
        {"negative index", {{0, -1, 2}}, "out of range"},
        {"repeated vertex", {{0, 1, 1, 2}}, "repeated"},
        {"same direction", {{0, 1, 2}, {0, 1, 3}}, "same direction"},
        {"third face", {{0, 1, 2}, {1, 0, 3}, {1, 0, 4}}, "third face"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh m = MakeQuadGrid(1, 1);
        std::string err;
        EXPECT_FALSE(m.Build(pts, c.faces, &err));
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_EQ(m.numf, 1);
        EXPECT_EQ(m.numv, 4);
        EXPECT_SOUND(m);
    }
}

TEST(MNMeshBuild, EveryFixtureIsSound) {
    const struct {
        const char* name;
        MNMesh mesh;
        int v, e, f;
    } cases[] = {
        {"grid 3x2", MakeQuadGrid(3, 2), 12, 17, 6},
        {"cube", MakeCube(), 8, 12, 6},
        {"open cylinder", MakeCylinder(6, 2, false), 18, 30, 12},
        {"capped cylinder", MakeCylinder(6, 2, true), 18, 30, 14},
        {"fan", MakeTriangleFan(5), 6, 10, 5},
        {"strip with n-gon", MakeStripWithNgon(), 14, 18, 5},
        {"pole", MakePole(5), 11, 15, 5},
        {"torus", MakeTorus(6, 4), 24, 48, 24},
        {"mixed", MakeMixedPatch(), 8, 10, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_SOUND(c.mesh);
        EXPECT_EQ(c.mesh.numv, c.v);
        EXPECT_EQ(c.mesh.nume, c.e);
        EXPECT_EQ(c.mesh.numf, c.f);
    }
}

TEST(MNMeshBuild, DeadElementsFixture) {
    MNMesh m = MakeGridWithDeadElements();
    EXPECT_SOUND(m);
    EXPECT_TRUE(m.F(4)->GetFlag(MN_DEAD));
    EXPECT_TRUE(m.F(8)->GetFlag(MN_DEAD));
    EXPECT_TRUE(m.V(15)->GetFlag(MN_DEAD));  // the outer corner of face 8
    EXPECT_FALSE(m.V(10)->GetFlag(MN_DEAD));
    EXPECT_EQ(LiveFaces(m), 7);
    EXPECT_EQ(LiveEdges(m), 24 - 2);  // the two outer sides of face 8 went with it
}

// ---- flags and selection --------------------------------------------------------------------

TEST(MNMeshFlags, GetByFlagUsesTheMask) {
    MNMesh m = MakeQuadGrid(2, 1);
    m.V(0)->SetFlag(MN_SEL);
    m.V(1)->SetFlag(MN_SEL | MN_HIDDEN);
    m.V(2)->SetFlag(MN_HIDDEN);
    BitArray b;
    EXPECT_TRUE(m.getVerticesByFlag(b, MN_SEL));
    EXPECT_EQ(b.GetSize(), m.numv);
    EXPECT_EQ(BitIndices(b), (std::vector<int>{0, 1}));
    m.getVerticesByFlag(b, MN_SEL, MN_SEL | MN_HIDDEN);  // selected and not hidden
    EXPECT_EQ(BitIndices(b), (std::vector<int>{0}));
    m.getVerticesByFlag(b, 0, MN_SEL);  // not selected
    EXPECT_EQ(BitIndices(b), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_FALSE(m.getFacesByFlag(b, MN_SEL));
    EXPECT_EQ(b.GetSize(), m.numf);
}

TEST(MNMeshFlags, WholeSelectionWritesReadOnlyToTheCountAndClearTheRest) {
    MNMesh m = MakeQuadGrid(2, 1);  // 6 vertices, 7 edges, 2 faces
    m.SetAllFlags(MNM_SL_EDGE, MN_SEL);
    m.E(0)->SetFlag(MN_HIDDEN);
    m.EdgeSelect(MakeBits(3, {1}));
    BitArray b;
    m.getEdgesByFlag(b, MN_SEL);
    EXPECT_EQ(BitIndices(b), (std::vector<int>{1}));
    EXPECT_TRUE(m.E(0)->GetFlag(MN_HIDDEN));  // other bits stay
    m.VertexSelect(MakeBits(40, {2, 5, 30}));
    m.getVerticesByFlag(b, MN_SEL);
    EXPECT_EQ(BitIndices(b), (std::vector<int>{2, 5}));
    m.FaceSelect(MakeBits(2, {0, 1}));
    m.F(1)->SetFlag(MN_HIDDEN);
    m.SelectAll(MNM_SL_FACE);
    m.getFacesByFlag(b, MN_SEL);
    EXPECT_EQ(BitIndices(b), (std::vector<int>{0}));  // hidden faces are not selected
}

// ---- queries --------------------------------------------------------------------------------

TEST(MNMeshQueries, FindEdgeInEitherDirection) {
    MNMesh m = MakeQuadGrid(2, 2);
    EXPECT_EQ(m.FindEdgeFromVertToVert(1, 4), 1);
    EXPECT_EQ(m.FindEdgeFromVertToVert(4, 1), 1);
    EXPECT_EQ(m.FindEdgeFromVertToVert(0, 4), -1);  // diagonal
    EXPECT_EQ(m.FindEdgeFromVertToVert(0, 0), -1);
    EXPECT_EQ(m.FindEdgeFromVertToVert(0, 99), -1);
    EXPECT_EQ(m.FindEdgeFromVertToVert(-1, 0), -1);
}

TEST(MNMeshQueries, FaceNormalAreaAndCentre) {
    const struct {
        const char* name;
        MNMesh mesh;
        int face;
        Point3 unit;
        float area;
    } cases[] = {
        {"unit quad", MakeQuadGrid(1, 1), 0, Point3(0.0f, 0.0f, 1.0f), 1.0f},
        {"scaled quad", MakeQuadGrid(1, 1, 3.0f), 0, Point3(0.0f, 0.0f, 1.0f), 9.0f},
        {"cube -X", MakeCube(2.0f), 5, Point3(-1.0f, 0.0f, 0.0f), 4.0f},
        {"pentagon", MakeMixedPatch(), 1, Point3(0.0f, 0.0f, 1.0f), 1.5f},
        {"hexagon", MakeStripWithNgon(), 2, Point3(0.0f, 0.0f, 1.0f), 1.0f},
        {"cap faces down", MakeCylinder(8, 1, true), 8, Point3(0.0f, 0.0f, -1.0f), 2.0f * std::sqrt(2.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Point3 n = c.mesh.GetFaceNormal(c.face, true);
        EXPECT_NEAR(n.x, c.unit.x, 1e-5);
        EXPECT_NEAR(n.y, c.unit.y, 1e-5);
        EXPECT_NEAR(n.z, c.unit.z, 1e-5);
        EXPECT_NEAR(c.mesh.GetFaceNormal(c.face, false).Length(), 2.0f * c.area, 1e-4);
    }
    MNMesh grid = MakeQuadGrid(2, 2);
    const Point3 centre = grid.GetFaceCenter(3);
    EXPECT_EQ(centre, Point3(1.5f, 1.5f, 0.0f));
}

TEST(MNMeshQueries, DegenerateAndMissingFacesGiveZeroNotNaN) {
    MNMesh m;
    ASSERT_TRUE(m.Build({Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(2.0f, 0.0f, 0.0f)}, {{0, 1, 2}}));
    EXPECT_EQ(m.GetFaceNormal(0, true), Point3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m.GetFaceNormal(5, true), Point3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m.GetFaceNormal(-1, false), Point3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m.GetVertexNormal(0), Point3(0.0f, 0.0f, 0.0f));
    const int iso = m.NewVert(Point3(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(m.GetVertexNormal(iso), Point3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m.GetFaceCenter(9), Point3(0.0f, 0.0f, 0.0f));
}

TEST(MNMeshQueries, VertexNormalIsTheMeanOfItsFaces) {
    MNMesh cube = MakeCube(2.0f);
    const Point3 n = cube.GetVertexNormal(7);  // the +X +Y +Z corner
    const float k = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(n.x, k, 1e-5);
    EXPECT_NEAR(n.y, k, 1e-5);
    EXPECT_NEAR(n.z, k, 1e-5);
    std::vector<Point3> all;
    cube.ComputeVertexNormals(all);
    ASSERT_EQ(all.size(), 8u);
    EXPECT_NEAR(all[0].x, -k, 1e-5);
    EXPECT_EQ(all[7], n);
}

TEST(MNMeshQueries, ElementFromFaceFollowsSharedVertices) {
    // Two quads touching at vertex 2 only, and a separate quad.
    MNMesh m;
    std::vector<Point3> pts;
    for (int i = 0; i < 11; ++i) pts.emplace_back(static_cast<float>(i), static_cast<float>(i % 3), 0.0f);
    ASSERT_TRUE(m.Build(pts, {{0, 1, 2, 3}, {2, 4, 5, 6}, {7, 8, 9, 10}}));
    const struct { int face; std::vector<int> element; } cases[] = {
        {0, {0, 1}}, {1, {0, 1}}, {2, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        BitArray b(m.numf);
        m.ElementFromFace(c.face, b);
        EXPECT_EQ(BitIndices(b), c.element);
    }
    BitArray none(m.numf);
    m.ElementFromFace(7, none);
    EXPECT_TRUE(none.IsEmpty());
}

// The element read from the per-vertex face lists, face by face: every face in the face list of a
// corner of a face already in the element joins it.
std::vector<int> ElementByWalk(const MNMesh& m, int face) {
    std::vector<char> seen(static_cast<size_t>(m.numf), 0);
    std::vector<int> stack{face}, out;
    seen[static_cast<size_t>(face)] = 1;
    while (!stack.empty()) {
        const int cur = stack.back();
        stack.pop_back();
        out.push_back(cur);
        const MNFace& fc = m.f[static_cast<size_t>(cur)];
        for (int k = 0; k < fc.deg; ++k) {
            const Tab<int>& around = m.vfac[static_cast<size_t>(fc.vtx[k])];
            for (int j = 0; j < around.Count(); ++j)
                if (!seen[static_cast<size_t>(around[j])]) {
                    seen[static_cast<size_t>(around[j])] = 1;
                    stack.push_back(around[j]);
                }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Grids and a torus with faces deleted at random fall apart into elements, some joined only at a
// corner: the element of every live face is the one the walk over the face lists finds, and bits
// already set in the result are kept.
TEST(MNMeshQueries, ElementFromFaceMatchesTheWalkOverTheFaceLists) {
    unsigned seed = 12345u;
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
    int elements = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        MNMesh m = round % 4 == 3 ? MakeTorus(7, 5) : MakeQuadGrid(6 + round % 3, 5);
        BitArray gone(m.numf);
        for (int f = 0; f < m.numf; ++f)
            if (next() % 100 < 50u + 5u * static_cast<unsigned>(round % 4)) gone.Set(f);
        m.DeleteFaceSet(gone, round % 2 == 0);
        ASSERT_SOUND(m);
        for (int f = 0; f < m.numf; ++f) {
            SCOPED_TRACE(f);
            BitArray b(m.numf);
            m.ElementFromFace(f, b);
            if (m.f[static_cast<size_t>(f)].GetFlag(MN_DEAD)) {
                EXPECT_TRUE(b.IsEmpty());
                continue;
            }
            const std::vector<int> walk = ElementByWalk(m, f);
            EXPECT_EQ(BitIndices(b), walk);
            elements += walk.front() == f ? 1 : 0;
            BitArray kept(m.numf + 3);
            kept.Set(m.numf + 2);
            m.ElementFromFace(f, kept);
            EXPECT_EQ(kept.GetSize(), m.numf);
            EXPECT_EQ(BitIndices(kept), walk);
            BitArray short_(1);
            short_.Set(0);
            m.ElementFromFace(f, short_);
            std::vector<int> withFirst = walk;
            if (withFirst.front() != 0) withFirst.insert(withFirst.begin(), 0);
            EXPECT_EQ(BitIndices(short_), withFirst);
        }
    }
    EXPECT_GT(elements, 20);  // the meshes fall apart into several elements
}

TEST(MNMeshQueries, BorderFromEdgeFollowsOneHole) {
    MNMesh cyl = MakeCylinder(5, 2, false);
    BitArray b;
    cyl.BorderFromEdge(0, b);  // bottom ring edge 0 -> 1
    EXPECT_EQ(b.NumberSet(), 5);
    for (int i : BitIndices(b)) {
        EXPECT_EQ(cyl.E(i)->f2, -1);
        EXPECT_LT(cyl.E(i)->v1, 5);  // all on the bottom ring
    }
    BitArray inner;
    cyl.BorderFromEdge(1, inner);  // a vertical edge: not open
    EXPECT_TRUE(inner.IsEmpty());
    MNMesh grid = MakeQuadGrid(2, 2);
    BitArray g;
    grid.BorderFromEdge(8, g);
    EXPECT_EQ(BitIndices(g), (std::vector<int>{0, 3, 4, 5, 8, 9, 10, 11}));
    BitArray all;
    grid.GetBorderEdges(all);
    EXPECT_EQ(all, g);
}

// ---- map channels ---------------------------------------------------------------------------

TEST(MNMeshMaps, ChannelsAreCheckedAndSeamsFlagged) {
    MNMesh m = MakeQuadGrid(2, 1);
    EXPECT_EQ(m.M(1), nullptr);
    EXPECT_EQ(m.MF(1, 0), nullptr);
    m.InitMap(1);
    ASSERT_NE(m.M(1), nullptr);
    EXPECT_EQ(m.MNum(), 2);
    EXPECT_TRUE(m.M(0)->GetFlag(MN_DEAD));
    EXPECT_EQ(m.MF(0, 0), nullptr);
    EXPECT_EQ(m.M(1)->numv, m.numv);
    EXPECT_EQ(List(m.MF(1, 1)->tv), Corners(m, 1));
    EXPECT_EQ(m.MF(1, 2), nullptr);
    EXPECT_EQ(m.M(-1), nullptr);
    EXPECT_SOUND(m);

    // Two islands: face 1 has map vertices of its own, so the middle edge is a seam.
    std::string err;
    const std::vector<Point3> uv(8, Point3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(m.SetMapChannel(2, uv, {{0, 1, 2, 3}}, &err));  // one map face short
    EXPECT_FALSE(m.SetMapChannel(2, uv, {{0, 1, 2, 3}, {4, 5, 6}}, &err));
    EXPECT_FALSE(m.SetMapChannel(2, uv, {{0, 1, 2, 3}, {4, 5, 6, 8}}, &err));
    EXPECT_EQ(m.MNum(), 2);  // nothing half-made
    ASSERT_TRUE(m.SetMapChannel(2, uv, {{0, 1, 2, 3}, {4, 5, 6, 7}}, &err)) << err;
    m.E(0)->SetFlag(MN_EDGE_MAP_SEAM);  // stale flags are cleared
    m.SetMapSeamFlags();
    BitArray seams;
    m.getEdgesByFlag(seams, MN_EDGE_MAP_SEAM);
    EXPECT_EQ(BitIndices(seams), (std::vector<int>{1}));
    m.ClearMap(2);
    m.SetMapSeamFlags();
    m.getEdgesByFlag(seams, MN_EDGE_MAP_SEAM);
    EXPECT_TRUE(seams.IsEmpty());
}

// ---- triangulation --------------------------------------------------------------------------

namespace {

float SignedArea2D(const MNMesh& m, int a, int b, int c) {
    const Point3 pa = m.P(a), pb = m.P(b), pc = m.P(c);
    return 0.5f * ((pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x));
}

// Checks that face `face` is tiled by its triangulation: 3 * (deg - 2) entries, every triangle
// of the face's winding (in the xy plane), together covering `area`, every corner used.
void CheckTiled(const MNMesh& m, int face, float area) {
    Tab<int> tri;
    const MNFace& fc = *m.F(face);
    fc.GetTriangles(tri);
    ASSERT_EQ(tri.Count(), 3 * (fc.deg - 2)) << "face " << face;
    std::vector<int> used(static_cast<size_t>(fc.deg), 0);
    float sum = 0.0f;
    for (int k = 0; k < tri.Count(); k += 3) {
        const float a = SignedArea2D(m, fc.vtx[tri[k]], fc.vtx[tri[k + 1]], fc.vtx[tri[k + 2]]);
        EXPECT_GT(a, 0.0f) << "face " << face << " triangle " << k / 3;
        sum += a;
        for (int j = 0; j < 3; ++j) used[static_cast<size_t>(tri[k + j])] = 1;
    }
    EXPECT_NEAR(sum, area, 1e-3f * area) << "face " << face;
    for (int c = 0; c < fc.deg; ++c) EXPECT_EQ(used[static_cast<size_t>(c)], 1) << "corner " << c;
}

}  // namespace

TEST(MNMeshTriangles, ConvexFacesFanAndConcaveFacesClipEars) {
    MNMesh cap = MakeCylinder(6, 1, true);
    Tab<int> tri;
    cap.F(7)->GetTriangles(tri);
    EXPECT_EQ(List(tri), (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}));

    // The strip's hexagon has two straight corners (1 and 4): no flat triangle is made.
    MNMesh hex = MakeStripWithNgon();
    hex.F(2)->GetTriangles(tri);
    EXPECT_EQ(List(tri), (std::vector<int>{1, 2, 3, 1, 3, 4, 1, 4, 5, 1, 5, 0}));

    // A chevron whose corner 1 is reflex: the fan from corner 0 would leave the face.
    MNMesh chev;
    ASSERT_TRUE(chev.Build({Point3(0.0f, 0.0f, 0.0f), Point3(2.0f, 1.0f, 0.0f), Point3(4.0f, 0.0f, 0.0f),
                            Point3(2.0f, 3.0f, 0.0f)},
                           {{0, 1, 2, 3}}));
    chev.F(0)->GetTriangles(tri);
    ASSERT_EQ(tri.Count(), 6);
    float area = 0.0f;
    for (int k = 0; k < 6; k += 3) {
        const float a = SignedArea2D(chev, chev.F(0)->vtx[tri[k]], chev.F(0)->vtx[tri[k + 1]], chev.F(0)->vtx[tri[k + 2]]);
        EXPECT_GT(a, 0.0f);  // every triangle keeps the face's winding
        area += a;
    }
    EXPECT_NEAR(area, 4.0f, 1e-5);
    EXPECT_EQ(List(tri), (std::vector<int>{1, 2, 3, 1, 3, 0}));
}

// Dividing edges keeps each face tiled by triangles of its own winding: the divided side's
// triangle is split at the new corner, the rest kept. Divisions on every side of the chevron
// (reflex corner) and of a grid quad, many on one edge, each checked for full, flat-free cover.
TEST(MNMeshTriangles, EdgeDivisionsKeepEveryFaceTiled) {
    MNMesh chev;
    ASSERT_TRUE(chev.Build({Point3(0.0f, 0.0f, 0.0f), Point3(2.0f, 1.0f, 0.0f), Point3(4.0f, 0.0f, 0.0f),
                            Point3(2.0f, 3.0f, 0.0f)},
                           {{0, 1, 2, 3}}));
    for (int round = 0; round < 3; ++round)
        for (int e = 0, n = chev.nume; e < n; ++e) {
            ASSERT_GE(chev.DivideEdge(e, 0.3f), 0);
            CheckTiled(chev, 0, 4.0f);
        }
    MNMesh grid = MakeQuadGrid(2, 1);
    int e = grid.FindEdgeFromVertToVert(1, 4);  // the middle edge: both faces grow
    ASSERT_GE(e, 0);
    for (int k = 201; k >= 2; --k) {
        // Even spacing: each cut takes 1/k of what is left, the far piece (the new last edge).
        ASSERT_GE(grid.DivideEdge(e, 1.0f / static_cast<float>(k)), 0);
        e = grid.nume - 1;
        if (k % 50 == 0 || k == 2) {
            CheckTiled(grid, 0, 1.0f);
            CheckTiled(grid, 1, 1.0f);
        }
    }
}

// Star-shaped faces (every other corner reflex) of few and of many corners, tilted out of the xy
// plane by a shear that keeps their projection: each is tiled by ear clipping.
TEST(MNMeshTriangles, ConcaveFacesOfEverySizeAreTiled) {
    for (int points : {3, 5, 8, 9, 15, 40}) {
        SCOPED_TRACE(points);
        const int n = 2 * points;
        std::vector<Point3> pts;
        std::vector<int> corners;
        float area = 0.0f;
        for (int k = 0; k < n; ++k) {
            const float r = k % 2 == 0 ? 2.0f : 0.8f;
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
            const float x = r * std::cos(a), y = r * std::sin(a);
            pts.emplace_back(x, y, 0.3f * x - 0.2f * y);
            corners.push_back(k);
        }
        for (int k = 0; k < n; ++k) {
            const Point3& p = pts[static_cast<size_t>(k)];
            const Point3& q = pts[static_cast<size_t>((k + 1) % n)];
            area += 0.5f * (p.x * q.y - q.x * p.y);
        }
        MNMesh star;
        ASSERT_TRUE(star.Build(pts, {corners}));
        CheckTiled(star, 0, area);
        EXPECT_EQ(star.F(0)->tri.Count(), 3 * (n - 2));  // stored: not the fan
    }
}

TEST(MNMeshTriangles, OutToTriKeepsVerticesWindingAndMaps) {
    MNMesh m = MakeStripWithNgon();
    m.InitMap(1);
    m.F(2)->SetFlag(MN_SEL);
    Mesh tm;
    m.OutToTri(tm);
    EXPECT_EQ(tm.getNumVerts(), m.numv);
    EXPECT_EQ(tm.getNumFaces(), 4 * 2 + 4);
    for (int i = 0; i < m.numv; ++i) EXPECT_EQ(tm.verts[static_cast<size_t>(i)], m.P(i));
    for (int t = 0; t < tm.getNumFaces(); ++t) EXPECT_GT(tm.FaceNormal(t, true).z, 0.99f);
    // Faces 0 and 1 give triangles 0-3; the hexagon 4-7, selected.
    EXPECT_EQ(tm.faces[4].v[0], 12);
    EXPECT_EQ(tm.faces[4].v[1], 3);
    EXPECT_EQ(tm.faces[4].v[2], 9);
    EXPECT_TRUE(tm.faceSel[7]);
    EXPECT_FALSE(tm.faceSel[8]);
    ASSERT_NE(tm.mapFaces(1), nullptr);
    EXPECT_EQ(tm.getNumMapVerts(1), m.numv);
    EXPECT_EQ(tm.mapFaces(1)[4].t[2], 9);
    EXPECT_EQ(tm.mapFaces(0), nullptr);

    MNMesh dead = MakeGridWithDeadElements();
    dead.OutToTri(tm);
    EXPECT_EQ(tm.getNumVerts(), 16);  // dead vertices keep their places
    EXPECT_EQ(tm.getNumFaces(), 14);
}

// One output reused for meshes of other sizes, channels, flags and dead elements holds exactly
// what a fresh output of each gets: nothing of an earlier mesh stays behind.
TEST(MNMeshTriangles, OutToTriOverAnEarlierOutputEqualsAFreshOne) {
    MNMesh strip = MakeStripWithNgon();
    strip.InitMap(1);
    strip.F(2)->SetFlag(MN_SEL);
    strip.F(0)->SetFlag(MN_HIDDEN);
    strip.F(3)->smGroup = 5;
    MNMesh cube = MakeCube();
    cube.InitMap(2);  // channels 0 and 1 present but not in use
    const MNMesh wholeCube = cube;
    cube.MF(2, 0)->deg = 3;  // a map face that no longer matches its face: zero map corners
    MNMesh torus = MakeTorus(4, 3);
    torus.InitMap(1);
    torus.InitMap(0);
    for (int i = 0; i < torus.numf; ++i) torus.F(i)->SetFlag(MN_SEL);
    const MNMesh dead = MakeGridWithDeadElements();
    const MNMesh empty;
    Mesh reused;
    for (const MNMesh* m : std::vector<const MNMesh*>{&strip, &dead, &cube, &torus, &strip, &empty, &torus, &wholeCube, &cube, &strip}) {
        m->OutToTri(reused);
        Mesh fresh;
        m->OutToTri(fresh);
        ASSERT_EQ(TriMeshDifference(reused, fresh), "") << "after " << m->numf << " faces";
    }
}

// ---- collapsing -----------------------------------------------------------------------------

TEST(MNMeshCollapse, CollapseDeadStructsRenumbersInOrder) {
    MNMesh m = MakeGridWithDeadElements();
    m.InitMap(1);
    m.F(5)->SetFlag(MN_SEL);
    const Point3 p14 = m.P(14);
    m.CollapseDeadStructs();
    ASSERT_SOUND(m);
    EXPECT_EQ(m.numv, 15);
    EXPECT_EQ(m.numf, 7);
    EXPECT_EQ(m.nume, 22);
    EXPECT_EQ(m.P(14), p14);  // vertex 15 went; 14 keeps its number
    // Old face 5 (corners 6, 7, 11, 10) is face 4 now and keeps its flag.
    EXPECT_EQ(Corners(m, 4), (std::vector<int>{6, 7, 11, 10}));
    EXPECT_TRUE(m.F(4)->GetFlag(MN_SEL));
    EXPECT_EQ(m.M(1)->numf, 7);
    EXPECT_EQ(List(m.MF(1, 4)->tv), (std::vector<int>{6, 7, 11, 10}));
    for (const MNVert& v : m.v) EXPECT_FALSE(v.GetFlag(MN_DEAD));
}
