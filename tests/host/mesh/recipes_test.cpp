// The loop-end and corner recipes of the loop-building tools, played directly on the mesh the
// way the Editable Poly runs them (set the selection, run the operation, compact after
// removals). They only give clean quads when connect, remove and divide follow the host rules
// documented in mnmesh.h, so they check those rules together.
#include <algorithm>

#include "mesh_testing.h"

namespace {

BitArray Verts(const MNMesh& m, const std::vector<int>& list) {
    BitArray b(m.numv);
    for (int x : list) b.Set(x);
    return b;
}

BitArray EdgesToVerts(const MNMesh& m, const BitArray& edges) {
    BitArray out(m.numv);
    for (int e : BitIndices(edges)) {
        out.Set(m.E(e)->v1);
        out.Set(m.E(e)->v2);
    }
    return out;
}

BitArray VertsToEdges(const MNMesh& m, const BitArray& verts) {
    BitArray out(m.nume);
    for (int x : BitIndices(verts))
        for (int e : m.vedg[static_cast<size_t>(x)]) out.Set(e);
    return out;
}

// Faces all of whose corners are set.
BitArray FacesAllIn(const MNMesh& m, const BitArray& verts) {
    BitArray out(m.numf);
    for (int i = 0; i < m.numf; ++i) {
        const MNFace& f = *m.F(i);
        if (f.GetFlag(MN_DEAD)) continue;
        bool all = true;
        for (int k = 0; k < f.deg; ++k) all = all && verts[f.vtx[k]];
        if (all) out.Set(i);
    }
    return out;
}

// Edges between two set faces.
BitArray EdgesBetween(const MNMesh& m, const BitArray& faces) {
    BitArray out(m.nume);
    for (int i = 0; i < m.nume; ++i) {
        const MNEdge& e = *m.E(i);
        if (!e.GetFlag(MN_DEAD) && e.f2 >= 0 && faces[e.f1] && faces[e.f2]) out.Set(i);
    }
    return out;
}

// Faces all of whose sides are set.
BitArray FacesOfEdges(const MNMesh& m, const BitArray& edges) {
    BitArray out(m.numf);
    for (int i = 0; i < m.numf; ++i) {
        const MNFace& f = *m.F(i);
        bool all = !f.GetFlag(MN_DEAD);
        for (int k = 0; k < f.deg; ++k) all = all && edges[f.edg[k]];
        if (all) out.Set(i);
    }
    return out;
}

BitArray SelectedFaces(const MNMesh& m) {
    BitArray b;
    m.getFacesByFlag(b, MN_SEL);
    return b;
}

BitArray Minus(BitArray a, const BitArray& b) {
    BitArray c = b;
    c.SetSize(a.GetSize(), 1);
    return a & ~c;
}

BitArray Plus(BitArray a, BitArray b) {
    const int n = std::max(a.GetSize(), b.GetSize());
    a.SetSize(n, 1);
    b.SetSize(n, 1);
    return a | b;
}

// Corners of the given faces that have exactly two edges.
BitArray TwoEdgeCorners(const MNMesh& m, const BitArray& faces) {
    BitArray out(m.numv);
    for (int i : BitIndices(faces))
        for (int x : m.F(i)->vtx)
            if (m.vedg[static_cast<size_t>(x)].Count() == 2) out.Set(x);
    return out;
}

// The Editable Poly's operations on a set: write the selection, run, compact after removals.
void ConnectVertsOp(MNMesh& m, const BitArray& verts) {
    m.VertexSelect(verts);
    BitArray sel;
    m.getVerticesByFlag(sel, MN_SEL);
    m.ConnectVertices(sel);
}
BitArray ConnectEdgesOp(MNMesh& m, const BitArray& edges) {
    const int v0 = m.numv;
    m.EdgeSelect(edges);
    BitArray sel;
    m.getEdgesByFlag(sel, MN_SEL);
    m.ConnectEdges(sel, 1, 0, 0);
    BitArray made(m.numv);
    for (int i = v0; i < m.numv; ++i) made.Set(i);
    return made;
}
void RemoveEdgesOp(MNMesh& m, const BitArray& edges) {
    m.EdgeSelect(edges);
    BitArray sel;
    m.getEdgesByFlag(sel, MN_SEL);
    m.RemoveEdges(sel);
    m.CollapseDeadStructs();
}
void RemoveVertsOp(MNMesh& m, const BitArray& verts) {
    m.VertexSelect(verts);
    BitArray sel;
    m.getVerticesByFlag(sel, MN_SEL);
    m.RemoveVertices(sel);
    m.CollapseDeadStructs();
}

int Lowest(const BitArray& b) { return b.NextSet(0); }

void ExpectAllQuads(const MNMesh& m, const BitArray& faces) {
    for (int i : BitIndices(faces)) EXPECT_EQ(m.F(i)->deg, 4) << "face " << i;
}

}  // namespace

// A loop that ends inside a grid: two cuts through the bottom middle quad leave a hexagon above
// them, and the loop-end recipe rebuilds the hexagon into four quads.
TEST(MeshRecipes, LoopEndTurnsTheHexagonIntoQuads) {
    MNMesh m = MakeQuadGrid(3, 3);
    // The loop-end loops: connect the bottom and top sides of face 1 with two segments.
    const int bottom = GridEdge(m, 3, 1, 0, 2, 0), top = GridEdge(m, 3, 1, 1, 2, 1);
    ASSERT_EQ(m.ConnectEdges(EdgeBits(m, {bottom, top}), 2), 4);
    ASSERT_SOUND(m);
    // The three-edge ends of the new edges are the new vertices; the input edges join them.
    BitArray SE;
    m.getEdgesByFlag(SE, MN_SEL);
    ASSERT_EQ(SE.NumberSet(), 2);
    BitArray T(m.numv);
    for (int x : BitIndices(EdgesToVerts(m, SE)))
        if (m.vedg[static_cast<size_t>(x)].Count() == 3) T.Set(x);
    EXPECT_EQ(T.NumberSet(), 4);
    BitArray ES(m.nume);
    for (int i = 0; i < m.nume; ++i)
        if (T[m.E(i)->v1] && T[m.E(i)->v2]) ES.Set(i);
    ASSERT_EQ(ES.NumberSet(), 4);  // the two cuts and the middle pieces of the cut sides
    const BitArray VS = EdgesToVerts(m, ES);
    const float area = TotalArea(m);

    // The recipe, for the one six-sided face beside the input edges.
    BitArray F(m.numf);
    for (int e : BitIndices(ES)) {
        F.Set(m.E(e)->f1);
        if (m.E(e)->f2 >= 0) F.Set(m.E(e)->f2);
    }
    std::vector<int> hexes;
    for (int k : BitIndices(F))
        if (m.F(k)->deg == 6) hexes.push_back(k);
    ASSERT_EQ(hexes.size(), 1u);
    const int k = hexes[0];
    m.FaceSelect(MakeBits(m.numf, {k}));
    BitArray corners(m.numv), FE(m.nume);
    for (int x : m.F(k)->vtx) corners.Set(x);
    for (int e : m.F(k)->edg) FE.Set(e);
    const BitArray A = corners & VS;
    ASSERT_EQ(A.NumberSet(), 2);
    const BitArray D = Minus(FE, VertsToEdges(m, EdgesToVerts(m, VertsToEdges(m, A))));
    ASSERT_EQ(D.NumberSet(), 1);
    const int e = Lowest(D);
    const int endA = std::min(m.E(e)->v1, m.E(e)->v2), endB = std::max(m.E(e)->v1, m.E(e)->v2);
    // Two divisions; the longer piece is the first entry of r's list.
    const int r = m.DivideEdge(e, 0.6777777f);
    const int e0 = m.vedg[static_cast<size_t>(r)][0], e1 = m.vedg[static_cast<size_t>(r)][1];
    auto len = [&](int x) { return (m.P(m.E(x)->v1) - m.P(m.E(x)->v2)).Length(); };
    ASSERT_GT(len(e0), len(e1));
    const int s = m.DivideEdge(e0, 0.5f);
    // Connect; the fan diagonal of the middle quad is the one edge removed again.
    const BitArray NV = Verts(m, {r, s});
    const BitArray P = Plus(NV, A);
    ConnectVertsOp(m, P);
    ASSERT_SOUND(m);
    const BitArray Q = EdgesBetween(m, FacesAllIn(m, P));
    EXPECT_EQ(Q.NumberSet(), 1);
    RemoveEdgesOp(m, Q);
    ASSERT_SOUND(m);
    // Connect the cuts between the hexagon's pieces.
    const BitArray CE = EdgesBetween(m, SelectedFaces(m));
    EXPECT_EQ(CE.NumberSet(), 2);
    const BitArray NVS = ConnectEdgesOp(m, CE);
    EXPECT_EQ(NVS.NumberSet(), 2);
    ASSERT_SOUND(m);
    // The ends of the divided side are the two lowest neighbours of r and s.
    const BitArray NVnow = Verts(m, {r, s});
    const BitArray W = Minus(EdgesToVerts(m, VertsToEdges(m, NVnow)), NVnow);
    const std::vector<int> w = BitIndices(W);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0], endA);
    EXPECT_EQ(w[1], endB);
    BitArray NA = NVS, NB = NVS;
    NA.SetSize(m.numv, 1);
    NB.SetSize(m.numv, 1);
    NA.Set(w[0]);
    NB.Set(w[1]);
    ConnectVertsOp(m, NA);
    ConnectVertsOp(m, NB);
    ASSERT_SOUND(m);
    const BitArray Y = Plus(Plus(W, NVS), NVnow);
    RemoveEdgesOp(m, EdgesBetween(m, FacesAllIn(m, Y)));
    ASSERT_SOUND(m);
    const BitArray two = TwoEdgeCorners(m, SelectedFaces(m));
    EXPECT_EQ(BitIndices(two), (std::vector<int>{r, s}));
    RemoveVertsOp(m, two);
    ASSERT_SOUND(m);
    m.FaceSelect(BitArray(m.numf));

    // Nine grid faces, the bottom middle one cut in three, the hexagon in four quads.
    EXPECT_EQ(m.numf, 9 - 2 + 3 + 4);
    EXPECT_EQ(m.numv, 16 + 4 + 2);
    BitArray all(m.numf);
    all.SetAll();
    ExpectAllQuads(m, all);
    EXPECT_NEAR(TotalArea(m), area, 1e-4);
}

// A loop that turns a corner through one quad of a grid: the corner loop builder cuts the
// quad's two sides, then the corner recipe rebuilds the quad into three quads around a centre.
TEST(MeshRecipes, CornerRebuildsTheFaceAroundACentre) {
    MNMesh m = MakeQuadGrid(2, 2);
    // Corner loop, step 2: divide the selected sides 1-4 and 4-3 of face 0 and connect.
    BitArray L(m.numv);
    for (int e : {1, 2}) {
        L.SetSize(m.numv + 1, 1);
        L.Set(m.DivideEdge(e, 0.5f));
    }
    ConnectVertsOp(m, L);
    ASSERT_SOUND(m);
    // Step 3 - 5: the new edge lies between a triangle and a pentagon; record and remove it.
    BitArray SE2;
    m.getEdgesByFlag(SE2, MN_SEL);
    ASSERT_EQ(SE2.NumberSet(), 1);
    const MNEdge cut = *m.E(Lowest(SE2));
    const int degs[2] = {m.F(cut.f1)->deg, m.F(cut.f2)->deg};
    EXPECT_EQ(std::min(degs[0], degs[1]), 3);
    EXPECT_EQ(std::max(degs[0], degs[1]), 5);
    RemoveEdgesOp(m, SE2);
    ASSERT_SOUND(m);
    const int a = std::min(cut.v1, cut.v2), b = std::max(cut.v1, cut.v2);

    // The corner recipe on the two recorded vertices.
    const BitArray SV = Verts(m, {a, b});
    BitArray S(m.numf);
    for (int fa : m.vfac[static_cast<size_t>(a)])
        for (int fb : m.vfac[static_cast<size_t>(b)])
            if (fa == fb) S.Set(fa);
    ASSERT_EQ(S.NumberSet(), 1);
    EXPECT_EQ(m.F(Lowest(S))->deg, 6);
    m.FaceSelect(S);
    BitArray R(m.nume), O(m.numv);
    for (int e : m.F(Lowest(S))->edg) R.Set(e);
    for (int x : m.F(Lowest(S))->vtx) O.Set(x);
    const BitArray Qe = VertsToEdges(m, SV);
    const BitArray N = Minus(O, EdgesToVerts(m, Qe));
    const BitArray M = Minus(R, Qe);
    ASSERT_EQ(N.NumberSet(), 1);
    ASSERT_EQ(M.NumberSet(), 2);
    BitArray L2(m.numv);
    const int ne = m.nume;
    for (int e = 0; e < ne; ++e) {
        if (!M[e]) continue;
        L2.SetSize(L2.GetSize() + 1, 1);
        L2.Set(m.DivideEdge(e, 0.5f));
    }
    ConnectVertsOp(m, Plus(L2, SV));
    ASSERT_SOUND(m);
    const BitArray CE = EdgesBetween(m, SelectedFaces(m));
    const BitArray H = FacesOfEdges(m, CE);
    EXPECT_EQ(H.NumberSet(), 2);  // the middle quad's two fan triangles
    m.FaceSelect(H);
    RemoveEdgesOp(m, Minus(CE, EdgesBetween(m, H)));
    ASSERT_SOUND(m);
    const BitArray CE2 = EdgesBetween(m, SelectedFaces(m));
    ASSERT_EQ(CE2.NumberSet(), 1);
    const int c = m.DivideEdge(Lowest(CE2), 0.5f);
    BitArray cv(m.numv);
    cv.Set(c);
    const BitArray NB = EdgesToVerts(m, VertsToEdges(m, cv));
    BitArray LL = Minus(Verts(m, {a, b}), NB);
    LL.Set(c);
    ConnectVertsOp(m, LL);
    BitArray LN = N;
    LN.SetSize(m.numv, 1);
    LN.Set(c);
    ConnectVertsOp(m, LN);
    ASSERT_SOUND(m);
    BitArray NB2 = Minus(Minus(EdgesToVerts(m, VertsToEdges(m, cv)), Verts(m, {a, b})), N);
    NB2.Clear(c);
    BitArray X = VertsToEdges(m, cv) & VertsToEdges(m, NB2);
    RemoveEdgesOp(m, X);
    ASSERT_SOUND(m);
    BitArray around(m.numf);
    for (int fi : m.vfac[static_cast<size_t>(c)]) around.Set(fi);
    RemoveVertsOp(m, TwoEdgeCorners(m, around));
    ASSERT_SOUND(m);

    // Face 0's square is now three quads around the centre, which has three edges; the loop
    // vertices a and b stay on the neighbouring faces' sides.
    const int centre = m.numv - 1;  // compaction keeps it last
    EXPECT_EQ(m.P(centre), Point3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(m.vfac[static_cast<size_t>(centre)].Count(), 3);
    EXPECT_EQ(m.vedg[static_cast<size_t>(centre)].Count(), 3);
    for (int fi : m.vfac[static_cast<size_t>(centre)]) EXPECT_EQ(m.F(fi)->deg, 4);
    EXPECT_EQ(m.numf, 6);
    EXPECT_NEAR(TotalArea(m), 4.0f, 1e-5);
}

// Loop removal: remove a whole loop, then the ends left with two edges. A 3 x 3 grid loses its
// middle row line and becomes three tall quads over the middle.
TEST(MeshRecipes, LoopRemovalLeavesCleanFaces) {
    MNMesh m = MakeQuadGrid(3, 3);
    BitArray E = MakeBits(m.nume, {GridEdge(m, 3, 1, 1, 2, 1)});
    m.SelectEdgeLoop(E);
    ASSERT_EQ(E.NumberSet(), 3);
    const BitArray VL = EdgesToVerts(m, E);
    m.VertexSelect(VL);
    RemoveEdgesOp(m, E);
    ASSERT_SOUND(m);
    BitArray V2;
    m.getVerticesByFlag(V2, MN_SEL);
    for (int x : BitIndices(V2))
        if (m.vedg[static_cast<size_t>(x)].Count() != 2) V2.Clear(x);
    EXPECT_EQ(V2.NumberSet(), 4);
    RemoveVertsOp(m, V2);
    ASSERT_SOUND(m);
    EXPECT_EQ(m.numv, 12);
    EXPECT_EQ(m.numf, 6);
    BitArray all(m.numf);
    all.SetAll();
    ExpectAllQuads(m, all);
    EXPECT_NEAR(TotalArea(m), 9.0f, 1e-5);
}

// Edge spin: the removed edge p-q's merged face p, a, b, q, c, d; forward joins a and c.
TEST(MeshRecipes, SpinTurnsTheEdgeInsideTheMergedFace) {
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward);
        MNMesh m = MakeQuadGrid(2, 1);  // edge 1 joins 1 and 4 between the two quads
        const int p = 1, q = 4;
        RemoveEdgesOp(m, MakeBits(m.nume, {m.FindEdgeFromVertToVert(p, q)}));
        ASSERT_EQ(m.numf, 1);
        const MNFace& k = *m.F(0);
        const int pp = k.VertIndex(p), pq = k.VertIndex(q);
        const int D = k.vtx[(pp + (forward ? 1 : k.deg - 1)) % k.deg];
        const int E = k.vtx[(pq + (forward ? 1 : k.deg - 1)) % k.deg];
        ConnectVertsOp(m, Verts(m, {D, E}));
        ASSERT_SOUND(m);
        EXPECT_EQ(m.numf, 2);
        EXPECT_GE(m.FindEdgeFromVertToVert(D, E), 0);
        EXPECT_EQ(m.F(0)->deg + m.F(1)->deg, 8);
        EXPECT_NEAR(TotalArea(m), 2.0f, 1e-5);
    }
}
