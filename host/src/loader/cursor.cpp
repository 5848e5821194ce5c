/*
 * Decodes 1-bit .cur images into masks of one byte per pixel and serves them through LoadCursorA
 * and SetCursor. Modules are registered with their resource tables by instance handle; LoadCursorA
 * finds an id there, decodes it and remembers the result for the next call. One static CursorState
 * holds the modules, the lookups, the cursors and the current one. Cursors are owned apart from
 * the lookups, so unregistering a module does not destroy them, and a host reset clears only the
 * current cursor.
 */
#include "host/loader/cursor.h"

#include <map>
#include <memory>
#include <utility>

#include "host/core/reset.h"
#include "host/core/trace.h"
#include "modules.h"

// ---- decoded cursors ------------------------------------------------------------------------

HostCursor::HostCursor(int width, int height, int hot_x, int hot_y, std::vector<unsigned char> and_mask,
                       std::vector<unsigned char> xor_mask, std::string label)
    : width_(width), height_(height), hot_x_(hot_x), hot_y_(hot_y), and_(std::move(and_mask)),
      xor_(std::move(xor_mask)), label_(std::move(label)) {}

// The mask is row-major with the top row first.
int HostCursor::and_bit(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return and_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

int HostCursor::xor_bit(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return xor_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

CursorPixel HostCursor::pixel(int x, int y) const {
    // This test is needed besides the ones in and_bit and xor_bit: outside the image both return
    // 0, which would read as kBlack.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CursorPixel::kTransparent;
    const bool screen = and_bit(x, y) != 0;
    const bool white = xor_bit(x, y) != 0;
    // An AND bit of 1 keeps the screen, which an XOR bit of 1 then inverts; with AND 0 the XOR bit
    // alone picks white or black.
    if (screen) return white ? CursorPixel::kInverted : CursorPixel::kTransparent;
    return white ? CursorPixel::kWhite : CursorPixel::kBlack;
}

// ---- .cur decoding --------------------------------------------------------------------------

namespace {

// Assembles little-endian values byte by byte, so neither alignment nor the host's byte order
// matters.
unsigned Read16(const unsigned char* p) { return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8); }

unsigned long Read32(const unsigned char* p) {
    return static_cast<unsigned long>(p[0]) | (static_cast<unsigned long>(p[1]) << 8) |
           (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

long ReadSigned32(const unsigned char* p) {
    const unsigned long u = Read32(p);
    // Rebuilds negative values without a narrowing cast: 0xFFFFFFFE gives -(1) - 1 = -2.
    return u >= 0x80000000UL ? -static_cast<long>(0xffffffffUL - u) - 1 : static_cast<long>(u);
}

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

// Reads only the first image of the directory. `out` is written on success alone, and `error` may
// be null.
bool DecodeCursorFile(const unsigned char* data, std::size_t size, const std::string& label, HostCursor* out,
                      std::string* error) {
    const std::size_t kDirSize = 6, kEntrySize = 16, kHeaderSize = 40;
    if (!data || size < kDirSize + kEntrySize) return Fail(error, "too short for a cursor file");
    if (Read16(data) != 0 || Read16(data + 2) != 2) return Fail(error, "not a cursor file");
    if (Read16(data + 4) == 0) return Fail(error, "the cursor file holds no image");

    const unsigned char* entry = data + kDirSize;
    // The directory stores sizes in one byte, where 0 stands for 256.
    const int width = entry[0] == 0 ? 256 : entry[0];
    const int height = entry[1] == 0 ? 256 : entry[1];
    const int hot_x = static_cast<int>(Read16(entry + 4));
    const int hot_y = static_cast<int>(Read16(entry + 6));
    const unsigned long image_size = Read32(entry + 8);
    const unsigned long image_offset = Read32(entry + 12);
    // Tests the offset first so that the subtraction cannot wrap, and avoids adding two values
    // taken from the file. Offset 22 with size 100 just fits a file of 122 bytes.
    if (image_offset > size || image_size > size - image_offset)
        return Fail(error, "the cursor image lies outside the file");
    if (hot_x >= width || hot_y >= height) return Fail(error, "the hot spot lies outside the cursor");

    const unsigned char* image = data + image_offset;
    if (image_size < kHeaderSize) return Fail(error, "the cursor image has no bitmap header");
    const unsigned long header_size = Read32(image);
    if (header_size < kHeaderSize || header_size > image_size) return Fail(error, "bad bitmap header size");
    // The bitmap is twice the cursor's height because it stacks the XOR and AND masks: a 32x32
    // cursor has a 32x64 bitmap.
    if (ReadSigned32(image + 4) != width || ReadSigned32(image + 8) != 2L * height)
        return Fail(error, "the bitmap size does not match the cursor size");
    if (Read16(image + 12) != 1 || Read16(image + 14) != 1)
        return Fail(error, "only 1 bit per pixel cursors are supported");
    if (Read32(image + 16) != 0) return Fail(error, "compressed cursor images are not supported");
    unsigned long colours = Read32(image + 32);
    // Zero means the full palette for this depth, two colours.
    if (colours == 0) colours = 2;
    if (colours > 2) return Fail(error, "too many palette colours for 1 bit per pixel");

    // Rows are padded to 4 bytes: width 32 takes 4 bytes, width 33 takes 8.
    const std::size_t stride = static_cast<std::size_t>((width + 31) / 32) * 4;
    const std::size_t mask_size = stride * static_cast<std::size_t>(height);
    const std::size_t palette_size = colours * 4;
    // header_size is already known to fit in image_size, so each subtraction stays non-negative.
    if (image_size - header_size < palette_size || image_size - header_size - palette_size < 2 * mask_size)
        return Fail(error, "the cursor image is truncated");

    const unsigned char* palette = image + header_size;
    bool white_colour[2] = {false, true};
    for (unsigned long i = 0; i < colours; ++i) {
        const unsigned char* c = palette + 4 * i;  // blue, green, red, unused
        // The sum runs from 0 to 765, so grey 128 (384) counts as white and grey 127 (381) as
        // black.
        white_colour[i] = static_cast<unsigned>(c[0]) + c[1] + c[2] >= 384;
    }
    const unsigned char* xor_rows = palette + palette_size;
    const unsigned char* and_rows = xor_rows + mask_size;

    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<unsigned char> and_mask(pixels), xor_mask(pixels);
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(height - 1 - y) * stride;  // rows stored bottom-up
        for (int x = 0; x < width; ++x) {
            const std::size_t byte = row + static_cast<std::size_t>(x / 8);
            // The leftmost pixel is the highest bit: x = 10 is byte 1, mask 0x20.
            const unsigned bit = 0x80u >> (x % 8);
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            const int colour_index = (xor_rows[byte] & bit) ? 1 : 0;
            // A one-colour palette leaves index 1 at its default (white).
            xor_mask[i] = white_colour[colour_index] ? 1 : 0;
            and_mask[i] = (and_rows[byte] & bit) ? 1 : 0;
        }
    }
    *out = HostCursor(width, height, hot_x, hot_y, std::move(and_mask), std::move(xor_mask), label);
    return true;
}

// ---- modules and the current cursor ---------------------------------------------------------

namespace {

// Only `owned` owns cursors; `loaded`, `arrow` and `current` point into it or at cursors handed
// in. A module mapped to null is known but has no resources.
struct CursorState {
    std::map<HINSTANCE, const MWResourceTable*> modules;
    std::map<std::pair<HINSTANCE, int>, HostCursor*> loaded;
    // Every cursor handed out lives until the host exits, so no handle ever dangles.
    std::vector<std::unique_ptr<HostCursor>> owned;
    HostCursor* arrow = nullptr;
    HostCursor* current = nullptr;
};

CursorState& State() {
    static CursorState state;
    return state;
}

// Registers the hook during static initialisation; State() is touched only when a reset runs.
const HostResetRegistrar kResetCursor([] { State().current = nullptr; });

const int kArrowId = 32512;

// The standard arrow: 32x32, hot spot at its tip (0, 0), white with a black outline.
HostCursor* Arrow() {
    CursorState& s = State();
    if (!s.arrow) {
        const int n = 32;
        std::vector<unsigned char> and_mask(n * n, 1), xor_mask(n * n, 0);
        // Opens a triangle in an otherwise transparent image. In row 5, x = 0 and x = 5 are black
        // and 1 to 4 are white; row 15 is all black as the lower edge.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x <= y; ++x) {
                const bool edge = x == 0 || x == y || y == 15;
                and_mask[static_cast<size_t>(y * n + x)] = 0;
                xor_mask[static_cast<size_t>(y * n + x)] = edge ? 0 : 1;
            }
        }
        s.owned.push_back(std::make_unique<HostCursor>(n, n, 0, 0, std::move(and_mask), std::move(xor_mask), "arrow"));
        s.arrow = s.owned.back().get();
    }
    return s.arrow;
}

}  // namespace

// A null table passes as a module without resources. An entry of size 0 may have null data, which
// DecodeCursorFile rejects if that cursor is ever requested.
bool HostValidateResourceTable(const MWResourceTable* table, std::string* error) {
    if (!table) return true;
    if (table->version != MW_RESOURCE_TABLE_VERSION) return Fail(error, "unknown resource table version");
    if (table->count > 0xffffu) return Fail(error, "too many resources");
    if (table->count > 0 && !table->entries) return Fail(error, "resource table without entries");
    for (unsigned i = 0; i < table->count; ++i) {
        const MWResourceEntry& e = table->entries[i];
        if (e.id < 1 || e.id > 0xffff) return Fail(error, "resource id out of range");
        if (e.size > 0 && !e.data) return Fail(error, "resource without data");
    }
    return true;
}

void HostRegisterModule(HINSTANCE instance, const MWResourceTable* table) { State().modules[instance] = table; }

void HostUnregisterModule(HINSTANCE instance) {
    CursorState& s = State();
    s.modules.erase(instance);
    // Drops this handle's lookups as well, or a library later loaded under the same handle value
    // would get the old module's cursors. Continuing from erase's result keeps the iterator valid.
    for (auto it = s.loaded.begin(); it != s.loaded.end();) {
        if (it->first.first == instance) it = s.loaded.erase(it);
        else ++it;
    }
}

bool HostModuleRegistered(HINSTANCE instance) { return State().modules.count(instance) != 0; }

HCURSOR HostCurrentCursor() { return State().current; }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;  // named resources: the library has none
    // For an integer resource the pointer value itself is the id, so it must not be read as text;
    // a null name becomes id 0.
    const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    if (id == 0) return nullptr;
    // Without an instance only the built-in arrow is available.
    if (!instance) return id == kArrowId ? Arrow() : nullptr;

    CursorState& s = State();
    auto module = s.modules.find(instance);
    if (module == s.modules.end() || !module->second) return nullptr;
    const auto key = std::make_pair(instance, id);
    auto cached = s.loaded.find(key);
    // Repeated loads of one id return the same handle, so callers can compare handles.
    if (cached != s.loaded.end()) return cached->second;

    const MWResourceTable& table = *module->second;
    for (unsigned i = 0; i < table.count; ++i) {
        const MWResourceEntry& e = table.entries[i];
        if (e.type != MW_RESOURCE_GROUP_CURSOR || e.id != id) continue;
        HostCursor decoded(0, 0, 0, 0, {}, {}, std::string());
        // The first matching entry decides the outcome. A failed decode is not remembered, so the
        // next call tries again, and its reason is discarded.
        if (!DecodeCursorFile(e.data, e.size, std::to_string(id), &decoded, nullptr)) return nullptr;
        s.owned.push_back(std::make_unique<HostCursor>(std::move(decoded)));
        s.loaded[key] = s.owned.back().get();
        return s.owned.back().get();
    }
    return nullptr;
}

// Accepts null, which leaves no current cursor. A cursor loaded as id 101 is traced as "SetCursor
// 101", because LoadCursorA labels it with its id.
HCURSOR SetCursor(HCURSOR cursor) {
    CursorState& s = State();
    HostCursor* previous = s.current;
    s.current = cursor;
    HostTrace("SetCursor " + (cursor ? cursor->label() : std::string("null")));
    return previous;
}
