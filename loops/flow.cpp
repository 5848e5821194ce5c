// Flow tools: loop vertices and single vertices moved to follow the flow of the surrounding
// surface. New positions come from the neighbourhood only and are all computed before anything
// is written, so the order of the vertices never changes a result.
#include "flow.h"

#include <algorithm>
#include <vector>

#include "loops.h"
#include "restore.h"
#include "toolkit.h"

#include "host/script/value.h"
#include "host/undo/hold.h"

namespace loops_detail {

namespace {

// Shift of a loop vertex from its base point towards the predicted position, and the scale of the
// tangent prediction; both are applied to float lengths in double precision.
constexpr double kFlowShift = 0.35;
constexpr double kTangentScale = 1.15;

bool Contains(const int* list, int n, int x) {
    for (int i = 0; i < n; ++i)
        if (list[i] == x) return true;
    return false;
}

bool FaceHasFewerThanFiveSides(const MNMesh& m, int f) {
    return ValidFace(m, f) && m.F(f)->deg < 5;
}

// The faces on either side of the two cross edges, each once.
struct CrossFaces {
    int face[4];
    int n = 0;
    bool Has(int f) const { return f >= 0 && Contains(face, n, f); }
    void Add(int f) {
        if (f >= 0 && !Has(f) && n < 4) face[n++] = f;
    }
};

// Where the surface goes on beyond cross neighbour `n` (the other cross neighbour being `other`).
Point3 Prediction(const MNMesh& m, int n, int other, const CrossFaces& cf, const Point3& mid, float Q,
                  bool allSmallFaces) {
    const Tab<int>* E = VertEdgeList(m, n);
    const int valence = E ? E->Count() : 0;
    // An edge is a side of exactly the faces on its two sides, so "a side of face set X" is
    // decided from the edge's own faces.
    auto excluded = [&](int e) {
        const MNEdge& ed = *m.E(e);
        const int faces[2] = {ed.f1, ed.f2};
        for (int f : faces) {
            if (f < 0) continue;
            if (valence == 3) {
                if (FaceHasFewerThanFiveSides(m, f) && (allSmallFaces || cf.Has(f))) return true;
            } else if (cf.Has(f)) {
                return true;
            }
        }
        return false;
    };
    int candidate = -1, candidates = 0;
    for (int i = 0; i < valence; ++i) {
        const int e = (*E)[i];
        if (!ValidEdge(m, e)) continue;
        if (!excluded(e)) {
            ++candidates;
            candidate = e;
        }
    }
    const Point3 pn = m.P(n);
    if (candidates == 1) {
        // The line from the continuation edge's far end through n, continued by Q.
        const int f = OtherEnd(m, candidate, n);
        return pn + Normalize(pn - m.P(f)) * Q;
    }
    // The faces at n off the cross faces, in index order.
    std::vector<int> F;
    if (const Tab<int>* VF = VertFaceList(m, n))
        for (int f : *VF)
            if (ValidFace(m, f) && !cf.Has(f)) F.push_back(f);
    if (F.empty()) return mid;
    std::sort(F.begin(), F.end());
    F.erase(std::unique(F.begin(), F.end()), F.end());
    Point3 sum;
    for (int f : F) sum += m.GetFaceNormal(f, true);
    const Point3 N = Normalize(sum * (1.0f / static_cast<float>(F.size())));
    const Point3 d = Normalize(m.P(other) - pn);
    const Point3 t = (N ^ d) ^ N;  // d without its component along N
    return pn + t * static_cast<float>(Q * kTangentScale);
}

}  // namespace

bool CrossNeighbours(const MNMesh& m, int k, const BitArray& loops, int& a, int& b, int crossEdges[2]) {
    const Tab<int>* E = VertEdgeList(m, k);
    if (!E) return false;
    int cross[2];
    int n = 0;
    for (int e : *E) {
        if (!ValidEdge(m, e) || loops.Test(e)) continue;
        if (n == 2) return false;
        cross[n++] = e;
    }
    if (n != 2) return false;
    const int x = OtherEnd(m, cross[0], k), y = OtherEnd(m, cross[1], k);
    if (x < 0 || y < 0 || x == y || x == k || y == k) return false;
    a = std::min(x, y);
    b = std::max(x, y);
    if (crossEdges) {
        crossEdges[0] = cross[0];
        crossEdges[1] = cross[1];
    }
    return true;
}

bool LoopFlowTarget(const MNMesh& m, int k, const BitArray& loops, bool allSmallFaces, FlowTarget& out) {
    int a = -1, b = -1, cross[2] = {-1, -1};
    if (!CrossNeighbours(m, k, loops, a, b, cross)) return false;
    CrossFaces cf;
    for (int c : cross) {
        const MNEdge& ed = *m.E(c);
        cf.Add(ed.f1);
        cf.Add(ed.f2);
    }
    const Point3 mid = (m.P(b) + m.P(a)) * 0.5f;
    const float Q = Length(m.P(a) - mid);
    const Point3 predA = Prediction(m, a, b, cf, mid, Q, allSmallFaces);
    const Point3 predB = Prediction(m, b, a, cf, mid, Q, allSmallFaces);
    const Point3 P = (predA + predB) * 0.5f;
    out.mid = mid;
    out.target = mid + Normalize(P - mid) * static_cast<float>(Length(mid - P) * kFlowShift);
    return true;
}

void WriteLoopSelection(const PolyEditTarget& t, const BitArray& loops) {
    if (!t.isModifier && theHold.Holding()) theHold.Put(new MeshWSelectRestore(t.node, t.epoly, t.mesh, 2));
    SelectionWriteBack(t, 2, loops);
}

}  // namespace loops_detail

using namespace loops_detail;

Value* MeshWSetFlow(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const bool acrossNgons = ArgBool(args, count, 1, "MeshWSetFlow");
    BitArray L = CurrentSelection(m, 2);
    if (acrossNgons) SelectLoopAcrossNgons(m, L);
    else m.SelectEdgeLoop(L);
    const bool selectLoops = ArgBool(args, count, 0, "MeshWSetFlow");
    if (selectLoops) WriteLoopSelection(t, L);

    // The vertices of the edge selection as it now stands; cross edges are always taken against
    // the whole loops.
    const BitArray V = EdgesToVerts(m, CurrentSelection(m, 2));
    std::vector<VertexMove> moves;
    for (int k = V.NextSet(0); k >= 0; k = V.NextSet(k + 1)) {
        FlowTarget ft;
        if (LoopFlowTarget(m, k, L, false, ft)) moves.push_back({k, ft.target});
    }
    VertexWriteBack(t, moves);
    return &ok;
}

Value* MeshWSetFlowVertex(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const BitArray S = CurrentSelection(m, 1);
    std::vector<VertexMove> moves;
    std::vector<int> NB, VF, O;
    for (int j = S.NextSet(0); j >= 0 && j < m.numv; j = S.NextSet(j + 1)) {
        const Tab<int>* E = VertEdgeList(m, j);
        const Tab<int>* Fj = VertFaceList(m, j);
        if (!E || !Fj) continue;
        // Neighbours in index order and their centroid.
        NB.clear();
        for (int e : *E) {
            const int o = OtherEnd(m, e, j);
            if (o >= 0 && o != j) NB.push_back(o);
        }
        std::sort(NB.begin(), NB.end());
        NB.erase(std::unique(NB.begin(), NB.end()), NB.end());
        if (NB.empty()) continue;  // an isolated vertex has no centroid: it stays
        Point3 c;
        for (int n : NB) c += m.P(n);
        c = c * (1.0f / static_cast<float>(NB.size()));

        // Outgoing edges: the edges at a neighbour that are no side of any face around j.
        VF.assign(Fj->begin(), Fj->end());
        std::sort(VF.begin(), VF.end());
        auto aroundJ = [&](int f) { return f >= 0 && std::binary_search(VF.begin(), VF.end(), f); };
        O.clear();
        for (int n : NB)
            if (const Tab<int>* En = VertEdgeList(m, n))
                for (int e : *En) {
                    if (!ValidEdge(m, e)) continue;
                    const MNEdge& ed = *m.E(e);
                    if (!aroundJ(ed.f1) && !aroundJ(ed.f2)) O.push_back(e);
                }
        std::sort(O.begin(), O.end());
        O.erase(std::unique(O.begin(), O.end()), O.end());
        auto isNeighbour = [&](int v) { return std::binary_search(NB.begin(), NB.end(), v); };

        Point3 sum;
        int predictions = 0;
        for (int e : O) {
            const MNEdge& ed = *m.E(e);
            // The outer end is the lower end that is not a neighbour; an edge between two
            // neighbours has none and predicts nothing.
            const int lo = std::min(ed.v1, ed.v2), hi = std::max(ed.v1, ed.v2);
            const int g = !isNeighbour(lo) ? lo : (!isNeighbour(hi) ? hi : -1);
            if (g < 0) continue;
            const int h = g == ed.v1 ? ed.v2 : ed.v1;
            const Point3 ph = m.P(h);
            sum += ph + Normalize(ph - m.P(g)) * Length(ph - c);
            ++predictions;
        }
        if (predictions == 0) continue;  // nothing beyond the neighbours to follow: it stays
        const Point3 P = sum * (1.0f / static_cast<float>(predictions));
        moves.push_back({j, c + Normalize(P - c) * static_cast<float>(Length(c - P) * kFlowShift)});
    }
    VertexWriteBack(t, moves);
    return &ok;
}
