// Selection to bitmap: the selection painted at each level on a two-quad strip whose shared edge
// is a UV seam, from the Editable Poly of a node or from an Edit Poly modifier.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/mesh/mesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "support/mesh/builders.h"
#include "tests/texture/texture_testing.h"
#include "texture/texture.h"
#include "host_trace_scope.h"

namespace {

using namespace textest;
using Pixels = std::set<std::pair<int, int>>;

// The 2 x 1 strip (vertex (i, j) is j * 3 + i; face 0 (0, 1, 4, 3), face 1 (1, 2, 5, 4)) with two
// UV islands, so the shared edge 1-4 is a seam:
//   face 0 over U 0 .. 0.25, V 0.25 .. 0.75 (map vertices 0..3 at its corners);
//   face 1 over U 0.5 .. 0.75, V 0.5 .. 1 (map vertices 4..7).
// On an 8 x 8 bitmap a UV point (u, v) is pixel (trunc(8u), trunc(8 (1 - v))).
MNMesh SeamStrip() {
    MNMesh m = MakeQuadGrid(2, 1);
    const float s = 1.0f;
    const std::vector<Point3> uvs = {
        Point3(0.0f, 0.25f, 0.0f), Point3(0.25f, 0.25f, 0.0f), Point3(0.25f, 0.75f, 0.0f), Point3(0.0f, 0.75f, 0.0f),
        Point3(0.5f, 0.5f, 0.0f),  Point3(0.75f, 0.5f, 0.0f),  Point3(0.75f, s, 0.0f),     Point3(0.5f, s, 0.0f)};
    EXPECT_TRUE(m.SetMapChannel(1, uvs, {{0, 1, 2, 3}, {4, 5, 6, 7}}));
    return m;
}

void Select(MNMesh& m, int level, const std::vector<int>& elements) {
    m.selLevel = level;
    for (int i : elements) {
        if (level == 1) m.v[static_cast<size_t>(i)].SetFlag(MN_SEL);
        if (level == 2) m.e[static_cast<size_t>(i)].SetFlag(MN_SEL);
        if (level == 3) m.f[static_cast<size_t>(i)].SetFlag(MN_SEL);
    }
}

class SelToBitmapTest : public TextureTest {
protected:
    // The painted pixels, checking that each is (1, 1, 1, 0) and every other pixel is as the
    // bitmap was created (0, 0, 0, 0).
    Pixels Painted() {
        const Levels px = ShownLevels("Selection To Bitmap");
        Pixels out;
        for (int y = 0; y < px.height; ++y) {
            for (int x = 0; x < px.width; ++x) {
                if (px.R(x, y) == 0) {
                    EXPECT_EQ(px.G(x, y) + px.B(x, y) + px.A(x, y), 0) << x << "," << y;
                    continue;
                }
                EXPECT_EQ(px.R(x, y), 255);
                EXPECT_EQ(px.G(x, y), 255);
                EXPECT_EQ(px.B(x, y), 255);
                EXPECT_EQ(px.A(x, y), 0);
                out.insert({x, y});
            }
        }
        return out;
    }
    Value* Run(SceneNode* node, int width, int height, int channel) {
        return Call(MeshWSelToBitmap, {Node(node), Int(width), Int(height), Int(channel), Int(0), &undefined});
    }
};

TEST_F(SelToBitmapTest, EachLevelPaintsItsElementsInUVSpace) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int level;
        std::vector<int> selected;
        Pixels want;
    };
    const MNMesh strip = SeamStrip();
    const int seam = strip.FindEdgeFromVertToVert(1, 4);
    const int border = strip.FindEdgeFromVertToVert(0, 1);
    const std::vector<Case> cases = {
        {"object level: nothing", 0, {}, {}},
        {"a seam vertex: one pixel per face", 1, {1}, {{2, 6}, {4, 4}}},
        {"a corner vertex of one face", 1, {0}, {{0, 6}}},
        {"a seam edge: the midpoint of each copy", 2, {seam}, {{2, 4}, {4, 2}}},
        {"a border edge: its one face's midpoint", 2, {border}, {{1, 6}}},
        // Face 1 covers U 0.5 .. 0.75 (left side in, right out) and V 0.5 .. 1 (bottom in, top
        // out): columns 4 and 5, rows 0 to 4, row 4 touched only by its top corners.
        {"a face: every covered pixel",
         3,
         {1},
         {{4, 0}, {5, 0}, {4, 1}, {5, 1}, {4, 2}, {5, 2}, {4, 3}, {5, 3}, {4, 4}, {5, 4}}},
        {"nothing selected", 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostCtlReset();
        MNMesh m = strip;
        Select(m, c.level, c.selected);
        EXPECT_EQ(Run(PolyNode(m), 8, 8, 1), &ok);
        EXPECT_EQ(Painted(), c.want);
        Bitmap* bm = ShownBitmap();
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(bm->Flags() & kBitmapFlagAlpha, 0);
        EXPECT_EQ(TraceCount("Display"), 1);
    }
}

TEST_F(SelToBitmapTest, AnInnerEdgeWithoutASeamPaintsOneMidpointTwice) {
    MNMesh m = MakeQuadGrid(2, 2, 0.5f);
    m.InitMap(1);
    Select(m, 2, {m.FindEdgeFromVertToVert(1, 4)});  // between faces 0 and 1, UV (0.5, 0 .. 0.5)
    EXPECT_EQ(Run(PolyNode(m), 8, 8, 1), &ok);
    EXPECT_EQ(Painted(), (Pixels{{4, 6}}));
}

TEST_F(SelToBitmapTest, TheModifierPathReadsTheModifiersMeshAndNotTheNode) {
    MNMesh base = SeamStrip();
    Select(base, 1, {0});
    const HostCtlEditScene scene = HostCtlBuildEditScene(base, HostCtlEditKind::kEditPolyModifier);
    // The modifier's own selection differs from the base object's.
    MNMesh& mod = *scene.mesh;
    mod.v[0].ClearFlag(MN_SEL);
    mod.v[5].SetFlag(MN_SEL);  // face 1's corner at UV (0.75, 1): pixel (6, 0)
    HostTraceClear();
    // Argument 1 is not a node: it is not read on this path.
    EXPECT_EQ(Call(MeshWSelToBitmap, {&undefined, Int(8), Int(8), Int(1), Int(1), new ObjectValue(scene.modifier)}), &ok);
    EXPECT_EQ(Painted(), (Pixels{{6, 0}}));
}

TEST_F(SelToBitmapTest, RefusesWhatItCannotPaintWithoutMakingABitmap) {
    MNMesh m = SeamStrip();
    Select(m, 3, {0, 1});
    struct Case {
        const char* name;
        std::vector<Value*> args;
    };
    SceneNode* poly = PolyNode(m);
    SceneNode* tri = HostCtlAddTriNode("Tri", Mesh());
    PassModifier other(kPassModifierClassId);
    const std::vector<Case> cases = {
        {"node without an Editable Poly", {Node(tri), Int(8), Int(8), Int(1), Int(0), &undefined}},
        {"modifier that is not an Edit Poly", {&undefined, Int(8), Int(8), Int(1), Int(1), new ObjectValue(&other)}},
        {"channel not in use", {Node(poly), Int(8), Int(8), Int(3), Int(0), &undefined}},
        {"width 0", {Node(poly), Int(0), Int(8), Int(1), Int(0), &undefined}},
        {"height below 0", {Node(poly), Int(8), Int(-1), Int(1), Int(0), &undefined}},
        {"more pixels than a bake takes", {Node(poly), Int(32768), Int(32768), Int(1), Int(0), &undefined}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Call(MeshWSelToBitmap, c.args), &undefined);
        EXPECT_EQ(HostCtlLiveBitmapCount(), 0);
        EXPECT_TRUE(HostCtlShownBitmaps().empty());
    }
}

}  // namespace
