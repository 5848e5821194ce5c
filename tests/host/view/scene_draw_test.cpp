// The scene drawn in the viewports on redraw: faces with depth, the wire, the edited object's
// selection, hidden elements left out, tools' drawing kept until the next redraw, the switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/mesh/mnmesh.h"
#include "host/scene/core.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/view/viewport.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"

namespace {

using Rgb = std::vector<int>;

Rgb PixelAt(int x, int y) {
    std::uint8_t c[3] = {0, 0, 0};
    EXPECT_TRUE(HostCtlFramebufferPixel(HostCtlActiveViewportIndex(), x, y, c)) << x << "," << y;
    return {c[0], c[1], c[2]};
}

Rgb Of(const std::uint8_t c[3]) { return {c[0], c[1], c[2]}; }

const Rgb kBackground = {96, 96, 96};

// The pixel that WorldToScreen gives for a world point.
IPoint2 ScreenOf(const Point3& world) {
    HostViewport* vp = GetCOREInterface()->HostActiveViewport();
    ViewportGraphics* gw = vp->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());
    const IPoint3 s = gw->WorldToScreen(world);
    GetCOREInterface()->HostReleaseViewport(vp);
    return IPoint2(s.x, s.y);
}

void Redraw() { GetCOREInterface()->HostRedrawViews(0); }

// Sets the level (MNM_SL_*) and one level's selection through the object's own interface.
void Select(HostCtlEditScene& s, int level, const std::vector<int>& elems) {
    MNMesh& m = *s.mesh;
    BitArray set(level == 1 ? m.numv : (level == 2 ? m.nume : m.numf));
    for (int e : elems) set.Set(e);
    if (s.modifier) {
        s.modifier->SetModifierSelectionLevel(level == 3 ? 4 : level);
        s.modifier->SetModifierSelection(level, set);
    } else {
        s.poly->SetPolySelectionLevel(level);
        s.poly->SetSelection(level, set);
    }
}

struct CameraCase {
    const char* name;
    bool perspective;
};

class SceneDrawing : public SceneFixture,
                     public ::testing::WithParamInterface<std::tuple<HostCtlEditKind, CameraCase>> {
protected:
    HostCtlEditKind Kind() const { return std::get<0>(GetParam()); }
    // Looks down -Z at the origin from z = 60, by the case's kind of camera.
    void Look() {
        HostCtlCamera cam;
        cam.perspective = std::get<1>(GetParam()).perspective;
        cam.orthoWidth = 100.0f;
        cam.fov = 1.2f;
        cam.cameraTM = HostCtlLookAt(Point3(0, 0, 60), Point3(0, 0, 0), Point3(0, 1, 0));
        ASSERT_TRUE(HostCtlSetViewportCamera(HostCtlActiveViewportIndex(), cam));
    }
};

// A 20-unit cube seen along Z: its +Z face (face 1, corners 4, 5, 7, 6 at z = 10) covers the
// square its corners project to; inside it the face colour, or the selection colour once the
// face is selected at face level; its corners' pixels lie on the wire; outside is background.
TEST_P(SceneDrawing, CubeSeenAlongAnAxisShowsItsFrontFace) {
    HostCtlEditScene& s = Build(MakeCube(20.0f), Kind());
    Look();
    const IPoint2 lo = ScreenOf(Point3(-10, 10, 10));  // top-left corner on screen
    const IPoint2 hi = ScreenOf(Point3(10, -10, 10));  // bottom-right
    ASSERT_GT(hi.x - lo.x, 40);
    ASSERT_GT(hi.y - lo.y, 40);
    const std::vector<IPoint2> inside = {{lo.x + 3, lo.y + 3}, {hi.x - 3, lo.y + 3}, {lo.x + 3, hi.y - 3},
                                         {hi.x - 3, hi.y - 3}, {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}};
    Redraw();
    for (const IPoint2& p : inside) EXPECT_EQ(PixelAt(p.x, p.y), Of(kHostCtlSceneFaceColor)) << p.x << "," << p.y;
    for (const Point3& c : {Point3(-10, -10, 10), Point3(10, -10, 10), Point3(10, 10, 10), Point3(-10, 10, 10)}) {
        const IPoint2 p = ScreenOf(c);
        EXPECT_EQ(PixelAt(p.x, p.y), Of(kHostCtlSceneWireColor)) << p.x << "," << p.y;
    }
    EXPECT_EQ(PixelAt(lo.x - 4, lo.y - 4), kBackground);
    EXPECT_EQ(PixelAt(hi.x + 4, (lo.y + hi.y) / 2), kBackground);

    Select(s, 3, {1});
    Redraw();
    for (const IPoint2& p : inside) EXPECT_EQ(PixelAt(p.x, p.y), Of(kHostCtlSceneSelectionColor)) << p.x << "," << p.y;
    // The back face (-Z) selected instead: hidden behind the front one.
    Select(s, 3, {0});
    Redraw();
    for (const IPoint2& p : inside) EXPECT_EQ(PixelAt(p.x, p.y), Of(kHostCtlSceneFaceColor)) << p.x << "," << p.y;
}

// The selection shown is the current level's: a selected vertex is a mark around its pixel, a
// selected edge runs in the selection colour, and neither shows at another level.
TEST_P(SceneDrawing, SelectionOfTheCurrentLevel) {
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2, 20.0f), Kind());
    Look();
    // Vertex 4 at (20, 20), the grid's centre; edge 1 runs from vertex 1 (20, 0) to vertex 4.
    const IPoint2 v4 = ScreenOf(Point3(20, 20, 0));
    const IPoint2 mid = ScreenOf(Point3(20, 10, 0));
    Select(s, 1, {4});
    Redraw();
    EXPECT_EQ(PixelAt(v4.x, v4.y), Of(kHostCtlSceneSelectionColor));
    EXPECT_EQ(PixelAt(v4.x + 1, v4.y - 1), Of(kHostCtlSceneSelectionColor));
    EXPECT_EQ(PixelAt(mid.x, mid.y), Of(kHostCtlSceneWireColor));
    ASSERT_EQ(GridEdge(*s.mesh, 2, 1, 0, 1, 1), 1);
    Select(s, 2, {1});
    Redraw();
    EXPECT_EQ(PixelAt(mid.x, mid.y), Of(kHostCtlSceneSelectionColor));
    const IPoint2 v0 = ScreenOf(Point3(0, 0, 0));
    EXPECT_EQ(PixelAt(v0.x, v0.y), Of(kHostCtlSceneWireColor));  // vertex 4 still selected, not shown
    EXPECT_NE(PixelAt(v4.x + 1, v4.y - 1), Of(kHostCtlSceneSelectionColor));
}

// A hidden face is not drawn, nor an edge whose faces are all hidden.
TEST_P(SceneDrawing, HiddenFacesAndTheirEdgesLeftOut) {
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 1, 20.0f), Kind());
    // Face 0 centred on the view axis, so that it faces the viewer squarely in both cameras.
    HostCtlSetNodeTransform(s.node, TransMatrix(Point3(-10, -10, 0)));
    Look();
    s.mesh->f[1].SetFlag(MN_HIDDEN);
    Redraw();
    const IPoint2 inFace0 = ScreenOf(Point3(0, 0, 0));
    const IPoint2 inFace1 = ScreenOf(Point3(20, 0, 0));
    const IPoint2 farSide = ScreenOf(Point3(30, 0, 0));  // the far edge of face 1 only
    const IPoint2 shared = ScreenOf(Point3(10, 0, 0));   // between the two faces
    EXPECT_EQ(PixelAt(inFace0.x, inFace0.y), Of(kHostCtlSceneFaceColor));
    EXPECT_EQ(PixelAt(inFace1.x, inFace1.y), kBackground);
    EXPECT_EQ(PixelAt(farSide.x, farSide.y), kBackground);
    EXPECT_EQ(PixelAt(shared.x, shared.y), Of(kHostCtlSceneWireColor));
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndCameras, SceneDrawing,
    ::testing::Combine(::testing::ValuesIn(AllEditKinds()),
                       ::testing::Values(CameraCase{"Ortho", false}, CameraCase{"Perspective", true})),
    [](const ::testing::TestParamInfo<std::tuple<HostCtlEditKind, CameraCase>>& info) {
        return std::string(HostCtlEditKindName(std::get<0>(info.param))) + std::get<1>(info.param).name;
    });

class SceneRedraw : public SceneFixture {};

// What tools draw stays over the scene until the next redraw; switched off, a redraw shows the
// plain background.
TEST_F(SceneRedraw, ToolDrawingKeptUntilTheNextRedrawAndTheSwitch) {
    Build(MakeQuadGrid(1, 1, 40.0f), HostCtlEditKind::kEditablePoly);
    const IPoint2 centre = ScreenOf(Point3(20, 20, 0));
    Redraw();
    ASSERT_EQ(PixelAt(centre.x, centre.y), Of(kHostCtlSceneFaceColor));
    HostViewport* vp = GetCOREInterface()->HostActiveViewport();
    ViewportGraphics* gw = vp->ViewportGraphicsOf();
    gw->SetGraphicsColor(kGraphicsClearColor, 0.0f, 1.0f, 0.0f);
    gw->ClearGraphicsRect(GraphicsRect(centre.x, centre.y, centre.x + 1, centre.y + 1));
    GetCOREInterface()->HostReleaseViewport(vp);
    EXPECT_EQ(PixelAt(centre.x, centre.y), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(centre.x + 1, centre.y), Of(kHostCtlSceneFaceColor));
    Redraw();
    EXPECT_EQ(PixelAt(centre.x, centre.y), Of(kHostCtlSceneFaceColor));

    EXPECT_TRUE(HostCtlSceneDrawing());
    HostCtlSetSceneDrawing(false);
    Redraw();
    EXPECT_EQ(PixelAt(centre.x, centre.y), kBackground);
    HostCtlSetSceneDrawing(true);
    ASSERT_TRUE(HostCtlRedrawViewport(HostCtlActiveViewportIndex()));
    EXPECT_EQ(PixelAt(centre.x, centre.y), Of(kHostCtlSceneFaceColor));
    HostCtlReset();
    EXPECT_TRUE(HostCtlSceneDrawing());
}

// Nodes that are not edited draw their evaluated mesh (no selection), every viewport redraws,
// and a perspective camera inside the geometry cuts it at the near plane without failing.
TEST_F(SceneRedraw, OtherNodesViewportsAndTheNearPlane) {
    HostCtlEditScene& s = Build(MakeQuadGrid(1, 1, 40.0f), HostCtlEditKind::kEditablePoly);
    Select(s, 3, {0});
    MNMesh other = MakeQuadGrid(1, 1, 10.0f);
    other.f[0].SetFlag(MN_SEL);
    other.selLevel = MNM_SL_FACE;
    SceneNode* second = HostCtlAddPolyNode("Other", other);
    HostCtlSetNodeTransform(second, TransMatrix(Point3(-30, -30, 5)));
    HostCtlCamera side;
    side.cameraTM = HostCtlLookAt(Point3(0, 0, 50), Point3(0, 0, 0), Point3(0, 1, 0));
    const int v1 = HostCtlAddViewport(side, 200, 200);
    Redraw();
    const IPoint2 inOther = ScreenOf(Point3(-25, -25, 5));
    EXPECT_EQ(PixelAt(inOther.x, inOther.y), Of(kHostCtlSceneFaceColor));
    const IPoint2 inEdited = ScreenOf(Point3(20, 20, 0));
    EXPECT_EQ(PixelAt(inEdited.x, inEdited.y), Of(kHostCtlSceneSelectionColor));
    std::uint8_t c[3];
    // The second viewport: 2 pixels per unit about its centre, so world (20, 20) is pixel (140, 60).
    ASSERT_TRUE(HostCtlFramebufferPixel(v1, 140, 60, c));
    EXPECT_EQ(Of(c), Of(kHostCtlSceneSelectionColor));

    HostCtlCamera inside;
    inside.perspective = true;
    inside.fov = 2.0f;
    inside.cameraTM = HostCtlLookAt(Point3(20, 20, 1), Point3(20, 60, 0), Point3(0, 0, 1));
    ASSERT_TRUE(HostCtlSetViewportCamera(HostCtlActiveViewportIndex(), inside));
    Redraw();
    // From just above the grid's middle, along it: the part behind the camera is cut away, the
    // rest fills the lower rows; the upper rows look past it.
    EXPECT_EQ(PixelAt(320, 470), Of(kHostCtlSceneSelectionColor));
    EXPECT_EQ(PixelAt(320, 10), kBackground);
}

}  // namespace
