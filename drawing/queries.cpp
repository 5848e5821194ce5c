// Element queries and the flow target: the world position of a vertex, the ends of an edge, the
// selection of a level, the vertices of an edge or face set, the element of a face, the outline
// edges of the visible faces around a vertex set, and where an edge's midpoint goes to follow the
// flow of the faces around it. Read only; element numbers outside the mesh give `undefined`.
#include <algorithm>

#include "drawing.h"
#include "frame.h"
#include "mesh_reads.h"
#include "toolkit.h"

#include "host/script/value.h"

Value* MeshWGetSingleVert(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const int v = ArgIndex(args, count, 0, m.numv, "MeshWGetSingleVert");
    if (v < 0) return &undefined;
    return Point3Result(m.P(v) * NodeTransformNow(t.node));
}

Value* MeshWGetEdgeVerts(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const int e = ArgIndex(args, count, 0, m.nume, "MeshWGetEdgeVerts");
    if (e < 0) return &undefined;
    // The array is built completely before it is handed out, so the collector never sees it
    // half made.
    Array* out = new Array(2);
    out->make_collectable();
    out->append(IndexResult(m.E(e)->v1));
    out->append(IndexResult(m.E(e)->v2));
    return out;
}

Value* MeshWGetSel(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int level = ArgInt(args, count, 0, "MeshWGetSel");
    return SetResult(CurrentSelection(*t.mesh, level == 2 || level == 3 ? level : 1));
}

Value* MeshWGetVE(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    return SetResult(EdgesToVerts(m, ArgBitArrayCut(args, count, 0, m.nume, "MeshWGetVE")));
}

Value* MeshWGetVF(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    return SetResult(FacesToVerts(m, ArgBitArrayCut(args, count, 0, m.numf, "MeshWGetVF")));
}

Value* MeshWGetElement(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const int f = ArgIndex(args, count, 0, m.numf, "MeshWGetElement");
    if (f < 0) return &undefined;
    BitArray faces(m.numf);
    m.ElementFromFace(f, faces);
    return SetResult(faces);
}

Value* MeshWGetMWo_selectedges(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const BitArray a = ArgBitArrayCut(args, count, 1, m.numv, "MeshWGetMWo_selectedges");
    const int mode = ArgInt(args, count, 0, "MeshWGetMWo_selectedges");
    BitArray faces = VertsToFaces(m, a);
    if (mode == 0)
        faces = SubtractSelection(faces, VertsToFaces(m, ArgBitArrayCut(args, count, 2, m.numv,
                                                                        "MeshWGetMWo_selectedges")));
    // Minus the faces that look away (the rule of GetBackFacingFaces, tested on these faces only).
    const Point3 axis = GetViewAxisInObjectSpace(t.node);
    faces.ForEachSetBelow(m.numf, [&](int f) {
        if ((m.GetFaceNormal(f, true) % axis) < 0.0f) faces.Clear(f);
    });
    return SetResult(SubtractSelection(FacesToEdges(m, faces), VertsToEdges(m, a)));
}

namespace {

// The other end of edge `c` than `v`; when `v` is neither end, the lower of the two.
int OtherEnd(const MNEdge& c, int v) {
    if (c.v1 == v) return c.v2;
    if (c.v2 == v) return c.v1;
    return std::min(c.v1, c.v2);
}

// Where the edge's midpoint is predicted from end `end` (position pi, the other end at po): along
// the one edge that continues the edge beyond the end, or else in the tangent plane of the end's
// other faces, or the midpoint itself when the end has no other face.
Point3 PredictFromEnd(const MNMesh& m, int end, const Point3& pi, const Point3& po, const Point3& mid,
                      float h, const BitArray& edgeFaces, const BitArray& edgeFaceSides) {
    const BitArray ve = GetVertEdges(m, end);
    BitArray cont;
    if (ve.NumberSet() == 3) {
        BitArray small(m.numf);
        edgeFaces.ForEachSetBelow(m.numf, [&](int f) {
            if (m.F(f)->deg < 5) small.Set(f);
        });
        cont = SubtractSelection(ve, FacesToEdges(m, small));
    } else {
        cont = SubtractSelection(ve, edgeFaceSides);
    }
    if (cont.NumberSet() == 1) {
        const int q = OtherEnd(*m.E(cont.NextSet(0)), end);
        return pi + h * (pi - m.P(q)).Normalize();
    }
    const BitArray of = SubtractSelection(GetVertFaces(m, end), edgeFaces);
    if (of.NumberSet() == 0) return mid;
    const Point3 tdir = (po - pi).Normalize();
    Point3 sum(0.0f, 0.0f, 0.0f);
    int n = 0;
    of.ForEachSetBelow(m.numf, [&](int f) {
        sum += m.GetFaceNormal(f, true);
        ++n;
    });
    const Point3 normal = (sum / static_cast<float>(n)).Normalize();
    return pi + (1.15f * h) * ((normal ^ tdir) ^ normal);
}

}  // namespace

Value* MeshWSetPaintFlow(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const int e = ArgIndex(args, count, 0, m.nume, "MeshWSetPaintFlow");
    if (e < 0) return &undefined;
    const MNEdge& edge = *m.E(e);
    if (!ValidVert(m, edge.v1) || !ValidVert(m, edge.v2)) return &undefined;

    const BitArray ef = GetEdgeFaces(m, e);
    const BitArray efe = FacesToEdges(m, ef);
    const Point3 p0 = m.P(edge.v1), p1 = m.P(edge.v2);
    const Point3 mid = (p0 + p1) / 2.0f;
    const float h = (p0 - mid).Length();

    Point3 pred = PredictFromEnd(m, edge.v1, p0, p1, mid, h, ef, efe);
    pred += PredictFromEnd(m, edge.v2, p1, p0, mid, h, ef, efe);
    const Point3 c = pred * 0.5f;
    const float reach = 0.35f * (c - mid).Length();
    return Point3Result((mid + reach * (c - mid).Normalize()) * NodeTransformNow(t.node));
}
