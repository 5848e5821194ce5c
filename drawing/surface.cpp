// Surface growing and border-triangle cleanup: one triangle (or a quad meeting another border
// edge) grown outward from a border edge per call, with snapping to nearby border geometry,
// optional placement on another object's surface, closing of three-sided holes and merging of
// triangle pairs; and the tidying of a grown border into quads.
#include <cmath>
#include <vector>

#include "drawing.h"
#include "mesh_reads.h"
#include "pick_session.h"
#include "toolkit.h"

#include "host/core/tab.h"
#include "host/scene/interface.h"
#include "host/scene/poly.h"
#include "host/script/value.h"
#include "host/undo/hold.h"
#include "host/view/viewport.h"
#include "restore.h"

namespace {

Point3 Midpoint(const MNMesh& m, int e) {
    const MNEdge& ed = *m.E(e);
    return (m.P(ed.v1) + m.P(ed.v2)) * 0.5f;
}

// Removes the edges among `candidates` that lie between two triangles, the lower-numbered edge
// first and each triangle in one merge at most, through RemoveEdgesOp; the call is made also when
// no edge qualifies, so the edge selection always becomes the removed set.
void MergeTrianglePairs(const PolyEditTarget& t, const BitArray& candidates) {
    const MNMesh& mesh = *t.mesh;
    BitArray blocked(mesh.nume), remove(mesh.nume);
    candidates.ForEachSetBelow(mesh.nume, [&](int i) {
        const MNEdge& ed = *mesh.E(i);
        if (ed.f2 < 0 || blocked.Test(i) || FaceDegree(mesh, ed.f1) != 3 || FaceDegree(mesh, ed.f2) != 3) return;
        remove.Set(i);
        for (int f : {ed.f1, ed.f2})
            for (int s : mesh.F(f)->edg) blocked.SetIfInside(s);
    });
    RemoveEdgesOp(t, remove);
}

// A face over the set vertices facing the viewer, then, with `quads`, the merge of triangle
// pairs among the edges at its corners.
void MakeFace(const PolyEditTarget& t, const BitArray& verts, int quads) {
    MNMesh& m = *t.mesh;
    CreateFaceFromVerts(t, verts);
    if (quads != 0) MergeTrianglePairs(t, VertsToEdges(m, verts));
}

BitArray VertSet(const MNMesh& m, std::initializer_list<int> verts) {
    BitArray s(m.numv);
    for (int v : verts) s.SetIfInside(v);
    return s;
}

// The new corner placed on the surface node: the mouse ray gives the surface normal there; a ray
// back down that normal from above the apex, or else the ray through the apex's pixel, gives the
// point. -1 when nothing is hit or the hit lies K or more from the apex.
int VertexOnSurface(const drawing_detail::PickSession& view, SceneNode* surface, const Point3& apex,
                    float K, const Matrix3& T, const Matrix3& toObject) {
    const PolyEditTarget& t = view.Target();
    Point3 N;
    if (!IntersectRayWithNode(surface, view.MouseRay(), 1, N)) return -1;
    const Point3 apexWorld = apex * T;
    Point3 P;
    WorldRay down;
    down.p = apexWorld + N * K;
    down.dir = -N;
    if (!IntersectRayWithNode(surface, down, 0, P)) {
        const IPoint3 s = view.Graphics()->WorldToScreen(apexWorld);
        if (!IntersectRayWithNode(surface, view.RayAt(static_cast<float>(s.x), static_cast<float>(s.y)), 0, P))
            return -1;
    }
    const Point3 local = P * toObject;
    if (!(Length(local - apex) < K)) return -1;
    return CreateVertexAt(t, local * T, toObject);
}

// One growth step from border edge `e`.
void GrowFromEdge(const drawing_detail::PickSession& view, int e, int mode, int quads, float K, Value** args,
                  int count, const Matrix3& T, const Matrix3& toObject) {
    const PolyEditTarget& t = view.Target();
    MNMesh& m = *t.mesh;
    const BitArray open = GetOpenEdges(m);
    const BitArray openVerts = EdgesToVerts(m, open);

    const MNEdge ed = *m.E(e);
    const int va = ed.v1, vb = ed.v2;
    const Point3 P1 = m.P(va), P2 = m.P(vb);
    const Point3 n = m.GetFaceNormal(ed.f1, true);
    const Point3 c = m.GetFaceCenter(ed.f1);
    const Point3 mid = (P1 + P2) * 0.5f;
    const float h = std::sqrt(K * K - (K * 0.5f) * (K * 0.5f));
    Point3 d = CrossProd(n, Normalize(P2 - P1));
    if (DotProd(d, Normalize(mid - c)) < 0.0f) d = -d;
    const Point3 apex = mid + d * h;

    // Edge snap: the open edge whose midpoint is nearest the probe point halfway to the apex.
    const Point3 probe = (apex + mid) * 0.5f;
    float best = 5000000.0f;
    int snapEdge = -1;
    open.ForEachSetBelow(m.nume, [&](int j) {
        if (j == e) return;
        const float D = Length(probe - Midpoint(m, j));
        if (D < best) best = D, snapEdge = j;
    });
    if (snapEdge >= 0 && best < 0.4f * K) {
        const MNEdge& ej = *m.E(snapEdge);
        MakeFace(t, VertSet(m, {va, vb, ej.v1, ej.v2}), quads);
        return;
    }

    // Vertex snap: the open vertex nearest the apex, other than the edge's own ends.
    best = 5000000.0f;
    int w = -1;
    openVerts.ForEachSetBelow(m.numv, [&](int v) {
        if (v == va || v == vb) return;
        const float D = Length(apex - m.P(v));
        if (D < best) best = D, w = v;
    });
    if (!(w >= 0 && best < 0.8333333f * K)) {
        w = -1;
        if (mode < 2) {
            w = CreateVertexAt(t, apex * T, toObject);
        } else {
            SceneNode* surface = ArgNode(args, count, 4, "MeshWPolySurf");
            w = VertexOnSurface(view, surface, apex, K, T, toObject);
        }
        if (w < 0) return;
    }

    MakeFace(t, VertSet(m, {va, vb, w}), quads);
    if (t.isModifier) t.epolyMod->ModifierButtonOp(kModOpFinish);
    else t.epoly->PolyObjectFinishOp();
}

// Closes every border loop of exactly three edges and three vertices.
void FillThreeSidedHoles(const PolyEditTarget& t, int quads) {
    MNMesh& m = *t.mesh;
    const int n0 = m.nume;
    BitArray examined(n0), loop;
    for (int i = 0; i < n0 && i < m.nume; ++i) {
        if (examined.Test(i) || m.E(i)->f2 >= 0) continue;
        loop.SetSize(m.nume);
        loop.ClearAll();
        m.BorderFromEdge(i, loop);
        std::vector<int> edges;
        loop.ForEachSetBelow(loop.GetSize(), [&](int x) { edges.push_back(x); });
        if (edges.size() == 3) {
            BitArray verts(m.numv);
            for (int x : edges) {
                verts.SetIfInside(m.E(x)->v1);
                verts.SetIfInside(m.E(x)->v2);
            }
            if (verts.NumberSet() == 3) {
                MakeFace(t, verts, quads);
                continue;
            }
        }
        for (int x : edges) examined.SetIfInside(x);
    }
}

}  // namespace

Value* MeshWPolySurf(Value** args, int count) {
    // The session's viewport and mouse point serve the surface projection.
    const drawing_detail::PickSession view;
    if (!view.Valid()) return &undefined;
    const PolyEditTarget& t = view.Target();
    const Matrix3& T = view.ObjectToWorld();
    const Matrix3 toObject = Inverse(T);
    const int e = ArgIndex(args, count, 0, t.mesh->nume, "MeshWPolySurf");
    const int mode = ArgInt(args, count, 1, "MeshWPolySurf");
    const int quads = ArgInt(args, count, 2, "MeshWPolySurf");
    const float K = ArgFloat(args, count, 3, "MeshWPolySurf");
    // An edge number naming no live edge grows nothing; the hole fill still runs.
    if (LiveEdge(*t.mesh, e)) GrowFromEdge(view, e, mode, quads, K, args, count, T, toObject);
    FillThreeSidedHoles(t, quads);
    return &ok;
}

Value* MeshWRemTris(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    // Editable Poly only: the removals and the collapse are its own commands.
    if (!FindEditTarget(t) || t.isModifier || !t.epoly) return &undefined;
    MNMesh& m = *t.mesh;
    if (theHold.Holding()) {
        theHold.Put(new MeshWSelectRestore(t.node, t.epoly, &m, 2));
        theHold.Put(new MeshWSelectRestore(t.node, t.epoly, &m, 1));
    }

    const BitArray open = GetOpenEdges(m);
    BitArray removeEdges(m.nume), processed(m.nume), removeVerts(m.numv);
    // A face's border size: its degree when it is a triangle or quad with an open side, else 0.
    auto borderSize = [&](int f) {
        const int deg = FaceDegree(m, f);
        if (deg != 3 && deg != 4) return 0;
        for (int s : m.F(f)->edg)
            if (open.Test(s)) return deg;
        return 0;
    };
    auto processSides = [&](int f) {
        for (int s : m.F(f)->edg) processed.SetIfInside(s);
    };
    for (int i = 0; i < m.nume; ++i) {
        const MNEdge& ed = *m.E(i);
        if (open.Test(i) || processed.Test(i) || ed.GetFlag(MN_DEAD) || ed.f2 < 0) continue;
        const int k = borderSize(ed.f1) + borderSize(ed.f2);
        if (k == 6) {
            removeEdges.Set(i);
            processSides(ed.f1);
            processSides(ed.f2);
        } else if (k == 7) {
            auto weight = [&](int v) {
                const int n = EdgeCountAt(m, v);
                return n == 3 || n == 4 ? n : 0;
            };
            const int sum = weight(ed.v1) + weight(ed.v2);
            if (sum == 7) {
                removeEdges.Set(i);
                removeVerts.Set(EdgeCountAt(m, ed.v1) == 3 ? ed.v1 : ed.v2);
                processSides(ed.f1);
                processSides(ed.f2);
            } else if (sum == 8) {
                removeEdges.Set(i);
                processSides(ed.f1);
                processSides(ed.f2);
                for (int f : {ed.f1, ed.f2})
                    for (int v : m.F(f)->vtx)
                        if (EdgeCountAt(m, v) == 2) removeVerts.SetIfInside(v);
            }
        }
    }
    RemoveEdgesOp(removeEdges, t.epoly, nullptr, m, 0);
    RemoveVertsOp(removeVerts, t.epoly, nullptr, m, 0);

    // The border triangles left without a partner are collapsed.
    const BitArray openAfter = GetOpenEdges(m);
    BitArray collapse(m.nume);
    openAfter.ForEachSetBelow(m.nume, [&](int i) {
        if (FaceDegree(m, m.E(i)->f1) == 3) collapse.Set(i);
    });
    RecordDirectSelectionWrite(t, 2);
    m.EdgeSelect(collapse);
    RunScriptText("$.EditablePoly.collapse #Edge");
    t.epoly->RefreshPolyObject();
    return &ok;
}
