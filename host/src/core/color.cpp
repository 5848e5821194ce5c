/*
 * Converts colours between RGB and HSV, once for float triples with hue as a fraction of a turn
 * and once for packed words with one byte per component. Both forms split the hue circle into six
 * sectors, chosen by the largest component on the way in and by a switch on the way out. Packed
 * words hold red or hue in the lowest byte, then green or saturation, then blue or value; the top
 * byte is ignored on input and zero on output.
 */
#include "host/core/color.h"

#include <algorithm>
#include <cmath>

Point3 RGBtoHSV(const Point3& c) {
    const float mx = std::max({c.x, c.y, c.z}), mn = std::min({c.x, c.y, c.z});
    const float d = mx - mn;
    float h = 0.0f;
    if (d > 0.0f) {
        // The result is negative when blue exceeds green: (1, 0, 0.5) gives -0.5, then -0.083 of a
        // turn, lifted below to 0.917.
        if (mx == c.x) h = std::fmod((c.y - c.z) / d, 6.0f);
        else if (mx == c.y) h = (c.z - c.x) / d + 2.0f;
        else h = (c.x - c.y) / d + 4.0f;
        h /= 6.0f;
        if (h < 0.0f) h += 1.0f;
    }
    const float s = mx > 0.0f ? d / mx : 0.0f;
    return Point3(h, s, mx);
}

Point3 HSVtoRGB(const Point3& hsv) {
    // Wraps any hue into one turn, so 1.25 and -0.75 both mean 0.25.
    float h = hsv.x - std::floor(hsv.x);
    const float s = hsv.y, v = hsv.z;
    h *= 6.0f;
    // A tiny negative hue can round up to a full turn above, giving 6 here; the modulo returns it
    // to sector 0.
    const int i = static_cast<int>(std::floor(h)) % 6;
    const float f = h - std::floor(h);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return Point3(v, t, p);
        case 1: return Point3(q, v, p);
        case 2: return Point3(p, v, t);
        case 3: return Point3(p, q, v);
        case 4: return Point3(t, p, v);
        default: return Point3(v, p, q);
    }
}

// ---- packed colour words ----------------------------------------------------------------------

namespace {

// Forty-two steps per sector give a circle of 252, the largest multiple of six that fits in a
// byte.
constexpr int kHueSixth = 42;
constexpr int kHueCircle = 6 * kHueSixth;

// round(n / d) for d > 0, halves away from zero.
int RoundDiv(int n, int d) { return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d)); }

int Byte(DWORD w, int k) { return static_cast<int>((w >> (8 * k)) & 0xFFu); }

DWORD Pack(int lo, int mid, int hi) {
    return static_cast<DWORD>(lo) | (static_cast<DWORD>(mid) << 8) | (static_cast<DWORD>(hi) << 16);
}

}  // namespace

DWORD RGBtoHSV(DWORD rgb) {
    const int r = Byte(rgb, 0), g = Byte(rgb, 1), b = Byte(rgb, 2);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const int d = mx - mn;
    const int s = mx == 0 ? 0 : RoundDiv(255 * d, mx);
    int h = 0;
    if (d > 0) {
        if (mx == r) {
            h = RoundDiv(kHueSixth * (g - b), d);
            if (h < 0) h += kHueCircle;
        } else if (mx == g) {
            h = 2 * kHueSixth + RoundDiv(kHueSixth * (b - r), d);
        } else {
            h = 4 * kHueSixth + RoundDiv(kHueSixth * (r - g), d);
        }
        if (h >= kHueCircle) h -= kHueCircle;
    }
    return Pack(h, s, mx);
}

DWORD HSVtoRGB(DWORD hsv) {
    // Hue bytes 252 to 255 wrap to 0 to 3.
    const int h = Byte(hsv, 0) % kHueCircle, s = Byte(hsv, 1), v = Byte(hsv, 2);
    if (s == 0) return Pack(v, v, v);
    const int i = h / kHueSixth, f = h % kHueSixth;
    // Scaling by 255 * 42 rounds only once: hue 21 with s and v at 255 gives t = 127.5, rounded to
    // 128.
    const int full = 255 * kHueSixth;
    const int p = RoundDiv(v * (255 - s), 255);
    const int q = RoundDiv(v * (full - s * f), full);
    const int t = RoundDiv(v * (full - s * (kHueSixth - f)), full);
    switch (i) {
        case 0: return Pack(v, t, p);
        case 1: return Pack(q, v, p);
        case 2: return Pack(p, v, t);
        case 3: return Pack(p, q, v);
        case 4: return Pack(t, p, v);
        default: return Pack(v, p, q);
    }
}
