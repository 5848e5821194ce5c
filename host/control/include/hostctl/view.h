// Control of the stand-in host's viewports, cursor, frame-buffer windows and spline failures.
// For tests, the command-line host and benchmarks only.
//
// After a reset there is one viewport, index 0, active: orthographic, looking down -Z from
// (0, 0, 100) with X to the right and Y up, 100 world units across a 640 x 480 client window at
// screen origin (0, 0), background uniform grey (96, 96, 96); the cursor at screen (0, 0); no
// frame-buffer windows; no spline failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/geom.h"
#include "host/core/types.h"

class HostViewport;
class Bitmap;

// ---- viewports ------------------------------------------------------------------------------

struct HostCtlCamera {
    bool perspective = false;
    float fov = kPi / 4.0f;        // perspective: horizontal field of view in radians (0..pi)
    float orthoWidth = 100.0f;     // orthographic: world units across the client width (> 0)
    Matrix3 cameraTM;              // camera to world; the camera looks down its -Z axis
};

// A camera at `eye` looking at `target`, with `up` giving the screen's upward direction.
// A degenerate direction or an up vector along it falls back to a valid frame.
Matrix3 HostCtlLookAt(const Point3& eye, const Point3& target, const Point3& up);

int HostCtlViewportCount();
// Adds a viewport (index returned) with the camera and client size; it is not made active.
int HostCtlAddViewport(const HostCtlCamera& camera, int width, int height);
// False (nothing changed) for an unknown index or invalid values (size below 1 or above 8192,
// field of view outside (0, pi), orthographic width not above 0, non-finite numbers).
bool HostCtlSetViewportCamera(int index, const HostCtlCamera& camera);
// Resizes the client window; the framebuffer is repainted from a background of the new size
// (a background image of another size is replaced by the uniform colour).
bool HostCtlSetViewportSize(int index, int width, int height);
// Screen position of the client area's top-left pixel.
bool HostCtlSetViewportScreenOrigin(int index, int x, int y);
bool HostCtlSetActiveViewport(int index);
int HostCtlActiveViewportIndex();
HostViewport* HostCtlViewport(int index);  // null for an unknown index
HWND HostCtlViewportWindow(int index);     // null for an unknown index

// Acquisitions not yet released (ViewActiveViewport / ViewViewportOfWindow minus releases).
int HostCtlViewportAcquireBalance();

// ---- cursor ---------------------------------------------------------------------------------

void HostCtlSetCursorPos(int screenX, int screenY);
// Places the cursor at a client position of a viewport (through its screen origin).
bool HostCtlSetCursorClientPos(int index, int clientX, int clientY);

// ---- framebuffer ----------------------------------------------------------------------------

struct HostCtlImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, top row first
};

// Sets the background of a viewport (what a redraw shows) and repaints its framebuffer with it.
// False for an unknown index or an image whose size differs from the client size or whose pixel
// vector has the wrong length.
bool HostCtlSetViewportBackground(int index, const HostCtlImage& image);
bool HostCtlSetViewportBackgroundColor(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// Redraws the viewport at once: the background, then the scene over it while scene drawing is on
// (what the core interface's redraw shows at the next read).
bool HostCtlRedrawViewport(int index);

// Scene drawing on redraw (on after a reset). Off, a redraw shows the plain background (changing
// the background or the size repaints only the background either way).
void HostCtlSetSceneDrawing(bool on);
bool HostCtlSceneDrawing();
// Colours of the scene drawing: faces (facing the viewer squarely; others darker, down to 35% at
// a grazing angle), the wire, and the edited object's selected vertices (3 x 3 marks at their
// WorldToScreen pixel), edges and faces (shaded like faces).
extern const std::uint8_t kHostCtlSceneFaceColor[3];
extern const std::uint8_t kHostCtlSceneWireColor[3];
extern const std::uint8_t kHostCtlSceneSelectionColor[3];
// The framebuffer as the screen shows it, brought up to date first as every read of the window
// is (empty image for an unknown index).
HostCtlImage HostCtlReadFramebuffer(int index);
// One framebuffer pixel, as HostCtlReadFramebuffer reads it (false outside the window or for an
// unknown index).
bool HostCtlFramebufferPixel(int index, int x, int y, std::uint8_t rgb[3]);

// Drawing statistics of a viewport's graphics window since the last reset or clear. The polylines
// are recorded only while the host trace is on (within its capacity), and reading them otherwise
// throws std::logic_error, as reading the trace does.
struct HostCtlPolyline {
    std::vector<IPoint2> screen;   // projected points
    bool closed = false;
    Point3 color;                  // line colour, 0..1
};
std::vector<HostCtlPolyline> HostCtlDrawnPolylines(int index);
int HostCtlUpdateScreenCount(int index);
void HostCtlClearDrawRecords(int index);

// ---- frame-buffer windows -------------------------------------------------------------------

// A frame-buffer window: its bitmap and the arguments of the Display call that last showed it.
struct HostCtlShownBitmap {
    std::string title;
    Bitmap* bitmap = nullptr;
    int position = 0;
    bool autonomous = false;
    bool saveButton = true;
    void* cropCallback = nullptr;
    Bitmap* cloneSource = nullptr;
};
// The frame-buffer windows in the order they were opened.
std::vector<HostCtlShownBitmap> HostCtlShownBitmaps();
// Writes the bitmap of window `index` like HostCtlSaveBitmapPng; false for an unknown index or a
// failed write.
bool HostCtlSaveShownBitmap(int index, const std::string& path);
// Writes any bitmap as an 8-bit image file (alpha when the bitmap carries it), in the format of
// the path's extension; a path without an extension gets ".png". False on a failed write.
bool HostCtlSaveBitmapPng(Bitmap* bitmap, const std::string& path);
// Bitmaps created or loaded and not yet deleted.
int HostCtlLiveBitmapCount();
// Pixel row reads and writes refused since the last reset because they did not lie wholly inside
// their image (or had no buffer): lets a test check that a tool bounds its own reads.
int HostCtlRefusedPixelRowCount();

// ---- splines --------------------------------------------------------------------------------

// Makes spline work fail: after `okSamples` more successful InterpolateShapeCurve calls, every
// further call throws SplineError. A negative count switches the failure off.
void HostCtlFailSplineSamples(int okSamples);
// Makes CreateShapeInstance throw SplineError while on.
void HostCtlFailSplineCreation(bool on);
// Spline shapes created and not yet released.
int HostCtlLiveSplineShapeCount();
