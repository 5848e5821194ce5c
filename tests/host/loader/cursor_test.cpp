// Cursor files, LoadCursorA and SetCursor of the stand-in host.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/trace.h"
#include "host/loader/cursor.h"
#include "hostctl/hostctl.h"
#include "hostctl/loader.h"
#include "host_trace_scope.h"

namespace {

// Writes a monochrome .cur file; the fields can be spoiled one at a time.
struct CurBuilder {
    // The defaults give a valid file of 134 bytes: 22 of directory, 40 of bitmap header, 8 of
    // palette and two masks of 32 each. The unequal hot spot values would expose swapped
    // coordinates.
    int width = 8, height = 8, hot_x = 3, hot_y = 5;
    int type = 2, count = 1, bpp = 1, compression = 0, colours = 2, header_size = 40;
    // The bitmap holds the colour mask and the screen mask one above the other, hence twice the
    // height.
    int bitmap_height = -1;  // -1: twice the height
    unsigned char palette[2][3] = {{0, 0, 0}, {255, 255, 255}};
    // Top-down pixels: '.' transparent, '#' black, 'o' white, '~' inverted.
    std::vector<std::string> rows;

    CurBuilder() : rows(8, std::string(8, '.')) {}

    // Writes the parts in file order: header, one directory entry, bitmap header, palette, XOR
    // mask, AND mask. Spoiled fields go in as they are, while the stride and the sizes that depend
    // on them are worked out afresh.
    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> b;
        auto u8 = [&](int v) { b.push_back(static_cast<unsigned char>(v)); };
        auto u16 = [&](int v) { u8(v & 0xff); u8((v >> 8) & 0xff); };
        auto u32 = [&](long v) { u16(static_cast<int>(v & 0xffff)); u16(static_cast<int>((v >> 16) & 0xffff)); };
        // Rows are padded to whole 4-byte units: width 8 takes 4 bytes, width 33 takes 8.
        const int stride = (width + 31) / 32 * 4;
        const long mask = static_cast<long>(stride) * height;
        const long image = header_size + colours * 4 + 2 * mask;
        u16(0); u16(type); u16(count);
        u8(width & 0xff); u8(height & 0xff); u8(colours); u8(0);
        // The image starts at 22, after 6 bytes of header and 16 of entry; image is its length, 40
        // + 8 + 64 = 112 for the sample.
        u16(hot_x); u16(hot_y); u32(image); u32(22);
        u32(header_size); u32(width); u32(bitmap_height < 0 ? 2 * height : bitmap_height);
        u16(1); u16(bpp); u32(compression); u32(2 * mask); u32(0); u32(0); u32(colours); u32(0);
        for (int i = 40; i < header_size; ++i) u8(0);
        for (int i = 0; i < colours; ++i) {
            // Entries after the second repeat it; the file wants blue, green, red, so the order is
            // turned round.
            const unsigned char* c = palette[i < 2 ? i : 1];
            u8(c[2]); u8(c[1]); u8(c[0]); u8(0);
        }
        // Writes one mask bottom row first, with the leftmost pixel in the highest bit: x = 3 sets
        // 0x10 in byte 0.
        auto masks = [&](const std::function<bool(char)>& bit) {
            for (int y = height - 1; y >= 0; --y) {
                std::vector<unsigned char> row(static_cast<size_t>(stride), 0);
                for (int x = 0; x < width; ++x) {
                    const char p = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size()) ? rows[y][x] : '.';
                    if (bit(p)) row[static_cast<size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
                }
                b.insert(b.end(), row.begin(), row.end());
            }
        };
        masks([](char p) { return p == 'o' || p == '~'; });  // XOR: palette index 1 (white)
        masks([](char p) { return p == '.' || p == '~'; });  // AND: the screen shows through
        return b;
    }
};

// The marks sit unevenly, so a picture that is flipped or has x and y swapped no longer matches.
CurBuilder Sample() {
    CurBuilder c;
    c.rows[0][0] = '#';
    c.rows[2][1] = '#';
    c.rows[4][3] = 'o';
    c.rows[6][5] = '~';
    c.rows[7][7] = 'o';
    return c;
}

char Show(CursorPixel p) {
    switch (p) {
        case CursorPixel::kBlack: return '#';
        case CursorPixel::kWhite: return 'o';
        case CursorPixel::kInverted: return '~';
        case CursorPixel::kTransparent: break;
    }
    return '.';
}

std::vector<std::string> Picture(const HostCursor& c) {
    std::vector<std::string> rows;
    for (int y = 0; y < c.height(); ++y) {
        std::string row;
        for (int x = 0; x < c.width(); ++x) row += Show(c.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

HostCursor Empty() { return HostCursor(0, 0, 0, 0, {}, {}, "empty"); }

// ---- decoding -------------------------------------------------------------------------------

TEST(CursorFileTest, DecodesPixelsTopDownWithHotSpot) {
    const CurBuilder b = Sample();
    const std::vector<unsigned char> bytes = b.Bytes();
    HostCursor c = Empty();
    std::string error;
    ASSERT_TRUE(DecodeCursorFile(bytes.data(), bytes.size(), "7", &c, &error)) << error;
    EXPECT_EQ(c.width(), 8);
    EXPECT_EQ(c.height(), 8);
    EXPECT_EQ(c.hot_spot_x(), 3);
    EXPECT_EQ(c.hot_spot_y(), 5);
    EXPECT_EQ(c.label(), "7");
    EXPECT_EQ(Picture(c), b.rows);
    EXPECT_EQ(c.and_bit(6, 5), 1);  // inverted: screen through, then flipped
    EXPECT_EQ(c.xor_bit(6, 5), 0);
    // x comes first: rows[6][5] holds the inverted pixel, so both its bits are set.
    EXPECT_EQ(c.and_bit(5, 6), 1);
    EXPECT_EQ(c.xor_bit(5, 6), 1);
    EXPECT_EQ(c.pixel(-1, 0), CursorPixel::kTransparent);
    EXPECT_EQ(c.pixel(0, 8), CursorPixel::kTransparent);
}

TEST(CursorFileTest, PaletteDecidesTheColours) {
    CurBuilder b = Sample();
    // Index 0 white and index 1 black: the XOR bits now mean the other colour.
    b.palette[0][0] = b.palette[0][1] = b.palette[0][2] = 255;
    b.palette[1][0] = b.palette[1][1] = b.palette[1][2] = 0;
    const std::vector<unsigned char> bytes = b.Bytes();
    HostCursor c = Empty();
    std::string error;
    ASSERT_TRUE(DecodeCursorFile(bytes.data(), bytes.size(), "1", &c, &error)) << error;
    // A '#' has XOR bit 0 and so picks palette entry 0, which is white now; an 'o' picks entry 1
    // and turns black.
    EXPECT_EQ(c.pixel(0, 0), CursorPixel::kWhite);
    EXPECT_EQ(c.pixel(3, 4), CursorPixel::kBlack);
    EXPECT_EQ(c.pixel(5, 6), CursorPixel::kTransparent);  // AND 1 with a black XOR colour
    EXPECT_EQ(c.pixel(1, 1), CursorPixel::kInverted);    // AND 1 with a white XOR colour
}

TEST(CursorFileTest, RefusesMalformedFilesAndLeavesTheCursorAlone) {
    // Each case sets one of two hooks: spoil changes the fields before the file is written, cut
    // changes the finished bytes. The other stays null and is skipped.
    struct Case {
        const char* what;
        std::function<void(CurBuilder&)> spoil;
        std::function<void(std::vector<unsigned char>&)> cut;
        const char* message;
    };
    // The values sit just at the limit where one exists: hot_x 8 is the first column outside a
    // width of 8, and pop_back removes a single byte. The offset case makes the start 65535 in a
    // file of 134 bytes.
    const std::vector<Case> cases = {
        {"icon, not cursor", [](CurBuilder& b) { b.type = 1; }, nullptr, "not a cursor file"},
        {"no image", [](CurBuilder& b) { b.count = 0; }, nullptr, "no image"},
        {"hot spot outside", [](CurBuilder& b) { b.hot_x = 8; }, nullptr, "hot spot"},
        {"short header", [](CurBuilder& b) { b.header_size = 12; }, nullptr, "header size"},
        {"size mismatch", [](CurBuilder& b) { b.bitmap_height = 8; }, nullptr, "does not match"},
        {"4 bits per pixel", [](CurBuilder& b) { b.bpp = 4; }, nullptr, "1 bit per pixel"},
        {"compressed", [](CurBuilder& b) { b.compression = 1; }, nullptr, "compressed"},
        {"three colours", [](CurBuilder& b) { b.colours = 3; }, nullptr, "palette"},
        {"too short", nullptr, [](std::vector<unsigned char>& v) { v.resize(10); }, "too short"},
        {"image beyond the file", nullptr, [](std::vector<unsigned char>& v) { v.pop_back(); }, "outside the file"},
        {"offset beyond the file", nullptr, [](std::vector<unsigned char>& v) { v[18] = 0xff; v[19] = 0xff; },
         "outside the file"},
        {"masks truncated", nullptr,
         [](std::vector<unsigned char>& v) {
             // Byte 14 is the low byte of the image length: 112 becomes 108, and 22 + 108 matches
             // the 130 bytes left. That gets past the range check, so the mask check has to refuse
             // the file.
             v[14] = static_cast<unsigned char>(v[14] - 4);  // the directory agrees with the shorter image
             v.resize(v.size() - 4);
         },
         "truncated"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CurBuilder b = Sample();
        if (k.spoil) k.spoil(b);
        std::vector<unsigned char> bytes = b.Bytes();
        if (k.cut) k.cut(bytes);
        // A recognisable cursor of two pixels: AND 0 with XOR 1 is white, AND 1 with XOR 1 is
        // inverted, shown as "o~". Label, width and pixels must all be the same after the failed
        // decode.
        HostCursor c(2, 1, 1, 0, {0, 1}, {1, 1}, "kept");
        std::string error;
        EXPECT_FALSE(DecodeCursorFile(bytes.data(), bytes.size(), "1", &c, &error));
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
        EXPECT_EQ(c.label(), "kept");
        EXPECT_EQ(c.width(), 2);
        EXPECT_EQ(Picture(c), std::vector<std::string>{"o~"});
    }
    HostCursor c = Empty();
    // Neither null data with a length nor a null error pointer may be followed.
    EXPECT_FALSE(DecodeCursorFile(nullptr, 100, "1", &c, nullptr));
}

// ---- LoadCursorA and SetCursor --------------------------------------------------------------

class HostCursorTest : public ::testing::Test {
protected:
    // file_ is filled before the entries take its address and must not change size afterwards.
    // Table and entries are members so that they outlive the registration, which TearDown ends.
    void SetUp() override {
        HostCtlReset();
        file_ = Sample().Bytes();
        entries_[0] = {MW_RESOURCE_GROUP_CURSOR, 1, file_.data(), static_cast<unsigned>(file_.size())};
        entries_[1] = {MW_RESOURCE_GROUP_CURSOR, 2, file_.data(), 10};  // a broken cursor
        entries_[2] = {3, 3, file_.data(), static_cast<unsigned>(file_.size())};  // not a cursor
        table_ = {MW_RESOURCE_TABLE_VERSION, 3, entries_};
        HostCtlRegisterModuleResources(module_, &table_);
    }
    // One test has removed the module itself by then, so unregistering a module that is already
    // gone must not fail.
    void TearDown() override {
        HostCtlUnregisterModuleResources(module_);
        HostCtlReset();
    }
    HINSTANCE module_ = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x7000));
    std::vector<unsigned char> file_;
    MWResourceEntry entries_[3];
    MWResourceTable table_;
};

TEST_F(HostCursorTest, LoadsModuleCursorsByIntegerId) {
    HCURSOR c = LoadCursorA(module_, MAKEINTRESOURCEA(1));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Picture(*c), Sample().rows);
    EXPECT_EQ(c->label(), "1");
    EXPECT_EQ(LoadCursorA(module_, MAKEINTRESOURCEA(1)), c);

    struct Miss {
        HINSTANCE instance;
        LPCSTR name;
        const char* what;
    };
    // Each miss returns null, whether the entry is unreadable, of another type or absent.
    // MAKEINTRESOURCEA packs the id into the pointer, so "cursor1" is the only real string here.
    const Miss misses[] = {
        {module_, MAKEINTRESOURCEA(2), "unreadable cursor"},
        {module_, MAKEINTRESOURCEA(3), "resource of another type"},
        {module_, MAKEINTRESOURCEA(4), "unknown id"},
        {module_, MAKEINTRESOURCEA(0), "id 0"},
        {module_, "cursor1", "named resource"},
        {reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x7001)), MAKEINTRESOURCEA(1), "unknown module"},
        {nullptr, MAKEINTRESOURCEA(1), "module cursor without a module"},
    };
    for (const Miss& m : misses) EXPECT_EQ(LoadCursorA(m.instance, m.name), nullptr) << m.what;

    HostCtlUnregisterModuleResources(module_);
    EXPECT_EQ(LoadCursorA(module_, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(Picture(*c), Sample().rows);  // the handle outlives the module
}

TEST_F(HostCursorTest, StandardArrowNeedsNoModule) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(arrow->label(), "arrow");
    EXPECT_EQ(arrow->width(), 32);
    EXPECT_EQ(arrow->height(), 32);
    EXPECT_EQ(arrow->hot_spot_x(), 0);
    EXPECT_EQ(arrow->hot_spot_y(), 0);
    EXPECT_EQ(arrow->pixel(0, 0), CursorPixel::kBlack);
    EXPECT_EQ(arrow->pixel(1, 5), CursorPixel::kWhite);
    EXPECT_EQ(arrow->pixel(31, 31), CursorPixel::kTransparent);
    EXPECT_EQ(LoadCursorA(module_, IDC_ARROW), nullptr);  // the module has no arrow
}

TEST_F(HostCursorTest, SetCursorSwapsAndTracesTheCurrentCursor) {
    HostTraceScope hostTrace;
    HCURSOR mine = LoadCursorA(module_, MAKEINTRESOURCEA(1));
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(mine, nullptr);
    // Clears whatever was recorded so far, so the list compared below starts with the first
    // SetCursor.
    HostTraceClear();
    EXPECT_EQ(GetCurrentHostCursor(), nullptr);
    // Each call returns the cursor it replaces, null at first and again after SetCursor(nullptr),
    // and leaves one trace record with the label or the word null.
    EXPECT_EQ(SetCursor(mine), nullptr);
    EXPECT_EQ(SetCursor(arrow), mine);
    EXPECT_EQ(GetCurrentHostCursor(), arrow);
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_EQ(SetCursor(mine), nullptr);
    EXPECT_EQ(HostTraceRecords(),
              (std::vector<std::string>{"SetCursor 1", "SetCursor arrow", "SetCursor null", "SetCursor 1"}));
    // The reset also drops the current cursor, so no handle carries over into the next test.
    HostCtlReset();
    EXPECT_EQ(GetCurrentHostCursor(), nullptr);
}

TEST_F(HostCursorTest, ModuleRegistrationRefusesBadInput) {
    MWResourceTable wrong_version = {MW_RESOURCE_TABLE_VERSION + 1, 0, nullptr};
    MWResourceTable no_entries = {MW_RESOURCE_TABLE_VERSION, 2, nullptr};
    // 70000 does not fit in the 16 bits an integer resource name can carry; cut down it would
    // become 4464.
    MWResourceEntry bad_id = {MW_RESOURCE_GROUP_CURSOR, 70000, file_.data(), 4};
    MWResourceTable bad_id_table = {MW_RESOURCE_TABLE_VERSION, 1, &bad_id};
    // A second, unused handle, so that the three bad tables are refused for their own sake and not
    // for a module already in use.
    HINSTANCE other = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x7100));
    EXPECT_THROW(HostCtlRegisterModuleResources(nullptr, &table_), std::invalid_argument);
    EXPECT_THROW(HostCtlRegisterModuleResources(module_, &table_), std::invalid_argument);  // in use
    EXPECT_THROW(HostCtlRegisterModuleResources(other, &wrong_version), std::invalid_argument);
    EXPECT_THROW(HostCtlRegisterModuleResources(other, &no_entries), std::invalid_argument);
    EXPECT_THROW(HostCtlRegisterModuleResources(other, &bad_id_table), std::invalid_argument);
    EXPECT_EQ(LoadCursorA(other, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_NE(LoadCursorA(module_, MAKEINTRESOURCEA(1)), nullptr);  // the first module is untouched
}

}  // namespace
