// Selection algebra and the touching conversions between vertex, edge and face sets.
#include <algorithm>

#include "toolkit.h"
#include "toolkit_internal.h"

using namespace toolkit_detail;

namespace {

// `a` at length n >= its own (new bits clear).
BitArray Widened(const BitArray& a, int n) {
    if (a.GetSize() == n) return a;
    BitArray w(n);
    w.UniteWith(a);
    return w;
}

int LongerSize(const BitArray& a, const BitArray& b) { return std::max(a.GetSize(), b.GetSize()); }

}  // namespace

BitArray CombineSelections(const BitArray& a, const BitArray& b) {
    BitArray out = Widened(a, LongerSize(a, b));
    out.UniteWith(b);
    return out;
}

BitArray SubtractSelection(const BitArray& a, const BitArray& b) {
    BitArray out = Widened(a, LongerSize(a, b));
    out.Subtract(b);
    return out;
}

BitArray IntersectSelections(const BitArray& a, const BitArray& b) {
    BitArray out = Widened(a, LongerSize(a, b));
    out.IntersectWith(b);
    return out;
}

// ---- whole-set conversions ----------------------------------------------------------------------

BitArray EdgesToVerts(const MNMesh& mesh, const BitArray& edges) {
    BitArray out(VertCount(mesh));
    ForEachSet(edges, EdgeCount(mesh), [&](int i) {
        const MNEdge& e = mesh.e[static_cast<size_t>(i)];
        SetIn(out, e.v1);
        SetIn(out, e.v2);
    });
    return out;
}

BitArray FacesToVerts(const MNMesh& mesh, const BitArray& faces) {
    BitArray out(VertCount(mesh));
    ForEachSet(faces, FaceCount(mesh), [&](int i) {
        const MNFace& f = mesh.f[static_cast<size_t>(i)];
        for (int k = 0, n = CornerCount(f); k < n; ++k) SetIn(out, f.vtx[k]);
    });
    return out;
}

BitArray VertsToEdges(const MNMesh& mesh, const BitArray& verts) {
    BitArray out(EdgeCount(mesh));
    ForEachSet(verts, VertCount(mesh), [&](int i) {
        if (const Tab<int>* list = VertEdgeList(mesh, i))
            for (int k = 0; k < list->Count(); ++k) SetIn(out, (*list)[k]);
    });
    return out;
}

BitArray FacesToEdges(const MNMesh& mesh, const BitArray& faces) {
    BitArray out(EdgeCount(mesh));
    ForEachSet(faces, FaceCount(mesh), [&](int i) {
        const MNFace& f = mesh.f[static_cast<size_t>(i)];
        for (int k = 0, n = SideCount(f); k < n; ++k) SetIn(out, f.edg[k]);
    });
    return out;
}

BitArray EdgesToFaces(const MNMesh& mesh, const BitArray& edges) {
    BitArray out(FaceCount(mesh));
    ForEachSet(edges, EdgeCount(mesh), [&](int i) {
        const MNEdge& e = mesh.e[static_cast<size_t>(i)];
        SetIn(out, e.f1);
        if (e.f2 != -1) SetIn(out, e.f2);
    });
    return out;
}

BitArray VertsToFaces(const MNMesh& mesh, const BitArray& verts) {
    BitArray out(FaceCount(mesh));
    ForEachSet(verts, VertCount(mesh), [&](int i) {
        if (const Tab<int>* list = VertFaceList(mesh, i))
            for (int k = 0; k < list->Count(); ++k) SetIn(out, (*list)[k]);
    });
    return out;
}

// ---- one-element conversions --------------------------------------------------------------------

BitArray GetFaceVerts(const MNMesh& mesh, int face) {
    BitArray out(VertCount(mesh));
    if (ValidFace(mesh, face)) {
        const MNFace& f = mesh.f[static_cast<size_t>(face)];
        for (int k = 0, n = CornerCount(f); k < n; ++k) SetIn(out, f.vtx[k]);
    }
    return out;
}

BitArray GetFaceEdges(const MNMesh& mesh, int face) {
    BitArray out(EdgeCount(mesh));
    if (ValidFace(mesh, face)) {
        const MNFace& f = mesh.f[static_cast<size_t>(face)];
        for (int k = 0, n = SideCount(f); k < n; ++k) SetIn(out, f.edg[k]);
    }
    return out;
}

BitArray GetVertEdges(const MNMesh& mesh, int vert) {
    BitArray out(EdgeCount(mesh));
    if (const Tab<int>* list = VertEdgeList(mesh, vert))
        for (int k = 0; k < list->Count(); ++k) SetIn(out, (*list)[k]);
    return out;
}

BitArray GetVertFaces(const MNMesh& mesh, int vert) {
    BitArray out(FaceCount(mesh));
    if (const Tab<int>* list = VertFaceList(mesh, vert))
        for (int k = 0; k < list->Count(); ++k) SetIn(out, (*list)[k]);
    return out;
}

BitArray GetEdgeVerts(const MNMesh& mesh, int edge) {
    BitArray out(VertCount(mesh));
    if (ValidEdge(mesh, edge)) {
        const MNEdge& e = mesh.e[static_cast<size_t>(edge)];
        SetIn(out, e.v1);
        SetIn(out, e.v2);
    }
    return out;
}

BitArray GetEdgeFaces(const MNMesh& mesh, int edge) {
    BitArray out(FaceCount(mesh));
    if (ValidEdge(mesh, edge)) {
        const MNEdge& e = mesh.e[static_cast<size_t>(edge)];
        SetIn(out, e.f1);
        if (e.f2 != -1) SetIn(out, e.f2);
    }
    return out;
}
