// mwhost's viewport camera: by default the whole mesh is in view, in front of a perspective
// camera; the options move either end or make it orthographic.
#include "app/mwhost/camera.h"

#include <gtest/gtest.h>

#include "app/mwhost/samples.h"
#include "host/mesh/mnmesh.h"
#include "host/view/viewport.h"
#include "hostctl/hostctl.h"
#include "hostctl/view.h"

namespace {

struct CameraCase {
    const char* name;
    const char* sample;
    CameraOptions options;
    bool perspective;
};

CameraOptions Sized(int w, int h) {
    CameraOptions c;
    c.width = w;
    c.height = h;
    return c;
}
CameraOptions Ortho(float width) {
    CameraOptions c;
    c.orthoWidth = width;
    return c;
}
CameraOptions NarrowFov(float degrees) {
    CameraOptions c;
    c.fovDegrees = degrees;
    return c;
}

const CameraCase kCameras[] = {
    {"TorusDefault", "torus", CameraOptions(), true},
    {"BoxDefault", "box", CameraOptions(), true},
    {"LongGrid", "grid:40,2", CameraOptions(), true},
    {"TallViewport", "cylinder", Sized(200, 600), true},
    {"WideViewport", "torus", Sized(900, 100), true},
    {"NarrowFieldOfView", "box", NarrowFov(10.0f), true},
    // The torus's bounding sphere (radius about 18.7) fits 60 x 45 units.
    {"Orthographic", "torus", Ortho(60.0f), false},
};

class CameraTest : public ::testing::TestWithParam<CameraCase> {
protected:
    void SetUp() override { HostCtlReset(); }
    void TearDown() override { HostCtlReset(); }
};

// Checks that every vertex of `mesh` is in front of viewport 0's camera and on screen, spanning
// a good part of the narrower side.
void ExpectMeshInView(const MNMesh& mesh, const CameraOptions& options, bool perspective);

TEST_P(CameraTest, TheWholeMeshIsInViewInFrontOfTheCamera) {
    const CameraCase& c = GetParam();
    MNMesh mesh;
    std::string error;
    ASSERT_TRUE(BuildSample(c.sample, &mesh, &error)) << error;
    ASSERT_TRUE(SetUpCamera(c.options, mesh, &error)) << error;
    ExpectMeshInView(mesh, c.options, c.perspective);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraTest, ::testing::ValuesIn(kCameras),
                         [](const ::testing::TestParamInfo<CameraCase>& i) { return std::string(i.param.name); });

// Meshes far beyond the sizes where a float squared extent overflows are framed as well.
TEST_F(CameraTest, MeshesOfAnyFiniteExtentAreFramed) {
    struct Case {
        const char* name;
        float scale, offset;
    };
    const Case cases[] = {
        {"Small", 1e-4f, 0.0f},
        {"Extent1e25", 1e24f, 0.0f},
        {"Extent1e37", 1e36f, 0.0f},
        {"FarOffCentre", 1e35f, 2e37f},
        {"Extent1e38", 1e37f, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MNMesh mesh;
        std::string error;
        ASSERT_TRUE(BuildSample("box:2", &mesh, &error)) << error;
        for (int i = 0; i < mesh.numv; ++i) mesh.P(i) = mesh.P(i) * k.scale + Point3(k.offset, -k.offset, k.offset);
        ASSERT_TRUE(SetUpCamera(CameraOptions(), mesh, &error)) << error;
        ExpectMeshInView(mesh, CameraOptions(), true);
    }
}

// So near the end of the float range that no eye sees the whole box, the camera is still set,
// looking at its centre.
TEST_F(CameraTest, AMeshAtTheFloatLimitIsNotRefused) {
    MNMesh mesh;
    std::string error;
    ASSERT_TRUE(BuildSample("box:1", &mesh, &error)) << error;
    for (int i = 0; i < mesh.numv; ++i) mesh.P(i) = mesh.P(i) * 6e37f;
    ASSERT_TRUE(SetUpCamera(CameraOptions(), mesh, &error)) << error;
    ViewportGraphics* gw = HostCtlViewport(0)->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());
    const IPoint3 s = gw->WorldToScreen(Point3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(s.x, 320, 1);
    EXPECT_NEAR(s.y, 240, 1);
}

void ExpectMeshInView(const MNMesh& mesh, const CameraOptions& options, bool perspective) {
    struct {
        CameraOptions options;
        bool perspective;
    } c{options, perspective};
    HostViewport* vp = HostCtlViewport(0);
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->ClientWidth(), c.options.width);
    EXPECT_EQ(vp->ClientHeight(), c.options.height);
    EXPECT_EQ(vp->IsPerspective(), c.perspective);
    ViewportGraphics* gw = vp->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());
    const Matrix3 view = vp->ViewportViewMatrix();
    int minX = c.options.width, maxX = -1, minY = c.options.height, maxY = -1;
    for (int i = 0; i < mesh.numv; ++i) {
        EXPECT_LT((mesh.P(i) * view).z, 0.0f) << "vertex " << i << " is not in front of the camera";
        const IPoint3 s = gw->WorldToScreen(mesh.P(i));
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    EXPECT_GE(minX, 0);
    EXPECT_LT(maxX, c.options.width);
    EXPECT_GE(minY, 0);
    EXPECT_LT(maxY, c.options.height);
    // And it is not a speck: the mesh spans a good part of the narrower side.
    const int span = std::max(maxX - minX, maxY - minY);
    EXPECT_GT(span, std::min(c.options.width, c.options.height) / 3);
}

TEST_F(CameraTest, EyeAndTargetOptionsPlaceTheCamera) {
    MNMesh mesh;
    std::string error;
    ASSERT_TRUE(BuildSample("grid:4,4", &mesh, &error)) << error;
    CameraOptions c;
    c.hasTarget = true;
    c.target = Point3(1.0f, 3.0f, 0.0f);
    ASSERT_TRUE(SetUpCamera(c, mesh, &error)) << error;
    ViewportGraphics* gw = HostCtlViewport(0)->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());
    // The target is in the middle of the view.
    IPoint3 s = gw->WorldToScreen(c.target);
    EXPECT_NEAR(s.x, c.width / 2, 1);
    EXPECT_NEAR(s.y, c.height / 2, 1);

    c.hasEye = true;
    c.eye = Point3(2.0f, 2.0f, 30.0f);
    ASSERT_TRUE(SetUpCamera(c, mesh, &error)) << error;
    const WorldRay ray = HostCtlViewport(0)->ViewportRayAt(c.width / 2.0f, c.height / 2.0f);
    EXPECT_NEAR(ray.p.x, 2.0f, 1e-4f);
    EXPECT_NEAR(ray.p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(ray.p.z, 30.0f, 1e-4f);
    s = gw->WorldToScreen(c.target);
    EXPECT_NEAR(s.x, c.width / 2, 1);
    EXPECT_NEAR(s.y, c.height / 2, 1);
}

}  // namespace
