// Selection algebra and the touching conversions between vertex, edge and face sets.
#include <algorithm>

#include "toolkit.h"
#include "toolkit_internal.h"

using namespace shell_detail;

namespace {

// `a` at length n >= its own (new bits clear).
BitArray Widened(const BitArray& a, int n) {
    // At equal lengths a plain copy is enough. Otherwise the bits are united into a fresh array of
    // n bits, so the caller's set is never resized.
    if (a.GetSize() == n) return a;
    BitArray w(n);
    w.UniteWith(a);
    return w;
}

// Widened needs a length no shorter than its input, and the larger of the two meets that whichever
// argument is longer: 8 and 12 bits give 12.
int LongerSize(const BitArray& a, const BitArray& b) { return std::max(a.GetSize(), b.GetSize()); }

}  // namespace

// `a` is widened first so that bits of `b` past its end have a place: with `a` of 4 bits and `b`
// of 6 holding bit 5, `out` has 6 bits before the union.
BitArray CombineSelections(const BitArray& a, const BitArray& b) {
    BitArray out = Widened(a, LongerSize(a, b));
    out.UniteWith(b);
    return out;
}

// The order of the arguments matters here: what is left comes from `a` alone, although `out` is
// widened to the longer length.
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
    // The bound keeps a set longer than the mesh from indexing past its last edge. Ends shared by
    // several edges simply set the same bit again: edges 0-1 and 1-2 give vertices 0, 1 and 2.
    edges.ForEachSetBelow(EdgeCount(mesh), [&](int i) { AddEnds(*mesh.E(i), out); });
    return out;
}

BitArray FacesToVerts(const MNMesh& mesh, const BitArray& faces) {
    BitArray out(VertCount(mesh));
    faces.ForEachSetBelow(FaceCount(mesh), [&](int i) { AddCorners(*mesh.F(i), out); });
    return out;
}

BitArray VertsToEdges(const MNMesh& mesh, const BitArray& verts) {
    BitArray out(EdgeCount(mesh));
    // One selected end is enough, so a single vertex with four listed edges brings in all four.
    // Converting back with EdgesToVerts therefore gives a larger set than the one started from.
    verts.ForEachSetBelow(VertCount(mesh), [&](int i) { AddListed(VertEdgeList(mesh, i), out); });
    return out;
}

BitArray FacesToEdges(const MNMesh& mesh, const BitArray& faces) {
    BitArray out(EdgeCount(mesh));
    faces.ForEachSetBelow(FaceCount(mesh), [&](int i) { AddSides(*mesh.F(i), out); });
    return out;
}

BitArray EdgesToFaces(const MNMesh& mesh, const BitArray& edges) {
    BitArray out(FaceCount(mesh));
    edges.ForEachSetBelow(EdgeCount(mesh), [&](int i) { AddFaces(*mesh.E(i), out); });
    return out;
}

BitArray VertsToFaces(const MNMesh& mesh, const BitArray& verts) {
    BitArray out(FaceCount(mesh));
    verts.ForEachSetBelow(VertCount(mesh), [&](int i) { AddListed(VertFaceList(mesh, i), out); });
    return out;
}

// ---- one-element conversions --------------------------------------------------------------------

BitArray GetFaceVerts(const MNMesh& mesh, int face) {
    BitArray out(VertCount(mesh));
    // A bad face number gives an empty set that still has the mesh's vertex count as its length.
    if (ValidFace(mesh, face)) AddCorners(*mesh.F(face), out);
    return out;
}

BitArray GetFaceEdges(const MNMesh& mesh, int face) {
    BitArray out(EdgeCount(mesh));
    if (ValidFace(mesh, face)) AddSides(*mesh.F(face), out);
    return out;
}

BitArray GetVertEdges(const MNMesh& mesh, int vert) {
    BitArray out(EdgeCount(mesh));
    // There is no range test here, unlike in the face and edge readers: the number goes straight
    // to VertEdgeList, and its list to AddListed.
    AddListed(VertEdgeList(mesh, vert), out);
    return out;
}

BitArray GetVertFaces(const MNMesh& mesh, int vert) {
    BitArray out(FaceCount(mesh));
    AddListed(VertFaceList(mesh, vert), out);
    return out;
}

BitArray GetEdgeVerts(const MNMesh& mesh, int edge) {
    BitArray out(VertCount(mesh));
    if (ValidEdge(mesh, edge)) AddEnds(*mesh.E(edge), out);
    return out;
}

BitArray GetEdgeFaces(const MNMesh& mesh, int edge) {
    BitArray out(FaceCount(mesh));
    if (ValidEdge(mesh, edge)) AddFaces(*mesh.E(edge), out);
    return out;
}
