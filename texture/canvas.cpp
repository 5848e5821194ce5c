// The viewport canvas: a copy of the active viewport's image that a painting panel paints into
// dab by dab (brush colour with a blend mode, clone, erase), with a brush-square gizmo and an
// optional wire overlay drawn over the viewport, and the faces under the mouse collected for the
// projection into a texture (projection.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "baking.h"
#include "canvas_internal.h"
#include "frame.h"
#include "host/bitmap/bitmap.h"
#include "host/core/color.h"
#include "host/mesh/mesh.h"
#include "host/scene/core.h"
#include "host/scene/node.h"
#include "host/script/value.h"
#include "host/view/dib.h"
#include "host/view/viewport.h"
#include "texture.h"
#include "tool_state.h"
#include "toolkit.h"

using namespace texture_detail;

namespace {

CanvasState g_canvas;

ToolStateResetRegistrar reset_canvas([] {
    ReplaceBitmap(g_canvas.canvasBitmap, nullptr);
    ReplaceBitmap(g_canvas.referenceBitmap, nullptr);
    ReplaceBitmap(g_canvas.brushBitmap, nullptr);
    g_canvas = CanvasState();
    ResetWireOverlay();
});

constexpr float kByteScale = 0.003921569f;  // 1 / 255

int Trunc(float v) { return static_cast<int>(v); }

// ---- colours -----------------------------------------------------------------------------------

// A colour as a packed RGB word, each channel trunc(c x 255) held to 0..255.
DWORD PackRGB(float r, float g, float b) {
    auto byte = [](float c) -> DWORD {
        const float v = c * 255.0f;
        if (!(v > 0.0f)) return 0;
        if (v >= 255.0f) return 255;
        return static_cast<DWORD>(v);
    };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

// Modes 8 to 11: the hue, saturation and value bytes of the paint and base colours recombined.
Point3 BlendHSV(int mode, const Point3& c, const BMM_Color_fl& b) {
    const DWORD hc = RGBtoHSV(PackRGB(c.x, c.y, c.z));
    const DWORD hb = RGBtoHSV(PackRGB(b.r, b.g, b.b));
    const DWORD kHue = 0xff, kSat = 0xff00, kVal = 0xff0000;
    DWORD mixed = 0;
    switch (mode) {
        case 8: mixed = (hc & kHue) | (hb & (kSat | kVal)); break;   // hue of the paint
        case 9: mixed = (hc & kSat) | (hb & (kHue | kVal)); break;   // saturation of the paint
        case 10: mixed = (hc & (kHue | kSat)) | (hb & kVal); break;  // hue and saturation
        default: mixed = (hc & kVal) | (hb & (kHue | kSat)); break;  // value of the paint
    }
    const DWORD rgb = HSVtoRGB(mixed);
    return Point3(static_cast<float>(rgb & 0xff) * kByteScale,
                  static_cast<float>((rgb >> 8) & 0xff) * kByteScale,
                  static_cast<float>((rgb >> 16) & 0xff) * kByteScale);
}

float BlendChannel(int mode, float c, float b) {
    switch (mode) {
        case 1: return c;
        case 2: return c * b;
        case 3: return 1.0f - (1.0f - c) * (1.0f - b);
        case 4: {
            const double soft = static_cast<double>(c) * b * (1.0 - b);
            return static_cast<float>(b * (1.0f - (1.0f - c) * (1.0f - b)) + soft);
        }
        case 5: return c >= 0.5f ? 1.0f - (1.0f - c) * (1.0f - b) : c * b;
        case 6: return c >= b ? b : c;
        case 7: return c > b ? c : b;
        case 12: return std::min(b * 1.3f, 1.0f);
        case 13: return std::max(b * 2.0f - 1.0f, 0.0f);
        default: return c;
    }
}

// The paint colour `c` blended over the base pixel `b` by mode 1..13.
Point3 BlendCanvasColor(int mode, const Point3& c, const BMM_Color_fl& b) {
    if (mode >= 8 && mode <= 11) return BlendHSV(mode, c, b);
    return Point3(BlendChannel(mode, c.x, b.r), BlendChannel(mode, c.y, b.g), BlendChannel(mode, c.z, b.b));
}

// ---- bitmaps -------------------------------------------------------------------------------------

// A size x size type-6 brush made from the image file: the image resized into it with the
// high-quality filter. Null (nothing created) when the size is outside BakeSizeValid, the file
// does not load or the resize is refused. The loaded image is closed first when `close` is set,
// then deleted.
Bitmap* LoadBrush(const std::string& file, int size, bool close) {
    if (!BakeSizeValid(size, size)) return nullptr;
    BitmapInfo loadInfo(file.c_str());
    HeldBitmap loaded(TheManager->LoadBitmapFile(loadInfo));  // deleted on every way out
    if (!loaded.Get()) return nullptr;
    BitmapInfo brushInfo(size, size, kBitmapType32);
    HeldBitmap brush(TheManager->CreateHostBitmap(brushInfo));
    if (!brush.Get()->Storage() ||
        !brush.Get()->Storage()->ResizeCopyImage(loaded.Get(), kCopyResizeHigh, BMM_Color_64(0, 0, 0, 0)))
        return nullptr;
    if (close) loaded.Get()->Close(loadInfo);
    return brush.Release();
}

// The canvas and the reference, both type 7, from the viewport's window image. False (nothing
// created) when the window gives no image.
bool CopyViewportImage(ViewportGraphics& gw, Bitmap*& canvas, Bitmap*& reference) {
    const std::size_t size = gw.CopyWindowImage(nullptr, 0);
    if (size < sizeof(BITMAPINFOHEADER)) return false;
    std::vector<unsigned char> dib(size);
    if (gw.CopyWindowImage(dib.data(), size) != size) return false;
    BitmapInfo info(gw.ClientWidth(), gw.ClientHeight(), kBitmapType64);
    HeldBitmap c(TheManager->CreateHostBitmap(info));
    c.Get()->FromDib(dib.data(), size);
    HeldBitmap r(TheManager->CreateHostBitmap(info));
    r.Get()->FromDib(dib.data(), size);
    canvas = c.Release();
    reference = r.Release();
    return true;
}

BMM_Color_fl Mix(const BMM_Color_fl& a, const BMM_Color_fl& b, float e) {
    return BMM_Color_fl((1.0f - e) * a.r + e * b.r, (1.0f - e) * a.g + e * b.g, (1.0f - e) * a.b + e * b.b, 0.0f);
}

// Plots one canvas pixel into the viewport as a 1 x 1 cleared rectangle.
void Plot(ViewportGraphics& gw, int x, int y, const BMM_Color_fl& px) {
    gw.SetGraphicsColor(kGraphicsClearColor, px.r, px.g, px.b);
    gw.ClearGraphicsRect(GraphicsRect(x, y, x + 1, y + 1));
}

// ---- gizmo ---------------------------------------------------------------------------------------

// Takes the previous brush square off the viewport by replotting the pixels saved under it.
void RestoreGizmoPixels(ViewportGraphics& gw) {
    const CanvasState& c = g_canvas;
    for (std::size_t i = 0; i < c.gizmoPositions.size(); ++i) {
        const Point2& p = c.gizmoPositions[i];
        const Point3& col = c.gizmoColors[i];
        gw.SetGraphicsColor(kGraphicsClearColor, col.x, col.y, col.z);
        gw.ClearGraphicsRect(GraphicsRect(Trunc(p.x), Trunc(p.y), Trunc(p.x + 1.0f), Trunc(p.y + 1.0f)));
    }
}

// Saves the canvas pixels under a square outline of `size` centred on the mouse and draws the
// outline in white. Near the canvas edge (the painting tests) it does nothing and the saved
// pixels stay. Only outline pixels inside the canvas are saved: at the right and bottom edges an
// odd size would reach one pixel beyond it.
void DrawBrushSquare(int size, ViewportGraphics& gw) {
    CanvasState& c = g_canvas;
    const Point2 m = GetViewportMousePos();
    const int W = c.canvasBitmap->Width(), H = c.canvasBitmap->Height();
    if (m.x > static_cast<float>(W - 2) || m.y > static_cast<float>(H - 2) || m.x < 1.0f || m.y < 1.0f) return;
    const float half = static_cast<float>(size) * 0.5f - 0.5f;
    float left = m.x - half, top = m.y - half;
    int nx = size, ny = size;
    if (left < 0.0f) {
        left = 0.0f;
        nx = Trunc(m.x + half);
    }
    if (top < 0.0f) {
        top = 0.0f;
        ny = Trunc(m.y + half);
    }
    float right = m.x + half;
    if (right > static_cast<float>(W - 1)) {
        nx = Trunc(static_cast<float>(nx) - (right - static_cast<float>(W)));
        right = static_cast<float>(W - 1);
    }
    float bottom = m.y + half;
    if (bottom > static_cast<float>(H - 1)) {
        ny = Trunc(static_cast<float>(ny) - (bottom - static_cast<float>(H)));
        bottom = static_cast<float>(H - 1);
    }
    if (nx < 0) nx = 0;
    if (ny < 0) ny = 0;

    c.gizmoPositions.clear();
    c.gizmoColors.clear();
    const int lx = Trunc(left), ty = Trunc(top), by = Trunc(bottom), rx = Trunc(right);
    const int inRow = std::max(0, std::min(nx, W - lx));
    std::vector<BMM_Color_fl> topRow(static_cast<std::size_t>(inRow)), bottomRow(static_cast<std::size_t>(inRow));
    if (inRow > 0) {
        c.canvasBitmap->GetPixels(lx, ty, inRow, topRow.data());
        c.canvasBitmap->GetPixels(lx, by, inRow, bottomRow.data());
    }
    auto save = [&](float x, float y, const BMM_Color_fl& px) {
        c.gizmoPositions.emplace_back(x, y);
        c.gizmoColors.emplace_back(px.r, px.g, px.b);
    };
    for (int j = 0; j < inRow; ++j) {
        save(left + static_cast<float>(j), top, topRow[static_cast<std::size_t>(j)]);
        save(left + static_cast<float>(j), bottom, bottomRow[static_cast<std::size_t>(j)]);
    }
    for (int i = 0; i < ny; ++i) {
        const int y = Trunc(top + static_cast<float>(i));
        if (y < 0 || y >= H) continue;
        BMM_Color_fl l, r;
        c.canvasBitmap->GetPixels(lx, y, 1, &l);
        save(left, top + static_cast<float>(i), l);
        if (rx >= 0 && rx < W) {
            c.canvasBitmap->GetPixels(rx, y, 1, &r);
            save(right, top + static_cast<float>(i), r);
        }
    }

    gw.SetGraphicsColor(kGraphicsClearColor, 1.0f, 1.0f, 1.0f);
    gw.ClearGraphicsRect(GraphicsRect(lx, ty, Trunc(left + static_cast<float>(nx)), Trunc(top + 1.0f)));
    gw.ClearGraphicsRect(GraphicsRect(lx, by, Trunc(left + static_cast<float>(nx)), Trunc(bottom + 1.0f)));
    gw.ClearGraphicsRect(GraphicsRect(lx, ty, Trunc(left + 1.0f), by));
    gw.ClearGraphicsRect(GraphicsRect(rx, ty, Trunc(right + 1.0f), by));
}

// The wire options of a painting call: read only when the wire is on.
struct WireOptions {
    bool show = false;
    SceneNode* node = nullptr;
    Point3 color;
};

WireOptions ReadWire(Value** args, int count, int at, const char* fn) {
    WireOptions w;
    w.show = ArgBool(args, count, at, fn);
    if (w.show) {
        w.node = ArgNode(args, count, at + 1, fn);
        w.color = ArgPoint3(args, count, at + 2, fn);
    }
    return w;
}

// What every painting call and the gizmo end with: the old square off, the wire, the new square,
// the whole window pushed to the screen.
Value* FinishDab(ActiveView& view, const Point2& mouse, const WireOptions& wire, int wireSize, int gizmoSize) {
    ViewportGraphics& gw = *view.graphics();
    RestoreGizmoPixels(gw);
    if (wire.show) DrawWireUnderBrush(wire.node, gw, *view.viewport(), mouse, wireSize, wire.color);
    DrawBrushSquare(gizmoSize, gw);
    gw.EnlargeUpdateRect(nullptr);
    gw.UpdateGraphicsScreen();
    return &ok;
}

int BrushSize() { return g_canvas.brushBitmap ? g_canvas.brushBitmap->Width() : 0; }

// The brush strengths (red) of `n` pixels of brush row y from x; zero where the brush has none.
void ReadBrushRow(int x, int y, int n, std::vector<BMM_Color_fl>& row) {
    row.assign(static_cast<std::size_t>(n), BMM_Color_fl());
    ReadRowClipped(g_canvas.brushBitmap, x, y, n, row.data(), nullptr);
}

// Clone and erase footprint: the square moved inside the canvas at the left edge, rows outside
// the canvas skipped.
struct SquareFootprint {
    int x0, nx, y0;
};

SquareFootprint MovedSquare(const Point2& m, int B, int W) {
    const float half = static_cast<float>(B) * 0.5f;
    SquareFootprint f;
    f.x0 = std::max(0, Trunc(m.x - half));
    f.nx = f.x0 + B > W ? W - f.x0 : B;
    f.y0 = Trunc(m.y - half);
    return f;
}

}  // namespace

// ---- shared with the wire overlay and the projection ---------------------------------------------

CanvasState& texture_detail::Canvas() { return g_canvas; }

void texture_detail::ReplaceBitmap(Bitmap*& slot, Bitmap* fresh) {
    if (slot && slot != fresh) slot->DeleteThis();
    slot = fresh;
}

namespace {

// No canvas any more: its bitmaps deleted, the gizmo and the wire overlay forgotten.
void EndCanvas() {
    CanvasState& c = g_canvas;
    ReplaceBitmap(c.canvasBitmap, nullptr);
    ReplaceBitmap(c.referenceBitmap, nullptr);
    ReplaceBitmap(c.brushBitmap, nullptr);
    c.gizmoPositions.clear();
    c.gizmoColors.clear();
    ResetWireOverlay();
}

}  // namespace

ActiveView::ActiveView() : ip_(GetCOREInterface()), vp_(ip_->HostActiveViewport()), gw_(nullptr) {
    if (vp_) gw_ = vp_->ViewportGraphicsOf();
}

ActiveView::~ActiveView() {
    if (vp_) ip_->HostReleaseViewport(vp_);
}

Mesh* texture_detail::SnapshotMesh(SceneNode* node) {
    if (!node) return nullptr;
    return node->NodeWorldState(ScriptCurrentTime()).TriMesh();
}

void texture_detail::DeleteFacesInPlace(Mesh& mesh, const BitArray& faces) {
    mesh.DeleteFaceSet(faces);
    mesh.DeleteIsoVerts();
    mesh.DeleteIsoMapVerts();
    mesh.InvalidateTopologyCache();
}

void texture_detail::DeleteBackFaces(Mesh& mesh, const Point3& axis) {
    BitArray back(mesh.numFaces);
    for (int i = 0; i < mesh.numFaces; ++i) {
        const Face& f = mesh.faces[static_cast<std::size_t>(i)];
        bool inside = true;
        for (int k = 0; k < 3; ++k) inside = inside && f.v[k] >= 0 && f.v[k] < mesh.numVerts;
        if (!inside) {
            back.Set(i);
            continue;
        }
        const Point3& c0 = mesh.verts[static_cast<std::size_t>(f.v[0])];
        const Point3& c1 = mesh.verts[static_cast<std::size_t>(f.v[1])];
        const Point3& c2 = mesh.verts[static_cast<std::size_t>(f.v[2])];
        if (static_cast<double>(axis % ((c1 - c0) ^ (c2 - c0))) < 1e-7) back.Set(i);
    }
    DeleteFacesInPlace(mesh, back);
}

bool texture_detail::CanvasRayHit(const Point3& o, const Point3& d, const Point3& c0, const Point3& c1,
                  const Point3& c2, float& distance) {
    RayTriangleHit hit;
    if (!RayHitsTriangle(o, d, c0, c1, c2, std::numeric_limits<float>::denorm_min(), hit)) return false;
    distance = hit.t;
    return std::isfinite(distance);
}

void texture_detail::ReadRowClipped(const Bitmap* bm, int x, int y, int n, BMM_Color_fl* out, const BMM_Color_fl* fallback) {
    const int W = bm ? bm->Width() : 0, H = bm ? bm->Height() : 0;
    int lo = x, hi = x + n;  // the part inside, [lo, hi)
    if (y < 0 || y >= H) lo = hi = x;
    lo = std::max(lo, 0);
    hi = std::min(hi, W);
    if (hi > lo) bm->GetPixels(lo, y, hi - lo, out + (lo - x));
    if (!fallback) return;
    for (int k = 0; k < n; ++k)
        if (x + k < lo || x + k >= hi) out[k] = fallback[k];
}

// ---- script functions ----------------------------------------------------------------------------

Value* MeshWVCSetup(Value** args, int count) {
    const std::string brushFile = ArgString(args, count, 0, "MeshWVCSetup");
    const int brushSize = ArgInt(args, count, 1, "MeshWVCSetup");
    SceneNode* node = ArgNode(args, count, 2, "MeshWVCSetup");
    Mesh* mesh = SnapshotMesh(node);
    if (!mesh) return &undefined;
    // The brush first: a file that does not load leaves the canvas as it was.
    HeldBitmap brush(LoadBrush(brushFile, brushSize, true));
    if (!brush.Get()) return &undefined;

    ActiveView view;
    ViewportGraphics& gw = *view.graphics();
    gw.SetDrawTransform(Matrix3());
    Bitmap* canvas = nullptr;
    Bitmap* reference = nullptr;
    if (!CopyViewportImage(gw, canvas, reference)) return &undefined;
    CanvasState& c = g_canvas;
    ReplaceBitmap(c.canvasBitmap, canvas);
    ReplaceBitmap(c.referenceBitmap, reference);
    ReplaceBitmap(c.brushBitmap, brush.Release());
    c.ResetDirtyRect();

    // Memory running out from here on would leave a canvas without its hit set: none is left.
    try {
        const Matrix3 objTM = node->NodeObjectTransform(ScriptCurrentTime());
        DeleteBackFaces(*mesh, ViewAxisInObjectSpace(view.viewport()->ViewportViewMatrix(), objTM));
        c.hitFaces.SetSize(mesh->numFaces);
    } catch (const std::bad_alloc&) {
        EndCanvas();
        throw;
    }
    return &ok;
}

Value* MeshWVCGetMap(Value** args, int count) {
    const std::string file = ArgString(args, count, 0, "MeshWVCGetMap");
    CanvasState& c = g_canvas;
    if (!c.Active()) return &undefined;
    BitmapInfo info(file.c_str());
    Bitmap* loaded = TheManager->LoadBitmapFile(info);
    if (!loaded) return &undefined;
    ReplaceBitmap(c.referenceBitmap, loaded);
    return &ok;
}

Value* MeshWVCSetBrush(Value** args, int count) {
    const std::string file = ArgString(args, count, 0, "MeshWVCSetBrush");
    const int size = ArgInt(args, count, 1, "MeshWVCSetBrush");
    CanvasState& c = g_canvas;
    if (!c.Active()) return &undefined;
    Bitmap* brush = LoadBrush(file, size, false);
    if (!brush) return &undefined;
    ReplaceBitmap(c.brushBitmap, brush);
    return &ok;
}

Value* MeshWVCGetPixelCol(Value** /*args*/, int /*count*/) {
    const Point2 m = GetViewportMousePos();
    const Bitmap* canvas = g_canvas.canvasBitmap;
    if (canvas && m.x >= 0.0f && m.x < static_cast<float>(canvas->Width()) && m.y >= 0.0f &&
        m.y < static_cast<float>(canvas->Height())) {
        BMM_Color_fl px;
        canvas->GetPixels(Trunc(m.x), Trunc(m.y), 1, &px);
        return new Point3Value(static_cast<float>(Trunc(px.r * 255.0f)), static_cast<float>(Trunc(px.g * 255.0f)),
                               static_cast<float>(Trunc(px.b * 255.0f)));
    }
    return new Point3Value(0.0f, 0.0f, 0.0f);
}

Value* MeshWVCEnd(Value** /*args*/, int /*count*/) {
    EndCanvas();
    return &ok;
}

Value* MeshWVCDrawGizmo(Value** args, int count) {
    const int useSize = ArgInt(args, count, 0, "MeshWVCDrawGizmo");
    const int size = useSize != 0 ? ArgInt(args, count, 1, "MeshWVCDrawGizmo") : 0;
    const WireOptions wire = ReadWire(args, count, 2, "MeshWVCDrawGizmo");
    if (!g_canvas.Active()) return &undefined;
    ActiveView view;
    const Point2 m = GetViewportMousePos();
    const int gizmo = useSize != 0 ? size : BrushSize();
    return FinishDab(view, m, wire, gizmo, gizmo);
}

Value* MeshWVCHitMesh(Value** args, int count) {
    SceneNode* node = ArgNode(args, count, 0, "MeshWVCHitMesh");
    if (!g_canvas.Active()) return &undefined;
    Mesh* mesh = SnapshotMesh(node);
    if (!mesh) return &undefined;
    ActiveView view;
    const Point2 m = GetViewportMousePos();
    const WorldRay ray = view.viewport()->ViewportRayAt(m.x, m.y);
    const Matrix3 toObject = Inverse(node->NodeObjectTransform(ScriptCurrentTime()));
    Matrix3 rotation = toObject;
    rotation.NoTrans();
    const Point3 o = ray.p * toObject;
    const Point3 d = rotation.VectorTransform(ray.dir);
    int best = -1;
    float nearest = 1000000.0f;
    for (int i = 0; i < mesh->numFaces; ++i) {
        const Face& f = mesh->faces[static_cast<std::size_t>(i)];
        if (f.v[0] < 0 || f.v[1] < 0 || f.v[2] < 0 || f.v[0] >= mesh->numVerts || f.v[1] >= mesh->numVerts ||
            f.v[2] >= mesh->numVerts)
            continue;
        float dist = 0.0f;
        if (CanvasRayHit(o, d, mesh->verts[static_cast<std::size_t>(f.v[0])], mesh->verts[static_cast<std::size_t>(f.v[1])],
                         mesh->verts[static_cast<std::size_t>(f.v[2])], dist) &&
            dist < nearest) {
            nearest = dist;
            best = i;
        }
    }
    // A face beyond the set (another node, or a node changed since setup) is not recorded.
    g_canvas.hitFaces.SetIfInside(best);
    return &ok;
}

Value* MeshWVCDraw(Value** args, int count) {
    const char* fn = "MeshWVCDraw";
    const Point3 color = ArgPoint3(args, count, 0, fn);
    const float opacity = ArgFloat(args, count, 1, fn);
    const int blendMode = ArgInt(args, count, 2, fn);
    const int source = ArgInt(args, count, 3, fn);
    const WireOptions wire = ReadWire(args, count, 4, fn);
    CanvasState& c = g_canvas;
    if (!c.Active() || blendMode < 1 || blendMode > 13 || (source != 1 && source != 2)) return &undefined;

    ActiveView view;
    ViewportGraphics& gw = *view.graphics();
    const Point2 m = GetViewportMousePos();
    const int W = c.canvasBitmap->Width(), H = c.canvasBitmap->Height();
    if (m.x > static_cast<float>(W - 2) || m.y > static_cast<float>(H - 2) || m.x < 1.0f || m.y < 1.0f)
        return &undefined;

    // The brush footprint, clipped to the canvas.
    const int B = BrushSize();
    const float half = static_cast<float>(B) * 0.5f;
    auto clip = [](float pos, float half_, int B_, int size, int& at, int& offset, int& n) {
        at = Trunc(pos - half_);
        offset = 0;
        n = B_;
        if (at < 0) {
            n = B_ + at;
            offset = -at;
            at = 0;
        }
        if (at + n > size) n = size - at;
        if (n < 0) n = 0;
    };
    int x0, bx, nx, y0, by, ny;
    clip(m.x, half, B, W, x0, bx, nx);
    clip(m.y, half, B, H, y0, by, ny);
    if (static_cast<float>(x0) < c.minX) c.minX = static_cast<float>(x0);
    if (static_cast<float>(x0 + nx) > c.maxX) c.maxX = static_cast<float>(x0 + nx);
    if (static_cast<float>(y0) < c.minY) c.minY = static_cast<float>(y0);
    if (static_cast<float>(y0 + ny) > c.maxY) c.maxY = static_cast<float>(y0 + ny);

    const float o = opacity * 0.01f;
    std::vector<BMM_Color_fl> canvasRow(static_cast<std::size_t>(nx)), refRow(static_cast<std::size_t>(nx)), brushRow;
    for (int r = 0; r < ny; ++r) {
        const int y = y0 + r;
        ReadRowClipped(c.canvasBitmap, x0, y, nx, canvasRow.data(), nullptr);
        // Where the reference has no pixel (a loaded image of another size) the canvas is the base.
        if (source == 2) ReadRowClipped(c.referenceBitmap, x0, y, nx, refRow.data(), canvasRow.data());
        ReadBrushRow(bx, by + r, nx, brushRow);
        for (int k = 0; k < nx; ++k) {
            BMM_Color_fl& px = canvasRow[static_cast<std::size_t>(k)];
            const float E = o * brushRow[static_cast<std::size_t>(k)].r;
            BMM_Color_fl next;
            if (source == 1) {
                const Point3 blend = BlendCanvasColor(blendMode, color, px);
                next = Mix(px, BMM_Color_fl(blend.x, blend.y, blend.z, 0.0f), E);
            } else {
                const BMM_Color_fl& ref = refRow[static_cast<std::size_t>(k)];
                const Point3 blend = BlendCanvasColor(blendMode, color, ref);
                const BMM_Color_fl painted = Mix(ref, BMM_Color_fl(blend.x, blend.y, blend.z, 0.0f), o);
                next = Mix(px, painted, E);
            }
            next.a = 0.0f;
            Plot(gw, x0 + k, y, next);
            px = next;
        }
        if (nx > 0) c.canvasBitmap->PutPixels(x0, y, nx, canvasRow.data());
    }
    return FinishDab(view, m, wire, nx, B);
}

Value* MeshWVCClone(Value** args, int count) {
    const char* fn = "MeshWVCClone";
    const float opacity = ArgFloat(args, count, 0, fn);
    const Point2 from = ArgPoint2(args, count, 1, fn);
    const Point2 to = ArgPoint2(args, count, 2, fn);
    const WireOptions wire = ReadWire(args, count, 3, fn);
    CanvasState& c = g_canvas;
    if (!c.Active()) return &undefined;

    ActiveView view;
    ViewportGraphics& gw = *view.graphics();
    const Point2 m = GetViewportMousePos();
    const int W = c.canvasBitmap->Width(), H = c.canvasBitmap->Height();
    if (m.x > static_cast<float>(W - 1)) return &undefined;
    const int B = BrushSize();
    const float half = static_cast<float>(B) * 0.5f;
    const SquareFootprint f = MovedSquare(m, B, W);
    const Point2 offset = to - from;
    const float fsx = static_cast<float>(f.x0) + offset.x, fsy = static_cast<float>(f.y0) + offset.y;
    // Tested as floats first, so an offset beyond the integer range never becomes a pixel number.
    if (!(fsx > -1.0f && fsx < static_cast<float>(W)) || !(fsy > -1.0f && fsy < static_cast<float>(H))) return &undefined;
    const int sx = Trunc(fsx), sy = Trunc(fsy);
    if (sx < 0 || sx + f.nx > W || sy < 0 || sy + B > H) return &undefined;

    if (static_cast<float>(f.x0) < c.minX) c.minX = static_cast<float>(f.x0);
    if (static_cast<float>(f.x0 + f.nx) > c.maxX) c.maxX = static_cast<float>(f.x0 + f.nx);
    if (m.y - half < c.minY) c.minY = m.y - half;
    if (m.y + half > c.maxY) c.maxY = m.y + half;

    const float o = opacity * 0.01f;
    std::vector<BMM_Color_fl> dst(static_cast<std::size_t>(f.nx)), src(static_cast<std::size_t>(f.nx)), brushRow;
    for (int j = 0; j < B; ++j) {
        const int y = f.y0 + j;
        if (y < 0 || y > H - 1) continue;
        c.canvasBitmap->GetPixels(f.x0, y, f.nx, dst.data());
        c.canvasBitmap->GetPixels(sx, sy + j, f.nx, src.data());
        ReadBrushRow(0, j, f.nx, brushRow);
        for (int k = 0; k < f.nx; ++k) {
            const float E = o * brushRow[static_cast<std::size_t>(k)].r;
            BMM_Color_fl& px = dst[static_cast<std::size_t>(k)];
            px = Mix(px, src[static_cast<std::size_t>(k)], E);
            Plot(gw, f.x0 + k, y, px);
        }
        c.canvasBitmap->PutPixels(f.x0, y, f.nx, dst.data());
    }
    return FinishDab(view, m, wire, f.nx, B);
}

Value* MeshWVCErase(Value** args, int count) {
    const char* fn = "MeshWVCErase";
    const float opacity = ArgFloat(args, count, 0, fn);
    const WireOptions wire = ReadWire(args, count, 1, fn);
    CanvasState& c = g_canvas;
    if (!c.Active()) return &undefined;

    ActiveView view;
    ViewportGraphics& gw = *view.graphics();
    const Point2 m = GetViewportMousePos();
    const int W = c.canvasBitmap->Width(), H = c.canvasBitmap->Height();
    if (m.x > static_cast<float>(W - 1)) return &undefined;
    const int B = BrushSize();
    const SquareFootprint f = MovedSquare(m, B, W);

    const float o = opacity * 0.01f;
    std::vector<BMM_Color_fl> canvasRow(static_cast<std::size_t>(f.nx)), refRow(static_cast<std::size_t>(f.nx)), brushRow;
    for (int j = 0; j < B; ++j) {
        const int y = f.y0 + j;
        if (y < 0 || y > H - 1) continue;
        c.canvasBitmap->GetPixels(f.x0, y, f.nx, canvasRow.data());
        ReadRowClipped(c.referenceBitmap, f.x0, y, f.nx, refRow.data(), nullptr);
        // Columns x0 .. refEnd - 1 have a reference pixel; beyond them the canvas pixel stays as
        // it is (a loaded reference smaller than the canvas).
        const Bitmap* ref = c.referenceBitmap;
        const int refEnd = ref && y < ref->Height() ? std::min(f.x0 + f.nx, ref->Width()) : f.x0;
        ReadBrushRow(0, j, f.nx, brushRow);
        for (int k = 0; k < f.nx; ++k) {
            BMM_Color_fl& px = canvasRow[static_cast<std::size_t>(k)];
            if (f.x0 + k < refEnd) {
                const float E = o * brushRow[static_cast<std::size_t>(k)].r;
                px = Mix(px, refRow[static_cast<std::size_t>(k)], E);
            }
            Plot(gw, f.x0 + k, y, px);
        }
        c.canvasBitmap->PutPixels(f.x0, y, f.nx, canvasRow.data());
    }
    return FinishDab(view, m, wire, f.nx, B);
}
