// The pick session of the drawing tools.
#include "pick_session.h"

#include <algorithm>
#include <cmath>

#include "mesh_reads.h"
#include "toolkit.h"

#include "host/scene/core.h"
#include "host/view/viewport.h"

namespace drawing_detail {

PickSession::PickSession() {
    if (!FindEditTarget(target_)) return;  // the frame released the core interface
    Interface* ip = GetCOREInterface();
    viewport_ = ip->HostActiveViewport();
    if (viewport_) {
        graphics_ = viewport_->ViewportGraphicsOf();
        graphics_->SetDrawTransform(Matrix3());
    }
    mouse_ = GetViewportMousePos();
    objToWorld_ = NodeTransformNow(target_.node);
    // Without a viewport nothing can be projected: the call fails like a failed frame.
    valid_ = viewport_ != nullptr;
    if (!valid_) return;
    axis_ = ViewAxisInObjectSpace(viewport_->ViewportViewMatrix(), objToWorld_);
    BuildProjector();
}

PickSession::~PickSession() {
    if (!target_.mesh) return;  // the frame failed: nothing acquired
    Interface* ip = GetCOREInterface();
    if (viewport_) ip->HostReleaseViewport(viewport_);
    ip->HostReleaseInterface();
}

Point2 PickSession::ScreenPoint(const Point3& objectPos) const {
    const IPoint3 p = graphics_->WorldToScreen(objectPos * objToWorld_);
    return Point2(static_cast<float>(p.x), static_cast<float>(p.y));
}

WorldRay PickSession::RayAt(float x, float y) const { return viewport_->ViewportRayAt(x, y); }

// ---- the screen bound ---------------------------------------------------------------------------
// Every ray of the viewport is origin(x, y) + t dir(x, y). Orthographic: one direction, origins
// affine in (x, y), so a world point w solves w - o00 = x ux + y uy + t dir: x = (w - o00) . Rx
// and y = (w - o00) . Ry with Rx = (uy x dir) / det and Ry = (dir x ux) / det. Perspective: one
// origin (the eye), and dir / (dir . forward) = w00 + x ux + y uy affine in (x, y); with
// q = w - eye and t = q . forward, x = (q . Rx) / t - w00 . Rx and y = (q . Ry) / t - w00 . Ry,
// Rx and Ry from the 2 x 2 Gram system of ux and uy. Both are taken through the node transform
// into object space once, and checked against WorldToScreen before they are used; the bound
// subtracts the pixel rounding of WorldToScreen (under a pixel per axis) and a rounding margin.

namespace {

struct V3 {
    double x = 0.0, y = 0.0, z = 0.0;
    V3() = default;
    V3(double a, double b, double c) : x(a), y(b), z(c) {}
    explicit V3(const Point3& p) : x(p.x), y(p.y), z(p.z) {}
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
    V3 Cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
};

// A world-space linear form w . r + c taken into object space through `tm` (w = p * tm).
void ToObjectRow(const Matrix3& tm, const V3& r, double c, double row[4]) {
    for (int i = 0; i < 3; ++i) row[i] = V3(tm.GetRow(i)).Dot(r);
    row[3] = V3(tm.GetTrans()).Dot(r) + c;
}

double Apply(const double row[4], const Point3& p) { return row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3]; }

}  // namespace

void PickSession::BuildProjector() {
    const float w = static_cast<float>(std::max(1, viewport_->ClientWidth()));
    const float h = static_cast<float>(std::max(1, viewport_->ClientHeight()));
    const WorldRay r0 = RayAt(0.0f, 0.0f), rx = RayAt(w, 0.0f), ry = RayAt(0.0f, h);
    perspective_ = viewport_->IsPerspective();
    const V3 o(r0.p);
    V3 Rx, Ry, forward;
    double cx0 = 0.0, cy0 = 0.0;
    if (!perspective_) {
        const V3 ux = (V3(rx.p) - o) * (1.0 / w), uy = (V3(ry.p) - o) * (1.0 / h), dir(r0.dir);
        const double det = ux.Dot(uy.Cross(dir));
        if (!(std::fabs(det) > 1e-30)) return;
        Rx = uy.Cross(dir) * (1.0 / det);
        Ry = dir.Cross(ux) * (1.0 / det);
    } else {
        const Point3 f = (-Inverse(viewport_->ViewportViewMatrix()).GetRow(2)).Normalize();
        forward = V3(f);
        const V3 d0(r0.dir), dx(rx.dir), dy(ry.dir);
        const double f0 = d0.Dot(forward), fx = dx.Dot(forward), fy = dy.Dot(forward);
        if (!(f0 > 1e-9 && fx > 1e-9 && fy > 1e-9)) return;
        const V3 w00 = d0 * (1.0 / f0);
        const V3 ux = (dx * (1.0 / fx) - w00) * (1.0 / w), uy = (dy * (1.0 / fy) - w00) * (1.0 / h);
        const double g0 = ux.Dot(ux), g1 = ux.Dot(uy), g2 = uy.Dot(uy), det = g0 * g2 - g1 * g1;
        if (!(det > 1e-30)) return;
        Rx = (ux * g2 - uy * g1) * (1.0 / det);
        Ry = (uy * g0 - ux * g1) * (1.0 / det);
        cx0 = -w00.Dot(Rx);
        cy0 = -w00.Dot(Ry);
    }
    ToObjectRow(objToWorld_, Rx, -o.Dot(Rx), rowX_);
    ToObjectRow(objToWorld_, Ry, -o.Dot(Ry), rowY_);
    if (perspective_) ToObjectRow(objToWorld_, forward, -o.Dot(forward), rowD_);
    cx0_ = cx0;
    cy0_ = cy0;
    bounded_ = true;
    // Check the map on points through a few pixel centres at several depths.
    const Matrix3 toObject = Inverse(objToWorld_);
    const float xs[3] = {0.5f, w * 0.5f + 0.5f, w - 0.5f}, ys[3] = {0.5f, h * 0.5f + 0.5f, h - 0.5f};
    for (int i = 0; i < 3 && bounded_; ++i) {
        const WorldRay r = RayAt(xs[i], ys[i]);
        const Point3 p = r.p + r.dir * (2.0f + 3.0f * static_cast<float>(i));
        const IPoint3 exact = graphics_->WorldToScreen(p);
        double cx = 0.0, cy = 0.0;
        bounded_ = ScreenEstimate(p * toObject, cx, cy) && std::fabs(cx - (exact.x + 0.5)) < 0.05 &&
                   std::fabs(cy - (exact.y + 0.5)) < 0.05;
    }
}

bool PickSession::ScreenEstimate(const Point3& p, double& x, double& y) const {
    const double depth = perspective_ ? Apply(rowD_, p) : 1.0;
    if (!(depth > 1e-3)) return false;  // at or behind the camera
    x = Apply(rowX_, p) / depth + cx0_;
    y = Apply(rowY_, p) / depth + cy0_;
    return true;
}

float PickSession::MouseDistanceBound(const Point3& objectPos) const {
    double cx = 0.0, cy = 0.0;
    if (!bounded_ || !ScreenEstimate(objectPos, cx, cy)) return 0.0f;
    const double dx = cx - mouse_.x, dy = cy - mouse_.y;
    const double margin = 1.5 + 0.05 + 1e-4 * (std::fabs(cx) + std::fabs(cy));
    const double d = std::sqrt(dx * dx + dy * dy) - margin;
    if (!(d > 0.0)) return 0.0f;
    return static_cast<float>(std::min(d, 1.0e8));
}

bool PickSession::CannotBeat(const Point3& objectPos, float best) const {
    double cx = 0.0, cy = 0.0;
    if (!bounded_ || !ScreenEstimate(objectPos, cx, cy)) return false;
    const double dx = cx - mouse_.x, dy = cy - mouse_.y;
    const double reach = static_cast<double>(best) + 1.5 + 0.05 + 1e-4 * (std::fabs(cx) + std::fabs(cy));
    return dx * dx + dy * dy >= reach * reach && best <= 1.0e8f;
}

bool PickSession::LooksAway(int f) const {
    // The sign of the unit normal's dot product with the axis is that of the raw normal's unless
    // the dot product is within rounding of zero; only then is the normal normalised first, as
    // GetBackFacingFaces does.
    const Point3 n = Mesh().GetFaceNormal(f, false);
    const float d = n % axis_;
    const float scale = std::fabs(n.x * axis_.x) + std::fabs(n.y * axis_.y) + std::fabs(n.z * axis_.z);
    if (std::fabs(d) > 1e-5f * scale) return d < 0.0f;
    return (n.Normalize() % axis_) < 0.0f;
}

BitArray BackFaces(const PickSession& s) { return GetBackFacingFaces(s.Mesh(), s.Node()); }

bool IsIsolatedVert(const MNMesh& mesh, int v) {
    const Tab<int>* faces = VertFaceList(mesh, v);
    return !faces || faces->Count() == 0;
}

bool IsBorderEdge(const MNMesh& mesh, int e) {
    const MNEdge& ed = *mesh.E(e);
    return !ed.GetFlag(MN_DEAD) && ed.f1 >= 0 && ed.f2 == -1;
}

bool IsFrontBorderEdge(const MNMesh& mesh, int e, const BitArray& back) {
    return IsBorderEdge(mesh, e) && !back.Test(mesh.E(e)->f1);
}

bool IsFrontBorderEdge(const PickSession& s, int e) {
    return IsBorderEdge(s.Mesh(), e) && !s.LooksAway(s.Mesh().E(e)->f1);
}

namespace {

bool VisibleVert(const MNMesh& mesh, int v) {
    return ValidVert(mesh, v) && !mesh.V(v)->GetFlag(MN_HIDDEN);
}

}  // namespace

void CollectVisibleFrontVerts(const MNMesh& mesh, const BitArray& back, BitArray& verts) {
    for (int f = 0; f < mesh.numf; ++f) {
        if (back.Test(f)) continue;
        const MNFace& face = *mesh.F(f);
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
        const MNFace& face = *mesh.F(f);
        const int n = std::min(face.deg, face.vtx.Count());
        for (int k = 0; k < n; ++k) {
            const int v = face.vtx[k];
            if (VisibleVert(mesh, v)) verts.SetIfInside(v);
        }
    }
}

VisibleFrontCorners::VisibleFrontCorners(const PickSession& s) : s_(s) {
    const MNMesh& mesh = s.Mesh();
    for (int f = 0; f < mesh.numf; ++f) {
        const MNFace& face = *mesh.F(f);
        if (!face.GetFlag(MN_DEAD) || s.LooksAway(f)) continue;
        if (deadFront_.GetSize() == 0) deadFront_.SetSize(mesh.numv);
        const int n = std::min(face.deg, face.vtx.Count());
        for (int k = 0; k < n; ++k) deadFront_.SetIfInside(face.vtx[k]);
    }
}

bool VisibleFrontCorners::Contains(int v) const {
    const MNMesh& mesh = s_.Mesh();
    if (!VisibleVert(mesh, v)) return false;
    if (deadFront_.Test(v)) return true;
    const Tab<int>* faces = VertFaceList(mesh, v);
    if (!faces) return false;
    for (int k = 0; k < faces->Count(); ++k)
        if (!s_.LooksAway((*faces)[k])) return true;
    return false;
}

void CollectFrontBorderVerts(const PickSession& s, BitArray& verts) {
    const MNMesh& mesh = s.Mesh();
    for (int e = 0; e < mesh.nume; ++e) {
        if (!IsFrontBorderEdge(s, e)) continue;
        const MNEdge& ed = *mesh.E(e);
        if (VisibleVert(mesh, ed.v1)) verts.SetIfInside(ed.v1);
        if (VisibleVert(mesh, ed.v2)) verts.SetIfInside(ed.v2);
    }
}

void CollectFrontBorderVerts(const MNMesh& mesh, const BitArray& back, BitArray& verts) {
    for (int e = 0; e < mesh.nume; ++e) {
        if (!IsFrontBorderEdge(mesh, e, back)) continue;
        const MNEdge& ed = *mesh.E(e);
        if (VisibleVert(mesh, ed.v1)) verts.SetIfInside(ed.v1);
        if (VisibleVert(mesh, ed.v2)) verts.SetIfInside(ed.v2);
    }
}

void AddIsolatedVerts(const MNMesh& mesh, BitArray& verts) {
    for (int v = 0; v < mesh.numv; ++v)
        if (IsIsolatedVert(mesh, v)) verts.SetIfInside(v);
}

NearestVert NearestVertex(const PickSession& s, const BitArray& candidates) {
    NearestVert best;
    const MNMesh& m = s.Mesh();
    candidates.ForEachSetBelow(m.numv, [&](int v) {
        if (s.CannotBeat(m.P(v), best.distance)) return;
        const float d = s.MouseDistance(s.VertScreenPoint(v));
        if (d < best.distance) {
            best.distance = d;
            best.vert = v;
        }
    });
    return best;
}

std::vector<int> NearestSlots(const PickSession& s, const BitArray& candidates, int k) {
    NearestSlotTable t(k);
    if (t.vert.empty()) return t.vert;
    candidates.ForEachSetBelow(s.Mesh().numv, [&](int v) {
        if (s.CannotBeat(s.Mesh().P(v), t.Worst())) return;  // cannot replace it
        t.Offer(v, s.MouseDistance(s.VertScreenPoint(v)));
    });
    return t.vert;
}

float EndPointDot(const Point2& s1, const Point2& s2, const Point2& m) {
    const Point3 a = Point3(m.x - s1.x, m.y - s1.y, 0.0f).Normalize();
    const Point3 b = Point3(m.x - s2.x, m.y - s2.y, 0.0f).Normalize();
    return a % b;
}

}  // namespace drawing_detail
