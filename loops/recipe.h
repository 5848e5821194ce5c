// Steps shared by the loop-building recipes (builders, connections, spin and removal): set reads
// and writes, the longer piece of a divided edge, and the end of a recipe (the modifier's saved
// sub-object level put back, or the Editable Poly refreshed). The recipes call the toolkit's
// topology operations on the edited object (toolkit.h).
//
// The recipes read the mesh again after every host operation; nothing here caches counts.
#pragma once

#include <initializer_list>

#include "frame.h"
#include "mesh_reads.h"
#include "toolkit.h"

#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/poly.h"

namespace loops_detail {

// ---- sets -----------------------------------------------------------------------------------

// Sets bit i of `s`, first growing `s` (bits kept) to at least `size` bits and to i + 1. A
// negative i sets nothing. This is how the division loops keep their set of new vertices: the set
// follows the mesh's vertex count, whatever number of vertices a division added.
inline void SetGrowing(BitArray& s, int i, int size) {
    if (i < 0) return;
    const int need = size > i + 1 ? size : i + 1;
    if (s.GetSize() < need) s.SetSize(need, 1);
    s.Set(i);
}

// A set of `size` bits holding the listed elements that lie inside it.
inline BitArray SetOf(int size, std::initializer_list<int> elems) {
    BitArray s(size > 0 ? size : 0);
    for (int i : elems)
        if (i >= 0 && i < s.GetSize()) s.Set(i);
    return s;
}

// The lowest set bit, or -1.
inline int Lowest(const BitArray& s) { return s.NextSet(0); }
// The set bit after `i`, or -1.
inline int NextAfter(const BitArray& s, int i) { return i < 0 ? -1 : s.NextSet(i + 1); }

// ---- mesh reads -----------------------------------------------------------------------------

// The set vertices whose incident-edge list holds exactly `n` edges (a vertex without a list has
// none). Length: the vertex count.
BitArray WithEdgeCount(const MNMesh& m, const BitArray& verts, int n);

// Distance between the two end positions of a live edge; 0 for any other index.
float EdgeLength(const MNMesh& m, int e);

// After a division made vertex `v`: the longer of the two pieces, read as the first and second
// entry of v's incident-edge list. The first is chosen only when it is strictly longer, so equal
// lengths choose the second. -1 when the list does not hold two edges.
int LongerPiece(const MNMesh& m, int v);

// The lowest-numbered face shared by vertices a and b, read from their face lists (the face that
// intersecting GetVertFaces(a) and GetVertFaces(b) gives first), or -1 when they share none.
// `count`, when given, receives the number of shared faces.
int LowestSharedFace(const MNMesh& m, int a, int b, int* count = nullptr);

// The edges between two faces of `faces`, open edges excluded.
BitArray EdgesBetween(const MNMesh& m, const BitArray& faces);
// The edges whose two faces have all their corners in `verts`.
BitArray EdgesInside(const MNMesh& m, const BitArray& verts);

// ---- the edited object ----------------------------------------------------------------------

// The modifier's sub-object level, saved right after the frame (0 for an Editable Poly).
inline int SaveModifierLevel(const PolyEditTarget& t) {
    return t.isModifier && t.epolyMod ? t.epolyMod->GetModifierSelectionLevel() : 0;
}

// The end of a recipe: the modifier gets its saved sub-object level back (no refresh); the
// Editable Poly is refreshed.
inline void FinishRecipe(const PolyEditTarget& t, int savedModifierLevel) {
    if (t.isModifier) {
        if (t.epolyMod) t.epolyMod->SetModifierSelectionLevel(savedModifierLevel);
    } else if (t.epoly) {
        t.epoly->RefreshPolyObject();
    }
}

}  // namespace loops_detail
