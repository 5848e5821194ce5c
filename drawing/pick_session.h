// The pick session, the core of the drawing tools: one call's view of the edited object in the
// active viewport (frame, viewport, mouse point, node transform), screen points and distances, the
// candidate collections (visible front corners, front border vertices, isolated vertices), the
// nearest searches (one nearest, a table of the k nearest) and the end-point dot of an edge.
//
// Conventions
// - Indices are 0-based; -1 means none.
// - Screen points are client pixels of the active viewport (x right, y down), given by the
//   viewport's own WorldToScreen of the world position (drawing transform identity), as floats;
//   what is drawn at a pixel is what is picked there.
// - Searches visit candidates in ascending index order and replace their best only on a strictly
//   better candidate, so the lowest index wins ties.
// - Collections add to the set they are given (bits beyond its length are not set) and make one
//   pass over the faces or edges; they take the back-facing faces of the call (BackFaces) so a
//   caller that needs them twice computes them once.
#pragma once

#include <vector>

#include "frame.h"

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/mesh/mnmesh.h"

class HostViewport;
class ViewportGraphics;

namespace drawing_detail {

// Start value of a nearest search (pixels): a candidate at this distance or farther is never
// taken.
constexpr float kNoDistance = 50000.0f;
// Start value of an end-point-dot search: above every possible dot.
constexpr float kNoDot = 100.0f;

// One picking call's view. Construction resolves the edited object (frame A: Modify-panel edit
// object, one selected node, Editable Poly or Edit Poly modifier); when that fails Valid() is
// false, the core interface is already released and nothing else was touched. Otherwise it
// acquires the active viewport, sets its graphics window's drawing transform to the identity,
// reads the mouse point (GetViewportMousePos) and the node's object-to-world transform at the
// script's current time. Destruction releases the viewport and the core interface, also when a
// script error (a bad argument) leaves the call early.
class PickSession {
public:
    PickSession();
    ~PickSession();
    PickSession(const PickSession&) = delete;
    PickSession& operator=(const PickSession&) = delete;

    bool Valid() const { return valid_; }
    const PolyEditTarget& Target() const { return target_; }
    const MNMesh& Mesh() const { return *target_.mesh; }
    SceneNode* Node() const { return target_.node; }
    // The cursor in client pixels (as floats).
    const Point2& Mouse() const { return mouse_; }
    const Matrix3& ObjectToWorld() const { return objToWorld_; }
    HostViewport* Viewport() const { return viewport_; }
    ViewportGraphics* Graphics() const { return graphics_; }

    // Screen point of an object-space position (through the node transform and WorldToScreen).
    Point2 ScreenPoint(const Point3& objectPos) const;
    // Screen point of vertex `v` (no range test: `v` must name a vertex of the mesh).
    Point2 VertScreenPoint(int v) const { return ScreenPoint(Mesh().P(v)); }
    // Pixel distance from the mouse to a screen point.
    float MouseDistance(const Point2& screen) const { return (mouse_ - screen).Length(); }
    // The viewport's world ray through a client position, and through the mouse point.
    WorldRay RayAt(float x, float y) const;
    WorldRay MouseRay() const { return RayAt(mouse_.x, mouse_.y); }

    // The view axis (from the scene towards the viewer) in the node's object space
    // (ViewAxisInObjectSpace, as GetBackFacingFaces takes it): a face looks away when its unit
    // normal has a strictly negative dot product with it.
    const Point3& ObjectViewAxis() const { return axis_; }
    // Whether face `f` looks away from the viewer (the rule of GetBackFacingFaces, one face).
    bool LooksAway(int f) const;

    // A lower bound of MouseDistance(ScreenPoint(objectPos)) from the viewport's rays alone
    // (never above the true distance; 0 where it cannot tell), so a search can skip the exact
    // projection of a candidate that cannot beat its best.
    float MouseDistanceBound(const Point3& objectPos) const;
    // Whether that bound is at least `best`: the candidate cannot be strictly nearer than `best`
    // (the same test without the square root).
    bool CannotBeat(const Point3& objectPos, float best) const;

private:
    void BuildProjector();

    bool valid_ = false;
    PolyEditTarget target_;
    HostViewport* viewport_ = nullptr;
    ViewportGraphics* graphics_ = nullptr;
    Point2 mouse_;
    Matrix3 objToWorld_;
    Point3 axis_;
    // The screen position of an object-space point p recovered from three of the viewport's
    // rays, in double precision: x = (p . rowX + x0) / depth + cx0, likewise y, with
    // depth = p . rowD + d0 (1 for an orthographic view).
    bool bounded_ = false;
    bool perspective_ = false;
    double rowX_[4] = {0, 0, 0, 0}, rowY_[4] = {0, 0, 0, 0}, rowD_[4] = {0, 0, 0, 1};
    double cx0_ = 0.0, cy0_ = 0.0;
    bool ScreenEstimate(const Point3& objectPos, double& x, double& y) const;
};

// The faces (face count) turned away from the active viewport's viewer: GetBackFacingFaces of
// the session's mesh and node. Front-facing means not in this set.
BitArray BackFaces(const PickSession& s);

// A vertex whose face list is absent or empty.
bool IsIsolatedVert(const MNMesh& mesh, int v);
// An edge whose dead flag is clear, with a first face and no second face.
bool IsBorderEdge(const MNMesh& mesh, int e);
// A border edge whose first face is front-facing (not in `back`, or by the session's facing test).
bool IsFrontBorderEdge(const MNMesh& mesh, int e, const BitArray& back);
bool IsFrontBorderEdge(const PickSession& s, int e);

// Adds every corner of every front-facing face (ascending face order; the face's own dead and
// hidden flags are not consulted) whose vertex's hidden flag is clear. The session form tests the
// facing of each face as it goes (one pass over the faces, no face set).
void CollectVisibleFrontVerts(const MNMesh& mesh, const BitArray& back, BitArray& verts);
void CollectVisibleFrontVerts(const PickSession& s, BitArray& verts);
// Adds both ends of every front border edge, except vertices with the hidden flag.
void CollectFrontBorderVerts(const MNMesh& mesh, const BitArray& back, BitArray& verts);
void CollectFrontBorderVerts(const PickSession& s, BitArray& verts);

// Adds every isolated vertex, whatever its flags.
void AddIsolatedVerts(const MNMesh& mesh, BitArray& verts);

// Membership in the visible front corners (CollectVisibleFrontVerts) told vertex by vertex: v is
// one when its hidden flag is clear and a face of its face list is front-facing, or it is a
// corner of a dead face that is front-facing (dead faces are in no list; construction finds them
// in one pass over the face flags). For searches that test only the few vertices that could win.
class VisibleFrontCorners {
public:
    explicit VisibleFrontCorners(const PickSession& s);
    bool Contains(int v) const;

private:
    const PickSession& s_;
    BitArray deadFront_;  // corners of front-facing dead faces (empty when there are none)
};

// The nearest candidate vertex (set bits below the vertex count) to the mouse, with its pixel
// distance: {-1, kNoDistance} when none is nearer than kNoDistance.
struct NearestVert {
    int vert = -1;
    float distance = kNoDistance;
};
NearestVert NearestVertex(const PickSession& s, const BitArray& candidates);
// The same search over every vertex v for which `isCandidate(v)` holds; the test is made only for
// vertices that could still beat the best, so it may be costly.
template <typename Pred>
NearestVert NearestVertexWhere(const PickSession& s, Pred&& isCandidate) {
    NearestVert best;
    const MNMesh& m = s.Mesh();
    for (int v = 0; v < m.numv; ++v) {
        if (s.CannotBeat(m.P(v), best.distance) || !isCandidate(v)) continue;
        const float d = s.MouseDistance(s.VertScreenPoint(v));
        if (d < best.distance) {
            best.distance = d;
            best.vert = v;
        }
    }
    return best;
}

// The k-slot nearest table: each vertex offered goes to the slot holding the largest distance
// (the first of equal ones; an empty slot holds kNoDistance) and replaces it when strictly
// nearer. `vert` holds the slots' vertices in slot order, -1 for a slot that never received one.
struct NearestSlotTable {
    std::vector<int> vert;
    std::vector<float> dist;
    size_t worst = 0;  // the farthest slot, the first of equal ones; changes only with a slot

    explicit NearestSlotTable(int k) : vert(static_cast<size_t>(k > 0 ? k : 0), -1), dist(vert.size(), kNoDistance) {}
    float Worst() const { return dist[worst]; }
    void Offer(int v, float d) {
        if (!(d < dist[worst])) return;
        dist[worst] = d;
        vert[worst] = v;
        worst = 0;
        for (size_t i = 1; i < dist.size(); ++i)
            if (dist[i] > dist[worst]) worst = i;
    }
};

// The table over the candidate vertices in ascending order.
std::vector<int> NearestSlots(const PickSession& s, const BitArray& candidates, int k);
// The same table over every vertex v for which `isCandidate(v)` holds (tested lazily as above).
template <typename Pred>
std::vector<int> NearestSlotsWhere(const PickSession& s, int k, Pred&& isCandidate) {
    NearestSlotTable t(k);
    if (t.vert.empty()) return t.vert;
    const MNMesh& m = s.Mesh();
    for (int v = 0; v < m.numv; ++v) {
        if (s.CannotBeat(m.P(v), t.Worst()) || !isCandidate(v)) continue;
        t.Offer(v, s.MouseDistance(s.VertScreenPoint(v)));
    }
    return t.vert;
}

// End-point dot of a screen segment s1-s2 seen from m: the dot of the unit vectors of (m - s1)
// and (m - s2), -1 on the segment, towards +1 far out along its line. A zero difference (m on an
// end's pixel) has the zero vector as its unit vector, so the dot is 0 there (never NaN).
float EndPointDot(const Point2& s1, const Point2& s2, const Point2& m);

}  // namespace drawing_detail
