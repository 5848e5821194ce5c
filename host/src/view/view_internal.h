// Internal state of the viewports, shared by the viewport code and its hostctl.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/geom.h"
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
    std::vector<ViewPolylineRecord> polylines;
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
void ViewSetCursor(int x, int y);
constexpr int kViewMaxSide = 8192;
