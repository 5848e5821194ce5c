// Deterministic tilings: staggered bricks and hive cells from one selected edge, and turning the
// edges of a face set by tessellation.
#include <algorithm>
#include <climits>
#include <vector>

#include "frame.h"
#include "generator.h"
#include "local_sets.h"
#include "toolkit.h"
#include "topology.h"

#include "host/scene/poly.h"
#include "host/script/value.h"

namespace topology_detail {

// Each input edge's F grows by the strip edges at exactly `reach` shared-vertex steps from F
// (three along rings, two along loops). Distances to F only shrink as F grows, so they are kept
// between steps and lowered by a breadth-first search from the edges just added, bounded by
// `reach`; the edges lowered to exactly `reach` are the only ones that can join next. A step
// that adds nothing leaves F as it is for every later step, so the walk stops there.
BitArray SelectAlternateEdges(const MNMesh& mesh, const BitArray& edges, int useRing) {
    BitArray result(mesh.nume);
    const int ne = std::min(mesh.nume, static_cast<int>(mesh.e.size()));
    if (ne <= 0) return result;
    const EdgeStrips strips(mesh, useRing ? EdgeStrips::kRings : EdgeStrips::kLoops);
    const EdgeIncidence around(mesh);
    const int reach = useRing ? 3 : 2;

    std::vector<int> dist(static_cast<size_t>(ne), INT_MAX);
    std::vector<char> inF(static_cast<size_t>(ne), 0);
    std::vector<int> touched, taken, sources, queue, lowered;
    auto lower = [&](int x, int d) {
        if (d >= dist[static_cast<size_t>(x)]) return false;
        if (dist[static_cast<size_t>(x)] == INT_MAX) touched.push_back(x);
        dist[static_cast<size_t>(x)] = d;
        return true;
    };

    edges.ForEachSetBelow(ne, [&](int i) {
        for (int x : touched) dist[static_cast<size_t>(x)] = INT_MAX;
        for (int x : taken) inF[static_cast<size_t>(x)] = 0;
        touched.clear();
        taken.clear();
        const int strip = strips.Id(i);
        inF[static_cast<size_t>(i)] = 1;
        taken.push_back(i);
        sources.assign(1, i);
        for (int step = 0, n = strips.Size(strip); step < n && !sources.empty(); ++step) {
            queue.clear();
            lowered.clear();
            for (int s : sources)
                if (lower(s, 0)) queue.push_back(s);
            for (size_t q = 0; q < queue.size(); ++q) {
                const int cur = queue[q];
                const int d = dist[static_cast<size_t>(cur)];
                if (d >= reach) continue;
                const MNEdge& ed = *mesh.E(cur);
                const int ends[2] = {ed.v1, ed.v2};
                for (int v : ends)
                    around.ForEachAt(v, [&](int x) {
                        if (!lower(x, d + 1)) return;
                        queue.push_back(x);
                        if (d + 1 == reach) lowered.push_back(x);
                    });
            }
            sources.clear();
            for (int x : lowered) {
                if (dist[static_cast<size_t>(x)] != reach || inF[static_cast<size_t>(x)] || strips.Id(x) != strip)
                    continue;
                inF[static_cast<size_t>(x)] = 1;
                taken.push_back(x);
                sources.push_back(x);
            }
        }
        for (int x : taken) result.Set(x);
    });
    return result;
}

}  // namespace topology_detail

using namespace topology_detail;

namespace {

// The tiling of MeshWTopoBrickTile and MeshWTopoHive up to the removal; false (the tool returns
// `undefined`) when the selection does not allow it.
bool RemoveBrickTiling(const PolyEditTarget& t, bool hive) {
    MNMesh& m = *t.mesh;
    const BitArray S = CurrentSelection(m, 2);
    if (m.selLevel != 2 || S.NumberSet() != 1) return false;
    if (hive) {
        PutRecords(t, {Record::kEdgeSelection, Record::kVertices});
    } else {
        PutRecords(t, {Record::kEdgeSelection});
    }
    // The loop neighbours of the selected edge; the tiling starts from the lowest.
    BitArray L = S;
    m.SelectEdgeLoop(L);
    const BitArray f = SubtractSelection(IntersectSelections(VertsToEdges(m, EdgesToVerts(m, S)), L), S);
    const int e1 = f.NextSet(0);
    if (e1 < 0) return false;
    BitArray one(m.nume);
    one.Set(e1);
    // Its ring neighbours; the lowest starts the second row.
    BitArray ring = one;
    m.SelectEdgeRing(ring);
    const BitArray b = SubtractSelection(IntersectSelections(ring, FacesToEdges(m, EdgesToFaces(m, one))), one);
    BitArray start = S;
    const int a1 = b.NextSet(0);
    if (a1 >= 0) start.Set(a1);
    const BitArray X = SelectAlternateEdges(m, start, 1);
    const BitArray Y = SelectAlternateEdges(m, X, 0);
    RemoveEdges(t, Y);
    return true;
}

}  // namespace

Value* MeshWTopoBrickTile(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    if (!RemoveBrickTiling(t, false)) return &undefined;
    WriteSelection(t, 2, BitArray(t.mesh->nume));
    FinishGenerator(t, false);
    return &ok;
}

Value* MeshWTopoHive(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    if (!RemoveBrickTiling(t, true)) return &undefined;
    MNMesh& m = *t.mesh;
    WriteSelection(t, 2, BitArray(m.nume));
    // Every vertex off the border, selected or not.
    RelaxVertices(m, SubtractSelection(AllOf(m.numv), BorderVerts(m)), 4, t.isModifier, t.epolyMod);
    FinishGenerator(t, true);
    return &ok;
}

Value* MeshWTopoEdgeDir(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int modifierLevel = t.isModifier ? t.epolyMod->GetModifierSelectionLevel() : 0;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoEdgeDir");
    PutRecords(t, {Record::kEdgeSelection});
    MNMesh& m = *t.mesh;
    const BitArray C = FaceCandidates(m, useSelection);
    const int oldVerts = m.numv;
    // Tessellation by face centres; the centres are appended behind the old vertices.
    if (t.isModifier) {
        t.epolyMod->SetModifierSelectionLevel(4);
        WriteSelection(t, 3, C);
        RunScriptText(
            "cursel = modpanel.getcurrentobject(); cursel.SetOperation #Tessellate; cursel.tessellateByFace = 1; "
            "cursel.Commit()");
    } else {
        WriteSelection(t, 3, C);
        RunScriptText("$.tesselateBy = 1; $.EditablePoly.tessellate #Face");
    }
    BitArray Nv(m.numv);
    for (int v = oldVerts; v < m.numv; ++v) Nv.Set(v);
    // The former sides: the sides of the centres' faces that are not spokes.
    const BitArray A = VertsToEdges(m, Nv);
    const BitArray B = FacesToEdges(m, VertsToFaces(m, Nv));
    RemoveEdges(t, SubtractSelection(B, A));
    if (t.isModifier) {
        t.epolyMod->SetModifierSelectionLevel(modifierLevel);
    } else {
        FinishGenerator(t, false);
    }
    return &ok;
}
