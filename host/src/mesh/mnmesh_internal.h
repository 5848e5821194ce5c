// Shared pieces of the poly mesh implementation.
#pragma once

#include <vector>

#include "host/mesh/mnmesh.h"

namespace mnmesh_internal {

// Stores in `tri` an ear-clipped triangulation of a concave face (corner positions), or nothing
// for a convex or degenerate face (read as the fan from corner 0).
void Triangulate(const MNMesh& mesh, const MNFace& fc, Tab<int>& tri);

// One face of a local re-facing: an existing face given new corners (or none: the face dies),
// or a new face (face == -1) appended in order.
struct FaceChange {
    int face = -1;
    std::vector<int> corners;
    // Map vertex of each corner, per channel (empty for a channel not in use).
    std::vector<std::vector<int>> mapCorners;
    unsigned flags = 0;
    unsigned smGroup = 0;
    int material = 0;
    // When set, the face's triangulation (corner triples) to store instead of triangulating the
    // corners afresh; an edge division keeps the rest of the face's triangulation this way.
    bool keepTriangles = false;
    std::vector<int> triangles;
};

// Map corner values in FaceChange::mapCorners: >= 0 an existing map vertex; -1 the map vertex
// that the corner's vertex already has in one of its faces (else a new one at the origin);
// <= -2 the new map vertex number (-2 - value) of FaceEdit::newMapVerts of that channel.
constexpr int kMapReuse = -1;
inline int NewMapRef(int i) { return -2 - i; }

// Which edge index a side between `a` and `b` (either direction) takes after the change: an
// existing edge to reuse (it leaves its old ends), or a new edge with given flags.
struct EdgeHint {
    int a = -1, b = -1;
    int reuse = -1;
    bool hasFlags = false;
    unsigned flags = 0;
};

// Applies face changes as one step: sides are matched to existing live edges by their two ends
// (unless a hint says otherwise), new edges are appended in order of first use, edges that no
// face uses any more die, incidence lists follow the documented order. Validates everything
// first; returns false and changes nothing when a face is malformed, uses a dead vertex,
// repeats a vertex, or an edge would get more than two faces or two faces in one direction.
// `newFaces` receives the indices of the faces appended, in order.
struct FaceEdit {
    std::vector<FaceChange> faces;
    std::vector<EdgeHint> hints;
    unsigned newEdgeFlags = 0;
    std::vector<std::vector<Point3>> newMapVerts;  // per channel
};
bool ApplyFaceChanges(MNMesh& mesh, const FaceEdit& edit, std::vector<int>* newFaces = nullptr,
                      std::vector<int>* newEdges = nullptr);

// A FaceChange that keeps face `face` as it is (corners, map corners, flags), for editing.
FaceChange CurrentFace(const MNMesh& mesh, int face);

// Leaves face `f` dead and empty: no corners, sides or triangles, its map faces of every channel
// emptied too.
void ClearToDeadFace(MNMesh& mesh, int f);

// Splits face `face` between corner positions `ca` and `cb` (not neighbours): the piece running
// forward from ca to cb becomes a new face, the rest keeps the index. Returns the new face or -1
// when refused. The new edge gets `edgeFlags`.
int SplitFace(MNMesh& mesh, int face, int ca, int cb, unsigned edgeFlags);

}  // namespace mnmesh_internal
