// The viewport drawn lazily and always current when read: a redraw request and every change to
// the scene (through the objects, by direct writes into the mesh, by the node, the camera, undo
// and redo) show at the next read exactly as a redraw at once draws them; what tools draw goes
// over the current scene and stays until the next change.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/mesh/mnmesh.h"
#include "host/scene/core.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/undo/hold.h"
#include "host/view/dib.h"
#include "host/view/viewport.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"

namespace {

using Rgb = std::vector<int>;

int View() { return HostCtlActiveViewportIndex(); }

std::vector<std::uint8_t> Picture() { return HostCtlReadFramebuffer(View()).rgb; }

// What a redraw made at once shows for the scene as it is now.
std::vector<std::uint8_t> FreshPicture() {
    EXPECT_TRUE(HostCtlRedrawViewport(View()));
    return Picture();
}

Rgb PixelAt(int x, int y) {
    std::uint8_t c[3] = {0, 0, 0};
    EXPECT_TRUE(HostCtlFramebufferPixel(View(), x, y, c)) << x << "," << y;
    return {c[0], c[1], c[2]};
}

Rgb Of(const std::uint8_t c[3]) { return {c[0], c[1], c[2]}; }

void RequestRedraw() { GetCOREInterface()->HostRedrawViews(0); }

// A 2 x 2 grid of 20-unit cells seen from straight above, 4 pixels to a unit, face level with
// face 3 selected.
class LazyRedraw : public EditedObjectTest {
protected:
    void SetUp() override {
        EditedObjectTest::SetUp();
        Fresh();
    }
    // A fresh host with the grid, the camera, the level and the selection.
    void Fresh() {
        HostCtlReset();
        Build(MakeQuadGrid(2, 2, 20.0f));
        HostCtlCamera cam;
        cam.orthoWidth = 160.0f;
        cam.cameraTM = HostCtlLookAt(Point3(20, 20, 60), Point3(20, 20, 0), Point3(0, 1, 0));
        ASSERT_TRUE(HostCtlSetViewportCamera(View(), cam));
        SetLevel(3);
        SelectThrough(3, {3});
    }
    std::vector<std::uint8_t> RequestAndRead() {
        RequestRedraw();
        return Picture();
    }
    void SetLevel(int level) {
        if (Scene().modifier) Scene().modifier->SetModifierSelectionLevel(level == 3 ? 4 : level);
        else Scene().poly->SetPolySelectionLevel(level);
    }
    void SelectThrough(int level, const std::vector<int>& elems) {
        MNMesh& m = Mesh();
        BitArray set(level == 1 ? m.numv : (level == 2 ? m.nume : m.numf));
        for (int e : elems) set.Set(e);
        if (Scene().modifier) Scene().modifier->SetModifierSelection(level, set);
        else Scene().poly->SetSelection(level, set);
    }
    // The change notice a tool gives after writing positions into the mesh.
    void NotifyGeometry() {
        if (Scene().modifier) Scene().modifier->NotifyModifierGeometryChanged(2);
        else Scene().poly->NotifyPolyChanged(2);
    }
    // The window's pixel (x, y) as CopyWindowImage gives it (a bottom-up 32-bit DIB).
    Rgb WindowImagePixel(int x, int y) {
        HostViewport* vp = GetCOREInterface()->HostActiveViewport();
        ViewportGraphics* gw = vp->ViewportGraphicsOf();
        std::vector<unsigned char> dib(gw->CopyWindowImage(nullptr, 0));
        EXPECT_EQ(gw->CopyWindowImage(dib.data(), dib.size()), dib.size());
        const int w = gw->ClientWidth(), h = gw->ClientHeight();
        GetCOREInterface()->HostReleaseViewport(vp);
        const unsigned char* px = dib.data() + sizeof(BITMAPINFOHEADER) + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
        return {px[2], px[1], px[0]};
    }
    // Plots one pixel in `rgb` (0..1) as the canvas tools do.
    void Plot(int x, int y, float r, float g, float b) {
        HostViewport* vp = GetCOREInterface()->HostActiveViewport();
        ViewportGraphics* gw = vp->ViewportGraphicsOf();
        gw->SetGraphicsColor(kGraphicsClearColor, r, g, b);
        gw->ClearGraphicsRect(GraphicsRect(x, y, x + 1, y + 1));
        GetCOREInterface()->HostReleaseViewport(vp);
    }
    // Draws the segment between two world points in white, as the drawing tools do.
    void Segment(const Point3& a, const Point3& b) {
        HostViewport* vp = GetCOREInterface()->HostActiveViewport();
        ViewportGraphics* gw = vp->ViewportGraphicsOf();
        gw->SetDrawTransform(Matrix3());
        gw->SetGraphicsColor(kGraphicsLineColor, 1.0f, 1.0f, 1.0f);
        const Point3 pts[2] = {a, b};
        gw->DrawGraphicsPolyline(2, pts, nullptr, false);
        GetCOREInterface()->HostReleaseViewport(vp);
    }
};

// Each change shows at the next read of the window, exactly as a redraw at once draws it; the
// picture before it is a different one, so every case shows something.
TEST_P(LazyRedraw, EveryChangeShowsAtTheNextRead) {
    struct Case {
        const char* name;
        std::function<void()> prepare;  // before the picture the change is compared with
        std::function<void()> change;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"PositionsWithNotice", none, [this] { Mesh().v[4].p = Point3(26, 27, 0); NotifyGeometry(); }},
        {"PositionsWrittenDirectly", none, [this] { Mesh().v[4].p = Point3(26, 27, 0); }},
        {"SelectionThroughTheObject", none, [this] { SelectThrough(3, {0, 2}); }},
        {"SelectionFlagWrittenDirectly", none, [this] { Mesh().f[1].SetFlag(MN_SEL); }},
        {"EdgeSelectionWrittenDirectly", [this] { SetLevel(2); }, [this] { Mesh().e[1].SetFlag(MN_SEL); }},
        {"Level", none, [this] { SetLevel(1); }},
        {"LevelWrittenDirectly", none, [this] { Mesh().selLevel = MNM_SL_OBJECT; }},
        {"HiddenFlagWrittenDirectly", none, [this] { Mesh().f[2].SetFlag(MN_HIDDEN); }},
        {"NodeTransform", none, [this] { HostCtlSetNodeTransform(Scene().node, TransMatrix(Point3(6, 0, 0))); }},
        {"Camera", none,
         [] {
             HostCtlCamera cam;
             cam.orthoWidth = 120.0f;
             cam.cameraTM = HostCtlLookAt(Point3(20, 20, 60), Point3(20, 20, 0), Point3(0, 1, 0));
             ASSERT_TRUE(HostCtlSetViewportCamera(View(), cam));
         }},
        {"Undo",
         [this] {
             HostCtlBeginHold();
             SelectThrough(3, {0});
             HostCtlAcceptHold("select");
         },
         [] { ASSERT_TRUE(HostCtlUndo()); }},
        {"Redo",
         [this] {
             HostCtlBeginHold();
             SelectThrough(3, {0});
             HostCtlAcceptHold("select");
             ASSERT_TRUE(HostCtlUndo());
         },
         [] { ASSERT_TRUE(HostCtlRedo()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.prepare();
        const std::vector<std::uint8_t> before = RequestAndRead();
        c.change();
        const std::vector<std::uint8_t> after = Picture();
        EXPECT_TRUE(after == Picture());  // a second read draws nothing new
        EXPECT_TRUE(after == FreshPicture());
        EXPECT_FALSE(after == before);
    }
}

// A tool's drawing goes over the scene brought up to date first (the redraw asked for is drawn
// under it), stays through reads and redraw-free calls, and goes with the next change.
TEST_P(LazyRedraw, ToolDrawingGoesOverTheCurrentSceneUntilTheNextChange) {
    const int cx = 320 + 4 * 10, cy = 240 - 4 * 10;  // (30, 30), inside face 3: the cell (20, 20)-(40, 40)
    const Rgb green = {0, 255, 0};
    RequestRedraw();
    Plot(cx, cy, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(PixelAt(cx, cy), green);
    EXPECT_EQ(PixelAt(cx + 2, cy), Of(kHostCtlSceneSelectionColor));
    EXPECT_EQ(WindowImagePixel(cx, cy), green);

    // A direct write and a read: the picture follows the mesh; the plot is gone.
    Mesh().f[3].ClearFlag(MN_SEL);
    EXPECT_EQ(WindowImagePixel(cx, cy), Of(kHostCtlSceneFaceColor));
    EXPECT_EQ(PixelAt(cx, cy), Of(kHostCtlSceneFaceColor));

    // Drawn after a change that no read has shown yet: the change goes under it.
    SelectThrough(3, {3});
    Segment(Point3(22, 25, 0), Point3(38, 25, 0));
    Plot(cx, cy, 0.0f, 1.0f, 0.0f);
    const Rgb white = {255, 255, 255};
    EXPECT_EQ(PixelAt(cx, cy), green);
    EXPECT_EQ(PixelAt(cx, cy + 20), white);  // (30, 25) on the segment
    EXPECT_EQ(PixelAt(cx + 2, cy + 2), Of(kHostCtlSceneSelectionColor));
    // Several strokes accumulate; a redraw request then starts from the scene again.
    Plot(cx + 4, cy, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(PixelAt(cx, cy), green);
    EXPECT_EQ(PixelAt(cx + 4, cy), green);
    RequestRedraw();
    EXPECT_EQ(PixelAt(cx, cy), Of(kHostCtlSceneSelectionColor));
    EXPECT_EQ(PixelAt(cx, cy + 20), Of(kHostCtlSceneSelectionColor));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, LazyRedraw, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
