#include "host/core/color.h"

#include <algorithm>
#include <cmath>

Point3 RGBtoHSV(const Point3& c) {
    const float mx = std::max({c.x, c.y, c.z}), mn = std::min({c.x, c.y, c.z});
    const float d = mx - mn;
    float h = 0.0f;
    if (d > 0.0f) {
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
    float h = hsv.x - std::floor(hsv.x);
    const float s = hsv.y, v = hsv.z;
    h *= 6.0f;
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
