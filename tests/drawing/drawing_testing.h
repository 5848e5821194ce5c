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
#include "script/values.h"

namespace drawtest {

// A bit array value of `size` bits with the bits in `set` on.
inline Value* Bits(int size, std::initializer_list<int> set) { return new BitArrayValue(MakeBits(size, set)); }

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

// Everything one undo step must bring back: the live faces' corners, every level's selection and
// the positions of the live vertices.
struct MeshState {
    std::vector<std::vector<int>> faces;
    std::vector<int> selectedVerts, selectedEdges, selectedFaces;
    std::vector<Point3> positions;
    bool operator==(const MeshState& o) const {
        return faces == o.faces && selectedVerts == o.selectedVerts && selectedEdges == o.selectedEdges &&
               selectedFaces == o.selectedFaces && positions == o.positions;
    }
};

inline MeshState StateOf(const MNMesh& m) {
    MeshState s;
    for (int i = 0; i < m.numf; ++i) {
        const MNFace& f = m.f[static_cast<size_t>(i)];
        if (f.GetFlag(MN_DEAD)) continue;
        s.faces.emplace_back(f.vtx.begin(), f.vtx.end());
        if (f.GetFlag(MN_SEL)) s.selectedFaces.push_back(i);
    }
    for (int i = 0; i < m.numv; ++i) {
        if (m.v[static_cast<size_t>(i)].GetFlag(MN_DEAD)) continue;
        s.positions.push_back(m.v[static_cast<size_t>(i)].p);
        if (m.v[static_cast<size_t>(i)].GetFlag(MN_SEL)) s.selectedVerts.push_back(i);
    }
    for (int i = 0; i < m.nume; ++i)
        if (!m.e[static_cast<size_t>(i)].GetFlag(MN_DEAD) && m.e[static_cast<size_t>(i)].GetFlag(MN_SEL))
            s.selectedEdges.push_back(i);
    return s;
}

// Writes the selected flags of one level (1 vertex, 2 edge, 3 face) straight into the mesh.
inline void SelectFlags(MNMesh& m, int level, const std::vector<int>& items) {
    auto apply = [&](auto& elems) {
        for (auto& x : elems) x.ClearFlag(MN_SEL);
        for (int i : items) elems[static_cast<size_t>(i)].SetFlag(MN_SEL);
    };
    if (level == 1) apply(m.v);
    if (level == 2) apply(m.e);
    if (level == 3) apply(m.f);
}
inline std::vector<int> Selected(const MNMesh& m, int level) {
    BitArray s;
    if (level == 1) m.getVerticesByFlag(s, MN_SEL);
    if (level == 2) m.getEdgesByFlag(s, MN_SEL);
    if (level == 3) m.getFacesByFlag(s, MN_SEL);
    return BitIndices(s);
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
