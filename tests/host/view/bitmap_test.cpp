/*
 * Tests host bitmaps through their public calls: pixel rows in float and 16-bit form, scaling and
 * crop copies, file writing and loading, and display windows. Tests create bitmaps through the
 * fixture, write rows into them and read them back directly, after a resize or by way of a file.
 * The 8-bit and 16-bit storages hold different precision, so expected values are either exact
 * levels or carry a tolerance derived from the storage. Bitmaps are handed back with DeleteThis,
 * except where a test checks that a host reset does it. The live bitmap count taken at the start
 * lets tests detect bitmaps left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/bitmap/bitmap.h"
#include "host/core/trace.h"
#include "hostctl/hostctl.h"
#include "hostctl/view.h"
#include "png_testing.h"
#include "host_trace_scope.h"

namespace {

using pngtest::WriteStoredPng;

// Gives each test a freshly reset host and a private temporary directory. Files named through Path
// are removed at the end, whether or not they were ever written.
class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostCtlReset();
        // mkdtemp overwrites the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/mw_bitmap_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // Taken after the reset, so later comparisons count only bitmaps the test itself left
        // alive.
        liveAtStart_ = HostCtlLiveBitmapCount();
    }
    void TearDown() override {
        // The files go first because rmdir removes only an empty directory. Removing a name that
        // was never created simply fails, which is harmless here.
        for (const std::string& f : files_) std::remove(f.c_str());
        rmdir(dir_.c_str());
        HostCtlReset();
    }
    // Records the name for TearDown before anything is written, so a test that stops early still
    // gets its files removed. A file created without going through here would keep the directory
    // from being deleted.
    std::string Path(const std::string& name) {
        files_.push_back(dir_ + "/" + name);
        return files_.back();
    }
    // The caller owns the result and ends it with DeleteThis. Invalid sizes or types still give an
    // object, but one whose Storage() is null.
    Bitmap* Make(int w, int h, int type, int flags = 0) {
        BitmapInfo bi(w, h, type, flags);
        return TheManager->CreateHostBitmap(bi);
    }
    std::string dir_;
    std::vector<std::string> files_;
    int liveAtStart_ = 0;
};

bool FileExists(const std::string& path) {
    std::ifstream f(path);
    return f.good();
}

}  // namespace

TEST_F(BitmapTest, NewBitmapIsClearAndRowsRoundTripInBothFormats) {
    for (int type : {kBitmapType32, kBitmapType64}) {
        SCOPED_TRACE(type);
        Bitmap* b = Make(7, 4, type);
        ASSERT_NE(b->Storage(), nullptr);
        EXPECT_EQ(b->Width(), 7);
        EXPECT_EQ(b->Height(), 4);
        BMM_Color_fl row[7];
        // Row 3 is the last valid row of a bitmap four high, read at full width.
        ASSERT_EQ(b->GetPixels(0, 3, 7, row), 1);
        for (const BMM_Color_fl& c : row) EXPECT_EQ(c.r + c.g + c.b + c.a, 0.0f);

        const BMM_Color_fl in[3] = {{1.0f, 0.0f, 0.5f, 1.0f}, {0.25f, 0.75f, 0.1f, 0.0f},
                                    {2.0f, -1.0f, NAN, 0.6f}};  // out of range: clamped
        // Written through the bitmap and read back through its storage, so both routes must reach
        // the same pixels. Of the third pixel, 2.0 becomes 1, -1.0 becomes 0 and NAN becomes 0.
        ASSERT_EQ(b->PutPixels(2, 1, 3, in), 1);
        BMM_Color_fl out[3];
        ASSERT_EQ(b->Storage()->ReadPixelRow(2, 1, 3, out), 1);
        // Storing the nearest level errs by at most half a step; 0.51 leaves a little room for
        // float rounding. With 8 bits, 0.1 falls at 25.5, and either neighbour is about 0.00196
        // away, inside the 0.0020 allowed.
        const float tol = type == kBitmapType32 ? 0.51f / 255.0f : 0.51f / 65535.0f;
        EXPECT_NEAR(out[0].b, 0.5f, tol);
        EXPECT_NEAR(out[1].g, 0.75f, tol);
        EXPECT_NEAR(out[1].b, 0.1f, tol);
        EXPECT_EQ(out[2].r, 1.0f);
        EXPECT_EQ(out[2].g, 0.0f);
        EXPECT_EQ(out[2].b, 0.0f);
        EXPECT_NEAR(out[2].a, 0.6f, tol);

        // The 16-bit form: full scale 65535, through either storage.
        const BMM_Color_64 w64[2] = {{65535, 0, 32896, 65535}, {257, 514, 771, 0}};
        // The values are multiples of 257 (32896 is 128 * 257), so they survive 8-bit storage
        // exactly and one set of expectations serves both types.
        ASSERT_EQ(b->PutPixels(5, 0, 2, w64), 1);
        BMM_Color_64 r64[2];
        ASSERT_EQ(b->GetPixels(5, 0, 2, r64), 1);
        EXPECT_EQ(r64[0].r, 65535);
        EXPECT_EQ(r64[0].b, 32896);
        EXPECT_EQ(r64[1].g, 514);
        EXPECT_EQ(r64[1].b, 771);
        BMM_Color_fl asFloat;
        ASSERT_EQ(b->GetPixels(6, 0, 1, &asFloat), 1);
        // Pixel 6 is the second one written from x = 5. Its red of 257 out of 65535 is exactly
        // 1/255.
        EXPECT_NEAR(asFloat.r, 1.0f / 255.0f, 1e-6f);
        b->DeleteThis();
    }
}

TEST_F(BitmapTest, SixteenBitStorageKeepsTruncationBelowFullLevel) {
    // A canvas value of 0.999 stored and read back still truncates to 254 on the 0..255 scale.
    Bitmap* b = Make(1, 1, kBitmapType64);
    // At 16 bits 0.999 comes back as about 0.999, and 0.999 * 255 = 254.7 truncates to 254.
    // Rounded to 8 bits it would become level 255, read back as 1.0 and give 255.
    const BMM_Color_fl in(0.999f, 0.999f, 0.999f, 1.0f);
    ASSERT_EQ(b->PutPixels(0, 0, 1, &in), 1);
    BMM_Color_fl out;
    ASSERT_EQ(b->GetPixels(0, 0, 1, &out), 1);
    EXPECT_EQ(static_cast<int>(out.r * 255.0f), 254);
    b->DeleteThis();
}

TEST_F(BitmapTest, RowsOutsideTheImageFailWithoutTouchingMemory) {
    Bitmap* b = Make(4, 3, kBitmapType32);
    struct Case { int x, y, count; };
    // For a 4 x 3 bitmap: rows above and below, spans crossing the left or right edge, a start
    // just past the edge, and empty or negative counts. In the last case x + count exceeds the int
    // range, so a bounds check that simply adds them would overflow.
    const Case cases[] = {{0, -1, 1}, {0, 3, 1}, {-1, 0, 2}, {3, 0, 2}, {0, 0, 5},
                          {4, 0, 1}, {0, 0, 0}, {2, 1, -3}, {1, 1, 2147483647}};
    const int refusedBefore = HostCtlRefusedPixelRowCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.count));
        // Marker values show whether a refused read wrote anything. The buffers hold two pixels,
        // fewer than some of the requested counts, so copying before checking would overrun them.
        BMM_Color_fl fl[2] = {{9, 9, 9, 9}, {9, 9, 9, 9}};
        BMM_Color_64 s[2] = {{7, 7, 7, 7}, {7, 7, 7, 7}};
        EXPECT_EQ(b->Storage()->ReadPixelRow(c.x, c.y, c.count, fl), 0);
        EXPECT_EQ(b->Storage()->ReadPixelRow(c.x, c.y, c.count, s), 0);
        EXPECT_EQ(fl[0].r, 9.0f);
        EXPECT_EQ(fl[1].a, 9.0f);
        EXPECT_EQ(s[0].r, 7);
        EXPECT_EQ(b->PutPixels(c.x, c.y, c.count, fl), 0);
        EXPECT_EQ(b->PutPixels(c.x, c.y, c.count, s), 0);
    }
    // Nothing was written anywhere by the refused writes.
    for (int y = 0; y < 3; ++y) {
        BMM_Color_64 row[4];
        ASSERT_EQ(b->GetPixels(0, y, 4, row), 1);
        // The unsigned short channels are promoted to int, so the sum cannot wrap around to zero.
        for (const BMM_Color_64& c : row) EXPECT_EQ(c.r + c.g + c.b + c.a, 0);
    }
    // Each case makes four refused calls, two reads and two writes, so nine cases add 36.
    EXPECT_EQ(HostCtlRefusedPixelRowCount(), refusedBefore + 4 * static_cast<int>(std::size(cases)));
    // The cast picks the float overload, since a bare nullptr would be ambiguous. The call comes
    // after the counter check and so does not enter that total.
    EXPECT_EQ(b->GetPixels(0, 0, 1, static_cast<BMM_Color_fl*>(nullptr)), 0);
    b->DeleteThis();
}

TEST_F(BitmapTest, InvalidDescriptionsGiveBitmapsWithoutStorage) {
    struct Case { int w, h, type; };
    const Case cases[] = {{0, 5, kBitmapType32}, {5, -1, kBitmapType64}, {5, 5, 3},
                          {kBitmapMaxSide + 1, 1, kBitmapType32}};
    for (const Case& c : cases) {
        Bitmap* b = Make(c.w, c.h, c.type);
        // Creation does not signal failure with a null pointer; a caller has to look at Storage()
        // to learn that the description was rejected.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Storage(), nullptr);
        EXPECT_EQ(b->Width(), 0);
        EXPECT_EQ(b->Height(), 0);
        BMM_Color_fl px;
        EXPECT_EQ(b->GetPixels(0, 0, 1, &px), 0);
        BitmapInfo out(Path("nostore.png").c_str());
        EXPECT_EQ(b->OpenOutput(out), kBitmapStatusNoStorage);
        b->DeleteThis();
    }
    EXPECT_EQ(HostCtlLiveBitmapCount(), liveAtStart_);
}

TEST_F(BitmapTest, HighQualityResizeKeepsConstantImagesAndScalesGradients) {
    Bitmap* src = Make(16, 16, kBitmapType32);
    std::vector<BMM_Color_fl> row(16);
    for (int y = 0; y < 16; ++y) {
        // Red and alpha are constant, while green climbs from 0 at x = 0 to 1 at x = 15, so one
        // source tests both flat areas and gradients.
        for (int x = 0; x < 16; ++x) row[x] = BMM_Color_fl(0.8f, x / 15.0f, 0.0f, 1.0f);
        src->PutPixels(0, y, 16, row.data());
    }
    for (int op : {kCopyResizeHigh, kCopyResizeLow}) {
        SCOPED_TRACE(op);
        Bitmap* dst = Make(9, 5, kBitmapType32);
        ASSERT_EQ(dst->Storage()->ResizeCopyImage(src, op, BMM_Color_64()), 1);
        for (int y = 0; y < 5; ++y) {
            BMM_Color_fl out[9];
            ASSERT_EQ(dst->GetPixels(0, y, 9, out), 1);
            for (int x = 0; x < 9; ++x) {
                // 0.8 is exactly level 204 of 255, and the filter may drift by one level plus
                // rounding.
                EXPECT_NEAR(out[x].r, 0.8f, 1.5f / 255.0f);
                EXPECT_NEAR(out[x].a, 1.0f, 1.5f / 255.0f);
                if (x > 0) {
                    EXPECT_GT(out[x].g, out[x - 1].g);  // the gradient survives, left to right
                }
            }
            // With centre-aligned sampling, column 0 of 9 lies near source position 0.39, a green
            // of about 0.03, and column 8 mirrors it near 0.97. The limits leave room for either
            // filter.
            EXPECT_LT(out[0].g, 0.15f);
            EXPECT_GT(out[8].g, 0.85f);
        }
        dst->DeleteThis();
    }
    // Crop copy: the source's top-left part at the same positions, fill elsewhere.
    Bitmap* big = Make(20, 2, kBitmapType64);
    // The source is 16 wide and the target 20, so columns 0 to 15 are copied and 16 to 19 take the
    // fill colour.
    ASSERT_EQ(big->Storage()->ResizeCopyImage(src, kCopyCrop, BMM_Color_64(1, 2, 3, 4)), 1);
    BMM_Color_64 px[20];
    big->GetPixels(0, 0, 20, px);
    // The source holds 8-bit levels, so 0.8 is stored as 204 and widens to 204 * 257 = 52428 in
    // the 16-bit target.
    EXPECT_EQ(px[15].r, static_cast<unsigned short>(std::lround(0.8 * 255) * 257));
    EXPECT_EQ(px[16].r, 1);
    EXPECT_EQ(px[19].a, 4);
    EXPECT_EQ(big->Storage()->ResizeCopyImage(nullptr, kCopyResizeHigh, BMM_Color_64()), 0);
    EXPECT_EQ(big->Storage()->ResizeCopyImage(src, 9, BMM_Color_64()), 0);
    big->DeleteThis();
    src->DeleteThis();
}

TEST_F(BitmapTest, WriteThenLoadRoundTripsEveryFormat) {
    // The tolerance counts 8-bit levels and is nonzero only for the lossy JPEG case. Its
    // upper-case extension also checks that the case of the letters does not matter.
    struct Case { const char* name; int type; int flags; int tolerance; bool alpha; };
    const Case cases[] = {
        {"rgba.png", kBitmapType32, kBitmapFlagAlpha, 0, true},
        {"rgb.png", kBitmapType64, 0, 0, false},
        {"img.tga", kBitmapType32, kBitmapFlagAlpha, 0, true},
        {"img.bmp", kBitmapType32, 0, 0, false},
        {"img.JPG", kBitmapType32, 0, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap* b = Make(12, 10, c.type, c.flags);
        std::vector<BMM_Color_fl> row(12);
        for (int y = 0; y < 10; ++y) {
            // The right half has alpha 0.2, level 51, so a format that keeps alpha can be told
            // from one that comes back opaque.
            for (int x = 0; x < 12; ++x)
                row[x] = BMM_Color_fl(x / 11.0f, y / 9.0f, 0.5f, x < 6 ? 1.0f : 0.2f);
            b->PutPixels(0, y, 12, row.data());
        }
        BitmapInfo out(Path(c.name).c_str());
        EXPECT_EQ(b->Write(out), kBitmapStatusNotOpen);  // not opened yet
        ASSERT_EQ(b->OpenOutput(out), kBitmapStatusSuccess);
        ASSERT_EQ(b->Write(out, kBitmapSingleFrame), kBitmapStatusSuccess);
        EXPECT_EQ(b->Close(out), kBitmapStatusSuccess);
        EXPECT_FALSE(FileExists(std::string(out.Name()) + ".part"));

        BitmapInfo in(out.Name());
        int status = -1;
        Bitmap* loaded = TheManager->LoadBitmapFile(in, &status);
        ASSERT_EQ(status, kBitmapStatusSuccess);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(in.Width(), 12);
        EXPECT_EQ(in.Height(), 10);
        // The load fills in the description it was given. Even the picture written from 64-bit
        // storage comes back as the 32-bit type, because the file holds 8 bits per channel.
        EXPECT_EQ(in.Type(), kBitmapType32);
        EXPECT_EQ((in.Flags() & kBitmapFlagAlpha) != 0, c.alpha);
        for (int y = 0; y < 10; ++y) {
            BMM_Color_64 orig[12], back[12];
            b->GetPixels(0, y, 12, orig);
            ASSERT_EQ(loaded->GetPixels(0, y, 12, back), 1);
            for (int x = 0; x < 12; ++x) {
                // Files hold 8 bits: the stored level is the nearest 8-bit level, full scale 257 apart.
                auto level = [](unsigned short v) { return (v * 255 + 32767) / 65535; };
                // 8-bit levels widen by 257, so a remainder would mean the loaded value was not a
                // plain 8-bit level.
                EXPECT_EQ(back[x].r % 257, 0);
                EXPECT_NEAR(back[x].r / 257, level(orig[x].r), c.tolerance) << x << "," << y;
                EXPECT_NEAR(back[x].g / 257, level(orig[x].g), c.tolerance) << x << "," << y;
                EXPECT_EQ(back[x].a / 257, c.alpha ? level(orig[x].a) : 255);
            }
        }
        loaded->DeleteThis();
        b->DeleteThis();
    }
}

TEST_F(BitmapTest, SixteenBitPngLoadsIntoSixtyFourBitStorage) {
    // 2 x 2 RGB, 16 bits per sample: distinct values whose low bytes matter.
    const std::uint16_t samples[2][2][3] = {{{0x0102, 0xFFFF, 0x0000}, {0x8001, 0x1234, 0xABCD}},
                                            {{0x00FF, 0xFF00, 0x7FFF}, {0x0001, 0x0002, 0x0003}}};
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < 2; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c) {
                // PNG stores samples with the high byte first: 0x0102 goes out as 01, 02.
                raw.push_back(static_cast<std::uint8_t>(samples[y][x][c] >> 8));
                raw.push_back(static_cast<std::uint8_t>(samples[y][x][c] & 0xFF));
            }
    }
    const std::string path = Path("sixteen.png");
    // Depth 16 and colour type 2, which is RGB without alpha; hence the opaque 65535 expected
    // below. Each row is one filter byte plus 12 sample bytes.
    ASSERT_TRUE(WriteStoredPng(path, 2, 2, 16, 2, raw));
    BitmapInfo in(path.c_str());
    int status = -1;
    Bitmap* b = TheManager->LoadBitmapFile(in, &status);
    ASSERT_EQ(status, kBitmapStatusSuccess);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Type(), kBitmapType64);
    EXPECT_EQ(in.Type(), kBitmapType64);
    EXPECT_EQ(in.Flags() & kBitmapFlagAlpha, 0);
    for (int y = 0; y < 2; ++y) {
        BMM_Color_64 row[2];
        ASSERT_EQ(b->GetPixels(0, y, 2, row), 1);
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(row[x].r, samples[y][x][0]);
            EXPECT_EQ(row[x].g, samples[y][x][1]);
            EXPECT_EQ(row[x].b, samples[y][x][2]);
            EXPECT_EQ(row[x].a, 65535);
        }
    }
    b->DeleteThis();
}

TEST_F(BitmapTest, WriteFailuresReportStatusAndLeaveNothingBehind) {
    Bitmap* b = Make(4, 4, kBitmapType32);
    struct Case { std::string path; int status; };
    const Case cases[] = {
        {dir_ + "/missing/dir/out.png", kBitmapStatusWriteFailed},
        {Path("out.xyz"), kBitmapStatusUnsupported},
        {Path("noext"), kBitmapStatusUnsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        BitmapInfo out(c.path.c_str());
        // Opening succeeds even for an unsupported extension or a missing directory; the failure
        // shows up only when Write runs.
        ASSERT_EQ(b->OpenOutput(out), kBitmapStatusSuccess);
        EXPECT_EQ(b->Write(out), c.status);
        EXPECT_FALSE(FileExists(c.path));
        EXPECT_FALSE(FileExists(c.path + ".part"));
        // Closed even after a failed write, since the same bitmap is opened again for the next
        // case.
        b->Close(out);
    }
    BitmapInfo unnamed;
    // Unlike a bad extension, a missing name is already refused at opening.
    EXPECT_NE(b->OpenOutput(unnamed), kBitmapStatusSuccess);
    b->DeleteThis();
}

TEST_F(BitmapTest, LoadFailuresGiveStatusAndNoBitmap) {
    const std::string garbage = Path("garbage.png");
    {
        std::ofstream f(garbage, std::ios::binary);
        // The eight signature bytes are valid PNG, so a check of the signature alone would accept
        // this file; the refusal has to come from what follows.
        f << "\x89PNG\r\n\x1a\n this is not really an image at all";
    }
    const std::string empty = Path("empty.jpg");
    { std::ofstream f(empty, std::ios::binary); }
    struct Case { std::string path; int status; };
    const Case cases[] = {
        {dir_ + "/does_not_exist.png", kBitmapStatusFileNotFound},
        {"", kBitmapStatusFileNotFound},
        {garbage, kBitmapStatusInvalidFile},
        {empty, kBitmapStatusInvalidFile},
        {dir_, kBitmapStatusInvalidFile},  // a directory opens but holds no image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        BitmapInfo in(c.path.c_str());
        // Starts as success, so a load that failed without setting the status would be noticed.
        int status = kBitmapStatusSuccess;
        EXPECT_EQ(TheManager->LoadBitmapFile(in, &status), nullptr);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(TheManager->LoadBitmapFile(in), nullptr);  // without a status out-argument
    }
    EXPECT_EQ(HostCtlLiveBitmapCount(), liveAtStart_);
}

TEST_F(BitmapTest, DisplayKeepsOneWindowPerBitmapUntilDeleted) {
    HostTraceScope hostTrace;
    Bitmap* a = Make(2, 2, kBitmapType32, kBitmapFlagAlpha);
    Bitmap* b = Make(3, 1, kBitmapType32);
    const BMM_Color_fl red(1.0f, 0.0f, 0.0f, 1.0f);
    a->PutPixels(1, 1, 1, &red);
    // Drops earlier records so that the first Display call is at the front of the trace when it is
    // checked below.
    HostTraceClear();
    EXPECT_EQ(a->Display("Density Map", 5, false, true, nullptr, nullptr), 1);
    {
        const std::vector<HostCtlShownBitmap> first = HostCtlShownBitmaps();
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].position, 5);
        EXPECT_FALSE(first[0].autonomous);
        EXPECT_TRUE(first[0].saveButton);
    }
    int cropTag = 0;
    b->Display("Second", 2, true, false, &cropTag, a);
    // The second call for the same bitmap updates its entry in place: it stays at index 0 and the
    // list does not grow.
    a->Display("Renamed");
    std::vector<HostCtlShownBitmap> shown = HostCtlShownBitmaps();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Renamed");
    EXPECT_EQ(shown[0].bitmap, a);
    EXPECT_EQ(shown[0].position, 0);  // showing again records the new call's arguments
    EXPECT_EQ(shown[1].title, "Second");
    EXPECT_EQ(shown[1].position, 2);
    EXPECT_TRUE(shown[1].autonomous);
    EXPECT_FALSE(shown[1].saveButton);
    // The address serves only as a recognisable pointer to compare; nothing here calls it.
    EXPECT_EQ(shown[1].cropCallback, &cropTag);
    EXPECT_EQ(shown[1].cloneSource, a);
    EXPECT_EQ(HostTraceRecords().front(), "Display Density Map");

    const std::string png = Path("shown.png");
    ASSERT_TRUE(HostCtlSaveShownBitmap(0, png));
    BitmapInfo in(png.c_str());
    Bitmap* back = TheManager->LoadBitmapFile(in, nullptr);
    ASSERT_NE(back, nullptr);
    BMM_Color_fl px;
    back->GetPixels(1, 1, 1, &px);
    EXPECT_EQ(px.r, 1.0f);
    EXPECT_EQ(px.g, 0.0f);
    back->DeleteThis();
    // Two windows are shown, with indices 0 and 1, so 2 is just past the end.
    EXPECT_FALSE(HostCtlSaveShownBitmap(2, Path("none.png")));

    b->DeleteThis();
    shown = HostCtlShownBitmaps();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].bitmap, a);
    // A reset closes the windows and deletes the bitmaps they show.
    const int live = HostCtlLiveBitmapCount();
    // Only the first bitmap is still shown, so the count drops by one. The reset deletes it, which
    // is why the test does not call DeleteThis on it and must not use the pointer afterwards.
    HostCtlReset();
    EXPECT_TRUE(HostCtlShownBitmaps().empty());
    EXPECT_EQ(HostCtlLiveBitmapCount(), live - 1);
}
