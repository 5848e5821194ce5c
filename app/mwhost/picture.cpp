// Viewport pictures through the host's bitmap manager (which reads and writes image files).
#include "picture.h"

#include <vector>

#include "host/bitmap/bitmap.h"
#include "text_file.h"

namespace {

// Deletes a bitmap of the manager at scope end.
struct OwnedBitmap {
    Bitmap* bm = nullptr;
    // bm stays null when a load or creation yields nothing, and then there is nothing to delete.
    ~OwnedBitmap() {
        if (bm) bm->DeleteThis();
    }
};

// Scales 16 bits to 8 with rounding, undoing the multiplication by 257 in WritePng: 32896 gives
// 33024 / 257 = 128, and 65535 gives 65663 / 257 = 255, so the result always fits a byte.
std::uint8_t Byte(unsigned short v) { return static_cast<std::uint8_t>((v + 128u) / 257u); }

}  // namespace

bool ReadBackgroundImage(const std::string& path, int width, int height, HostCtlImage* image, std::string* error) {
    // A regular file only, checked before the bitmap manager opens it.
    std::string bytes;
    // Only the checks and the message matter here; `bytes` is not used again, as the image is
    // loaded from the path.
    if (!ReadTextFile(path, &bytes, error)) return false;
    BitmapInfo info(path.c_str());
    int status = -1;
    OwnedBitmap loaded;
    loaded.bm = TheManager->LoadBitmapFile(info, &status);
    if (!loaded.bm || status != kBitmapStatusSuccess || !loaded.bm->Storage()) {
        *error = path + ": not a readable image";
        return false;
    }
    // Declared outside the branch so that the resized bitmap outlives it: `source` only borrows
    // from `loaded` or `sized`, and both must last until the rows are copied.
    OwnedBitmap sized;
    Bitmap* source = loaded.bm;
    if (loaded.bm->Width() != width || loaded.bm->Height() != height) {
        BitmapInfo target(width, height, kBitmapType32);
        sized.bm = TheManager->CreateHostBitmap(target);
        if (!sized.bm || !sized.bm->Storage() ||
            sized.bm->Storage()->ResizeCopyImage(loaded.bm, kCopyResizeHigh, BMM_Color_64(0, 0, 0, 65535)) != 1) {
            *error = path + ": the image could not be resized to " + std::to_string(width) + "x" + std::to_string(height);
            return false;
        }
        source = sized.bm;
    }
    // Filled locally and moved out at the end, so a row that fails to read leaves the caller's
    // image untouched.
    HostCtlImage out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3u);
    std::vector<BMM_Color_64> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        if (source->GetPixels(0, y, width, row.data()) != 1) {
            *error = path + ": not a readable image";
            return false;
        }
        for (int x = 0; x < width; ++x) {
            // Rows are packed without padding, three bytes a pixel: at width 640, pixel (2, 1)
            // starts at (640 + 2) * 3 = 1926. The size_t casts keep the product out of int range
            // limits.
            std::uint8_t* px = &out.rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3u];
            px[0] = Byte(row[static_cast<size_t>(x)].r);
            px[1] = Byte(row[static_cast<size_t>(x)].g);
            px[2] = Byte(row[static_cast<size_t>(x)].b);
        }
    }
    *image = std::move(out);
    return true;
}

bool WritePng(const HostCtlImage& image, const std::string& path, std::string* error) {
    auto fail = [&] {
        *error = path + ": write failed";
        return false;
    };
    // The pixel loop indexes rgb without further checks, so its length must match exactly. The
    // sizes are tested first, so no negative value reaches the casts.
    if (image.width < 1 || image.height < 1 ||
        image.rgb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3u)
        return fail();
    BitmapInfo info(image.width, image.height, kBitmapType32);
    OwnedBitmap bitmap;
    bitmap.bm = TheManager->CreateHostBitmap(info);
    if (!bitmap.bm || !bitmap.bm->Storage()) return fail();
    std::vector<BMM_Color_64> row(static_cast<size_t>(image.width));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* px =
                &image.rgb[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3u];
            // 257 spreads a byte over the full 16-bit range, 0 to 0 and 255 to 65535; alpha is set
            // fully opaque.
            row[static_cast<size_t>(x)] = BMM_Color_64(static_cast<unsigned short>(px[0] * 257),
                                                       static_cast<unsigned short>(px[1] * 257),
                                                       static_cast<unsigned short>(px[2] * 257), 65535);
        }
        if (bitmap.bm->PutPixels(0, y, image.width, row.data()) != 1) return fail();
    }
    if (!HostCtlSaveBitmapPng(bitmap.bm, path)) return fail();
    return true;
}
