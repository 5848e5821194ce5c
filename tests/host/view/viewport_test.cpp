#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "host/bitmap/bitmap.h"
#include "host/core/trace.h"
#include "host/view/cursor.h"
#include "host/view/dib.h"
#include "host/view/viewport.h"
#include "hostctl/hostctl.h"
#include "hostctl/view.h"
#include "host_trace_scope.h"

namespace {

class ViewportTest : public ::testing::Test {
protected:
    void SetUp() override { HostCtlReset(); }
    void TearDown() override { HostCtlReset(); }
};

// Cameras of the round-trip table: where they look from, what they look at, how they project.
struct CameraCase {
    const char* name;
    bool perspective;
    Point3 eye, target, up;
    int width, height;
};

const CameraCase kCameras[] = {
    {"top ortho", false, {0, 0, 100}, {0, 0, 0}, {0, 1, 0}, 640, 480},
    {"tilted ortho", false, {30, -40, 25}, {1, 2, 3}, {0, 0, 1}, 321, 207},
    {"front perspective", true, {0, -50, 0}, {0, 0, 0}, {0, 0, 1}, 640, 480},
    {"oblique perspective", true, {12, 17, -9}, {-3, 1, 2}, {0, 1, 0}, 199, 301},
};

}  // namespace

TEST_F(ViewportTest, RayThroughPixelCentreProjectsBackToThatPixel) {
    const int pixels[][2] = {{0, 0}, {10, 20}, {319, 199}, {198, 206}, {160, 100}};
    for (const CameraCase& c : kCameras) {
        SCOPED_TRACE(c.name);
        HostCtlCamera cam;
        cam.perspective = c.perspective;
        cam.fov = 1.0f;
        cam.orthoWidth = 37.0f;
        cam.cameraTM = HostCtlLookAt(c.eye, c.target, c.up);
        const int index = HostCtlAddViewport(cam, c.width, c.height);
        ASSERT_GE(index, 0);
        HostViewport* vp = HostCtlViewport(index);
        ViewportGraphics* gw = vp->ViewportGraphicsOf();
        gw->SetDrawTransform(Matrix3());
        for (const auto& px : pixels) {
            if (px[0] >= c.width || px[1] >= c.height) continue;
            // Through the pixel's centre and through its top-left corner.
            for (float offset : {0.5f, 0.0f}) {
                const WorldRay ray = vp->ViewportRayAt(px[0] + offset, px[1] + offset);
                EXPECT_NEAR(ray.dir.Length(), 1.0f, 1e-5f);
                for (float t : {1.0f, 7.5f, 40.0f}) {
                    const IPoint3 s = gw->WorldToScreen(ray.p + ray.dir * t);
                    EXPECT_EQ(s.x, px[0]) << "t " << t << " offset " << offset;
                    EXPECT_EQ(s.y, px[1]) << "t " << t << " offset " << offset;
                    EXPECT_EQ(s.z, 0);
                }
            }
        }
        // Just left of a pixel's corner is the pixel before it.
        const WorldRay left = vp->ViewportRayAt(9.9f, 20.5f);
        EXPECT_EQ(gw->WorldToScreen(left.p + left.dir * 5.0f).x, 9);
    }
}

TEST_F(ViewportTest, ViewMatrixZAxisPointsTowardsTheViewer) {
    for (const CameraCase& c : kCameras) {
        SCOPED_TRACE(c.name);
        HostCtlCamera cam;
        cam.perspective = c.perspective;
        cam.cameraTM = HostCtlLookAt(c.eye, c.target, c.up);
        HostViewport* vp = HostCtlViewport(HostCtlAddViewport(cam, c.width, c.height));
        const Point3 towardsViewer = (c.eye - c.target).Normalize();
        const Point3 axis = Inverse(vp->ViewportViewMatrix()).GetRow(2).Normalize();
        EXPECT_NEAR(axis % towardsViewer, 1.0f, 1e-5f);
        // The ray through the window's centre runs from the viewer into the scene.
        const WorldRay centre = vp->ViewportRayAt(c.width * 0.5f, c.height * 0.5f);
        EXPECT_NEAR(centre.dir % towardsViewer, -1.0f, 1e-5f);
        // The view matrix takes the target onto the view axis, in front of the camera.
        const Point3 v = c.target * vp->ViewportViewMatrix();
        EXPECT_NEAR(v.x, 0.0f, 1e-4f);
        EXPECT_NEAR(v.y, 0.0f, 1e-4f);
        EXPECT_LT(v.z, 0.0f);
    }
}

TEST_F(ViewportTest, DefaultViewportIsTopOrthographicOverOrigin) {
    HostViewport* vp = ViewActiveViewport();
    ASSERT_NE(vp, nullptr);
    EXPECT_FALSE(vp->IsPerspective());
    EXPECT_EQ(vp->ClientWidth(), 640);
    EXPECT_EQ(vp->ClientHeight(), 480);
    ViewportGraphics* gw = vp->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());
    // 100 units across 640 pixels: x to the right, world Y up is screen y down.
    const IPoint3 o = gw->WorldToScreen(Point3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(o.x, 320);
    EXPECT_EQ(o.y, 240);
    const IPoint3 p = gw->WorldToScreen(Point3(10.0f, 10.0f, 0.0f));
    EXPECT_EQ(p.x, 320 + 64);
    EXPECT_EQ(p.y, 240 - 64);
    ViewReleaseViewport(vp);
}

TEST_F(ViewportTest, DrawTransformAppliesToProjectedPoints) {
    HostViewport* vp = ViewActiveViewport();
    ViewportGraphics* gw = vp->ViewportGraphicsOf();
    const Point3 local(1.0f, 2.0f, 0.0f);
    const Matrix3 tm = RotateZMatrix(0.5f) * TransMatrix(Point3(5.0f, -3.0f, 1.0f));
    gw->SetDrawTransform(Matrix3());
    const IPoint3 world = gw->WorldToScreen(local * tm);
    gw->SetDrawTransform(tm);
    const IPoint3 viaTransform = gw->WorldToScreen(local);
    EXPECT_EQ(viaTransform.x, world.x);
    EXPECT_EQ(viaTransform.y, world.y);
    ViewReleaseViewport(vp);
}

TEST_F(ViewportTest, PointBehindPerspectiveCameraStaysFinite) {
    HostCtlCamera cam;
    cam.perspective = true;
    cam.cameraTM = HostCtlLookAt(Point3(0, 0, 10), Point3(0, 0, 0), Point3(0, 1, 0));
    ASSERT_TRUE(HostCtlSetViewportCamera(0, cam));
    ViewportGraphics* gw = HostCtlViewport(0)->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());
    for (const Point3& p : {Point3(0, 0, 10), Point3(1, 1, 10), Point3(1, -1, 30)}) {
        const IPoint3 s = gw->WorldToScreen(p);
        EXPECT_LE(std::abs(s.x), 1000000000);
        EXPECT_LE(std::abs(s.y), 1000000000);
    }
}

TEST_F(ViewportTest, InvalidCameraOrSizeIsRefused) {
    HostCtlCamera bad;
    bad.perspective = true;
    bad.fov = 0.0f;
    EXPECT_FALSE(HostCtlSetViewportCamera(0, bad));
    HostCtlCamera flat;
    flat.cameraTM = ScaleMatrix(Point3(1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(HostCtlSetViewportCamera(0, flat));
    EXPECT_FALSE(HostCtlSetViewportSize(0, 0, 10));
    EXPECT_FALSE(HostCtlSetViewportSize(7, 10, 10));
    EXPECT_EQ(HostCtlAddViewport(bad, 10, 10), -1);
    EXPECT_EQ(HostCtlViewportCount(), 1);
    EXPECT_EQ(HostCtlViewport(0)->ClientWidth(), 640);
}

TEST_F(ViewportTest, ActiveViewportWindowsAndAcquireBalance) {
    HostCtlCamera cam;
    const int second = HostCtlAddViewport(cam, 100, 80);
    ASSERT_EQ(second, 1);
    EXPECT_EQ(ViewActiveViewport(), HostCtlViewport(0));
    ASSERT_TRUE(HostCtlSetActiveViewport(second));
    HostViewport* active = ViewActiveViewport();
    EXPECT_EQ(active, HostCtlViewport(1));
    EXPECT_NE(HostCtlViewportWindow(0), HostCtlViewportWindow(1));
    HostViewport* byWindow = ViewViewportOfWindow(HostCtlViewportWindow(0));
    EXPECT_EQ(byWindow, HostCtlViewport(0));
    int unrelated = 0;
    EXPECT_EQ(ViewViewportOfWindow(&unrelated), nullptr);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 3);
    ViewReleaseViewport(byWindow);
    ViewReleaseViewport(active);
    ViewReleaseViewport(HostCtlViewport(0));
    ViewReleaseViewport(nullptr);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
    EXPECT_FALSE(HostCtlSetActiveViewport(5));
    EXPECT_EQ(HostCtlActiveViewportIndex(), 1);
}

TEST_F(ViewportTest, ResetRestoresTheDefaultViewportKeepingItsWindow) {
    HostViewport* first = HostCtlViewport(0);
    const HWND window = HostCtlViewportWindow(0);
    HostCtlCamera cam;
    cam.perspective = true;
    ASSERT_TRUE(HostCtlSetViewportCamera(0, cam));
    ASSERT_TRUE(HostCtlSetViewportSize(0, 10, 10));
    ASSERT_TRUE(HostCtlSetViewportScreenOrigin(0, 5, 5));
    ASSERT_EQ(HostCtlAddViewport(cam, 20, 20), 1);
    ASSERT_TRUE(HostCtlSetActiveViewport(1));
    first->ViewportGraphicsOf()->SetDrawTransform(TransMatrix(Point3(1.0f, 0.0f, 0.0f)));
    ViewActiveViewport();
    HostCtlReset();
    EXPECT_EQ(HostCtlViewportCount(), 1);
    EXPECT_EQ(HostCtlViewport(0), first);
    EXPECT_EQ(HostCtlViewportWindow(0), window);
    EXPECT_EQ(ViewActiveViewport(), first);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 1);
    EXPECT_FALSE(first->IsPerspective());
    EXPECT_EQ(first->ClientWidth(), 640);
    EXPECT_TRUE(first->ViewportGraphicsOf()->DrawTransform().IsIdentity());
    HostCtlSetCursorPos(3, 4);
    POINT p{0, 0};
    GetCursorPos(&p);
    ASSERT_TRUE(ScreenToClient(window, &p));
    EXPECT_EQ(p.x, 3);  // origin back at (0, 0)
    EXPECT_EQ(HostCtlReadFramebuffer(0).rgb.size(), 640u * 480u * 3u);
    ViewReleaseViewport(first);
}

TEST_F(ViewportTest, CursorConvertsToClientCoordinatesWithoutClipping) {
    ASSERT_TRUE(HostCtlSetViewportScreenOrigin(0, 200, 150));
    struct Case { int sx, sy, cx, cy; };
    const Case cases[] = {{200, 150, 0, 0}, {250, 170, 50, 20}, {190, 100, -10, -50}, {2000, 900, 1800, 750}};
    for (const Case& c : cases) {
        HostCtlSetCursorPos(c.sx, c.sy);
        POINT p{-1, -1};
        ASSERT_TRUE(GetCursorPos(&p));
        EXPECT_EQ(p.x, c.sx);
        EXPECT_EQ(p.y, c.sy);
        ASSERT_TRUE(ScreenToClient(HostCtlViewportWindow(0), &p));
        EXPECT_EQ(p.x, c.cx);
        EXPECT_EQ(p.y, c.cy);
    }
    ASSERT_TRUE(HostCtlSetCursorClientPos(0, 7, 9));
    POINT p{0, 0};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 207);
    EXPECT_EQ(p.y, 159);
    int unrelated = 0;
    POINT q{5, 6};
    EXPECT_FALSE(ScreenToClient(&unrelated, &q));
    EXPECT_EQ(q.x, 5);
    EXPECT_EQ(q.y, 6);
    EXPECT_FALSE(GetCursorPos(nullptr));
}

TEST_F(ViewportTest, ClearRectPaintsExactlyItsPixelsClippedToTheWindow) {
    ASSERT_TRUE(HostCtlSetViewportSize(0, 20, 10));
    ViewportGraphics* gw = HostCtlViewport(0)->ViewportGraphicsOf();
    gw->SetGraphicsColor(kGraphicsClearColor, 1.0f, 0.5f, 0.0f);
    gw->ClearGraphicsRect(GraphicsRect(3, 4, 4, 5));        // the single pixel (3, 4)
    gw->ClearGraphicsRect(GraphicsRect(18, -5, 40, 2));     // clipped at the top-right corner
    gw->ClearGraphicsRect(GraphicsRect(-100, -100, -50, -50));  // wholly outside
    const HostCtlImage fb = HostCtlReadFramebuffer(0);
    ASSERT_EQ(fb.rgb.size(), 20u * 10u * 3u);
    int painted = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const std::uint8_t* p = &fb.rgb[(y * 20 + x) * 3];
            const bool expect = (x == 3 && y == 4) || (x >= 18 && y < 2);
            if (expect) {
                ++painted;
                EXPECT_EQ(p[0], 255);
                EXPECT_EQ(p[1], 128);
                EXPECT_EQ(p[2], 0);
            } else {
                EXPECT_EQ(p[0], 96) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(painted, 1 + 4);
}

TEST_F(ViewportTest, PolylinesDrawOpenOrClosedIntoTheFramebuffer) {
    HostTraceScope hostTrace;
    ASSERT_TRUE(HostCtlSetViewportSize(0, 100, 100));
    HostCtlCamera cam;  // 100 units across 100 pixels: one unit per pixel, origin at (50, 50)
    cam.orthoWidth = 100.0f;
    cam.cameraTM = TransMatrix(Point3(0, 0, 100));
    ASSERT_TRUE(HostCtlSetViewportCamera(0, cam));
    ViewportGraphics* gw = HostCtlViewport(0)->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());
    gw->SetGraphicsColor(kGraphicsLineColor, 0.0f, 1.0f, 0.0f);
    // A square from screen (40, 40) to (60, 60), pixel centres at +0.5.
    const Point3 square[4] = {{-9.5f, 9.5f, 0.0f}, {10.5f, 9.5f, 0.0f}, {10.5f, -10.5f, 0.0f}, {-9.5f, -10.5f, 0.0f}};
    auto green = [](int x, int y) {
        std::uint8_t rgb[3];
        return HostCtlFramebufferPixel(0, x, y, rgb) && rgb[0] == 0 && rgb[1] == 255 && rgb[2] == 0;
    };
    gw->DrawGraphicsPolyline(4, square, nullptr, false);
    EXPECT_TRUE(green(40, 40));
    EXPECT_TRUE(green(60, 40));
    EXPECT_TRUE(green(60, 60));
    EXPECT_TRUE(green(40, 60));
    EXPECT_TRUE(green(50, 40));
    EXPECT_FALSE(green(40, 50));  // the closing side is not drawn when open
    EXPECT_FALSE(green(50, 50));
    gw->DrawGraphicsPolyline(4, square, nullptr, true);
    EXPECT_TRUE(green(40, 50));
    EXPECT_FALSE(green(50, 50));
    const std::vector<HostCtlPolyline> lines = HostCtlDrawnPolylines(0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0].closed);
    EXPECT_TRUE(lines[1].closed);
    ASSERT_EQ(lines[1].screen.size(), 4u);
    EXPECT_EQ(lines[1].screen[2], IPoint2(60, 60));
    // A line far outside the window is clipped, not walked pixel by pixel.
    const Point3 far[2] = {{-1e8f, -3.0f, 0.0f}, {1e8f, -3.0f, 0.0f}};
    gw->DrawGraphicsPolyline(2, far, nullptr, false);
    EXPECT_TRUE(green(0, 53));
    EXPECT_TRUE(green(99, 53));
    // A point without a position draws neither of its segments; the others still appear.
    const Point3 broken[3] = {{-20.5f, -20.5f, 0.0f}, {NAN, 0.0f, 0.0f}, {-20.5f, 30.0f, 0.0f}};
    gw->DrawGraphicsPolyline(3, broken, nullptr, true);
    EXPECT_TRUE(green(29, 60));   // the closing segment, along x = 29.5
    EXPECT_FALSE(green(0, 50));  // where a NaN taken as 0 would have ended its segments
}

TEST_F(ViewportTest, CopyWindowImageGivesTheFramebufferAsDib) {
    ASSERT_TRUE(HostCtlSetViewportSize(0, 5, 3));
    HostCtlImage bg;
    bg.width = 5;
    bg.height = 3;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            bg.rgb.push_back(static_cast<std::uint8_t>(10 * x));
            bg.rgb.push_back(static_cast<std::uint8_t>(100 + y));
            bg.rgb.push_back(200);
        }
    ASSERT_TRUE(HostCtlSetViewportBackground(0, bg));
    ViewportGraphics* gw = HostCtlViewport(0)->ViewportGraphicsOf();
    gw->SetGraphicsColor(kGraphicsClearColor, 1.0f, 0.0f, 0.0f);
    gw->ClearGraphicsRect(GraphicsRect(4, 2, 5, 3));  // bottom-right pixel red

    const std::size_t size = gw->CopyWindowImage(nullptr, 0);
    ASSERT_EQ(size, sizeof(BITMAPINFOHEADER) + 5u * 3u * 4u);
    std::vector<unsigned char> small(size - 1, 0xAB);
    EXPECT_EQ(gw->CopyWindowImage(small.data(), small.size()), 0u);
    EXPECT_EQ(small[0], 0xAB);
    std::vector<unsigned char> dib(size);
    ASSERT_EQ(gw->CopyWindowImage(dib.data(), dib.size()), size);
    BITMAPINFOHEADER hdr;
    std::memcpy(&hdr, dib.data(), sizeof hdr);
    EXPECT_EQ(hdr.biWidth, 5);
    EXPECT_EQ(hdr.biHeight, 3);
    EXPECT_EQ(hdr.biBitCount, 32);

    // Through a bitmap: canvas pixel (0, 0) is the window's top-left pixel, colours in place.
    BitmapInfo bi(5, 3, kBitmapType64);
    Bitmap* bm = TheManager->CreateHostBitmap(bi);
    ASSERT_EQ(bm->FromDib(dib.data(), dib.size()), 1);
    for (int y = 0; y < 3; ++y) {
        BMM_Color_64 row[5];
        ASSERT_EQ(bm->GetPixels(0, y, 5, row), 1);
        for (int x = 0; x < 5; ++x) {
            const bool red = x == 4 && y == 2;
            EXPECT_EQ(row[x].r, red ? 65535 : 10 * x * 257) << x << "," << y;
            EXPECT_EQ(row[x].g, red ? 0 : (100 + y) * 257);
            EXPECT_EQ(row[x].b, red ? 0 : 200 * 257);
            EXPECT_EQ(row[x].a, 65535);
        }
    }
    // A truncated image is refused and changes nothing.
    Bitmap* other = TheManager->CreateHostBitmap(bi);
    EXPECT_EQ(other->FromDib(dib.data(), dib.size() - 4), 0);
    BMM_Color_64 px;
    other->GetPixels(0, 0, 1, &px);
    EXPECT_EQ(px.r + px.g + px.b + px.a, 0);
    bm->DeleteThis();
    other->DeleteThis();
}

TEST_F(ViewportTest, RedrawRestoresBackgroundAndUpdatesAreCounted) {
    ASSERT_TRUE(HostCtlSetViewportSize(0, 8, 8));
    ASSERT_TRUE(HostCtlSetViewportBackgroundColor(0, 1, 2, 3));
    ViewportGraphics* gw = HostCtlViewport(0)->ViewportGraphicsOf();
    gw->SetGraphicsColor(kGraphicsClearColor, 1.0f, 1.0f, 1.0f);
    gw->ClearGraphicsRect(GraphicsRect(0, 0, 8, 8));
    gw->EnlargeUpdateRect(nullptr);
    gw->UpdateGraphicsScreen();
    gw->UpdateGraphicsScreen();
    EXPECT_EQ(HostCtlUpdateScreenCount(0), 2);
    std::uint8_t rgb[3];
    ASSERT_TRUE(HostCtlFramebufferPixel(0, 7, 7, rgb));
    EXPECT_EQ(rgb[0], 255);
    ViewRedrawViewports();
    ASSERT_TRUE(HostCtlFramebufferPixel(0, 7, 7, rgb));
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[1], 2);
    EXPECT_EQ(rgb[2], 3);
    EXPECT_FALSE(HostCtlFramebufferPixel(0, 8, 0, rgb));
}

TEST_F(ViewportTest, OperationsAppendTraceRecordsInOrder) {
    HostTraceScope hostTrace;
    HostTraceClear();
    HostViewport* vp = ViewActiveViewport();
    ViewportGraphics* gw = vp->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());
    gw->WorldToScreen(Point3(1.0f, 2.0f, 3.0f));
    vp->ViewportRayAt(4.0f, 5.0f);
    gw->EnlargeUpdateRect(nullptr);
    gw->UpdateGraphicsScreen();
    ViewReleaseViewport(vp);
    const std::vector<std::string> expected = {
        "HostActiveViewport", "ViewportGraphicsOf", "SetDrawTransform identity",
        "WorldToScreen 1 2 3", "ViewportRayAt 4 5", "EnlargeUpdateRect all",
        "UpdateGraphicsScreen", "HostReleaseViewport"};
    EXPECT_EQ(HostTraceRecords(), expected);
}
