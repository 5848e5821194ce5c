// The bake pipeline shared by the texture tools: a mesh's map channel read face by face, the
// in-memory pixel canvas of a bitmap, the UV polygon scan with its pixel test, value rasterising,
// border growth, the per-vertex normal and the frame-buffer display.
//
// Pixels: x from 0 (left) to width - 1, y from 0 (top) to height - 1; pixel position (X, Y)
// corresponds to U = X / width, V = 1 - Y / height. The canvas holds every pixel of a bitmap in
// memory: it is loaded and stored with whole-row transfers, and all per-pixel work in between
// (scanning, first-face tests, border growth) runs on it, never through a host call per pixel.
#pragma once

#include <functional>
#include <vector>

#include "host/bitmap/bitmap.h"
#include "host/core/geom.h"
#include "host/mesh/mnmesh.h"
#include "toolkit.h"

namespace texture_detail {

// ---- map channel -----------------------------------------------------------------------------

// One map channel of a poly mesh, read alongside the mesh's faces. The channel number comes from
// a script: a channel the mesh lacks or does not use is not usable, and a face whose map face is
// missing, has another degree or names a map vertex outside the channel has no map corners (the
// tools pass over it).
class MapChannel {
public:
    MapChannel(const MNMesh& mesh, int channel);

    bool Usable() const { return map_ != nullptr; }
    // Map vertices of the channel (0 when not usable).
    int VertCount() const { return map_ ? map_->numv : 0; }
    // Faces that have a map face: the smaller of the mesh's and the map's face counts.
    int FaceCount() const { return faces_; }
    // The map vertices of face f's corners (the face's degree of them), or null when face f has
    // no matching map face.
    const int* Corners(int f) const;
    // The map vertex at the first corner of face f holding mesh vertex v, or -1 (no such corner,
    // no matching map face).
    int VertexCorner(int f, int v) const;
    // The UV of map vertex mv (x = U, y = V).
    const Point3& UV(int mv) const { return map_->V(mv); }

private:
    const MNMesh& mesh_;
    const MNMap* map_ = nullptr;
    int faces_ = 0;
};

// ---- canvas ----------------------------------------------------------------------------------

// Every pixel of a bitmap in memory, top row first. The loops over its rows here and in the
// scan, the raster and border growth look for the host's interrupt (InterruptCheck).
class PixelCanvas {
public:
    PixelCanvas(int width, int height, const BMM_Color_fl& fill);

    int Width() const { return width_; }
    int Height() const { return height_; }
    BMM_Color_fl& At(int x, int y) { return px_[Index(x, y)]; }
    const BMM_Color_fl& At(int x, int y) const { return px_[Index(x, y)]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Whole-row transfers between the canvas and a bitmap of the same size (rows 0 to height - 1).
    void Load(const Bitmap& bitmap);
    void Store(Bitmap& bitmap) const;

private:
    size_t Index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }
    int width_, height_;
    std::vector<BMM_Color_fl> px_;
};

// ---- scan ------------------------------------------------------------------------------------

// The UV polygon of the face being scanned, in corner order.
struct UVPolygon {
    std::vector<float> u, v;
    int Degree() const { return static_cast<int>(u.size()); }
    void Resize(int d) {
        u.resize(static_cast<size_t>(d));
        v.resize(static_cast<size_t>(d));
    }
};

// 1 when the pixel whose top-left corner is (x, y) touches the polygon: any of its corners
// (x, y), (x, y + 1), (x + 1, y), (x + 1, y + 1), taken into UV, lies inside by the even-odd rule;
// else 0.
int IsPixelInUVPolygon(const UVPolygon& poly, float x, float y, int width, int height);

// The pixels a UV polygon's bounding box spans, cut to the bitmap. The box comes from the
// polygon's extremes (minima from 1000, maxima from -1000): columns trunc(width x minU) to
// trunc(width x maxU) in single precision, rows trunc((1 - maxV) x height) to
// trunc((1 - minV) x height) with the products in double precision; a stray coordinate far
// outside 0..1 is clamped before it becomes a pixel number, so it neither overflows nor makes the
// scan run over pixels outside the bitmap. Empty (x0 > x1 or y0 > y1) when nothing is inside or a
// coordinate is not a number.
struct ScanWindow {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    bool Empty() const { return x0 > x1 || y0 > y1; }
};
ScanWindow PolygonScanWindow(const UVPolygon& poly, int width, int height);

// How a blended value becomes a grey level (r = g = b) of a written pixel.
enum class PixelMapping {
    kInverse,  // 1 - value
    kContrast, // the cavity mapping: K = 1 - (value + 1) x 0.5, pushed away from 0.5 by contrast
};

// Scans every face of the mesh (in index order, no flag tested) into the canvas with the values
// of `table` (one per map vertex): a pixel already written (alpha exactly 1) keeps its value
// (the first face wins); a covered pixel gets the inverse-distance blend of the face's edge
// values at its top-left corner, mapped to a grey with alpha 1. Faces without a matching map
// face are passed over; `table` holds at least the channel's map vertex count.
void RasterizeMapValues(const MNMesh& mesh, const MapChannel& map, PixelCanvas& canvas,
                        const std::vector<float>& table, PixelMapping mapping, int contrast = 0);

// The cavity grey of a blended value J.
float CavityGrey(float j, int contrast);

// Grows the written region (alpha exactly 1) of the canvas by one pixel per pass into pixels of
// alpha exactly 0, each taking the colour of its first written neighbour in the fixed order of
// its position (edge and corner pixels try only the neighbours inside). A pixel grown in a pass
// is a source only from the next pass on; passes stop early once a pass grows nothing.
void PadBitmapBorders(PixelCanvas& canvas, int passes);

// ---- bitmaps and the frame-buffer window -----------------------------------------------------

// The most pixels a bake works on: 2^28 (16384 x 16384, or 32768 x 8192), whose working copy
// takes 4 GB besides the bitmap's own pixels. A larger bake, or an image to sample from that is
// larger, is refused (undefined, nothing shown) rather than asked of the memory.
constexpr long long kBakeMaxPixels = 1LL << 28;

// Whether a width and height can be baked: 1 .. kBitmapMaxSide each and at most kBakeMaxPixels
// in all.
bool BakeSizeValid(int width, int height);

// A new bitmap of the size, type 6 (8 bits per channel), with the given flags.
Bitmap* CreateBakeBitmap(int width, int height, int flags);

// Deletes the bitmap it holds when it goes out of scope, unless released first: a loaded image,
// or a new bitmap until its window takes it, so that no way out of a tool leaves one behind.
class HeldBitmap {
public:
    explicit HeldBitmap(Bitmap* bitmap) : bitmap_(bitmap) {}
    ~HeldBitmap() {
        if (bitmap_) bitmap_->DeleteThis();
    }
    HeldBitmap(const HeldBitmap&) = delete;
    HeldBitmap& operator=(const HeldBitmap&) = delete;
    Bitmap* Get() const { return bitmap_; }
    Bitmap* Release() {
        Bitmap* b = bitmap_;
        bitmap_ = nullptr;
        return b;
    }

private:
    Bitmap* bitmap_;
};

// Shows a finished bitmap in its frame-buffer window: the title, position code 5, not autonomous,
// with a save button, no crop callback, no clone source. The window then keeps the bitmap; a
// display that fails (memory running out) leaves it to the holder, which deletes it.
void ShowBakedBitmap(HeldBitmap& bitmap, const char* title);

// ---- value computations (bakers.cpp) ----------------------------------------------------------
// Each fills `table` with one value per map vertex of the channel; a map vertex that no face uses
// carries no meaningful value.

// Density: the mean length of the edges at the vertex of the first corner (in face order) using
// each map vertex, normalised to 0..1 over the used map vertices (0 everywhere when every mean is
// the same).
void ComputeDensityPerMapVert(const MNMesh& mesh, const MapChannel& map, std::vector<float>& table);
// Cavity: the mean cosine between the vertex normal and the directions to the vertex's
// neighbours, from the first corner using each map vertex (0 for a vertex without edges).
void ComputeCavityPerMapVert(const MNMesh& mesh, const MapChannel& map, std::vector<float>& table);
// Dust: 1 - max(0, normal . up), up being world +Z taken into object space by the inverse of
// `objectToWorld` without its translation (not normalised), from the first corner using each map
// vertex.
void ComputeDustPerMapVert(const MNMesh& mesh, const MapChannel& map, const Matrix3& objectToWorld,
                           std::vector<float>& table);

// Thickness of every mesh vertex: the mean of the `samples` (>= 1) smallest distances (below
// 1000000) to vertices whose normal faces the other way (dot product with the vertex's normal not
// >= 0), 0 when there is none. Vertices without faces are neither measured (0) nor candidates.
// The mean sums the distances in ascending order, so it does not depend on the order in which
// candidates are met. `measured` (when not null) gets, per vertex, whether it has faces.
// `afterVertex` (when set) runs once per vertex as the measuring goes (the mesh's vertex count of
// times in all, the last when every vertex is measured), always on the calling thread; what it
// throws propagates once the search has stopped. The search runs on up to `workers` threads (0:
// as many as the hardware runs at once; 1: the calling thread alone), with the same result.
std::vector<float> ComputeThicknessPerVert(const MNMesh& mesh, int samples,
                                           std::vector<char>* measured = nullptr,
                                           const std::function<void()>& afterVertex = {}, int workers = 0);
// The mean of the filled slots (those below 1000000) of a thickness measurement, summed in
// ascending order; 0 when none is filled.
float ThicknessMean(std::vector<float> slots);
// Thickness per map vertex: the vertex means, the last corner in face order deciding a shared map
// vertex, normalised to 0..1 over the measured vertices (0 everywhere when the range is zero).
// Runs the progress text once per mesh vertex.
void ComputeThicknessPerMapVert(const MNMesh& mesh, const MapChannel& map, int samples,
                                std::vector<float>& table);

}  // namespace texture_detail
