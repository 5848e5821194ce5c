// Mouse cursors: LoadCursorA finds a cursor resource of a loaded module (or the standard arrow),
// SetCursor makes one the current cursor. Handles are never freed while the host runs, so a
// handle stays valid even after its module is unloaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/types.h"

typedef const char* LPCSTR;

// An integer resource id passed where a resource name is expected (ids 1 to 65535).
#define MAKEINTRESOURCEA(id) \
    (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<unsigned short>(id))))
#define IS_INTRESOURCE(name) ((reinterpret_cast<std::uintptr_t>(name) >> 16) == 0)
// The standard arrow, loaded with a null module handle.
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// What a cursor pixel shows.
enum class CursorPixel { kBlack, kWhite, kTransparent, kInverted };

// A decoded monochrome cursor. Coordinates are top-down: (0, 0) is the top-left pixel.
class HostCursor {
public:
    HostCursor(int width, int height, int hot_x, int hot_y, std::vector<unsigned char> and_mask,
               std::vector<unsigned char> xor_mask, std::string label);

    int width() const { return width_; }
    int height() const { return height_; }
    int hot_spot_x() const { return hot_x_; }
    int hot_spot_y() const { return hot_y_; }
    // Mask bits of a pixel (0 or 1); 0 outside the cursor.
    int and_bit(int x, int y) const;
    int xor_bit(int x, int y) const;
    // AND 0: the XOR bit's colour (0 black, 1 white); AND 1: XOR 0 transparent, XOR 1 inverted.
    // Transparent outside the cursor.
    CursorPixel pixel(int x, int y) const;
    // How traces name it: the resource id ("1"), or "arrow" for the standard arrow.
    const std::string& label() const { return label_; }

private:
    int width_, height_, hot_x_, hot_y_;
    std::vector<unsigned char> and_;  // one byte (0 or 1) per pixel, rows top-down
    std::vector<unsigned char> xor_;
    std::string label_;
};

typedef HostCursor* HCURSOR;

// The cursor `name` (an integer id) of `instance`, a module loaded by the host's loader; with a
// null instance, a standard cursor (IDC_ARROW). Repeated loads give the same handle. Null when
// the module, the id or a usable cursor image is not found.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// Makes `cursor` (null: none) the current cursor and returns the previous one.
// Traced as "SetCursor <label>" ("SetCursor null" for none).
HCURSOR SetCursor(HCURSOR cursor);

// Decodes the first image of a .cur file: 1 bit per pixel, uncompressed. On failure returns
// false with a reason in `error` and leaves `out` unchanged.
bool DecodeCursorFile(const unsigned char* data, std::size_t size, const std::string& label,
                      HostCursor* out, std::string* error);
