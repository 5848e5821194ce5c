// Bitmaps: the bitmap manager (TheManager), bitmap descriptions, bitmaps with their pixel
// storage, image files and the frame-buffer window.
//
// Pixel positions: x from 0 (left) to width - 1, y from 0 (top row) to height - 1.
// Storage types: 6 holds 8 bits per channel (r, g, b, a), 7 holds 16 bits per channel.
// Pixels are exchanged as BMM_Color_fl (floats, 1.0 = full intensity) or BMM_Color_64 (16 bits
// per channel, 65535 = full); the storage converts on the way in and out, clamping floats to 0..1
// and rounding to the nearest storage level.
//
// Image files (read: PNG, TGA, BMP, JPEG; written by the extension of the name: .png, .tga, .bmp,
// .jpg/.jpeg) are 8-bit files except 16-bit PNGs, which load into type 7.
//
// Manager, file, display, copy and delete operations append a record to the host call trace;
// pixel row reads and writes do not (they run per pixel in the bakers).
#pragma once

#include <cstddef>
#include <string>

class Bitmap;
class BitmapPixelStore;

// ---- constants ------------------------------------------------------------------------------

constexpr int kBitmapType32 = 6;  // 8 bits per channel with alpha
constexpr int kBitmapType64 = 7;  // 16 bits per channel with alpha

constexpr int kBitmapFlagAlpha = 2;  // the image carries a meaningful alpha channel

// Status of loading, opening, writing and closing; 0 is success.
constexpr int kBitmapStatusSuccess = 0;
constexpr int kBitmapStatusFileNotFound = 1;   // missing file or no name
constexpr int kBitmapStatusInvalidFile = 2;    // unreadable or unsupported image data
constexpr int kBitmapStatusWriteFailed = 3;    // the file could not be written
constexpr int kBitmapStatusUnsupported = 4;    // unknown file extension for writing
constexpr int kBitmapStatusNotOpen = 5;        // Write without OpenOutput on that name
constexpr int kBitmapStatusNoStorage = 6;      // the bitmap has no pixel storage

// Frame number of a single image.
constexpr int kBitmapSingleFrame = -2000000;

// Operations of ResizeCopyImage.
constexpr int kCopyCrop = 0;         // copy at the same positions, fill where the source is missing
constexpr int kCopyResizeLow = 1;    // nearest-pixel resize to the destination's size
constexpr int kCopyResizeHigh = 2;   // high-quality (filtered) resize to the destination's size

// Largest accepted width or height; larger requests give a bitmap without storage.
constexpr int kBitmapMaxSide = 32768;

// ---- pixels ---------------------------------------------------------------------------------

struct BMM_Color_fl {
    float r = 0, g = 0, b = 0, a = 0;
    BMM_Color_fl() = default;
    BMM_Color_fl(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

struct BMM_Color_64 {
    unsigned short r = 0, g = 0, b = 0, a = 0;
    BMM_Color_64() = default;
    BMM_Color_64(unsigned short r_, unsigned short g_, unsigned short b_, unsigned short a_)
        : r(r_), g(g_), b(b_), a(a_) {}
};

// ---- description ----------------------------------------------------------------------------

// Describes a bitmap to create, a file to load (its name) or an output to open and write.
class BitmapInfo {
public:
    BitmapInfo() = default;
    explicit BitmapInfo(const char* name) { SetName(name); }
    BitmapInfo(int width, int height, int type, int flags = 0)
        : width_(width), height_(height), type_(type), flags_(flags) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Type() const { return type_; }
    int Flags() const { return flags_; }
    const char* Name() const { return name_.c_str(); }

    void SetWidth(int w) { width_ = w; }
    void SetHeight(int h) { height_ = h; }
    void SetType(int t) { type_ = t; }
    void SetFlags(int f) { flags_ = f; }
    void SetName(const char* name) { name_ = name ? name : ""; }

private:
    int width_ = 0, height_ = 0;
    int type_ = kBitmapType32;
    int flags_ = 0;
    std::string name_;
};

// ---- storage --------------------------------------------------------------------------------

// The pixel storage of a bitmap. Row operations return 1 on success; a row that is not wholly
// inside the image (y outside 0..height-1, x < 0, count < 1 or x + count > width) or a null
// buffer fails with 0 and touches no memory.
class BitmapPixelStore {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Type() const { return type_; }

    int ReadPixelRow(int x, int y, int count, BMM_Color_fl* row) const;
    int ReadPixelRow(int x, int y, int count, BMM_Color_64* row) const;
    int WritePixelRow(int x, int y, int count, const BMM_Color_fl* row);
    int WritePixelRow(int x, int y, int count, const BMM_Color_64* row);

    // Copies the image of `from` into this storage by `operation` (kCopyCrop, kCopyResizeLow,
    // kCopyResizeHigh); pixels that the source does not cover get `fill`. Returns 1, or 0 (nothing
    // changed) when `from` is null, has no storage or the operation is unknown, and for the
    // high-quality resize when either image's 8 bytes per pixel would pass INT_MAX bytes.
    int ResizeCopyImage(Bitmap* from, int operation, const BMM_Color_64& fill);

    BitmapPixelStore(const BitmapPixelStore&) = delete;
    BitmapPixelStore& operator=(const BitmapPixelStore&) = delete;

private:
    friend class Bitmap;
    friend struct BitmapAccess;
    BitmapPixelStore(int width, int height, int type);
    ~BitmapPixelStore();
    int width_, height_, type_;
    void* data_;  // width * height * 4 channels of 8 or 16 bits, top row first
};

// ---- bitmap ---------------------------------------------------------------------------------

class Bitmap {
public:
    // 0 when the bitmap has no storage.
    int Width() const;
    int Height() const;
    int Type() const { return type_; }
    int Flags() const { return flags_; }
    // Null for a bitmap without pixel storage.
    BitmapPixelStore* Storage() const { return store_; }

    // Row reads and writes through the storage (same rules as BitmapPixelStore); 0 without
    // storage.
    int GetPixels(int x, int y, int count, BMM_Color_fl* row) const;
    int GetPixels(int x, int y, int count, BMM_Color_64* row) const;
    int PutPixels(int x, int y, int count, const BMM_Color_fl* row);
    int PutPixels(int x, int y, int count, const BMM_Color_64* row);

    // Fills the bitmap from a device-independent bitmap (host/view/dib.h) of `size` bytes: the
    // DIB's top row goes to row 0; the overlap of the two sizes is copied, alpha set to full.
    // Returns 1, or 0 (nothing changed) for a null, truncated or unsupported DIB or no storage.
    int FromDib(const void* dib, std::size_t size);

    // Opens the bitmap for output to the file named in `info`; status.
    int OpenOutput(BitmapInfo& info);
    // Writes the bitmap to the file named in `info`, opened before with OpenOutput; the format
    // comes from the name's extension. Status (kBitmapStatusWriteFailed when the path cannot be
    // written, nothing half-written left behind).
    int Write(BitmapInfo& info, int frame = kBitmapSingleFrame);
    // Closes the output named in `info`, or for a loaded bitmap its file; status (success also
    // when nothing was open).
    int Close(BitmapInfo& info);

    // Shows the bitmap in a frame-buffer window titled `title` (one window per bitmap: showing it
    // again retitles its window and replaces the recorded arguments). The window keeps the bitmap
    // until the bitmap is deleted. Every argument is recorded for hostctl. Returns 1.
    int Display(const char* title, int position = 0, bool autonomous = false,
                bool saveButton = true, void* cropCallback = nullptr, Bitmap* cloneSource = nullptr);

    // Deletes the bitmap (closing its frame-buffer window).
    void DeleteThis();

    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

private:
    friend class BitmapManager;
    friend struct BitmapAccess;
    Bitmap(int width, int height, int type, int flags);
    ~Bitmap();
    int type_, flags_;
    BitmapPixelStore* store_;
};

// ---- manager --------------------------------------------------------------------------------

class BitmapManager {
public:
    // A new bitmap of the described width, height and type (6 or 7), every pixel (0, 0, 0, 0).
    // A width or height below 1 or above kBitmapMaxSide, or another type, gives a bitmap without
    // pixel storage. Never null.
    Bitmap* CreateHostBitmap(BitmapInfo& info);
    // Loads the image file named in `info`. On success returns the bitmap, sets `*status` to 0
    // and fills in the width, height, type (6, or 7 for 16-bit files) and flags (alpha when the
    // file has an alpha channel) of `info`. A missing file gives kBitmapStatusFileNotFound, an
    // unreadable one kBitmapStatusInvalidFile; both return null. `status` may be null.
    Bitmap* LoadBitmapFile(BitmapInfo& info, int* status = nullptr);
};

// The host's bitmap manager.
extern BitmapManager* TheManager;
