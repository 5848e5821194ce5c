// The poly toolkit: selection algebra and level conversions, shared selection operations, shared
// topology operations and the viewport, ray and sorting utilities that every tool builds on.
//
// Conventions
// - Levels: 1 vertex, 2 edge, 3 face (the mesh's selection level numbers).
// - Element indices are 0-based.
// - Sets are `BitArray`s, bit i for element i. Operands are taken by const reference and never
//   changed (a caller may pass temporaries and chain results); results are new sets.
// - A set operand longer than its level's element count is read only up to that count; a shorter
//   one counts as clear beyond its end. A one-element conversion of an index outside the mesh
//   gives an all-clear set of the target count.
// - Nothing here tests the dead or hidden flags unless its comment says so.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/core/tab.h"
#include "host/mesh/mnmesh.h"
#include "host/script/thread.h"

class Mesh;
class SceneNode;
class PolyObjectInterface;
class PolyModifierInterface;

// ---- interrupt --------------------------------------------------------------------------------

// The host's interrupt (Ctrl+C, a time limit, Escape) as seen from a loop whose length a caller's
// count, the mesh or an image decides. Step(work) counts `work` units of the loop (an element
// visited, a pixel, a vertex moved) and looks at the interrupt each time kInterval units have
// gathered, so the look costs nothing measurable; a step that alone costs a pass over the mesh
// counts as that many units, and Now() looks at once (after a step that was a host operation of
// its own, such as an edge division). An interrupt throws SignalException out of the tool, which ends the
// call as the host's own operations end: the statement's hold is cancelled, so the records the
// tool put undo what it changed. Look only where such an ending leaves nothing unrecorded (not
// while the hold is suspended, nor after a file or window was written).
class InterruptCheck {
public:
    static constexpr int64_t kInterval = 256;
    void Step(int64_t work = 1) {
        left_ -= work;
        if (left_ <= 0) Now();
    }
    void Now() {
        left_ = kInterval;
        ScriptCheckInterrupts();
    }

private:
    int64_t left_ = kInterval;
};

// ---- set algebra ------------------------------------------------------------------------------
// The result has the longer operand's length; an index beyond the shorter operand's end counts as
// not set in it.

// Union: bit i set when set in `a` or in `b`.
BitArray CombineSelections(const BitArray& a, const BitArray& b);
// Difference: bit i set when set in `a` and not in `b`.
BitArray SubtractSelection(const BitArray& a, const BitArray& b);
// Intersection: bit i set when set in both.
BitArray IntersectSelections(const BitArray& a, const BitArray& b);

// ---- touching level conversions ---------------------------------------------------------------
// Result length: the target level's count. Every set input element contributes its stored
// neighbours, dead elements included.

// End vertices of the set edges (vertex count).
BitArray EdgesToVerts(const MNMesh& mesh, const BitArray& edges);
// Corner vertices of the set faces (vertex count).
BitArray FacesToVerts(const MNMesh& mesh, const BitArray& faces);
// Every edge in the incident-edge list of a set vertex (edge count).
BitArray VertsToEdges(const MNMesh& mesh, const BitArray& verts);
// Sides of the set faces (edge count).
BitArray FacesToEdges(const MNMesh& mesh, const BitArray& faces);
// First face of every set edge, and its second face when it has one (face count).
BitArray EdgesToFaces(const MNMesh& mesh, const BitArray& edges);
// Every face in the incident-face list of a set vertex (face count).
BitArray VertsToFaces(const MNMesh& mesh, const BitArray& verts);

// One element given by its 0-based index; an index outside the mesh gives an all-clear set.
BitArray GetFaceVerts(const MNMesh& mesh, int face);  // the face's corners (vertex count)
BitArray GetFaceEdges(const MNMesh& mesh, int face);  // the face's sides (edge count)
BitArray GetVertEdges(const MNMesh& mesh, int vert);  // the vertex's edge list (edge count)
BitArray GetVertFaces(const MNMesh& mesh, int vert);  // the vertex's face list (face count)
BitArray GetEdgeVerts(const MNMesh& mesh, int edge);  // the edge's two ends (vertex count)
BitArray GetEdgeFaces(const MNMesh& mesh, int edge);  // its one or two faces (face count)

// ---- shared selection operations --------------------------------------------------------------

// Every edge that is not dead and has no second face (edge count).
BitArray GetOpenEdges(const MNMesh& mesh);

// The selection plus one step of neighbours, read from `sel` only (no cascade), same length as
// `sel`. Level 1: the other end of every edge with exactly one set end; level 2: every edge with
// an end among the ends of the set edges; level 3: every face with a corner among the corners of
// the set faces; any other level: an unchanged copy. Bits that would fall beyond `sel`'s length
// are not set.
BitArray GrowSelection(int level, const MNMesh& mesh, const BitArray& sel);

// The selection minus its rim, same length as `sel`. Level 1: both ends cleared of every edge
// with exactly one set end; level 2: every edge cleared that has an end vertex of an unset edge;
// level 3: every face cleared that has a corner of an unset face; other levels: unchanged copy.
BitArray ShrinkSelection(int level, const MNMesh& mesh, const BitArray& sel);

// The all-parts-set conversion: element i of level `to` is set when all of its parts of level
// `from` are set (1->2 both ends, 1->3 all corners, 2->1 all edges of the vertex, 2->3 all sides,
// 3->1 all faces of the vertex, 3->2 both faces, so never an open edge). An empty part list counts
// as all set. Result: the target level's count; for from == to or any other pair, an empty set of
// length 0.
BitArray ConvertSelectionStrict(int from, int to, const MNMesh& mesh, const BitArray& sel);

// Replaces `edges` in place by its loops (the host's MNMesh::SelectEdgeLoop) united with the
// closure of the originally set edges that lie between two faces of which one has more than four
// sides, grown through shared vertices over such edges. The result has the longer of `edges`'
// length and the edge count.
void SelectLoopAcrossNgons(const MNMesh& mesh, BitArray& edges);

// The Editable Poly half of the selection write-back: while the undo hold is holding, puts a
// MeshWSelectRestore of the level's current selection; then sets or clears the selected flag of
// every element of the level from `sel` (clear beyond its end; levels other than 1-3 write
// nothing); then NotifyPolyChanged(16). No refresh.
void ApplySelection(SceneNode* node, PolyObjectInterface* poly, MNMesh& mesh, int level,
                    const BitArray& sel);

// Splits the set edges into runs, each a maximal connected chain of set edges along one loop (the
// loop by SelectLoopAcrossNgons when `acrossNgons` is nonzero, else MNMesh::SelectEdgeLoop). Each
// run is an edge set of the edge count; runs come in the order of their lowest starting edge.
// No set edges give an empty list.
std::vector<BitArray> SplitEdgesIntoLoopRuns(const MNMesh& mesh, const BitArray& edges,
                                             int acrossNgons);
// The same runs, each as its edge indices in ascending order: for callers that may meet many runs
// on a large mesh (one full edge set per run would cost the edge count per run).
std::vector<std::vector<int>> SplitEdgesIntoLoopRunLists(const MNMesh& mesh, const BitArray& edges,
                                                         int acrossNgons);

// ---- shared topology operations ---------------------------------------------------------------
// Makes `set` the selection of `level` (1 vertex, 2 edge, 3 face) ahead of a host command that
// records its own undo. Modifier (`isModifier` nonzero): SetModifierSelection(level, set, no
// node) only, no refresh and no commit. Editable Poly: RecordDirectSelectionWrite (frame.h: a
// MeshWSelectRestore of the level while a transaction is held, unless the level is recorded
// since the last host command), then the selected flag of every element of the level written
// directly from `set` (clear beyond its end; levels other than 1-3 write nothing), then
// NotifyPolyChanged(16), no refresh.
void SelectBeforeHostCommand(int level, const BitArray& set, PolyObjectInterface* poly,
                             PolyModifierInterface* mod, MNMesh& mesh, int isModifier);

// Each works on the kind of edited object that `isModifier` names (nonzero: Edit Poly modifier
// through `mod`; zero: Editable Poly through `poly`); only the matching interface is used. None
// puts a plug-in undo record; script texts run with errors suppressed.

// Divides `edge` at `fraction` from its first vertex. Modifier: SetModifierSelectionLevel(2),
// DivideModifierEdge, CommitPolyModifier(0); Editable Poly: DividePolyEdge(select = true), no
// refresh. Returns the mesh's vertex count minus 1 after the operation (the new vertex), or -1
// when the host made no vertex (a bad or dead edge).
int DivideEdgeAt(int edge, float fraction, PolyObjectInterface* poly, PolyModifierInterface* mod,
                 MNMesh& mesh, int isModifier);

// Creates an isolated vertex at world point `p`. Modifier: CreateModifierVertex(p * worldToObject)
// and CommitPolyModifier(0); Editable Poly: CreatePolyVertex(p, local = false, select = true) and
// RefreshPolyObject. Returns the host's new vertex index (-1 on failure).
int CreateVertexAt(const Point3& p, PolyObjectInterface* poly, PolyModifierInterface* mod,
                   const Matrix3& worldToObject, int isModifier);

// Makes `verts` the vertex selection and connects the selected vertices (Editable Poly:
// "$.EditablePoly.ConnectVertices ()"; modifier: button 44). Returns an edge set of the new edge
// count with the appended edges set (all clear when none was added).
BitArray ConnectVertsOp(const BitArray& verts, PolyObjectInterface* poly,
                        PolyModifierInterface* mod, MNMesh& mesh, int isModifier);

// Makes `edges` the edge selection and connects it with one segment, pinch 0 and slide 0
// (Editable Poly: three texts on `$`; modifier: two texts on the Modify panel object, button 43).
// Returns a vertex set of the new vertex count with the appended vertices set.
BitArray ConnectEdgesOp(const BitArray& edges, PolyObjectInterface* poly,
                        PolyModifierInterface* mod, MNMesh& mesh, int isModifier);

// Makes `edges` the edge selection and removes it (Editable Poly: "$.remove selLevel:#Edge";
// modifier: button 50). An empty set still runs the removal.
void RemoveEdgesOp(const BitArray& edges, PolyObjectInterface* poly, PolyModifierInterface* mod,
                   MNMesh& mesh, int isModifier);

// Makes `verts` the vertex selection and removes it (Editable Poly: "$.remove selLevel:#Vertex";
// modifier: button 49).
void RemoveVertsOp(const BitArray& verts, PolyObjectInterface* poly, PolyModifierInterface* mod,
                   MNMesh& mesh, int isModifier);

// Orders the set vertices (below the vertex count) into a face that faces the active viewport's
// viewer, creates it inside its own undo transaction and keeps it (Accept "Create Face") only when
// its world normal does not face away; otherwise deletes it again and cancels. Returns the new
// face's index, or -1 when no face stays. Fewer than three vertices: -1 without a transaction.
int CreateFaceFromVerts(const BitArray& verts, MNMesh& mesh, PolyObjectInterface* poly,
                        PolyModifierInterface* mod, SceneNode* node, int isModifier);

// The same operations on the edited object `t` (frame.h), bound to its interfaces, its mesh and
// its kind.
struct PolyEditTarget;
void SelectBeforeHostCommand(const PolyEditTarget& t, int level, const BitArray& set);
int DivideEdgeAt(const PolyEditTarget& t, int edge, float fraction);
int CreateVertexAt(const PolyEditTarget& t, const Point3& p, const Matrix3& worldToObject);
BitArray ConnectVertsOp(const PolyEditTarget& t, const BitArray& verts);
BitArray ConnectEdgesOp(const PolyEditTarget& t, const BitArray& edges);
void RemoveEdgesOp(const PolyEditTarget& t, const BitArray& edges);
void RemoveVertsOp(const PolyEditTarget& t, const BitArray& verts);
int CreateFaceFromVerts(const PolyEditTarget& t, const BitArray& verts);

// ---- viewport, ray and sorting utilities ------------------------------------------------------

// The cursor position in client pixels of the active viewport's window, as floats (not clipped:
// a cursor left of the window gives a negative x).
Point2 GetViewportMousePos();

// qsort comparators on records whose first member is a float key. Descending: 1 when a < b,
// -1 when a > b, 0 when equal. Ascending: 1 when a > b, -1 when a < b, 0 when equal. A key that
// is not a number sorts after every number in both, so the order stays consistent.
int CompareFloatsDescending(const void* a, const void* b);
int CompareFloatsAscending(const void* a, const void* b);

// ---- ray casting --------------------------------------------------------------------------------
// The one-sided ray-triangle test every ray query shares. With origin O, direction D (used as
// given, not normalised) and corners V0, V1, V2 in the caller's order:
//   e1 = V1 - V2, e2 = V0 - V2, p = D x e1, det = p . e2: skipped unless det >= epsilon (so only a
//     ray meeting the front of (V1 - V0) x (V2 - V0) hits when epsilon > 0);
//   s = O - V2, u = p . s: skipped unless 0 <= u <= det;
//   q = s x e2, v = D . q: skipped unless v >= 0 and u + v <= det;
//   t = (q . e1) / det, any sign (a triangle behind the origin is hit with a negative t).
// Edges and corners count as inside. The hit point is O + D t = w0 V0 + w1 V1 + w2 V2.
struct RayTriangleHit {
    float t = 0.0f;                         // ray parameter, in multiples of D
    float w0 = 0.0f, w1 = 0.0f, w2 = 0.0f;  // barycentric weights of V0, V1, V2 (u, v, rest)
};
// Defined here so that the mesh scans inline it.
//
// The test on a triangle given by V2 (`base`) and its edge vectors e1 = V1 - V2 and e2 = V0 - V2,
// for callers that keep those per triangle.
inline bool RayHitsTriangleEdges(const Point3& o, const Point3& d, const Point3& base, const Point3& e1,
                                 const Point3& e2, double epsilon, RayTriangleHit& hit) {
    const Point3 p = d ^ e1;
    const float det = p % e2;
    if (!(static_cast<double>(det) >= epsilon)) return false;
    const Point3 s = o - base;
    const float u = p % s;
    if (u < 0.0f || u > det) return false;
    const Point3 q = s ^ e2;
    const float v = d % q;
    if (v < 0.0f || u + v > det) return false;
    hit.t = (q % e1) / det;
    hit.w0 = u / det;
    hit.w1 = v / det;
    hit.w2 = 1.0f - hit.w0 - hit.w1;
    return true;
}
inline bool RayHitsTriangle(const Point3& o, const Point3& d, const Point3& v0, const Point3& v1,
                            const Point3& v2, double epsilon, RayTriangleHit& hit) {
    return RayHitsTriangleEdges(o, d, v2, v1 - v2, v0 - v2, epsilon, hit);
}

// The nearest hit over a whole mesh, in object space: faces in index order, the smallest t below
// 1000000.0 wins and a later triangle replaces it only when strictly nearer (ties keep the first).
struct RayMeshHit {
    int face = -1;        // the hit face, -1 for none
    int triangle = 0;     // the triangle of the face's triangulation (0 on a triangle mesh)
    int corner[3] = {-1, -1, -1};  // vertex indices of V0, V1, V2 of the hit triangle
    RayTriangleHit at;    // t and the weights of V0, V1, V2
    Point3 point;         // O + D t
};
// Triangle mesh: V0, V1, V2 are faces[i].v[0..2]; a face with a vertex index outside the mesh is
// skipped.
RayMeshHit CastRayAtTriMesh(const Mesh& mesh, const Point3& o, const Point3& d, double epsilon);
// Poly mesh: every face (flags not tested) split by MNFace::GetTriangles, its triangles in the
// listed order, V0, V1, V2 the listed corners; faces with a corner outside the mesh are skipped.
RayMeshHit CastRayAtPolyMesh(const MNMesh& mesh, const Point3& o, const Point3& d, double epsilon);

// The nearest one-sided hit of `ray` (world space) on the node's evaluated triangle mesh at the
// script's current time: triangles hit from their front side only (winding V0, V1, V2), nearest
// ray parameter below 1e6 in object-space direction units, no lower bound (a hit behind the
// origin wins), ties keep the first triangle. Returns 1 on a hit with `out` the world hit point,
// or with `wantNormal` the world unit normal of the hit triangle; 0 on none (out unchanged, also
// when the node has no triangle mesh).
int IntersectRayWithNode(SceneNode* node, const WorldRay& ray, int wantNormal, Point3& out);

// Index of the first largest value; the running maximum starts at -100000 and is replaced only by
// a strictly larger value, so an empty table or one with no value above -100000 gives 0.
int FindMaxIndex(const Tab<float>& values);

// The view axis (pointing from the scene toward the viewer) in an object's space: the Z row of
// the inverse of the world-to-view matrix, taken through the inverse of the object-to-world
// transform without its translation. Not normalised.
Point3 ViewAxisInObjectSpace(const Matrix3& viewMatrix, const Matrix3& objToWorld);
// The same for the active viewport and the node's object transform at the script's current time
// (identity for a null node; the view matrix counts as the identity without an active viewport).
Point3 GetViewAxisInObjectSpace(SceneNode* node);

// Faces (face count) whose unit normal has a strictly negative dot product with the active
// viewport's view axis taken into the node's object space (GetViewAxisInObjectSpace). No flag
// test.
BitArray GetBackFacingFaces(const MNMesh& mesh, SceneNode* node);
