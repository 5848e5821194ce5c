// The viewport canvas: setup from the viewport image, brush and reference, painting with the
// blend modes, clone, erase, the gizmo square, the pixel colour query and the hit faces.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/color.h"
#include "host/core/trace.h"
#include "mesh/builders.h"
#include "script/script_support.h"
#include "tests/texture/canvas_fixture.h"

namespace {

using namespace canvastest;

// Compares r, g, b within the 16-bit storage step.
void ExpectRgb(const BMM_Color_fl& px, float r, float g, float b, const std::string& what = "") {
    EXPECT_NEAR(px.r, r, 2e-5f) << what;
    EXPECT_NEAR(px.g, g, 2e-5f) << what;
    EXPECT_NEAR(px.b, b, 2e-5f) << what;
}

class CanvasSetupTest : public CanvasTest {};

TEST_F(CanvasSetupTest, CopiesTheViewportIntoCanvasAndReference) {
    SceneNode* node = AddSnapshot(PlaneMesh(-8, -8, 8, 8));
    ASSERT_EQ(Setup(WhiteBrush(5), 5, node), &ok);
    const CanvasState& c = Canvas();
    ASSERT_NE(c.canvasBitmap, nullptr);
    EXPECT_EQ(c.canvasBitmap->Type(), kBitmapType64);
    EXPECT_EQ(c.canvasBitmap->Width(), kSize);
    EXPECT_EQ(c.canvasBitmap->Height(), kSize);
    EXPECT_EQ(c.brushBitmap->Type(), kBitmapType32);
    EXPECT_EQ(c.brushBitmap->Width(), 5);
    // Row 0 is the window's top row; red follows x, green y.
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {7, 20}}) {
        ExpectRgb(CanvasPixel(x, y), Byte(x * 8), Byte(y * 8), Byte(40), "canvas");
        ExpectRgb(ReferencePixel(x, y), Byte(x * 8), Byte(y * 8), Byte(40), "reference");
    }
    EXPECT_EQ(c.minX, 1000000.0f);
    EXPECT_EQ(c.maxY, -1000000.0f);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
}

TEST_F(CanvasSetupTest, DeletesBackAndEdgeOnFacesOfTheEvaluatedMeshInPlace) {
    ::Mesh m = PlaneMesh(-8, -8, 8, 8);
    AddTriangle(m, {0, 0, 1}, {0, 1, 1}, {1, 0, 1});  // faces away from the viewer
    AddTriangle(m, {0, 0, 2}, {1, 0, 2}, {1, 0, 3});  // edge-on
    SceneNode* node = AddSnapshot(m);
    const int invalidations = Evaluated(node).TopologyInvalidationCount();
    ASSERT_EQ(Setup(WhiteBrush(5), 5, node), &ok);
    ::Mesh& e = Evaluated(node);
    EXPECT_EQ(e.numFaces, 2);
    EXPECT_EQ(e.numVerts, 4);             // the culled faces' vertices went with them
    EXPECT_EQ(e.getNumMapVerts(1), 4);
    EXPECT_GT(e.TopologyInvalidationCount(), invalidations);
    EXPECT_EQ(Canvas().hitFaces.GetSize(), 2);
    // A second setup starts a new canvas on the culled mesh, replacing the old bitmaps.
    Canvas().hitFaces.Set(1);
    const int live = HostCtlLiveBitmapCount();
    ASSERT_EQ(Setup(WhiteBrush(3), 3, node), &ok);
    EXPECT_EQ(HostCtlLiveBitmapCount(), live);
    EXPECT_EQ(Canvas().hitFaces, BitArray(2));
    EXPECT_EQ(Canvas().brushBitmap->Width(), 3);
}

TEST_F(CanvasSetupTest, FailuresChangeNothing) {
    SceneNode* node = AddSnapshot(PlaneMesh(-8, -8, 8, 8));
    SceneNode* empty = HostCtlAddNode("Empty");
    const std::string brush = WhiteBrush(5);
    ASSERT_EQ(Setup(brush, 5, node), &ok);
    Mouse(10, 10);
    ASSERT_EQ(Draw({1, 0, 0}, 100, 1, 1), &ok);
    const Bitmap* canvas = Canvas().canvasBitmap;
    const std::vector<float> painted = CanvasDump();
    const int live = HostCtlLiveBitmapCount();
    {
        std::FILE* f = std::fopen(Path("garbage.png").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not an image", f);
        std::fclose(f);
    }
    const struct {
        const char* what;
        std::function<Value*()> call;
    } cases[] = {
        {"setup, missing brush", [&] { return Setup(Path("missing.png"), 5, node); }},
        {"setup, unreadable brush", [&] { return Setup(Path("garbage.png"), 5, node); }},
        {"setup, node without a mesh", [&] { return Setup(brush, 5, empty); }},
        {"reference, missing file", [&] { return Call(MeshWVCGetMap, {new String(Path("missing.png"))}); }},
        {"brush, missing file", [&] { return Call(MeshWVCSetBrush, {new String(Path("missing.png")), new Integer(3)}); }},
        // Brush sizes past the pixel limit (2^28) or below 1 are refused before anything is made.
        {"setup, brush of 20000", [&] { return Setup(brush, 20000, node); }},
        {"setup, brush of 0", [&] { return Setup(brush, 0, node); }},
        {"brush, 20000", [&] { return Call(MeshWVCSetBrush, {new String(brush), new Integer(20000)}); }},
        {"brush, 16385", [&] { return Call(MeshWVCSetBrush, {new String(brush), new Integer(16385)}); }},
        {"brush, -1", [&] { return Call(MeshWVCSetBrush, {new String(brush), new Integer(-1)}); }},
        {"hit, node without a mesh", [&] { return Call(MeshWVCHitMesh, {new NodeValue(empty)}); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), &undefined) << c.what;
        EXPECT_EQ(Canvas().canvasBitmap, canvas) << c.what;
        EXPECT_EQ(Canvas().brushBitmap->Width(), 5) << c.what;
        EXPECT_EQ(CanvasDump(), painted) << c.what;
        EXPECT_EQ(HostCtlLiveBitmapCount(), live) << c.what;
        EXPECT_EQ(HostCtlViewportAcquireBalance(), 0) << c.what;
    }
}

TEST_F(CanvasSetupTest, CallsWithoutACanvasGiveUndefined) {
    SceneNode* node = AddSnapshot(PlaneMesh(-8, -8, 8, 8));
    const std::string brush = WhiteBrush(5);
    const int live = HostCtlLiveBitmapCount();
    Mouse(10, 10);
    auto calls = [&]() -> std::vector<std::pair<const char*, Value*>> {
        return {
            {"draw", Draw({1, 0, 0}, 100, 1, 1)},
            {"clone", Clone(100, {0, 0}, {1, 1})},
            {"erase", Erase(100)},
            {"gizmo", Call(MeshWVCDrawGizmo, {new Integer(0), new Integer(0), &false_value})},
            {"hit", Call(MeshWVCHitMesh, {new NodeValue(node)})},
            {"reference", Call(MeshWVCGetMap, {new String(brush)})},
            {"brush", Call(MeshWVCSetBrush, {new String(brush), new Integer(3)})},
        };
    };
    for (auto [what, result] : calls()) EXPECT_EQ(result, &undefined) << "before setup: " << what;
    ASSERT_EQ(Setup(brush, 5, node), &ok);
    EXPECT_EQ(Call(MeshWVCEnd, {}), &ok);
    EXPECT_EQ(Canvas().canvasBitmap, nullptr);
    EXPECT_EQ(Canvas().referenceBitmap, nullptr);
    EXPECT_EQ(Canvas().brushBitmap, nullptr);
    EXPECT_EQ(Call(MeshWVCEnd, {}), &ok);  // twice is harmless
    for (auto [what, result] : calls()) EXPECT_EQ(result, &undefined) << "after end: " << what;
    EXPECT_EQ(HostCtlLiveBitmapCount(), live);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
}

// ---- painting -----------------------------------------------------------------------------------

class CanvasPaintTest : public CanvasTest {
protected:
    void Start(int brushSize, const std::string& brush = "") {
        node_ = AddSnapshot(PlaneMesh(-8, -8, 8, 8));
        ASSERT_EQ(Setup(brush.empty() ? WhiteBrush(brushSize) : brush, brushSize, node_), &ok);
    }
    // A brush whose strength (red) rises along x: column i holds i / (size - 1).
    std::string RampBrush(int size) {
        return WriteImage("ramp.png", size, size, [size](int x, int) {
            return BMM_Color_fl(static_cast<float>(x) / static_cast<float>(size - 1), 0, 0, 1);
        });
    }
    static float BrushStrength(int x, int y) { return Pixel(Canvas().brushBitmap, x, y).r; }
    SceneNode* node_ = nullptr;
};

TEST_F(CanvasPaintTest, NormalFullOpacityPutsTheColourUnderTheBrushAndPlotsIt) {
    Start(5);
    Mouse(10, 10);
    ASSERT_EQ(Draw({Byte(64), Byte(128), Byte(192)}, 100, 1, 1), &ok);
    // Footprint: x0 = trunc(10 - 2.5) = 7, five columns and rows.
    for (int y = 6; y <= 12; ++y)
        for (int x = 6; x <= 12; ++x) {
            const BMM_Color_fl px = CanvasPixel(x, y);
            if (x >= 7 && x <= 11 && y >= 7 && y <= 11) {
                ExpectRgb(px, Byte(64), Byte(128), Byte(192));
                EXPECT_EQ(px.a, 0.0f);
            } else {
                ExpectRgb(px, Byte(x * 8), Byte(y * 8), Byte(40));
            }
        }
    // The viewport shows the paint inside the square's outline (rows and columns 8 and 12), and
    // the white outline itself.
    EXPECT_EQ(Screen(9, 10), (std::vector<std::uint8_t>{64, 128, 192}));
    EXPECT_EQ(Screen(7, 7), (std::vector<std::uint8_t>{64, 128, 192}));
    EXPECT_EQ(Screen(8, 8), (std::vector<std::uint8_t>{255, 255, 255}));
    EXPECT_EQ(Screen(12, 10), (std::vector<std::uint8_t>{255, 255, 255}));
    const CanvasState& c = Canvas();
    EXPECT_EQ(c.minX, 7.0f);
    EXPECT_EQ(c.minY, 7.0f);
    EXPECT_EQ(c.maxX, 12.0f);
    EXPECT_EQ(c.maxY, 12.0f);
    EXPECT_EQ(HostCtlUpdateScreenCount(0), 1);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
}

TEST_F(CanvasPaintTest, AtTheTopLeftTheBrushIsCutAndItsRightColumnsUsed) {
    SetUniformBackground(0, 0, 0);
    Start(9, RampBrush(9));
    Mouse(1, 1);
    ASSERT_EQ(Draw({1, 1, 1}, 100, 1, 1), &ok);
    // x0 = trunc(1 - 4.5) = -3: six columns 0..5 from brush columns 3..8, likewise rows.
    for (int x = 0; x <= 6; ++x) {
        const float expected = x <= 5 ? BrushStrength(x + 3, 3) : 0.0f;
        EXPECT_NEAR(CanvasPixel(x, 2).r, expected, 2e-5f) << "column " << x;
    }
    EXPECT_EQ(Canvas().minX, 0.0f);
    EXPECT_EQ(Canvas().minY, 0.0f);
    EXPECT_EQ(Canvas().maxX, 6.0f);
    EXPECT_EQ(Canvas().maxY, 6.0f);
}

TEST_F(CanvasPaintTest, OutOfRangeRequestsPaintNothing) {
    Start(5);
    const std::vector<float> before = CanvasDump();
    const struct {
        const char* what;
        int x, y, mode, source;
    } cases[] = {
        {"mouse at the right edge", kSize - 1, 10, 1, 1}, {"mouse at the bottom edge", 10, kSize - 1, 1, 1},
        {"mouse at column 0", 0, 10, 1, 1},              {"mouse at row 0", 10, 0, 1, 1},
        {"blend mode 0", 10, 10, 0, 1},                  {"blend mode 14", 10, 10, 14, 1},
        {"source 0", 10, 10, 1, 0},                      {"source 3", 10, 10, 1, 3},
    };
    for (const auto& c : cases) {
        Mouse(c.x, c.y);
        EXPECT_EQ(Draw({1, 0, 0}, 100, c.mode, c.source), &undefined) << c.what;
        EXPECT_EQ(CanvasDump(), before) << c.what;
        EXPECT_EQ(Canvas().minX, 1000000.0f) << c.what;
        EXPECT_EQ(HostCtlViewportAcquireBalance(), 0) << c.what;
    }
    EXPECT_EQ(HostCtlUpdateScreenCount(0), 0);
}

TEST_F(CanvasPaintTest, EveryBlendModeOnKnownColours) {
    Start(3);
    const Point3 c(0.8f, 0.2f, 0.5f);
    const float b[3] = {Byte(102), Byte(204), Byte(128)};
    SetUniformBackground(102, 204, 128);
    auto screen = [](float x, float y) { return 1 - (1 - x) * (1 - y); };
    const struct {
        int mode;
        std::function<float(float c, float b)> expect;
    } cases[] = {
        {1, [](float c_, float) { return c_; }},
        {2, [](float c_, float b_) { return c_ * b_; }},
        {3, screen},
        {4, [&](float c_, float b_) { return b_ * screen(c_, b_) + c_ * b_ * (1 - b_); }},
        {5, [&](float c_, float b_) { return c_ >= 0.5f ? screen(c_, b_) : c_ * b_; }},  // no factor 2
        {6, [](float c_, float b_) { return c_ >= b_ ? b_ : c_; }},
        {7, [](float c_, float b_) { return c_ > b_ ? c_ : b_; }},
        {12, [](float, float b_) { return std::min(b_ * 1.3f, 1.0f); }},
        {13, [](float, float b_) { return std::max(b_ * 2 - 1, 0.0f); }},
    };
    for (const auto& row : cases) {
        HostCtlRedrawViewport(0);  // the window shows the background again, not the last dab
        ASSERT_EQ(Setup(WhiteBrush(3), 3, node_), &ok);
        Mouse(10, 10);
        ASSERT_EQ(Draw(c, 100, row.mode, 1), &ok);
        ExpectRgb(CanvasPixel(10, 10), row.expect(c.x, b[0]), row.expect(c.y, b[1]), row.expect(c.z, b[2]),
                  "mode " + std::to_string(row.mode));
    }
    // Hard light on a dark channel and the two modes that ignore the colour.
    for (auto [mode, colour] : {std::pair{5, Point3(0.2f, 0.2f, 0.2f)}, {12, Point3(0, 0, 0)}, {13, Point3(1, 1, 1)}}) {
        HostCtlRedrawViewport(0);
        ASSERT_EQ(Setup(WhiteBrush(3), 3, node_), &ok);
        Mouse(10, 10);
        ASSERT_EQ(Draw(colour, 100, mode, 1), &ok);
        const BMM_Color_fl px = CanvasPixel(10, 10);
        if (mode == 5) ExpectRgb(px, 0.2f * b[0], 0.2f * b[1], 0.2f * b[2], "hard light, dark paint");
        if (mode == 12) ExpectRgb(px, std::min(b[0] * 1.3f, 1.0f), 1.0f, b[2] * 1.3f, "dodge");
        if (mode == 13) ExpectRgb(px, 0.0f, b[1] * 2 - 1, b[2] * 2 - 1, "burn");
    }
}

TEST_F(CanvasPaintTest, HueSaturationColourAndValueModesMixPackedHSV) {
    Start(3);
    const struct {
        const char* what;
        int mode;
        Point3 paint;
        std::uint8_t base[3];
        float expect[3];
    } cases[] = {
        // Hue of pure red with the saturation and value of a half-bright green.
        {"hue", 8, {1, 0, 0}, {0, 128, 0}, {Byte(128), 0, 0}},
        // Saturation of a grey (none) with the hue and value of that green: a grey.
        {"saturation", 9, {0.5f, 0.5f, 0.5f}, {0, 128, 0}, {Byte(128), Byte(128), Byte(128)}},
        // Hue and saturation of blue with the value of a grey.
        {"colour", 10, {0, 0, 1}, {128, 128, 128}, {0, 0, Byte(128)}},
        // Value of white with the hue and saturation of the green.
        {"value", 11, {1, 1, 1}, {0, 128, 0}, {0, 1, 0}},
        // Paint channels beyond 0..1 are held to the range before packing.
        {"value, paint above 1", 11, {1.5f, 1.5f, 1.5f}, {0, 128, 0}, {0, 1, 0}},
    };
    for (const auto& row : cases) {
        SetUniformBackground(row.base[0], row.base[1], row.base[2]);
        ASSERT_EQ(Setup(WhiteBrush(3), 3, node_), &ok);
        Mouse(10, 10);
        ASSERT_EQ(Draw(row.paint, 100, row.mode, 1), &ok);
        ExpectRgb(CanvasPixel(10, 10), row.expect[0], row.expect[1], row.expect[2], row.what);
    }
}

TEST_F(CanvasPaintTest, OpacityBrushAndReferenceSourceWeightThePaint) {
    Start(3);
    SetUniformBackground(0, 0, 0);
    ASSERT_EQ(Setup(WhiteBrush(3), 3, node_), &ok);
    Mouse(10, 10);
    // Opacity 0 changes no colour but still writes alpha 0.
    ASSERT_EQ(Draw({1, 1, 1}, 0, 1, 1), &ok);
    ExpectRgb(CanvasPixel(10, 10), 0, 0, 0);
    EXPECT_EQ(CanvasPixel(10, 10).a, 0.0f);
    EXPECT_EQ(ReferencePixel(10, 10).a, 1.0f);
    // A half dab of red over black.
    ASSERT_EQ(Draw({1, 0, 0}, 50, 1, 1), &ok);
    ExpectRgb(CanvasPixel(10, 10), 0.5f, 0, 0);
    // Source 2 blends over the reference (black): ((1 - o) ref + o paint) E + (1 - E) canvas with
    // o = E = 0.5.
    ASSERT_EQ(Draw({0, 0, 1}, 50, 1, 2), &ok);
    ExpectRgb(CanvasPixel(10, 10), 0.25f, 0, 0.25f);
}

TEST_F(CanvasPaintTest, AReferenceSmallerThanTheCanvasIsReadOnlyWhereItHasPixels) {
    Start(5);
    const std::string small = WriteImage("small.png", 9, 9, [](int, int) { return BMM_Color_fl(0, 0, 1, 1); });
    ASSERT_EQ(Call(MeshWVCGetMap, {new String(small)}), &ok);
    EXPECT_EQ(Canvas().referenceBitmap->Width(), 9);
    Mouse(9, 9);  // footprint 6..10: columns and rows 9 and 10 lie beyond the reference
    const int refused = HostCtlRefusedPixelRowCount();
    // Multiply red over the base: the blue reference gives black, the canvas (80, 80, 40) red.
    ASSERT_EQ(Draw({1, 0, 0}, 100, 2, 2), &ok);
    ExpectRgb(CanvasPixel(8, 8), 0, 0, 0);
    ExpectRgb(CanvasPixel(10, 10), Byte(80), 0, 0);  // the canvas itself is the base there
    ASSERT_EQ(Erase(100), &ok);
    ExpectRgb(CanvasPixel(8, 8), 0, 0, 1);  // back to the loaded reference
    ExpectRgb(CanvasPixel(10, 10), Byte(80), 0, 0);  // no reference pixel: the canvas pixel stays
    // An eraser wholly beyond the reference leaves the canvas pixels as they are, alpha included.
    Mouse(20, 20);
    const BMM_Color_fl unpainted = CanvasPixel(20, 20);
    ASSERT_EQ(unpainted.a, 1.0f);
    ASSERT_EQ(Erase(100), &ok);
    const BMM_Color_fl after = CanvasPixel(20, 20);
    EXPECT_EQ(after.r, unpainted.r);
    EXPECT_EQ(after.g, unpainted.g);
    EXPECT_EQ(after.b, unpainted.b);
    EXPECT_EQ(after.a, unpainted.a);
    EXPECT_EQ(HostCtlRefusedPixelRowCount(), refused);
}

TEST_F(CanvasPaintTest, CloneCopiesTheCanvasAtAnOffset) {
    Start(9, RampBrush(9));
    // At x = 2 the square is moved to column 0 and all nine brush columns are used.
    Mouse(2, 12);
    ASSERT_EQ(Clone(100, {0, 0}, {10, 2}), &ok);
    const int y0 = 7;  // trunc(12 - 4.5)
    for (int k = 0; k < 9; ++k) {
        const float E = BrushStrength(k, 0);
        const float expected = E * Byte((k + 10) * 8) + (1 - E) * Byte(k * 8);
        EXPECT_NEAR(CanvasPixel(k, y0).r, expected, 2e-5f) << "column " << k;
        EXPECT_NEAR(CanvasPixel(k, y0).g, E * Byte((y0 + 2) * 8) + (1 - E) * Byte(y0 * 8), 2e-5f) << "column " << k;
    }
    const CanvasState& c = Canvas();
    EXPECT_EQ(c.minX, 0.0f);
    EXPECT_EQ(c.maxX, 9.0f);
    EXPECT_EQ(c.minY, 12 - 4.5f);
    EXPECT_EQ(c.maxY, 12 + 4.5f);
}

TEST_F(CanvasPaintTest, CloneRowsReadRowsPaintedInTheSameCall) {
    Start(5);
    Mouse(10, 10);
    // Source one row up: each row copies the row above, already cloned, so every row of the
    // footprint ends as the row above the footprint.
    ASSERT_EQ(Clone(100, {0, 1}, {0, 0}), &ok);
    for (int y = 7; y <= 11; ++y) ExpectRgb(CanvasPixel(10, y), Byte(80), Byte(6 * 8), Byte(40), "row " + std::to_string(y));
    ExpectRgb(CanvasPixel(10, 12), Byte(80), Byte(12 * 8), Byte(40), "row below");
}

TEST_F(CanvasPaintTest, CloneSourceOutsideTheCanvasOrMouseRightOfItPaintsNothing) {
    Start(9);
    const std::vector<float> before = CanvasDump();
    const struct {
        const char* what;
        int x, y;
        Point2 offset;
    } cases[] = {
        {"source left of the canvas", 10, 10, {-7, 0}},
        {"source above", 10, 10, {0, -7}},
        {"source beyond the right edge", 10, 10, {19, 0}},
        {"source beyond the bottom edge (full height)", 10, 10, {0, 19}},
        {"huge offset", 10, 10, {3e9f, 0}},
        {"mouse right of the canvas", kSize, 10, {0, 0}},
    };
    for (const auto& c : cases) {
        Mouse(c.x, c.y);
        EXPECT_EQ(Clone(100, {0, 0}, c.offset), &undefined) << c.what;
        EXPECT_EQ(CanvasDump(), before) << c.what;
        EXPECT_EQ(Canvas().minX, 1000000.0f) << c.what;
    }
    Mouse(kSize, 10);
    EXPECT_EQ(Erase(100), &undefined);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
}

TEST_F(CanvasPaintTest, EraseRestoresTheReferenceWithoutGrowingThePaintedRegion) {
    Start(5);
    Mouse(10, 10);
    ASSERT_EQ(Draw({1, 0, 0}, 100, 1, 1), &ok);
    const CanvasState before = Canvas();
    Mouse(12, 12);
    ASSERT_EQ(Erase(100), &ok);
    for (int x = 9; x <= 13; ++x) ExpectRgb(CanvasPixel(x, 12), Byte(x * 8), Byte(96), Byte(40));
    ExpectRgb(CanvasPixel(8, 8), 1, 0, 0);  // outside the eraser
    EXPECT_EQ(Canvas().minX, before.minX);
    EXPECT_EQ(Canvas().maxX, before.maxX);
    EXPECT_EQ(Canvas().minY, before.minY);
    EXPECT_EQ(Canvas().maxY, before.maxY);
}

// ---- gizmo, pixel colour and hits -----------------------------------------------------------------

TEST_F(CanvasPaintTest, TheGizmoSquareIsTakenOffByTheNextCall) {
    Start(5);
    Mouse(10, 10);
    ASSERT_EQ(Call(MeshWVCDrawGizmo, {new Integer(1), new Integer(7), &false_value}), &ok);
    // size 7: half 3, outline rows 7 and 13, columns 7 and 13.
    EXPECT_EQ(Screen(7, 7), (std::vector<std::uint8_t>{255, 255, 255}));
    EXPECT_EQ(Screen(13, 10), (std::vector<std::uint8_t>{255, 255, 255}));
    EXPECT_EQ(Screen(10, 13), (std::vector<std::uint8_t>{255, 255, 255}));
    EXPECT_EQ(Screen(10, 10), (std::vector<std::uint8_t>{80, 80, 40}));
    Mouse(20, 20);
    ASSERT_EQ(Call(MeshWVCDrawGizmo, {new Integer(0), new Integer(0), &false_value}), &ok);
    for (auto [x, y] : {std::pair{7, 7}, {13, 10}, {10, 13}, {13, 13}})
        EXPECT_EQ(Screen(x, y), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8), 40}))
            << x << "," << y;
    // The brush's own size (5) now: outline at 18 and 22.
    EXPECT_EQ(Screen(18, 20), (std::vector<std::uint8_t>{255, 255, 255}));
    EXPECT_EQ(Screen(22, 22), (std::vector<std::uint8_t>{255, 255, 255}));
}

TEST_F(CanvasPaintTest, OddSquaresAtTheRightAndBottomEdgesSaveOnlyCanvasPixels) {
    Start(9);
    const int refused = HostCtlRefusedPixelRowCount();
    for (int m = kSize - 4; m <= kSize - 2; ++m) {
        Mouse(m, m);
        ASSERT_EQ(Call(MeshWVCDrawGizmo, {new Integer(0), new Integer(0), &false_value}), &ok);
        const CanvasState& c = Canvas();
        EXPECT_FALSE(c.gizmoPositions.empty());
        for (const Point2& p : c.gizmoPositions) {
            EXPECT_LT(static_cast<int>(p.x), kSize);
            EXPECT_LT(static_cast<int>(p.y), kSize);
        }
    }
    EXPECT_EQ(HostCtlRefusedPixelRowCount(), refused);
    // Near the edge nothing is drawn and the last square's pixels are kept for the next call.
    const std::vector<Point2> kept = Canvas().gizmoPositions;
    Mouse(kSize - 1, 10);
    ASSERT_EQ(Call(MeshWVCDrawGizmo, {new Integer(0), new Integer(0), &false_value}), &ok);
    EXPECT_EQ(Canvas().gizmoPositions.size(), kept.size());
}

TEST_F(CanvasPaintTest, PixelColourIsTruncatedToBytes) {
    Start(3);
    Mouse(10, 10);
    ASSERT_EQ(Draw({0.999f, 0.5f, 0.0f}, 100, 1, 1), &ok);
    auto colour = []() {
        auto* v = dynamic_cast<Point3Value*>(Call(MeshWVCGetPixelCol, {}));
        EXPECT_NE(v, nullptr);
        return v ? v->value : Point3(-1, -1, -1);
    };
    EXPECT_EQ(colour(), Point3(254, 127, 0));
    for (auto [x, y] : {std::pair{-1, 5}, {5, -1}, {kSize, 5}, {5, kSize}}) {
        Mouse(x, y);
        EXPECT_EQ(colour(), Point3(0, 0, 0)) << x << "," << y;
    }
    Mouse(10, 10);
    ASSERT_EQ(Call(MeshWVCEnd, {}), &ok);
    EXPECT_EQ(colour(), Point3(0, 0, 0));
}

TEST_F(CanvasPaintTest, HitMarksTheNearestFrontFaceUnderTheMouse) {
    ::Mesh m = PlaneMesh(-8, -8, 8, 8);               // faces 0, 1 at z = 0
    AddTriangle(m, {-16, -16, 5}, {16, -16, 5}, {0, 16, 5});  // face 2, nearer the camera
    SceneNode* node = AddSnapshot(m);
    ASSERT_EQ(Setup(WhiteBrush(3), 3, node), &ok);
    Mouse(16, 16);
    ASSERT_EQ(Call(MeshWVCHitMesh, {new NodeValue(node)}), &ok);
    EXPECT_EQ(Canvas().hitFaces, MakeBits(3, {2}));
    // Where only the plane lies: its face there.
    Mouse(10, 10);
    ASSERT_EQ(Call(MeshWVCHitMesh, {new NodeValue(node)}), &ok);
    EXPECT_EQ(Canvas().hitFaces, MakeBits(3, {1, 2}));
    // A miss changes nothing; so does a back face of another node.
    const BitArray before = Canvas().hitFaces;
    Mouse(1, 1);
    ASSERT_EQ(Call(MeshWVCHitMesh, {new NodeValue(node)}), &ok);
    ::Mesh back;
    back.setNumVerts(3);
    back.verts = {{-16, -16, 1}, {0, 16, 1}, {16, -16, 1}};
    back.setNumFaces(1);
    back.faces[0].setVerts(0, 1, 2);
    SceneNode* away = AddSnapshot(back, "Away");
    Mouse(16, 16);
    ASSERT_EQ(Call(MeshWVCHitMesh, {new NodeValue(away)}), &ok);
    EXPECT_EQ(Canvas().hitFaces, before);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
}

}  // namespace

namespace {

using namespace canvastest;

// The calls as a painting panel's script makes them, through the script interpreter.
TEST_F(CanvasPaintTest, AScriptedDabAndColourQuery) {
    Start(3);
    HostCtlSelectNodes({node_});
    Mouse(10, 10);
    const ScriptRun run = RunScript("MeshWVCSetBrush \"" + WhiteBrush(3) + "\" 3\n" +
                                    "MeshWVCDraw [0.5, 0.25, 1.0] 100.0 1 1 false\n" +
                                    "MeshWVCErase 0.0 false\n" +
                                    "MeshWVCGetPixelCol()");
    ASSERT_TRUE(run.ok) << run.error;
    auto* colour = dynamic_cast<Point3Value*>(run.result);
    ASSERT_NE(colour, nullptr) << run.printed;
    EXPECT_EQ(colour->value, Point3(127, 63, 255));
    EXPECT_EQ(Canvas().minX, 8.0f);  // trunc(10 - 1.5); the erase grew nothing
}

}  // namespace
