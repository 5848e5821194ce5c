// Internal state of the viewports, shared by the viewport code and its hostctl.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/geom.h"
#include "host/core/tab.h"
#include "host/view/viewport.h"

struct ViewCamera {
    bool perspective = false;
    float fov = kPi / 4.0f;
    float orthoWidth = 100.0f;
    Matrix3 cameraTM;
};

struct ViewPolylineRecord {
    std::vector<IPoint2> screen;
    bool closed = false;
    Point3 color;
};

struct ViewportGraphics::Impl {
    HostViewport::Impl* owner = nullptr;
    ViewportGraphics* face = nullptr;
    Matrix3 drawTM;
    Point3 lineColor{1.0f, 1.0f, 1.0f};
    Point3 clearColor{0.0f, 0.0f, 0.0f};
    std::vector<std::uint8_t> frame;       // width * height * 3, top row first
    std::vector<std::uint8_t> background;  // same layout
    bool backgroundIsImage = false;
    std::uint8_t backgroundColor[3] = {96, 96, 96};
    bool updatePending = false;
    GraphicsRect update;
    int updateCount = 0;
    std::vector<ViewPolylineRecord> polylines;  // while the host trace is on
    std::size_t droppedPolylines = 0;            // past the trace's capacity
    // Lazy drawing: the frame shows the background, the scene as it was when `drawnKey` and
    // `drawnContent` were taken, and what the tools drew since. A redraw request only sets
    // `redrawPending`; the scene is drawn when the window is read or drawn into while out of date.
    bool redrawPending = false;
    std::uint64_t drawnKey = 0;
    std::uint64_t drawnContent = 0;
};

struct HostViewport::Impl {
    HostViewport* face = nullptr;
    ViewportGraphics::Impl* graphics = nullptr;
    ViewCamera camera;
    Matrix3 viewTM;  // inverse of camera.cameraTM
    int width = 640, height = 480;
    int originX = 0, originY = 0;
    char windowTag = 0;  // its address is the window handle
};

// ---- state access (hostctl) -----------------------------------------------------------------

int ViewCount();
HostViewport::Impl* ViewAt(int index);  // null outside
int ViewActiveIndex();
void ViewSetActiveIndex(int index);
int ViewAdd(const ViewCamera& camera, int width, int height);
bool ViewCameraValid(const ViewCamera& camera);
void ViewSetCamera(HostViewport::Impl* vp, const ViewCamera& camera);
void ViewSetSize(HostViewport::Impl* vp, int width, int height);
// Repaints the framebuffer from the background (rebuilding a uniform background of the current
// size when no image is set).
void ViewRepaint(HostViewport::Impl* vp);
int ViewAcquireBalance();

// ---- projection (WorldToScreen's) and the scene drawing ---------------------------------------

// Continuous client position of a world point, and of a camera-space point.
void ViewProject(const HostViewport::Impl& vp, const Point3& world, double& cx, double& cy);
void ViewProjectCamera(const HostViewport::Impl& vp, const Point3& view, double& cx, double& cy);
// The pixel holding a continuous client coordinate (with WorldToScreen's snap and bounds).
int ViewPixelOf(double c);
// Liang-Barsky: narrows [t0, t1] of the segment (x0, y0)-(x1, y1) to the part inside the box;
// false when nothing is left.
bool ViewClipParameter(double x0, double y0, double x1, double y1, double loX, double loY, double hiX,
                       double hiY, double& t0, double& t1);

// FNV-style mixing of 64-bit words, taken in turn by four lanes (so that the multiplies overlap;
// the lanes rotate, which keeps them in registers), folded into one value at the end.
class ViewHash {
public:
    void Word(std::uint64_t w) {
        const std::uint64_t h = (a_ ^ w) * 0x100000001b3ULL;
        a_ = b_;
        b_ = c_;
        c_ = d_;
        d_ = h;
    }
    void Pair(std::uint32_t lo, std::uint32_t hi) { Word(lo | (static_cast<std::uint64_t>(hi) << 32)); }
    void Int(long long v) { Word(static_cast<std::uint64_t>(v)); }
    void Pointer(const void* p) { Word(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    void Point(const Point3& p) {
        Pair(Bits(p.x), Bits(p.y));
        Pair(Bits(p.z), 0u);
    }
    void Ints(const Tab<int>& list) {
        const int n = list.Count();
        Int(n);
        int k = 0;
        for (; k + 1 < n; k += 2) Pair(static_cast<std::uint32_t>(list[k]), static_cast<std::uint32_t>(list[k + 1]));
        if (k < n) Int(list[k]);
    }
    static std::uint32_t Bits(float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    std::uint64_t Value() const {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        for (std::uint64_t l : {a_, b_, c_, d_}) h = (h ^ l ^ (l >> 29)) * 0x100000001b3ULL;
        return h;
    }

private:
    std::uint64_t a_ = 0xcbf29ce484222325ULL, b_ = 0x84222325cbf29ce4ULL, c_ = 0x9e3779b97f4a7c15ULL,
                  d_ = 0xc2b2ae3d27d4eb4fULL;
};

// Colours of the scene drawing (r, g, b bytes).
struct SceneDrawColors {
    std::uint8_t face[3];
    std::uint8_t wire[3];
    std::uint8_t selection[3];
};
// Draws every scene node over the viewport's framebuffer (scene/scene_draw.cpp).
void ViewDrawScene(HostViewport::Impl* vp, const SceneDrawColors& colors);
// A key of what host changes touch in the scene drawing, cheap to take (nodes, their pipelines'
// revisions and transforms, the edited object, the meshes' levels and counts, the time).
std::uint64_t ViewSceneSignature();
// A hash of everything the scene drawing reads from the meshes (positions, drawn flags, edges,
// corners, triangulation): catches direct writes into the arrays that no change notice told of.
// Linear in the meshes' size.
std::uint64_t ViewSceneContent();
// Repaints the framebuffer from the background, then draws the scene over it while scene
// drawing is on: what a redraw of the viewports shows. Done at once.
void ViewRedraw(HostViewport::Impl* vp);
// Marks the viewport out of date: the scene is redrawn when the window is next read or drawn into.
void ViewRequestRedraw(HostViewport::Impl* vp);
// Brings the window up to date before it is read (`deep`: the meshes' content is compared too)
// or drawn into (the cheap key only, so the tools' many small drawings stay cheap).
void ViewBringCurrent(HostViewport::Impl* vp, bool deep);
// Scene drawing on redraw (on after a reset).
void ViewSetSceneDrawing(bool on);
bool ViewSceneDrawing();
void ViewSetCursor(int x, int y);
constexpr int kViewMaxSide = 8192;
