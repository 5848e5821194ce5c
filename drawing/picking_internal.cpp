// Shared picking steps of the drawing tools.
#include "picking_internal.h"

#include <algorithm>
#include <cmath>

#include "toolkit.h"

#include "host/scene/core.h"
#include "host/view/viewport.h"

namespace drawing_detail {

// Acquires in a fixed order: edit target, core interface, viewport, graphics. An early return
// leaves valid_ as it was initialised, and callers must test Valid() before using anything else.
// BuildProjector comes last because it casts rays through the viewport and checks itself with
// WorldToScreen.
PickSession::PickSession() {
    if (!FindEditTarget(target_)) return;  // the frame released the core interface
    Interface* ip = GetCOREInterface();
    viewport_ = ip->HostActiveViewport();
    if (viewport_) {
        graphics_ = viewport_->ViewportGraphicsOf();
        // ScreenPoint applies objToWorld_ itself and passes world points, so no object transform
        // may be left in the graphics, or it would be applied twice.
        graphics_->SetDrawTransform(Matrix3());
    }
    mouse_ = GetViewportMousePos();
    objToWorld_ = NodeTransformNow(target_.node);
    // Without a viewport nothing can be projected: the call fails like a failed frame.
    valid_ = viewport_ != nullptr;
    if (!valid_) return;
    // Row 2 of the inverse view matrix is the view's z axis in world space, pointing back towards
    // the viewer. Taking it into object space once lets facing tests use object-space normals
    // without transforming each of them.
    axis_ = Inverse(objToWorld_).VectorTransform(Inverse(viewport_->ViewportViewMatrix()).GetRow(2));
    BuildProjector();
}

// Tests the mesh, not valid_: a session that found a target but no viewport is invalid and still
// has the interface to release. The viewport goes first because it is released through that
// interface.
PickSession::~PickSession() {
    if (!target_.mesh) return;  // the frame failed: nothing acquired
    Interface* ip = GetCOREInterface();
    if (viewport_) ip->HostReleaseViewport(viewport_);
    ip->HostReleaseInterface();
}

// The result is in whole pixels, so distances measured from it are rounded; MouseDistanceBound
// allows for this.
Point2 PickSession::ScreenPoint(const Point3& objectPos) const {
    const IPoint3 p = graphics_->WorldToScreen(objectPos * objToWorld_);
    return Point2(static_cast<float>(p.x), static_cast<float>(p.y));
}

WorldRay PickSession::RayAt(float x, float y) const { return viewport_->ViewportRayAt(x, y); }

// ---- the screen bound ---------------------------------------------------------------------------
// Every ray of the viewport is origin(x, y) + t dir(x, y). Orthographic: one direction, origins
// affine in (x, y); a world point q gives (x, y, t) from q - o00 = x ux + y uy + t dir. Perspective:
// one origin, and dir / (dir . forward) affine in (x, y); q - eye = t (w00 + x ux + y uy) with
// t = (q - eye) . forward. The map is checked against WorldToScreen before it is used; the bound
// subtracts the pixel rounding of WorldToScreen (under a pixel per axis) and a rounding margin.

namespace {

using D3 = double[3];

void Set(D3 out, const Point3& p) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}
double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The triple product a . (b x c). The orthographic case uses it for Cramer's rule, with one column
// replaced by the point's offset.
double Det(const double* a, const double* b, const double* c) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

}  // namespace

// Derives the pixel map from three corner rays. Each early return leaves bounded_ unset, which
// makes MouseDistanceBound answer 0, so callers fall back to projecting every candidate: slower,
// with the same result.
void PickSession::BuildProjector() {
    const float w = static_cast<float>(std::max(1, viewport_->ClientWidth()));
    const float h = static_cast<float>(std::max(1, viewport_->ClientHeight()));
    const WorldRay r0 = RayAt(0.0f, 0.0f), rx = RayAt(w, 0.0f), ry = RayAt(0.0f, h);
    perspective_ = viewport_->IsPerspective();
    if (!perspective_) {
        Set(origin_, r0.p);
        Set(ux_, (rx.p - r0.p) / w);
        Set(uy_, (ry.p - r0.p) / h);
        Set(dir_, r0.dir);
        // In the orthographic case gram_[0] holds this determinant; in perspective the three
        // entries hold the dot products of ux_ and uy_. Near zero the axes are coplanar and no
        // pixel can be solved for. The negated comparison also rejects NaN.
        gram_[0] = Det(ux_, uy_, dir_);
        if (!(std::fabs(gram_[0]) > 1e-30)) return;
    } else {
        Set(origin_, r0.p);
        Set(forward_, (-Inverse(viewport_->ViewportViewMatrix()).GetRow(2)).Normalize());
        D3 d0, dx, dy;
        Set(d0, r0.dir);
        Set(dx, rx.dir);
        Set(dy, ry.dir);
        const double f0 = Dot(d0, forward_), fx = Dot(dx, forward_), fy = Dot(dy, forward_);
        // The directions are divided by these values next, so each corner ray must run forward.
        if (!(f0 > 1e-9 && fx > 1e-9 && fy > 1e-9)) return;
        for (int i = 0; i < 3; ++i) {
            // Scaling to a forward part of 1 makes directions linear in pixels. With forward
            // (0,0,-1), d0 = (-1,-1,-2) gives dir_ (-0.5,-0.5,-1); dx = (1,-1,-2) gives
            // (0.5,-0.5,-1), so at w = 400 ux_ is (0.0025,0,0).
            dir_[i] = d0[i] / f0;
            ux_[i] = (dx[i] / fx - dir_[i]) / w;
            uy_[i] = (dy[i] / fy - dir_[i]) / h;
        }
        gram_[0] = Dot(ux_, ux_);
        gram_[1] = Dot(ux_, uy_);
        gram_[2] = Dot(uy_, uy_);
        if (!(gram_[0] * gram_[2] - gram_[1] * gram_[1] > 1e-30)) return;
    }
    bounded_ = true;
    // Check the map on points through a few pixel centres at several depths.
    const float xs[3] = {0.5f, w * 0.5f + 0.5f, w - 0.5f}, ys[3] = {0.5f, h * 0.5f + 0.5f, h - 0.5f};
    // Each pass clears bounded_ and sets it again only on agreement, so one mismatch or a break
    // leaves the bound switched off.
    for (int i = 0; i < 3 && bounded_; ++i) {
        const WorldRay r = RayAt(xs[i], ys[i]);
        const Point3 p = r.p + r.dir * (2.0f + 3.0f * static_cast<float>(i));
        const IPoint3 exact = graphics_->WorldToScreen(p);
        double cx = 0.0, cy = 0.0;
        D3 q;
        Set(q, p);
        bounded_ = false;
        if (perspective_) {
            const double t = Dot(q, forward_) - Dot(origin_, forward_);
            if (!(t > 1e-6)) break;
            D3 u;
            for (int k = 0; k < 3; ++k) u[k] = (q[k] - origin_[k]) / t - dir_[k];
            // Solves u = cx ux_ + cy uy_ by its 2x2 normal equations, since ux_ and uy_ need not
            // be perpendicular.
            const double a = Dot(u, ux_), b = Dot(u, uy_);
            const double det = gram_[0] * gram_[2] - gram_[1] * gram_[1];
            cx = (a * gram_[2] - b * gram_[1]) / det;
            cy = (b * gram_[0] - a * gram_[1]) / det;
        } else {
            for (int k = 0; k < 3; ++k) q[k] -= origin_[k];
            cx = Det(q, uy_, dir_) / gram_[0];
            cy = Det(ux_, q, dir_) / gram_[0];
        }
        // The half pixel turns a pixel index into its centre: the first ray passes x = 0.5, so cx
        // should be 0.5 when exact.x is 0.
        bounded_ = std::fabs(cx - (exact.x + 0.5)) < 0.05 && std::fabs(cy - (exact.y + 0.5)) < 0.05;
    }
}

// A lower limit on the pixel distance from the mouse to the point, found without calling
// WorldToScreen. It must not exceed the measured distance, or a search would skip the true nearest
// vertex. 0 means nothing is known.
float PickSession::MouseDistanceBound(const Point3& objectPos) const {
    if (!bounded_) return 0.0f;
    D3 q;
    Set(q, objectPos * objToWorld_);
    double cx = 0.0, cy = 0.0;
    if (perspective_) {
        const double t = Dot(q, forward_) - Dot(origin_, forward_);
        if (!(t > 1e-3)) return 0.0f;  // at or behind the camera: no bound
        D3 u;
        for (int k = 0; k < 3; ++k) u[k] = (q[k] - origin_[k]) / t - dir_[k];
        const double a = Dot(u, ux_), b = Dot(u, uy_);
        const double det = gram_[0] * gram_[2] - gram_[1] * gram_[1];
        cx = (a * gram_[2] - b * gram_[1]) / det;
        cy = (b * gram_[0] - a * gram_[1]) / det;
    } else {
        for (int k = 0; k < 3; ++k) q[k] -= origin_[k];
        cx = Det(q, uy_, dir_) / gram_[0];
        cy = Det(ux_, q, dir_) / gram_[0];
    }
    const double dx = cx - mouse_.x, dy = cy - mouse_.y;
    // For a point at (400,300) the margin is 1.55 + 0.07 = 1.62; with the mouse at (403,304) the
    // distance 5 becomes a bound of 3.38.
    const double margin = 1.5 + 0.05 + 1e-4 * (std::fabs(cx) + std::fabs(cy));
    const double d = std::sqrt(dx * dx + dy * dy) - margin;
    if (!(d > 0.0)) return 0.0f;
    return static_cast<float>(std::min(d, 1.0e8));
}

BitArray BackFaces(const PickSession& s) { return GetBackFacingFaces(s.Mesh(), s.Node()); }

// A vertex beyond the end of vfac counts as having no faces. The index must not be negative.
bool IsIsolatedVert(const MNMesh& mesh, int v) {
    return v >= static_cast<int>(mesh.vfac.size()) || mesh.vfac[static_cast<size_t>(v)].Count() == 0;
}

// Requiring f1 >= 0 lets the front tests below use f1 as a face index, provided this check runs
// first.
bool IsBorderEdge(const MNMesh& mesh, int e) {
    const MNEdge& ed = mesh.e[static_cast<size_t>(e)];
    return !ed.GetFlag(MN_DEAD) && ed.f1 >= 0 && ed.f2 == -1;
}

bool IsFrontBorderEdge(const MNMesh& mesh, int e, const BitArray& back) {
    return IsBorderEdge(mesh, e) && !back.Test(mesh.e[static_cast<size_t>(e)].f1);
}

bool IsFrontBorderEdge(const PickSession& s, int e) {
    return IsBorderEdge(s.Mesh(), e) && !s.LooksAway(s.Mesh().e[static_cast<size_t>(e)].f1);
}

// Computes the same axis as the PickSession constructor, for callers without a session. Without a
// viewport, a default-built Matrix3 stands in for the view.
Point3 ObjectViewAxisOf(SceneNode* node) {
    Interface* ip = GetCOREInterface();
    HostViewport* vp = ip->HostActiveViewport();
    Matrix3 view;
    if (vp) view = vp->ViewportViewMatrix();
    const Matrix3 tm = NodeTransformNow(node);
    if (vp) ip->HostReleaseViewport(vp);
    ip->HostReleaseInterface();
    return Inverse(tm).VectorTransform(Inverse(view).GetRow(2));
}

namespace {

// The range check must precede the flag read, as corner and edge-end indices come straight from
// the mesh.
bool VisibleVert(const MNMesh& mesh, int v) {
    return v >= 0 && v < mesh.numv && !mesh.v[static_cast<size_t>(v)].GetFlag(MN_HIDDEN);
}

}  // namespace

// Adds to `verts` without clearing or resizing it, so the caller sizes it first. One front face is
// enough to include a vertex, even if its other faces look away.
void CollectVisibleFrontVerts(const MNMesh& mesh, const BitArray& back, BitArray& verts) {
    for (int f = 0; f < mesh.numf; ++f) {
        if (back.Test(f)) continue;
        const MNFace& face = mesh.f[static_cast<size_t>(f)];
        const int n = std::min(face.deg, face.vtx.Count());
        for (int k = 0; k < n; ++k) {
            const int v = face.vtx[k];
            if (VisibleVert(mesh, v)) verts.SetIfInside(v);
        }
    }
}

void CollectVisibleFrontVerts(const PickSession& s, BitArray& verts) {
    const MNMesh& mesh = s.Mesh();
    for (int f = 0; f < mesh.numf; ++f) {
        if (s.LooksAway(f)) continue;
        const MNFace& face = mesh.f[static_cast<size_t>(f)];
        const int n = std::min(face.deg, face.vtx.Count());
        for (int k = 0; k < n; ++k) {
            const int v = face.vtx[k];
            if (VisibleVert(mesh, v)) verts.SetIfInside(v);
        }
    }
}

void CollectFrontBorderVerts(const PickSession& s, BitArray& verts) {
    const MNMesh& mesh = s.Mesh();
    for (int e = 0; e < mesh.nume; ++e) {
        if (!IsFrontBorderEdge(s, e)) continue;
        const MNEdge& ed = mesh.e[static_cast<size_t>(e)];
        if (VisibleVert(mesh, ed.v1)) verts.SetIfInside(ed.v1);
        if (VisibleVert(mesh, ed.v2)) verts.SetIfInside(ed.v2);
    }
}

void CollectFrontBorderVerts(const MNMesh& mesh, const BitArray& back, BitArray& verts) {
    for (int e = 0; e < mesh.nume; ++e) {
        if (!IsFrontBorderEdge(mesh, e, back)) continue;
        const MNEdge& ed = mesh.e[static_cast<size_t>(e)];
        if (VisibleVert(mesh, ed.v1)) verts.SetIfInside(ed.v1);
        if (VisibleVert(mesh, ed.v2)) verts.SetIfInside(ed.v2);
    }
}

void AddIsolatedVerts(const MNMesh& mesh, BitArray& verts) {
    for (int v = 0; v < mesh.numv; ++v)
        if (IsIsolatedVert(mesh, v)) verts.SetIfInside(v);
}

// On equal distances the vertex visited first stays, as both comparisons refuse a tie. With no
// candidates the default-built NearestVert is returned.
NearestVert NearestVertex(const PickSession& s, const BitArray& candidates) {
    NearestVert best;
    const MNMesh& m = s.Mesh();
    candidates.ForEachSetBelow(m.numv, [&](int v) {
        if (s.MouseDistanceBound(m.P(v)) >= best.distance) return;  // cannot be nearer
        const float d = s.MouseDistance(s.VertScreenPoint(v));
        if (d < best.distance) {
            best.distance = d;
            best.vert = v;
        }
    });
    return best;
}

// Returns k slots in no distance order, with -1 in those left unfilled. For k = 2 and distances 9,
// 4, 6, the first two vertices fill the slots, then the third replaces the 9, giving {third,
// second}.
std::vector<int> NearestSlots(const PickSession& s, const BitArray& candidates, int k) {
    std::vector<int> vert(static_cast<size_t>(std::max(0, k)), -1);
    std::vector<float> dist(vert.size(), kNoDistance);
    // Without a slot, dist[worst] below would read outside the vector.
    if (vert.empty()) return vert;
    candidates.ForEachSetBelow(s.Mesh().numv, [&](int v) {
        // The farthest slot, the first of equal ones.
        size_t worst = 0;
        for (size_t i = 1; i < dist.size(); ++i)
            if (dist[i] > dist[worst]) worst = i;
        if (s.MouseDistanceBound(s.Mesh().P(v)) >= dist[worst]) return;  // cannot replace it
        const float d = s.MouseDistance(s.VertScreenPoint(v));
        if (d < dist[worst]) {
            dist[worst] = d;
            vert[worst] = v;
        }
    });
    return vert;
}

// The cosine of the angle between the ends as seen from the mouse; callers keep the lowest. For
// ends (0,0) and (10,0), a mouse at (5,0) gives -1 and at (5,5) gives 0. It measures angle, not
// distance: ends (0,0) and (100,0) seen from (50,50) also give 0.
float EndPointDot(const Point2& s1, const Point2& s2, const Point2& m) {
    const Point3 a = Point3(m.x - s1.x, m.y - s1.y, 0.0f).Normalize();
    const Point3 b = Point3(m.x - s2.x, m.y - s2.y, 0.0f).Normalize();
    return a % b;
}

}  // namespace drawing_detail
