// Colour types and HSV conversion: float colours (components 0..1) and packed 24-bit colour words.
#pragma once

#include "host/core/geom.h"
#include "host/core/types.h"

struct Color {
    float r = 0, g = 0, b = 0;
    Color() = default;
    Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
};

// Hue, saturation and value of an RGB colour, each in 0..1.
Point3 RGBtoHSV(const Point3& rgb);
Point3 HSVtoRGB(const Point3& hsv);

// ---- packed colour words ----------------------------------------------------------------------
// A packed colour holds three bytes: bits 0-7, 8-15 and 16-23; bits 24-31 are ignored on input
// and zero on output. RGB words: red low, green middle, blue high. HSV words, the same layout:
// hue low, saturation middle, value high, each an integer 0..255.
//
// Hue runs around the colour circle in 252 steps, 42 per sixth, so the primaries and secondaries
// fall on whole numbers: red 0, yellow 42, green 84, cyan 126, blue 168, magenta 210 (values
// 252..255 are taken modulo 252). round(x) below rounds halves away from zero.
//
// RGBtoHSV, with M = max(r, g, b), m = min(r, g, b), d = M - m:
//   v = M
//   s = 0 when M = 0, else round(255 d / M)
//   h = 0 when d = 0; else, testing red first, then green:
//       M = r: round(42 (g - b) / d), plus 252 when negative
//       M = g: 84 + round(42 (b - r) / d)
//       M = b: 168 + round(42 (r - g) / d)
//     and h = 252 becomes 0.
// HSVtoRGB, with h taken modulo 252, i = h / 42 (the sixth, 0..5), f = h mod 42:
//   s = 0: r = g = b = v
//   p = round(v (255 - s) / 255)
//   q = round(v (10710 - s f) / 10710)          (10710 = 255 * 42)
//   t = round(v (10710 - s (42 - f)) / 10710)
//   (r, g, b) = (v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q) for i = 0..5.
// Greys, the primaries and the secondaries of any value go round the two exactly; other colours
// come back within a few levels per channel (hue is quantised to 252 steps).
DWORD RGBtoHSV(DWORD rgb);
DWORD HSVtoRGB(DWORD hsv);
