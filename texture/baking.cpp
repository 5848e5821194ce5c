// The bake pipeline: map channel access, the pixel canvas, the UV scan and its pixel test, value
// rasterising, border growth and the frame-buffer display.
#include "baking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace texture_detail;

namespace {

// Pixel numbers are formed from float products of the UVs; anything beyond this magnitude lies
// far outside any bitmap and is clamped before the integer conversion.
constexpr double kPixelClamp = 1073741824.0;  // 2^30

// Up to this magnitude the columns are formed in single precision, where the products and the
// difference of whole pixel numbers stay exact; beyond it the box lies far outside any bitmap.
constexpr float kSinglePrecisionExact = 16777216.0f;  // 2^24

double ClampPixel(double v) { return std::min(std::max(v, -kPixelClamp), kPixelClamp); }

}  // namespace

// ---- map channel -------------------------------------------------------------------------------

MapChannel::MapChannel(const MNMesh& mesh, int channel) : mesh_(mesh) {
    const MNMap* map = mesh.M(channel);
    if (!map || map->GetFlag(MN_DEAD) || map->numv < 0 || map->numv > static_cast<int>(map->v.size()))
        return;
    map_ = map;
    faces_ = std::min({mesh.numf, map->numf, static_cast<int>(map->f.size()),
                       static_cast<int>(mesh.f.size())});
    if (faces_ < 0) faces_ = 0;
}

const int* MapChannel::Corners(int f) const {
    if (!map_ || f < 0 || f >= faces_) return nullptr;
    const MNMapFace& mf = *map_->F(f);
    const MNFace& face = *mesh_.F(f);
    if (face.deg <= 0 || mf.deg != face.deg || mf.tv.Count() < face.deg || face.vtx.Count() < face.deg)
        return nullptr;
    const int* tv = mf.tv.Addr(0);
    for (int k = 0; k < face.deg; ++k)
        if (tv[k] < 0 || tv[k] >= map_->numv) return nullptr;
    return tv;
}

int MapChannel::VertexCorner(int f, int v) const {
    const int* tv = Corners(f);
    if (!tv) return -1;
    const int corner = mesh_.F(f)->VertIndex(v);
    return corner >= 0 ? tv[corner] : -1;
}

// ---- canvas ------------------------------------------------------------------------------------

PixelCanvas::PixelCanvas(int width, int height, const BMM_Color_fl& fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    // Filled a row at a time: the first touch of a large canvas's memory takes seconds.
    px_.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    InterruptCheck interrupt;
    for (int y = 0; y < height_; ++y) {
        interrupt.Step(width_);
        px_.insert(px_.end(), static_cast<size_t>(width_), fill);
    }
}

void PixelCanvas::Load(const Bitmap& bitmap) {
    const BitmapPixelStore* store = bitmap.Storage();
    if (!store || store->Width() != width_ || store->Height() != height_) return;
    InterruptCheck interrupt;
    for (int y = 0; y < height_; ++y) {
        interrupt.Step(width_);
        store->ReadPixelRow(0, y, width_, &px_[Index(0, y)]);
    }
}

void PixelCanvas::Store(Bitmap& bitmap) const {
    if (bitmap.Width() != width_ || bitmap.Height() != height_) return;
    InterruptCheck interrupt;
    for (int y = 0; y < height_; ++y) {
        interrupt.Step(width_);
        bitmap.PutPixels(0, y, width_, &px_[Index(0, y)]);
    }
}

// ---- scan --------------------------------------------------------------------------------------

int texture_detail::IsPixelInUVPolygon(const UVPolygon& poly, float x, float y, int width, int height) {
    const int d = poly.Degree();
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    const float cx[4] = {x, x, x + 1.0f, x + 1.0f};
    const float cy[4] = {y, y + 1.0f, y, y + 1.0f};
    const float* U = poly.u.data();
    const float* V = poly.v.data();
    for (int k = 0; k < 4; ++k) {
        const float u = cx[k] / fw;
        const float v = 1.0f - cy[k] / fh;
        bool inside = false;
        for (int i = 0, j = d - 1; i < d; j = i++) {
            if ((V[i] <= v) != (V[j] <= v) && u < (v - V[i]) * (U[j] - U[i]) / (V[j] - V[i]) + U[i])
                inside = !inside;
        }
        if (inside) return 1;
    }
    return 0;
}

ScanWindow texture_detail::PolygonScanWindow(const UVPolygon& poly, int width, int height) {
    float minU = 1000.0f, maxU = -1000.0f, minV = 1000.0f, maxV = -1000.0f;
    for (int i = 0; i < poly.Degree(); ++i) {
        const float u = poly.u[static_cast<size_t>(i)], v = poly.v[static_cast<size_t>(i)];
        if (!std::isfinite(u) || !std::isfinite(v)) return ScanWindow();
        minU = std::min(minU, u);
        maxU = std::max(maxU, u);
        minV = std::min(minV, v);
        maxV = std::max(maxV, v);
    }
    // Columns in single precision: x0 = trunc(width x minU), last = x0 + trunc(width x maxU - x0).
    // A box reaching far outside the bitmap is clamped first and its columns formed in double
    // precision, where the clamped values stay exact.
    const float a = static_cast<float>(width) * minU;
    const float b = static_cast<float>(width) * maxU;
    long long x0, lastColumn;
    if (std::fabs(a) <= kSinglePrecisionExact && std::fabs(b) <= kSinglePrecisionExact) {
        const int ix0 = static_cast<int>(a);
        x0 = ix0;
        lastColumn = x0 + static_cast<long long>(b - static_cast<float>(ix0));
    } else {
        x0 = static_cast<long long>(ClampPixel(a));
        lastColumn = x0 + static_cast<long long>(ClampPixel(b) - static_cast<double>(x0));
    }
    // Rows: 1 - V in single precision, the products and the difference in double precision.
    const double top = ClampPixel(static_cast<double>(1.0f - maxV) * static_cast<double>(height));
    const double bottom = ClampPixel(static_cast<double>(1.0f - minV) * static_cast<double>(height));
    const long long y0 = static_cast<long long>(top);
    const long long lastRow = y0 + static_cast<long long>(bottom - static_cast<double>(y0));
    ScanWindow w;
    w.x0 = static_cast<int>(std::max<long long>(x0, 0));
    w.x1 = static_cast<int>(std::min<long long>(lastColumn, width - 1));
    w.y0 = static_cast<int>(std::max<long long>(y0, 0));
    w.y1 = static_cast<int>(std::min<long long>(lastRow, height - 1));
    if (w.x0 > w.x1 || w.y0 > w.y1) return ScanWindow();
    return w;
}

float texture_detail::CavityGrey(float j, int contrast) {
    float k = 1.0f - (j + 1.0f) * 0.5f;
    if (k > 0.5f)
        k = static_cast<float>((static_cast<double>(k) - 0.5) * contrast + static_cast<double>(k));
    else if (k < 0.5f)
        k = static_cast<float>(static_cast<double>(k) - (0.5 - static_cast<double>(k)) * contrast);
    return k;
}

void texture_detail::RasterizeMapValues(const MNMesh& mesh, const MapChannel& map, PixelCanvas& canvas,
                        const std::vector<float>& table, PixelMapping mapping, int contrast) {
    const int width = canvas.Width(), height = canvas.Height();
    if (width < 1 || height < 1) return;
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    UVPolygon poly;
    std::vector<Point3> P;
    std::vector<float> val, edgeValue, dist;
    InterruptCheck interrupt;
    for (int f = 0; f < mesh.numf; ++f) {
        interrupt.Step();
        const int* corners = map.Corners(f);
        if (!corners) continue;
        const int d = mesh.F(f)->deg;
        poly.Resize(d);
        P.resize(static_cast<size_t>(d));
        val.resize(static_cast<size_t>(d));
        edgeValue.resize(static_cast<size_t>(d));
        dist.resize(static_cast<size_t>(d));
        for (int i = 0; i < d; ++i) {
            const Point3& uv = map.UV(corners[i]);
            poly.u[static_cast<size_t>(i)] = uv.x;
            poly.v[static_cast<size_t>(i)] = uv.y;
            P[static_cast<size_t>(i)] = Point3(uv.x, uv.y, 0.0f);
            val[static_cast<size_t>(i)] = table[static_cast<size_t>(corners[i])];
        }
        const ScanWindow win = PolygonScanWindow(poly, width, height);
        for (int y = win.y0; y <= win.y1; ++y) {
            interrupt.Step(win.x1 - win.x0 + 1);
            for (int x = win.x0; x <= win.x1; ++x) {
                BMM_Color_fl& px = canvas.At(x, y);
                if (px.a == 1.0f) continue;  // the first face wins
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                if (!IsPixelInUVPolygon(poly, fx, fy, width, height)) continue;
                const Point3 s(fx / fw, 1.0f - fy / fh, 0.0f);
                // Each side's value at its point nearest the sample; a side through the sample
                // gives its value outright.
                float dmin = 10000.0f;
                bool exact = false;
                float value = 0.0f;
                for (int c = 0; c < d; ++c) {
                    const int p = c == 0 ? d - 1 : c - 1;
                    const Point3& Pc = P[static_cast<size_t>(c)];
                    const Point3& Pp = P[static_cast<size_t>(p)];
                    const Point3 e = Pp - Pc;
                    const float t = DotProd(s - Pc, e);
                    float ev;
                    Point3 nearest;
                    if (t <= 0.0f) {
                        ev = val[static_cast<size_t>(c)];
                        nearest = Pc;
                    } else {
                        const float ee = LengthSquared(e);
                        if (ee > t) {
                            const float tp = t / ee;
                            ev = (1.0f - tp) * val[static_cast<size_t>(c)] + tp * val[static_cast<size_t>(p)];
                            nearest = Pc + e * tp;
                        } else {
                            ev = val[static_cast<size_t>(p)];
                            nearest = Pp;
                        }
                    }
                    const float dc = Length(nearest - s);
                    if (dc < dmin) dmin = dc;
                    if (dc == 0.0f) {
                        value = ev;
                        exact = true;
                        break;
                    }
                    edgeValue[static_cast<size_t>(c)] = ev;
                    dist[static_cast<size_t>(c)] = dc;
                }
                if (!exact) {
                    // Inverse-distance blend: the mean of the side values weighted by 1 / d.
                    float W = 0.0f;
                    for (int c = 0; c < d; ++c) W += dmin / dist[static_cast<size_t>(c)];
                    const float factor = 1.0f - (W - 1.0f) / W;
                    for (int c = 0; c < d; ++c)
                        value += factor * (dmin / dist[static_cast<size_t>(c)]) * edgeValue[static_cast<size_t>(c)];
                }
                const float grey = mapping == PixelMapping::kContrast ? CavityGrey(value, contrast) : 1.0f - value;
                px = BMM_Color_fl(grey, grey, grey, 1.0f);
            }
        }
    }
}

// ---- border growth -----------------------------------------------------------------------------

namespace {

// The neighbours of (x, y) in the order they are tried; the last-column rules come before the
// column-0 rules and, within each, the last-row rules before the row-0 rules. Returns the count;
// neighbours outside the bitmap are left in and passed over by the caller.
int NeighbourOrder(int x, int y, int w, int h, int (&out)[8][2]) {
    auto put = [&out](int i, int nx, int ny) {
        out[i][0] = nx;
        out[i][1] = ny;
    };
    if (x == w - 1) {
        if (y == h - 1) {
            put(0, x - 1, y); put(1, x - 1, y - 1); put(2, x, y - 1);
            return 3;
        }
        if (y == 0) {
            put(0, x - 1, 0); put(1, x - 1, 1); put(2, x, 1);
            return 3;
        }
        put(0, x, y - 1); put(1, x - 1, y - 1); put(2, x - 1, y); put(3, x - 1, y + 1); put(4, x, y + 1);
        return 5;
    }
    if (x == 0) {
        if (y == h - 1) {
            put(0, 0, y - 1); put(1, 1, y - 1); put(2, 1, y);
            return 3;
        }
        if (y == 0) {
            put(0, 1, 0); put(1, 1, 1); put(2, 0, 1);
            return 3;
        }
        put(0, 0, y - 1); put(1, 1, y - 1); put(2, 1, y); put(3, 1, y + 1); put(4, 0, y + 1);
        return 5;
    }
    put(0, x - 1, y - 1); put(1, x, y - 1); put(2, x + 1, y - 1); put(3, x - 1, y);
    put(4, x + 1, y); put(5, x - 1, y + 1); put(6, x, y + 1); put(7, x + 1, y + 1);
    return 8;
}

}  // namespace

void texture_detail::PadBitmapBorders(PixelCanvas& canvas, int passes) {
    const int w = canvas.Width(), h = canvas.Height();
    struct Grown {
        int x, y;
        BMM_Color_fl colour;
    };
    std::vector<Grown> grown;
    int order[8][2];
    InterruptCheck interrupt;
    for (int pass = 0; pass < passes; ++pass) {
        grown.clear();
        for (int y = 0; y < h; ++y) {
            interrupt.Step(w);
            for (int x = 0; x < w; ++x) {
                if (canvas.At(x, y).a != 0.0f) continue;
                const int n = NeighbourOrder(x, y, w, h, order);
                for (int k = 0; k < n; ++k) {
                    const int nx = order[k][0], ny = order[k][1];
                    if (!canvas.Inside(nx, ny)) continue;
                    const BMM_Color_fl& c = canvas.At(nx, ny);
                    if (c.a == 1.0f) {
                        grown.push_back(Grown{x, y, c});
                        break;
                    }
                }
            }
        }
        // Written after the whole pass, so that a pixel grown now is a source only next pass.
        if (grown.empty()) break;
        for (const Grown& g : grown) canvas.At(g.x, g.y) = g.colour;
    }
}

// ---- bitmaps -----------------------------------------------------------------------------------

bool texture_detail::BakeSizeValid(int width, int height) {
    return width >= 1 && height >= 1 && width <= kBitmapMaxSide && height <= kBitmapMaxSide &&
           static_cast<long long>(width) * static_cast<long long>(height) <= kBakeMaxPixels;
}

Bitmap* texture_detail::CreateBakeBitmap(int width, int height, int flags) {
    BitmapInfo info(width, height, kBitmapType32, flags);
    return TheManager->CreateHostBitmap(info);
}

void texture_detail::ShowBakedBitmap(HeldBitmap& bitmap, const char* title) {
    bitmap.Get()->Display(title, 5, false, true, nullptr, nullptr);
    bitmap.Release();
}
