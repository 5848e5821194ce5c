// Bitmaps, their pixel storage, the bitmap manager and the frame-buffer windows.
#include "host/bitmap/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <set>

#include "bitmap/bitmap_internal.h"
#include "host/core/reset.h"
#include "host/core/trace.h"
#include "host/view/dib.h"

// Gives the rest of this file one route to a bitmap's construction, destruction and raw pixel
// data. The manager makes bitmaps through Make, whose constructor enters them in the live
// registry, and DeleteThis takes them out again before Destroy frees them. Pixel traffic goes from
// Bitmap to its BitmapPixelStore, which converts between the caller's colours and the stored
// depth. Reset, windows and outputs share the registry in State().
struct BitmapAccess {
    static Bitmap* Make(int w, int h, int type, int flags) { return new Bitmap(w, h, type, flags); }
    static void Destroy(Bitmap* b) { delete b; }
    static const void* Data(const BitmapPixelStore* s) { return s->data_; }
};

namespace {

// The registry holds plain pointers, so a bitmap must leave it before its memory is freed;
// DeleteThis does that.
struct BitmapState {
    // Filled by the constructor, also for a bitmap without storage. Membership decides whether
    // DeleteThis frees anything.
    std::set<const Bitmap*> live;
    // Holds at most one entry per bitmap, since Display overwrites an existing one.
    std::vector<ShownWindow> windows;
    // Outputs opened with OpenOutput: (bitmap, file name).
    std::vector<std::pair<const Bitmap*, std::string>> outputs;
};

// Kept for the life of the process so that bitmaps still alive at exit stay reachable.
BitmapState& State() {
    // Built on first use, so code running during static initialisation can already reach it.
    static BitmapState* state = new BitmapState;
    return *state;
}

// Clamps to 0..1 and rounds to nearest: 0.5 gives 127.5 + 0.5, stored as 128. The negated
// comparison also sends NaN to 0, which a plain v <= 0 test would let through to the cast.
std::uint8_t FloatTo8(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

// Same clamping, NaN handling and rounding as FloatTo8, at 16-bit scale: 0.5 gives 32768.
std::uint16_t FloatTo16(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 65535;
    return static_cast<std::uint16_t>(v * 65535.0f + 0.5f);
}

// Divides by 257 with rounding, as 65535 = 255 * 257. An 8-bit value widened by 257 comes back
// exactly: 128 becomes 32896 and then 128 again. The largest intermediate, 65535 * 255 + 32767,
// fits in 32 bits.
std::uint8_t Sixteen28(std::uint16_t v) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(v) * 255u + 32767u) / 65535u);
}

int refusedRows = 0;

// A row that is partly outside is refused whole, not clipped; a null row or a count below 1 is
// refused and counted too. Comparing x with width - count avoids the overflow that x + count could
// have. With width 10 and count 4, the last accepted x is 6.
bool RowInside(const BitmapPixelStore& s, int x, int y, int count, const void* row) {
    const bool inside =
        row && count >= 1 && x >= 0 && y >= 0 && y < s.Height() && x <= s.Width() - count;
    if (!inside) ++refusedRows;
    return inside;
}

// Matches on the pointer value alone and does not read the bitmap. It has to run before the bitmap
// is freed, or ResetBitmaps would later call DeleteThis through a stale window entry.
void RemoveWindowsAndOutputs(const Bitmap* b) {
    BitmapState& st = State();
    st.windows.erase(std::remove_if(st.windows.begin(), st.windows.end(),
                                    [b](const ShownWindow& w) { return w.bitmap == b; }),
                     st.windows.end());
    st.outputs.erase(std::remove_if(st.outputs.begin(), st.outputs.end(),
                                    [b](const std::pair<const Bitmap*, std::string>& o) {
                                        return o.first == b;
                                    }),
                     st.outputs.end());
}

void ResetBitmaps() {
    // The frame-buffer windows own the bitmaps they show; other bitmaps belong to their callers.
    std::vector<ShownWindow> windows = State().windows;
    // Walks a copy because DeleteThis erases the bitmap's entry from State().windows, which would
    // invalidate iterators into the original.
    for (const ShownWindow& w : windows) w.bitmap->DeleteThis();
    State().windows.clear();
    // Bitmaps that were never displayed survive the reset, but their open outputs do not: Write on
    // them then reports not open until OpenOutput is called again.
    State().outputs.clear();
    refusedRows = 0;
}

HostResetRegistrar bitmapReset([] { ResetBitmaps(); });

BitmapManager theManagerObject;

}  // namespace

// Points at an object with static storage, so it must not be deleted.
BitmapManager* TheManager = &theManagerObject;

// ---- storage --------------------------------------------------------------------------------

BitmapPixelStore::BitmapPixelStore(int width, int height, int type)
    : width_(width), height_(height), type_(type), data_(nullptr) {
    // Counts samples, not bytes: four per pixel, so 640 x 480 gives 1,228,800 elements, each one
    // or two bytes wide. The casts come before the multiplication so that it is not done in int.
    // The trailing () on the allocations zeroes the pixels, making a new image black with alpha 0.
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (type == kBitmapType64)
        data_ = new std::uint16_t[n]();
    else
        data_ = new std::uint8_t[n]();
}

// data_ is a void pointer, so type_ must still be the one used at allocation for delete[] to get
// the right element type.
BitmapPixelStore::~BitmapPixelStore() {
    if (type_ == kBitmapType64)
        delete[] static_cast<std::uint16_t*>(data_);
    else
        delete[] static_cast<std::uint8_t*>(data_);
}

// Returns 1, or 0 with the caller's row untouched when the range is refused. Stored values are
// scaled to 0..1 by the full scale of their depth.
int BitmapPixelStore::ReadPixelRow(int x, int y, int count, BMM_Color_fl* row) const {
    if (!RowInside(*this, x, y, count, row)) return 0;
    // An index in samples, so the pointer is cast to its element type before base is added. With
    // width 10, x = 3 and y = 2 it is (2 * 10 + 3) * 4 = 92.
    const std::size_t base = (static_cast<std::size_t>(y) * width_ + x) * 4;
    if (type_ == kBitmapType64) {
        const std::uint16_t* p = static_cast<const std::uint16_t*>(data_) + base;
        for (int i = 0; i < count; ++i, p += 4)
            row[i] = BMM_Color_fl(p[0] / 65535.0f, p[1] / 65535.0f, p[2] / 65535.0f, p[3] / 65535.0f);
    } else {
        const std::uint8_t* p = static_cast<const std::uint8_t*>(data_) + base;
        for (int i = 0; i < count; ++i, p += 4)
            row[i] = BMM_Color_fl(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }
    return 1;
}

int BitmapPixelStore::ReadPixelRow(int x, int y, int count, BMM_Color_64* row) const {
    if (!RowInside(*this, x, y, count, row)) return 0;
    const std::size_t base = (static_cast<std::size_t>(y) * width_ + x) * 4;
    if (type_ == kBitmapType64) {
        const std::uint16_t* p = static_cast<const std::uint16_t*>(data_) + base;
        for (int i = 0; i < count; ++i, p += 4) row[i] = BMM_Color_64(p[0], p[1], p[2], p[3]);
    } else {
        // Multiplying by 257 repeats the byte in both halves, so 0 stays 0 and 255 becomes exactly
        // 65535; a shift by 8 would stop at 65280.
        const std::uint8_t* p = static_cast<const std::uint8_t*>(data_) + base;
        for (int i = 0; i < count; ++i, p += 4)
            row[i] = BMM_Color_64(static_cast<unsigned short>(p[0] * 257u),
                                  static_cast<unsigned short>(p[1] * 257u),
                                  static_cast<unsigned short>(p[2] * 257u),
                                  static_cast<unsigned short>(p[3] * 257u));
    }
    return 1;
}

// Values outside 0..1 are clamped as they are stored, so reading a row back may not return what
// was written.
int BitmapPixelStore::WritePixelRow(int x, int y, int count, const BMM_Color_fl* row) {
    if (!RowInside(*this, x, y, count, row)) return 0;
    const std::size_t base = (static_cast<std::size_t>(y) * width_ + x) * 4;
    if (type_ == kBitmapType64) {
        std::uint16_t* p = static_cast<std::uint16_t*>(data_) + base;
        for (int i = 0; i < count; ++i, p += 4) {
            p[0] = FloatTo16(row[i].r); p[1] = FloatTo16(row[i].g);
            p[2] = FloatTo16(row[i].b); p[3] = FloatTo16(row[i].a);
        }
    } else {
        std::uint8_t* p = static_cast<std::uint8_t*>(data_) + base;
        for (int i = 0; i < count; ++i, p += 4) {
            p[0] = FloatTo8(row[i].r); p[1] = FloatTo8(row[i].g);
            p[2] = FloatTo8(row[i].b); p[3] = FloatTo8(row[i].a);
        }
    }
    return 1;
}

// Lossless for 16-bit storage. For 8-bit storage each sample is rounded, and only multiples of 257
// read back unchanged.
int BitmapPixelStore::WritePixelRow(int x, int y, int count, const BMM_Color_64* row) {
    if (!RowInside(*this, x, y, count, row)) return 0;
    const std::size_t base = (static_cast<std::size_t>(y) * width_ + x) * 4;
    if (type_ == kBitmapType64) {
        std::uint16_t* p = static_cast<std::uint16_t*>(data_) + base;
        for (int i = 0; i < count; ++i, p += 4) {
            p[0] = row[i].r; p[1] = row[i].g; p[2] = row[i].b; p[3] = row[i].a;
        }
    } else {
        std::uint8_t* p = static_cast<std::uint8_t*>(data_) + base;
        for (int i = 0; i < count; ++i, p += 4) {
            p[0] = Sixteen28(row[i].r); p[1] = Sixteen28(row[i].g);
            p[2] = Sixteen28(row[i].b); p[3] = Sixteen28(row[i].a);
        }
    }
    return 1;
}

// Reads the source into 16-bit colours, builds the complete result in memory and writes it to this
// store last, so each return of 0 leaves the destination pixels as they were. The fill colour can
// show only after a crop from a smaller source, because both resizes set every output pixel.
int BitmapPixelStore::ResizeCopyImage(Bitmap* from, int operation, const BMM_Color_64& fill) {
    if (HostTraceEnabled())
        HostTrace("ResizeCopyImage " + std::to_string(operation));
    if (!from || !from->Storage()) return 0;
    if (operation != kCopyCrop && operation != kCopyResizeLow && operation != kCopyResizeHigh)
        return 0;
    const BitmapPixelStore& src = *from->Storage();
    const int sw = src.Width(), sh = src.Height();
    // Both sizes are checked ahead of the large allocations below; the other two operations have
    // no such limit.
    if (operation == kCopyResizeHigh && (!ResizeImage16Fits(sw, sh) || !ResizeImage16Fits(width_, height_)))
        return 0;
    // The source in 16 bits; a copy, so that copying a bitmap onto itself is safe.
    std::vector<BMM_Color_64> in(static_cast<std::size_t>(sw) * sh);
    for (int y = 0; y < sh; ++y) src.ReadPixelRow(0, y, sw, &in[static_cast<std::size_t>(y) * sw]);
    std::vector<BMM_Color_64> out(static_cast<std::size_t>(width_) * height_, fill);
    if (operation == kCopyCrop) {
        // Copies the overlap, aligned at the top left. A 100 x 50 source in an 80 x 60 target
        // gives 80 columns and 50 rows, and rows 50 to 59 keep the fill.
        for (int y = 0; y < std::min(sh, height_); ++y)
            for (int x = 0; x < std::min(sw, width_); ++x)
                out[static_cast<std::size_t>(y) * width_ + x] = in[static_cast<std::size_t>(y) * sw + x];
    } else if (operation == kCopyResizeLow) {
        for (int y = 0; y < height_; ++y) {
            // Nearest-neighbour sampling at the centre of the target pixel: going from 4 rows to
            // 2, rows 0 and 1 take source rows 1 and 3. The min keeps the index on the last row
            // should rounding reach sh.
            const int sy = std::min(sh - 1, static_cast<int>((y + 0.5) * sh / height_));
            for (int x = 0; x < width_; ++x) {
                const int sx = std::min(sw - 1, static_cast<int>((x + 0.5) * sw / width_));
                out[static_cast<std::size_t>(y) * width_ + x] = in[static_cast<std::size_t>(sy) * sw + sx];
            }
        }
    } else {
        // Unpacked channel by channel into plain samples, the form ResizeImage16 takes, so nothing
        // depends on the memory layout of BMM_Color_64.
        std::vector<std::uint16_t> in16(in.size() * 4), out16(out.size() * 4);
        for (std::size_t i = 0; i < in.size(); ++i) {
            in16[4 * i] = in[i].r; in16[4 * i + 1] = in[i].g;
            in16[4 * i + 2] = in[i].b; in16[4 * i + 3] = in[i].a;
        }
        if (!ResizeImage16(in16.data(), sw, sh, out16.data(), width_, height_)) return 0;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = BMM_Color_64(out16[4 * i], out16[4 * i + 1], out16[4 * i + 2], out16[4 * i + 3]);
    }
    // WritePixelRow brings the 16-bit result down to this store's own depth.
    for (int y = 0; y < height_; ++y) WritePixelRow(0, y, width_, &out[static_cast<std::size_t>(y) * width_]);
    return 1;
}

// ---- bitmap ---------------------------------------------------------------------------------

Bitmap::Bitmap(int width, int height, int type, int flags)
    : type_(type), flags_(flags), store_(nullptr) {
    // Bad arguments do not fail the construction. The bitmap exists without storage, reports size
    // 0 x 0, and its pixel calls return 0.
    const bool valid = (type == kBitmapType32 || type == kBitmapType64) && width >= 1 &&
                       height >= 1 && width <= kBitmapMaxSide && height <= kBitmapMaxSide;
    if (valid) {
        // Running out of memory for the pixels ends in the same state as invalid arguments, so
        // callers test Storage() for both.
        try {
            store_ = new BitmapPixelStore(width, height, type);
        } catch (const std::bad_alloc&) {
            store_ = nullptr;
        }
    }
    try {
        State().live.insert(this);
    } catch (...) {
        delete store_;  // no destructor runs for a constructor that fails
        throw;
    }
}

// Does not touch the registry, so deletion has to go through DeleteThis.
Bitmap::~Bitmap() { delete store_; }

int Bitmap::Width() const { return store_ ? store_->Width() : 0; }
int Bitmap::Height() const { return store_ ? store_->Height() : 0; }

int Bitmap::GetPixels(int x, int y, int count, BMM_Color_fl* row) const {
    return store_ ? store_->ReadPixelRow(x, y, count, row) : 0;
}
int Bitmap::GetPixels(int x, int y, int count, BMM_Color_64* row) const {
    return store_ ? store_->ReadPixelRow(x, y, count, row) : 0;
}
int Bitmap::PutPixels(int x, int y, int count, const BMM_Color_fl* row) {
    return store_ ? store_->WritePixelRow(x, y, count, row) : 0;
}
int Bitmap::PutPixels(int x, int y, int count, const BMM_Color_64* row) {
    return store_ ? store_->WritePixelRow(x, y, count, row) : 0;
}

// Copies the part of an uncompressed 24- or 32-bit DIB that overlaps this bitmap, aligned at the
// top left. Pixels beyond the overlap keep their values, and a refused DIB changes nothing. `size`
// is the byte length of the whole block, header included.
int Bitmap::FromDib(const void* dib, std::size_t size) {
    HostTrace("FromDib");
    if (!dib || !store_ || size < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER hdr;
    // Copied out because the caller's block need not be aligned for the structure.
    std::memcpy(&hdr, dib, sizeof hdr);
    // A larger biSize is accepted, since extended headers begin with the same fields.
    if (hdr.biSize < sizeof(BITMAPINFOHEADER) || hdr.biCompression != kDibUncompressed) return 0;
    if (hdr.biBitCount != 24 && hdr.biBitCount != 32) return 0;
    // The lower bound on biHeight also makes the negation below well defined, as the most negative
    // int has no positive counterpart.
    if (hdr.biWidth < 1 || hdr.biHeight == 0 || hdr.biHeight < -kBitmapMaxSide ||
        hdr.biHeight > kBitmapMaxSide || hdr.biWidth > kBitmapMaxSide || hdr.biClrUsed > 256)
        return 0;
    const int w = hdr.biWidth;
    // A positive height means the bottom row is stored first, a negative one the top row.
    const bool bottomUp = hdr.biHeight > 0;
    const int h = bottomUp ? hdr.biHeight : -hdr.biHeight;
    const std::size_t bytesPerPixel = hdr.biBitCount / 8u;
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and occupy
    // 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * bytesPerPixel + 3u) & ~std::size_t(3);
    const std::size_t offset = static_cast<std::size_t>(hdr.biSize) + hdr.biClrUsed * 4u;
    // The offset test comes first so that the unsigned subtraction cannot wrap. Dividing instead
    // of multiplying rows by bytes avoids overflow: 40 remaining bytes hold two whole 16-byte
    // rows, so a height of 3 is refused.
    if (offset > size || (size - offset) / rowBytes < static_cast<std::size_t>(h)) return 0;
    const unsigned char* pixels = static_cast<const unsigned char*>(dib) + offset;
    const int cw = std::min(w, Width()), ch = std::min(h, Height());
    std::vector<BMM_Color_64> row(static_cast<std::size_t>(cw));
    for (int y = 0; y < ch; ++y) {
        // Uses the DIB's full height, not the cropped one, so a bottom-up image still supplies its
        // visual top: with h = 10, target row 0 reads stored row 9.
        const unsigned char* src = pixels + rowBytes * static_cast<std::size_t>(bottomUp ? h - 1 - y : y);
        // Pixel bytes are stored blue, green, red, hence the reversed indexes. The fourth byte of
        // a 32-bit pixel is skipped and alpha is set to opaque.
        for (int x = 0; x < cw; ++x, src += bytesPerPixel)
            row[static_cast<std::size_t>(x)] =
                BMM_Color_64(static_cast<unsigned short>(src[2] * 257u),
                             static_cast<unsigned short>(src[1] * 257u),
                             static_cast<unsigned short>(src[0] * 257u), 65535);
        store_->WritePixelRow(0, y, cw, row.data());
    }
    return 1;
}

// Only records the pair of bitmap and name; no file is created until Write. Opening the same pair
// again succeeds without adding a second entry, and one bitmap may have several names open.
int Bitmap::OpenOutput(BitmapInfo& info) {
    if (HostTraceEnabled())
        HostTrace(std::string("OpenOutput ") + info.Name());
    if (!store_) return kBitmapStatusNoStorage;
    if (info.Name()[0] == '\0') return kBitmapStatusWriteFailed;
    BitmapState& st = State();
    for (const auto& o : st.outputs)
        if (o.first == this && o.second == info.Name()) return kBitmapStatusSuccess;
    st.outputs.emplace_back(this, info.Name());
    return kBitmapStatusSuccess;
}

// Needs a preceding OpenOutput on this bitmap with the same name. The frame number goes only into
// the trace, so different frames under one name target the same path.
int Bitmap::Write(BitmapInfo& info, int frame) {
    if (HostTraceEnabled())
        HostTrace(std::string("Write ") + info.Name() + " " + std::to_string(frame));
    if (!store_) return kBitmapStatusNoStorage;
    const BitmapState& st = State();
    const bool open = std::any_of(st.outputs.begin(), st.outputs.end(),
                                  [&](const std::pair<const Bitmap*, std::string>& o) {
                                      return o.first == this && o.second == info.Name();
                                  });
    if (!open) return kBitmapStatusNotOpen;
    return BitmapSaveFile(this, info.Name());
}

// Succeeds even when the pair was not open. The file was already completed by Write, so there is
// nothing to flush.
int Bitmap::Close(BitmapInfo& info) {
    if (HostTraceEnabled())
        HostTrace(std::string("Close ") + info.Name());
    BitmapState& st = State();
    st.outputs.erase(std::remove_if(st.outputs.begin(), st.outputs.end(),
                                    [&](const std::pair<const Bitmap*, std::string>& o) {
                                        return o.first == this && o.second == info.Name();
                                    }),
                     st.outputs.end());
    return kBitmapStatusSuccess;
}

// Records the window's state; a null title becomes an empty one. From here on a reset deletes this
// bitmap, unless DeleteThis has run before.
int Bitmap::Display(const char* title, int position, bool autonomous, bool saveButton,
                    void* cropCallback, Bitmap* cloneSource) {
    const std::string name = title ? title : "";
    if (HostTraceEnabled())
        HostTrace("Display " + name);
    const ShownWindow shown{name, this, position, autonomous, saveButton, cropCallback, cloneSource};
    // Showing a bitmap again replaces all its recorded arguments but keeps its place in the list.
    for (ShownWindow& w : State().windows) {
        if (w.bitmap == this) {
            w = shown;
            return 1;
        }
    }
    State().windows.push_back(shown);
    return 1;
}

// Unregisters first, then drops windows and outputs, then frees the object, so no member may be
// used after the call.
void Bitmap::DeleteThis() {
    HostTrace("DeleteThis");
    // A pointer that is not a live bitmap (deleted twice) is ignored rather than freed again.
    if (State().live.erase(this) == 0) return;
    RemoveWindowsAndOutputs(this);
    BitmapAccess::Destroy(this);
}

// ---- manager --------------------------------------------------------------------------------

Bitmap* BitmapManager::CreateHostBitmap(BitmapInfo& info) {
    // The result is non-null even for a size or type the constructor rejects; callers have to
    // check Storage(). The caller owns the bitmap and ends it with DeleteThis.
    if (HostTraceEnabled())
        HostTrace("CreateHostBitmap " + std::to_string(info.Width()) + " " +
                  std::to_string(info.Height()) + " " + std::to_string(info.Type()));
    return BitmapAccess::Make(info.Width(), info.Height(), info.Type(), info.Flags());
}

// Returns null on failure with `info` unchanged and the reason in *status, which may be null if
// the caller does not want it. On success the caller owns the bitmap.
Bitmap* BitmapManager::LoadBitmapFile(BitmapInfo& info, int* status) {
    if (HostTraceEnabled())
        HostTrace(std::string("LoadBitmapFile ") + info.Name());
    DecodedImage img;
    const int st = ReadImageFile(info.Name(), img);
    if (status) *status = st;
    if (st != kBitmapStatusSuccess) return nullptr;
    const int type = img.sixteenBit ? kBitmapType64 : kBitmapType32;
    const int flags = img.hasAlpha ? kBitmapFlagAlpha : 0;
    // The row before the bitmap, so that memory running out leaves no bitmap behind.
    std::vector<BMM_Color_64> row(static_cast<std::size_t>(img.width));
    Bitmap* b = BitmapAccess::Make(img.width, img.height, type, flags);
    if (!b->Storage()) {  // out of memory
        // DeleteThis rather than plain destruction, because the constructor has already registered
        // the bitmap.
        b->DeleteThis();
        if (status) *status = kBitmapStatusInvalidFile;
        return nullptr;
    }
    // 8-bit files decode to 0..255 and are widened to the 16-bit range PutPixels expects; storing
    // them as 8 bits then restores the exact values.
    const int scale = img.sixteenBit ? 1 : 257;
    for (int y = 0; y < img.height; ++y) {
        const std::uint16_t* src = &img.pixels[static_cast<std::size_t>(y) * img.width * 4];
        for (int x = 0; x < img.width; ++x, src += 4)
            row[static_cast<std::size_t>(x)] = BMM_Color_64(
                static_cast<unsigned short>(src[0] * scale), static_cast<unsigned short>(src[1] * scale),
                static_cast<unsigned short>(src[2] * scale), static_cast<unsigned short>(src[3] * scale));
        b->PutPixels(0, y, img.width, row.data());
    }
    // Reached only on success, so `info` describes the bitmap actually returned.
    info.SetWidth(img.width);
    info.SetHeight(img.height);
    info.SetType(type);
    info.SetFlags(flags);
    return b;
}

// ---- internal -------------------------------------------------------------------------------

int BitmapLiveCount() { return static_cast<int>(State().live.size()); }

int BitmapRefusedRowCount() { return refusedRows; }

// Refers to the registry's own vector, so a later Display, DeleteThis or reset can invalidate
// iterators into it; copy it before making such calls.
const std::vector<ShownWindow>& BitmapShownWindows() { return State().windows; }

int BitmapSaveFile(const Bitmap* bitmap, const std::string& path) {
    if (!bitmap || !bitmap->Storage()) return kBitmapStatusNoStorage;
    const int w = bitmap->Width(), h = bitmap->Height();
    // Decided by the flag, not by the pixels: without it, alpha values held in the store are left
    // out of the file.
    const int channels = (bitmap->Flags() & kBitmapFlagAlpha) ? 4 : 3;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * channels);
    std::vector<BMM_Color_64> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        bitmap->GetPixels(0, y, w, row.data());
        // Rows are packed without padding, as WriteImageFile requires: at width 100 with 3
        // channels, row 2 starts at byte 600.
        std::uint8_t* dst = &px[static_cast<std::size_t>(y) * w * channels];
        for (int x = 0; x < w; ++x) {
            const BMM_Color_64& c = row[static_cast<std::size_t>(x)];
            *dst++ = Sixteen28(c.r);
            *dst++ = Sixteen28(c.g);
            *dst++ = Sixteen28(c.b);
            if (channels == 4) *dst++ = Sixteen28(c.a);
        }
    }
    return WriteImageFile(path, w, h, channels, px);
}
