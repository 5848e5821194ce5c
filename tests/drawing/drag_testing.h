// Test support for loop sliding and placing, surface growing, move and shift: the scene fixture
// over both kinds of edited object (shared with the loop tools' tests), the mouse placed in the
// active viewport, and the default camera's mapping from world points to client pixels.
#pragma once

#include <vector>

#include "hostctl/view.h"
#include "loops/flow_testing.h"

namespace dragtest {

using namespace flowtest;

// The default viewport looks down -Z at the origin, 100 world units across 640 x 480 pixels:
// world (x, y) lies at client (320 + 6.4 x, 240 - 6.4 y).
constexpr float kPixelsPerUnit = 6.4f;
inline int ClientX(float worldX) { return 320 + static_cast<int>(worldX * kPixelsPerUnit); }
inline int ClientY(float worldY) { return 240 - static_cast<int>(worldY * kPixelsPerUnit); }

inline void MouseAt(int clientX, int clientY) { ASSERT_TRUE(HostCtlSetCursorClientPos(0, clientX, clientY)); }

inline Value* BitsValue(int size, std::initializer_list<int> bits) { return new BitArrayValue(MakeBits(size, bits)); }

inline Point3 ResultPoint(Value* v) {
    auto* p = dynamic_cast<Point3Value*>(v);
    EXPECT_NE(p, nullptr);
    return p ? p->value : Point3(-1e9f, -1e9f, -1e9f);
}

class DrawingToolTest : public FlowToolTest {};

}  // namespace dragtest
