// The host's records of mesh commands on both kinds of edited object: what undo leaves of the
// arrays, and undo then redo exact over sequences of commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/random.h"

#include "host/mesh/mnmesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "hostctl/hostctl.h"
#include "hostctl/mesh.h"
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

// Dividing one edge again and again, as inserting many vertices into it does: every division's
// record holds what that division changes, however long the two faces along the edge have
// grown, and undo returns the start.
TEST_P(MeshChangeTest, EachDivisionOfALongFacesEdgeHoldsOnlyItsChange) {
    Build(MakeQuadGrid(2, 2));
    MNMesh& m = Mesh();
    m.InitMap(1);
    const MNMesh before = m;
    const int edge = GridEdge(m, 2, 1, 1, 1, 0);  // between faces 0 and 1
    HostCtlBeginHold();
    std::vector<int> sizes;
    for (int k = 0; k < 400; ++k) {
        Divide(edge);
        sizes.push_back(HostCtlHeldRecords().back()->Size());
    }
    HostCtlAcceptHold("divisions");
    EXPECT_EQ(m.f[0].deg, 404);
    EXPECT_LE(sizes[399], sizes[10] + 64) << "record 10: " << sizes[10] << " bytes, record 399: " << sizes[399];
    const MNMesh after = m;
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(MeshDifference(before, m), "");
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(MeshDifference(after, m), "");
}

// ---- random sequences of commands ----------------------------------------------------------------

// A random live element of a level (1 vertex, 2 edge, 3 face), or -1.
int RandomLive(Random& rng, const MNMesh& m, int level) {
    const int n = level == 1 ? m.numv : (level == 2 ? m.nume : m.numf);
    if (n == 0) return -1;
    for (int tries = 0; tries < 20; ++tries) {
        const int i = rng.rand() % n;
        const bool dead = level == 1 ? m.v[static_cast<size_t>(i)].GetFlag(MN_DEAD)
                                     : (level == 2 ? m.e[static_cast<size_t>(i)].GetFlag(MN_DEAD)
                                                   : m.f[static_cast<size_t>(i)].GetFlag(MN_DEAD));
        if (!dead) return i;
    }
    return -1;
}

// A random selection of about one element in `one` at a level.
BitArray RandomSet(Random& rng, const MNMesh& m, int level, int one) {
    const int n = level == 1 ? m.numv : (level == 2 ? m.nume : m.numf);
    BitArray b(n);
    for (int i = 0; i < n; ++i)
        if (rng.rand() % one == 0) b.Set(i);
    return b;
}

// One random host command through the edited object's own route, at a random level with a
// random selection where it takes one.
void RandomCommand(Random& rng, HostCtlEditScene& scene) {
    MNMesh& m = *scene.mesh;
    EditablePolyObject* poly = scene.modifier ? nullptr : scene.poly;
    EditPolyModifier* mod = scene.modifier;
    auto select = [&](int level, const BitArray& set) {
        if (mod) mod->SetModifierSelection(level, set);
        else poly->SetSelection(level, set);
    };
    auto setLevel = [&](int level) {
        if (mod) mod->SetModifierSelectionLevel(level == 3 ? 4 : level);
        else poly->SetPolySelectionLevel(level);
    };
    switch (rng.rand() % 12) {
        case 0: {
            const int e = RandomLive(rng, m, 2);
            if (e < 0) break;
            const float t = 0.1f + 0.8f * static_cast<float>(rng.rand() % 100) / 100.0f;
            if (mod) {
                mod->DivideModifierEdge(e, t);
                mod->CommitPolyModifier(0);
            } else {
                poly->DividePolyEdge(e, t, rng.rand() % 2 == 0);
            }
            break;
        }
        case 1:
            select(2, RandomSet(rng, m, 2, 5));
            if (mod) mod->ModifierButtonOp(kModOpConnectEdge);
            else poly->ConnectEdges();
            break;
        case 2:
            select(1, RandomSet(rng, m, 1, 4));
            if (mod) mod->ModifierButtonOp(kModOpConnectVertex);
            else poly->ConnectVertices();
            break;
        case 3:
            select(2, RandomSet(rng, m, 2, 6));
            if (mod) mod->ModifierButtonOp(kModOpRemoveEdge);
            else poly->RemoveSelected(2);
            break;
        case 4:
            select(1, RandomSet(rng, m, 1, 8));
            if (mod) mod->ModifierButtonOp(kModOpRemoveVertex);
            else poly->RemoveSelected(1);
            break;
        case 5:
            select(3, RandomSet(rng, m, 3, 8));
            if (mod) mod->ModifierButtonOp(kModOpDeleteFace);
            else poly->DeletePolyFaces(3, MN_SEL, rng.rand() % 2 == 0);
            break;
        case 6:
            select(2, RandomSet(rng, m, 2, 10));
            if (mod) mod->ModifierButtonOp(kModOpCollapseEdge);
            else poly->CollapseSelected(2);
            break;
        case 7:
            select(3, RandomSet(rng, m, 3, 3));
            if (mod) {
                mod->SetTessellateByFace(rng.rand() % 2);
                mod->SetOperation("Tessellate");
                mod->CommitPolyModifier(0);
            } else {
                poly->SetTesselateBy(rng.rand() % 2);
                poly->Tessellate(3);
            }
            break;
        case 8: {
            const int level = rng.rand() % 2 ? 1 : 3;
            setLevel(level);
            select(level, RandomSet(rng, m, level, 4));
            const int kind = rng.rand() % 3;
            if (mod) {
                const int vert[] = {kModOpHideVertex, kModOpHideUnselectedVertex, kModOpUnhideAllVertex};
                const int face[] = {kModOpHideFace, kModOpHideUnselectedFace, kModOpUnhideAllFace};
                mod->ModifierButtonOp(level == 1 ? vert[kind] : face[kind]);
            } else if (kind == 0) {
                poly->HideSelection();
            } else if (kind == 1) {
                poly->HideUnselected();
            } else {
                poly->UnhideAll();
            }
            break;
        }
        case 9: {
            const Point3 p(static_cast<float>(rng.rand() % 7), static_cast<float>(rng.rand() % 7), 1.5f);
            if (mod) {
                mod->CreateModifierVertex(p);
                mod->CommitPolyModifier(0);
            } else {
                poly->CreatePolyVertex(p, true, rng.rand() % 2 == 0);
            }
            break;
        }
        case 10: {
            // A face over three vertices of which at least the first is new: never refused for
            // orientation unless two of them already share edges.
            const int a = m.numv;
            if (mod) {
                mod->CreateModifierVertex(Point3(-1.0f, -1.0f, 2.0f));
                mod->CommitPolyModifier(0);
            } else {
                poly->CreatePolyVertex(Point3(-1.0f, -1.0f, 2.0f), true, false);
            }
            const int b = RandomLive(rng, m, 1), c = RandomLive(rng, m, 1);
            if (b < 0 || c < 0 || b == c || b == a || c == a) break;
            const int corners[] = {a, b, c};
            if (mod) {
                Tab<int> t;
                for (int v : corners) t.Append(v);
                mod->CreateModifierFace(t);
                mod->CommitPolyModifier(0);
            } else {
                poly->CreatePolyFace(corners, 3, true);
            }
            break;
        }
        default: {
            const int level = 1 + rng.rand() % 3;
            select(level, RandomSet(rng, m, level, 3));
            break;
        }
    }
}

// The mesh on another sub-object level: states are compared without it (it is not an undo
// step).
MNMesh OnLevel(MNMesh m, int level) {
    m.selLevel = level;
    return m;
}

// Seeded random sequences, each step one to three commands in one transaction, over meshes with
// a map channel, hidden elements and elements left dead: undoing step by step passes every state
// before, exactly, and redoing step by step every state after.
TEST_P(MeshChangeTest, RandomSequencesUndoAndRedoExactly) {
    for (unsigned seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        HostCtlReset();
        Random rng;
        rng.srand(seed);
        MNMesh start = seed % 3 == 0 ? MakeCylinder(6, 3, true) : (seed % 3 == 1 ? MakeQuadGrid(5, 4) : MakeTorus(6, 4));
        start.InitMap(1);
        for (int i = 0; i < start.numv; ++i) start.v[static_cast<size_t>(i)].SetFlag(MN_SEL, rng.rand() % 4 == 0);
        for (int i = 0; i < start.numf; ++i) start.f[static_cast<size_t>(i)].SetFlag(MN_HIDDEN, rng.rand() % 9 == 0);
        if (seed % 4 == 0) {
            // Faces deleted without a collapse: dead elements the first compaction removes.
            start.DeleteFaceSet(MakeBits(start.numf, {1, 5}), true);
        }
        HostCtlEditScene& scene = Build(start);
        MNMesh& m = Mesh();
        std::vector<MNMesh> states{m};
        for (int step = 0; step < 10; ++step) {
            HostCtlBeginHold();
            const int commands = 1 + rng.rand() % 3;
            for (int c = 0; c < commands; ++c) RandomCommand(rng, scene);
            HostCtlAcceptHold("step");
            ASSERT_EQ(MeshIntegrityReport(m), "") << "step " << step;
            // A step that put no record left no undo step and changed nothing.
            if (HostCtlUndoDepth() == static_cast<int>(states.size())) states.push_back(m);
            else ASSERT_EQ(MeshDifference(OnLevel(states.back(), m.selLevel), m), "") << "step " << step;
        }
        ASSERT_EQ(HostCtlUndoDepth(), static_cast<int>(states.size()) - 1);
        for (size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(HostCtlUndo());
            ASSERT_EQ(MeshDifference(OnLevel(states[i - 1], m.selLevel), m), "") << "undo to state " << i - 1;
        }
        for (size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(HostCtlRedo());
            ASSERT_EQ(MeshDifference(OnLevel(states[i], m.selLevel), m), "") << "redo to state " << i;
        }
        // A second round over the same records.
        while (HostCtlUndo()) {
        }
        EXPECT_EQ(MeshDifference(OnLevel(states.front(), m.selLevel), m), "");
        while (HostCtlRedo()) {
        }
        EXPECT_EQ(MeshDifference(OnLevel(states.back(), m.selLevel), m), "");
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, MeshChangeTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
