// Tri-planar texture wrap from a small gradient image written by the test, on quads whose UVs
// follow their positions, so that every pixel's world point is known.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/mesh/mesh.h"
#include "support/mesh/builders.h"
#include "tests/texture/texture_testing.h"
#include "texture/texture.h"
#include "host_trace_scope.h"

namespace {

using namespace textest;

constexpr int kImage = 10;  // the image is 10 x 10; sample positions stay clear of whole pixels

// Image pixel (x, y) has red x / 9, green y / 9, blue 0.5.
BMM_Color_fl Gradient(int x, int y) { return BMM_Color_fl(x / 9.0f, y / 9.0f, 0.5f, 1.0f); }

Point3 P3(double x, double y, double z) {
    return Point3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// One quad from `corner` spanning `du` and `dv` (its winding gives the normal), with channel 1
// mapping the quad onto UV [u0, u1] x [0, 1].
MNMesh Quad(const Point3& corner, const Point3& du, const Point3& dv, float u0 = 0.0f, float u1 = 1.0f) {
    MNMesh m;
    EXPECT_TRUE(m.Build({corner, corner + du, corner + du + dv, corner + dv}, {{0, 1, 2, 3}}));
    EXPECT_TRUE(m.SetMapChannel(1, {P3(u0, 0, 0), P3(u1, 0, 0), P3(u1, 1, 0), P3(u0, 1, 0)}, {{0, 1, 2, 3}}));
    return m;
}

// The pixel centre of output pixel (x, y) on an 8 x 8 bitmap, in UV.
double CentreU(int x) { return (x + 0.5) / 8.0; }
double CentreV(int y) { return 1.0 - (y + 0.5) / 8.0; }

double Frac(double t) { return t - std::floor(t); }

class TextureWrapTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        image_ = WritePng("gradient.png", kImage, kImage, Gradient);
    }
    Value* Wrap(SceneNode* node, const Point3& boxMax, const Point3& boxMin, float tiling, int grow,
                SceneNode* normalNode = nullptr, const std::string& image = "") {
        return Call(MeshWTextureWrap, {Node(node), Int(8), Int(8), Int(1), new String(image.empty() ? image_ : image),
                                       new Point3Value(boxMax), new Point3Value(boxMin), new Float(tiling), Int(grow),
                                       Node(normalNode ? normalNode : node)});
    }
    std::string image_;
};

// The level of image pixel (px, py) (black outside), channel 0 red, 1 green.
int ImageLevel(int px, int py, int channel) {
    if (px < 0 || py < 0 || px >= kImage || py >= kImage) return 0;
    const BMM_Color_fl c = Gradient(px, py);
    return Level(channel == 0 ? c.r : c.g);
}

TEST_F(TextureWrapTest, AQuadFacingUpTakesTheXYPlaneSample) {
    // A quad at z = 0.5 over x, y in [0, L] facing +Z, UVs following x / L and y: the normal's
    // weight is all on the X-Y plane sample, at (trunc(iw f.y), trunc(ih - ih f.x)).
    struct Case {
        const char* name;
        double length;  // of the quad along X
        Point3 boxMax;
        float tiling;
        double scaleX, scaleY;  // texture coordinate per world unit along X and Y
    };
    const std::vector<Case> cases = {
        {"cube box, tiling 1: once across", 1.0, P3(1, 1, 1), 1.0f, 1.0, 1.0},
        {"cube box, tiling 2: twice across", 1.0, P3(1, 1, 1), 2.0f, 2.0, 2.0},
        // The box twice as long in X: once along X, half-way along Y.
        {"long box", 2.0, P3(2, 1, 1), 1.0f, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostCtlReset();
        image_ = WritePng("gradient.png", kImage, kImage, Gradient);
        SceneNode* node = PolyNode(Quad(P3(0, 0, 0.5), P3(c.length, 0, 0), P3(0, 1, 0)));
        EXPECT_EQ(Wrap(node, c.boxMax, P3(0, 0, 0), c.tiling, 0), &ok);
        const Levels px = ShownLevels("Texture Wrap");
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const double wx = CentreU(x) * c.length, wy = CentreV(y);
                const double fx = Frac(wx * c.scaleX), fy = Frac(wy * c.scaleY);
                const int sx = static_cast<int>(kImage * fy), sy = static_cast<int>(kImage - kImage * fx);
                EXPECT_EQ(px.R(x, y), ImageLevel(sx, sy, 0)) << x << "," << y;
                EXPECT_EQ(px.G(x, y), ImageLevel(sx, sy, 1)) << x << "," << y;
                EXPECT_EQ(px.A(x, y), 255) << x << "," << y;
            }
        }
    }
}

TEST_F(TextureWrapTest, AnAxisWithoutSizeGivesCoordinateZero) {
    // A quad facing +X at x = 0.5 over y, z in [0, 1] (UV (y, z)): all weight on the Y-Z plane
    // sample at (trunc(iw f.y), trunc(ih f.z)). With the box flat in Z, f.z is 0: image row 0.
    for (bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat in Z" : "cube");
        HostCtlReset();
        image_ = WritePng("gradient.png", kImage, kImage, Gradient);
        SceneNode* node = PolyNode(Quad(P3(0.5, 0, 0), P3(0, 1, 0), P3(0, 0, 1)));
        EXPECT_EQ(Wrap(node, P3(1, 1, flat ? 0 : 1), P3(0, 0, 0), 1.0f, 0), &ok);
        const Levels px = ShownLevels("Texture Wrap");
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int sx = static_cast<int>(kImage * CentreU(x));
                const int sy = flat ? 0 : static_cast<int>(kImage * CentreV(y));
                EXPECT_EQ(px.R(x, y), ImageLevel(sx, sy, 0)) << x << "," << y;
                EXPECT_EQ(px.G(x, y), ImageLevel(sx, sy, 1)) << x << "," << y;
            }
        }
    }
}

TEST_F(TextureWrapTest, TheLastOverlappingTriangleDecides) {
    // Two quads with the same UVs facing +Z: the first at x in [0, 1], the second shifted to
    // x in [0.5, 1.5]; the second's samples are the ones left.
    MNMesh m;
    const std::vector<Point3> pts = {P3(0, 0, 0.5), P3(1, 0, 0.5), P3(1, 1, 0.5), P3(0, 1, 0.5),
                                     P3(0.5, 0, 0.5), P3(1.5, 0, 0.5), P3(1.5, 1, 0.5), P3(0.5, 1, 0.5)};
    ASSERT_TRUE(m.Build(pts, {{0, 1, 2, 3}, {4, 5, 6, 7}}));
    ASSERT_TRUE(m.SetMapChannel(1, {P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)}, {{0, 1, 2, 3}, {0, 1, 2, 3}}));
    EXPECT_EQ(Wrap(PolyNode(m), P3(2, 2, 2), P3(0, 0, 0), 2.0f, 0), &ok);  // 1 per world unit
    const Levels px = ShownLevels("Texture Wrap");
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const double fx = Frac(CentreU(x) + 0.5), fy = Frac(CentreV(y));
            const int sx = static_cast<int>(kImage * fy), sy = static_cast<int>(kImage - kImage * fx);
            EXPECT_EQ(px.R(x, y), ImageLevel(sx, sy, 0)) << x << "," << y;
            EXPECT_EQ(px.G(x, y), ImageLevel(sx, sy, 1)) << x << "," << y;
        }
    }
}

TEST_F(TextureWrapTest, BordersGrowAndANormalNodeOfFewerVerticesFallsBackToFaceNormals) {
    // A quad over the middle of UV space, U and V 0.25 .. 0.75: its window is columns and rows
    // 2..6, of which columns 2..5 and rows 2..6 are covered; one pass of growth adds a ring.
    MNMesh m;
    ASSERT_TRUE(m.Build({P3(0.25, 0.25, 0.5), P3(0.75, 0.25, 0.5), P3(0.75, 0.75, 0.5), P3(0.25, 0.75, 0.5)}, {{0, 1, 2, 3}}));
    m.InitMap(1);
    SceneNode* node = PolyNode(m);
    // A normal node with one triangle: the quad's vertex 3 is beyond its table.
    MNMesh small;
    ASSERT_TRUE(small.Build({P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)}, {{0, 1, 2}}));
    SceneNode* few = PolyNode(small, "Few");
    std::vector<Levels> bakes;
    for (SceneNode* normals : {node, few}) {
        EXPECT_EQ(Wrap(node, P3(1, 1, 1), P3(0, 0, 0), 1.0f, 1, normals), &ok);
        bakes.push_back(LevelsOf(ShownBitmap()));
    }
    EXPECT_EQ(bakes[0].px, bakes[1].px);
    const Levels& px = bakes[0];
    int painted = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) painted += px.A(x, y) == 255;
    // Grown by one: columns 1..6, rows 1..7.
    EXPECT_EQ(painted, 6 * 7);
    EXPECT_EQ(px.A(1, 1), 255);
    EXPECT_EQ(px.A(6, 7), 255);
    EXPECT_EQ(px.A(0, 0), 0);
    EXPECT_EQ(px.A(7, 7), 0);
}

TEST_F(TextureWrapTest, PixelsWithoutANormalWeighTheThreePlanesAlike) {
    // The normal node's four vertices have no faces, so every normal is zero: each of the three
    // plane samples counts a third. The quad at z = 0.5 over x, y in [0, 1], UVs following x and
    // y, in a unit box: f = (uc, vc, 0.5) at the pixel centre.
    SceneNode* node = PolyNode(Quad(P3(0, 0, 0.5), P3(1, 0, 0), P3(0, 1, 0)));
    MNMesh bare;
    ASSERT_TRUE(bare.Build({P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)}, {}));
    EXPECT_EQ(Wrap(node, P3(1, 1, 1), P3(0, 0, 0), 1.0f, 0, PolyNode(bare, "NoNormals")), &ok);
    const Levels px = ShownLevels("Texture Wrap");
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const double fx = Frac(CentreU(x)), fy = Frac(CentreV(y)), fz = 0.5;
            const int s1x = static_cast<int>(kImage - kImage * fx), s1y = static_cast<int>(kImage - kImage * fz);
            const int s2x = static_cast<int>(kImage * fy), s2y = static_cast<int>(kImage * fz);
            const int s3x = static_cast<int>(kImage * fy), s3y = static_cast<int>(kImage - kImage * fx);
            // The image as its 8-bit file holds it.
            auto channel = [](int sx, int sy, int ch) {
                if (sx < 0 || sy < 0 || sx >= kImage || sy >= kImage) return 0.0;
                const BMM_Color_fl c = Gradient(sx, sy);
                return Level(ch == 0 ? c.r : ch == 1 ? c.g : c.b) / 255.0;
            };
            for (int ch = 0; ch < 3; ++ch) {
                const double want = (channel(s1x, s1y, ch) + channel(s2x, s2y, ch) + channel(s3x, s3y, ch)) / 3.0;
                const int got = ch == 0 ? px.R(x, y) : ch == 1 ? px.G(x, y) : px.B(x, y);
                EXPECT_NEAR(got, want * 255.0, 0.51) << "channel " << ch;
            }
            EXPECT_EQ(px.A(x, y), 255);
        }
    }
}

TEST_F(TextureWrapTest, RefusesWithoutLoadingOrMakingABitmap) {
    HostTraceScope hostTrace;
    SceneNode* node = PolyNode(Quad(P3(0, 0, 0.5), P3(1, 0, 0), P3(0, 1, 0)));
    MNMesh noChannel = MakeQuadGrid(1, 1);
    SceneNode* bare = PolyNode(noChannel, "Bare");
    SceneNode* tri = HostCtlAddTriNode("Tri", Mesh());
    struct Case {
        const char* name;
        SceneNode* node;
        SceneNode* normals;
        std::string image;
        bool loads;  // whether the image is looked for before the refusal
    };
    const std::vector<Case> cases = {
        {"an image that cannot be loaded", node, node, Dir() + "/missing.png", true},
        {"a normal node without an Editable Poly", node, tri, "", false},
        {"a node without the channel", bare, bare, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostTraceClear();
        EXPECT_EQ(Wrap(c.node, P3(1, 1, 1), P3(0, 0, 0), 1.0f, 0, c.normals, c.image), &undefined);
        EXPECT_EQ(TraceCount("LoadBitmapFile"), c.loads ? 1 : 0);
        EXPECT_EQ(HostCtlLiveBitmapCount(), 0);
        EXPECT_TRUE(HostCtlShownBitmaps().empty());
    }
    // A size below 1, and one with more pixels than a bake takes.
    for (const auto& [w, h] : {std::pair{0, 8}, std::pair{32768, 32768}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        EXPECT_EQ(Call(MeshWTextureWrap, {Node(node), Int(w), Int(h), Int(1), new String(image_),
                                          new Point3Value(P3(1, 1, 1)), new Point3Value(P3(0, 0, 0)), new Float(1.0f),
                                          Int(0), Node(node)}),
                  &undefined);
        EXPECT_EQ(HostCtlLiveBitmapCount(), 0);
        EXPECT_TRUE(HostCtlShownBitmaps().empty());
    }
}

}  // namespace
