// Image file reading, writing and resizing with stb.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include "bitmap/bitmap_internal.h"

namespace {

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool FileExists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Pixels of `channels` samples each (gray, gray + alpha, rgb or rgba) as r, g, b, a: gray
// fills r, g and b, and a missing alpha is full scale.
template <typename Sample>
void WidenToFourChannels(const Sample* in, int w, int h, int channels, std::uint16_t full,
                         std::vector<std::uint16_t>& out) {
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    out.assign(n * 4, full);
    for (std::size_t i = 0; i < n; ++i) {
        const Sample* p = in + i * static_cast<std::size_t>(channels);
        std::uint16_t* q = out.data() + i * 4;
        if (channels <= 2) {
            q[0] = q[1] = q[2] = p[0];
            if (channels == 2) q[3] = p[1];
        } else {
            for (int c = 0; c < channels; ++c) q[c] = p[c];
        }
    }
}

// The whole file, read once so that every query and the load see the same bytes; false when it
// cannot be read or is too large to hand to the library.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    unsigned char chunk[65536];
    std::size_t got = 0;
    bool ok = true;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (bytes.size() + got > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    return ok;
}

// True for a binary PNM file (P5 gray, P6 rgb), whose 16-bit samples are stored most significant
// byte first and which the library hands over in that file byte order.
bool IsBinaryPnm(const std::vector<unsigned char>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '6');
}

bool LittleEndianHost() {
    const std::uint16_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

}  // namespace

int ReadImageFile(const std::string& path, DecodedImage& out) {
    if (path.empty() || !FileExists(path)) return kBitmapStatusFileNotFound;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes) || bytes.empty()) return kBitmapStatusInvalidFile;
    const unsigned char* data = bytes.data();
    const int size = static_cast<int>(bytes.size());
    // The header query only refuses oversized images before they are decoded, and tells the
    // depth to load at; the sizes of the pixels come from what the load itself reports.
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &comp)) return kBitmapStatusInvalidFile;
    if (w < 1 || h < 1 || w > kBitmapMaxSide || h > kBitmapMaxSide) return kBitmapStatusInvalidFile;
    const bool sixteen = stbi_is_16_bit_from_memory(data, size) != 0;
    // 8-bit images are loaded as four channels. 16-bit ones (PNG, PNM) are loaded in their own
    // channel count and widened here: the library's four-channel conversion of a 16-bit PNM
    // treats its samples as bytes and returns a buffer half the size of its 16-bit pixels.
    int lw = 0, lh = 0, lc = 0;
    void* pixels = sixteen ? static_cast<void*>(stbi_load_16_from_memory(data, size, &lw, &lh, &lc, 0))
                           : static_cast<void*>(stbi_load_from_memory(data, size, &lw, &lh, &lc, 4));
    if (!pixels) return kBitmapStatusInvalidFile;
    const int channels = sixteen ? lc : 4;
    if (lw < 1 || lh < 1 || lw > kBitmapMaxSide || lh > kBitmapMaxSide || channels < 1 || channels > 4) {
        stbi_image_free(pixels);
        return kBitmapStatusInvalidFile;
    }
    try {
        if (sixteen) {
            std::uint16_t* samples = static_cast<std::uint16_t*>(pixels);
            const std::size_t n = static_cast<std::size_t>(lw) * static_cast<std::size_t>(lh) *
                                  static_cast<std::size_t>(channels);
            if (IsBinaryPnm(bytes) && LittleEndianHost())
                for (std::size_t i = 0; i < n; ++i)
                    samples[i] = static_cast<std::uint16_t>((samples[i] >> 8) | (samples[i] << 8));
            WidenToFourChannels(samples, lw, lh, channels, 65535, out.pixels);
        } else {
            WidenToFourChannels(static_cast<const std::uint8_t*>(pixels), lw, lh, channels, 255, out.pixels);
        }
    } catch (...) {
        stbi_image_free(pixels);  // memory running out while widening
        throw;
    }
    stbi_image_free(pixels);
    out.width = lw;
    out.height = lh;
    out.sixteenBit = sixteen;
    out.hasAlpha = lc == 2 || lc == 4;
    return kBitmapStatusSuccess;
}

int WriteImageFile(const std::string& path, int width, int height, int channels,
                   const std::vector<std::uint8_t>& pixels) {
    if (width < 1 || height < 1 || (channels != 3 && channels != 4) ||
        pixels.size() != static_cast<std::size_t>(width) * height * channels)
        return kBitmapStatusWriteFailed;
    const std::string ext = LowerExtension(path);
    if (ext != "png" && ext != "tga" && ext != "bmp" && ext != "jpg" && ext != "jpeg")
        return kBitmapStatusUnsupported;
    // Written beside the target and renamed over it, so a failed write leaves no partial file.
    const std::string temp = path + ".part";
    const char* tp = temp.c_str();
    int ok = 0;
    if (ext == "png")
        ok = stbi_write_png(tp, width, height, channels, pixels.data(), width * channels);
    else if (ext == "tga")
        ok = stbi_write_tga(tp, width, height, channels, pixels.data());
    else if (ext == "bmp")
        ok = stbi_write_bmp(tp, width, height, channels, pixels.data());
    else
        ok = stbi_write_jpg(tp, width, height, channels, pixels.data(), 95);
    if (!ok) {
        std::remove(tp);
        return kBitmapStatusWriteFailed;
    }
    if (std::rename(tp, path.c_str()) != 0) {
        std::remove(tp);
        return kBitmapStatusWriteFailed;
    }
    return kBitmapStatusSuccess;
}

bool ResizeImage16Fits(int width, int height) {
    const long long bytes = static_cast<long long>(width) * height * 4 * static_cast<long long>(sizeof(std::uint16_t));
    return bytes <= INT_MAX;
}

bool ResizeImage16(const std::uint16_t* in, int inW, int inH, std::uint16_t* out, int outW,
                   int outH) {
    if (!ResizeImage16Fits(inW, inH) || !ResizeImage16Fits(outW, outH)) return false;
    return stbir_resize_uint16_generic(in, inW, inH, 0, out, outW, outH, 0, 4,
                                       STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                       STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR,
                                       nullptr) != 0;
}
