// MNMesh walks over the topology: edge loops, edge rings, elements and borders. The loop, ring and
// border walks are local: they follow the per-vertex lists and touch only the elements on their
// way. The element of a face takes every face in it, so it is found by passes over all faces.
#include <array>
#include <utility>
#include <vector>

#include "host/mesh/mnmesh.h"

namespace {

bool IsQuad(const MNMesh& m, int face) { return face >= 0 && m.f[static_cast<size_t>(face)].deg == 4; }

// The edge that continues the loop of edge `edge` through its end `vert`, or -1.
int LoopNext(const MNMesh& m, int edge, int vert) {
    const MNEdge& ed = m.e[static_cast<size_t>(edge)];
    const Tab<int>& edges = m.vedg[static_cast<size_t>(vert)];
    const Tab<int>& faces = m.vfac[static_cast<size_t>(vert)];
    for (int k = 0; k < faces.Count(); ++k)
        if (!IsQuad(m, faces[k])) return -1;
    int found = -1;
    if (ed.f2 >= 0) {
        if (edges.Count() != 4 || faces.Count() != 4) return -1;
        for (int k = 0; k < 4; ++k) {
            const MNEdge& c = m.e[static_cast<size_t>(edges[k])];
            if (c.f2 < 0) return -1;
            if (edges[k] == edge) continue;
            const bool shares = c.f1 == ed.f1 || c.f1 == ed.f2 || c.f2 == ed.f1 || c.f2 == ed.f2;
            if (shares) continue;
            if (found >= 0) return -1;
            found = edges[k];
        }
        return found;
    }
    if (edges.Count() != 3 || faces.Count() != 2) return -1;
    for (int k = 0; k < 3; ++k) {
        if (edges[k] == edge) continue;
        if (m.e[static_cast<size_t>(edges[k])].f2 >= 0) continue;
        if (found >= 0) return -1;
        found = edges[k];
    }
    return found;
}

// The side opposite `edge` in quad `face`, or -1 when `face` is no quad holding it.
int RingNext(const MNMesh& m, int edge, int face) {
    if (!IsQuad(m, face)) return -1;
    const MNFace& fc = m.f[static_cast<size_t>(face)];
    const int k = fc.EdgeIndex(edge);
    if (k < 0) return -1;
    return fc.edg[(k + 2) % 4];
}

// Extends every set live edge of `edges` (resized to nume, bits kept), in place, along its chain
// in both directions: from a seed through each of its two `starts(seed)` (end vertices or faces),
// then from edge `edge` reached through `via`, `step(edge, via)` gives the next edge or -1 and
// `across(next, via)` the `via` to go on from. Each edge is covered once, so a chain stops where
// it closes or meets one already followed.
template <typename Starts, typename Step, typename Across>
void ExtendEdgeChains(const MNMesh& m, BitArray& edges, Starts&& starts, Step&& step, Across&& across) {
    edges.SetSize(m.nume, 1);
    std::vector<int> seeds;
    edges.ForEachSet([&](int i) { seeds.push_back(i); });
    std::vector<char> covered(static_cast<size_t>(m.nume), 0);
    for (int s : seeds) {
        const MNEdge& seed = m.e[static_cast<size_t>(s)];
        if (covered[static_cast<size_t>(s)] || seed.GetFlag(MN_DEAD)) continue;
        covered[static_cast<size_t>(s)] = 1;
        for (int start : starts(seed)) {
            int cur = s, via = start;
            for (;;) {
                const int next = step(cur, via);
                if (next < 0 || covered[static_cast<size_t>(next)]) break;
                covered[static_cast<size_t>(next)] = 1;
                edges.Set(next);
                via = across(m.e[static_cast<size_t>(next)], via);
                cur = next;
            }
        }
    }
}

}  // namespace

int MNMesh::EdgeLoopNext(int edge, int vert) const {
    if (edge < 0 || edge >= nume || e[static_cast<size_t>(edge)].GetFlag(MN_DEAD)) return -1;
    const MNEdge& ed = e[static_cast<size_t>(edge)];
    if (vert != ed.v1 && vert != ed.v2) return -1;
    return LoopNext(*this, edge, vert);
}

void MNMesh::SelectEdgeLoop(BitArray& edges) const {
    ExtendEdgeChains(*this, edges, [](const MNEdge& x) { return std::array<int, 2>{x.v1, x.v2}; },
                     [this](int edge, int vert) { return LoopNext(*this, edge, vert); },
                     [](const MNEdge& x, int vert) { return x.OtherVert(vert); });
}

void MNMesh::SelectEdgeRing(BitArray& edges) const {
    ExtendEdgeChains(*this, edges, [](const MNEdge& x) { return std::array<int, 2>{x.f1, x.f2}; },
                     [this](int edge, int face) { return RingNext(*this, edge, face); },
                     [](const MNEdge& x, int face) { return x.OtherFace(face); });
}

int MNMesh::EdgeRingNext(int edge, int face) const {
    if (edge < 0 || edge >= nume || e[static_cast<size_t>(edge)].GetFlag(MN_DEAD)) return -1;
    if (face < 0 || face >= numf || f[static_cast<size_t>(face)].GetFlag(MN_DEAD)) return -1;
    return RingNext(*this, edge, face);
}

void MNMesh::ElementFromFace(int face, BitArray& faces) const {
    faces.SetSize(numf, 1);
    if (face < 0 || face >= numf || f[static_cast<size_t>(face)].GetFlag(MN_DEAD)) return;
    faces.Set(face);
    const MNFace& start = f[static_cast<size_t>(face)];
    if (start.deg <= 0) return;
    // Faces that share a vertex are in one element, so the element is the set of live faces whose
    // corners lie in the vertex component of the start face's corners. The components come from a
    // union-find over the vertices (lowest vertex as root, path halving) joined face by face in one
    // pass over the faces in index order, which reads the mesh in its own order and costs far less
    // than a walk hopping through the per-vertex lists; each live face's first corner is kept so
    // the second pass reads a compact table instead of the faces again.
    std::vector<int> parent(static_cast<size_t>(numv));
    std::vector<int> firstCorner(static_cast<size_t>(numf), -1);
    for (int i = 0; i < numv; ++i) parent[static_cast<size_t>(i)] = i;
    auto find = [&parent](int x) {
        while (parent[static_cast<size_t>(x)] != x) {
            const int up = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
            parent[static_cast<size_t>(x)] = up;
            x = up;
        }
        return x;
    };
    for (int g = 0; g < numf; ++g) {
        const MNFace& fc = f[static_cast<size_t>(g)];
        if (fc.deg <= 0 || fc.GetFlag(MN_DEAD)) continue;
        firstCorner[static_cast<size_t>(g)] = fc.vtx[0];
        int root = find(fc.vtx[0]);
        for (int k = 1; k < fc.deg; ++k) {
            int other = find(fc.vtx[k]);
            if (other == root) continue;
            if (other < root) std::swap(root, other);
            parent[static_cast<size_t>(other)] = root;
        }
    }
    const int element = find(start.vtx[0]);
    for (int g = 0; g < numf; ++g) {
        const int c = firstCorner[static_cast<size_t>(g)];
        if (c >= 0 && find(c) == element) faces.SetIfInside(g);
    }
}

void MNMesh::BorderFromEdge(int edge, BitArray& edges) const {
    edges.SetSize(nume, 1);
    if (edge < 0 || edge >= nume) return;
    const MNEdge& start = e[static_cast<size_t>(edge)];
    if (start.GetFlag(MN_DEAD) || start.f2 >= 0) return;
    edges.Set(edge);
    int cur = edge;
    // An open edge's face runs from v1 to v2, so the border continues at v2 with the open edge
    // that starts there.
    for (;;) {
        const int vert = e[static_cast<size_t>(cur)].v2;
        const Tab<int>& list = vedg[static_cast<size_t>(vert)];
        int next = -1;
        for (int k = 0; k < list.Count(); ++k) {
            const MNEdge& c = e[static_cast<size_t>(list[k])];
            if (c.f2 < 0 && c.v1 == vert && list[k] != cur && !edges[list[k]]) {
                next = list[k];
                break;
            }
        }
        if (next < 0) break;
        edges.Set(next);
        cur = next;
    }
}

void MNMesh::GetBorderEdges(BitArray& edges) const {
    edges.SetSize(nume);
    edges.ClearAll();
    for (int i = 0; i < nume; ++i) {
        const MNEdge& ed = e[static_cast<size_t>(i)];
        if (!ed.GetFlag(MN_DEAD) && ed.f2 < 0) edges.Set(i);
    }
}
