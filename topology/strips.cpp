// Strip generators: bricks beside drawn edges, and planks along edge rings and loops.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "frame.h"
#include "generator.h"
#include "local_sets.h"
#include "toolkit.h"
#include "topology.h"

#include "host/core/random.h"
#include "host/script/value.h"

using namespace topology_detail;

namespace {


// S = (ring of S) and (face band of S), `steps` times: the stretch of the rings through S that
// reaches `steps` ring steps beyond it on either side.
Local RingStretch(const FaceSides& m, const EdgeStrips& rings, Local S, int steps) {
    for (int k = 0; k < steps; ++k) S = rings.OnStripsOf(S, FaceBand(m, S));
    return S;
}

// Ends of (R minus the border edges), the two-edge set of the planks that keep their border.
BitArray EndsOffBorder(const MNMesh& m, const BitArray& R) {
    return EdgesToVerts(m, SubtractSelection(R, GetOpenEdges(m)));
}


// The strip a ring crosses, found with stamped marks instead of sorted sets: its ends (the
// ends of the ring's edges), the faces at those ends with every corner among them, and the
// inner edges of those faces (both faces in the strip), ascending. The same edges as the
// literal form: EndsOfEdges, FacesOfVerts, the corner test and SidesOfFaces with the same
// range checks.
class RingStrips {
public:
    explicit RingStrips(const MNMesh& m)
        : m_(m), vertMark_(static_cast<size_t>(std::max(0, m.numv)), 0), faceMark_(static_cast<size_t>(std::max(0, m.numf)), 0),
          edgeMark_(static_cast<size_t>(std::max(0, m.nume)), 0) {}

    Local InnerEdges(const int* begin, const int* end) {
        ++stamp_;
        const int nv = m_.numv, ne = m_.nume, nf = m_.numf;
        ends_.clear();
        for (const int* it = begin; it != end; ++it) {
            const int e = *it;
            if (e < 0 || e >= ne || e >= static_cast<int>(m_.e.size())) continue;
            const MNEdge& ed = *m_.E(e);
            for (int v : {ed.v1, ed.v2})
                if (v >= 0 && v < nv && vertMark_[static_cast<size_t>(v)] != stamp_) {
                    vertMark_[static_cast<size_t>(v)] = stamp_;
                    ends_.push_back(v);
                }
        }
        auto isEnd = [&](int v) { return v >= 0 && v < nv && vertMark_[static_cast<size_t>(v)] == stamp_; };
        // Faces at the ends (each looked at once, in the order first met) with all corners among
        // the ends: gathered first, their corners fetched ahead of the test.
        seen_.clear();
        for (int v : ends_) {
            if (v >= static_cast<int>(m_.v.size()) || v >= static_cast<int>(m_.vfac.size())) continue;
            const Tab<int>& list = VertFaces(m_, v);
            for (int k = 0; k < list.Count(); ++k) {
                const int f = list[k];
                if (f < 0 || f >= nf || faceMark_[static_cast<size_t>(f)] == stamp_) continue;
                faceMark_[static_cast<size_t>(f)] = stamp_;
                __builtin_prefetch(m_.F(f));
                seen_.push_back(f);
            }
        }
        strip_.clear();
        for (int f : seen_) {
            const MNFace& face = *m_.F(f);
            bool inside = true;
            for (int c = 0; c < face.deg && inside; ++c) inside = isEnd(face.vtx[c]);
            if (inside) {
                faceMark_[static_cast<size_t>(f)] = stamp_ + 1;
                strip_.push_back(f);
            }
        }
        auto inStrip = [&](int f) { return f >= 0 && f < nf && faceMark_[static_cast<size_t>(f)] == stamp_ + 1; };
        Local S;
        for (int f : strip_) {
            if (f >= static_cast<int>(m_.f.size())) continue;
            const MNFace& fc = *m_.F(f);
            for (int k = 0, n = std::min(fc.deg, fc.edg.Count()); k < n; ++k) {
                const int x = fc.edg[k];
                if (x < 0 || x >= ne || edgeMark_[static_cast<size_t>(x)] == stamp_) continue;
                edgeMark_[static_cast<size_t>(x)] = stamp_;
                const MNEdge& ed = *m_.E(x);
                if (ed.f2 >= 0 && inStrip(ed.f1) && inStrip(ed.f2)) S.push_back(x);
            }
        }
        std::sort(S.begin(), S.end());
        ++stamp_;  // the face marks used stamp_ + 1
        return S;
    }

private:
    const MNMesh& m_;
    std::vector<unsigned> vertMark_, faceMark_, edgeMark_;
    unsigned stamp_ = 0;
    std::vector<int> ends_, seen_, strip_;
};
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
    const FaceSides sides(m, true);
    VisitInOrder(D, [&](int i) {
        if (K[i]) return;
        // Rule: the loop neighbours at i's ends and the ring neighbours across i's faces.
        const Local self{i};
        const Local LN = Minus(loops.OnStripsOf(self, EdgesOfVerts(sides, EndsOfEdges(m, self))), self);
        const Local RN = Minus(rings.OnStripsOf(self, FaceBand(sides, self)), self);
        const Local A = NotIn(Plus(LN, RN), K);
        SetAll(R, A);
        SetAll(K, FaceBand(sides, A));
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
    const FaceSides sides(m);
    VisitPermutation(gen, C, [&](int e) {
        if (K[e]) return;
        // Rule: the ring stretch of four steps each side of e.
        const Local A = In(NotIn(RingStretch(sides, rings, {e}, 4), K), C);
        SetAll(R, A);
        SetAll(K, FaceBand(sides, A));
    }, sides.EdgeAhead());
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
    const FaceSides sides(m, true);
    VisitPermutation(gen, C, [&](int e) {
        if (K[e]) return;
        // Rule: e with up to two loop edges each side, grown by one step of edge neighbours.
        const Local self{e};
        const Local S1 = loops.OnStripsOf(self, EdgesOfVerts(sides, EndsOfEdges(m, self)));
        const Local P = EdgesOfVerts(sides, EndsOfEdges(m, S1));
        const Local S2 = loops.OnStripsOf(S1, P);
        const Local A = In(NotIn(around.Grow(m, S2), K), C);
        SetAll(R, A);
        SetAll(K, FaceBand(sides, A));
    }, sides.EdgeEndsAhead());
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
    const FaceSides sides(m);
    VisitPermutation(gen, C, [&](int f) {
        if (U[f]) return;
        // Rule: f's sides and the ring stretch of four steps beyond each.
        const Local A = In(NotIn(RingStretch(sides, rings, SidesOfFaces(sides, {f}), 4), K), EC);
        SetAll(R, A);
        const Local FA = FacesOfEdges(m, A);
        SetAll(K, SidesOfFaces(sides, FA));
        SetAll(U, FA);
    }, sides.FaceAhead());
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
    // The mesh does not change while the seeds are visited, so each ring's strip is found once,
    // and K only grows, so the strip edges found in K are dropped from it for good: what is kept
    // is the strip less K as of the ring's last visit, which gives the same A.
    std::unordered_map<int, Local> stripOfRing;
    RingStrips strips(m);
    const FaceSides sides(m);
    VisitPermutation(gen, C, [&](int e) {
        if (K[e]) return;
        // Rule: the inner edges of the strip that e's ring crosses: the edges both of whose faces
        // have all their corners on the ring's vertices.
        const int id = rings.Id(e);
        auto known = stripOfRing.find(id);
        if (known != stripOfRing.end()) {
            known->second = NotIn(known->second, K);
            const Local A = In(known->second, C);
            SetAll(R, A);
            SetAll(K, FaceBand(sides, A));
            return;
        }
        const Local S = strips.InnerEdges(rings.Begin(id), rings.End(id));
        const Local A = In(stripOfRing.emplace(id, NotIn(S, K)).first->second, C);
        SetAll(R, A);
        SetAll(K, FaceBand(sides, A));
    });
    TwoEdgeCleanUp W(m, EndsOffBorder(m, R));
    RemoveEdges(t, R);
    W.Run(t);
    FinishGenerator(t, false);
    return &ok;
}
