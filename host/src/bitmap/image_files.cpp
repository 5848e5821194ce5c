// Image file reading, writing and resizing with stb.
#include <algorithm>
#include <cctype>
#include <cstdio>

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

}  // namespace

int ReadImageFile(const std::string& path, DecodedImage& out) {
    if (path.empty() || !FileExists(path)) return kBitmapStatusFileNotFound;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info(path.c_str(), &w, &h, &comp)) return kBitmapStatusInvalidFile;
    if (w < 1 || h < 1 || w > kBitmapMaxSide || h > kBitmapMaxSide) return kBitmapStatusInvalidFile;
    const bool sixteen = stbi_is_16_bit(path.c_str()) != 0;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    int lw = 0, lh = 0, lc = 0;
    if (sixteen) {
        stbi_us* data = stbi_load_16(path.c_str(), &lw, &lh, &lc, 4);
        if (!data) return kBitmapStatusInvalidFile;
        if (lw != w || lh != h) {
            stbi_image_free(data);
            return kBitmapStatusInvalidFile;
        }
        out.pixels.assign(data, data + n);
        stbi_image_free(data);
    } else {
        stbi_uc* data = stbi_load(path.c_str(), &lw, &lh, &lc, 4);
        if (!data) return kBitmapStatusInvalidFile;
        if (lw != w || lh != h) {
            stbi_image_free(data);
            return kBitmapStatusInvalidFile;
        }
        out.pixels.assign(data, data + n);
        stbi_image_free(data);
    }
    out.width = w;
    out.height = h;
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

bool ResizeImage16(const std::uint16_t* in, int inW, int inH, std::uint16_t* out, int outW,
                   int outH) {
    return stbir_resize_uint16_generic(in, inW, inH, 0, out, outW, outH, 0, 4,
                                       STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                       STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR,
                                       nullptr) != 0;
}
