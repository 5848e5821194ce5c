// Edge-chain framework of the loop-shaping tools: chain vertex order, segment lengths, the
// per-vertex proposal accumulator and the shared skeleton of the six tools.
#include "chains.h"

#include <algorithm>
#include <cmath>

#include "frame.h"
#include "mesh_reads.h"
#include "restore.h"
#include "toolkit.h"

#include "host/scene/core.h"
#include "host/scene/interface.h"
#include "host/scene/node.h"
#include "host/script/value.h"
#include "host/undo/hold.h"

using namespace loops_detail;

namespace {

bool Finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// ---- chain routines -----------------------------------------------------------------------

namespace {

// The set edges of the chain below the edge count that the mesh holds, in increasing order.
std::vector<int> SetEdgesOf(const MNMesh& mesh, const BitArray& chain) {
    std::vector<int> edges;
    const int limit = std::min(chain.GetSize(), mesh.nume);
    for (int e = chain.NextSet(0); e >= 0 && e < limit; e = chain.NextSet(e + 1))
        if (ValidEdge(mesh, e)) edges.push_back(e);
    return edges;
}

// The distinct end vertices (inside the mesh) of the listed edges, in increasing order.
std::vector<int> EndVerticesOf(const MNMesh& mesh, const std::vector<int>& edges) {
    std::vector<int> verts;
    verts.reserve(edges.size() + 1);
    for (int e : edges) {
        const MNEdge& edge = *mesh.E(e);
        if (ValidVert(mesh, edge.v1)) verts.push_back(edge.v1);
        if (ValidVert(mesh, edge.v2)) verts.push_back(edge.v2);
    }
    std::sort(verts.begin(), verts.end());
    verts.erase(std::unique(verts.begin(), verts.end()), verts.end());
    return verts;
}

// The walk of OrderChainVertices over a chain given three ways: its edge set (membership), its
// edges in increasing order and its vertices in increasing order.
Tab<int> OrderChainWalk(const MNMesh& mesh, const BitArray& chain, const std::vector<int>& chainEdges,
                        const std::vector<int>& cv, int& closed) {
    Tab<int> list;
    closed = 1;
    if (cv.empty()) return list;

    // A walked mark per chain edge, found by binary search, so that the walk never needs a set of
    // the mesh's edge count.
    std::vector<char> used(chainEdges.size(), 0);
    auto slotOf = [&](int e) -> int {
        const auto it = std::lower_bound(chainEdges.begin(), chainEdges.end(), e);
        return it != chainEdges.end() && *it == e ? static_cast<int>(it - chainEdges.begin()) : -1;
    };
    auto chainEdgeCount = [&](int v) {
        int n = 0;
        if (const Tab<int>* list = VertEdgeList(mesh, v))
            for (int k = 0; k < list->Count(); ++k) n += chain.Test((*list)[k]) ? 1 : 0;
        return n;
    };

    // Ends: the lowest and the highest chain vertex with exactly one chain edge.
    int first = -1, last = -1;
    for (int v : cv) {
        if (chainEdgeCount(v) != 1) continue;
        if (first < 0)
            first = v;
        else
            last = v;
    }
    int current = cv.front();
    if (first >= 0 && last >= 0) {
        closed = 0;
        current = first;
    }

    const int k = static_cast<int>(cv.size());
    list.Resize(k);
    for (int step = 0; step < k; ++step) {
        list.Append(current);
        const Tab<int>* edges = VertEdgeList(mesh, current);
        int best = -1, bestSlot = -1;
        if (edges) {
            for (int j = 0; j < edges->Count(); ++j) {
                const int e = (*edges)[j];
                if (e <= best || !chain.Test(e)) continue;
                const int slot = slotOf(e);
                if (slot < 0 || used[static_cast<size_t>(slot)]) continue;
                best = e;
                bestSlot = slot;
            }
        }
        if (best < 0) continue;  // no chain edge left here: the walk stays
        used[static_cast<size_t>(bestSlot)] = 1;
        const MNEdge& edge = *mesh.E(best);
        current = edge.v1 == current ? edge.v2 : edge.v1;
    }
    return list;
}

}  // namespace

std::vector<int> loops_detail::ChainVertexList(const MNMesh& mesh, const BitArray& chain) {
    return EndVerticesOf(mesh, SetEdgesOf(mesh, chain));
}

std::vector<int> loops_detail::ChainVertices(const MNMesh& mesh, const EdgeChain& chain) {
    if (!chain.vertList.empty() || !chain.edges) return chain.vertList;
    return ChainVertexList(mesh, *chain.edges);
}

Tab<int> loops_detail::OrderChainVertices(const MNMesh& mesh, const BitArray& chain, int& closed) {
    const std::vector<int> edges = SetEdgesOf(mesh, chain);
    return OrderChainWalk(mesh, chain, edges, EndVerticesOf(mesh, edges), closed);
}

Tab<float> loops_detail::ChainSegmentLengths(const MNMesh& mesh, const Tab<int>& v, float& total,
                               const BitArray& marked, int halfSpan) {
    Tab<float> lengths;
    const int n = v.Count();
    if (n < 2) return lengths;
    auto p = [&](int i) -> Point3 {
        const int x = v[i];
        return ValidVert(mesh, x) ? mesh.P(x) : Point3();
    };
    lengths.Resize(n - 1);
    for (int i = 0; i + 1 < n; ++i) {
        float len;
        if (halfSpan && marked.Test(v[i]) && i != 0)
            len = 0.5f * Length(p(i - 1) - p(i + 1));
        else if (halfSpan && marked.Test(v[i + 1]) && i + 1 != n - 1)
            len = 0.5f * Length(p(i) - p(i + 2));
        else
            len = Length(p(i) - p(i + 1));
        lengths.Append(len);
        total += len;
    }
    return lengths;
}

// ---- accumulator --------------------------------------------------------------------------

PositionAccumulator::PositionAccumulator(const MNMesh& mesh, const BitArray& chainVerts) {
    const int limit = std::min(chainVerts.GetSize(), mesh.numv);
    for (int v = chainVerts.NextSet(0); v >= 0 && v < limit; v = chainVerts.NextSet(v + 1))
        verts_.push_back(v);
    records_.assign(verts_.size(), Record());
}

const PositionAccumulator::Record* PositionAccumulator::Find(int vert) const {
    const auto it = std::lower_bound(verts_.begin(), verts_.end(), vert);
    if (it == verts_.end() || *it != vert) return nullptr;
    return &records_[static_cast<size_t>(it - verts_.begin())];
}

void PositionAccumulator::Propose(int vert, const Point3& pos) {
    if (!Finite(pos)) return;
    Record* r = const_cast<Record*>(Find(vert));
    if (!r) return;
    r->sum += pos;
    r->count += 1.0f;
}

std::vector<VertexMove> PositionAccumulator::Means() const {
    std::vector<VertexMove> moves;
    for (size_t i = 0; i < verts_.size(); ++i) {
        const Record& r = records_[i];
        if (r.count == 0.0f) continue;
        const Point3 mean = r.sum * (1.0f / r.count);
        if (!Finite(mean)) continue;  // a sum past the float range keeps the vertex in place
        moves.push_back({verts_[i], mean});
    }
    return moves;
}

// ---- skeleton -----------------------------------------------------------------------------

const BitArray& ChainCall::VertexSelection() const {
    if (!vertexSelectionRead_ && mesh) {
        mesh->getVerticesByFlag(vertexSelection_, MN_SEL);
        vertexSelectionRead_ = true;
    }
    return vertexSelection_;
}

Value* loops_detail::ShapeEdgeChains(Value** args, int count, const char* fn, bool worldSpace,
                       const ChainShaper& shape, bool takesEven) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& mesh = *t.mesh;

    ChainCall call;
    call.target = &t;
    call.mesh = &mesh;
    call.args = args;
    call.count = count;
    call.fn = fn;
    if (worldSpace) {
        call.time = ScriptCurrentTime();
        if (t.node) call.tm = t.node->NodeObjectTransform(call.time);
        call.inv = Inverse(call.tm);
    }

    const bool acrossNgons = ArgBool(args, count, 0, fn);
    BitArray edges;
    mesh.getEdgesByFlag(edges, MN_SEL);
    const bool expandFirst = ArgBool(args, count, 1, fn);
    // The line tools read their third argument per chain; checking its type here, before the
    // selection write, keeps a bad argument from leaving a half-done call behind.
    if (takesEven) ArgBool(args, count, 2, fn);
    if (expandFirst) {
        if (!t.isModifier && theHold.Holding())
            theHold.Put(new MeshWSelectRestore(t.node, t.epoly, t.mesh, 2));
        if (acrossNgons)
            SelectLoopAcrossNgons(mesh, edges);
        else
            mesh.SelectEdgeLoop(edges);
        SelectionWriteBack(t, 2, edges);
    }

    // The runs come as edge lists; one edge set of the edge count holds the current run's edges
    // and is cleared again after it, so many runs on a large mesh cost only their own edges.
    const std::vector<std::vector<int>> runs =
        SplitEdgesIntoLoopRunLists(mesh, edges, acrossNgons ? 1 : 0);
    if (runs.empty()) return &undefined;

    PositionAccumulator acc(mesh, EdgesToVerts(mesh, edges));
    BitArray runEdges(std::max(0, mesh.nume));
    for (const std::vector<int>& run : runs) {
        std::vector<int> sorted;
        sorted.reserve(run.size());
        for (int e : run)
            if (ValidEdge(mesh, e)) sorted.push_back(e);
        std::sort(sorted.begin(), sorted.end());
        for (int e : sorted) runEdges.Set(e);
        EdgeChain chain;
        chain.edges = &runEdges;
        chain.vertList = EndVerticesOf(mesh, sorted);
        chain.verts = OrderChainWalk(mesh, runEdges, sorted, chain.vertList, chain.closed);
        const bool goOn = chain.verts.Count() == 0 || shape(call, chain, acc);
        for (int e : sorted) runEdges.Clear(e);
        if (!goOn) return &undefined;
    }

    const std::vector<VertexMove> moves = acc.Means();
    if (t.isModifier)
        RunOrReport("Error in setvert\n", [&] { VertexWriteBack(t, moves); });
    else
        VertexWriteBack(t, moves);
    return &ok;
}
