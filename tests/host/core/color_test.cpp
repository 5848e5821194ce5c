/*
 * Checks the packed colour conversions RGBtoHSV and HSVtoRGB, where one word carries three
 * channels, with red or hue in the lowest byte. The helpers build such words and take them apart
 * again. A table of known colours pins both directions, a sweep over a grid bounds the loss of a
 * round trip, and the last test feeds words with a filled top byte or a hue of 252 and more.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/core/color.h"

namespace {

// Packs HSV triples as well as RGB ones. Nothing is masked, so arguments must lie in 0..255: a 256
// would spill into the next byte. Rgb(255, 128, 0) gives 0x000080FF.
DWORD Rgb(int r, int g, int b) {
    return static_cast<DWORD>(r) | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(b) << 16);
}
int Lo(DWORD w) { return static_cast<int>(w & 0xFFu); }
int Mid(DWORD w) { return static_cast<int>((w >> 8) & 0xFFu); }
int Hi(DWORD w) { return static_cast<int>((w >> 16) & 0xFFu); }

}  // namespace

TEST(PackedColour, WordIsThirtyTwoBitsOnEveryTarget) {
    static_assert(sizeof(DWORD) == 4, "DWORD must be a 32-bit word");
    EXPECT_EQ(static_cast<DWORD>(0xFFFFFFFFu) + 1u, 0u);
}

// Hue, saturation and value of the primaries, secondaries, greys and a few mixed colours, and the
// colour each HSV word converts back to (the primaries, secondaries and greys come back exactly).
TEST(PackedColour, KnownColoursInBothDirections) {
    struct Case {
        const char* name;
        int r, g, b;
        int h, s, v;
    } cases[] = {
        {"black", 0, 0, 0, 0, 0, 0},
        {"white", 255, 255, 255, 0, 0, 255},
        {"grey", 128, 128, 128, 0, 0, 128},
        {"red", 255, 0, 0, 0, 255, 255},
        {"yellow", 255, 255, 0, 42, 255, 255},
        {"green", 0, 255, 0, 84, 255, 255},
        {"cyan", 0, 255, 255, 126, 255, 255},
        {"blue", 0, 0, 255, 168, 255, 255},
        {"magenta", 255, 0, 255, 210, 255, 255},
        {"dark red", 100, 0, 0, 0, 255, 100},
        {"dark cyan", 0, 60, 60, 126, 255, 60},
        {"orange", 255, 128, 0, 21, 255, 255},    // 42 * 128 / 255 = 21.08
        {"pink", 255, 128, 128, 0, 127, 255},     // s = 255 * 127 / 255
        {"violet", 128, 0, 255, 189, 255, 255},   // 168 + 42 * 128 / 255 = 189.08
        {"rose", 255, 0, 128, 231, 255, 255},     // 252 - 21.08 rounds to 231
    };
    for (const Case& c : cases) {
        const DWORD hsv = RGBtoHSV(Rgb(c.r, c.g, c.b));
        EXPECT_EQ(Lo(hsv), c.h) << c.name;
        EXPECT_EQ(Mid(hsv), c.s) << c.name;
        EXPECT_EQ(Hi(hsv), c.v) << c.name;
        EXPECT_EQ(hsv >> 24, 0u) << c.name;
    }
    // The mixed colours are left out because their hue or saturation was rounded on the way in.
    // Each name must occur in cases, as the search result is dereferenced unchecked.
    const char* exact[] = {"black", "white", "grey", "red", "yellow", "green", "cyan", "blue",
                           "magenta", "dark red", "dark cyan"};
    for (const char* name : exact) {
        const Case& c = *std::find_if(std::begin(cases), std::end(cases),
                                      [&](const Case& k) { return std::string(k.name) == name; });
        EXPECT_EQ(HSVtoRGB(Rgb(c.h, c.s, c.v)), Rgb(c.r, c.g, c.b)) << name;
    }
}

TEST(PackedColour, RoundTripsStayWithinTheHueQuantisation) {
    int worst = 0;
    // Steps of 5 reach both 0 and 255, so the sweep covers 52 levels a channel, 140608 colours.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5) {
                const DWORD back = HSVtoRGB(RGBtoHSV(Rgb(r, g, b)));
                const int err = std::max({std::abs(Lo(back) - r), std::abs(Mid(back) - g),
                                          std::abs(Hi(back) - b)});
                worst = std::max(worst, err);
                ASSERT_EQ(back >> 24, 0u);
            }
    EXPECT_LE(worst, 3);
    // Every hue of a full colour comes back as itself.
    for (int h = 0; h < 252; ++h) {
        // Hue stops at 251, since 252 is red again, the same as 0.
        const DWORD hsv = Rgb(h, 255, 255);
        EXPECT_EQ(RGBtoHSV(HSVtoRGB(hsv)), hsv) << "hue " << h;
    }
}

TEST(PackedColour, TopByteIgnoredAndHueTakenAroundTheCircle) {
    EXPECT_EQ(RGBtoHSV(0xAB0000FFu), RGBtoHSV(0x000000FFu));
    EXPECT_EQ(HSVtoRGB(0x7FFFFF00u), HSVtoRGB(0x00FFFF00u));
    EXPECT_EQ(HSVtoRGB(Rgb(252, 255, 255)), HSVtoRGB(Rgb(0, 255, 255)));
    // 255 is 3 past the full circle of 252.
    EXPECT_EQ(HSVtoRGB(Rgb(255, 255, 255)), HSVtoRGB(Rgb(3, 255, 255)));
}
