// Test scene of the viewport canvas: a 32 x 32 orthographic viewport looking down -Z with one
// world unit per pixel, so that client pixel (i, j) covers world x in [i - 16, i - 15] and y in
// [15 - j, 16 - j]; image files written into a temporary folder; snapshot meshes built in code.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/bitmap/bitmap.h"
#include "host/mesh/mesh.h"
#include "host/scene/node.h"
#include "host/script/value.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "files/scratch_folder.h"
#include "scene/scene_fixture.h"
#include "script/values.h"
#include "shell/tool_state.h"
#include "texture/canvas_internal.h"
#include "texture/texture.h"

using namespace texture_detail;

namespace canvastest {

constexpr int kSize = 32;

using PixelFn = std::function<BMM_Color_fl(int x, int y)>;
using RgbFn = std::function<void(int x, int y, std::uint8_t rgb[3])>;

// World point at the centre of client pixel (i, j), on the plane z.
inline Point3 WorldAt(float i, float j, float z = 0.0f) { return Point3(i - 16.0f, 16.0f - j, z); }

// A triangle mesh of the rectangle of world x in [x0, x1] and y in [y0, y1] at height z, two
// triangles (0,1,2) and (0,2,3) facing +Z, with channel 1 mapping it onto [u0, u1] x [v0, v1].
inline ::Mesh PlaneMesh(float x0, float y0, float x1, float y1, float z = 0.0f, float u0 = 0.0f,
                        float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
    ::Mesh m;
    m.setNumVerts(4);
    m.verts = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    m.setNumFaces(2);
    m.faces[0].setVerts(0, 1, 2);
    m.faces[1].setVerts(0, 2, 3);
    m.setNumMaps(2);
    m.setMapSupport(1);
    m.setNumMapVerts(1, 4);
    UVVert* tv = m.mapVerts(1);
    tv[0] = UVVert(u0, v0, 0.0f);
    tv[1] = UVVert(u1, v0, 0.0f);
    tv[2] = UVVert(u1, v1, 0.0f);
    tv[3] = UVVert(u0, v1, 0.0f);
    TVFace* tf = m.mapFaces(1);
    tf[0].setTVerts(0, 1, 2);
    tf[1].setTVerts(0, 2, 3);
    return m;
}

// Appends a triangle of three new vertices (and map vertices) to a mesh.
inline void AddTriangle(::Mesh& m, const Point3& a, const Point3& b, const Point3& c) {
    const int nv = m.numVerts, nf = m.numFaces, nt = m.getNumMapVerts(1);
    m.setNumVerts(nv + 3);
    m.verts[static_cast<size_t>(nv)] = a;
    m.verts[static_cast<size_t>(nv + 1)] = b;
    m.verts[static_cast<size_t>(nv + 2)] = c;
    m.setNumFaces(nf + 1);
    m.faces[static_cast<size_t>(nf)].setVerts(nv, nv + 1, nv + 2);
    if (m.mapSupport(1)) {
        m.setNumMapVerts(1, nt + 3);
        m.mapFaces(1)[nf].setTVerts(nt, nt + 1, nt + 2);
    }
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostCtlReset();
        ResetToolState();
        ASSERT_TRUE(scratch_.Create("mw_canvas"));
        dir_ = scratch_.Dir();
        ASSERT_TRUE(HostCtlSetViewportSize(0, kSize, kSize));
        HostCtlCamera cam;
        cam.orthoWidth = static_cast<float>(kSize);
        cam.cameraTM = TransMatrix(Point3(0.0f, 0.0f, 100.0f));
        ASSERT_TRUE(HostCtlSetViewportCamera(0, cam));
        HostCtlSetViewportBackgroundColor(0, 0, 0, 0);
        // The canvas copies the window image: redraws show the known background, not the scene.
        HostCtlSetSceneDrawing(false);
        SetBackground([](int x, int y, std::uint8_t rgb[3]) {
            rgb[0] = static_cast<std::uint8_t>(x * 8);
            rgb[1] = static_cast<std::uint8_t>(y * 8);
            rgb[2] = 40;
        });
    }
    void TearDown() override {
        ResetToolState();
        HostCtlReset();
        scratch_.Remove();
    }

    void SetBackground(const RgbFn& fn) {
        HostCtlImage img;
        img.width = img.height = kSize;
        img.rgb.resize(static_cast<size_t>(kSize * kSize * 3));
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) fn(x, y, &img.rgb[static_cast<size_t>((y * kSize + x) * 3)]);
        ASSERT_TRUE(HostCtlSetViewportBackground(0, img));
    }
    void SetUniformBackground(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        SetBackground([=](int, int, std::uint8_t rgb[3]) {
            rgb[0] = r;
            rgb[1] = g;
            rgb[2] = b;
        });
    }

    // Writes an 8-bit image file of w x h pixels.
    std::string WriteImage(const std::string& name, int w, int h, const PixelFn& pixel) {
        return WriteTestPng(dir_ + "/" + name, w, h, pixel);
    }
    std::string WhiteBrush(int size) {
        return WriteImage("white" + std::to_string(size) + ".png", size, size,
                          [](int, int) { return BMM_Color_fl(1, 1, 1, 1); });
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    SceneNode* AddSnapshot(const ::Mesh& m, const std::string& name = "Snapshot") { return HostCtlAddTriNode(name, m); }
    ::Mesh& Evaluated(SceneNode* node) { return *node->NodeWorldState(0).TriMesh(); }

    // ---- calls -------------------------------------------------------------------------------
    Value* Setup(const std::string& brush, int size, SceneNode* node) {
        return Call(MeshWVCSetup, {new String(brush), new Integer(size), new NodeValue(node)});
    }
    static void Mouse(int x, int y) { ASSERT_TRUE(HostCtlSetCursorClientPos(0, x, y)); }
    static Value* Draw(const Point3& color, float opacity, int mode, int source) {
        return Call(MeshWVCDraw, {new Point3Value(color), new Float(opacity), new Integer(mode), new Integer(source),
                                  &false_value});
    }
    static Value* Clone(float opacity, const Point2& from, const Point2& to) {
        return Call(MeshWVCClone, {new Float(opacity), new Point2Value(from), new Point2Value(to), &false_value});
    }
    static Value* Erase(float opacity) { return Call(MeshWVCErase, {new Float(opacity), &false_value}); }

    // ---- reading -----------------------------------------------------------------------------
    static BMM_Color_fl Pixel(const Bitmap* bm, int x, int y) {
        BMM_Color_fl px(-1, -1, -1, -1);
        EXPECT_EQ(bm->GetPixels(x, y, 1, &px), 1) << "pixel " << x << "," << y;
        return px;
    }
    static BMM_Color_fl CanvasPixel(int x, int y) { return Pixel(Canvas().canvasBitmap, x, y); }
    static BMM_Color_fl ReferencePixel(int x, int y) { return Pixel(Canvas().referenceBitmap, x, y); }
    static std::vector<std::uint8_t> Screen(int x, int y) {
        std::uint8_t rgb[3] = {0, 0, 0};
        EXPECT_TRUE(HostCtlFramebufferPixel(0, x, y, rgb));
        return {rgb[0], rgb[1], rgb[2]};
    }
    // The whole canvas as floats, for before/after comparisons.
    static std::vector<float> CanvasDump() {
        std::vector<float> out;
        const Bitmap* bm = Canvas().canvasBitmap;
        if (!bm) return out;
        std::vector<BMM_Color_fl> row(static_cast<size_t>(bm->Width()));
        for (int y = 0; y < bm->Height(); ++y) {
            bm->GetPixels(0, y, bm->Width(), row.data());
            for (const auto& p : row) out.insert(out.end(), {p.r, p.g, p.b, p.a});
        }
        return out;
    }

    ScratchFolder scratch_;
    std::string dir_;  // scratch_.Dir()
};

inline float Byte(int v) { return static_cast<float>(v) / 255.0f; }

}  // namespace canvastest
