// The relaxation shared by the relaxing generators, and the two generators that are nothing but
// skeleton: removing the two-edged vertices and relaxing the selected vertices.
#include <vector>

#include "frame.h"
#include "generator.h"
#include "local_sets.h"
#include "toolkit.h"
#include "topology.h"

#include "host/core/tab.h"
#include "host/scene/interface.h"
#include "host/scene/poly.h"
#include "host/script/value.h"
#include "host/undo/hold.h"

namespace topology_detail {

namespace {

// The working copy of every vertex position while a modifier relaxation runs; refilled by every
// run, nothing carries over.
Tab<Point3> RelaxPositionBuffer;

// The relaxed vertices with their neighbour lists: each vertex's edge ends (itself and every
// vertex joined to it by an edge, each once), ascending. Vertices without edges are left out:
// they keep their positions.
struct Neighbourhoods {
    std::vector<int> verts;
    std::vector<int> start{0};
    std::vector<int> around;
};

Neighbourhoods NeighbourhoodsOf(const MNMesh& m, const BitArray& verts) {
    Neighbourhoods n;
    Local one(1);
    verts.ForEachSetBelow(m.numv, [&](int v) {
        one[0] = v;
        const Local ends = EndsOfEdges(m, EdgesOfVerts(m, one));
        if (ends.empty()) return;
        n.verts.push_back(v);
        n.around.insert(n.around.end(), ends.begin(), ends.end());
        n.start.push_back(static_cast<int>(n.around.size()));
    });
    return n;
}

// The mean of the listed positions: summed in list order from zero, scaled by 1 / count.
template <typename Positions>
Point3 MeanOf(const Neighbourhoods& n, size_t k, const Positions& p) {
    Point3 sum(0.0f, 0.0f, 0.0f);
    const int b = n.start[k], e = n.start[k + 1];
    for (int i = b; i < e; ++i) sum += p(n.around[static_cast<size_t>(i)]);
    return sum * (1.0f / static_cast<float>(e - b));
}

// Releases the core interface when the modifier writes are over, after the write bracket
// declared below it has resumed the hold and restored the setting.
struct InterfaceRelease {
    Interface* ip;
    ~InterfaceRelease() {
        try {
            ip->HostReleaseInterface();
        } catch (...) {
        }
    }
};

// An interrupt between the vertices leaves the positions as far as they got; the vertex record
// put before the relaxation restores them all.
void RelaxInMesh(MNMesh& m, const Neighbourhoods& n, int sweeps) {
    auto pos = [&](int u) { return m.P(u); };
    InterruptCheck interrupt;
    for (int s = 0; s < sweeps; ++s) {
        interrupt.Step();  // a sweep over no vertex still counts
        for (size_t k = 0; k < n.verts.size(); ++k) {
            interrupt.Step();
            m.P(n.verts[k]) = MeanOf(n, k, pos);
        }
    }
}

void RelaxThroughModifier(MNMesh& m, const Neighbourhoods& n, int sweeps, PolyModifierInterface* mod) {
    Interface* ip = GetCOREInterface();
    const InterfaceRelease release{ip};
    ModifierWriteBracket bracket(ip);
    RelaxPositionBuffer.SetCount(m.numv);
    for (int v = 0; v < m.numv; ++v) RelaxPositionBuffer[v] = m.P(v);
    auto pos = [&](int u) { return RelaxPositionBuffer[u]; };
    const int writes = static_cast<int>(n.verts.size());
    BitArray one(m.numv);
    // The sweeps in the buffer look for an interrupt (nothing has reached the modifier yet);
    // the last one does not: from its second write to its last the hold is suspended, and an
    // interrupt there would leave committed writes in no record.
    InterruptCheck interrupt;
    for (int s = 1; s <= sweeps; ++s) {
        if (s < sweeps) {
            interrupt.Step();
            for (size_t k = 0; k < n.verts.size(); ++k) {
                interrupt.Step();
                RelaxPositionBuffer[n.verts[k]] = MeanOf(n, k, pos);
            }
        } else {
            bracket.Writes(mod, writes, [&](int c) {
                const size_t k = static_cast<size_t>(c - 1);
                const int v = n.verts[k];
                one.Set(v);
                mod->SetModifierVertexPosition(one, MeanOf(n, k, pos), nullptr);
                one.Clear(v);
            });
        }
        mod->CommitPolyModifier(0);
    }
}

}  // namespace

void RelaxVertices(MNMesh& mesh, const BitArray& verts, int sweeps, bool isModifier,
                   PolyModifierInterface* mod) {
    const Neighbourhoods n = NeighbourhoodsOf(mesh, verts);
    if (!isModifier) {
        RelaxInMesh(mesh, n, sweeps);
    } else if (mod) {
        RelaxThroughModifier(mesh, n, sweeps, mod);
    }
}

}  // namespace topology_detail

using namespace topology_detail;

Value* MeshWTopoRemVerts(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoRemVerts");
    const MNMesh& m = *t.mesh;
    // Seeds: the vertices touching the selection; none at object level.
    BitArray V(m.numv);
    if (!useSelection) {
        V = AllOf(m.numv);
    } else if (m.selLevel == 1) {
        V = CurrentSelection(m, 1);
    } else if (m.selLevel == 2) {
        V = EdgesToVerts(m, CurrentSelection(m, 2));
    } else if (m.selLevel == 3) {
        V = FacesToVerts(m, CurrentSelection(m, 3));
    }
    PutRecords(t, {Record::kVertSelection});
    // Rule: the seeds with exactly two edges.
    BitArray W(m.numv);
    V.ForEachSetBelow(m.numv, [&](int v) {
        if (EdgeCountAt(m, v) == 2) W.Set(v);
    });
    RemoveVertsOp(t, W);
    FinishGenerator(t, false);
    return &ok;
}

Value* MeshWTopoRelax(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    PutRecords(t, {Record::kVertices});
    const int iterations = ArgInt(args, count, 0, "MeshWTopoRelax");
    MNMesh& m = *t.mesh;
    // Seeds: the selected vertices at every level, off the border.
    const BitArray V = SubtractSelection(CurrentSelection(m, 1), BorderVerts(m));
    RelaxVertices(m, V, iterations, t.isModifier, t.epolyMod);
    FinishGenerator(t, true);
    return &ok;
}
