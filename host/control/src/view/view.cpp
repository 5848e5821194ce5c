// hostctl for viewports, the cursor, frame-buffer windows and spline failures.
#include "hostctl/view.h"

#include <cmath>
#include <stdexcept>

#include "bitmap/bitmap_internal.h"
#include "host/core/trace.h"
#include "spline/spline_internal.h"
#include "view/view_internal.h"

namespace {

// Drives and inspects state that lives in the internal view, bitmap and spline modules; nothing is
// stored here apart from three colour constants. Calls that take a viewport index resolve it
// through ViewAt and, on null, return false, null, zero or an empty result without changing
// anything. Setters check their whole input before they touch the viewport, and the two background
// setters then repaint it. The framebuffer readers bring the viewport current before they copy
// pixels, while the polyline and update-count readers return what has been recorded so far.
ViewCamera ToCamera(const HostCtlCamera& c) {
    ViewCamera v;
    v.perspective = c.perspective;
    v.fov = c.fov;
    v.orthoWidth = c.orthoWidth;
    v.cameraTM = c.cameraTM;
    return v;
}

// Both sides must lie in 1..kViewMaxSide, so zero and negative sizes are refused before they reach
// ViewAdd or ViewSetSize.
bool SizeValid(int width, int height) {
    return width >= 1 && height >= 1 && width <= kViewMaxSide && height <= kViewMaxSide;
}

}  // namespace

// Builds a camera-to-world matrix whose rows are the camera's x, y and z axes and its position.
// With eye (0,0,10), target at the origin and up (0,1,0), z is (0,0,1), x is (1,0,0) and y is
// (0,1,0).
Matrix3 HostCtlLookAt(const Point3& eye, const Point3& target, const Point3& up) {
    Point3 z = (eye - target).Normalize();  // towards the viewer
    // Normalize gives zero when eye and target coincide; world Z then stands in, so the matrix
    // still has three real axes.
    if (z.LengthSquared() == 0.0f) z = Point3(0.0f, 0.0f, 1.0f);
    Point3 x = (up ^ z).Normalize();
    if (x.LengthSquared() == 0.0f) {
        // Up along the view direction: take any axis across it.
        const Point3 alt = std::fabs(z.x) < 0.9f ? Point3(1.0f, 0.0f, 0.0f) : Point3(0.0f, 1.0f, 0.0f);
        // The 0.9 limit keeps alt well away from z, so this cross product cannot vanish. For z =
        // (0,0,1), alt is the X axis and x becomes (0,-1,0).
        x = (alt ^ z).Normalize();
    }
    // z and x are perpendicular unit vectors, so y has unit length without another Normalize.
    const Point3 y = z ^ x;
    return Matrix3(x, y, z, eye);
}

int HostCtlViewportCount() { return ViewCount(); }

int HostCtlAddViewport(const HostCtlCamera& camera, int width, int height) {
    const ViewCamera cam = ToCamera(camera);
    // Returns -1 before ViewAdd runs, so a refused request adds no viewport.
    if (!ViewCameraValid(cam) || !SizeValid(width, height)) return -1;
    return ViewAdd(cam, width, height);
}

bool HostCtlSetViewportCamera(int index, const HostCtlCamera& camera) {
    HostViewport::Impl* vp = ViewAt(index);
    const ViewCamera cam = ToCamera(camera);
    if (!vp || !ViewCameraValid(cam)) return false;
    ViewSetCamera(vp, cam);
    return true;
}

bool HostCtlSetViewportSize(int index, int width, int height) {
    HostViewport::Impl* vp = ViewAt(index);
    if (!vp || !SizeValid(width, height)) return false;
    ViewSetSize(vp, width, height);
    return true;
}

// Stores the origin without a repaint. HostCtlSetCursorClientPos and HostCtlQueueMouse add it to
// client coordinates, so set it before calling them.
bool HostCtlSetViewportScreenOrigin(int index, int x, int y) {
    HostViewport::Impl* vp = ViewAt(index);
    if (!vp) return false;
    vp->originX = x;
    vp->originY = y;
    return true;
}

bool HostCtlSetActiveViewport(int index) {
    if (!ViewAt(index)) return false;
    ViewSetActiveIndex(index);
    return true;
}

int HostCtlActiveViewportIndex() { return ViewActiveIndex(); }

HostViewport* HostCtlViewport(int index) {
    HostViewport::Impl* vp = ViewAt(index);
    return vp ? vp->face : nullptr;
}

// The handle is the address of the viewport's windowTag. HostCtlQueueMouse compares against the
// same address to recognise the viewport.
HWND HostCtlViewportWindow(int index) {
    HostViewport::Impl* vp = ViewAt(index);
    return vp ? static_cast<HWND>(&vp->windowTag) : nullptr;
}

int HostCtlViewportAcquireBalance() { return ViewAcquireBalance(); }

void HostCtlSetCursorPos(int screenX, int screenY) { ViewSetCursor(screenX, screenY); }

bool HostCtlSetCursorClientPos(int index, int clientX, int clientY) {
    HostViewport::Impl* vp = ViewAt(index);
    if (!vp) return false;
    // With origin (100,50), client position (5,6) becomes screen position (105,56).
    ViewSetCursor(vp->originX + clientX, vp->originY + clientY);
    return true;
}

bool HostCtlSetViewportBackground(int index, const HostCtlImage& image) {
    HostViewport::Impl* vp = ViewAt(index);
    // The image must match the viewport exactly, with three bytes per pixel; the cast makes the
    // product size_t, so it is not limited to the int range.
    if (!vp || image.width != vp->width || image.height != vp->height ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        return false;
    vp->graphics->background = image.rgb;
    vp->graphics->backgroundIsImage = true;
    ViewRepaint(vp);
    return true;
}

bool HostCtlSetViewportBackgroundColor(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    HostViewport::Impl* vp = ViewAt(index);
    if (!vp) return false;
    ViewportGraphics::Impl& gw = *vp->graphics;
    gw.backgroundColor[0] = r;
    gw.backgroundColor[1] = g;
    gw.backgroundColor[2] = b;
    gw.background.clear();  // rebuilt in the new colour
    ViewRepaint(vp);
    return true;
}

bool HostCtlRedrawViewport(int index) {
    HostViewport::Impl* vp = ViewAt(index);
    if (!vp) return false;
    ViewRedraw(vp);
    return true;
}

void HostCtlSetSceneDrawing(bool on) { ViewSetSceneDrawing(on); }
bool HostCtlSceneDrawing() { return ViewSceneDrawing(); }

const std::uint8_t kHostCtlSceneFaceColor[3] = {176, 176, 176};
const std::uint8_t kHostCtlSceneWireColor[3] = {24, 24, 24};
const std::uint8_t kHostCtlSceneSelectionColor[3] = {255, 48, 32};

HostCtlImage HostCtlReadFramebuffer(int index) {
    HostCtlImage img;
    HostViewport::Impl* vp = ViewAt(index);
    if (!vp) return img;
    // Must come before the copy, so that the frame is read only after the viewport has been
    // brought current.
    ViewBringCurrent(vp, true);
    img.width = vp->width;
    img.height = vp->height;
    img.rgb = vp->graphics->frame;
    return img;
}

bool HostCtlFramebufferPixel(int index, int x, int y, std::uint8_t rgb[3]) {
    HostViewport::Impl* vp = ViewAt(index);
    // An out-of-range pixel returns here, leaving rgb untouched and the viewport not brought
    // current.
    if (!vp || x < 0 || y < 0 || x >= vp->width || y >= vp->height) return false;
    ViewBringCurrent(vp, true);
    // Rows are stored one after another, three bytes per pixel: at width 4, pixel (1,2) starts at
    // byte (2 * 4 + 1) * 3 = 27.
    const std::uint8_t* p = &vp->graphics->frame[(static_cast<std::size_t>(y) * vp->width + x) * 3];
    rgb[0] = p[0];
    rgb[1] = p[1];
    rgb[2] = p[2];
    return true;
}

std::vector<HostCtlPolyline> HostCtlDrawnPolylines(int index) {
    std::vector<HostCtlPolyline> out;
    HostViewport::Impl* vp = ViewAt(index);
    if (!vp) return out;
    // An empty list would otherwise look like "nothing was drawn". An unknown index has already
    // returned empty, so it does not throw.
    if (!HostTraceEnabled()) throw std::logic_error("the drawn polylines are read while the host trace is off");
    // A partial list is refused; HostCtlClearDrawRecords resets the dropped count and makes
    // reading possible again.
    if (vp->graphics->droppedPolylines > 0)
        throw std::logic_error("the drawn polylines are read after some were dropped past the trace's capacity");
    for (const ViewPolylineRecord& r : vp->graphics->polylines) {
        HostCtlPolyline p;
        p.screen = r.screen;
        p.closed = r.closed;
        p.color = r.color;
        out.push_back(std::move(p));
    }
    return out;
}

int HostCtlUpdateScreenCount(int index) {
    HostViewport::Impl* vp = ViewAt(index);
    return vp ? vp->graphics->updateCount : 0;
}

void HostCtlClearDrawRecords(int index) {
    HostViewport::Impl* vp = ViewAt(index);
    if (!vp) return;
    // The list and both counters are reset together, so later reads describe only what is drawn
    // after this call.
    vp->graphics->polylines.clear();
    vp->graphics->droppedPolylines = 0;
    vp->graphics->updateCount = 0;
}

std::vector<HostCtlShownBitmap> HostCtlShownBitmaps() {
    std::vector<HostCtlShownBitmap> out;
    for (const ShownWindow& w : BitmapShownWindows())
        out.push_back(HostCtlShownBitmap{w.title, w.bitmap, w.position, w.autonomous, w.saveButton,
                                         w.cropCallback, w.cloneSource});
    return out;
}

// The index is a position in BitmapShownWindows, the same order that HostCtlShownBitmaps returns.
bool HostCtlSaveShownBitmap(int index, const std::string& path) {
    const std::vector<ShownWindow>& windows = BitmapShownWindows();
    // The negative test comes first, because a negative index cast to size_t would turn into a
    // huge value.
    if (index < 0 || static_cast<std::size_t>(index) >= windows.size()) return false;
    return HostCtlSaveBitmapPng(windows[static_cast<std::size_t>(index)].bitmap, path);
}

bool HostCtlSaveBitmapPng(Bitmap* bitmap, const std::string& path) {
    std::string target = path;
    const std::size_t dot = target.find_last_of('.');
    const std::size_t slash = target.find_last_of('/');
    // A dot before the last slash belongs to a directory: "out/v1.2/shot" gains ".png", while
    // "shot.bmp" keeps its own extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) target += ".png";
    return BitmapSaveFile(bitmap, target) == kBitmapStatusSuccess;
}

int HostCtlLiveBitmapCount() { return BitmapLiveCount(); }
int HostCtlRefusedPixelRowCount() { return BitmapRefusedRowCount(); }

void HostCtlFailSplineSamples(int okSamples) { SplineSetFailSamples(okSamples); }
void HostCtlFailSplineCreation(bool on) { SplineSetFailCreation(on); }
int HostCtlLiveSplineShapeCount() { return SplineLiveShapes(); }
