// Internal parts of the bitmaps: image files, the live-bitmap registry and the frame-buffer
// windows, shared by the bitmap code and its hostctl.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/bitmap/bitmap.h"

// ---- image files (stb) ----------------------------------------------------------------------

// A decoded image: 4 channels (r, g, b, a) of 8 or 16 bits, top row first.
struct DecodedImage {
    int width = 0, height = 0;
    bool sixteenBit = false;
    bool hasAlpha = false;
    std::vector<std::uint16_t> pixels;  // width * height * 4, full scale 255 or 65535
};

// Reads an image file; a status of bitmap.h (success, file not found, invalid file).
int ReadImageFile(const std::string& path, DecodedImage& out);

// Writes 8-bit pixels (width * height * channels, top row first; channels 3 or 4) to `path` in
// the format of its extension, through a temporary file so that a failed write leaves nothing
// behind. A status of bitmap.h.
int WriteImageFile(const std::string& path, int width, int height, int channels,
                   const std::vector<std::uint8_t>& pixels);

// Whether the high-quality resize can take an image of the size: its byte offsets are ints, so
// the image's 8 bytes per pixel must stay within INT_MAX.
bool ResizeImage16Fits(int width, int height);
// High-quality resize of 4-channel 16-bit pixels; false on failure, and for a size that does not
// fit (nothing written).
bool ResizeImage16(const std::uint16_t* in, int inW, int inH, std::uint16_t* out, int outW,
                   int outH);

// ---- registry and windows -------------------------------------------------------------------

// A frame-buffer window and the arguments of the Display call that last showed its bitmap.
struct ShownWindow {
    std::string title;
    Bitmap* bitmap = nullptr;
    int position = 0;
    bool autonomous = false;
    bool saveButton = true;
    void* cropCallback = nullptr;
    Bitmap* cloneSource = nullptr;
};

int BitmapLiveCount();
// Row reads and writes refused for lying outside the image, since the last reset.
int BitmapRefusedRowCount();
const std::vector<ShownWindow>& BitmapShownWindows();
// Writes a bitmap as an 8-bit file by the extension of `path` (alpha when the bitmap carries
// it); a status.
int BitmapSaveFile(const Bitmap* bitmap, const std::string& path);
