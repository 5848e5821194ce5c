// Loop and ring selection: whole loops and rings, loops one step longer, rings one step longer
// or shorter, and the automatic loop/ring mode that follows each selection change.
#include "selection.h"

#include "frame.h"
#include "host/script/value.h"
#include "mesh_reads.h"
#include "toolkit.h"

namespace {

// Each set edge extended to its whole loop: across n-gons when asked, else the host's rule.
void ExtendLoop(const MNMesh& m, BitArray& edges, bool acrossNgons) {
    if (acrossNgons)
        SelectLoopAcrossNgons(m, edges);
    else
        m.SelectEdgeLoop(edges);
}

// Loop (mode 1) or ring (any other mode) extension, as the mode switch chooses.
void ExtendByMode(const MNMesh& m, BitArray& edges, int mode) {
    if (mode == 1)
        m.SelectEdgeLoop(edges);
    else
        m.SelectEdgeRing(edges);
}

// The edges whose two faces are both in `faces`, open edges removed.
BitArray InnerEdges(const MNMesh& m, const BitArray& faces) {
    return SubtractSelection(ConvertSelectionStrict(3, 2, m, faces), GetOpenEdges(m));
}

// The faces beside the set edges, keeping only the faces with exactly four sides.
BitArray QuadFacesOf(const MNMesh& m, const BitArray& edges) {
    BitArray g = EdgesToFaces(m, edges);
    for (int i = g.NextSet(0); i >= 0; i = g.NextSet(i + 1)) {
        if (!ValidFace(m, i) || m.F(i)->deg != 4) g.Clear(i);
    }
    return g;
}

// One growth step of the loop through edge `e`, added into `out`: at each end vertex with at
// most four edges, every edge there that is not a side of one of e's faces (at an inner vertex
// of four edges, the edge opposite e; along a border, the next open edge).
void GrowLoopAtEdge(const MNMesh& m, int e, BitArray& out) {
    if (!ValidEdge(m, e)) return;
    const MNEdge& edge = *m.E(e);
    const int faces[2] = {edge.f1, edge.f2};
    auto isSideOfEdgeFaces = [&](int x) {
        for (int f : faces) {
            if (!ValidFace(m, f)) continue;
            const MNFace& face = *m.F(f);
            for (int k = 0, n = SideCount(face); k < n; ++k) {
                if (face.edg[k] == x) return true;
            }
        }
        return false;
    };
    for (int end : {edge.v1, edge.v2}) {
        const Tab<int>* list = VertEdgeList(m, end);
        if (!list || list->Count() > 4) continue;
        for (int k = 0; k < list->Count(); ++k) {
            if (!isSideOfEdgeFaces((*list)[k])) out.SetIfInside((*list)[k]);
        }
    }
}

}  // namespace

Value* MeshWLoop(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool acrossNgons = ArgBool(args, count, 0, "MeshWLoop");
    const MNMesh& m = *t.mesh;
    switch (m.selLevel) {
        case 1: {
            const BitArray verts = CurrentSelection(m, 1);
            // A lone vertex stands for every edge at it; otherwise the edges between selected
            // vertices seed the loops.
            BitArray edges = verts.NumberSet() == 1 ? VertsToEdges(m, verts)
                                                    : ConvertSelectionStrict(1, 2, m, verts);
            ExtendLoop(m, edges, acrossNgons);
            SelectionWriteBack(t, 1, EdgesToVerts(m, edges));
            break;
        }
        case 2: {
            BitArray edges = CurrentSelection(m, 2);
            ExtendLoop(m, edges, acrossNgons);
            SelectionWriteBack(t, 2, edges);
            break;
        }
        case 3: {
            const BitArray faces = CurrentSelection(m, 3);
            BitArray inner = faces.NumberSet() >= 2 ? InnerEdges(m, faces) : FacesToEdges(m, faces);
            m.SelectEdgeRing(inner);
            SelectionWriteBack(t, 3, QuadFacesOf(m, inner));
            break;
        }
        default:
            break;
    }
    RefreshEditTarget(t);
    return &ok;
}

Value* MeshWRing(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    switch (m.selLevel) {
        case 1: {
            BitArray edges = ConvertSelectionStrict(1, 2, m, CurrentSelection(m, 1));
            m.SelectEdgeRing(edges);
            SelectionWriteBack(t, 1, EdgesToVerts(m, edges));
            break;
        }
        case 2: {
            BitArray edges = CurrentSelection(m, 2);
            m.SelectEdgeRing(edges);
            SelectionWriteBack(t, 2, edges);
            break;
        }
        case 3: {
            // The face rings across the selection: rings of the inner edges, then rings of the
            // selected faces' remaining sides; the faces of those are added.
            const BitArray faces = CurrentSelection(m, 3);
            BitArray inner = InnerEdges(m, faces);
            m.SelectEdgeRing(inner);
            BitArray sides = SubtractSelection(FacesToEdges(m, faces), inner);
            m.SelectEdgeRing(sides);
            SelectionWriteBack(t, 3, CombineSelections(QuadFacesOf(m, sides), faces));
            break;
        }
        default:
            break;
    }
    RefreshEditTarget(t);
    return &ok;
}

Value* MeshWGrowLoop(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    (void)ArgBool(args, count, 0, "MeshWGrowLoop");  // read as a Boolean; it changes nothing
    const MNMesh& m = *t.mesh;
    switch (m.selLevel) {
        case 1: {
            const BitArray edges = ConvertSelectionStrict(1, 2, m, CurrentSelection(m, 1));
            BitArray grown(edges);
            for (int e = edges.NextSet(0); e >= 0; e = edges.NextSet(e + 1)) GrowLoopAtEdge(m, e, grown);
            SelectionWriteBack(t, 1, EdgesToVerts(m, grown));
            break;
        }
        case 2: {
            const BitArray edges = CurrentSelection(m, 2);
            BitArray grown(edges);
            for (int e = edges.NextSet(0); e >= 0; e = edges.NextSet(e + 1)) GrowLoopAtEdge(m, e, grown);
            SelectionWriteBack(t, 2, grown);
            break;
        }
        case 3: {
            // Face strips one face longer at both ends: the inner edges plus the end sides of
            // each strip (sides touching no end of an inner edge) give the faces.
            const BitArray faces = CurrentSelection(m, 3);
            const BitArray inner = InnerEdges(m, faces);
            const BitArray ends =
                SubtractSelection(FacesToEdges(m, faces), VertsToEdges(m, EdgesToVerts(m, inner)));
            SelectionWriteBack(t, 3, QuadFacesOf(m, CombineSelections(inner, ends)));
            break;
        }
        default:
            break;
    }
    RefreshEditTarget(t);
    return &ok;
}

Value* MeshWGrowShrinkRing(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool shrink = ArgBool(args, count, 0, "MeshWGrowShrinkRing");
    const MNMesh& m = *t.mesh;
    BitArray edges = CurrentSelection(m, 2);
    if (!shrink) {
        // Across every quad beside a selected edge to its opposite side.
        BitArray grown(edges);
        for (int e = edges.NextSet(0); e >= 0; e = edges.NextSet(e + 1)) {
            if (!ValidEdge(m, e)) continue;
            const MNEdge& edge = *m.E(e);
            for (int f : {edge.f1, edge.f2}) {
                if (f == -1) break;
                if (!ValidFace(m, f)) continue;
                const MNFace& face = *m.F(f);
                if (face.deg != 4 || face.edg.Count() < 4) continue;
                int p = -1;
                for (int k = 0; k < 4; ++k) {
                    if (face.edg[k] == e) p = k;  // the last position wins
                }
                if (p >= 0) grown.SetIfInside(face.edg[(p + 2) % 4]);
            }
        }
        SelectionWriteBack(t, 2, grown);
    } else {
        // A face with exactly one selected side marks the end of a ring: all its sides leave,
        // and so does every open edge.
        BitArray ringEnds(edges.GetSize());
        const BitArray faces = EdgesToFaces(m, edges);
        for (int f = faces.NextSet(0); f >= 0; f = faces.NextSet(f + 1)) {
            if (!ValidFace(m, f)) continue;
            const MNFace& face = *m.F(f);
            const int n = SideCount(face);
            int selected = 0;
            for (int k = 0; k < n; ++k) {
                const int s = face.edg[k];
                if (s >= 0 && s < edges.GetSize() && edges[s]) ++selected;
            }
            if (selected == 1) {
                for (int k = 0; k < n; ++k) ringEnds.SetIfInside(face.edg[k]);
            }
        }
        for (int i = 0; i < edges.GetSize() && i < static_cast<int>(m.e.size()); ++i) {
            if (ringEnds[i] || m.E(i)->f2 == -1) edges.Clear(i);
        }
        SelectionWriteBack(t, 2, edges);
    }
    RefreshEditTarget(t);
    return &ok;
}

Value* MeshWModeLoopRing(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const int mode = ArgInt(args, count, 0, "MeshWModeLoopRing");
    // The set the previous call returned; it must be a BitArray. Where it is handed back it goes
    // back as given; the edge step works on it cut to the edge count, so that a stale set (after a
    // topology change) never names an edge past the mesh to the loop or ring rule.
    const BitArray previous = ArgBitArray(args, count, 1, "MeshWModeLoopRing");

    switch (m.selLevel) {
        case 1: {
            const BitArray verts = CurrentSelection(m, 1);
            const int nv = verts.NumberSet();
            if (nv < 2) break;
            BitArray edges = ConvertSelectionStrict(1, 2, m, verts);
            ExtendByMode(m, edges, mode);
            const BitArray result = EdgesToVerts(m, edges);
            // A selection that has just grown by one vertex that no loop or ring reaches stays.
            if (mode == 2 || result.NumberSet() != nv - 1) SelectionWriteBack(t, 1, result);
            break;
        }
        case 2: {
            const BitArray current = CurrentSelection(m, 2);
            if (current.NumberSet() == 0) break;
            const BitArray known =
                previous.GetSize() > m.nume ? CutToCount(previous, m.nume < 0 ? 0 : m.nume) : previous;
            const BitArray added = SubtractSelection(current, known);
            BitArray next;
            if (added.NumberSet() == 0) {
                // Edges were removed: their whole loops or rings leave the selection.
                BitArray removed = SubtractSelection(known, current);
                ExtendByMode(m, removed, mode);
                next = SubtractSelection(current, removed);
            } else {
                BitArray extended(added);
                ExtendByMode(m, extended, mode);
                next = CombineSelections(current, extended);
            }
            SelectionWriteBack(t, 2, next);
            return SetResult(next);  // no refresh on this path
        }
        case 3: {
            const BitArray faces = CurrentSelection(m, 3);
            BitArray inner = InnerEdges(m, faces);
            if (mode == 1) {
                m.SelectEdgeRing(inner);
                const BitArray strip = QuadFacesOf(m, inner);
                if (strip.NumberSet() != faces.NumberSet() - 1) SelectionWriteBack(t, 3, strip);
            } else if (inner.NumberSet() != 0) {
                m.SelectEdgeRing(inner);
                BitArray sides = SubtractSelection(FacesToEdges(m, faces), inner);
                m.SelectEdgeRing(sides);
                SelectionWriteBack(t, 3, CombineSelections(faces, QuadFacesOf(m, sides)));
            }
            break;
        }
        default:
            break;
    }
    RefreshEditTarget(t);
    return SetResult(previous);
}
