// The bakes sample run through mwhost: every map written as a PNG of its size, and the maps
// whose layout on the torus is known checked where a person can see it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/bitmap/bitmap.h"
#include "hostctl/hostctl.h"
#include "tests/app/mwhost_testing.h"

namespace {

class BakesSampleTest : public HostScratchTest {
protected:
    // The grey (red channel, 0..255) of pixel (x, y) of a written PNG.
    static int Grey(Bitmap* bm, int x, int y) {
        BMM_Color_64 px;
        EXPECT_EQ(bm->GetPixels(x, y, 1, &px), 1);
        return px.r / 257;
    }
};

TEST_F(BakesSampleTest, WritesEveryMapAsAPicture) {
    const std::string out = ScratchPath("out");
    const ProgramRun run = RunMwhost({"--sample", "torus:48,24", "--level", "face", "--select", "1-240", "-e",
                                      "global tilesImage = \"" + SamplePath("tiles.png") + "\"",
                                      SamplePath("bakes.ms"), "--out", out},
                                     Scratch());
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const std::vector<std::string> titles = {"Density Map", "Cavity Map", "Dust Map", "SubSurface Map",
                                             "Selection To Bitmap", "Texture Wrap"};
    std::vector<Bitmap*> maps;
    for (size_t i = 0; i < titles.size(); ++i) {
        const std::string path = out + "/bitmap" + std::to_string(i + 1) + ".png";
        EXPECT_NE(run.out.find("wrote " + path + " (" + titles[i] + ")"), std::string::npos) << run.out;
        BitmapInfo info(path.c_str());
        int status = -1;
        Bitmap* bm = TheManager->LoadBitmapFile(info, &status);
        ASSERT_EQ(status, kBitmapStatusSuccess) << path;
        EXPECT_EQ(bm->Width(), 256);
        EXPECT_EQ(bm->Height(), 256);
        maps.push_back(bm);
    }
    // The torus's channel runs around the ring along U and around the tube along V, V = 0.25 on
    // the top of the tube and 0.75 underneath (pixel rows 192 and 64).
    EXPECT_GT(Grey(maps[2], 128, 192), 200) << "dust: the top faces up";
    EXPECT_EQ(Grey(maps[2], 128, 64), 0) << "dust: the underside faces down";
    // Density: the ring's edges are shortest on the inside of the hole (V = 0.5, row 128).
    EXPECT_GT(Grey(maps[0], 128, 128), Grey(maps[0], 128, 8));
    // The selected faces are the first 10 of the 48 around the ring: U below 10 / 48.
    EXPECT_EQ(Grey(maps[4], 10, 128), 255);
    EXPECT_EQ(Grey(maps[4], 128, 128), 0);
    for (Bitmap* bm : maps) bm->DeleteThis();
}

}  // namespace
