// The canvas's wire overlay against the whole-mesh search it replaces: every vertex projected,
// every face tested, on small meshes over many brush positions and sizes, after a vertex moves
// and after the camera turns.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/scene/editable_poly.h"
#include "host/view/viewport.h"
#include "mesh/builders.h"
#include "shell/toolkit.h"
#include "tests/texture/canvas_fixture.h"
#include "host_trace_scope.h"

namespace {

using namespace canvastest;

using Polylines = std::vector<std::vector<std::pair<int, int>>>;

// The overlay searched literally: faces in index order, drawn when front-facing, of at most 20
// sides, and either holding a vertex projected into the brush box or having a corner box (grown by
// a pixel) that holds one of the five test points.
Polylines LiteralWire(const MNMesh& m, const Matrix3& tm, const Point2& mouse, int size) {
    HostViewport* vp = HostCtlViewport(0);
    ViewportGraphics* gw = vp->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());
    const Point3 d = ViewAxisInObjectSpace(vp->ViewportViewMatrix(), tm);
    const int h = static_cast<int>(static_cast<float>(size) * 0.5f);
    const float fh = static_cast<float>(h);
    const IPoint2 tests[5] = {{int(mouse.x - fh), int(mouse.y - fh)}, {int(mouse.x + fh), int(mouse.y - fh)},
                              {int(mouse.x - fh), int(mouse.y + fh)}, {int(mouse.x + fh), int(mouse.y + fh)},
                              {int(mouse.x), int(mouse.y)}};
    const Box2 brush(tests[0].x, tests[0].y, tests[3].x, tests[3].y);
    std::vector<IPoint2> screen;
    BitArray near(m.numf);
    for (int v = 0; v < m.numv; ++v) {
        const IPoint3 s = gw->WorldToScreen(m.v[static_cast<size_t>(v)].p * tm);
        screen.emplace_back(s.x, s.y);
        if (brush.Contains(screen.back()))
            for (int f : m.vfac[static_cast<size_t>(v)]) near.Set(f);
    }
    Polylines out;
    for (int f = 0; f < m.numf; ++f) {
        const MNFace& face = m.f[static_cast<size_t>(f)];
        if (!(m.GetFaceNormal(f, true) % d >= 0.0f) || face.deg > 20) continue;
        bool draw = near[f];
        if (!draw) {
            int minx = 10000, miny = 10000, maxx = -10000, maxy = -10000;
            for (int k = 0; k < face.deg; ++k) {
                const IPoint2& s = screen[static_cast<size_t>(face.vtx[k])];
                minx = std::min(minx, s.x), miny = std::min(miny, s.y);
                maxx = std::max(maxx, s.x), maxy = std::max(maxy, s.y);
            }
            const Box2 box(minx - 1, miny - 1, maxx + 1, maxy + 1);
            for (const IPoint2& p : tests) draw = draw || box.Contains(p);
        }
        if (!draw) continue;
        out.emplace_back();
        for (int k = 0; k < face.deg; ++k) {
            const IPoint2& s = screen[static_cast<size_t>(face.vtx[k])];
            out.back().emplace_back(s.x, s.y);
        }
    }
    return out;
}

Polylines Drawn(const Point3& expectedColor) {
    Polylines out;
    for (const HostCtlPolyline& p : HostCtlDrawnPolylines(0)) {
        EXPECT_TRUE(p.closed);
        EXPECT_NEAR(p.color.x, expectedColor.x, 1e-6f);
        out.emplace_back();
        for (const IPoint2& s : p.screen) out.back().emplace_back(s.x, s.y);
    }
    return out;
}

class WireOverlayTest : public CanvasTest {
protected:
    // A grid of 8 x 8 quads 3 units wide over most of the window, and a tilted capped cylinder of
    // 24 sides (its caps exceed 20 sides; about half its sides face away).
    void SetUp() override {
        CanvasTest::SetUp();
        grid_ = HostCtlAddPolyNode("Grid", MakeQuadGrid(8, 8, 3.0f));
        HostCtlSetNodeTransform(grid_, TransMatrix(Point3(-12.0f, -12.0f, 0.0f)));
        tube_ = HostCtlAddPolyNode("Tube", MakeCylinder(24, 2, true));
        Matrix3 tm = ScaleMatrix(Point3(6.0f, 6.0f, 6.0f)) * RotateXMatrix(0.6f);
        tm.Translate(Point3(3.0f, -2.0f, 10.0f));
        HostCtlSetNodeTransform(tube_, tm);
        ASSERT_EQ(Setup(WhiteBrush(5), 5, AddSnapshot(PlaneMesh(-8, -8, 8, 8))), &ok);
    }

    void ExpectSameAsLiteral(SceneNode* node, const std::string& what) {
        MNMesh& m = *HostCtlPolyObjectOf(node)->PolyObjectMeshQuiet();
        const Matrix3 tm = node->NodeObjectTransform(0);
        const Point3 colour(51, 102, 204);
        int drawnSomething = 0;
        for (int size : {1, 5, 9, 30})
            for (int y = -10; y <= 42; y += 7)
                for (int x = -10; x <= 42; x += 9) {
                    Mouse(x, y);
                    HostCtlClearDrawRecords(0);
                    ASSERT_EQ(Call(MeshWVCDrawGizmo, {new Integer(1), new Integer(size), &true_value, new NodeValue(node),
                                                      new Point3Value(colour)}),
                              &ok);
                    const Polylines drawn = Drawn(colour * (1.0f / 255.0f));
                    EXPECT_EQ(drawn, LiteralWire(m, tm, Point2(static_cast<float>(x), static_cast<float>(y)), size))
                        << what << ": mouse " << x << "," << y << " size " << size;
                    drawnSomething += drawn.empty() ? 0 : 1;
                }
        EXPECT_GT(drawnSomething, 8) << what;  // the comparison is not vacuous
    }

    SceneNode* grid_ = nullptr;
    SceneNode* tube_ = nullptr;
};

TEST_F(WireOverlayTest, DrawsTheFacesTheWholeMeshSearchFinds) {
    HostTraceScope hostTrace;
    ExpectSameAsLiteral(grid_, "grid");
    ExpectSameAsLiteral(tube_, "tube");
}

TEST_F(WireOverlayTest, FollowsMovedVerticesTransformsAndCameras) {
    HostTraceScope hostTrace;
    ExpectSameAsLiteral(grid_, "grid");
    MNMesh& m = *HostCtlPolyObjectOf(grid_)->PolyObjectMeshQuiet();
    m.v[40].p += Point3(2.5f, -1.5f, 0.0f);  // moved straight in the mesh, no change notice
    ExpectSameAsLiteral(grid_, "moved vertex");
    HostCtlSetNodeTransform(grid_, TransMatrix(Point3(-6.0f, -14.0f, 0.0f)));
    ExpectSameAsLiteral(grid_, "moved node");
    HostCtlCamera cam;
    cam.orthoWidth = 40.0f;
    cam.cameraTM = RotateYMatrix(0.4f) * TransMatrix(Point3(0.0f, 0.0f, 100.0f));
    ASSERT_TRUE(HostCtlSetViewportCamera(0, cam));
    ExpectSameAsLiteral(grid_, "turned camera");
    ExpectSameAsLiteral(tube_, "tube, turned camera");
}

TEST_F(WireOverlayTest, ANodeWithoutAPolyObjectDrawsNoWire) {
    HostTraceScope hostTrace;
    SceneNode* tri = AddSnapshot(PlaneMesh(-8, -8, 8, 8), "Tri");
    Mouse(16, 16);
    HostCtlClearDrawRecords(0);
    EXPECT_EQ(Call(MeshWVCDrawGizmo, {new Integer(0), new Integer(0), &true_value, new NodeValue(tri),
                                      new Point3Value(Point3(255, 0, 0))}),
              &ok);
    EXPECT_TRUE(HostCtlDrawnPolylines(0).empty());
    EXPECT_EQ(Screen(14, 14), (std::vector<std::uint8_t>{255, 255, 255}));  // the square is still drawn
}

}  // namespace
