// Seeded fuzz test of the image loader: a small image in every format the image library reads
// (8- and 16-bit, one to four channels, palettes and transparency), loaded as written and then
// truncated and bit-flipped. Every file either loads into a bitmap that every row of can be read
// or is refused with the invalid-file status; nothing else may happen (the sanitizer build
// checks the memory accesses).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "host/bitmap/bitmap.h"
#include "hostctl/hostctl.h"
#include "hostctl/view.h"
#include "png_testing.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kW = 3, kH = 2;

// The 8-bit test pattern: colour, alpha and gray levels of pixel (x, y).
std::uint8_t Red(int x, int) { return static_cast<std::uint8_t>(10 + 40 * x); }
std::uint8_t Green(int, int y) { return static_cast<std::uint8_t>(20 + 100 * y); }
std::uint8_t Blue(int x, int y) { return static_cast<std::uint8_t>(200 - 30 * x - 50 * y); }
std::uint8_t Alpha(int x, int y) { return static_cast<std::uint8_t>(255 - 60 * x - 20 * y); }
std::uint8_t Gray(int x, int y) { return static_cast<std::uint8_t>(50 + 30 * x + 70 * y); }

// A 16-bit sample whose two bytes differ: the 8-bit level above, channel c.
std::uint16_t Wide(std::uint8_t level, int x, int y, int c) {
    return static_cast<std::uint16_t>((level << 8) | (1 + 16 * c + 4 * y + x));
}

// The samples of pixel (x, y) in a file of `channels` channels: gray, gray + alpha, rgb, rgba.
std::vector<std::uint8_t> Samples8(int channels, int x, int y) {
    switch (channels) {
        case 1: return {Gray(x, y)};
        case 2: return {Gray(x, y), Alpha(x, y)};
        case 3: return {Red(x, y), Green(x, y), Blue(x, y)};
        default: return {Red(x, y), Green(x, y), Blue(x, y), Alpha(x, y)};
    }
}
std::vector<std::uint16_t> Samples16(int channels, int x, int y) {
    const std::vector<std::uint8_t> s = Samples8(channels, x, y);
    std::vector<std::uint16_t> out;
    for (int c = 0; c < channels; ++c) out.push_back(Wide(s[static_cast<size_t>(c)], x, y, c));
    return out;
}

// The pixel a loaded file must hold (r, g, b, a at full scale 65535).
struct Rgba16 {
    std::uint16_t r, g, b, a;
};
using Expected = std::function<Rgba16(int x, int y)>;

// Four channels from the file's samples: gray fills r, g and b; a missing alpha is opaque.
Rgba16 Widened(const std::vector<std::uint16_t>& s) {
    if (s.size() <= 2) return {s[0], s[0], s[0], s.size() == 2 ? s[1] : std::uint16_t(65535)};
    return {s[0], s[1], s[2], s.size() == 4 ? s[3] : std::uint16_t(65535)};
}
Expected Expected8(int channels) {
    return [channels](int x, int y) {
        std::vector<std::uint16_t> s;
        for (std::uint8_t v : Samples8(channels, x, y)) s.push_back(static_cast<std::uint16_t>(v * 257));
        return Widened(s);
    };
}
Expected Expected16(int channels) {
    return [channels](int x, int y) { return Widened(Samples16(channels, x, y)); };
}

void Put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}
void Put16Le(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v) { pngtest::Be32(out, v); }

// ---- the seed files ----------------------------------------------------------------------------

// PNG colour types by channel count.
int PngColorType(int channels) {
    const int types[] = {0, 0, 4, 2, 6};
    return types[channels];
}

Bytes Png(int channels, int depth) {
    Bytes raw;
    for (int y = 0; y < kH; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < kW; ++x) {
            if (depth == 16)
                for (std::uint16_t v : Samples16(channels, x, y)) Put16(raw, v);
            else
                for (std::uint8_t v : Samples8(channels, x, y)) raw.push_back(v);
        }
    }
    return pngtest::StoredPngBytes(kW, kH, depth, PngColorType(channels), raw);
}

// A palette of four colours, pixel (x, y) taking entry (x + y) % 4; with `transparent`, a tRNS
// chunk gives the entries alpha levels.
const std::uint8_t kPalette[4][4] = {{255, 0, 0, 0}, {0, 255, 0, 85}, {0, 0, 255, 170}, {9, 99, 199, 255}};
Bytes PalettePng(bool transparent) {
    Bytes raw;
    for (int y = 0; y < kH; ++y) {
        raw.push_back(0);
        for (int x = 0; x < kW; ++x) raw.push_back(static_cast<std::uint8_t>((x + y) % 4));
    }
    Bytes plte, trns;
    for (const auto& e : kPalette) {
        plte.insert(plte.end(), {e[0], e[1], e[2]});
        trns.push_back(e[3]);
    }
    std::vector<pngtest::ExtraChunk> extra = {{"PLTE", plte}};
    if (transparent) extra.push_back({"tRNS", trns});
    return pngtest::StoredPngBytes(kW, kH, 8, 3, raw, extra);
}
Expected PaletteExpected(bool transparent) {
    return [transparent](int x, int y) {
        const std::uint8_t* e = kPalette[(x + y) % 4];
        return Rgba16{static_cast<std::uint16_t>(e[0] * 257), static_cast<std::uint16_t>(e[1] * 257),
                      static_cast<std::uint16_t>(e[2] * 257),
                      static_cast<std::uint16_t>(transparent ? e[3] * 257 : 65535)};
    };
}

// An RGB PNG whose tRNS chunk makes the colour of pixel (0, 0) transparent.
Bytes TransparentColorPng(int depth) {
    Bytes raw;
    for (int y = 0; y < kH; ++y) {
        raw.push_back(0);
        for (int x = 0; x < kW; ++x) {
            if (depth == 16)
                for (std::uint16_t v : Samples16(3, x, y)) Put16(raw, v);
            else
                for (std::uint8_t v : Samples8(3, x, y)) raw.push_back(v);
        }
    }
    Bytes trns;
    if (depth == 16)
        for (std::uint16_t v : Samples16(3, 0, 0)) Put16(trns, v);
    else
        for (std::uint8_t v : Samples8(3, 0, 0)) Put16(trns, v);
    return pngtest::StoredPngBytes(kW, kH, depth, 2, raw, {{"tRNS", trns}});
}
Expected TransparentColorExpected(int depth) {
    return [depth](int x, int y) {
        Rgba16 p = depth == 16 ? Expected16(3)(x, y) : Expected8(3)(x, y);
        if (x == 0 && y == 0) p.a = 0;
        return p;
    };
}

// Binary PNM: P5 gray or P6 rgb, 8 bits (maximum 255) or 16 bits (maximum 65535, most
// significant byte first).
Bytes Pnm(int channels, int depth) {
    const std::string header = std::string(channels == 1 ? "P5" : "P6") + "\n" + std::to_string(kW) + " " +
                               std::to_string(kH) + "\n" + (depth == 16 ? "65535" : "255") + "\n";
    Bytes out(header.begin(), header.end());
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (depth == 16)
                for (std::uint16_t v : Samples16(channels, x, y)) Put16(out, v);
            else
                for (std::uint8_t v : Samples8(channels, x, y)) out.push_back(v);
        }
    return out;
}

// Uncompressed RGB(A) image data in planes, 8 or 16 bits per sample.
Bytes Psd(int channels, int depth) {
    Bytes out = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, kH);
    Put32(out, kW);
    Put16(out, static_cast<std::uint16_t>(depth));
    Put16(out, 3);  // RGB colour mode
    Put32(out, 0);  // colour mode data
    Put32(out, 0);  // image resources
    Put32(out, 0);  // layers and masks
    Put16(out, 0);  // raw image data
    for (int c = 0; c < channels; ++c)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (depth == 16)
                    Put16(out, Samples16(channels, x, y)[static_cast<size_t>(c)]);
                else
                    out.push_back(Samples8(channels, x, y)[static_cast<size_t>(c)]);
            }
    return out;
}

// A GIF over the palette above. The image data sends a clear code before every pixel, so every
// code stays three bits wide.
Bytes Gif() {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16Le(out, kW);
    Put16Le(out, kH);
    out.insert(out.end(), {0x81, 0, 0});  // a global table of 4 colours
    for (const auto& e : kPalette) out.insert(out.end(), {e[0], e[1], e[2]});
    out.push_back(',');
    Put16Le(out, 0);
    Put16Le(out, 0);
    Put16Le(out, kW);
    Put16Le(out, kH);
    out.push_back(0);
    out.push_back(2);  // minimum code size: codes of 3 bits, clear 4, end 5
    std::vector<int> codes;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            codes.push_back(4);
            codes.push_back((x + y) % 4);
        }
    codes.push_back(5);
    Bytes data;
    std::uint32_t acc = 0;
    int bits = 0;
    for (int c : codes) {
        acc |= static_cast<std::uint32_t>(c) << bits;
        bits += 3;
        while (bits >= 8) {
            data.push_back(static_cast<std::uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) data.push_back(static_cast<std::uint8_t>(acc & 0xFF));
    out.push_back(static_cast<std::uint8_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0);
    out.push_back(';');
    return out;
}

// A Softimage picture: one uncompressed packet of the rgb or rgba channels.
Bytes Pic(int channels) {
    Bytes out = {0x53, 0x80, 0xF6, 0x34};
    out.resize(out.size() + 84, 0);
    out.insert(out.end(), {'P', 'I', 'C', 'T'});
    Put16(out, kW);
    Put16(out, kH);
    Put32(out, 0x3F800000);  // aspect ratio 1.0
    Put16(out, 3);           // both fields
    Put16(out, 0);
    out.insert(out.end(), {0, 8, 0, static_cast<std::uint8_t>(channels == 4 ? 0xF0 : 0xE0)});
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (std::uint8_t v : Samples8(channels, x, y)) out.push_back(v);
    return out;
}

// Files of the library's own writer (BMP, TGA, HDR).
void AppendBytes(void* context, void* data, int size) {
    Bytes* out = static_cast<Bytes*>(context);
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
Bytes Pattern8(int channels) {
    Bytes px;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (std::uint8_t v : Samples8(channels, x, y)) px.push_back(v);
    return px;
}
Bytes Written(const char* format, int channels) {
    Bytes out;
    const Bytes px = Pattern8(channels);
    const std::string f = format;
    if (f == "bmp") stbi_write_bmp_to_func(AppendBytes, &out, kW, kH, channels, px.data());
    if (f == "tga") stbi_write_tga_to_func(AppendBytes, &out, kW, kH, channels, px.data());
    if (f == "hdr") {
        std::vector<float> hdr;
        for (std::uint8_t v : px) hdr.push_back(v / 255.0f);
        stbi_write_hdr_to_func(AppendBytes, &out, kW, kH, channels, hdr.data());
    }
    return out;
}

// A JPEG of the pattern written by the host's own bitmap files (the library's JPEG writer is not
// clean under the sanitizers).
Bytes HostWrittenJpeg() {
    char tmpl[] = "/tmp/mw_image_fuzz_jpeg_XXXXXX";
    if (!mkdtemp(tmpl)) return {};
    const std::string path = std::string(tmpl) + "/pattern.jpg";
    BitmapInfo info(kW, kH, kBitmapType32);
    Bitmap* bm = TheManager->CreateHostBitmap(info);
    std::vector<BMM_Color_fl> row(kW);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) row[static_cast<size_t>(x)] = BMM_Color_fl(Red(x, y) / 255.0f, Green(x, y) / 255.0f, Blue(x, y) / 255.0f, 1.0f);
        bm->PutPixels(0, y, kW, row.data());
    }
    BitmapInfo out(path.c_str());
    Bytes bytes;
    if (bm->OpenOutput(out) == kBitmapStatusSuccess && bm->Write(out) == kBitmapStatusSuccess) {
        bm->Close(out);
        std::ifstream f(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    bm->DeleteThis();
    std::remove(path.c_str());
    rmdir(tmpl);
    return bytes;
}

struct Seed {
    std::string name;
    Bytes bytes;
    bool sixteenBit;
    Expected expected;  // empty for the lossy formats
};

std::vector<Seed> Seeds() {
    std::vector<Seed> s;
    for (int c = 1; c <= 4; ++c) {
        s.push_back({"png8_" + std::to_string(c), Png(c, 8), false, Expected8(c)});
        s.push_back({"png16_" + std::to_string(c), Png(c, 16), true, Expected16(c)});
    }
    s.push_back({"png_palette", PalettePng(false), false, PaletteExpected(false)});
    s.push_back({"png_palette_alpha", PalettePng(true), false, PaletteExpected(true)});
    s.push_back({"png8_colour_key", TransparentColorPng(8), false, TransparentColorExpected(8)});
    s.push_back({"png16_colour_key", TransparentColorPng(16), true, TransparentColorExpected(16)});
    for (int c : {1, 3}) {
        s.push_back({"pnm8_" + std::to_string(c), Pnm(c, 8), false, Expected8(c)});
        s.push_back({"pnm16_" + std::to_string(c), Pnm(c, 16), true, Expected16(c)});
    }
    // The library's depth query does not see 16-bit PSD files, which therefore load at 8 bits
    // (their high bytes); it also takes a white matte out of translucent PSD pixels, so the
    // four-channel ones are not compared.
    for (int c : {3, 4}) {
        s.push_back({"psd8_" + std::to_string(c), Psd(c, 8), false, c == 3 ? Expected8(c) : Expected()});
        s.push_back({"psd16_" + std::to_string(c), Psd(c, 16), false, c == 3 ? Expected8(c) : Expected()});
        s.push_back({"pic_" + std::to_string(c), Pic(c), false, Expected8(c)});
        s.push_back({"tga_" + std::to_string(c), Written("tga", c), false, Expected8(c)});
    }
    s.push_back({"gif", Gif(), false, PaletteExpected(false)});
    s.push_back({"tga_1", Written("tga", 1), false, Expected8(1)});
    // The writer widens gray to rgb and drops alpha in BMP files.
    s.push_back({"bmp_3", Written("bmp", 3), false, Expected8(3)});
    s.push_back({"jpg_3", HostWrittenJpeg(), false, Expected()});
    s.push_back({"hdr_3", Written("hdr", 3), false, Expected()});
    return s;
}

class ImageFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostCtlReset();
        // Thousands of small files are written: in memory where the system offers it.
        std::string tmpl = access("/dev/shm", W_OK) == 0 ? "/dev/shm/mw_image_fuzz_XXXXXX" : "/tmp/mw_image_fuzz_XXXXXX";
        ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/image";
        liveAtStart_ = HostCtlLiveBitmapCount();
    }
    void TearDown() override {
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
        HostCtlReset();
    }

    // Loads `bytes` from a file: either refused as an invalid file, or a bitmap of a valid size
    // every row of which reads back. Returns the bitmap (the caller deletes it) or null.
    Bitmap* Load(const Bytes& bytes) {
        EXPECT_TRUE(pngtest::WriteBytes(path_, bytes));
        BitmapInfo info(path_.c_str());
        int status = -1;
        Bitmap* b = TheManager->LoadBitmapFile(info, &status);
        if (!b) {
            EXPECT_EQ(status, kBitmapStatusInvalidFile);
            return nullptr;
        }
        EXPECT_EQ(status, kBitmapStatusSuccess);
        EXPECT_EQ(b->Width(), info.Width());
        EXPECT_EQ(b->Height(), info.Height());
        EXPECT_TRUE(b->Width() >= 1 && b->Width() <= kBitmapMaxSide) << b->Width();
        EXPECT_TRUE(b->Height() >= 1 && b->Height() <= kBitmapMaxSide) << b->Height();
        std::vector<BMM_Color_fl> row(static_cast<size_t>(b->Width()));
        for (int y = 0; y < b->Height(); ++y) {
            EXPECT_EQ(b->GetPixels(0, y, b->Width(), row.data()), 1) << y;
            for (const BMM_Color_fl& p : row)
                EXPECT_TRUE(p.r >= 0.0f && p.r <= 1.0f && p.g >= 0.0f && p.g <= 1.0f && p.b >= 0.0f &&
                            p.b <= 1.0f && p.a >= 0.0f && p.a <= 1.0f);
        }
        return b;
    }

    std::string dir_, path_;
    int liveAtStart_ = 0;
};

// Every seed loads as written: its size, its depth and, for the lossless formats, every sample
// widened to four channels exactly.
TEST_F(ImageFuzzTest, EverySeedLoadsWithItsSamples) {
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.name);
        ASSERT_FALSE(seed.bytes.empty());
        Bitmap* b = Load(seed.bytes);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Width(), kW);
        EXPECT_EQ(b->Height(), kH);
        EXPECT_EQ(b->Type(), seed.sixteenBit ? kBitmapType64 : kBitmapType32);
        if (seed.expected) {
            for (int y = 0; y < kH; ++y) {
                BMM_Color_64 row[kW];
                ASSERT_EQ(b->GetPixels(0, y, kW, row), 1);
                for (int x = 0; x < kW; ++x) {
                    const Rgba16 e = seed.expected(x, y);
                    EXPECT_EQ(row[x].r, e.r) << x << "," << y;
                    EXPECT_EQ(row[x].g, e.g) << x << "," << y;
                    EXPECT_EQ(row[x].b, e.b) << x << "," << y;
                    EXPECT_EQ(row[x].a, e.a) << x << "," << y;
                }
            }
        }
        b->DeleteThis();
    }
    EXPECT_EQ(HostCtlLiveBitmapCount(), liveAtStart_);
}

// Truncated, bit-flipped and header-damaged copies of every seed, from a fixed seed.
TEST_F(ImageFuzzTest, DamagedFilesLoadSoundlyOrAreRefused) {
    std::mt19937 rng(20270105u);
    auto below = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    int loaded = 0, refused = 0;
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.name);
        for (int k = 0; k < 150; ++k) {
            Bytes b = seed.bytes;
            const int kind = k % 3;
            if (kind == 0 || k % 7 == 0) b.resize(below(b.size()));  // truncated
            if (kind == 1 && !b.empty())
                for (int flips = 1 + static_cast<int>(below(4)); flips > 0; --flips)
                    b[below(b.size())] ^= static_cast<std::uint8_t>(1u << below(8));
            if (kind == 2 && !b.empty())  // a header byte replaced
                b[below(std::min<std::size_t>(b.size(), 40))] = static_cast<std::uint8_t>(below(256));
            Bitmap* bm = Load(b);
            if (bm) {
                ++loaded;
                bm->DeleteThis();
            } else {
                ++refused;
            }
            if (HasFailure()) return;
        }
    }
    // Both outcomes occur: the damage reaches the decoders, not only their first checks.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(refused, 100);
    EXPECT_EQ(HostCtlLiveBitmapCount(), liveAtStart_);
}

}  // namespace
