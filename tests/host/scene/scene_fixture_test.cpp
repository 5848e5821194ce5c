// The scene fixture itself: one selected node, the chosen edited object, optional open hold.
#include <gtest/gtest.h>

#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/scene/interface.h"
#include "host/undo/hold.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"
#include "host_trace_scope.h"

namespace {

// Runs the checks on the shared scene fixture for both edit kinds: Build puts a mesh into the
// scene, then the tests reach the edited object through the host interface and compare it with
// what Scene(), Mesh() and Kind() report. The host is empty until a test calls Build.
class FixtureTest : public EditedObjectTest {};

TEST_P(FixtureTest, BuildsTheEditedObjectOfTheKind) {
    HostTraceScope hostTrace;
    // The true asks for an open hold, which the Holding check below relies on; the other test
    // leaves it out and finds none.
    Build(MakeQuadGrid(2, 1), true);
    Interface* ip = GetCOREInterface();
    EXPECT_TRUE(HostTraceRecords().empty()) << "building leaves no trace";
    ASSERT_EQ(ip->HostSelectedNodeCount(), 1);
    EXPECT_EQ(ip->HostSelectedNode(0), Scene().node);
    EditedObject* obj = ip->HostCurrentEditObject();
    EXPECT_EQ(obj, Scene().edited);
    EXPECT_TRUE(theHold.Holding());
    if (Kind() == HostCtlEditKind::kEditPolyModifier) {
        ASSERT_TRUE(IsModifier());
        auto* mi = static_cast<PolyModifierInterface*>(obj->FindInterface(kPolyModifierInterfaceId));
        ASSERT_NE(mi, nullptr);
        // Compares addresses: the interface must hand out the very mesh the fixture exposes, not
        // an equal copy.
        EXPECT_EQ(mi->PolyModifierMesh(nullptr), &Mesh());
        EXPECT_NE(&Mesh(), Scene().poly->PolyObjectMeshQuiet()) << "the modifier has a mesh of its own";
    } else {
        ASSERT_FALSE(IsModifier());
        auto* pi = static_cast<PolyObjectInterface*>(obj->FindInterface(kPolyObjectInterfaceId));
        ASSERT_NE(pi, nullptr);
        EXPECT_EQ(pi->PolyObjectMesh(), &Mesh());
    }
    EXPECT_EQ(Mesh().numf, 2);
}

TEST_P(FixtureTest, EachTestStartsFromAnEmptyHost) {
    EXPECT_EQ(GetCOREInterface()->HostCurrentEditObject(), nullptr);
    EXPECT_EQ(theHold.Nesting(), 0);
    EXPECT_EQ(HostCtlUndoDepth(), 0);
    Build(MakeCube());
    EXPECT_FALSE(theHold.Holding());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, FixtureTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
