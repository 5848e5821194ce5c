// The scene as a redraw shows it: every node's mesh through the viewport's camera, faces
// flat-shaded with a depth buffer, edges as a wire, and the edited object's selection of its
// current level in the selection colour. Projection and pixel rule are WorldToScreen's, so a
// vertex drawn at a pixel is the vertex that picking finds there.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/scene/node.h"
#include "host/scene/object.h"
#include "core/index.h"
#include "scene/scene_internal.h"
#include "view/view_internal.h"

namespace {

// A vertex through the camera: continuous client position and nearness (larger is nearer;
// affine in screen space for both kinds of camera, so it interpolates linearly across a
// triangle's pixels). `viewZ` is the camera-space z (negative in front of a perspective camera).
struct ScreenVert {
    float x = 0, y = 0, n = 0;
};

// The drawing target of one viewport: framebuffer, depth buffer and camera.
class Canvas {
public:
    explicit Canvas(HostViewport::Impl& vp)
        : vp_(vp), w_(vp.width), h_(vp.height), frame_(vp.graphics->frame),
          depth_(Idx(vp.width) * Idx(vp.height), -std::numeric_limits<float>::infinity()) {}

    bool Perspective() const { return vp_.camera.perspective; }

    // Camera-space point to screen (the projection of ViewProject, without the view transform).
    ScreenVert FromView(const Point3& v) const {
        ScreenVert s;
        double x = 0.0, y = 0.0;
        ViewProjectCamera(vp_, v, x, y);
        s.x = static_cast<float>(x);
        s.y = static_cast<float>(y);
        if (Perspective()) {
            double depth = -static_cast<double>(v.z);
            if (!(depth > 1.0e-6)) depth = 1.0e-6;
            s.n = static_cast<float>(1.0 / depth);
        } else {
            s.n = v.z;
        }
        return s;
    }

    // WorldToScreen's pixel of a camera-space point (its double-precision position).
    void PixelOf(const Point3& v, int& px, int& py) const {
        double x = 0.0, y = 0.0;
        ViewProjectCamera(vp_, v, x, y);
        px = ViewPixelOf(x);
        py = ViewPixelOf(y);
    }

    // Fills a triangle: pixels whose centre lies inside (edges included) and nearer than what is
    // there.
    void Triangle(const ScreenVert& a, const ScreenVert& b, const ScreenVert& c, const std::uint8_t rgb[3]) {
        const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (!(std::fabs(area) > 0.0) || !std::isfinite(area)) return;
        const double minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
        const double minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
        // Pixel i's centre is i + 0.5: the columns whose centre can lie in [minX, maxX].
        const int x0 = std::max(0, static_cast<int>(std::ceil(std::max(minX - 0.5, -1.0))));
        const int x1 = std::min(w_ - 1, static_cast<int>(std::floor(std::min(maxX - 0.5, w_ + 1.0))));
        const int y0 = std::max(0, static_cast<int>(std::ceil(std::max(minY - 0.5, -1.0))));
        const int y1 = std::min(h_ - 1, static_cast<int>(std::floor(std::min(maxY - 0.5, h_ + 1.0))));
        if (x0 > x1 || y0 > y1) return;
        const double inv = 1.0 / area;
        for (int y = y0; y <= y1; ++y) {
            const double py = y + 0.5;
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5;
                const double wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) * inv;
                const double wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) * inv;
                const double wc = 1.0 - wa - wb;
                if (wa < 0.0 || wb < 0.0 || wc < 0.0) continue;
                const float n = static_cast<float>(wa * a.n + wb * b.n + wc * c.n);
                const size_t at = Idx(y) * Idx(w_) + Idx(x);
                if (!(n > depth_[at])) continue;
                depth_[at] = n;
                Put(at, rgb);
            }
        }
    }

    // A line in the wire: pixels along it that are not behind a face by more than `bias`.
    // Walked from the end with the smaller pixel, so that a line covers the same pixels in
    // either direction.
    void Line(const ScreenVert& p, const ScreenVert& q, const std::uint8_t rgb[3], float bias) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y)) return;
        const int px = ViewPixelOf(p.x), py = ViewPixelOf(p.y);
        const int qx = ViewPixelOf(q.x), qy = ViewPixelOf(q.y);
        const bool swap = qx < px || (qx == px && qy < py);
        const ScreenVert& a = swap ? q : p;
        const ScreenVert& b = swap ? p : q;
        const int ax = swap ? qx : px, ay = swap ? qy : py;
        const int bx = swap ? px : qx, by = swap ? py : qy;
        const long long dx = std::llabs(static_cast<long long>(bx) - ax);
        const long long dy = std::llabs(static_cast<long long>(by) - ay);
        const long long steps = std::max(dx, dy);
        // Far outside the window: walk only the part that can touch it.
        long long k0 = 0, k1 = steps;
        if (steps > 4LL * (w_ + h_)) {
            double t0 = 0.0, t1 = 1.0;
            if (!ViewClipParameter(a.x, a.y, b.x, b.y, -1.0, -1.0, w_ + 1.0, h_ + 1.0, t0, t1)) return;
            k0 = static_cast<long long>(std::floor(t0 * steps)) - 1;
            k1 = static_cast<long long>(std::ceil(t1 * steps)) + 1;
            k0 = std::max(0LL, k0);
            k1 = std::min(steps, k1);
        }
        for (long long k = k0; k <= k1; ++k) {
            const double t = steps == 0 ? 0.0 : static_cast<double>(k) / static_cast<double>(steps);
            const int x = static_cast<int>(std::llround(ax + (static_cast<double>(bx) - ax) * t));
            const int y = static_cast<int>(std::llround(ay + (static_cast<double>(by) - ay) * t));
            if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
            const float n = static_cast<float>(a.n + (b.n - a.n) * t);
            const size_t at = Idx(y) * Idx(w_) + Idx(x);
            if (!(n + bias >= depth_[at])) continue;
            depth_[at] = std::max(depth_[at], n);
            Put(at, rgb);
        }
    }

    // A vertex mark: a 3 x 3 square around the vertex's pixel (cx, cy), WorldToScreen's pixel.
    void Mark(int cx, int cy, const ScreenVert& v, const std::uint8_t rgb[3], float bias) {
        if (cx < 0 || cy < 0 || cx >= w_ || cy >= h_) return;
        const float n = static_cast<float>(v.n);
        if (!(n + bias >= depth_[Idx(cy) * Idx(w_) + Idx(cx)])) return;
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x)
                if (x >= 0 && y >= 0 && x < w_ && y < h_) Put(Idx(y) * Idx(w_) + Idx(x), rgb);
    }

private:
    void Put(size_t at, const std::uint8_t rgb[3]) {
        std::uint8_t* p = &frame_[at * 3];
        p[0] = rgb[0];
        p[1] = rgb[1];
        p[2] = rgb[2];
    }

    HostViewport::Impl& vp_;
    int w_, h_;
    std::vector<std::uint8_t>& frame_;
    std::vector<float> depth_;
};

constexpr float kNear = 1.0e-3f;  // perspective: the near plane at view z = -kNear

// Cuts a camera-space polygon to the part in front of a perspective camera's near plane.
void ClipNear(const std::vector<Point3>& in, std::vector<Point3>& out) {
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const Point3& p = in[i];
        const Point3& q = in[(i + 1) % n];
        const bool pin = p.z <= -kNear, qin = q.z <= -kNear;
        if (pin) out.push_back(p);
        if (pin != qin) {
            const float t = (-kNear - p.z) / (q.z - p.z);
            out.push_back(p + (q - p) * t);
        }
    }
}

std::uint8_t Shaded(std::uint8_t c, double shade) {
    const double v = c * shade + 0.5;
    return static_cast<std::uint8_t>(v >= 255.0 ? 255.0 : (v <= 0.0 ? 0.0 : v));
}

// What one node draws: positions, faces (corner lists), their flags, edges, and the selection.
struct Drawable {
    std::vector<Point3> verts;      // object space
    std::vector<bool> vertVisible;  // not dead, not hidden
    const MNMesh* poly = nullptr;   // the poly mesh, or null for a triangle mesh
    const Mesh* tri = nullptr;
    int selLevel = 0;               // the edited object's level (MNM_SL_*), 0 for no selection
};

// The poly mesh at the top of a node's pipeline: the topmost Edit Poly modifier, or the Editable
// Poly base object under modifiers that keep the mesh; null otherwise.
const MNMesh* TopPolyMesh(Object* obj) {
    while (obj) {
        if (auto* d = dynamic_cast<IDerivedObject*>(obj)) {
            for (int i = 0; i < d->NumModifiers(); ++i) {
                Modifier* m = d->GetModifier(i);
                if (auto* ep = dynamic_cast<EditPolyModifier*>(m)) return ep->MeshQuiet();
                if (!dynamic_cast<PassModifier*>(m)) return nullptr;
            }
            obj = d->GetObjRef();
            continue;
        }
        if (auto* p = dynamic_cast<EditablePolyObject*>(obj)) return p->PolyObjectMeshQuiet();
        return nullptr;
    }
    return nullptr;
}

// The mesh the Modify panel's object edits.
const MNMesh* EditedMesh() {
    BaseObject* e = scene_internal::Scene().editObject;
    if (auto* p = dynamic_cast<EditablePolyObject*>(e)) return p->PolyObjectMeshQuiet();
    if (auto* m = dynamic_cast<EditPolyModifier*>(e)) return m->MeshQuiet();
    return nullptr;
}

void DrawNode(Canvas& cv, const HostViewport::Impl& vp, SceneNode* node, const MNMesh* edited,
              TimeValue t, const SceneDrawColors& colors) {
    const MNMesh* poly = TopPolyMesh(node->ObjectRefQuiet());
    const Mesh* tri = nullptr;
    if (!poly) {
        ObjectState os = node->WorldStateQuiet(t);
        tri = os.TriMesh();
        if (!tri) return;
    }
    const Matrix3 tm = node->ObjectTransformQuiet(t);
    const int selLevel = poly && poly == edited ? poly->selLevel : MNM_SL_OBJECT;

    // Vertices: world position (as WorldToScreen receives it), camera space, screen.
    const int nv = poly ? std::min(poly->numv, static_cast<int>(poly->v.size()))
                        : std::min(tri->numVerts, static_cast<int>(tri->verts.size()));
    std::vector<Point3> view(Idx(nv));
    std::vector<ScreenVert> screen(Idx(nv));
    double nMin = std::numeric_limits<double>::infinity(), nMax = -nMin;
    for (int i = 0; i < nv; ++i) {
        const Point3 p = poly ? poly->v[Idx(i)].p : tri->verts[Idx(i)];
        const Point3 world = p * tm;
        view[Idx(i)] = world * vp.viewTM;
        // The same arithmetic as WorldToScreen: world point, view transform, projection.
        screen[Idx(i)] = cv.FromView(view[Idx(i)]);
        const ScreenVert& s = screen[Idx(i)];
        if (std::isfinite(s.n)) {
            nMin = std::min(nMin, static_cast<double>(s.n));
            nMax = std::max(nMax, static_cast<double>(s.n));
        }
    }
    // Wire and marks lying on a face win over it; far-away surfaces still hide them.
    const float bias = nMax > nMin ? static_cast<float>(0.01 * (nMax - nMin)) : 0.0f;
    const float wireBias = bias + static_cast<float>(1.0e-6 * std::max(std::fabs(nMin), std::fabs(nMax)));

    // Shading in camera space: the viewer at the origin (perspective) or along +Z (orthographic).
    auto shadeOf = [&](const Point3& normal, const Point3& at) {
        const Point3 toViewer = cv.Perspective() ? -at : Point3(0.0f, 0.0f, 1.0f);
        const double len = static_cast<double>(normal.Length()) * toViewer.Length();
        const double c = len > 0.0 ? std::fabs(static_cast<double>(normal % toViewer)) / len : 1.0;
        return 0.35 + 0.65 * std::min(1.0, c);
    };

    std::vector<Point3> ring, clipped;
    auto shaded = [&](const std::uint8_t base[3], const Point3& normal, const Point3& centre, std::uint8_t rgb[3]) {
        const double shade = shadeOf(normal, centre);
        for (int k = 0; k < 3; ++k) rgb[k] = Shaded(base[k], shade);
    };
    auto fill = [&](const int* corners, int count, const std::uint8_t rgb[3]) {
        bool front = true;
        for (int k = 0; k < count && front; ++k) front = !cv.Perspective() || view[Idx(corners[k])].z <= -kNear;
        if (front) {
            for (int k = 1; k + 1 < count; ++k)
                cv.Triangle(screen[Idx(corners[0])], screen[Idx(corners[k])], screen[Idx(corners[k + 1])], rgb);
            return;
        }
        ring.clear();
        for (int k = 0; k < count; ++k) ring.push_back(view[Idx(corners[k])]);
        ClipNear(ring, clipped);
        if (clipped.size() < 3) return;
        const ScreenVert s0 = cv.FromView(clipped[0]);
        for (size_t k = 1; k + 1 < clipped.size(); ++k)
            cv.Triangle(s0, cv.FromView(clipped[k]), cv.FromView(clipped[k + 1]), rgb);
    };
    auto line = [&](int a, int b, const std::uint8_t rgb[3]) {
        if (!cv.Perspective() || (view[Idx(a)].z <= -kNear && view[Idx(b)].z <= -kNear)) {
            cv.Line(screen[Idx(a)], screen[Idx(b)], rgb, wireBias);
            return;
        }
        Point3 p = view[Idx(a)], q = view[Idx(b)];
        const bool pin = p.z <= -kNear, qin = q.z <= -kNear;
        if (!pin && !qin) return;
        const float tcut = (-kNear - p.z) / (q.z - p.z);
        const Point3 cut = p + (q - p) * tcut;
        if (!pin) p = cut;
        else q = cut;
        cv.Line(cv.FromView(p), cv.FromView(q), rgb, wireBias);
    };

    if (tri) {
        const int nf = std::min(tri->numFaces, static_cast<int>(tri->faces.size()));
        for (int i = 0; i < nf; ++i) {
            const Face& f = tri->faces[Idx(i)];
            if (f.Hidden()) continue;
            if (f.v[0] < 0 || f.v[0] >= nv || f.v[1] < 0 || f.v[1] >= nv || f.v[2] < 0 || f.v[2] >= nv) continue;
            const Point3& a = view[Idx(f.v[0])];
            const Point3& b = view[Idx(f.v[1])];
            const Point3& c = view[Idx(f.v[2])];
            std::uint8_t rgb[3];
            shaded(colors.face, (b - a) ^ (c - a), (a + b + c) / 3.0f, rgb);
            fill(f.v, 3, rgb);
        }
        for (int i = 0; i < nf; ++i) {
            const Face& f = tri->faces[Idx(i)];
            if (f.Hidden()) continue;
            if (f.v[0] < 0 || f.v[0] >= nv || f.v[1] < 0 || f.v[1] >= nv || f.v[2] < 0 || f.v[2] >= nv) continue;
            for (int k = 0; k < 3; ++k) line(f.v[k], f.v[(k + 1) % 3], colors.wire);
        }
        return;
    }

    const MNMesh& m = *poly;
    const int nf = std::min(m.numf, static_cast<int>(m.f.size()));
    auto faceShown = [&](int f) {
        if (f < 0 || f >= nf) return false;
        const MNFace& fc = m.f[Idx(f)];
        return !fc.GetFlag(MN_DEAD) && !fc.GetFlag(MN_HIDDEN);
    };
    for (int i = 0; i < nf; ++i) {
        if (!faceShown(i)) continue;
        const MNFace& fc = m.f[Idx(i)];
        const int deg = std::min(fc.deg, fc.vtx.Count());
        if (deg < 3) continue;
        bool inside = true;
        for (int k = 0; k < deg && inside; ++k) inside = fc.vtx[k] >= 0 && fc.vtx[k] < nv;
        if (!inside) continue;
        // Newell's normal and the centre, in camera space.
        Point3 normal(0.0f, 0.0f, 0.0f), centre(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < deg; ++k) {
            const Point3& p = view[Idx(fc.vtx[k])];
            const Point3& q = view[Idx(fc.vtx[(k + 1) % deg])];
            normal += Point3((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y));
            centre += p;
        }
        centre /= static_cast<float>(deg);
        const bool selected = selLevel == MNM_SL_FACE && fc.GetFlag(MN_SEL);
        std::uint8_t rgb[3];
        shaded(selected ? colors.selection : colors.face, normal, centre, rgb);
        // The mesh's kept triangulation, else the fan from corner 0 (what GetTriangles gives).
        const bool kept = fc.tri.Count() == 3 * (deg - 2);
        for (int k = 0; k + 2 < deg; ++k) {
            const int c[3] = {fc.vtx[kept ? fc.tri[3 * k] : 0], fc.vtx[kept ? fc.tri[3 * k + 1] : k + 1],
                              fc.vtx[kept ? fc.tri[3 * k + 2] : k + 2]};
            fill(c, 3, rgb);
        }
    }
    // The wire, then the selected edges over it, so that where edges meet the picture does not
    // depend on how the edges are numbered.
    const int ne = std::min(m.nume, static_cast<int>(m.e.size()));
    for (const bool selectedPass : {false, true}) {
        if (selectedPass && selLevel != MNM_SL_EDGE) break;
        for (int i = 0; i < ne; ++i) {
            const MNEdge& e = m.e[Idx(i)];
            if (e.GetFlag(MN_DEAD) || e.v1 < 0 || e.v1 >= nv || e.v2 < 0 || e.v2 >= nv) continue;
            if (!faceShown(e.f1) && !faceShown(e.f2)) continue;
            const bool selected = selLevel == MNM_SL_EDGE && e.GetFlag(MN_SEL);
            if (selected != selectedPass) continue;
            line(e.v1, e.v2, selected ? colors.selection : colors.wire);
        }
    }
    if (selLevel == MNM_SL_VERTEX) {
        for (int i = 0; i < nv; ++i) {
            const MNVert& v = m.v[Idx(i)];
            if (!v.GetFlag(MN_SEL) || v.GetFlag(MN_DEAD) || v.GetFlag(MN_HIDDEN)) continue;
            if (cv.Perspective() && view[Idx(i)].z > -kNear) continue;
            int px = 0, py = 0;
            cv.PixelOf(view[Idx(i)], px, py);
            cv.Mark(px, py, screen[Idx(i)], colors.selection, wireBias);
        }
    }
}

}  // namespace

namespace {

// The flags the drawing reads; scratch and user bits change no picture.
constexpr unsigned kDrawnFlags = MN_SEL | MN_DEAD | MN_HIDDEN;

}  // namespace

std::uint64_t ViewSceneSignature() {
    ViewHash h;
    const TimeValue t = scene_internal::ScriptTimeQuiet();
    const MNMesh* edited = EditedMesh();
    h.Int(t);
    h.Pointer(edited);
    for (SceneNode* node : scene_internal::Scene().nodes) {
        h.Pointer(node);
        if (!node) continue;
        Object* obj = node->ObjectRefQuiet();
        h.Pointer(obj);
        h.Int(obj ? obj->EvalRevision() : 0u);
        const Matrix3 tm = node->ObjectTransformQuiet(t);
        for (int r = 0; r < 4; ++r) h.Point(tm.GetRow(r));
        const MNMesh* poly = TopPolyMesh(obj);
        h.Pointer(poly);
        if (!poly) continue;
        h.Int(poly->selLevel);
        h.Int(poly->numv);
        h.Int(poly->nume);
        h.Int(poly->numf);
    }
    return h.Value();
}

std::uint64_t ViewSceneContent() {
    ViewHash h;
    const TimeValue t = scene_internal::ScriptTimeQuiet();
    for (SceneNode* node : scene_internal::Scene().nodes) {
        if (!node) continue;
        const MNMesh* poly = TopPolyMesh(node->ObjectRefQuiet());
        if (!poly) {
            const Mesh* tri = node->WorldStateQuiet(t).TriMesh();
            if (!tri) continue;
            const size_t nv = std::min(Idx(std::max(tri->numVerts, 0)), tri->verts.size());
            const size_t nf = std::min(Idx(std::max(tri->numFaces, 0)), tri->faces.size());
            h.Int(static_cast<long long>(nv));
            for (size_t i = 0; i < nv; ++i) h.Point(tri->verts[i]);
            h.Int(static_cast<long long>(nf));
            for (size_t i = 0; i < nf; ++i) {
                const Face& f = tri->faces[i];
                h.Pair(static_cast<std::uint32_t>(f.v[0]), static_cast<std::uint32_t>(f.v[1]));
                h.Pair(static_cast<std::uint32_t>(f.v[2]), f.flags);
            }
            continue;
        }
        // Everything the drawing reads: positions and flags, the edges' ends and faces, each
        // face's flags, corners and kept triangulation.
        const MNMesh& m = *poly;
        const size_t nv = std::min(Idx(std::max(m.numv, 0)), m.v.size());
        const size_t ne = std::min(Idx(std::max(m.nume, 0)), m.e.size());
        const size_t nf = std::min(Idx(std::max(m.numf, 0)), m.f.size());
        h.Int(static_cast<long long>(nv));
        for (size_t i = 0; i < nv; ++i) {
            const MNVert& v = m.v[i];
            h.Pair(v.flags & kDrawnFlags, ViewHash::Bits(v.p.x));
            h.Pair(ViewHash::Bits(v.p.y), ViewHash::Bits(v.p.z));
        }
        h.Int(static_cast<long long>(ne));
        for (size_t i = 0; i < ne; ++i) {
            const MNEdge& e = m.e[i];
            h.Pair(e.flags & kDrawnFlags, static_cast<std::uint32_t>(e.v1));
            h.Pair(static_cast<std::uint32_t>(e.v2), static_cast<std::uint32_t>(e.f1));
            h.Int(e.f2);
        }
        h.Int(static_cast<long long>(nf));
        for (size_t i = 0; i < nf; ++i) {
            const MNFace& f = m.f[i];
            h.Pair(f.flags & kDrawnFlags, static_cast<std::uint32_t>(f.deg));
            h.Ints(f.vtx);
            h.Ints(f.tri);
        }
    }
    return h.Value();
}

void ViewDrawScene(HostViewport::Impl* vp, const SceneDrawColors& colors) {
    if (!vp || vp->width < 1 || vp->height < 1) return;
    Canvas cv(*vp);
    const TimeValue t = scene_internal::ScriptTimeQuiet();
    const MNMesh* edited = EditedMesh();
    for (SceneNode* node : scene_internal::Scene().nodes)
        if (node) DrawNode(cv, *vp, node, edited, t, colors);
}
