// Projection of the canvas into a texture, on a plane seen straight on: the snapshot plane spans
// world [-8, 8] x [-8, 8] (client pixels 8..23) with channel 1 mapping it onto the unit square, so
// with a texture of TW x TW texels pixel (i, j) covers texels TW (i - 8) / 16 .. TW (i - 7) / 16
// across and likewise TW (j - 8) / 16 .. down.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/core.h"
#include "host/scene/editable_poly.h"
#include "host/view/viewport.h"
#include "host/script/thread.h"
#include "hostctl/scene.h"
#include "hostctl/script.h"
#include "mesh/builders.h"
#include "shell/frame.h"
#include "tests/texture/canvas_fixture.h"
#include "host_trace_scope.h"

namespace {

using namespace canvastest;

const BMM_Color_fl kPaint(Byte(255), Byte(64), Byte(0), 1.0f);
const BMM_Color_fl kGrey(Byte(100), Byte(100), Byte(100), 1.0f);
const BMM_Color_fl kBlack(0, 0, 0, 1.0f);

// The Editable Poly of the seam fill: quads over world x [-8, 0] and [0, 8] (y [-8, 8]) whose map
// vertices along the shared edge are separate (a seam) but lie at the same UVs.
MNMesh SeamQuads() {
    MNMesh m;
    std::string error;
    EXPECT_TRUE(m.Build({{-8, -8, 0}, {0, -8, 0}, {8, -8, 0}, {-8, 8, 0}, {0, 8, 0}, {8, 8, 0}},
                        {{0, 1, 4, 3}, {1, 2, 5, 4}}, &error))
        << error;
    const std::vector<Point3> uv = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                                    {0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}};
    EXPECT_TRUE(m.SetMapChannel(1, uv, {{0, 1, 2, 3}, {4, 5, 6, 7}}, &error)) << error;
    return m;
}

// The same square as one quad with channel 1 over the unit square: no seam to fill.
MNMesh OneQuad() {
    MNMesh m;
    std::string error;
    EXPECT_TRUE(m.Build({{-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, 8, 0}}, {{0, 1, 2, 3}}, &error)) << error;
    const std::vector<Point3> uv = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    EXPECT_TRUE(m.SetMapChannel(1, uv, {{0, 1, 2, 3}}, &error)) << error;
    return m;
}

class ProjectionTest : public CanvasTest {
protected:
    void Start(const ::Mesh& snapshot = PlaneMesh(-8, -8, 8, 8), const MNMesh& poly = OneQuad()) {
        SetUniformBackground(0, 0, 0);
        snapshot_ = AddSnapshot(snapshot);
        poly_ = HostCtlAddPolyNode("Poly", poly);
        ASSERT_EQ(Setup(WhiteBrush(1), 1, snapshot_), &ok);
    }
    // Paints client pixel (x, y) with the paint colour (a one-pixel brush sits left of and above
    // the mouse: trunc(m - 0.5)).
    void PaintPixel(int x, int y) {
        Mouse(x + 1, y + 1);
        ASSERT_EQ(Draw({kPaint.r, kPaint.g, kPaint.b}, 100, 1, 1), &ok);
    }
    std::string Texture(int w, int h = -1) {
        return WriteImage("tex" + std::to_string(w) + ".png", w, h < 0 ? w : h, [](int, int) { return kGrey; });
    }
    std::string MaskFile(int w) {
        return WriteImage("mask" + std::to_string(w) + ".png", w, w, [](int, int) { return kBlack; });
    }
    Value* SetMap(const std::string& texture, bool maskOn, bool save, const std::string& mask = "",
                  SceneNode* poly = nullptr, int useImage = 0, const std::string& image = "") {
        return Call(MeshWVCSetMap, {new NodeValue(snapshot_), new String(texture), maskOn ? &true_value : &false_value,
                                    save ? &true_value : &false_value, new String(mask), new Integer(useImage),
                                    new String(image), new NodeValue(poly ? poly : poly_)});
    }
    // The newest frame-buffer window of that title.
    static Bitmap* Shown(const std::string& title) {
        const std::vector<HostCtlShownBitmap> shown = HostCtlShownBitmaps();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->title == title) return it->bitmap;
        return nullptr;
    }
    // The texels of a shown texture that differ from its file colour.
    static std::vector<std::pair<int, int>> Changed(const Bitmap* bm, const BMM_Color_fl& file) {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < bm->Height(); ++y)
            for (int x = 0; x < bm->Width(); ++x) {
                const BMM_Color_fl p = Pixel(bm, x, y);
                if (std::abs(p.r - file.r) > 1e-3f || std::abs(p.g - file.g) > 1e-3f || std::abs(p.b - file.b) > 1e-3f)
                    out.emplace_back(x, y);
            }
        return out;
    }
    static std::vector<std::pair<int, int>> Rect(int x0, int y0, int x1, int y1) {
        std::vector<std::pair<int, int>> out;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) out.emplace_back(x, y);
        return out;
    }
    static std::vector<std::string> ProgressTexts() {
        std::vector<std::string> out;
        const std::string prefix = "ExecuteMAXScriptScript VDmainroll";
        for (const std::string& r : HostTraceRecords())
            if (r.compare(0, prefix.size(), prefix) == 0) out.push_back(r.substr(23));
        return out;
    }
    SceneNode* snapshot_ = nullptr;
    SceneNode* poly_ = nullptr;
};

TEST_F(ProjectionTest, APaintedPixelGoesToItsTexelAndTheMask) {
    Start();
    PaintPixel(12, 9);
    const int live = HostCtlLiveBitmapCount();
    ASSERT_EQ(SetMap(Texture(16), true, false, MaskFile(16)), &ok);
    Bitmap* texture = Shown("Viewport Canvas");
    Bitmap* mask = Shown("Viewport Canvas - Mask");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(Changed(texture, kGrey), (std::vector<std::pair<int, int>>{{4, 1}}));
    const BMM_Color_fl t = Pixel(texture, 4, 1);
    EXPECT_NEAR(t.r, kPaint.r, 1e-6f);
    EXPECT_NEAR(t.g, kPaint.g, 1e-6f);
    EXPECT_NEAR(t.b, kPaint.b, 1e-6f);
    EXPECT_EQ(Changed(mask, kBlack), (std::vector<std::pair<int, int>>{{4, 1}}));
    const BMM_Color_fl mk = Pixel(mask, 4, 1);
    EXPECT_EQ(mk.r + mk.g + mk.b, 3.0f);
    // The two shown images stay with their windows; nothing else is left over.
    EXPECT_EQ(HostCtlLiveBitmapCount(), live + 2);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
    EXPECT_NE(Canvas().canvasBitmap, nullptr);  // the canvas stays active
}

TEST_F(ProjectionTest, FootprintsByTextureSize) {
    const struct {
        const char* what;
        int tw, px, py;
        std::vector<std::pair<int, int>> texels;
    } cases[] = {
        {"pixel and texel alike", 16, 13, 13, Rect(5, 5, 6, 6)},
        {"four corners in one texel", 4, 8, 8, Rect(0, 0, 1, 1)},
        {"two by two: upper bounds excluded", 32, 13, 13, Rect(10, 10, 12, 12)},
        {"eighteen texels across", 288, 13, 13, Rect(90, 90, 108, 108)},
        {"nineteen texels across: none", 304, 13, 13, {}},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh canvas for each case, over the snapshot mesh as the last projection left it.
        ASSERT_EQ(Call(MeshWVCEnd, {}), &ok);
        HostCtlRedrawViewport(0);
        ASSERT_EQ(Setup(WhiteBrush(1), 1, snapshot_), &ok);
        PaintPixel(c.px, c.py);
        const size_t windows = HostCtlShownBitmaps().size();
        ASSERT_EQ(SetMap(Texture(c.tw), false, false), &ok);
        ASSERT_EQ(HostCtlShownBitmaps().size(), windows + 1);  // no mask window
        EXPECT_EQ(Changed(Shown("Viewport Canvas"), kGrey), c.texels);
    }
}

TEST_F(ProjectionTest, APixelWithACornerOffTheMeshWritesNothing) {
    ::Mesh lowerRight = PlaneMesh(-8, -8, 8, 8);
    lowerRight.DeleteFaceSet(MakeBits(2, {1}));  // keep the triangle below the diagonal y = x
    Start(lowerRight);
    PaintPixel(16, 16);  // all four corners on or below the diagonal: texel (8, 8)
    PaintPixel(15, 16);  // its top-left corner lies above: nothing, although three corners hit
    ASSERT_EQ(SetMap(Texture(16), false, false), &ok);
    EXPECT_EQ(Changed(Shown("Viewport Canvas"), kGrey), (std::vector<std::pair<int, int>>{{8, 8}}));
}

TEST_F(ProjectionTest, SavingWritesTheFilesAndShowsNothing) {
    Start();
    PaintPixel(12, 9);
    const std::string tex = Texture(16), mask = MaskFile(16);
    const int live = HostCtlLiveBitmapCount();
    ASSERT_EQ(SetMap(tex, true, true, mask), &ok);
    EXPECT_TRUE(HostCtlShownBitmaps().empty());
    EXPECT_EQ(HostCtlLiveBitmapCount(), live);  // written images are deleted after closing
    for (auto [file, colour] : {std::pair{tex, kPaint}, {mask, BMM_Color_fl(1, 1, 1, 1)}}) {
        BitmapInfo info(file.c_str());
        Bitmap* bm = TheManager->LoadBitmapFile(info);
        ASSERT_NE(bm, nullptr) << file;
        const BMM_Color_fl p = Pixel(bm, 4, 1);
        EXPECT_NEAR(p.r, colour.r, 1e-6f) << file;
        EXPECT_NEAR(p.g, colour.g, 1e-6f) << file;
        const BMM_Color_fl q = Pixel(bm, 5, 1);
        EXPECT_NE(q.r, colour.r) << file;
        bm->DeleteThis();
    }
}

TEST_F(ProjectionTest, FailuresGiveUndefinedAndLeakNothing) {
    HostTraceScope hostTrace;
    Start();
    PaintPixel(12, 9);
    SceneNode* triOnly = AddSnapshot(PlaneMesh(-8, -8, 8, 8), "NoPoly");
    ::Mesh noMap = PlaneMesh(-8, -8, 8, 8);
    noMap.setMapSupport(1, false);
    SceneNode* noMapNode = AddSnapshot(noMap, "NoMap");
    const std::string tex = Texture(16), mask = MaskFile(16);
    const std::string wide = WriteImage("wide.png", kSize + 1, kSize, [](int, int) { return kGrey; });
    const int live = HostCtlLiveBitmapCount();
    const int faces = Evaluated(snapshot_).numFaces;
    const struct {
        const char* what;
        std::function<Value*()> call;
        bool culls;  // the snapshot mesh is culled before the failing step
    } cases[] = {
        {"texture missing", [&] { return SetMap(Path("missing.png"), true, false, mask); }, false},
        {"poly node without an Editable Poly", [&] { return SetMap(tex, false, false, "", triOnly); }, false},
        {"snapshot without channel 1",
         [&] {
             return Call(MeshWVCSetMap, {new NodeValue(noMapNode), new String(tex), &false_value, &false_value,
                                         new String(""), new Integer(0), new String(""), new NodeValue(poly_)});
         },
         false},
        {"image missing", [&] { return SetMap(tex, false, false, "", nullptr, 1, Path("missing.png")); }, false},
        {"mask missing", [&] { return SetMap(tex, true, false, Path("missing.png")); }, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), &undefined) << c.what;
        EXPECT_TRUE(HostCtlShownBitmaps().empty()) << c.what;
        EXPECT_EQ(HostCtlLiveBitmapCount(), live) << c.what;
        EXPECT_EQ(HostCtlViewportAcquireBalance(), 0) << c.what;
        if (!c.culls) {
            EXPECT_EQ(Evaluated(snapshot_).numFaces, faces) << c.what;
        }
    }
    // A reference of another width.
    ASSERT_EQ(Call(MeshWVCGetMap, {new String(wide)}), &ok);
    EXPECT_EQ(SetMap(tex, false, false), &undefined);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
    // No canvas: undefined before the viewport is even acquired.
    ASSERT_EQ(Call(MeshWVCEnd, {}), &ok);
    HostTraceClear();
    EXPECT_EQ(SetMap(tex, false, false), &undefined);
    EXPECT_TRUE(std::none_of(HostTraceRecords().begin(), HostTraceRecords().end(),
                             [](const std::string& r) { return r.rfind("HostActiveViewport", 0) == 0; }));
}

TEST_F(ProjectionTest, AnUnpaintedCanvasProcessesNoRow) {
    HostTraceScope hostTrace;
    Start();
    HostTraceClear();
    ASSERT_EQ(SetMap(Texture(16), false, false), &ok);
    EXPECT_TRUE(Changed(Shown("Viewport Canvas"), kGrey).empty());
    EXPECT_TRUE(ProgressTexts().empty());
}

TEST_F(ProjectionTest, ProgressRunsAfterEveryEleventhRow) {
    HostTraceScope hostTrace;
    Start();
    for (int y = 6; y < 30; ++y) PaintPixel(12, y);  // rows 6..29: dirty 6..30, then maxY 31 - 6 = 25
    HostTraceClear();
    ASSERT_EQ(SetMap(Texture(16), false, false), &ok);
    const float step = 100.0f / 25.0f;
    EXPECT_EQ(ProgressTexts(), (std::vector<std::string>{FormatScriptText("VDmainroll.VDprog.value = %f", double(step * 11)),
                                                FormatScriptText("VDmainroll.VDprog.value = %f", double(step * 22))}));
}

TEST_F(ProjectionTest, ASecondProjectionWorksOnTheCulledMesh) {
    // Far outside the painted pixel: culled by the first projection.
    ::Mesh m = PlaneMesh(-8, -8, 8, 8);
    AddTriangle(m, {-16, 10, 0}, {-12, 10, 0}, {-12, 14, 0});
    Start(m);
    EXPECT_EQ(Evaluated(snapshot_).numFaces, 3);
    PaintPixel(12, 9);
    ASSERT_EQ(SetMap(Texture(16), false, false), &ok);
    EXPECT_EQ(Evaluated(snapshot_).numFaces, 1);  // only the triangle under the painted pixel
    PaintPixel(13, 9);
    ASSERT_EQ(SetMap(Texture(16), false, true, "", nullptr), &ok);
    const std::vector<HostCtlShownBitmap> shown = HostCtlShownBitmaps();
    ASSERT_EQ(shown.size(), 1u);  // the second one was saved
    BitmapInfo info(Path("tex16.png").c_str());
    Bitmap* saved = TheManager->LoadBitmapFile(info);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(Changed(saved, kGrey), (std::vector<std::pair<int, int>>{{4, 1}, {5, 1}}));
    saved->DeleteThis();
}

TEST_F(ProjectionTest, SeamTexelsComeFromTheCanvasWhereTheSurfaceShowsIt) {
    // The snapshot covers only the left half, so nothing right of the seam (x = 0, texel column 8)
    // is projected: what appears there comes from the seam fill of the poly node alone.
    Start(PlaneMesh(-8, -8, 0, 8, 0, 0, 0, 0.5f, 1), SeamQuads());
    for (int y = 8; y < 24; ++y)
        for (int x = 16; x <= 20; ++x) PaintPixel(x, y);
    ASSERT_EQ(SetMap(Texture(16), true, false, MaskFile(16)), &ok);
    // Texel centres 8.5, 9.5 and 10.5 lie within 3 texels of the seam and show painted pixels
    // 16, 17 and 18; 11.5 lies beyond; those left of the seam show unpainted pixels.
    EXPECT_EQ(Changed(Shown("Viewport Canvas"), kGrey), Rect(8, 0, 11, 16));
    EXPECT_EQ(Changed(Shown("Viewport Canvas - Mask"), kBlack), Rect(8, 0, 11, 16));
    // The poly mesh's seam flags were brought up to date.
    MNMesh& pm = *HostCtlPolyObjectOf(poly_)->PolyObjectMeshQuiet();
    EXPECT_TRUE(pm.e[static_cast<size_t>(pm.FindEdgeFromVertToVert(1, 4))].GetFlag(MN_EDGE_MAP_SEAM));
}

TEST_F(ProjectionTest, AWholeImageIsProjectedOverTheMeshBounds) {
    Start();
    const std::string image = WriteImage("image.png", kSize, kSize, [](int x, int y) {
        return x == 12 && y == 9 ? kPaint : BMM_Color_fl(0, 0, 0, 1);
    });
    ASSERT_EQ(SetMap(Texture(16), false, false, "", nullptr, 1, image), &ok);
    EXPECT_EQ(Changed(Shown("Viewport Canvas"), kGrey), (std::vector<std::pair<int, int>>{{4, 1}}));
    EXPECT_EQ(Canvas().canvasBitmap->Type(), kBitmapType32);  // the loaded image is the canvas now
    EXPECT_EQ(Canvas().minX, 8.0f);
    EXPECT_EQ(Canvas().maxX, kSize - 7.0f);
}

// ---- against the plain search ----------------------------------------------------------------

// One face of the plain search: world corners, Gram terms, screen box and map coordinates.
struct PlainFace {
    Point3 P2, A, B;
    double AA = 0, AB = 0, BB = 0, den = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    Point3 t0, t1, t2;
};

bool PlainHit(const PlainFace& e, const Point3& o, const Point3& d, float& distance) {
    const Point3 pv = d ^ e.B;
    const float det = pv % e.A;
    if (!(det > 0.0f)) return false;
    const Point3 s = o - e.P2;
    const float u = pv % s;
    if (u < 0.0f || u > det) return false;
    const Point3 q = s ^ e.A;
    const float v = d % q;
    if (v < 0.0f || u + v > det) return false;
    distance = (q % e.B) / det;
    return std::isfinite(distance);
}

// The pixel projection written out plainly into `texture` (TW x TH): each changed pixel of the
// prepared rectangle, each of its corner rays cast anew, the last-hit face tried first and
// otherwise every face in index order whose screen box grown by a pixel reaches the pixel.
void PlainProjection(SceneNode* snapshot, Bitmap* texture) {
    const ::Mesh& mesh = *snapshot->NodeWorldState(0).TriMesh();
    Interface* ip = GetCOREInterface();
    HostViewport* vp = ip->HostActiveViewport();
    ViewportGraphics* gw = vp->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());
    const Matrix3 tm = snapshot->NodeObjectTransform(0);
    std::vector<PlainFace> faces(static_cast<size_t>(mesh.numFaces));
    for (int i = 0; i < mesh.numFaces; ++i) {
        PlainFace& e = faces[static_cast<size_t>(i)];
        Point3 w[3];
        float sx[3], sy[3];
        for (int k = 0; k < 3; ++k) {
            w[k] = mesh.verts[static_cast<size_t>(mesh.faces[static_cast<size_t>(i)].v[k])] * tm;
            const IPoint3 s = gw->WorldToScreen(w[k]);
            sx[k] = static_cast<float>(s.x);
            sy[k] = static_cast<float>(s.y);
        }
        e.P2 = w[2];
        e.A = w[0] - w[2];
        e.B = w[1] - w[2];
        e.AA = e.A % e.A;
        e.AB = e.A % e.B;
        e.BB = e.B % e.B;
        e.den = e.BB * e.AA - e.AB * e.AB;
        e.minX = std::min({sx[0], sx[1], sx[2]});
        e.maxX = std::max({sx[0], sx[1], sx[2]});
        e.minY = std::min({sy[0], sy[1], sy[2]});
        e.maxY = std::max({sy[0], sy[1], sy[2]});
        const TVFace& tf = mesh.mapFaces(1)[i];
        e.t0 = mesh.mapVerts(1)[tf.t[0]];
        e.t1 = mesh.mapVerts(1)[tf.t[1]];
        e.t2 = mesh.mapVerts(1)[tf.t[2]];
    }
    const CanvasState& c = Canvas();
    const int W = c.canvasBitmap->Width(), TW = texture->Width(), TH = texture->Height();
    std::vector<BMM_Color_64> canvasRow(static_cast<size_t>(W)), refRow(static_cast<size_t>(W));
    int last = -1;
    for (int y = static_cast<int>(c.minY); static_cast<float>(y) < c.maxY; ++y) {
        c.canvasBitmap->GetPixels(0, y, W, canvasRow.data());
        c.referenceBitmap->GetPixels(0, y, W, refRow.data());
        for (int x = static_cast<int>(c.minX); static_cast<float>(x) < c.maxX; ++x) {
            const BMM_Color_64& px = canvasRow[static_cast<size_t>(x)];
            const BMM_Color_64& ref = refRow[static_cast<size_t>(x)];
            if (px.r == ref.r && px.g == ref.g && px.b == ref.b) continue;
            const float cx[4] = {float(x), float(x + 1), float(x + 1), float(x)};
            const float cy[4] = {float(y), float(y), float(y + 1), float(y + 1)};
            Point2 texel[4];
            int hits = 0;
            for (int k = 0; k < 4; ++k) {
                const WorldRay ray = vp->ViewportRayAt(cx[k], cy[k]);
                float dist = 0.0f;
                int face = -1;
                if (last >= 0) {
                    if (PlainHit(faces[static_cast<size_t>(last)], ray.p, ray.dir, dist)) face = last;
                    else last = -1;
                }
                if (face < 0) {
                    float nearest = 1000000.0f;
                    for (int j = 0; j < mesh.numFaces; ++j) {
                        const PlainFace& e = faces[static_cast<size_t>(j)];
                        if (e.den == 0.0) continue;
                        if (!(y + 1 >= e.minY && y - 1 <= e.maxY && x + 1 >= e.minX && x - 1 <= e.maxX)) continue;
                        float d = 0.0f;
                        if (PlainHit(e, ray.p, ray.dir, d) && d < nearest) {
                            nearest = d;
                            face = j;
                        }
                    }
                    dist = nearest;
                    last = face;
                }
                if (face < 0) continue;
                const PlainFace& e = faces[static_cast<size_t>(face)];
                const Point3 r = ray.p + ray.dir * dist - e.P2;
                const double ra = r % e.A, rb = r % e.B;
                const double w0 = (ra * e.BB - rb * e.AB) / e.den, w1 = (rb * e.AA - ra * e.AB) / e.den;
                const double u = e.t2.x + w0 * (e.t0.x - e.t2.x) + w1 * (e.t1.x - e.t2.x);
                const double v = e.t2.y + w0 * (e.t0.y - e.t2.y) + w1 * (e.t1.y - e.t2.y);
                texel[hits++] = Point2(static_cast<float>(std::floor(TW * u + 0.5)),
                                       static_cast<float>(std::floor((1.0 - v) * TH + 0.5)));
            }
            if (hits < 4) continue;
            int minU = static_cast<int>(texel[0].x), maxU = minU, minV = static_cast<int>(texel[0].y), maxV = minV;
            for (int k = 1; k < 4; ++k) {
                minU = std::min(minU, static_cast<int>(texel[k].x));
                maxU = std::max(maxU, static_cast<int>(texel[k].x));
                minV = std::min(minV, static_cast<int>(texel[k].y));
                maxV = std::max(maxV, static_cast<int>(texel[k].y));
            }
            auto put = [&](int tx, int ty) {
                if (tx >= 0 && ty >= 0 && tx < TW && ty < TH) texture->PutPixels(tx, ty, 1, &px);
            };
            if (minU == maxU && minV == maxV) {
                put(minU, minV);
                continue;
            }
            if (maxU - minU > 18 || maxV - minV > 18) continue;
            static const int kOrders[3][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}};
            int order = 0;
            float shortest = 0.0f;
            for (int o = 0; o < 3; ++o) {
                float perimeter = 0.0f;
                for (int k = 0; k < 4; ++k) perimeter += (texel[kOrders[o][(k + 1) % 4]] - texel[kOrders[o][k]]).Length();
                if (o == 0 || perimeter < shortest) {
                    shortest = perimeter;
                    order = o;
                }
            }
            Point2 q[4];
            for (int k = 0; k < 4; ++k) q[k] = texel[kOrders[order][k]];
            for (int ty = minV; ty < maxV; ++ty)
                for (int tx = minU; tx < maxU; ++tx) {
                    bool zero = false;
                    int positive = 0, negative = 0;
                    for (int k = 0; k < 4 && !zero; ++k) {
                        const Point2& a = q[k];
                        const Point2& prev = q[(k + 3) % 4];
                        const float side = (static_cast<float>(ty) - a.y) * (prev.x - a.x) - (prev.y - a.y) * (static_cast<float>(tx) - a.x);
                        if (side == 0.0f) zero = true;
                        else if (side > 0.0f) ++positive;
                        else ++negative;
                    }
                    if (zero || positive == 4 || negative == 4) put(tx, ty);
                }
        }
    }
    ip->HostReleaseViewport(vp);
}

TEST_F(ProjectionTest, TheFaceGridAndSharedCornerRaysWriteWhatThePlainSearchWrites) {
    // Scattered triangles facing the viewer, overlapping, with UVs near their screen positions
    // plus noise; a few dozen painted pixels; the texture compared texel by texel with the plain
    // projection. The poly node faces away, so the seam fill writes nothing. On the 32 x 32 view
    // the 40 and 60 triangles are searched through cells of 8 pixels, the 150 through cells of 4.
    MNMesh away;
    ASSERT_TRUE(away.Build({{-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, 8, 0}}, {{0, 3, 2, 1}}));
    ASSERT_TRUE(away.SetMapChannel(1, {Point3(0.0f, 0.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f),
                                       Point3(1.0f, 0.0f, 0.0f)},
                                   {{0, 1, 2, 3}}));
    const struct {
        const char* what;
        bool perspective;
        int triangles, tw;
        unsigned seed;
    } cases[] = {
        {"orthographic, texels about pixel size", false, 40, 32, 1},
        {"orthographic, several texels a pixel", false, 60, 96, 2},
        {"orthographic, dense overlapping triangles", false, 150, 48, 3},
        {"perspective", true, 60, 40, 4},
        {"perspective, dense", true, 150, 80, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostCtlCamera cam;
        if (c.perspective) {
            cam.perspective = true;
            cam.fov = 0.9f;
            cam.cameraTM = HostCtlLookAt(Point3(4, -6, 30), Point3(0, 0, 0), Point3(0, 1, 0));
        } else {
            cam.orthoWidth = static_cast<float>(kSize);
            cam.cameraTM = TransMatrix(Point3(0.0f, 0.0f, 100.0f));
        }
        ASSERT_TRUE(HostCtlSetViewportCamera(0, cam));
        std::mt19937 rng(c.seed);
        std::uniform_real_distribution<float> at(-13.0f, 13.0f), side(-5.0f, 5.0f), height(-2.0f, 2.0f), noise(-0.03f, 0.03f);
        ::Mesh tris;
        tris.setNumMaps(2);
        tris.setMapSupport(1);
        for (int i = 0; i < c.triangles; ++i) {
            const Point3 a(at(rng), at(rng), height(rng));
            Point3 b = a + Point3(side(rng), side(rng), height(rng) * 0.2f);
            Point3 d = a + Point3(side(rng), side(rng), height(rng) * 0.2f);
            if (((b - a) ^ (d - a)).z < 0.0f) std::swap(b, d);
            AddTriangle(tris, a, b, d);
            UVVert* tv = tris.mapVerts(1);
            const Point3 corner[3] = {a, b, d};
            for (int k = 0; k < 3; ++k)
                tv[tris.getNumMapVerts(1) - 3 + k] =
                    UVVert(corner[k].x / 32.0f + 0.5f + noise(rng), corner[k].y / 32.0f + 0.5f + noise(rng), 0.0f);
        }
        ASSERT_EQ(Call(MeshWVCEnd, {}), &ok);
        snapshot_ = AddSnapshot(tris, std::string("Snapshot ") + c.what);
        poly_ = HostCtlAddPolyNode(std::string("Away ") + c.what, away);
        SetUniformBackground(0, 0, 0);
        HostCtlRedrawViewport(0);
        ASSERT_EQ(Setup(WhiteBrush(1), 1, snapshot_), &ok);
        std::uniform_int_distribution<int> pixel(1, kSize - 3);
        for (int k = 0; k < 40; ++k) PaintPixel(pixel(rng), pixel(rng));
        const std::string file = Texture(c.tw);
        ASSERT_EQ(SetMap(file, false, false), &ok);
        const Bitmap* shown = Shown("Viewport Canvas");
        ASSERT_NE(shown, nullptr);

        BitmapInfo info(file.c_str());
        int status = 0;
        Bitmap* plain = TheManager->LoadBitmapFile(info, &status);
        ASSERT_NE(plain, nullptr);
        PlainProjection(snapshot_, plain);
        EXPECT_FALSE(Changed(plain, kGrey).empty());
        for (int y = 0; y < c.tw; ++y)
            for (int x = 0; x < c.tw; ++x) {
                BMM_Color_64 a, b;
                shown->GetPixels(x, y, 1, &a);
                plain->GetPixels(x, y, 1, &b);
                EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "texel " << x << "," << y;
            }
        plain->DeleteThis();
    }
}

// The seam fill's texel rows and the projection's pixel rows look for the interrupt: one at the
// first, a middle or the last check ends the call with the script interrupt, the texture and mask
// files as they were and nothing shown or left behind; armed beyond the last check, the call
// writes what it writes without the hook.
TEST_F(ProjectionTest, AnInterruptedProjectionWritesNothing) {
    struct Run {
        bool interrupted = false;
        long long checks = 0;
        std::string texture, mask;  // the files' bytes after the call
        std::string textureBefore, maskBefore;
        size_t shown = 0;
        int live = 0, liveBefore = 0;
    };
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    auto run = [&](long long at) {
        TearDown();
        SetUp();
        Run r;
        Start(PlaneMesh(-8, -8, 8, 8), SeamQuads());
        for (int y = 8; y < 24; y += 3) PaintPixel(16, y);
        const std::string tex = Texture(256), mask = MaskFile(256);
        r.textureBefore = bytes(tex);
        r.maskBefore = bytes(mask);
        r.liveBefore = HostCtlLiveBitmapCount();
        HostCtlInterruptAtCheck(at);
        try {
            EXPECT_EQ(SetMap(tex, true, true, mask), &ok);
        } catch (const SignalException&) {
            r.interrupted = true;
        }
        r.checks = HostCtlInterruptChecks();
        HostCtlInterruptAtCheck(0);
        HostCtlClearInterruptRequest();
        ScriptClearInterrupts();
        r.texture = bytes(tex);
        r.mask = bytes(mask);
        r.shown = HostCtlShownBitmaps().size();
        r.live = HostCtlLiveBitmapCount();
        return r;
    };
    const Run plain = run(0);
    ASSERT_FALSE(plain.interrupted);
    ASSERT_GE(plain.checks, 3);
    ASSERT_NE(plain.texture, plain.textureBefore);
    for (const long long at : {1LL, (plain.checks + 1) / 2, plain.checks}) {
        SCOPED_TRACE("interrupted at check " + std::to_string(at) + " of " + std::to_string(plain.checks));
        const Run r = run(at);
        EXPECT_TRUE(r.interrupted);
        EXPECT_EQ(r.checks, at);
        EXPECT_EQ(r.texture, r.textureBefore);
        EXPECT_EQ(r.mask, r.maskBefore);
        EXPECT_EQ(r.shown, 0u);
        EXPECT_EQ(r.live, r.liveBefore);
    }
    const Run late = run(plain.checks + 1);
    EXPECT_FALSE(late.interrupted);
    EXPECT_EQ(late.texture, plain.texture);
    EXPECT_EQ(late.mask, plain.mask);
}

}  // namespace
