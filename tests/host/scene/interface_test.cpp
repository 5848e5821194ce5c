// The core interface: Modify panel, selection, time, prompts, redraws, settings, instances.
#include <gtest/gtest.h>

#include "host/core/trace.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/scene/interface.h"
#include "host/scene/node.h"
#include "host/script/thread.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"
#include "host_trace_scope.h"

namespace {

// Drives the core interface object from both sides: HostCtl calls set host state that the
// interface reads back, and interface calls leave records that HostCtl returns. Selection, time,
// prompts and redraw records belong to the host, so the fixture resets it before and after each
// case. Two cases loop over tables, one of edited object kinds and one of class id pairs.
class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override { HostCtlReset(); }
    void TearDown() override { HostCtlReset(); }
    // Set while the fixture is constructed, before SetUp runs, so the tests rely on a reset
    // leaving the interface object in place.
    Interface* ip = GetCOREInterface();
};

TEST_F(InterfaceTest, ScriptInterfaceIsTheCoreInterface) { EXPECT_EQ(MAXScript_interface, GetCOREInterface()); }

TEST_F(InterfaceTest, EmptySceneHasNoEditObjectAndNoSelection) {
    EXPECT_EQ(ip->HostCurrentEditObject(), nullptr);
    EXPECT_EQ(ip->HostSelectedNodeCount(), 0);
    EXPECT_EQ(ip->HostSelectedNode(0), nullptr);
}

TEST_F(InterfaceTest, SelectedNodesInOrderWithoutDuplicates) {
    SceneNode* a = HostCtlAddNode("a");
    SceneNode* b = HostCtlAddNode("b");
    // The null entry is skipped and the second b is dropped, so four entries give two nodes. The
    // order is that of first appearance in the list, b then a, not the order of creation.
    HostCtlSelectNodes({b, nullptr, a, b});
    ASSERT_EQ(ip->HostSelectedNodeCount(), 2);
    EXPECT_EQ(ip->HostSelectedNode(0), b);
    EXPECT_EQ(ip->HostSelectedNode(1), a);
    // An index past the end or below zero gives null.
    EXPECT_EQ(ip->HostSelectedNode(2), nullptr);
    EXPECT_EQ(ip->HostSelectedNode(-1), nullptr);
    HostCtlClearSelection();
    EXPECT_EQ(ip->HostSelectedNodeCount(), 0);
}

TEST_F(InterfaceTest, EditSceneShowsTheChosenObject) {
    struct Case {
        HostCtlEditKind kind;
        PluginClassId id;
    };
    const Case cases[] = {{HostCtlEditKind::kEditablePoly, kEditablePolyClassId},
                          {HostCtlEditKind::kEditPolyModifier, kEditPolyModifierClassId}};
    for (const Case& c : cases) {
        // Drops the scene of the previous pass, so that the selection count below is 1 for both
        // kinds.
        HostCtlReset();
        HostCtlEditScene s = HostCtlBuildEditScene(MakeQuadGrid(2, 2), c.kind);
        EditedObject* obj = ip->HostCurrentEditObject();
        // Must be an ASSERT, because the pointer is dereferenced two lines down.
        ASSERT_NE(obj, nullptr) << HostCtlEditKindName(c.kind);
        EXPECT_EQ(obj, s.edited);
        EXPECT_EQ(obj->ObjectClassId(), c.id);
        EXPECT_EQ(ip->HostSelectedNodeCount(), 1);
        EXPECT_EQ(ip->HostSelectedNode(0), s.node);
        EXPECT_EQ(s.mesh->numf, 4);
    }
}

TEST_F(InterfaceTest, ScriptTimeFollowsTheTimeContextElseTheHostTime) {
    HostCtlSetCurrentTime(160);
    EXPECT_EQ(ip->HostCurrentTime(), 160);
    EXPECT_EQ(ScriptCurrentTime(), 160);
    // The thread's time context overrides the script clock only: the script reads 4800 while the
    // host stays at 160.
    ScriptThread().time_context_active = true;
    ScriptThread().time_context = 4800;
    EXPECT_EQ(ScriptCurrentTime(), 4800);
    EXPECT_EQ(ip->HostCurrentTime(), 160);
    // Clearing the flag is enough. The 4800 is still stored but no longer used.
    ScriptThread().time_context_active = false;
    EXPECT_EQ(ScriptCurrentTime(), 160);
}

TEST_F(InterfaceTest, PromptsStackAndPopOnEmptyDoesNothing) {
    // Popping an empty stack must leave no debt: both pushes that follow have to show up.
    ip->HostPopPrompt();
    ip->HostPushPrompt("Quorble");
    ip->HostPushPrompt("second");
    EXPECT_EQ(HostCtlPrompts(), std::vector<std::string>({"Quorble", "second"}));
    ip->HostPopPrompt();
    EXPECT_EQ(HostCtlPrompts(), std::vector<std::string>({"Quorble"}));
    // A null prompt still takes a place on the stack, as an empty string. Were it ignored, the
    // last entry would be "Quorble".
    ip->HostPushPrompt(nullptr);
    EXPECT_EQ(HostCtlPrompts().back(), "");
}

TEST_F(InterfaceTest, RedrawsAreRecordedWithTimeAndFlags) {
    ip->HostRedrawViews(80, 8, nullptr);
    // Leaves the flags to their default, which the last check expects to be 0.
    ip->HostRedrawViews(0);
    const auto r = HostCtlRedraws();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].time, 80);
    EXPECT_EQ(r[0].flags, 8);
    EXPECT_EQ(r[1].flags, 0);
}

TEST_F(InterfaceTest, MousePointBlockedIsSettable) {
    EXPECT_FALSE(ip->HostMousePointBlocked());
    HostCtlSetMousePointBlocked(true);
    EXPECT_TRUE(ip->HostMousePointBlocked());
}

TEST_F(InterfaceTest, VertexWriteSettingSetsAreTraced) {
    HostTraceScope hostTrace;
    HostCtlSetVertexWriteModeSetting(2);
    // Clears what the setup recorded, so the expected list begins with the read on the next line.
    HostTraceClear();
    const int saved = ip->VertexWriteModeSetting();
    ip->SetVertexWriteModeSetting(4);
    // Reading through HostCtl adds no record: the list below holds a single Get, the one made
    // through the interface.
    EXPECT_EQ(HostCtlVertexWriteModeSetting(), 4);
    ip->SetVertexWriteModeSetting(saved);
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(HostTraceRecords(), std::vector<std::string>({"GetVertexWriteModeSetting",
                                                            "SetVertexWriteModeSetting 4",
                                                            "SetVertexWriteModeSetting 2"}));
}

TEST_F(InterfaceTest, ReleasesAreCounted) {
    ip->HostReleaseInterface();
    ip->HostReleaseInterface();
    EXPECT_EQ(HostCtlReleaseInterfaceCount(), 2);
}

TEST_F(InterfaceTest, CreateInstanceByClass) {
    const PluginClassId registered{0x1234, 0x5678};
    // Has to come before the loop, since the third row expects this class to be creatable.
    HostCtlRegisterModifierClass(registered);
    struct Case {
        SClass_ID superclass;
        PluginClassId id;
        bool made;
    };
    // Superclass and class id must match as a pair. The false rows cover an unknown id, two known
    // ids under the wrong superclass and a superclass of zero.
    const Case cases[] = {
        {kModifierSuperClassId, kEditPolyModifierClassId, true},
        {kModifierSuperClassId, kPassModifierClassId, true},
        {kModifierSuperClassId, registered, true},
        {kGeomObjectSuperClassId, kEditablePolyClassId, true},
        {kModifierSuperClassId, PluginClassId(0x1, 0x1), false},
        {kGeomObjectSuperClassId, kEditPolyModifierClassId, false},
        {kModifierSuperClassId, kEditablePolyClassId, false},
        {0x0, kPassModifierClassId, false},
    };
    for (const Case& c : cases) {
        BaseObject* obj = ip->HostCreateInstance(c.superclass, c.id);
        EXPECT_EQ(obj != nullptr, c.made) << c.superclass << " " << c.id.a;
        // Rows that expect null end here, and a row that wrongly got null is not dereferenced.
        if (!obj) continue;
        EXPECT_EQ(obj->ClassIdOf(), c.id);
        EXPECT_EQ(obj->SuperClassId(), c.superclass);
    }
    // Matching ids do not prove the C++ type, so the cast checks the object itself.
    BaseObject* mod = ip->HostCreateInstance(kModifierSuperClassId, kEditPolyModifierClassId);
    EXPECT_NE(dynamic_cast<EditPolyModifier*>(mod), nullptr);
}

}  // namespace
