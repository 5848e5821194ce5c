// mwhost's output folder: made when missing, the mesh as mesh.obj, every shown bitmap as a PNG
// in the order of its window.
#include "app/mwhost/output.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/bitmap/bitmap.h"
#include "host/view/viewport.h"
#include "hostctl/view.h"
#include "hostctl/hostctl.h"
#include "support/mesh/builders.h"
#include "tests/app/mwhost_testing.h"

namespace {

// Runs WriteOutputs against the host's live state and checks both the list it returns and the
// files on disk. Show puts a one-row grey bitmap in a host window, and Greys loads a PNG back as
// 8-bit levels, so a test compares the numbers it started from. Windows must be shown before
// WriteOutputs is called, since the call takes no bitmaps as arguments. The remaining cases cover
// the active viewport's picture, a stop part way through and a folder path that is already taken.
class OutputTest : public HostScratchTest {
protected:
    // A 3 x 1 bitmap whose pixels are the given 8-bit grey levels, shown under `title`.
    Bitmap* Show(const char* title, std::initializer_list<int> greys) {
        BitmapInfo info(static_cast<int>(greys.size()), 1, kBitmapType32);
        Bitmap* bm = TheManager->CreateHostBitmap(info);
        std::vector<BMM_Color_64> row;
        for (int g : greys) {
            // Multiplying by 257 spreads 0..255 over the full 16-bit range (255 becomes 65535, 128
            // becomes 32896), and dividing by 257 in Greys gives back the same level exactly.
            const unsigned short v = static_cast<unsigned short>(g * 257);
            row.emplace_back(v, v, v, 65535);
        }
        EXPECT_EQ(bm->PutPixels(0, 0, static_cast<int>(row.size()), row.data()), 1);
        bm->Display(title);
        return bm;
    }
    // Reads only row 0 and only the red channel, which is enough for the one-row greys of Show. A
    // failed load yields an empty list, so the caller's comparison fails too instead of crashing.
    std::vector<int> Greys(const std::string& png) {
        BitmapInfo info(png.c_str());
        int status = -1;
        Bitmap* bm = TheManager->LoadBitmapFile(info, &status);
        EXPECT_EQ(status, kBitmapStatusSuccess) << png;
        std::vector<int> out;
        if (!bm) return out;
        std::vector<BMM_Color_64> row(static_cast<size_t>(bm->Width()));
        EXPECT_EQ(bm->GetPixels(0, 0, bm->Width(), row.data()), 1);
        for (const BMM_Color_64& c : row) out.push_back(c.r / 257);
        bm->DeleteThis();
        return out;
    }
};

TEST_F(OutputTest, WritesTheMeshAndEveryShownBitmapInWindowOrder) {
    Show("first", {0, 128, 255});
    Show("second", {10, 20, 30});
    const std::string dir = ScratchPath("a/b");
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(WriteOutputs(dir, MakeCube(), &written, &error)) << error;
    // The viewport picture comes between the mesh and the numbered bitmaps. A bitmap's entry
    // carries its window title in parentheses, but the file name on disk does not.
    EXPECT_EQ(written, (std::vector<std::string>{dir + "/mesh.obj", dir + "/viewport.png", dir + "/bitmap1.png (first)",
                                                 dir + "/bitmap2.png (second)"}));
    // The cube comes back as six quads; splitting them into triangles would give 12 faces.
    EXPECT_EQ(ReadObjData(dir + "/mesh.obj").faces.size(), 6u);
    EXPECT_EQ(Greys(dir + "/bitmap1.png"), (std::vector<int>{0, 128, 255}));
    EXPECT_EQ(Greys(dir + "/bitmap2.png"), (std::vector<int>{10, 20, 30}));
}

TEST_F(OutputTest, NoBitmapsShownWritesTheMeshAndTheViewport) {
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(WriteOutputs(Scratch(), MakeCube(), &written, &error)) << error;
    EXPECT_EQ(written, (std::vector<std::string>{Scratch() + "/mesh.obj", Scratch() + "/viewport.png"}));
    EXPECT_FALSE(FileExists(ScratchPath("bitmap1.png")));
}

TEST_F(OutputTest, ViewportPictureIsTheActiveWindowAsItStands) {
    // A second viewport, active, 8 x 6, dark blue, with a red rectangle drawn into it.
    const int vp = HostCtlAddViewport(HostCtlCamera(), 8, 6);
    ASSERT_TRUE(HostCtlSetActiveViewport(vp));
    ASSERT_TRUE(HostCtlSetViewportBackgroundColor(vp, 0, 0, 80));
    ViewportGraphics* gw = HostCtlViewport(vp)->ViewportGraphicsOf();
    gw->SetGraphicsColor(kGraphicsClearColor, 1.0f, 0.0f, 0.0f);
    // The right and bottom edges are exclusive: columns 2 to 4 of rows 1 and 2 turn red, six
    // pixels in all.
    gw->ClearGraphicsRect(GraphicsRect(2, 1, 5, 3));
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(WriteOutputs(Scratch(), MakeCube(), &written, &error)) << error;
    BitmapInfo info(ScratchPath("viewport.png").c_str());
    int status = -1;
    Bitmap* bm = TheManager->LoadBitmapFile(info, &status);
    ASSERT_NE(bm, nullptr);
    ASSERT_EQ(bm->Width(), 8);
    ASSERT_EQ(bm->Height(), 6);
    const HostCtlImage shown = HostCtlReadFramebuffer(vp);
    std::vector<BMM_Color_64> row(8);
    for (int y = 0; y < 6; ++y) {
        ASSERT_EQ(bm->GetPixels(0, y, 8, row.data()), 1);
        for (int x = 0; x < 8; ++x) {
            // Three bytes per pixel, row by row from the top: pixel (2, 1) starts at (1 * 8 + 2) *
            // 3 = 30, with its blue at 32.
            const size_t at = (static_cast<size_t>(y) * 8 + static_cast<size_t>(x)) * 3;
            EXPECT_EQ(row[static_cast<size_t>(x)].r / 257, shown.rgb[at]) << x << "," << y;
            EXPECT_EQ(row[static_cast<size_t>(x)].b / 257, shown.rgb[at + 2]) << x << "," << y;
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            // Checks against the drawn rectangle itself, so a file and a framebuffer that agree on
            // a wrong picture still fail. The background has no red, hence 0 outside.
            EXPECT_EQ(row[static_cast<size_t>(x)].r / 257, inside ? 255 : 0) << x << "," << y;
        }
    }
    bm->DeleteThis();
}

TEST_F(OutputTest, AStopLeavesNothingBehind) {
    Show("first", {0, 128, 255});
    Show("second", {10, 20, 30});
    // Stops at the first, second, ... question; each time the folder stays empty.
    for (int at = 1; at <= 4; ++at) {
        SCOPED_TRACE(at);
        const std::string dir = ScratchPath("stop" + std::to_string(at));
        int asked = 0;
        std::vector<std::string> written;
        std::string error;
        EXPECT_FALSE(WriteOutputs(dir, MakeCube(), &written, &error, [&] { return ++asked == at; }));
        // No question may follow the one answered with true.
        EXPECT_EQ(asked, at);
        EXPECT_NE(error.find("interrupted"), std::string::npos) << error;
        EXPECT_TRUE(written.empty());
        // is_empty throws for a path that does not exist, so the folder itself must remain after
        // the stop.
        EXPECT_TRUE(std::filesystem::is_empty(dir));
    }
}

// A regular file already holds the path, so no directory can be made there.
TEST_F(OutputTest, AFileInTheFolderPlaceIsAnError) {
    WriteFileText(ScratchPath("taken"), "x");
    std::vector<std::string> written;
    std::string error;
    EXPECT_FALSE(WriteOutputs(ScratchPath("taken"), MakeCube(), &written, &error));
    EXPECT_NE(error.find("taken: cannot create the output folder"), std::string::npos) << error;
    EXPECT_TRUE(written.empty());
}

}  // namespace
