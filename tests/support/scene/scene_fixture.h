// Scene fixtures: a fresh host per test with one selected node carrying the chosen kind of
// edited object (an Editable Poly, or an Edit Poly modifier over one), shown in the Modify panel,
// optionally inside an open undo hold.
//
//   class MyToolTest : public EditedObjectTest {};
//   TEST_P(MyToolTest, Works) { Build(MakeQuadGrid(2, 2)); ... Mesh() ... }
//   INSTANTIATE_TEST_SUITE_P(BothKinds, MyToolTest, ::testing::ValuesIn(AllEditKinds()),
//                            EditKindParamName);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostctl/scene.h"

class MNMesh;
struct BMM_Color_fl;

// One selected node and its edited object for a fixed kind.
class SceneFixture : public ::testing::Test {
protected:
    // HostCtlReset before and after every test.
    void SetUp() override;
    void TearDown() override;

    // Builds the scene over a copy of `mesh`; with `openHold` a transaction is begun (the test
    // may accept or cancel it; an open one is dropped by the reset after the test).
    HostCtlEditScene& Build(const MNMesh& mesh, HostCtlEditKind kind, bool openHold = false);

    // The edited object's mesh (the modifier's for the modifier kind).
    MNMesh& Mesh() { return *scene_.mesh; }
    bool IsModifier() const { return scene_.modifier != nullptr; }
    HostCtlEditScene& Scene() { return scene_; }

private:
    HostCtlEditScene scene_;
};

// The same, parameterised over both kinds of edited object.
class EditedObjectTest : public SceneFixture, public ::testing::WithParamInterface<HostCtlEditKind> {
protected:
    HostCtlEditKind Kind() const { return GetParam(); }
    HostCtlEditScene& Build(const MNMesh& mesh, bool openHold = false) {
        return SceneFixture::Build(mesh, GetParam(), openHold);
    }
};

std::vector<HostCtlEditKind> AllEditKinds();
std::string EditKindParamName(const ::testing::TestParamInfo<HostCtlEditKind>& info);

// Host call trace records that start with `prefix`, in order.
std::vector<std::string> TraceWithPrefix(const std::string& prefix);
// Position of the first trace record equal to `record` at or after `from`, or -1.
int TraceIndexOf(const std::string& record, int from = 0);

// Writes a PNG of w x h pixels to `path` through the host's bitmap files (failures are test
// failures); the host trace is cleared after. Returns the path.
std::string WriteTestPng(const std::string& path, int w, int h,
                         const std::function<BMM_Color_fl(int x, int y)>& pixel);
