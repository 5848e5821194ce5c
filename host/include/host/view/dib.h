// Device-independent bitmap layout of a window image, as CopyWindowImage writes it and
// Bitmap::FromDib reads it: a BITMAPINFOHEADER followed directly by the pixel rows.
//
// The host writes 32 bits per pixel in B, G, R, X byte order, rows bottom-up (biHeight > 0),
// no palette and no compression. FromDib also accepts 24-bit rows (padded to 4 bytes) and
// top-down images (biHeight < 0).
#pragma once

#include <cstdint>

struct BITMAPINFOHEADER {
    std::uint32_t biSize;           // size of this header, 40
    std::int32_t biWidth;           // pixels per row
    std::int32_t biHeight;          // rows; positive: bottom-up, negative: top-down
    std::uint16_t biPlanes;         // 1
    std::uint16_t biBitCount;       // 24 or 32
    std::uint32_t biCompression;    // 0 (uncompressed RGB)
    std::uint32_t biSizeImage;      // bytes of pixel data after the header
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;        // 0
    std::uint32_t biClrImportant;   // 0
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER must be 40 bytes");

constexpr std::uint32_t kDibUncompressed = 0;
