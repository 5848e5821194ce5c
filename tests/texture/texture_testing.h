// Test helpers of the texture tools: a fresh host per test, poly nodes with hand-made UVs, calls,
// and the frame-buffer windows' pixels as 8-bit levels.
#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/bitmap/bitmap.h"
#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "files/scratch_folder.h"
#include "scene/scene_fixture.h"
#include "script/values.h"

namespace textest {

inline Value* Node(SceneNode* n) { return new NodeValue(n); }

// The 8-bit level a channel value is stored as (clamped to 0..1, nearest level).
inline int Level(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<int>(v * 255.0f + 0.5f);
}

// The pixels of a bitmap as 8-bit levels, one vector (r, g, b, a) per pixel, top row first.
struct Levels {
    int width = 0, height = 0;
    std::vector<int> px;  // 4 per pixel
    int R(int x, int y) const { return px[Index(x, y)]; }
    int G(int x, int y) const { return px[Index(x, y) + 1]; }
    int B(int x, int y) const { return px[Index(x, y) + 2]; }
    int A(int x, int y) const { return px[Index(x, y) + 3]; }
    size_t Index(int x, int y) const { return (static_cast<size_t>(y) * width + x) * 4; }
};

inline Levels LevelsOf(Bitmap* bm) {
    Levels out;
    out.width = bm->Width();
    out.height = bm->Height();
    std::vector<BMM_Color_fl> row(static_cast<size_t>(out.width));
    for (int y = 0; y < out.height; ++y) {
        EXPECT_EQ(bm->GetPixels(0, y, out.width, row.data()), 1);
        for (const BMM_Color_fl& c : row)
            for (float ch : {c.r, c.g, c.b, c.a}) out.px.push_back(Level(ch));
    }
    return out;
}

// A grid whose channel 1 holds the positions' x and y as UVs.
inline void UVFromPositions(MNMesh& m, int channel = 1) { m.InitMap(channel); }

// A fresh host and a scratch folder per test.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostCtlReset();
        ASSERT_TRUE(scratch_.Create("mw_texture"));
        dir_ = scratch_.Dir();
    }
    void TearDown() override {
        HostCtlReset();
        scratch_.Remove();
    }

    // Writes a PNG of w x h pixels through the host's bitmap files; the trace starts empty after.
    std::string WritePng(const std::string& name, int w, int h,
                         const std::function<BMM_Color_fl(int x, int y)>& pixel) {
        return WriteTestPng(dir_ + "/" + name, w, h, pixel);
    }
    std::string Dir() const { return dir_; }

    SceneNode* PolyNode(const MNMesh& m, const std::string& name = "Baked") {
        return HostCtlAddPolyNode(name, m);
    }

    // The one window shown since the test began, with its title and display arguments checked.
    Levels ShownLevels(const std::string& title) {
        const std::vector<HostCtlShownBitmap> shown = HostCtlShownBitmaps();
        EXPECT_EQ(shown.size(), 1u);
        if (shown.empty()) return Levels();
        const HostCtlShownBitmap& w = shown.back();
        EXPECT_EQ(w.title, title);
        // Position code 5, not autonomous, with a save button, no crop callback, no clone.
        EXPECT_EQ(w.position, 5);
        EXPECT_FALSE(w.autonomous);
        EXPECT_TRUE(w.saveButton);
        EXPECT_EQ(w.cropCallback, nullptr);
        EXPECT_EQ(w.cloneSource, nullptr);
        return LevelsOf(w.bitmap);
    }
    Bitmap* ShownBitmap() {
        const std::vector<HostCtlShownBitmap> shown = HostCtlShownBitmaps();
        return shown.empty() ? nullptr : shown.back().bitmap;
    }

    static int TraceCount(const std::string& prefix) {
        int n = 0;
        for (const std::string& r : HostTraceRecords())
            if (r.compare(0, prefix.size(), prefix) == 0) ++n;
        return n;
    }
    static int TraceIndex(const std::string& prefix) {
        const std::vector<std::string>& recs = HostTraceRecords();
        for (size_t i = 0; i < recs.size(); ++i)
            if (recs[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
        return -1;
    }

private:
    ScratchFolder scratch_;
    std::string dir_;  // scratch_.Dir()
};

}  // namespace textest
