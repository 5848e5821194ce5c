// Viewports, their cameras and graphics windows drawing into a framebuffer.
#include "host/view/viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "host/core/reset.h"
#include "host/core/trace.h"
#include "host/view/cursor.h"
#include "host/view/dib.h"
#include "view/view_internal.h"

// Keeps a list of viewports, each a camera with an RGB framebuffer, and serves both the public
// viewport methods and the host's state functions from it. A drawn point goes through the draw
// transform, the view matrix and the projection to a client position, and lines are then clipped
// and stepped pixel by pixel into the frame. Redraws are lazy: a request only sets a flag, and
// ViewBringCurrent repaints before the frame is cleared in part, drawn into or copied out. The
// state sits in one static ViewState, and ViewCount creates the default viewport on first use, so
// access by index goes through it.
struct ViewportAccess {
    static HostViewport* MakeViewport(HostViewport::Impl* impl) { return new HostViewport(impl); }
    static void DestroyViewport(HostViewport* vp) { delete vp; }
    static ViewportGraphics* MakeGraphics(ViewportGraphics::Impl* impl) {
        return new ViewportGraphics(impl);
    }
    static void DestroyGraphics(ViewportGraphics* gw) { delete gw; }
};

namespace {

// One viewport with its graphics window; owns the public faces.
struct ViewSlot {
    HostViewport::Impl vp;
    ViewportGraphics::Impl gw;
    // The faces keep pointers to vp and gw inside this slot, and those two point at each other, so
    // a slot must stay at one address. That is why copying is deleted and the list holds slots by
    // unique_ptr: a growing vector moves the pointers, not the slots.
    ViewSlot() {
        vp.face = ViewportAccess::MakeViewport(&vp);
        vp.graphics = &gw;
        gw.owner = &vp;
        gw.face = ViewportAccess::MakeGraphics(&gw);
    }
    // The faces go first, while vp and gw, which they point to, are still alive as members.
    ~ViewSlot() {
        ViewportAccess::DestroyViewport(vp.face);
        ViewportAccess::DestroyGraphics(gw.face);
    }
    ViewSlot(const ViewSlot&) = delete;
    ViewSlot& operator=(const ViewSlot&) = delete;
};

struct ViewState {
    std::vector<std::unique_ptr<ViewSlot>> slots;
    int active = 0;
    // Viewports handed out minus non-null releases; zero when each acquisition has been paired
    // with a release.
    int acquired = 0;
    POINT cursor{0, 0};
    bool drawScene = true;
};

// A function-local static is built on the first call, so code running during static initialisation
// finds it constructed too.
ViewState& State() {
    static ViewState state;
    return state;
}

// %g keeps six significant digits, so 1234567 is traced as 1.23457e+06: trace text is not an exact
// copy of the value.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string Pt(const Point3& p) { return Num(p.x) + " " + Num(p.y) + " " + Num(p.z); }

std::uint8_t ToByte(float c) {
    if (!(c > 0.0f)) return 0;  // also NaN
    if (c >= 1.0f) return 255;
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

// Positions this close below a pixel boundary count as on it, so that a point on the ray through
// an integer position projects back to the pixel whose corner that position is, despite rounding.
constexpr double kPixelSnap = 1.0e-3;

}  // namespace

// Bounds a continuous pixel coordinate and takes the pixel that holds it; NaN counts as 0.
int ViewPixelOf(double c) {
    if (std::isnan(c)) return 0;
    const double bound = 1.0e9;
    if (c < -bound) c = -bound;
    // The bounds come before the cast because converting a double outside int's range is
    // undefined; 1e9 still fits a 32-bit int.
    if (c > bound) c = bound;
    // Floor, not truncation, so -0.5 falls in pixel -1 instead of folding into column 0. With the
    // snap, 9.9995 becomes 10.0005 and lands in pixel 10, while 9.5 stays in 9.
    return static_cast<int>(std::floor(c + kPixelSnap));
}

namespace {

int FloorBounded(double c) { return ViewPixelOf(c); }

ViewCamera DefaultCamera() {
    ViewCamera cam;
    cam.perspective = false;
    cam.orthoWidth = 100.0f;
    // The camera looks down its own negative z, so from z = 100 it faces the world origin. At 640
    // x 480 the scale is 640 / 100 = 6.4 pixels per unit, and world (10, 0, 0) lands at (384,
    // 240).
    cam.cameraTM = TransMatrix(Point3(0.0f, 0.0f, 100.0f));
    return cam;
}

}  // namespace

// Points are row vectors: the matrix stands on the right, and in a chain the leftmost transform
// applies first.
void ViewProject(const HostViewport::Impl& vp, const Point3& world, double& cx, double& cy) {
    ViewProjectCamera(vp, world * vp.viewTM, cx, cy);
}

void ViewProjectCamera(const HostViewport::Impl& vp, const Point3& v, double& cx, double& cy) {
    const double halfW = vp.width * 0.5, halfH = vp.height * 0.5;
    if (vp.camera.perspective) {
        // The eye's distance to the image plane in pixels. The field of view spans the width, and
        // the height uses the same f, so pixels are square. With 640 x 480 and a 90 degree fov, f
        // is 320, and camera point (1, 1, -2) projects to (320 + 160, 240 - 160) = (480, 80).
        const double f = halfW / std::tan(vp.camera.fov * 0.5);
        double depth = -static_cast<double>(v.z);
        // Clamping keeps the divisor positive, so a point behind the camera is pushed far out on
        // its own side instead of being mirrored through the centre. The negated test also catches
        // a NaN depth.
        if (!(depth > 1.0e-6)) depth = 1.0e-6;  // behind or on the camera plane
        cx = halfW + f * v.x / depth;
        cy = halfH - f * v.y / depth;
    } else {
        // The scale comes from the width alone; the visible world height follows from the window's
        // proportions.
        const double s = vp.width / static_cast<double>(vp.camera.orthoWidth);
        cx = halfW + v.x * s;
        cy = halfH - v.y * s;
    }
}

namespace {

void Project(const HostViewport::Impl& vp, const Point3& world, double& cx, double& cy) {
    ViewProject(vp, world, cx, cy);
}

void FillBackground(ViewportGraphics::Impl& gw, int width, int height) {
    gw.background.assign(static_cast<std::size_t>(width) * height * 3, 0);
    for (std::size_t i = 0; i < gw.background.size(); i += 3) {
        gw.background[i] = gw.backgroundColor[0];
        gw.background[i + 1] = gw.backgroundColor[1];
        gw.background[i + 2] = gw.backgroundColor[2];
    }
    // A uniform fill replaces whatever image was there, so the flag must drop with it.
    gw.backgroundIsImage = false;
}

void PutPixel(ViewportGraphics::Impl& gw, int x, int y, const std::uint8_t rgb[3]) {
    const int w = gw.owner->width, h = gw.owner->height;
    // Callers may pass pixels outside the window, as DrawLine does at its clip margin. The index
    // below relies on the frame holding width * height * 3 bytes, which ViewSetSize establishes.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t* p = &gw.frame[(static_cast<std::size_t>(y) * w + x) * 3];
    p[0] = rgb[0]; p[1] = rgb[1]; p[2] = rgb[2];
}

}  // namespace

// The caller sets t0 and t1 first, usually to 0 and 1. For x from -5 to 15 and a box of 0..10, the
// left edge gives r = -5 / -20 = 0.25 and raises t0, and the right edge gives 15 / 20 = 0.75 and
// lowers t1. After a false return both may already be partly narrowed.
bool ViewClipParameter(double x0, double y0, double x1, double y1, double loX, double loY, double hiX,
                       double hiY, double& t0, double& t1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - loX, hiX - x0, y0 - loY, hiY - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so no parameter crosses it: it is either wholly
        // outside, or the edge sets no limit. This also avoids dividing by zero, and handles a
        // segment of zero length.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
        } else {
            const double r = q[i] / p[i];
            if (p[i] < 0.0) {
                if (r > t1) return false;
                if (r > t0) t0 = r;
            } else {
                if (r < t0) return false;
                if (r < t1) t1 = r;
            }
        }
    }
    return true;
}

namespace {

// Clips the segment to the box [lo, hi] in both axes (Liang-Barsky); false when nothing is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double loX, double loY, double hiX,
                 double hiY) {
    double t0 = 0.0, t1 = 1.0;
    if (!ViewClipParameter(x0, y0, x1, y1, loX, loY, hiX, hiY, t0, t1)) return false;
    const double dx = x1 - x0, dy = y1 - y0;
    // The new start is held aside because the new end must still be computed from the old one.
    const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = nx0;
    y0 = ny0;
    return true;
}

void DrawLine(ViewportGraphics::Impl& gw, double x0, double y0, double x1, double y1,
              const std::uint8_t rgb[3]) {
    const int w = gw.owner->width, h = gw.owner->height;
    // A point that projects nowhere (NaN or infinite coordinates) draws no segment.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    // Clipping limits the loop below to roughly the window's size, however far away the ends
    // project. The box reaches one pixel past the window, so the cut ends fall outside the picture
    // and PutPixel drops them.
    if (!ClipSegment(x0, y0, x1, y1, -1.0, -1.0, w + 1.0, h + 1.0)) return;
    int ax = FloorBounded(x0), ay = FloorBounded(y0);
    const int bx = FloorBounded(x1), by = FloorBounded(y1);
    const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    // Bresenham's error term, with dy kept negative so one loop serves all directions. From (0,0)
    // to (4,2), dx = 4, dy = -2 and err = 2, which plots (0,0), (1,1), (2,1), (3,2), (4,2).
    int err = dx + dy;
    for (;;) {
        PutPixel(gw, ax, ay, rgb);
        // Tested after plotting, so both ends are painted and a segment within one pixel still
        // leaves a dot.
        if (ax == bx && ay == by) break;
        // Taken once for both tests: the x step changes err, and the y step must judge the value
        // from before it.
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; ax += sx; }
        if (e2 <= dx) { err += dx; ay += sy; }
    }
}

void ResetViews() {
    ViewState& s = State();
    // The first viewport survives a reset with its default state, so its window handle and
    // objects stay the same from one test to the next; the others go.
    if (s.slots.size() > 1) s.slots.resize(1);
    s.active = 0;
    s.acquired = 0;
    s.cursor = POINT{0, 0};
    s.drawScene = true;
    if (s.slots.empty()) {
        // ViewAdd reads the list directly; going through ViewCount here would call back into this
        // function while the list is still empty.
        ViewAdd(DefaultCamera(), 640, 480);
        return;
    }
    ViewSlot& slot = *s.slots.front();
    HostViewport* vpFace = slot.vp.face;
    ViewportGraphics* gwFace = slot.gw.face;
    // Defaults are assigned into the existing objects, which keeps the address of windowTag, the
    // window handle, unchanged. The assignment also clears the face, graphics and owner pointers,
    // so they are saved before and set again after.
    slot.vp = HostViewport::Impl();
    slot.gw = ViewportGraphics::Impl();
    slot.vp.face = vpFace;
    slot.vp.graphics = &slot.gw;
    slot.gw.face = gwFace;
    slot.gw.owner = &slot.vp;
    // The camera goes in before the size, because ViewSetSize repaints and records a key that
    // includes the camera.
    ViewSetCamera(&slot.vp, DefaultCamera());
    ViewSetSize(&slot.vp, 640, 480);
}

HostResetRegistrar viewReset([] { ResetViews(); });

}  // namespace

// ---- state access ---------------------------------------------------------------------------

int ViewCount() {
    if (State().slots.empty()) ResetViews();
    return static_cast<int>(State().slots.size());
}

// The pointer stays valid while viewports are added; a reset drops all but the first.
HostViewport::Impl* ViewAt(int index) {
    if (index < 0 || index >= ViewCount()) return nullptr;
    return &State().slots[static_cast<std::size_t>(index)]->vp;
}

int ViewActiveIndex() {
    ViewCount();
    return State().active;
}

// An index outside the list is ignored, so the active index always names an existing slot.
void ViewSetActiveIndex(int index) {
    if (index >= 0 && index < ViewCount()) State().active = index;
}

bool ViewCameraValid(const ViewCamera& c) {
    if (c.perspective) {
        // Written as a negated range so that NaN fails too. At kPi the half angle's tangent has no
        // usable value, and at 0 the projection would divide by zero.
        if (!(c.fov > 0.0f && c.fov < kPi)) return false;
    } else if (!(c.orthoWidth > 0.0f) || !std::isfinite(c.orthoWidth)) {
        return false;
    }
    for (int r = 0; r < 4; ++r) {
        const Point3 row = c.cameraTM.GetRow(r);
        if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z)) return false;
    }
    // ViewSetCamera inverts this matrix without checking it, so a singular one has to be turned
    // away here.
    const float det = c.cameraTM.Determinant();
    return det != 0.0f && std::isfinite(det);
}

// The camera and its inverse must change together, since drawing uses viewTM and picking uses
// cameraTM. No redraw is requested: ViewKey hashes the camera, so the next ViewBringCurrent
// notices the change.
void ViewSetCamera(HostViewport::Impl* vp, const ViewCamera& camera) {
    vp->camera = camera;
    vp->viewTM = Inverse(camera.cameraTM);
}

namespace {

// What the window's picture depends on besides the background and the meshes' content: the
// camera, the size, whether the scene is drawn and, when it is, the scene's signature.
std::uint64_t ViewKey(const HostViewport::Impl& vp) {
    ViewHash h;
    const bool scene = State().drawScene;
    h.Pair(scene ? 1u : 2u, vp.camera.perspective ? 1u : 2u);
    h.Pair(ViewHash::Bits(vp.camera.fov), ViewHash::Bits(vp.camera.orthoWidth));
    for (int r = 0; r < 4; ++r) h.Point(vp.camera.cameraTM.GetRow(r));
    h.Pair(static_cast<std::uint32_t>(vp.width), static_cast<std::uint32_t>(vp.height));
    // Left out while scene drawing is off, so that scene changes then cause no repaint, which
    // would wipe what the tools drew.
    if (scene) h.Word(ViewSceneSignature());
    return h.Value();
}

// The frame now shows the scene as it is (content known, or taken here).
void MarkDrawn(HostViewport::Impl* vp, const std::uint64_t* content) {
    ViewportGraphics::Impl& gw = *vp->graphics;
    gw.redrawPending = false;
    gw.drawnKey = ViewKey(*vp);
    // Without scene drawing the content is not compared, so 0 stands in. Otherwise a hash the
    // caller already has is reused, because taking one walks all the meshes.
    gw.drawnContent = !State().drawScene ? 0 : content ? *content : ViewSceneContent();
}

void PaintBackground(HostViewport::Impl* vp) {
    ViewportGraphics::Impl& gw = *vp->graphics;
    const std::size_t need = static_cast<std::size_t>(vp->width) * vp->height * 3;
    // A background whose byte count does not fit the window is replaced by a uniform one, because
    // the frame takes its size from the copy below.
    if (gw.background.size() != need) FillBackground(gw, vp->width, vp->height);
    // The copy overwrites the whole frame, including what tools drew since the last redraw.
    gw.frame = gw.background;
}

// The colours hostctl names kHostCtlScene*Color.
const SceneDrawColors kSceneColors = {{176, 176, 176}, {24, 24, 24}, {255, 48, 32}};

// The order matters: the background erases the frame, the scene goes over it, and only then is the
// state recorded as drawn. A null content makes MarkDrawn take the hash itself.
void Redraw(HostViewport::Impl* vp, const std::uint64_t* content) {
    PaintBackground(vp);
    if (State().drawScene) ViewDrawScene(vp, kSceneColors);
    MarkDrawn(vp, content);
}

}  // namespace

// The background alone is what the window shows after it; that counts as current until the
// next change (as before any redraw).
void ViewRepaint(HostViewport::Impl* vp) {
    PaintBackground(vp);
    // The scene's current key and hash are recorded although it was not drawn, so the next read
    // finds no difference and keeps the bare background.
    MarkDrawn(vp, nullptr);
}

void ViewRedraw(HostViewport::Impl* vp) { Redraw(vp, nullptr); }

void ViewRequestRedraw(HostViewport::Impl* vp) { vp->graphics->redrawPending = true; }

void ViewBringCurrent(HostViewport::Impl* vp, bool deep) {
    ViewportGraphics::Impl& gw = *vp->graphics;
    // The key catches changes that came without a request, such as a new camera or size.
    if (gw.redrawPending || ViewKey(*vp) != gw.drawnKey) {
        Redraw(vp, nullptr);
        return;
    }
    if (!deep || !State().drawScene) return;
    const std::uint64_t content = ViewSceneContent();
    // Reached only when flag and key report nothing, this finds direct writes into mesh arrays.
    // The hash just taken is passed on so it is not computed twice.
    if (content != gw.drawnContent) Redraw(vp, &content);
}

// The flag is part of ViewKey, so each viewport repaints when it is next brought up to date.
void ViewSetSceneDrawing(bool on) { State().drawScene = on; }
bool ViewSceneDrawing() { return State().drawScene; }

void ViewSetSize(HostViewport::Impl* vp, int width, int height) {
    vp->width = width;
    vp->height = height;
    ViewportGraphics::Impl& gw = *vp->graphics;
    if (gw.background.size() != static_cast<std::size_t>(width) * height * 3)
        FillBackground(gw, width, height);
    // This gives the frame its new size, so the dimensions and the buffer agree again on return.
    ViewRepaint(vp);
}

// Returns the new viewport's index and leaves the active one as it was. The camera is not
// validated here; callers do that with ViewCameraValid.
int ViewAdd(const ViewCamera& camera, int width, int height) {
    ViewState& s = State();
    s.slots.push_back(std::make_unique<ViewSlot>());
    HostViewport::Impl* vp = &s.slots.back()->vp;
    ViewSetCamera(vp, camera);
    ViewSetSize(vp, width, height);
    return static_cast<int>(s.slots.size()) - 1;
}

int ViewAcquireBalance() { return State().acquired; }

void ViewSetCursor(int x, int y) { State().cursor = POINT{x, y}; }

// ---- acquisition ----------------------------------------------------------------------------

HostViewport* ViewActiveViewport() {
    HostTrace("HostActiveViewport");
    // Not null: ViewActiveIndex creates the first viewport if needed, and the active index stays
    // within the list.
    HostViewport::Impl* vp = ViewAt(ViewActiveIndex());
    ++State().acquired;
    return vp->face;
}

HostViewport* ViewViewportOfWindow(HWND window) {
    HostTrace("HostViewportOfWindow");
    for (int i = 0; i < ViewCount(); ++i) {
        HostViewport::Impl* vp = ViewAt(i);
        // The handle is just the address of this byte, unique to each viewport; it is compared and
        // not read through.
        if (static_cast<void*>(&vp->windowTag) == window) {
            ++State().acquired;
            return vp->face;
        }
    }
    return nullptr;
}

void ViewReleaseViewport(HostViewport* viewport) {
    // Releases run on every way out of a tool, unwinding included: they never fail, not even
    // when memory for the trace record runs out.
    try {
        HostTrace("HostReleaseViewport");
    } catch (const std::bad_alloc&) {
    }
    // A null release leaves the balance alone, matching a lookup that found no window and counted
    // nothing.
    if (viewport) --State().acquired;
}

void ViewRedrawViewports() {
    // No record of its own: the core interface's redraw records the call. The scene is drawn
    // when a window is next read or drawn into.
    for (int i = 0; i < ViewCount(); ++i) ViewRequestRedraw(ViewAt(i));
}

// ---- viewport -------------------------------------------------------------------------------

HWND HostViewport::ViewportWindow() const { return &impl_->windowTag; }
int HostViewport::ClientWidth() const { return impl_->width; }
int HostViewport::ClientHeight() const { return impl_->height; }
bool HostViewport::IsPerspective() const { return impl_->camera.perspective; }

Matrix3 HostViewport::ViewportViewMatrix() const {
    HostTrace("ViewportViewMatrix");
    return impl_->viewTM;
}

ViewportGraphics* HostViewport::ViewportGraphicsOf() {
    HostTrace("ViewportGraphicsOf");
    return impl_->graphics->face;
}

WorldRay HostViewport::ViewportRayAt(float x, float y) const {
    // Testing first spares formatting the numbers when no trace is kept.
    if (HostTraceEnabled())
        HostTrace("ViewportRayAt " + Num(x) + " " + Num(y));
    const Impl& vp = *impl_;
    const double dx = x - vp.width * 0.5, dy = y - vp.height * 0.5;
    const Matrix3& cam = vp.camera.cameraTM;
    if (vp.camera.perspective) {
        // The inverse of ViewProjectCamera. With 640 x 480 and a 90 degree fov, position (480, 80)
        // gives dx = 160, dy = -160 and f = 320, so the direction is (0.5, 0.5, -1), the line
        // through camera point (1, 1, -2). A change to either function needs the same change in
        // the other.
        const double f = vp.width * 0.5 / std::tan(vp.camera.fov * 0.5);
        const Point3 dirView(dx / f, -dy / f, -1.0);
        return WorldRay(cam.GetTrans(), cam.VectorTransform(dirView).Normalize());
    }
    const double s = vp.width / static_cast<double>(vp.camera.orthoWidth);
    // Orthographic rays are parallel, so the position moves the origin instead of the direction.
    // At 6.4 pixels per unit, x = 384 starts the ray 64 / 6.4 = 10 units right of the camera.
    const Point3 originView(dx / s, -dy / s, 0.0);
    return WorldRay(originView * cam, cam.VectorTransform(Point3(0.0f, 0.0f, -1.0f)).Normalize());
}

// ---- graphics window ------------------------------------------------------------------------

int ViewportGraphics::ClientWidth() const { return impl_->owner->width; }
int ViewportGraphics::ClientHeight() const { return impl_->owner->height; }

void ViewportGraphics::SetDrawTransform(const Matrix3& tm) {
    if (HostTraceEnabled())
        HostTrace(tm.IsIdentity() ? "SetDrawTransform identity" : "SetDrawTransform");
    impl_->drawTM = tm;
}

Matrix3 ViewportGraphics::DrawTransform() const { return impl_->drawTM; }

IPoint3 ViewportGraphics::WorldToScreen(const Point3& p) const {
    if (HostTraceEnabled())
        HostTrace("WorldToScreen " + Pt(p));
    double cx = 0.0, cy = 0.0;
    // Only the transforms and the window size are read, so the frame need not be brought up to
    // date.
    Project(*impl_->owner, p * impl_->drawTM, cx, cy);
    return IPoint3(FloorBounded(cx), FloorBounded(cy), 0);
}

void ViewportGraphics::SetGraphicsColor(GraphicsColorKind kind, float r, float g, float b) {
    // Every kind other than the clear colour sets the line colour. Values are stored unclamped,
    // and ToByte limits them when they are used.
    const bool clear = kind == kGraphicsClearColor;
    if (HostTraceEnabled())
        HostTrace(std::string("SetGraphicsColor ") + (clear ? "clear " : "line ") + Num(r) + " " +
                  Num(g) + " " + Num(b));
    (clear ? impl_->clearColor : impl_->lineColor) = Point3(r, g, b);
}

void ViewportGraphics::ClearGraphicsRect(const GraphicsRect& rect) {
    if (HostTraceEnabled())
        HostTrace("ClearGraphicsRect " + std::to_string(rect.left) + " " + std::to_string(rect.top) +
                  " " + std::to_string(rect.right) + " " + std::to_string(rect.bottom));
    // A pending redraw must happen before the fill; done later, it would paint over the cleared
    // area.
    ViewBringCurrent(impl_->owner, false);
    const int w = impl_->owner->width, h = impl_->owner->height;
    const int l = std::max(rect.left, 0), t = std::max(rect.top, 0);
    // Right and bottom are exclusive: 10 to 12 fills columns 10 and 11. An empty or inverted
    // rectangle fills nothing.
    const int r = std::min(rect.right, w), b = std::min(rect.bottom, h);
    const std::uint8_t rgb[3] = {ToByte(impl_->clearColor.x), ToByte(impl_->clearColor.y),
                                 ToByte(impl_->clearColor.z)};
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) PutPixel(*impl_, x, y, rgb);
}

void ViewportGraphics::DrawGraphicsPolyline(int count, const Point3* points, const Point3* colors,
                                            bool closed) {
    (void)colors;
    if (HostTraceEnabled())
        HostTrace("DrawGraphicsPolyline " + std::to_string(count) + (closed ? " closed" : " open"));
    if (count < 1 || !points) return;
    // As in ClearGraphicsRect, an outstanding redraw comes first so that it cannot erase these
    // lines later.
    ViewBringCurrent(impl_->owner, false);
    const HostViewport::Impl& vp = *impl_->owner;
    std::vector<double> xs(static_cast<std::size_t>(count)), ys(static_cast<std::size_t>(count));
    ViewPolylineRecord rec;
    rec.closed = closed;
    rec.color = impl_->lineColor;
    for (int i = 0; i < count; ++i) {
        // The continuous positions are kept for clipping and drawing; the record gets whole
        // pixels, the same values WorldToScreen returns.
        Project(vp, points[i] * impl_->drawTM, xs[i], ys[i]);
        rec.screen.emplace_back(FloorBounded(xs[i]), FloorBounded(ys[i]));
    }
    const std::uint8_t rgb[3] = {ToByte(impl_->lineColor.x), ToByte(impl_->lineColor.y),
                                 ToByte(impl_->lineColor.z)};
    if (count == 1) {
        DrawLine(*impl_, xs[0], ys[0], xs[0], ys[0], rgb);
    } else {
        for (int i = 0; i + 1 < count; ++i) DrawLine(*impl_, xs[i], ys[i], xs[i + 1], ys[i + 1], rgb);
        // With two points the closing segment would only retrace the first, so it needs at least
        // three.
        if (closed && count > 2) DrawLine(*impl_, xs[count - 1], ys[count - 1], xs[0], ys[0], rgb);
    }
    // Kept for the tests that check what was drawn, as the host call trace is: only while the
    // trace is on, and within its capacity.
    if (HostTraceEnabled()) {
        if (impl_->polylines.size() < kHostTraceCapacity)
            impl_->polylines.push_back(std::move(rec));
        else
            ++impl_->droppedPolylines;
    }
}

void ViewportGraphics::EnlargeUpdateRect(const GraphicsRect* rect) {
    if (HostTraceEnabled())
        HostTrace(rect ? "EnlargeUpdateRect " + std::to_string(rect->left) + " " +
                             std::to_string(rect->top) + " " + std::to_string(rect->right) + " " +
                             std::to_string(rect->bottom)
                       : std::string("EnlargeUpdateRect all"));
    const int w = impl_->owner->width, h = impl_->owner->height;
    GraphicsRect r = rect ? *rect : GraphicsRect(0, 0, w, h);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, w);
    r.bottom = std::min(r.bottom, h);
    // A rectangle that is empty or wholly outside the window leaves the pending area as it was.
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (!impl_->updatePending) {
        impl_->update = r;
        impl_->updatePending = true;
    } else {
        // Grows to the box around both: (0, 0, 10, 10) and (20, 20, 30, 30) give (0, 0, 30, 30),
        // including the gap between them.
        impl_->update.left = std::min(impl_->update.left, r.left);
        impl_->update.top = std::min(impl_->update.top, r.top);
        impl_->update.right = std::max(impl_->update.right, r.right);
        impl_->update.bottom = std::max(impl_->update.bottom, r.bottom);
    }
}

void ViewportGraphics::UpdateGraphicsScreen() {
    HostTrace("UpdateGraphicsScreen");
    ++impl_->updateCount;
    // The old rectangle may stay in place, because the next EnlargeUpdateRect overwrites it while
    // nothing is pending.
    impl_->updatePending = false;
}

// Meant to be called twice: a null buffer returns the size needed, and a second call copies. A
// buffer that is too small returns 0 and is not written to.
std::size_t ViewportGraphics::CopyWindowImage(void* buffer, std::size_t capacity) const {
    if (HostTraceEnabled())
        HostTrace(buffer ? "CopyWindowImage copy" : "CopyWindowImage size");
    const int w = impl_->owner->width, h = impl_->owner->height;
    // Four bytes per pixel keep each row a multiple of four, as the bitmap format requires, so no
    // padding is added. A 640 x 480 window needs 1228800 bytes plus the header.
    const std::size_t pixelBytes = static_cast<std::size_t>(w) * h * 4;
    const std::size_t total = sizeof(BITMAPINFOHEADER) + pixelBytes;
    if (!buffer) return total;
    if (capacity < total) return 0;
    // Deep, because the pixels are about to be read: mesh edits that gave no notice must show in
    // the copy.
    ViewBringCurrent(impl_->owner, true);
    BITMAPINFOHEADER hdr{};
    hdr.biSize = sizeof(BITMAPINFOHEADER);
    hdr.biWidth = w;
    hdr.biHeight = h;  // bottom-up
    hdr.biPlanes = 1;
    hdr.biBitCount = 32;
    hdr.biCompression = kDibUncompressed;
    hdr.biSizeImage = static_cast<std::uint32_t>(pixelBytes);
    unsigned char* out = static_cast<unsigned char*>(buffer);
    std::memcpy(out, &hdr, sizeof hdr);
    unsigned char* px = out + sizeof hdr;
    for (int row = 0; row < h; ++row) {
        // The frame starts with the top row and the bitmap with the bottom one, so with h = 480
        // output row 0 reads frame row 479.
        const std::uint8_t* src = &impl_->frame[static_cast<std::size_t>(h - 1 - row) * w * 3];
        unsigned char* dst = px + static_cast<std::size_t>(row) * w * 4;
        for (int x = 0; x < w; ++x) {
            // The frame stores red, green, blue; 32-bit bitmap pixels are blue, green, red and an
            // unused byte.
            dst[4 * x + 0] = src[3 * x + 2];
            dst[4 * x + 1] = src[3 * x + 1];
            dst[4 * x + 2] = src[3 * x + 0];
            dst[4 * x + 3] = 0;
        }
    }
    return total;
}

// ---- cursor ---------------------------------------------------------------------------------

BOOL GetCursorPos(POINT* point) {
    // The position is the one kept in ViewState, in screen coordinates, not the real mouse.
    HostTrace("GetCursorPos");
    if (!point) return FALSE;
    *point = State().cursor;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    HostTrace("ScreenToClient");
    if (!point) return FALSE;
    for (int i = 0; i < ViewCount(); ++i) {
        HostViewport::Impl* vp = ViewAt(i);
        if (static_cast<void*>(&vp->windowTag) == window) {
            // Converts in place by taking off the window's screen origin: an origin of 100 turns
            // 150 into 50. An unknown window returns FALSE and leaves the point untouched.
            point->x -= vp->originX;
            point->y -= vp->originY;
            return TRUE;
        }
    }
    return FALSE;
}
