/*
 * Gives each test a freshly reset host and builds the edited node it works on, and holds helpers
 * for the host trace and for image files. Build and WriteTestPng both clear the trace as they
 * finish, so a test that reads it afterwards sees only the calls made since.
 */
#include "scene/scene_fixture.h"

#include "host/bitmap/bitmap.h"
#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "hostctl/hostctl.h"

void SceneFixture::SetUp() {
    HostCtlReset();
    scene_ = HostCtlEditScene();
}

void SceneFixture::TearDown() { HostCtlReset(); }

// The hold is begun after the scene exists, so building it happens outside the transaction. The
// returned reference is to the fixture's own member, which the next Build overwrites.
HostCtlEditScene& SceneFixture::Build(const MNMesh& mesh, HostCtlEditKind kind, bool openHold) {
    scene_ = HostCtlBuildEditScene(mesh, kind);
    if (openHold) HostCtlBeginHold();
    HostTraceClear();
    return scene_;
}

std::vector<HostCtlEditKind> AllEditKinds() {
    return {HostCtlEditKind::kEditablePoly, HostCtlEditKind::kEditPolyModifier};
}

std::string EditKindParamName(const ::testing::TestParamInfo<HostCtlEditKind>& info) {
    return HostCtlEditKindName(info.param);
}

std::vector<std::string> TraceWithPrefix(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& r : HostTraceRecords())
        if (r.compare(0, prefix.size(), prefix) == 0) out.push_back(r);
    return out;
}

int TraceIndexOf(const std::string& record, int from) {
    const auto& recs = HostTraceRecords();
    // A negative start counts as 0 and one past the end finds nothing. Passing the last result
    // plus 1 finds the next equal record.
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(recs.size()); ++i)
        if (recs[static_cast<size_t>(i)] == record) return i;
    return -1;
}

std::string WriteTestPng(const std::string& path, int w, int h,
                         const std::function<BMM_Color_fl(int x, int y)>& pixel) {
    BitmapInfo info(w, h, kBitmapType32);
    Bitmap* bm = TheManager->CreateHostBitmap(info);
    std::vector<BMM_Color_fl> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[static_cast<size_t>(x)] = pixel(x, y);
        // The checks are EXPECT and not ASSERT, since gtest's fatal ones need a function returning
        // void; the steps after a failed one still run.
        EXPECT_EQ(bm->PutPixels(0, y, w, row.data()), 1);
    }
    BitmapInfo out(path.c_str());
    EXPECT_EQ(bm->OpenOutput(out), kBitmapStatusSuccess);
    EXPECT_EQ(bm->Write(out), kBitmapStatusSuccess);
    bm->Close(out);
    bm->DeleteThis();
    HostTraceClear();
    return path;
}
