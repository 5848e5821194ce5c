// The bake pipeline: the UV pixel test, the scan window, border growth and value rasterising on
// small canvases and one-quad meshes with hand-made UVs.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/mesh/builders.h"
#include "texture/baking.h"

using namespace texture_detail;

namespace {

UVPolygon Poly(std::vector<std::pair<float, float>> uv) {
    UVPolygon p;
    for (const auto& c : uv) {
        p.u.push_back(c.first);
        p.v.push_back(c.second);
    }
    return p;
}

// ---- pixel test and scan window ----------------------------------------------------------------

TEST(UVPixelTest, ACornerInsideCoversThePixel) {
    // On a 4 x 4 bitmap pixel (x, y) spans U x/4 .. (x+1)/4 and V 1 - (y+1)/4 .. 1 - y/4.
    struct Case {
        const char* name;
        UVPolygon poly;
        int x, y;
        int covered;
    };
    const UVPolygon unit = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // A small triangle around the UV point (0.5, 0.5): only the shared corner of four pixels.
    const UVPolygon dot = Poly({{0.45f, 0.45f}, {0.55f, 0.45f}, {0.5f, 0.55f}});
    // A U-shaped (concave) polygon whose notch (U 0.2 .. 0.8, V above 0.26) holds pixel (1, 1).
    const UVPolygon notch = Poly({{0, 0}, {1, 0}, {1, 1}, {0.8f, 1}, {0.8f, 0.26f}, {0.2f, 0.26f}, {0.2f, 1}, {0, 1}});
    const std::vector<Case> cases = {
        {"inside the unit square", unit, 1, 1, 1},
        {"last pixel: its top-left corner is inside", unit, 3, 3, 1},
        {"beyond the square", unit, 4, 4, 0},
        {"touched by its bottom-right corner", dot, 1, 1, 1},
        {"touched by its bottom-left corner", dot, 2, 1, 1},
        {"touched by its top-left corner", dot, 2, 2, 1},
        {"touched by its top-right corner", dot, 1, 2, 1},
        {"not touched", dot, 0, 0, 0},
        {"in the notch of a concave polygon", notch, 1, 1, 0},
        {"in the arm of a concave polygon", notch, 0, 0, 1},
        {"zero area (all V equal)", Poly({{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}}), 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPixelInUVPolygon(c.poly, static_cast<float>(c.x), static_cast<float>(c.y), 4, 4), c.covered);
    }
}

TEST(UVPixelTest, ScanWindowIsTheBoxCutToTheBitmap) {
    struct Case {
        const char* name;
        UVPolygon poly;
        int x0, x1, y0, y1;  // expected window; empty when x0 > x1
    };
    const std::vector<Case> cases = {
        {"unit square: row and column 8 fall outside", Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 0, 7, 0, 7},
        {"inner box", Poly({{0.25f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.75f}}), 2, 4, 2, 6},
        {"stray coordinate far out", Poly({{0, 0}, {1e30f, 0}, {0, 1e30f}}), 0, 7, 0, 7},
        {"stray coordinate far below", Poly({{-1e30f, -1e30f}, {0.5f, 0}, {0.5f, 0.5f}}), 0, 4, 4, 7},
        {"wholly outside", Poly({{2, 2}, {3, 2}, {3, 3}}), 8, 7, 0, -6},
        {"not a number", Poly({{0, 0}, {std::nanf(""), 0}, {0, 1}}), 0, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanWindow w = PolygonScanWindow(c.poly, 8, 8);
        if (c.x0 > c.x1 || c.y0 > c.y1) {
            EXPECT_TRUE(w.Empty());
        } else {
            EXPECT_EQ(w.x0, c.x0);
            EXPECT_EQ(w.x1, c.x1);
            EXPECT_EQ(w.y0, c.y0);
            EXPECT_EQ(w.y1, c.y1);
        }
    }
}

// ---- border growth -----------------------------------------------------------------------------

const BMM_Color_fl kBase(0.5f, 0.5f, 0.5f, 0.0f);

// A colour telling painted pixels apart by position.
BMM_Color_fl Painted(int x, int y) { return BMM_Color_fl(x / 10.0f, y / 10.0f, 0.25f, 1.0f); }

TEST(BorderGrowthTest, EachPositionTriesItsNeighboursInItsOrder) {
    struct Case {
        const char* name;
        int w, h, x, y;
        std::vector<std::pair<int, int>> order;  // the neighbours inside, in the order tried
    };
    const std::vector<Case> cases = {
        {"interior", 4, 3, 1, 1, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"row 0, inner column", 4, 3, 1, 0, {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {"last row, inner column", 4, 3, 2, 2, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}}},
        {"last column, last row", 4, 3, 3, 2, {{2, 2}, {2, 1}, {3, 1}}},
        {"last column, row 0", 4, 3, 3, 0, {{2, 0}, {2, 1}, {3, 1}}},
        {"last column, other row", 4, 3, 3, 1, {{3, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 2}}},
        {"column 0, last row", 4, 3, 0, 2, {{0, 1}, {1, 1}, {1, 2}}},
        {"column 0, row 0", 4, 3, 0, 0, {{1, 0}, {1, 1}, {0, 1}}},
        {"column 0, other row", 4, 3, 0, 1, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 2}}},
        {"one pixel wide: last-column rules", 1, 3, 0, 1, {{0, 0}, {0, 2}}},
        {"one pixel wide, row 0", 1, 3, 0, 0, {{0, 1}}},
        {"one pixel high: last-row rules", 3, 1, 1, 0, {{0, 0}, {2, 0}}},
        {"one pixel high, last column", 3, 1, 2, 0, {{1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the first k neighbours of the order unpainted, the pixel takes neighbour k.
        for (size_t k = 0; k < c.order.size(); ++k) {
            PixelCanvas canvas(c.w, c.h, kBase);
            for (size_t i = k; i < c.order.size(); ++i)
                canvas.At(c.order[i].first, c.order[i].second) = Painted(c.order[i].first, c.order[i].second);
            PadBitmapBorders(canvas, 1);
            const BMM_Color_fl& got = canvas.At(c.x, c.y);
            const BMM_Color_fl want = Painted(c.order[k].first, c.order[k].second);
            EXPECT_EQ(got.a, 1.0f) << "k = " << k;
            EXPECT_EQ(got.r, want.r) << "k = " << k;
            EXPECT_EQ(got.g, want.g) << "k = " << k;
        }
    }
}

TEST(BorderGrowthTest, PassesGrowOnePixelEachFromLastPassSources) {
    // One painted pixel in the middle of a 7 x 7 base: pass 1 paints the 3 x 3 block around it,
    // pass 2 the 5 x 5 block; a pixel grown in pass 1 is not a source within pass 1.
    for (int passes : {0, 1, 2, 5}) {
        SCOPED_TRACE(passes);
        PixelCanvas canvas(7, 7, kBase);
        canvas.At(3, 3) = Painted(3, 3);
        PadBitmapBorders(canvas, passes);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
                const BMM_Color_fl& c = canvas.At(x, y);
                if (ring <= passes) {
                    EXPECT_EQ(c.a, 1.0f) << x << "," << y;
                    EXPECT_EQ(c.r, Painted(3, 3).r) << x << "," << y;
                } else {
                    EXPECT_EQ(c.a, 0.0f) << x << "," << y;
                    EXPECT_EQ(c.r, 0.5f) << x << "," << y;
                }
            }
        }
    }
}

TEST(BorderGrowthTest, PartialAlphaIsNeitherSourceNorTarget) {
    PixelCanvas canvas(3, 1, kBase);
    canvas.At(0, 0) = BMM_Color_fl(1, 0, 0, 0.5f);  // neither written nor base
    canvas.At(2, 0) = BMM_Color_fl(0, 1, 0, 1.0f);
    canvas.At(1, 0) = BMM_Color_fl(0, 0, 1, 0.5f);
    PadBitmapBorders(canvas, 3);
    EXPECT_EQ(canvas.At(0, 0).a, 0.5f);
    EXPECT_EQ(canvas.At(0, 0).r, 1.0f);
    EXPECT_EQ(canvas.At(1, 0).a, 0.5f);
    EXPECT_EQ(canvas.At(1, 0).b, 1.0f);
}

// ---- value rasterising -------------------------------------------------------------------------

// The blended value at sample s of a polygon with corner points P and values val, computed
// independently in double precision: the mean of the sides' values at their nearest points,
// weighted by the inverse distances (a side through s gives its value outright).
double BlendReference(const std::vector<std::pair<double, double>>& P, const std::vector<double>& val,
                      double sx, double sy) {
    const size_t d = P.size();
    double num = 0.0, den = 0.0;
    for (size_t c = 0; c < d; ++c) {
        const size_t p = c == 0 ? d - 1 : c - 1;
        const double ex = P[p].first - P[c].first, ey = P[p].second - P[c].second;
        const double len2 = ex * ex + ey * ey;
        double t = len2 > 0 ? ((sx - P[c].first) * ex + (sy - P[c].second) * ey) / len2 : 0.0;
        t = std::min(1.0, std::max(0.0, t));
        const double nx = P[c].first + t * ex, ny = P[c].second + t * ey;
        const double dist = std::hypot(nx - sx, ny - sy);
        const double ev = (1 - t) * val[c] + t * val[p];
        if (dist == 0.0) return ev;
        num += ev / dist;
        den += 1.0 / dist;
    }
    return num / den;
}

using UVFace = std::vector<std::pair<float, float>>;

// Faces each with vertices of their own (positions do not matter here) and channel 1 holding
// the given UVs.
MNMesh UVMesh(const std::vector<UVFace>& uvFaces) {
    std::vector<Point3> pts, uvs;
    std::vector<std::vector<int>> faces;
    for (size_t i = 0; i < uvFaces.size(); ++i) {
        std::vector<int> f;
        for (const auto& uv : uvFaces[i]) {
            f.push_back(static_cast<int>(pts.size()));
            pts.push_back(Point3(uv.first + 5.0f * static_cast<float>(i), uv.second, 0.0f));
            uvs.push_back(Point3(uv.first, uv.second, 0.0f));
        }
        faces.push_back(f);
    }
    MNMesh m;
    EXPECT_TRUE(m.Build(pts, faces));
    EXPECT_TRUE(m.SetMapChannel(1, uvs, faces));
    return m;
}

const UVFace kUnitQuad = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

MNMesh QuadMesh() { return UVMesh({kUnitQuad}); }

TEST(RasterTest, QuadPixelsBlendTheCornerValues) {
    MNMesh m = QuadMesh();
    const MapChannel map(m, 1);
    const std::vector<float> table = {0.1f, 0.9f, 0.3f, 0.6f};  // at UV (0,0) (1,0) (1,1) (0,1)
    PixelCanvas canvas(4, 4, kBase);
    RasterizeMapValues(m, map, canvas, table, PixelMapping::kInverse);
    const std::vector<std::pair<double, double>> P = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<double> val(table.begin(), table.end());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const BMM_Color_fl& c = canvas.At(x, y);
            ASSERT_EQ(c.a, 1.0f);
            const double want = 1.0 - BlendReference(P, val, x / 4.0, 1.0 - y / 4.0);
            EXPECT_NEAR(c.r, want, 1e-5);
            EXPECT_EQ(c.g, c.r);
            EXPECT_EQ(c.b, c.r);
        }
    }
    // Pixel (0, 0) samples the UV corner (0, 1) itself.
    EXPECT_EQ(canvas.At(0, 0).r, 1.0f - 0.6f);
}

TEST(RasterTest, FirstFaceWinsAndOnlyCoveredPixelsInsideAreWritten) {
    // Face values: the first face listed 0.5 (grey 0.5), every later face 0 (white). Pixels are
    // on an 8 x 4 bitmap, so U 0..1 spans columns 0..7 and each pixel is 1/8 wide.
    struct Case {
        const char* name;
        std::vector<UVFace> faces;
        int greyPixels, whitePixels;
    };
    const UVFace leftHalf = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}};
    const std::vector<Case> cases = {
        {"a later face over the first keeps the first", {leftHalf, {{0.1f, 0.1f}, {0.4f, 0.1f}, {0.4f, 0.9f}}}, 16, 0},
        {"a later face beside it paints its own pixels", {leftHalf, {{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}}}, 16, 16},
        {"all V equal covers nothing", {{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}}}, 0, 0},
        {"parts beyond U = 1 are not drawn, nor wrapped", {{{0.75f, 0}, {2, 0}, {2, 1}, {0.75f, 1}}}, 8, 0},
        {"wholly outside 0..1", {{{-2, -2}, {-1, -2}, {-1, -1}}, {{3, 3}, {4, 3}, {4, 4}}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh m = UVMesh(c.faces);
        const MapChannel map(m, 1);
        std::vector<float> table(static_cast<size_t>(map.VertCount()), 0.0f);
        for (size_t i = 0; i < c.faces[0].size(); ++i) table[i] = 0.5f;
        PixelCanvas canvas(8, 4, kBase);
        RasterizeMapValues(m, map, canvas, table, PixelMapping::kInverse);
        int grey = 0, white = 0, base = 0;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                const BMM_Color_fl& px = canvas.At(x, y);
                if (px.a == 0.0f && px.r == 0.5f) ++base;
                else if (px.a == 1.0f && std::fabs(px.r - 0.5f) < 1e-5f) ++grey;
                else if (px.a == 1.0f && px.r == 1.0f) ++white;
            }
        }
        EXPECT_EQ(grey, c.greyPixels);
        EXPECT_EQ(white, c.whitePixels);
        EXPECT_EQ(base, 32 - c.greyPixels - c.whitePixels);
    }
}

TEST(RasterTest, FacesWithoutAMatchingMapFaceArePassedOver) {
    MNMesh m = QuadMesh();
    // The channel's only map face loses a corner: it no longer matches the quad.
    m.M(1)->f[0].deg = 3;
    const MapChannel map(m, 1);
    EXPECT_TRUE(map.Usable());
    EXPECT_EQ(map.Corners(0), nullptr);
    PixelCanvas canvas(4, 4, kBase);
    RasterizeMapValues(m, map, canvas, std::vector<float>(4, 0.0f), PixelMapping::kInverse);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.At(x, y).a, 0.0f);
    // Channels outside the mesh's range or not in use are not usable.
    EXPECT_FALSE(MapChannel(m, 7).Usable());
    EXPECT_FALSE(MapChannel(m, 0).Usable());
    EXPECT_FALSE(MapChannel(m, -1).Usable());
}

TEST(RasterTest, CavityGreyPushesAwayFromHalfByContrast) {
    struct Case {
        float j;
        int contrast;
        double want;
    };
    const std::vector<Case> cases = {
        {0.0f, 3, 0.5},                       // flat stays 0.5 whatever the contrast
        {-0.2f, 0, 0.6},  {-0.2f, 1, 0.7},  {-0.2f, 2, 0.8},
        {0.2f, 0, 0.4},   {0.2f, 1, 0.3},   {0.2f, 2, 0.2},
        {-0.8f, 2, 1.7},                      // not clamped here (storage clamps)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.j) + " contrast " + std::to_string(c.contrast));
        EXPECT_NEAR(CavityGrey(c.j, c.contrast), c.want, 1e-6);
    }
}

// A bake is refused by its sides and by its pixel count together.
TEST(BakeSizeTest, SidesAndPixelsBothBoundABake) {
    const struct {
        int width, height;
        bool valid;
    } cases[] = {
        {1, 1, true},         {0, 5, false},          {5, -1, false},       {kBitmapMaxSide + 1, 1, false},
        {16384, 16384, true}, {16384, 16385, false},  {32768, 8192, true},  {32768, 8193, false},
        {32768, 32768, false}, {kBitmapMaxSide, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BakeSizeValid(c.width, c.height), c.valid) << c.width << " x " << c.height;
}

}  // namespace
