// Pieces shared by the host's general topology operations (topology.cpp) and their in-place
// paths (topology_in_place.cpp).
#pragma once

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "mesh/in_place_paths.h"
#include "mesh/mnmesh_internal.h"

// Used only inside the host library: hidden, so that calls between these pieces stay direct
// (and inlinable within a file) instead of going through the library's symbol table.
#pragma GCC visibility push(hidden)

namespace mnmesh_internal {

// ---- general pieces the in-place paths fall back on -------------------------------------------

// Whether map channel `ch` exists and is live.
inline bool InUse(const MNMesh& m, int ch) {
    const MNMap* map = m.M(ch);
    return map && !map->GetFlag(MN_DEAD);
}

// A corner of a group's outer boundary: its vertex, and the face and corner position it comes
// from.
struct Corner {
    int vert, face, pos;
};

// Merges a group of faces into its lowest face over the boundary GroupBoundary found.
bool MergeGroup(MNMesh& m, const std::vector<int>& faces, const std::vector<Corner>& boundary);

// Faces joined through the `edges` (each between two faces of `faces`), from `seed`.
std::vector<int> Component(const MNMesh& m, int seed, const std::unordered_set<int>& edges);

// The map point a fraction `t` of the way from map vertex `a` to `b`.
inline Point3 MapLerp(const MNMap& map, int a, int b, float t) {
    const Point3 pa = map.v[static_cast<size_t>(a)], pb = map.v[static_cast<size_t>(b)];
    return pa + (pb - pa) * t;
}

// Faces joined through edges `ge` that do not make one simple face together: the edges are
// taken one by one, each kept when it leaves a sound face, and the faces joined by the kept ones
// merged. Returns the number of edges removed.
int RemoveEdgesOneByOne(MNMesh& m, const std::vector<int>& ge);

// ---- in-place paths ---------------------------------------------------------------------------

// Whether every live edge joins two distinct vertices in range, is listed in the edge lists of
// both its ends, and is the only live edge joining them (every list entry being an edge index).
// Then FindEdgeFromVertToVert(a, b) is, for any live edge joining a and b, that edge, whichever
// list it walks. The in-place paths keep this as they go (they only kill edges, keep ends, or
// join a new vertex or a pair no edge joins); the general paths are not relied on to.
bool EdgeListsUnique(const MNMesh& m);

// Buffers reused by the in-place merges and boundary walks of one operation. Marks are stamped
// (a mark counts only when it equals the current stamp), so nothing is cleared between groups.
struct MergeScratch {
    // Set while the mesh is known to have unique edge lists (EdgeListsUnique): a side's edge
    // joining its two corners is then what FindEdgeFromVertToVert finds, without the search.
    bool uniqueEdges = false;
    std::vector<unsigned> faceMark, edgeMark, vertMark, wasMark, enterMark;
    std::vector<int> vertCorner;  // boundary walk: corner starting at a vertex
    unsigned stamp = 0;
    std::vector<int> slotEdge, slotOther, dropped, faces, edges;
    std::vector<Corner> corners;
    std::vector<std::pair<int, int>> leaveE, leaveF;
    std::vector<int> enterVerts;
    std::vector<int> tv;

    void Begin(const MNMesh& m) {
        if (faceMark.size() < static_cast<size_t>(m.numf)) faceMark.resize(static_cast<size_t>(m.numf), 0);
        if (edgeMark.size() < static_cast<size_t>(m.nume)) edgeMark.resize(static_cast<size_t>(m.nume), 0);
        if (vertMark.size() < static_cast<size_t>(m.numv)) {
            vertMark.resize(static_cast<size_t>(m.numv), 0);
            wasMark.resize(static_cast<size_t>(m.numv), 0);
            enterMark.resize(static_cast<size_t>(m.numv), 0);
            vertCorner.resize(static_cast<size_t>(m.numv), 0);
        }
        if (++stamp == 0) {
            std::fill(faceMark.begin(), faceMark.end(), 0u);
            std::fill(edgeMark.begin(), edgeMark.end(), 0u);
            std::fill(vertMark.begin(), vertMark.end(), 0u);
            std::fill(wasMark.begin(), wasMark.end(), 0u);
            std::fill(enterMark.begin(), enterMark.end(), 0u);
            stamp = 1;
        }
    }
};

// GroupBoundary in place, over marked removed edges (edgeMark == stamp) and reused buffers: the
// same corners, or false in the same cases.
bool GroupBoundaryInPlace(const MNMesh& m, const std::vector<int>& faces, MergeScratch& s, std::vector<Corner>& out);

// Applies MergeGroup's face changes in place: the lowest face takes the boundary corners (and
// its sides the boundary edges, turned as the general path turns them), the other faces and the
// edges between them die, and the incidence lists change item by item as there. False, with
// nothing changed, when the group is not the plain case handled here (the general path then
// decides, refusals included).
bool MergeGroupInPlace(MNMesh& m, const std::vector<int>& faces, const std::vector<Corner>& boundary,
                       MergeScratch& s);

// RemoveEdges in place, over flat arrays: the same groups in the same order (by lowest face),
// each walked and merged in place where it is the plain case, and by the general merge otherwise.
// Returns -1 (nothing changed) when a set edge with a second face has no first face or a face
// out of range; the caller then takes the general route.
int RemoveEdgesInPlace(MNMesh& m, const BitArray& edges);

// DivideEdge in place: the new vertex goes between the edge's ends in its one or two faces, the
// edge keeps its first end and runs to it, and a new edge (with the divided edge's flags) runs on
// to the second end; the triangulations are split as SplitTriangulationAt splits them and map
// vertices interpolated and shared as DivideEdge makes them. The result is exactly what
// ApplyFaceChanges makes of DivideEdge's face changes (edge directions from the first face,
// incidence lists updated in place). Returns the new vertex, or -2 (nothing changed) when this is
// not the plain case (counts matching the arrays, a first face, sound faces holding the edge
// once, every map corner an existing map vertex); the caller then takes the general route. The
// new vertex's edge and face lists get room for `room` items (a caller that goes on to add to
// them spares their regrowth).
int DivideEdgeInPlace(MNMesh& m, int edge, float fraction, int room = 2);

// Marks for the corner checks of the in-place paths, stamped so that nothing is cleared between
// faces.
struct CornerMarks {
    bool uniqueEdges = false;  // as MergeScratch::uniqueEdges
    std::vector<unsigned> mark;
    unsigned stamp = 0;
    void Begin(int numv) {
        if (mark.size() < static_cast<size_t>(numv)) mark.resize(static_cast<size_t>(numv), 0);
        if (++stamp == 0) {
            std::fill(mark.begin(), mark.end(), 0u);
            stamp = 1;
        }
    }
    // False when `x` was marked since Begin.
    bool Take(int x) {
        if (mark[static_cast<size_t>(x)] == stamp) return false;
        mark[static_cast<size_t>(x)] = stamp;
        return true;
    }
};

// The mesh-wide conditions of the in-place paths: counts that match the arrays (the general
// path sets them from the arrays) and every map channel in use with exactly a map face per face
// (the general path would grow it).
bool InPlacePossible(const MNMesh& m);

// Whether face `g` is sound in the sense the in-place paths rely on: live, its corners live and
// distinct, each side the live edge that FindEdgeFromVertToVert finds between its corners and
// recorded with the face on the side it runs along (so that the general path, which matches
// sides by their ends, would take that edge and leave its record as it is), and its map faces in
// every channel in use of its degree with map vertices in range (so that the general path would
// keep them).
bool FaceSoundInPlace(const MNMesh& m, int g, CornerMarks& marks);

// Faces checked once per RemoveVertices call (stamped with the current epoch, which every change
// made by another path moves on) and faces whose triangulation is owed. A face's triangulation
// depends only on its final corners and the positions, which vertex removal never moves, so
// every changed face is triangulated once at the end instead of at each corner it loses.
struct TwoEdgeScratch {
    CornerMarks marks;
    std::vector<unsigned> checked, owed;
    unsigned epoch = 1;
    std::vector<int> retriangulate;

    void Invalidate() {
        marks.uniqueEdges = false;
        if (++epoch == 0) {
            std::fill(checked.begin(), checked.end(), 0u);
            epoch = 1;
        }
    }
    bool Sound(const MNMesh& m, int g) {
        if (g < 0 || g >= m.numf) return false;
        if (checked.size() < static_cast<size_t>(m.numf)) checked.resize(static_cast<size_t>(m.numf), 0);
        if (checked[static_cast<size_t>(g)] == epoch) return true;
        if (!FaceSoundInPlace(m, g, marks)) return false;
        checked[static_cast<size_t>(g)] = epoch;
        return true;
    }
    void Owe(int face) {
        if (owed.size() < checked.size()) owed.resize(checked.size(), 0);
        if (owed[static_cast<size_t>(face)]) return;
        owed[static_cast<size_t>(face)] = 1;
        retriangulate.push_back(face);
    }
    void Retriangulate(MNMesh& m) {
        for (int face : retriangulate) {
            MNFace& fc = m.f[static_cast<size_t>(face)];
            if (fc.GetFlag(MN_DEAD)) continue;
            Triangulate(m, fc, fc.tri);
        }
        retriangulate.clear();
    }
};

// The removal of a vertex with two edges applied in place: the vertex leaves its one or two
// faces, the lower of its edges runs between the two outer ends (from the first face's corner
// before the vertex, the first face then the second on it), the other edge dies, and the lists
// change as the general path changes them (the far end of the dying edge takes the survivor in
// its place). Returns 1 when done, 0 when the general path would refuse it (nothing changes),
// -1 when this is not the plain case handled here (nothing changed: the general path decides).
int RemoveTwoEdgeVertInPlace(MNMesh& m, int x, TwoEdgeScratch& s);

// Buffers reused by the in-place splits of one tessellation.
struct SplitScratch {
    CornerMarks marks;
    std::vector<int> c, E, centreMap;
    std::vector<std::vector<int>> mc;
};

// Splits live face `i` about a new vertex at `centre` as tessellation does, in place: with step
// 1 into the triangles (c[k], c[k+1], centre), with step 2 (corners alternating between original
// corners and edge midpoints) into the quads (c[k], c[k+1], centre, c[k-1]) for even k. Piece 0
// keeps the face's index, the others are appended in order; the spokes are appended in the
// order the general path makes them (the second piece's ... the first piece's two spokes, then
// one per piece) with their ends and faces as it gives them, the face's sides take the pieces
// in its place, every incidence list changes as there, and each channel in use gets the centre
// map vertex (the mean of the map vertices of every step-th corner). False, with nothing changed,
// when the face or the mesh is not the plain case handled here.
bool SplitAboutCentreInPlace(MNMesh& m, int i, int step, const Point3& centre, SplitScratch& scratch);

}  // namespace mnmesh_internal

#pragma GCC visibility pop
