// Literal reference forms of the generators: every rule in its whole-mesh form, written with the
// whole-set toolkit operations, the candidate list as a shifting table, the
// relaxation with a neighbour set per vertex, and the alternate-edge walk with whole-mesh growth
// repeated for the full strip length. Quadratic, so only for small meshes.
#include "topology/reference.h"

#include "frame.h"
#include "restore.h"
#include "tool_state.h"
#include "toolkit.h"

#include "host/core/random.h"
#include "host/core/tab.h"
#include "host/scene/interface.h"
#include "host/scene/poly.h"
#include "host/script/execute.h"
#include "host/script/value.h"
#include "host/undo/hold.h"

namespace topotest {

namespace {

// Picks edges of a polygon mesh, by random draws or along loops and rings, removes them and tidies
// what is left. A typical generator finds its edit target, puts undo records, gathers candidates
// from the selection and builds two sets side by side: R, the edges to remove, and K, what earlier
// picks have blocked. Clean-up vertices and relaxation faces are worked out from R before the
// removal, because R uses the edge numbers of the mesh as it was then. Changes go through the
// modifier interface or straight to the object, as t.isModifier says. One set, refProtected, lives
// on between calls.
BitArray Sel(const MNMesh& m, int level) {
    BitArray s;
    if (level == 1) m.getVerticesByFlag(s, MN_SEL);
    if (level == 2) m.getEdgesByFlag(s, MN_SEL);
    if (level == 3) m.getFacesByFlag(s, MN_SEL);
    return s;
}

BitArray All(int n) {
    BitArray s(n);
    s.SetAll();
    return s;
}

BitArray One(int n, int i) {
    BitArray s(n);
    s.Set(i);
    return s;
}

BitArray Plus(const BitArray& a, const BitArray& b) { return CombineSelections(a, b); }
BitArray And(const BitArray& a, const BitArray& b) { return IntersectSelections(a, b); }
BitArray Minus(const BitArray& a, const BitArray& b) { return SubtractSelection(a, b); }

// Only a direct object edit inside an open undo hold makes a record; in modifier mode this does
// nothing. Callers put it before their first change to the mesh.
void SelRecord(const PolyEditTarget& t, int level) {
    if (!t.isModifier && theHold.Holding()) theHold.Put(new MeshWSelectRestore(t.node, t.epoly, t.mesh, level));
}
void VertRecord(const PolyEditTarget& t) {
    if (!t.isModifier && theHold.Holding()) theHold.Put(new MeshWVertRestore(t.object));
}

// Vertex and face selections are turned into edges by the strict conversion; an edge selection is
// taken as it is. At any other level allAtObject decides between the whole mesh and an empty set.
BitArray EdgeCands(const MNMesh& m, bool useSelection, bool allAtObject) {
    if (!useSelection) return All(m.nume);
    if (m.selLevel == 1) return ConvertSelectionStrict(1, 2, m, Sel(m, 1));
    if (m.selLevel == 2) return Sel(m, 2);
    if (m.selLevel == 3) return ConvertSelectionStrict(3, 2, m, Sel(m, 3));
    return allAtObject ? All(m.nume) : BitArray(m.nume);
}

// There is no switch for the object level here: any level other than 1 to 3 gives every face.
BitArray FaceCands(const MNMesh& m, bool useSelection) {
    if (!useSelection) return All(m.numf);
    if (m.selLevel == 1) return ConvertSelectionStrict(1, 3, m, Sel(m, 1));
    if (m.selLevel == 2) return ConvertSelectionStrict(2, 3, m, Sel(m, 2));
    if (m.selLevel == 3) return Sel(m, 3);
    return All(m.numf);
}

// The relaxations subtract these vertices, so the outline of the mesh stays where it is.
BitArray BorderVertsOf(const MNMesh& m) { return EdgesToVerts(m, GetOpenEdges(m)); }

void Remove(const PolyEditTarget& t, const BitArray& R) {
    RemoveEdgesOp(R, t.epoly, t.epolyMod, *t.mesh, t.isModifier ? 1 : 0);
}

// W taken before the removal, with the vertices dead then (the compaction after the removal
// drops them, and W follows its vertices down); after it, the vertices with two edges.
struct CleanUpSet {
    BitArray W;
    BitArray dead;
};

// Call it before Remove, while W still matches m.numv. CleanUp compares later counts with these
// sizes to tell whether the vertices were renumbered.
CleanUpSet TakeW(const MNMesh& m, const BitArray& W) {
    CleanUpSet c{W, BitArray(m.numv)};
    for (int v = 0; v < m.numv; ++v)
        if (m.v[static_cast<size_t>(v)].GetFlag(MN_DEAD)) c.dead.Set(v);
    return c;
}

// The vertex count picks one of three cases. Unchanged, W is used as it is; smaller by exactly the
// dead count, W is shifted down; any other count leaves W empty, so no vertex goes, since old and
// new numbers cannot be matched.
void CleanUp(const PolyEditTarget& t, const CleanUpSet& c) {
    MNMesh& m = *t.mesh;
    BitArray W(m.numv);
    if (m.numv == c.W.GetSize()) {
        W = c.W;
    } else if (m.numv == c.W.GetSize() - c.dead.NumberSet()) {
        // Counts the dead slots passed so far, which is how far each later vertex has slid down.
        // With six old vertices and 1 and 3 dead, the new count is 4: old vertex 2 becomes 2 - 1 =
        // 1 and old vertex 4 becomes 4 - 2 = 2.
        int moved = 0;
        for (int v = 0; v < c.W.GetSize(); ++v) {
            if (c.dead[v]) {
                ++moved;
            } else if (c.W[v]) {
                W.Set(v - moved);
            }
        }
    }
    // Edges are counted on the mesh after the removal. A vertex left with three or more still
    // joins several sides and has to stay.
    for (int v = 0; v < m.numv; ++v)
        if (W[v] && m.vedg[static_cast<size_t>(v)].Count() != 2) W.Clear(v);
    RemoveVertsOp(W, t.epoly, t.epolyMod, m, t.isModifier ? 1 : 0);
}

// Run it before Remove, while the edge numbers behind the face set are still valid. Tail and the
// simplifier read the choice back from the face flags afterwards.
void SelectFaces(const PolyEditTarget& t, const BitArray& faces) {
    if (t.isModifier) {
        t.epolyMod->SetModifierSelection(3, faces, nullptr);
    } else {
        ApplySelection(t.node, t.epoly, *t.mesh, 3, faces);
    }
}

// Relaxes around the selected faces, so SelectFaces must have run first. The border is taken after
// the removal, so it fits the present mesh. An object edit is also announced and refreshed here,
// which is why callers of Tail do not call Refresh.
void Tail(const PolyEditTarget& t, int sweeps) {
    MNMesh& m = *t.mesh;
    const BitArray set = Minus(FacesToVerts(m, Sel(m, 3)), BorderVertsOf(m));
    LiteralRelaxVertices(m, set, sweeps, t.isModifier, t.epolyMod);
    if (!t.isModifier) {
        t.epoly->NotifyPolyChanged(2);
        t.epoly->RefreshPolyObject();
    }
}

void Refresh(const PolyEditTarget& t) {
    if (!t.isModifier) t.epoly->RefreshPolyObject();
}

// The permutation scheme with the shifting table.
template <typename F>
void Permute(Random& gen, const BitArray& C, F&& visit) {
    // Holds the candidates not yet visited, in ascending order. One random number is used per
    // candidate, even when the visitor returns at once, so skipped candidates still advance the
    // sequence.
    Tab<int> T;
    for (int i = 0; i < C.GetSize(); ++i)
        if (C[i]) T.Append(i);
    while (T.Count() > 0) {
        // With T = {4, 7, 9} and k = 0, item 4 is visited and the table closes up to {7, 9}.
        // Moving the last entry into the gap would give {9, 7} and change the later picks.
        const int k = gen.rand() % T.Count();
        visit(T[k]);
        T.Delete(k, 1);
    }
}

// Draws with replacement: a repeat sets the same bit again, so the set can hold fewer than draws
// items. The early return for n = 0 avoids a modulo by zero.
BitArray Draws(Random& gen, int n, int draws) {
    BitArray D(n);
    if (n == 0) return D;
    for (int k = 0; k < draws; ++k) D.Set(gen.rand() % n);
    return D;
}

// Choosing w blocks every edge of its faces, so no face loses more than one edge and faces merge
// two by two. Between two quads that blocks 4 + 4 - 1 = 7 edges, w among them. Open edges are
// taken out first, having no second face to merge with.
BitArray Pairs(const MNMesh& m, Random& gen, bool useSelection) {
    const BitArray C = Minus(EdgeCands(m, useSelection, true), GetOpenEdges(m));
    BitArray R(m.nume), K(m.nume);
    Permute(gen, C, [&](int w) {
        if (K[w]) return;
        R.Set(w);
        K = Plus(K, FacesToEdges(m, GetEdgeFaces(m, w)));
    });
    return R;
}

// Needs edge level, exactly one selected edge and a neighbour of it on its loop; otherwise it
// returns false with the mesh unchanged. The hive flag only adds a record of vertex positions, as
// that caller moves vertices afterwards.
bool BrickTiling(const PolyEditTarget& t, bool hive) {
    MNMesh& m = *t.mesh;
    const BitArray S = Sel(m, 2);
    if (m.selLevel != 2 || S.NumberSet() != 1) return false;
    SelRecord(t, 2);
    if (hive) VertRecord(t);
    BitArray L = S;
    m.SelectEdgeLoop(L);
    // The loop edges that share a vertex with the selected edge, without that edge. The
    // lowest-numbered one becomes e1.
    const BitArray f = Minus(And(VertsToEdges(m, EdgesToVerts(m, S)), L), S);
    int e1 = -1;
    for (int i = 0; i < f.GetSize() && e1 < 0; ++i)
        if (f[i]) e1 = i;
    if (e1 < 0) return false;
    BitArray ring = One(m.nume, e1);
    m.SelectEdgeRing(ring);
    // The ring edges lying on a face of e1, without e1 itself. So a1 sits one place along the loop
    // and one across the ring from the selected edge; if there is none, S alone seeds the pattern.
    const BitArray b = Minus(And(ring, FacesToEdges(m, EdgesToFaces(m, One(m.nume, e1)))), One(m.nume, e1));
    int a1 = -1;
    for (int i = 0; i < b.GetSize() && a1 < 0; ++i)
        if (b[i]) a1 = i;
    // On a quad grid, take S at row 0, column 0 and a1 at row 1, column 1. The ring pass picks
    // column 0 on rows 0, 2, 4 and column 1 on rows 1, 3, 5. The loop pass then takes every second
    // column along each row, even columns on even rows and odd on odd, which staggers the joints.
    const BitArray X = LiteralSelectAlternateEdges(m, a1 >= 0 ? Plus(S, One(m.nume, a1)) : S, 1);
    const BitArray Y = LiteralSelectAlternateEdges(m, X, 0);
    Remove(t, Y);
    return true;
}

// The empty set is sized from the current edge count, so after Remove it fits the reduced mesh.
void ClearEdges(const PolyEditTarget& t) {
    MNMesh& m = *t.mesh;
    if (t.isModifier) {
        t.epolyMod->SetModifierSelection(2, BitArray(m.nume), nullptr);
    } else {
        ApplySelection(t.node, t.epoly, m, 2, BitArray(m.nume));
    }
}

}  // namespace

void LiteralRelaxVertices(MNMesh& m, const BitArray& verts, int sweeps, bool isModifier, PolyModifierInterface* mod) {
    // Averages the neighbours' positions as pos supplies them, so one routine serves both the mesh
    // and the buffer. Without neighbours the factor is 1 / 0 and the result is unusable; callers
    // must test any first.
    auto mean = [&](int v, auto&& pos, bool& any) {
        const BitArray N = EdgesToVerts(m, GetVertEdges(m, v));
        const int n = N.NumberSet();
        any = n > 0;
        Point3 sum(0.0f, 0.0f, 0.0f);
        for (int u = 0; u < N.GetSize(); ++u)
            if (N[u]) sum += pos(u);
        return sum * (1.0f / static_cast<float>(n));
    };
    if (!isModifier) {
        auto pos = [&](int u) { return m.v[static_cast<size_t>(u)].p; };
        // Positions are written in place, so within a sweep a vertex already sees the moved
        // positions of lower-numbered neighbours. Visiting in another order would give another
        // result.
        for (int s = 0; s < sweeps; ++s)
            for (int v = 0; v < m.numv; ++v) {
                if (!verts[v]) continue;
                bool any = false;
                const Point3 p = mean(v, pos, any);
                if (any) m.v[static_cast<size_t>(v)].p = p;
            }
        return;
    }
    Interface* ip = GetCOREInterface();
    const int saved = ip->VertexWriteModeSetting();
    ip->SetVertexWriteModeSetting(4);
    // In modifier mode the sweeps work on this copy, and only the last one sends positions to the
    // modifier.
    Tab<Point3> buffer;
    buffer.SetCount(m.numv);
    for (int v = 0; v < m.numv; ++v) buffer[v] = m.v[static_cast<size_t>(v)].p;
    auto pos = [&](int u) { return buffer[u]; };
    // The writes counted are those made: a vertex without edges is not written.
    int n = 0;
    // This must equal the number of writes in the last sweep, because Resume waits for c to reach
    // n. Counting a vertex that is then skipped would leave the hold suspended.
    for (int v = 0; v < m.numv; ++v)
        if (verts[v] && GetVertEdges(m, v).NumberSet() > 0) ++n;
    for (int s = 1; s <= sweeps; ++s) {
        int c = 0;
        for (int v = 0; v < m.numv; ++v) {
            if (!verts[v]) continue;
            bool any = false;
            const Point3 p = mean(v, pos, any);
            if (!any) continue;
            // The last sweep does not update the buffer, so each of its means comes from the state
            // after the sweep before. With sweeps = 1 every vertex is averaged from the starting
            // positions, unlike the object branch, where moved neighbours already count.
            if (s < sweeps) {
                buffer[v] = p;
            } else {
                ++c;
                // Only the first and last writes happen with the hold active. For n = 5, it is
                // suspended before write 2 and resumed before write 5, so writes 2 to 4 go
                // unrecorded. Below three writes there is nothing in between to leave out.
                if (n >= 3 && c == 2) theHold.Suspend();
                if (n >= 3 && c == n) theHold.Resume();
                mod->SetModifierVertexPosition(One(m.numv, v), p, nullptr);
            }
        }
        // Runs once per sweep, including those that changed only the buffer.
        mod->CommitPolyModifier(0);
    }
    // The write mode belongs to the host, so the caller's setting is put back before the interface
    // is released.
    ip->SetVertexWriteModeSetting(saved);
    ip->HostReleaseInterface();
}

// Each input edge is walked along its own strip from a fresh start and the results are merged, so
// one seed does not shift the spacing of another.
BitArray LiteralSelectAlternateEdges(const MNMesh& m, const BitArray& edges, int useRing) {
    BitArray result(m.nume);
    for (int i = 0; i < edges.GetSize(); ++i) {
        if (!edges[i]) continue;
        BitArray G = One(m.nume, i);
        if (useRing) {
            m.SelectEdgeRing(G);
        } else {
            m.SelectEdgeLoop(G);
        }
        const int n = G.NumberSet();
        BitArray F = One(m.nume, i);
        // The strip's length serves as the step count. A step that adds nothing leaves F as it
        // was, so the steps after it add nothing either.
        for (int step = 0; step < n; ++step) {
            const BitArray P = F;
            // Cn less Dn leaves the strip edges that only the last growth reached, so one edge is
            // passed over between picks. On a loop from edge 0, Dn covers -1 to 1 and Cn -2 to 2,
            // which adds -2 and 2; the next step adds -4 and 4. A ring needs one more growth, as
            // the way to a quad's opposite edge leads through a side edge.
            BitArray Dn = GrowSelection(2, m, F);
            if (useRing) Dn = GrowSelection(2, m, Dn);
            const BitArray Cn = And(GrowSelection(2, m, Dn), G);
            F = Plus(F, And(Plus(Minus(Cn, Dn), P), G));
        }
        result = Plus(result, F);
    }
    return result;
}

// At edge and face level V takes every vertex the selection touches. At object level with
// useSelection set, V stays empty and no vertex is removed.
Value* RefTopoRemVerts(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoRemVerts");
    MNMesh& m = *t.mesh;
    BitArray V(m.numv);
    if (!useSelection) V = All(m.numv);
    else if (m.selLevel == 1) V = Sel(m, 1);
    else if (m.selLevel == 2) V = EdgesToVerts(m, Sel(m, 2));
    else if (m.selLevel == 3) V = FacesToVerts(m, Sel(m, 3));
    SelRecord(t, 1);
    BitArray W(m.numv);
    for (int v = 0; v < m.numv; ++v)
        if (V[v] && m.vedg[static_cast<size_t>(v)].Count() == 2) W.Set(v);
    RemoveVertsOp(W, t.epoly, t.epolyMod, m, t.isModifier ? 1 : 0);
    Refresh(t);
    return &ok;
}

// Uses the vertex selection whatever the current level is. An iteration count of zero or less
// moves nothing.
Value* RefTopoRelax(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    VertRecord(t);
    const int iterations = ArgInt(args, count, 0, "MeshWTopoRelax");
    MNMesh& m = *t.mesh;
    LiteralRelaxVertices(m, Minus(Sel(m, 1), BorderVertsOf(m)), iterations, t.isModifier, t.epolyMod);
    if (!t.isModifier) {
        t.epoly->NotifyPolyChanged(2);
        t.epoly->RefreshPolyObject();
    }
    return &ok;
}

Value* RefTopoBrickTile(Value**, int) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    // A selection that does not fit ends the call here, before the edge selection is cleared.
    if (!BrickTiling(t, false)) return &undefined;
    ClearEdges(t);
    Refresh(t);
    return &ok;
}

Value* RefTopoHive(Value**, int) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    if (!BrickTiling(t, true)) return &undefined;
    ClearEdges(t);
    MNMesh& m = *t.mesh;
    // The set is built after the removal, so it matches the new vertex count and border. On a quad
    // grid each inner brick has six corners, and the four sweeps draw it towards a hexagon.
    LiteralRelaxVertices(m, Minus(All(m.numv), BorderVertsOf(m)), 4, t.isModifier, t.epolyMod);
    if (!t.isModifier) {
        t.epoly->NotifyPolyChanged(2);
        t.epoly->RefreshPolyObject();
    }
    return &ok;
}

Value* RefTopoEdgeDir(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    // Read before anything changes, because the tessellation runs at another level and this one is
    // put back at the end.
    const int level = t.isModifier ? t.epolyMod->GetModifierSelectionLevel() : 0;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoEdgeDir");
    SelRecord(t, 2);
    MNMesh& m = *t.mesh;
    const BitArray C = FaceCands(m, useSelection);
    // Vertices numbered from here on count as new, which relies on the tessellation adding its
    // vertices behind the existing ones.
    const int old = m.numv;
    if (t.isModifier) {
        t.epolyMod->SetModifierSelectionLevel(4);
        t.epolyMod->SetModifierSelection(3, C, nullptr);
        RunScriptText(
            "cursel = modpanel.getcurrentobject(); cursel.SetOperation #Tessellate; cursel.tessellateByFace = 1; "
            "cursel.Commit()");
    } else {
        ApplySelection(t.node, t.epoly, m, 3, C);
        RunScriptText("$.tesselateBy = 1; $.EditablePoly.tessellate #Face");
    }
    BitArray Nv(m.numv);
    for (int v = old; v < m.numv; ++v) Nv.Set(v);
    // Of all edges on the faces around new vertices, those touching a new vertex stay. The ones
    // that go join two old vertices, so the old face outlines vanish and the added edges remain.
    Remove(t, Minus(FacesToEdges(m, VertsToFaces(m, Nv)), VertsToEdges(m, Nv)));
    if (t.isModifier) {
        t.epolyMod->SetModifierSelectionLevel(level);
    } else {
        Refresh(t);
    }
    return &ok;
}

Value* RefTopoBrick(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoBrick");
    SelRecord(t, 2);
    SelRecord(t, 1);
    Random gen;
    MNMesh& m = *t.mesh;
    // As many draws as there are edges, made over the whole mesh before the candidates filter
    // them. The selection therefore does not change how many random numbers are used.
    const BitArray D = And(Draws(gen, m.nume, m.nume), EdgeCands(m, useSelection, false));
    BitArray R(m.nume), K(m.nume);
    for (int i = 0; i < m.nume; ++i) {
        if (!D[i] || K[i]) continue;
        const BitArray S = FacesToEdges(m, GetEdgeFaces(m, i));
        // Two quads sharing an edge have 4 + 4 - 1 = 7 edges, while two triangles have 5 and are
        // passed over. Only an accepted edge blocks its surroundings.
        if (S.NumberSet() == 7) {
            R.Set(i);
            K = Plus(K, S);
        }
    }
    // Must come before Remove, since R names edges of the mesh as it stands now.
    const CleanUpSet W = TakeW(m, EdgesToVerts(m, R));
    Remove(t, R);
    CleanUp(t, W);
    Refresh(t);
    return &ok;
}

Value* RefTopoBrick2(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoBrick2");
    SelRecord(t, 2);
    SelRecord(t, 1);
    Random gen;
    MNMesh& m = *t.mesh;
    BitArray C = All(m.numv);
    if (useSelection) {
        // A vertex selection is shrunk rather than used whole, and the other levels go through the
        // strict conversion. At object level the set is empty.
        if (m.selLevel == 1) C = ShrinkSelection(1, m, Sel(m, 1));
        else if (m.selLevel == 2) C = ConvertSelectionStrict(2, 1, m, Sel(m, 2));
        else if (m.selLevel == 3) C = ConvertSelectionStrict(3, 1, m, Sel(m, 3));
        else C = BitArray(m.numv);
    }
    const BitArray D = And(Draws(gen, m.numv, m.numv), C);
    BitArray Q(m.numv), K(m.numv);
    for (int v = 0; v < m.numv; ++v) {
        if (!D[v] || K[v]) continue;
        const BitArray S = FacesToEdges(m, GetVertFaces(m, v));
        // Four quads around an inner vertex have 4 spokes and 8 outline edges, 12 in all. Every
        // vertex of that block is then blocked, so no later centre lies in it.
        if (S.NumberSet() == 12) {
            Q.Set(v);
            K = Plus(K, EdgesToVerts(m, S));
        }
    }
    // The spokes of each chosen vertex; taking them out merges its four quads into one face.
    const BitArray R = VertsToEdges(m, Q);
    const CleanUpSet W = TakeW(m, EdgesToVerts(m, R));
    Remove(t, R);
    CleanUp(t, W);
    Refresh(t);
    return &ok;
}

Value* RefTopoHoles(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoHoles");
    SelRecord(t, 2);
    VertRecord(t);
    Random gen;
    MNMesh& m = *t.mesh;
    // Integer division: 100 vertices give 7 draws, and fewer than 14 give none. The selection is
    // applied to the edges below, so a drawn vertex may lose only some of its edges.
    const BitArray D = Draws(gen, m.numv, m.numv / 14);
    BitArray R = VertsToEdges(m, D);
    if (useSelection) R = And(R, EdgeCands(m, true, false));
    SelectFaces(t, EdgesToFaces(m, R));
    Remove(t, R);
    Tail(t, 20);
    return &ok;
}

Value* RefTopoTwos(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoTwos");
    SelRecord(t, 2);
    SelRecord(t, 1);
    Random gen;
    MNMesh& m = *t.mesh;
    // Pairs leaves at most one edge of each face in R, so on quads the result is two-quad faces
    // where neighbours were still free.
    const BitArray R = Pairs(m, gen, useSelection);
    const CleanUpSet W = TakeW(m, EdgesToVerts(m, R));
    Remove(t, R);
    CleanUp(t, W);
    Refresh(t);
    return &ok;
}

Value* RefTopoSkin(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoSkin");
    SelRecord(t, 2);
    SelRecord(t, 1);
    VertRecord(t);
    Random gen;
    MNMesh& m = *t.mesh;
    const BitArray R = Pairs(m, gen, useSelection);
    const CleanUpSet W = TakeW(m, EdgesToVerts(m, R));
    // Selects the faces about to merge, so that Tail relaxes only around them. CleanUp runs before
    // Tail, so the relaxation works on the final vertices.
    SelectFaces(t, EdgesToFaces(m, R));
    Remove(t, R);
    CleanUp(t, W);
    Tail(t, 10);
    return &ok;
}

// ---- strips and patches ---------------------------------------------------------------------------

namespace {

// The set is passed by value because the mesh call extends it in place; the caller's set stays as
// it was.
BitArray LoopOf(const MNMesh& m, BitArray x) {
    m.SelectEdgeLoop(x);
    return x;
}
BitArray RingOf(const MNMesh& m, BitArray x) {
    m.SelectEdgeRing(x);
    return x;
}
BitArray Band(const MNMesh& m, const BitArray& edges) { return FacesToEdges(m, EdgesToFaces(m, edges)); }
// One step along the ring in both directions, keeping the edges already there. On a quad strip one
// inner edge becomes 3, then 5, then 7.
BitArray RingStep(const MNMesh& m, const BitArray& S) { return And(RingOf(m, S), Band(m, S)); }

// Takes every vertex that a selected edge or face touches, where the Cands helpers use strict
// conversions.
BitArray TouchingVerts(const MNMesh& m, bool useSelection, bool allAtObject) {
    if (!useSelection) return All(m.numv);
    if (m.selLevel == 1) return Sel(m, 1);
    if (m.selLevel == 2) return EdgesToVerts(m, Sel(m, 2));
    if (m.selLevel == 3) return FacesToVerts(m, Sel(m, 3));
    return allAtObject ? All(m.numv) : BitArray(0);
}

// The literal simplifier's kept edges, beside (not shared with) the tool's own.
BitArray refProtected;
ToolStateResetRegistrar resetRefProtected([] { refProtected = BitArray(); });

}  // namespace

Value* RefTopoBrick3(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoBrick3");
    SelRecord(t, 2);
    Random gen;
    MNMesh& m = *t.mesh;
    BitArray D = Draws(gen, m.nume, m.nume);
    if (useSelection) D = And(D, EdgeCands(m, true, false));
    BitArray R(m.nume), K(m.nume);
    for (int i = 0; i < m.nume; ++i) {
        if (!D[i] || K[i]) continue;
        const BitArray self = One(m.nume, i);
        // LN holds the edge's neighbours along its loop and RN those across its faces. On an inner
        // quad edge that makes two and two; the edge itself is not part of the set to remove.
        const BitArray LN = Minus(And(VertsToEdges(m, GetEdgeVerts(m, i)), LoopOf(m, self)), self);
        const BitArray RN = Minus(And(RingOf(m, self), FacesToEdges(m, GetEdgeFaces(m, i))), self);
        // The selection limits only the starting edges, so neighbours outside it can still be
        // removed.
        const BitArray A = Minus(Plus(LN, RN), K);
        R = Plus(R, A);
        K = Plus(K, Band(m, A));
    }
    Remove(t, R);
    Refresh(t);
    return &ok;
}

Value* RefTopoStar(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoStar");
    SelRecord(t, 2);
    VertRecord(t);
    Random gen;
    MNMesh& m = *t.mesh;
    const BitArray C = FaceCands(m, useSelection);
    const BitArray EC = FacesToEdges(m, C);
    BitArray R(m.nume), K(m.nume), U(m.numf);
    Permute(gen, C, [&](int f) {
        if (U[f]) return;
        const BitArray E = GetFaceEdges(m, f);
        // One ring step from all sides of f. On an inner quad that gives its 4 edges and the 4
        // opposite ones across its neighbours, less those blocked or outside the candidate faces.
        const BitArray A = And(Minus(And(RingOf(m, E), Band(m, E)), K), EC);
        R = Plus(R, A);
        const BitArray FA = EdgesToFaces(m, A);
        K = Plus(K, FacesToEdges(m, FA));
        // Every face that loses an edge is marked, so it cannot become a later centre.
        U = Plus(U, FA);
    });
    SelectFaces(t, EdgesToFaces(m, R));
    Remove(t, R);
    Tail(t, 1);
    return &ok;
}

Value* RefTopoPlanks1(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoPlanks1");
    SelRecord(t, 2);
    Random gen;
    MNMesh& m = *t.mesh;
    const BitArray C = EdgeCands(m, useSelection, true);
    BitArray R(m.nume), K(m.nume);
    Permute(gen, C, [&](int e) {
        if (K[e]) return;
        BitArray S = One(m.nume, e);
        // Four ring steps take one inner edge to 1 + 2 * 4 = 9 parallel edges, so a free strip of
        // ten quads becomes one plank. Blocked edges are dropped only afterwards, so a strip can
        // continue beyond an earlier plank.
        for (int k = 0; k < 4; ++k) S = RingStep(m, S);
        const BitArray A = And(Minus(S, K), C);
        R = Plus(R, A);
        K = Plus(K, Band(m, A));
    });
    // An open edge in R does not by itself offer its end vertices for clean-up.
    const CleanUpSet W = TakeW(m, EdgesToVerts(m, Minus(R, GetOpenEdges(m))));
    Remove(t, R);
    CleanUp(t, W);
    Refresh(t);
    return &ok;
}

Value* RefTopoPlanks2(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoPlanks2");
    SelRecord(t, 2);
    Random gen;
    MNMesh& m = *t.mesh;
    const BitArray C = EdgeCands(m, useSelection, true);
    BitArray R(m.nume), K(m.nume);
    Permute(gen, C, [&](int e) {
        if (K[e]) return;
        const BitArray L = LoopOf(m, One(m.nume, e));
        // Extends e along its loop in two rounds: S1 is e with its loop neighbours, up to 3 edges,
        // and S2 adds the next one at each end, up to 5. P has to be taken before S1 is widened to
        // the full loop, since it is what limits S2.
        BitArray S1 = And(VertsToEdges(m, GetEdgeVerts(m, e)), L);
        const BitArray P = VertsToEdges(m, EdgesToVerts(m, S1));
        m.SelectEdgeLoop(S1);
        const BitArray S2 = And(P, S1);
        // Growing the row also brings in the edges that meet it, so the cut takes more than the
        // row itself.
        const BitArray A = And(Minus(GrowSelection(2, m, S2), K), C);
        R = Plus(R, A);
        K = Plus(K, Band(m, A));
    });
    Remove(t, R);
    Refresh(t);
    return &ok;
}

Value* RefTopoPlanks3(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoPlanks3");
    SelRecord(t, 2);
    Random gen;
    MNMesh& m = *t.mesh;
    const BitArray C = FaceCands(m, useSelection);
    const BitArray EC = FacesToEdges(m, C);
    BitArray R(m.nume), K(m.nume), U(m.numf);
    Permute(gen, C, [&](int f) {
        if (U[f]) return;
        BitArray S = GetFaceEdges(m, f);
        // Starting from all four edges of a quad, each direction grows from 2 edges to 2 + 2 * 4 =
        // 10. The result is a cross of two strips, 20 edges if nothing is blocked.
        for (int k = 0; k < 4; ++k) S = RingStep(m, S);
        const BitArray A = And(Minus(S, K), EC);
        R = Plus(R, A);
        const BitArray FA = EdgesToFaces(m, A);
        K = Plus(K, FacesToEdges(m, FA));
        U = Plus(U, FA);
    });
    Remove(t, R);
    Refresh(t);
    return &ok;
}

Value* RefTopoPlanks4(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoPlanks4");
    SelRecord(t, 2);
    Random gen;
    MNMesh& m = *t.mesh;
    const BitArray C = EdgeCands(m, useSelection, true);
    BitArray R(m.nume), K(m.nume);
    Permute(gen, C, [&](int e) {
        if (K[e]) return;
        // Uses the whole ring of e, with no step limit as in RefTopoPlanks1. The two strict
        // conversions, vertices to faces and faces to edges, then narrow it.
        const BitArray S = ConvertSelectionStrict(
            3, 2, m, ConvertSelectionStrict(1, 3, m, EdgesToVerts(m, RingOf(m, One(m.nume, e)))));
        const BitArray A = And(Minus(S, K), C);
        R = Plus(R, A);
        K = Plus(K, Band(m, A));
    });
    const CleanUpSet W = TakeW(m, EdgesToVerts(m, Minus(R, GetOpenEdges(m))));
    Remove(t, R);
    CleanUp(t, W);
    Refresh(t);
    return &ok;
}

Value* RefTopoCross(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoCross");
    SelRecord(t, 2);
    Random gen;
    MNMesh& m = *t.mesh;
    const BitArray C = FaceCands(m, useSelection);
    const BitArray EC = FacesToEdges(m, C);
    BitArray R(m.nume), K(m.nume), U(m.numf);
    Permute(gen, C, [&](int f) {
        if (U[f]) return;
        // An unblocked inner quad loses all four edges and joins its four neighbours in a
        // plus-shaped face of five quads.
        const BitArray A = And(Minus(GetFaceEdges(m, f), K), EC);
        R = Plus(R, A);
        const BitArray FA = EdgesToFaces(m, A);
        K = Plus(K, FacesToEdges(m, FA));
        U = Plus(U, FA);
    });
    Remove(t, R);
    Refresh(t);
    return &ok;
}

Value* RefTopoChaos(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoChaos");
    SelRecord(t, 1);
    SelRecord(t, 2);
    VertRecord(t);
    Random gen;
    MNMesh& m = *t.mesh;
    const BitArray C = Minus(EdgeCands(m, useSelection, true), GetOpenEdges(m));
    // Selects the faces at all candidates, not just those at removed edges, so the relaxation
    // below covers the whole candidate area.
    SelectFaces(t, EdgesToFaces(m, C));
    BitArray R(m.nume), K(m.nume);
    Permute(gen, C, [&](int e) {
        if (K[e]) return;
        R = Plus(R, One(m.nume, e));
        K = Plus(K, FacesToEdges(m, GetEdgeFaces(m, e)));
    });
    const CleanUpSet W = TakeW(m, EdgesToVerts(m, R));
    Remove(t, R);
    CleanUp(t, W);
    // Done before the tessellation, so only the merged faces' vertices are moved and the new
    // vertices are built on the relaxed shape.
    LiteralRelaxVertices(m, Minus(FacesToVerts(m, Sel(m, 3)), BorderVertsOf(m)), 4, t.isModifier, t.epolyMod);
    if (t.isModifier) {
        t.epolyMod->SetModifierSelectionLevel(4);
        ExecuteMAXScriptScript(
            "cursel = modpanel.getcurrentobject(); cursel.SetOperation #Tessellate; cursel.tessellateByFace = 0; "
            "cursel.Commit()",
            true, nullptr);
    } else {
        t.epoly->NotifyPolyChanged(2);
        ExecuteMAXScriptScript("$.tesselateBy = 0; $.EditablePoly.tessellate #Face", true, nullptr);
        t.epoly->RefreshPolyObject();
    }
    return &ok;
}

Value* RefTopoTatter(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoTatter");
    const int size = ArgInt(args, count, 1, "MeshWTopoTatter");
    const int sizeSteps = ArgInt(args, count, 2, "MeshWTopoTatter");
    const int relaxLevel = ArgInt(args, count, 3, "MeshWTopoTatter");
    SelRecord(t, 2);
    SelRecord(t, 1);
    VertRecord(t);
    // Levels 1 to 4 stand for 2, 6, 12 and 24 sweeps; any other value is itself the number of
    // sweeps, so 5 means 5.
    const int sweeps = relaxLevel == 1 ? 2 : relaxLevel == 2 ? 6 : relaxLevel == 3 ? 12 : relaxLevel == 4 ? 24 : relaxLevel;
    Random gen;
    MNMesh& m = *t.mesh;
    const BitArray C = TouchingVerts(m, useSelection, true);
    BitArray R(m.nume), K(m.nume), U(m.numv);
    int L = 0;
    Permute(gen, C, [&](int v) {
        if (!U[v]) {
            BitArray P = One(m.numv, v);
            // The patch radius cycles with L: size = 2 and sizeSteps = 3 give 1, 2, 3 and then 1
            // again. A radius of 0 leaves the single vertex v.
            const int n = (size - 1) + L;
            for (int k = 0; k < n; ++k) P = GrowSelection(1, m, P);
            P = And(P, C);
            // One face ring more than the patch touches is blocked, which leaves a margin between
            // patches. K stops edges there from being taken again, and U stops vertices there from
            // starting a patch.
            const BitArray F = GrowSelection(3, m, VertsToFaces(m, P));
            const BitArray A = Minus(VertsToEdges(m, P), K);
            K = Plus(K, FacesToEdges(m, F));
            R = Plus(R, A);
            U = Plus(U, FacesToVerts(m, F));
        }
        // Advances for skipped vertices too, so patch sizes follow the visiting order rather than
        // the number of patches made.
        L = L == sizeSteps - 1 ? 0 : L + 1;
    });
    SelectFaces(t, EdgesToFaces(m, R));
    Remove(t, R);
    Tail(t, sweeps);
    return &ok;
}

Value* RefTopoSimplify(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoSimplify");
    const bool removeVerts = ArgBool(args, count, 1, "MeshWTopoSimplify");
    SelRecord(t, 2);
    Random gen;
    MNMesh& m = *t.mesh;
    BitArray D(m.numv);
    // The loop draws at least once and rounds up: 20 vertices give x of about 1.43, so i reaches 2
    // before it stops. The test for x > 0 keeps an empty mesh away from the modulo.
    const double x = m.numv * 0.07142857142857142;
    if (x > 0) {
        int i = 0;
        do {
            D.Set(gen.rand() % m.numv);
            ++i;
        } while (i < x);
    }
    if (useSelection) D = And(D, TouchingVerts(m, true, false));
    BitArray E = VertsToEdges(m, D);
    // The kept set comes from an earlier call and may have another size than this mesh, so the
    // result is cut to the present edge count.
    if (refProtected.NumberSet() > 0) E = CutToCount(Minus(E, refProtected), m.nume);
    const BitArray W = EdgesToVerts(m, E);
    const CleanUpSet cleanUp = TakeW(m, W);
    SelectFaces(t, VertsToFaces(m, W));
    Remove(t, E);
    // The selected faces are those around the patches just cut. Their edges are saved for the next
    // call, and this must happen before the next line clears the selection.
    refProtected = FacesToEdges(m, Sel(m, 3));
    SelectFaces(t, BitArray(m.numf));
    if (removeVerts) CleanUp(t, cleanUp);
    Refresh(t);
    return &ok;
}

}  // namespace topotest
