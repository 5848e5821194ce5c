// Viewport picking: the vertex, face or edge under the mouse, the nearest front border edge and
// the four corners of a gap, compared in screen pixels of the active viewport. Read only.
#include <algorithm>

#include "drawing.h"
#include "mesh_reads.h"
#include "pick_session.h"
#include "toolkit.h"

#include "host/script/value.h"

using namespace drawing_detail;

namespace {

Value* NearestResult(const NearestVert& n) {
    return Point2Result(Point2(static_cast<float>(n.vert + 1), n.distance));
}

}  // namespace

Value* MeshWGetMouseVert(Value** args, int count) {
    PickSession s;
    if (!s.Valid()) return &undefined;
    const int borderOnly = ArgInt(args, count, 0, "MeshWGetMouseVert");
    const MNMesh& m = s.Mesh();
    if (!borderOnly) {
        // The visible front corners and the isolated vertices, told only for the vertices that
        // could win.
        const VisibleFrontCorners visible(s);
        return NearestResult(NearestVertexWhere(s, [&](int v) { return IsIsolatedVert(m, v) || visible.Contains(v); }));
    }
    BitArray candidates(m.numv);
    CollectFrontBorderVerts(s, candidates);
    AddIsolatedVerts(m, candidates);
    return NearestResult(NearestVertex(s, candidates));
}

Value* MeshWGetPSMouseVert(Value**, int) {
    PickSession s;
    if (!s.Valid()) return &undefined;
    BitArray candidates;
    s.Mesh().getVerticesByFlag(candidates, 0, MN_HIDDEN);
    return NearestResult(NearestVertex(s, candidates));
}

Value* MeshWGetConnectVert(Value** args, int count) {
    PickSession s;
    if (!s.Valid()) return &undefined;
    const MNMesh& m = s.Mesh();
    const BitArray given = ArgBitArrayCut(args, count, 0, m.numv, "MeshWGetConnectVert");
    // The corners of the faces around the given vertices that are visible front corners.
    const BitArray near = FacesToVerts(m, VertsToFaces(m, given));
    const VisibleFrontCorners visible(s);
    BitArray candidates(m.numv);
    near.ForEachSetBelow(m.numv, [&](int v) {
        if (visible.Contains(v)) candidates.Set(v);
    });
    return NearestResult(NearestVertex(s, candidates));
}

Value* MeshWGetMouseFace(Value**, int) {
    PickSession s;
    if (!s.Valid()) return &undefined;
    const MNMesh& m = s.Mesh();
    int best = -1;
    float bestDistance = kNoDistance;
    for (int f = 0; f < m.numf; ++f) {
        const MNFace& face = *m.F(f);
        if (face.GetFlag(MN_HIDDEN)) continue;
        const int n = std::min(face.deg, face.vtx.Count());
        if (n <= 0) continue;  // no corners, no centre
        Point3 sum(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < n; ++k) sum += m.P(face.vtx[k]);
        const Point3 centre = sum * (1.0f / static_cast<float>(n));
        // Facing is tested only for faces that could win.
        if (s.CannotBeat(centre, bestDistance) || s.LooksAway(f)) continue;
        const float d = s.MouseDistance(s.ScreenPoint(centre));
        if (d < bestDistance) {
            bestDistance = d;
            best = f;
        }
    }
    return IndexResult(best);
}

Value* MeshWGetBorderEdge(Value** args, int count) {
    PickSession s;
    if (!s.Valid()) return &undefined;
    const int asPoint = ArgInt(args, count, 0, "MeshWGetBorderEdge");
    const MNMesh& m = s.Mesh();
    int best = -1;
    float bestDot = kNoDot;
    for (int e = 0; e < m.nume; ++e) {
        if (!IsFrontBorderEdge(s, e)) continue;
        const MNEdge& ed = *m.E(e);
        const float dot = EndPointDot(s.VertScreenPoint(ed.v1), s.VertScreenPoint(ed.v2), s.Mouse());
        if (dot < bestDot) {
            bestDot = dot;
            best = e;
        }
    }
    if (asPoint) return Point2Result(Point2(static_cast<float>(best + 1), bestDot));
    return IndexResult(best);
}

namespace {

// Distance below which the mouse counts as on an edge's screen line, in pixels.
constexpr float kOnLinePixels = 2.0f;

// The mode-0 test of MeshWGetMouseEdge: whether the mouse lies within kOnLinePixels of the screen
// line through the ends and no farther from either end than the segment is long; `fraction`
// gets the distance from the first end over the length, kept within [0.02, 0.98]. A segment
// whose ends fall on one pixel never passes.
bool MouseOnSegment(const Point2& s1, const Point2& s2, const Point2& m, float& fraction) {
    const Point3 a(s1.x, s1.y, 0.0f), b(s2.x, s2.y, 0.0f), p(m.x, m.y, 0.0f);
    const float L = (b - a).Length();
    if (!(L > 0.0f)) return false;
    const float lineDistance = ((b - a) ^ (p - a)).Length() / L;
    const float fromFirst = (p - a).Length();
    if (!(lineDistance < kOnLinePixels) || !(fromFirst < L) || !((p - b).Length() < L)) return false;
    fraction = std::min(0.98f, std::max(0.02f, fromFirst / L));
    return true;
}

// Whether edge `e` has two ends among the mesh's vertices, so both can be projected (a dead edge
// keeps none).
bool HasEnds(const MNMesh& m, int e) {
    const MNEdge& ed = *m.E(e);
    return ValidVert(m, ed.v1) && ValidVert(m, ed.v2);
}

}  // namespace

Value* MeshWGetMouseEdge(Value** args, int count) {
    PickSession s;
    if (!s.Valid()) return &undefined;
    const int mode = ArgInt(args, count, 0, "MeshWGetMouseEdge");
    const int near = ArgInt(args, count, 1, "MeshWGetMouseEdge");
    const MNMesh& m = s.Mesh();

    BitArray candidates;
    if (near) {
        const VisibleFrontCorners visible(s);
        candidates.SetSize(m.nume);
        for (int v : NearestSlotsWhere(s, std::min(m.numv, 8), [&](int x) { return visible.Contains(x); })) {
            const Tab<int>* list = VertEdgeList(m, v);
            if (!list) continue;
            for (int k = 0; k < list->Count(); ++k) candidates.SetIfInside((*list)[k]);
        }
    } else {
        candidates = ArgBitArray(args, count, 2, "MeshWGetMouseEdge");
    }

    int best = -1;
    if (mode) {
        float bestDot = kNoDot;
        candidates.ForEachSetBelow(m.nume, [&](int e) {
            if (!HasEnds(m, e)) return;
            const MNEdge& ed = *m.E(e);
            const float dot = EndPointDot(s.VertScreenPoint(ed.v1), s.VertScreenPoint(ed.v2), s.Mouse());
            if (dot < bestDot) {
                bestDot = dot;
                best = e;
            }
        });
        return IndexResult(best);
    }
    float fraction = 0.0f;
    for (int e = candidates.NextSet(0); e >= 0 && e < m.nume; e = candidates.NextSet(e + 1)) {
        if (!HasEnds(m, e)) continue;
        const MNEdge& ed = *m.E(e);
        if (MouseOnSegment(s.VertScreenPoint(ed.v1), s.VertScreenPoint(ed.v2), s.Mouse(), fraction)) {
            best = e;
            break;
        }
    }
    if (best < 0) return Point2Result(Point2(0.0f, 0.0f));
    return Point2Result(Point2(static_cast<float>(best + 1), fraction));
}

Value* MeshWGetDrawVerts(Value**, int) {
    PickSession s;
    if (!s.Valid()) return &undefined;
    const MNMesh& m = s.Mesh();
    BitArray verts(m.numv), borders(m.nume);
    for (int e = 0; e < m.nume; ++e) {
        if (!IsFrontBorderEdge(s, e)) continue;
        borders.Set(e);
        const MNFace& face = *m.F(m.E(e)->f1);
        const int n = std::min(face.deg, face.vtx.Count());
        for (int k = 0; k < n; ++k) {
            const int v = face.vtx[k];
            if (ValidVert(m, v) && !m.V(v)->GetFlag(MN_HIDDEN)) verts.Set(v);
        }
    }
    AddIsolatedVerts(m, verts);
    if (verts.NumberSet() < 4) return &undefined;

    BitArray result(m.numv);
    for (int v : NearestSlots(s, verts, 4)) {
        if (v < 0) return &undefined;
        bool qualifies = EdgeCountAt(m, v) == 0;
        if (!qualifies) {
            const Tab<int>& list = VertEdges(m, v);
            for (int k = 0; k < list.Count() && !qualifies; ++k) qualifies = borders.Test(list[k]);
        }
        if (!qualifies) return &undefined;
        result.Set(v);
    }
    return SetResult(result);
}
