// The host's records of mesh commands on both kinds of edited object: what undo leaves of the
// arrays, and undo then redo exact over sequences of commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/mesh/mnmesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"
#include "scene_testing.h"

namespace {

class MeshChangeTest : public EditedObjectTest {
protected:
    // Divides edge `edge` at the middle, through the edited object's own route.
    void Divide(int edge) {
        if (Scene().modifier) {
            Scene().modifier->DivideModifierEdge(edge, 0.5f, nullptr);
            Scene().modifier->CommitPolyModifier(0);
        } else {
            Scene().poly->DividePolyEdge(edge, 0.5f, true);
        }
    }
    void RemoveSelectedEdges() {
        if (Scene().modifier) Scene().modifier->ModifierButtonOp(kModOpRemoveEdge);
        else Scene().poly->RemoveSelected(MNM_SL_EDGE);
    }
};

struct Capacities {
    size_t v, e, f, vedg, vfac;
};
Capacities CapacitiesOf(const MNMesh& m) {
    return {m.v.capacity(), m.e.capacity(), m.f.capacity(), m.vedg.capacity(), m.vfac.capacity()};
}

// The undo of a command that compacts the arrays expands them again in their own storage: the
// next command that adds an element finds the room it had before.
TEST_P(MeshChangeTest, UndoOfACompactingCommandKeepsTheArraysRoom) {
    Build(MakeQuadGrid(4, 4));
    MNMesh& m = Mesh();
    HostCtlBeginHold();
    Divide(0);  // grows every array past its built size
    HostCtlAcceptHold("divide");
    const Capacities grown = CapacitiesOf(m);
    ASSERT_GT(grown.v, static_cast<size_t>(m.numv));
    m.EdgeSelect(MakeBits(m.nume, {GridEdge(m, 4, 1, 1, 1, 2), GridEdge(m, 4, 2, 2, 3, 2)}));
    const MNMesh before = m;
    HostCtlBeginHold();
    RemoveSelectedEdges();
    HostCtlAcceptHold("remove");
    ASSERT_LT(m.nume, before.nume);
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(MeshDifference(before, m), "");
    const Capacities now = CapacitiesOf(m);
    EXPECT_GE(now.v, grown.v);
    EXPECT_GE(now.e, grown.e);
    EXPECT_GE(now.f, grown.f);
    EXPECT_GE(now.vedg, grown.vedg);
    EXPECT_GE(now.vfac, grown.vfac);
    ASSERT_TRUE(HostCtlRedo());
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(MeshDifference(before, m), "");
    EXPECT_GE(m.e.capacity(), grown.e);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, MeshChangeTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
