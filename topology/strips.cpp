// Strip generators: bricks beside drawn edges, and planks along edge rings and loops.
#include <algorithm>

#include "frame.h"
#include "generator.h"
#include "toolkit.h"
#include "topology.h"

#include "host/core/random.h"
#include "host/script/value.h"

using namespace topology_detail;

namespace {

bool Has(const Local& s, int x) { return std::binary_search(s.begin(), s.end(), x); }

// S = (ring of S) and (face band of S), `steps` times: the stretch of the rings through S that
// reaches `steps` ring steps beyond it on either side.
Local RingStretch(const MNMesh& m, const EdgeStrips& rings, Local S, int steps) {
    for (int k = 0; k < steps; ++k) S = rings.OnStripsOf(S, FaceBand(m, S));
    return S;
}

// Ends of (R minus the border edges), the two-edge set of the planks that keep their border.
BitArray EndsOffBorder(const MNMesh& m, const BitArray& R) {
    return EdgesToVerts(m, SubtractSelection(R, GetOpenEdges(m)));
}

}  // namespace

Value* MeshWTopoBrick3(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoBrick3");
    PutRecords(t, {Record::kEdgeSelection});
    Random gen;
    const MNMesh& m = *t.mesh;
    // Seeds: nume draws, limited to the candidates (none at object level) with useSelection only.
    BitArray D = DrawSeeds(gen, m.nume, m.nume);
    if (useSelection) D = IntersectSelections(D, EdgeCandidates(m, true, AtObjectLevel::kNone));
    const EdgeStrips loops(m, EdgeStrips::kLoops), rings(m, EdgeStrips::kRings);
    BitArray R(m.nume), K(m.nume);
    VisitInOrder(D, [&](int i) {
        if (K[i]) return;
        // Rule: the loop neighbours at i's ends and the ring neighbours across i's faces.
        const Local self{i};
        const Local LN = Minus(loops.OnStripsOf(self, EdgesOfVerts(m, EndsOfEdges(m, self))), self);
        const Local RN = Minus(rings.OnStripsOf(self, FaceBand(m, self)), self);
        const Local A = NotIn(Plus(LN, RN), K);
        SetAll(R, A);
        SetAll(K, FaceBand(m, A));
    });
    RemoveEdges(t, R);
    FinishGenerator(t, false);
    return &ok;
}

Value* MeshWTopoPlanks1(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoPlanks1");
    PutRecords(t, {Record::kEdgeSelection});
    Random gen;
    const MNMesh& m = *t.mesh;
    const BitArray C = EdgeCandidates(m, useSelection, AtObjectLevel::kAll);  // border edges kept
    const EdgeStrips rings(m, EdgeStrips::kRings);
    BitArray R(m.nume), K(m.nume);
    VisitPermutation(gen, C, [&](int e) {
        if (K[e]) return;
        // Rule: the ring stretch of four steps each side of e.
        const Local A = In(NotIn(RingStretch(m, rings, {e}, 4), K), C);
        SetAll(R, A);
        SetAll(K, FaceBand(m, A));
    });
    TwoEdgeCleanUp W(m, EndsOffBorder(m, R));
    RemoveEdges(t, R);
    W.Run(t);
    FinishGenerator(t, false);
    return &ok;
}

Value* MeshWTopoPlanks2(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoPlanks2");
    PutRecords(t, {Record::kEdgeSelection});
    Random gen;
    const MNMesh& m = *t.mesh;
    const BitArray C = EdgeCandidates(m, useSelection, AtObjectLevel::kAll);  // border edges kept
    const EdgeStrips loops(m, EdgeStrips::kLoops);
    const EdgeIncidence around(m);
    BitArray R(m.nume), K(m.nume);
    VisitPermutation(gen, C, [&](int e) {
        if (K[e]) return;
        // Rule: e with up to two loop edges each side, grown by one step of edge neighbours.
        const Local self{e};
        const Local S1 = loops.OnStripsOf(self, EdgesOfVerts(m, EndsOfEdges(m, self)));
        const Local P = EdgesOfVerts(m, EndsOfEdges(m, S1));
        const Local S2 = loops.OnStripsOf(S1, P);
        const Local A = In(NotIn(around.Grow(m, S2), K), C);
        SetAll(R, A);
        SetAll(K, FaceBand(m, A));
    });
    RemoveEdges(t, R);
    FinishGenerator(t, false);
    return &ok;
}

Value* MeshWTopoPlanks3(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoPlanks3");
    PutRecords(t, {Record::kEdgeSelection});
    Random gen;
    const MNMesh& m = *t.mesh;
    const BitArray C = FaceCandidates(m, useSelection);
    const BitArray EC = FacesToEdges(m, C);
    const EdgeStrips rings(m, EdgeStrips::kRings);
    BitArray R(m.nume), K(m.nume), U(m.numf);
    VisitPermutation(gen, C, [&](int f) {
        if (U[f]) return;
        // Rule: f's sides and the ring stretch of four steps beyond each.
        const Local A = In(NotIn(RingStretch(m, rings, SidesOfFaces(m, {f}), 4), K), EC);
        SetAll(R, A);
        const Local FA = FacesOfEdges(m, A);
        SetAll(K, SidesOfFaces(m, FA));
        SetAll(U, FA);
    });
    RemoveEdges(t, R);
    FinishGenerator(t, false);
    return &ok;
}

Value* MeshWTopoPlanks4(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoPlanks4");
    PutRecords(t, {Record::kEdgeSelection});
    Random gen;
    const MNMesh& m = *t.mesh;
    const BitArray C = EdgeCandidates(m, useSelection, AtObjectLevel::kAll);  // border edges kept
    const EdgeStrips rings(m, EdgeStrips::kRings);
    BitArray R(m.nume), K(m.nume);
    VisitPermutation(gen, C, [&](int e) {
        if (K[e]) return;
        // Rule: the inner edges of the strip that e's ring crosses: the edges both of whose faces
        // have all their corners on the ring's vertices.
        const int id = rings.Id(e);
        Local ring;
        ring.insert(ring.end(), rings.Begin(id), rings.End(id));
        const Local ends = EndsOfEdges(m, ring);
        Local strip;
        for (int f : FacesOfVerts(m, ends)) {
            const MNFace& face = m.f[static_cast<size_t>(f)];
            bool inside = true;
            for (int k = 0; k < face.deg && inside; ++k) inside = Has(ends, face.vtx[k]);
            if (inside) strip.push_back(f);
        }
        Local S;
        for (int x : SidesOfFaces(m, strip)) {
            const MNEdge& ed = m.e[static_cast<size_t>(x)];
            if (ed.f2 >= 0 && Has(strip, ed.f1) && Has(strip, ed.f2)) S.push_back(x);
        }
        const Local A = In(NotIn(S, K), C);
        SetAll(R, A);
        SetAll(K, FaceBand(m, A));
    });
    TwoEdgeCleanUp W(m, EndsOffBorder(m, R));
    RemoveEdges(t, R);
    W.Run(t);
    FinishGenerator(t, false);
    return &ok;
}
