// The viewport canvas's state and the steps that the canvas calls (canvas.cpp), the wire overlay
// (wire_overlay.cpp) and the projection into a texture (projection.cpp) share. Internal to
// texture/.
#pragma once

#include <vector>

#include "host/bitmap/bitmap.h"
#include "host/core/bitarray.h"
#include "host/core/geom.h"

class Interface;
class HostViewport;
class ViewportGraphics;
class SceneNode;
class Mesh;

namespace texture_detail {

// The canvas between MeshWVCSetup and MeshWVCEnd. It owns its three bitmaps: whoever puts a new
// bitmap into one of the places deletes the one it replaces.
struct CanvasState {
    Bitmap* canvasBitmap = nullptr;     // type 7: the painted image, canvas-window sized
    Bitmap* referenceBitmap = nullptr;  // type 7 (or a loaded image): what the canvas started as
    Bitmap* brushBitmap = nullptr;      // type 6, size x size: red is the brush strength
    // The painted region: grown by painting and cloning, reset by setup, kept by end.
    float minX = 1000000.0f, minY = 1000000.0f, maxX = -1000000.0f, maxY = -1000000.0f;
    // The pixels under the last brush square's outline, to take it off the viewport again.
    std::vector<Point2> gizmoPositions;
    std::vector<Point3> gizmoColors;
    // Faces of the culled snapshot mesh hit under the mouse.
    BitArray hitFaces;

    bool Active() const { return canvasBitmap != nullptr; }
    void ResetDirtyRect() {
        minX = minY = 1000000.0f;
        maxX = maxY = -1000000.0f;
    }
};

// The one canvas of the library.
CanvasState& Canvas();

// Deletes the bitmap in `slot` (if any) and puts `fresh` there.
void ReplaceBitmap(Bitmap*& slot, Bitmap* fresh);

// The active viewport and its graphics window for the length of a call: acquired on
// construction, released on every way out.
class ActiveView {
public:
    ActiveView();
    ~ActiveView();
    ActiveView(const ActiveView&) = delete;
    ActiveView& operator=(const ActiveView&) = delete;
    HostViewport* viewport() const { return vp_; }
    ViewportGraphics* graphics() const { return gw_; }

private:
    Interface* ip_;
    HostViewport* vp_;
    ViewportGraphics* gw_;
};

// The snapshot node's evaluated triangle mesh at the script's time (the host keeps it, so faces
// deleted from it stay deleted for later calls), or null when the node evaluates to none.
Mesh* SnapshotMesh(SceneNode* node);

// Deletes the set faces from the mesh in place, then its isolated vertices and map vertices, and
// drops its topology cache.
void DeleteFacesInPlace(Mesh& mesh, const BitArray& faces);

// Deletes in place every face of the mesh that does not face the viewer along `axis` (object
// space): d . ((c1 - c0) x (c2 - c0)) below 1e-7, so edge-on faces go too, and faces naming a
// vertex outside the mesh.
void DeleteBackFaces(Mesh& mesh, const Point3& axis);

// The one-sided ray test of the canvas: corners in the order (c2, c1, c0) as the ray meets the
// front of (c1 - c0) x (c2 - c0); a degenerate or edge-on triangle (determinant <= 0) is never
// hit. The ray parameter may be negative.
bool CanvasRayHit(const Point3& o, const Point3& d, const Point3& c0, const Point3& c1,
                  const Point3& c2, float& distance);

// Reads `n` pixels of row y from x into `out`; pixels outside the bitmap (or all of them for a
// null bitmap) are taken from `fallback` when given, else left as they are.
void ReadRowClipped(const Bitmap* bm, int x, int y, int n, BMM_Color_fl* out,
                    const BMM_Color_fl* fallback);

// Draws the front faces of the node's Editable Poly mesh near the brush square of `size` at
// `mouse` as closed polylines in `color` (0..255). Nothing when the node has no Editable Poly.
void DrawWireUnderBrush(SceneNode* polyNode, ViewportGraphics& gw, HostViewport& vp,
                        const Point2& mouse, int size, const Point3& color);
// Drops what the wire overlay keeps between calls (tests, canvas end).
void ResetWireOverlay();

}  // namespace texture_detail
