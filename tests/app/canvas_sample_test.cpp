// The canvas sample run end to end: a tracked stroke painted over the viewport canvas of the UV
// cube and projected into the texture and mask that mwhost writes, on both kinds of edited object.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/bitmap/bitmap.h"
#include "hostctl/hostctl.h"
#include "tests/app/mwhost_testing.h"

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<BMM_Color_64> pixels;
    bool loaded = false;
    const BMM_Color_64& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

Image Load(const std::string& path) {
    Image img;
    BitmapInfo info(path.c_str());
    Bitmap* bm = TheManager->LoadBitmapFile(info);
    if (!bm) return img;
    img.width = bm->Width();
    img.height = bm->Height();
    img.pixels.resize(static_cast<size_t>(img.width * img.height));
    for (int y = 0; y < img.height; ++y) bm->GetPixels(0, y, img.width, &img.pixels[static_cast<size_t>(y * img.width)]);
    bm->DeleteThis();
    img.loaded = true;
    return img;
}

bool SameRgb(const BMM_Color_64& a, const BMM_Color_64& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class CanvasSampleTest : public HostScratchTest {};

TEST_F(CanvasSampleTest, PaintsTheStrokeIntoTheTextureAndMask) {
    const Image original = Load(SamplePath("canvas_texture.png"));
    ASSERT_TRUE(original.loaded);
    std::string outputs[2];
    for (int kind = 0; kind < 2; ++kind) {
        const std::string out = ScratchPath(kind ? "modifier" : "poly");
        std::vector<std::string> args = {"--obj", SamplePath("cube_uv.obj"), "-e",
                                         "global canvasDir = \"" + SamplePath("") + "\"", SamplePath("canvas.ms"),
                                         "--events", SamplePath("canvas.events"), "--out", out};
        if (kind) args.push_back("--modifier");
        const ProgramRun run = RunMwhost(args, Scratch());
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        const std::vector<std::string> lines = run.OutLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "painted 33 dabs"), lines.end()) << run.out;

        const Image texture = Load(out + "/bitmap1.png");
        const Image mask = Load(out + "/bitmap2.png");
        ASSERT_TRUE(texture.loaded);
        ASSERT_TRUE(mask.loaded);
        ASSERT_EQ(texture.width, original.width);
        ASSERT_EQ(mask.width, original.width);
        // The stroke reached the texture, and the mask is white exactly where the texture changed.
        int painted = 0;
        for (int y = 0; y < texture.height; ++y)
            for (int x = 0; x < texture.width; ++x) {
                const bool changed = !SameRgb(texture.at(x, y), original.at(x, y));
                const bool white = mask.at(x, y).r == 65535 && mask.at(x, y).g == 65535 && mask.at(x, y).b == 65535;
                EXPECT_EQ(changed, white) << "texel " << x << "," << y;
                painted += changed ? 1 : 0;
            }
        EXPECT_GT(painted, 100);
        // The viewport shows the painted stroke, and no brush square is left on it.
        const Image viewport = Load(out + "/viewport.png");
        ASSERT_TRUE(viewport.loaded);
        int orange = 0, white = 0;
        for (const BMM_Color_64& p : viewport.pixels) {
            orange += p.r > p.g + 20000 && p.g > p.b ? 1 : 0;
            white += p.r == 65535 && p.g == 65535 && p.b == 65535 ? 1 : 0;
        }
        EXPECT_GT(orange, 1000);
        EXPECT_EQ(white, 0);
        // Under the stroke its paint, everywhere else the picture a redraw makes of the written mesh:
        // the strokes stay over the scene they were painted on.
        std::vector<std::string> fileArgs;  // without --out
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--out") ++i;
            else fileArgs.push_back(args[i]);
        }
        const RgbPicture shown = ReadPngPicture(out + "/viewport.png");
        const RgbPicture fresh = FreshViewportPicture(fileArgs, out + "/mesh.obj");
        ASSERT_EQ(shown.width, fresh.width);
        ASSERT_EQ(shown.height, fresh.height);
        int paintedOver = 0, otherwise = 0;
        for (size_t i = 0; i + 2 < shown.rgb.size(); i += 3) {
            if (shown.rgb[i] == fresh.rgb[i] && shown.rgb[i + 1] == fresh.rgb[i + 1] && shown.rgb[i + 2] == fresh.rgb[i + 2])
                continue;
            // The orange paint, blended in at any strength, moves red away from blue.
            const bool paint = shown.rgb[i] - shown.rgb[i + 2] > fresh.rgb[i] - fresh.rgb[i + 2];
            (paint ? paintedOver : otherwise) += 1;
        }
        EXPECT_GT(paintedOver, 1000);
        EXPECT_EQ(otherwise, 0);
        outputs[kind] = ReadFileText(out + "/bitmap1.png") + ReadFileText(out + "/bitmap2.png");
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    // The sample's own texture is only read.
    const Image after = Load(SamplePath("canvas_texture.png"));
    ASSERT_TRUE(after.loaded);
    for (size_t i = 0; i < after.pixels.size(); ++i) ASSERT_TRUE(SameRgb(after.pixels[i], original.pixels[i]));
}

}  // namespace
