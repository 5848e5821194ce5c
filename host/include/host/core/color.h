// Colour types and HSV conversion (all components in 0..1).
#pragma once

#include "host/core/geom.h"

struct Color {
    float r = 0, g = 0, b = 0;
    Color() = default;
    Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
};

// Hue, saturation and value of an RGB colour, each in 0..1.
Point3 RGBtoHSV(const Point3& rgb);
Point3 HSVtoRGB(const Point3& hsv);
