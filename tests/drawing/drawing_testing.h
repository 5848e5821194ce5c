// Test support for the drawing tools: a scene over either kind of edited object seen by a known
// camera, the cursor placed in world units, script values and calls.
//
// The camera: the default viewport (orthographic, looking down -Z, 640 x 480 client pixels at
// screen origin (0, 0)) narrowed to 64 world units across, so world (x, y, 0) is client pixel
// (320 + 10 x, 240 - 10 y): one unit is ten pixels, y runs upwards in the world and downwards on
// the screen. Meshes in the XY plane with normals +Z face the viewer.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/node.h"
#include "host/script/value.h"
#include "hostctl/mesh.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "mesh/builders.h"
#include "mesh/positions.h"
#include "scene/scene_fixture.h"

namespace drawtest {

using meshtest::Near;
using meshtest::Positions;
using meshtest::Str;

constexpr float kPixelsPerUnit = 10.0f;

// The client pixel of world (x, y) under the test camera.
inline int PixelX(float x) { return static_cast<int>(std::lround(320.0f + kPixelsPerUnit * x)); }
inline int PixelY(float y) { return static_cast<int>(std::lround(240.0f - kPixelsPerUnit * y)); }

// Narrows the active viewport to the test camera.
inline void UseTestCamera() {
    HostCtlCamera cam;
    cam.perspective = false;
    cam.orthoWidth = 64.0f;
    cam.cameraTM = HostCtlLookAt(Point3(0, 0, 100), Point3(0, 0, 0), Point3(0, 1, 0));
    ASSERT_TRUE(HostCtlSetViewportCamera(HostCtlActiveViewportIndex(), cam));
}

// Places the cursor over world (x, y, 0), or at a client pixel.
inline void MouseAt(float x, float y) {
    ASSERT_TRUE(HostCtlSetCursorClientPos(HostCtlActiveViewportIndex(), PixelX(x), PixelY(y)));
}
inline void MouseAtPixel(int px, int py) {
    ASSERT_TRUE(HostCtlSetCursorClientPos(HostCtlActiveViewportIndex(), px, py));
}

// Turns the node over (half a turn about X), so every face of a +Z mesh looks away.
inline void TurnAway(SceneNode* node) { HostCtlSetNodeTransform(node, RotateXMatrix(kPi)); }

// ---- script values and calls ------------------------------------------------------------------

inline Value* Bool(bool b) { return bool_result(b); }
inline Value* Int(int v) { return new Integer(v); }
inline Value* Flt(float v) { return new Float(v); }
inline Value* P3(float x, float y, float z) { return new Point3Value(x, y, z); }
inline Value* Bits(int size, std::initializer_list<int> set) { return new BitArrayValue(MakeBits(size, set)); }

inline Value* Call(PrimitiveFn fn, std::vector<Value*> args = {}) {
    return fn(args.empty() ? nullptr : args.data(), static_cast<int>(args.size()));
}

// The pair of a Point2Value result; NaN pair for another type.
inline Point2 P2Of(Value* v) {
    auto* p = dynamic_cast<Point2Value*>(v);
    return p ? p->to_point2() : Point2(NAN, NAN);
}
inline int IntOf(Value* v) {
    auto* i = dynamic_cast<Integer*>(v);
    return i ? i->to_int() : -12345;
}
// The bits of a BitArrayValue result, with its length; {-1} for another type.
inline std::vector<int> SetOf(Value* v, int* length = nullptr) {
    auto* b = dynamic_cast<BitArrayValue*>(v);
    if (!b) return {-1};
    if (length) *length = b->to_bitarray().GetSize();
    return BitIndices(b->to_bitarray());
}

// The scene fixture over both kinds of object, with the test camera.
class DrawingTest : public EditedObjectTest {
protected:
    HostCtlEditScene& Build(const MNMesh& mesh, bool openHold = false) {
        HostCtlEditScene& s = EditedObjectTest::Build(mesh, openHold);
        UseTestCamera();
        HostTraceClear();
        return s;
    }
};

}  // namespace drawtest
