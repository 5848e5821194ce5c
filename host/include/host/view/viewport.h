// Viewports and their graphics windows.
//
// Each viewport has a camera, a client window of a fixed pixel size placed at a screen origin,
// a window handle and a graphics window that draws into a real framebuffer of the client size.
//
// Conventions:
// - Client pixels: x to the right, y downwards, (0, 0) the top-left pixel. Pixel (i, j) covers the
//   continuous client area [i, i + 1) x [j, j + 1); ViewportRayAt takes continuous coordinates, so
//   ViewportRayAt(i + 0.5, j + 0.5) is the ray through the centre of pixel (i, j) and
//   ViewportRayAt(i, j) the ray through its top-left corner.
// - Camera space: the camera looks down its own -Z axis, X to the right, Y up. The view matrix
//   (world to view) is the inverse of the camera's transform, so the third row of its inverse is
//   the view axis in world space, pointing from the scene towards the viewer.
// - Perspective: horizontal field of view across the client width. Orthographic: a width in
//   world units across the client width; rays start on the camera's plane (view z = 0).
//
// Every operation appends a record to the host call trace.
#pragma once

#include <cstddef>

#include "host/core/geom.h"
#include "host/core/types.h"

class ViewportGraphics;

// A client rectangle from (left, top) included to (right, bottom) excluded; (x, y) to
// (x + 1, y + 1) is the single pixel (x, y).
struct GraphicsRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    GraphicsRect() = default;
    GraphicsRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
};

// Which colour SetGraphicsColor sets.
enum GraphicsColorKind {
    kGraphicsLineColor = 0,   // polylines
    kGraphicsClearColor = 1,  // ClearGraphicsRect
};

class HostViewport {
public:
    HostViewport(const HostViewport&) = delete;
    HostViewport& operator=(const HostViewport&) = delete;

    // The viewport's window handle (for ScreenToClient and window messages).
    HWND ViewportWindow() const;
    // Client size in pixels.
    int ClientWidth() const;
    int ClientHeight() const;
    bool IsPerspective() const;

    // World-to-view transform.
    Matrix3 ViewportViewMatrix() const;
    void ViewportViewMatrix(Matrix3& out) const { out = ViewportViewMatrix(); }

    // The viewport's graphics window (owned by the viewport; never null).
    ViewportGraphics* ViewportGraphicsOf();

    // The world ray through a continuous client position: origin at the camera (perspective)
    // or on the camera plane (orthographic); unit direction into the scene.
    WorldRay ViewportRayAt(float x, float y) const;
    void ViewportRayAt(float x, float y, WorldRay& out) const { out = ViewportRayAt(x, y); }

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    friend struct ViewportAccess;
    explicit HostViewport(Impl* impl) : impl_(impl) {}
    ~HostViewport() = default;
    Impl* impl_;
};

class ViewportGraphics {
public:
    ViewportGraphics(const ViewportGraphics&) = delete;
    ViewportGraphics& operator=(const ViewportGraphics&) = delete;

    int ClientWidth() const;
    int ClientHeight() const;

    // The transform applied to every point given to WorldToScreen and DrawGraphicsPolyline
    // (object to world; identity to pass world points). It stays until set again.
    void SetDrawTransform(const Matrix3& tm);
    Matrix3 DrawTransform() const;

    // Projects a point (through the drawing transform and the camera) to integer client pixels:
    // x and y are the pixel that holds the continuous client position, so a point on
    // ViewportRayAt(x, y) gives back the pixel that contains (x, y); a position less than 1/1000
    // pixel below a pixel boundary counts as on it, so rays through integer positions (pixel
    // corners) project back despite rounding. No depth is reported (z is always 0). Positions
    // are not clipped to the window; they are bounded to +-1e9 (points behind a perspective
    // camera project through a minimal depth instead of dividing by zero).
    IPoint3 WorldToScreen(const Point3& p) const;

    // Sets the line or clear colour; components 0..1 (clamped when drawn).
    void SetGraphicsColor(GraphicsColorKind kind, float r, float g, float b);
    void SetGraphicsColor(GraphicsColorKind kind, const Point3& rgb) {
        SetGraphicsColor(kind, rgb.x, rgb.y, rgb.z);
    }

    // Fills the rectangle (clipped to the window) with the clear colour. Like every drawing
    // call, first brings an out-of-date window up to date (ViewRedrawViewports).
    void ClearGraphicsRect(const GraphicsRect& rect);

    // Draws a polyline through `count` points (each through the drawing transform and the camera)
    // in the line colour; `closed` adds the segment from the last point back to the first.
    // Per-vertex colours are accepted for the interface's sake and not used (may be null).
    void DrawGraphicsPolyline(int count, const Point3* points, const Point3* colors, bool closed);

    // Adds a rectangle to the region that the next UpdateGraphicsScreen pushes; null means the
    // whole window.
    void EnlargeUpdateRect(const GraphicsRect* rect);
    // Pushes the update region to the screen and empties it.
    void UpdateGraphicsScreen();

    // Copies the window image as a device-independent bitmap (host/view/dib.h): with a null
    // buffer returns the byte size needed; with a buffer of at least that many bytes fills it and
    // returns the same size; a smaller buffer gets nothing and the result is 0. The image copied
    // is the window brought up to date (ViewRedrawViewports).
    std::size_t CopyWindowImage(void* buffer, std::size_t capacity) const;

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    friend struct ViewportAccess;
    explicit ViewportGraphics(Impl* impl) : impl_(impl) {}
    ~ViewportGraphics() = default;
    Impl* impl_;
};

// Acquisition, forwarded by the core interface (HostActiveViewport, HostViewportOfWindow,
// HostReleaseViewport). Viewports belong to the host; acquiring counts a use and releasing ends
// it (hostctl reads the balance). The active viewport always exists. These three append their
// own trace records ("HostActiveViewport", "HostViewportOfWindow", "HostReleaseViewport"), so a
// forwarding caller needs none.
HostViewport* ViewActiveViewport();
// The viewport whose window is `window`, or null when no viewport has that window.
HostViewport* ViewViewportOfWindow(HWND window);
// Ends a use; a null viewport is ignored.
void ViewReleaseViewport(HostViewport* viewport);

// Marks every viewport out of date; for the core interface's redraw. A viewport out of date is
// drawn when its window is next read (CopyWindowImage, hostctl's framebuffer reads) or drawn into
// (ClearGraphicsRect, DrawGraphicsPolyline): its framebuffer repainted from its background image,
// discarding what drawing calls painted since, and the scene drawn over it (unless hostctl
// switched that off): every node's mesh through the camera by WorldToScreen's projection and
// pixel rule, faces flat-shaded with a depth buffer, the wire and then the selected edges over
// it, the edited object's selection of its current level in the selection colour, hidden and dead
// elements left out. Any change to what that drawing shows marks the viewport out of date as
// well: the objects' change notices and commands, undo and redo, levels, node transforms, the
// camera, and direct writes into the meshes' arrays (found when the window is read).
void ViewRedrawViewports();
