// Nodes, derived objects, evaluated states, and object identities.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/scene/interface.h"
#include "host/scene/node.h"
#include "host/scene/poly.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"
#include "mesh/trimesh_compare.h"

namespace {

// Checks how a scene node turns the object it refers to into a triangle mesh, and how objects and
// modifiers identify themselves. A node's world state evaluates its object, through a modifier
// where there is one, and the resulting mesh is kept between calls until a change notice makes it
// out of date. Tests therefore evaluate, edit, notify and evaluate again, in that order. The
// second fixture stresses the same path with seeded random edits, comparing the kept mesh with one
// triangulated from scratch. Both fixtures reset the shared host around each test.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { HostCtlReset(); }
    void TearDown() override { HostCtlReset(); }
};

TEST_F(NodeTest, TransformKeysApplyAtOrBeforeTheTime) {
    SceneNode* n = HostCtlAddNode("n");
    EXPECT_TRUE(n->NodeObjectTransform(0).IsIdentity());
    // A transform set without a time holds at any time, here at 999.
    HostCtlSetNodeTransform(n, TransMatrix(Point3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(n->NodeObjectTransform(999).GetTrans(), Point3(1.0f, 2.0f, 3.0f));
    HostCtlSetNodeTransformAt(n, 100, TransMatrix(Point3(10.0f, 0.0f, 0.0f)));
    HostCtlSetNodeTransformAt(n, 200, TransMatrix(Point3(20.0f, 0.0f, 0.0f)));
    struct Case {
        TimeValue t;
        float x;
    };
    // Keys step and do not blend: 199 still gives 10, and 200 gives 20. Before the first key its
    // value already applies, so time 0 gives 10 and not the 1 set earlier without a time.
    for (const Case& c : {Case{0, 10.0f}, Case{100, 10.0f}, Case{199, 10.0f}, Case{200, 20.0f}, Case{5000, 20.0f}})
        EXPECT_EQ(n->NodeObjectTransform(c.t).GetTrans().x, c.x) << c.t;
}

TEST_F(NodeTest, WorldStateIsTheTriangulatedObjectWithVertexOrderKept) {
    const MNMesh poly = MakeMixedPatch();  // quad, pentagon, triangle
    SceneNode* n = HostCtlAddPolyNode("p", poly);
    ObjectState os = n->NodeWorldState(0);
    Mesh* mesh = os.TriMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->numVerts, poly.numv);
    // Triangulation adds no vertices and keeps their indices, so index i means the same point in
    // both meshes.
    for (int i = 0; i < poly.numv; ++i) EXPECT_EQ(mesh->verts[static_cast<size_t>(i)], poly.P(i));
    // A face with n corners gives n - 2 triangles: 2 for the quad, 3 for the pentagon and 1 for
    // the triangle.
    EXPECT_EQ(mesh->numFaces, 2 + 3 + 1);
}

TEST_F(NodeTest, WorldStateWithTheModifierShowsTheModifierMesh) {
    HostCtlEditScene s = HostCtlBuildEditScene(MakeQuadGrid(2, 1), HostCtlEditKind::kEditPolyModifier);
    // Two quads, two triangles each.
    EXPECT_EQ(s.node->NodeWorldState(0).TriMesh()->numFaces, 4);
    // The set is sized to the mesh's face count, with only face 0 in it.
    BitArray one = MakeBits(s.mesh->numf, {0});
    s.modifier->SetModifierSelection(3, one);
    s.modifier->ModifierButtonOp(kModOpDeleteFace);
    EXPECT_EQ(s.node->NodeWorldState(0).TriMesh()->numFaces, 2);
    // The deletion lives in the modifier. The node shows one quad as two triangles, while the
    // object below still has both of its quads.
    EXPECT_EQ(s.poly->PolyObjectMesh()->numf, 2) << "the base object keeps its faces";
}

TEST_F(NodeTest, EvaluatedMeshPersistsUntilTheObjectChanges) {
    SceneNode* n = HostCtlAddPolyNode("p", MakeQuadGrid(2, 2));
    Mesh* first = n->NodeWorldState(0).TriMesh();
    // Edits the very mesh the node keeps, not a copy: 8 triangles less 2 leaves 6 on the next
    // read.
    first->DeleteFaceSet(MakeBits(first->numFaces, {0, 1}));
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->numFaces, 6) << "in-place edits stay between calls";
    EXPECT_EQ(n->NodeWorldState(0).TriMesh(), first);
    // The notice makes the next read triangulate the polygon mesh again, which discards the
    // in-place deletion: four quads give 8 triangles.
    HostCtlPolyObjectOf(n)->NotifyPolyChanged(kPolyPartGeometry);
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->numFaces, 8) << "a change notice rebuilds it";
}

TEST_F(NodeTest, NodeWithoutObjectHasNoState) {
    SceneNode* n = HostCtlAddNode("empty");
    EXPECT_EQ(n->NodeObjectRef(), nullptr);
    // A state is still returned for a node with no object, and asking it for a mesh gives null, so
    // callers have to test the mesh pointer.
    EXPECT_EQ(n->NodeWorldState(0).obj, nullptr);
    EXPECT_EQ(n->NodeWorldState(0).TriMesh(), nullptr);
}

TEST_F(NodeTest, TriangleMeshNode) {
    Mesh tri;
    MakeQuadGrid(1, 1).OutToTri(tri);
    SceneNode* n = HostCtlAddTriNode("t", tri);
    EXPECT_EQ(n->NodeObjectRef()->ClassIdOf(), kTriObjectClassId);
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->numFaces, 2);
    // A triangle object does not offer the polygon interface, so a caller looking for an editable
    // polygon object gets null here.
    EXPECT_EQ(n->NodeObjectRef()->FindInterface(kPolyObjectInterfaceId), nullptr);
}

TEST_F(NodeTest, AddingModifiersWrapsTheObjectAgainEachTime) {
    SceneNode* n = HostCtlAddPolyNode("p", MakeCube());
    Object* base = n->NodeObjectRef();
    Interface* ip = GetCOREInterface();
    for (int round = 1; round <= 2; ++round) {
        // Read afresh each round: in round 2 this is the derived object made in round 1, so the
        // wrappers nest.
        Object* below = n->NodeObjectRef();
        IDerivedObject* d = CreateDerivedObject(below);
        auto* mod = static_cast<Modifier*>(ip->HostCreateInstance(kModifierSuperClassId, kPassModifierClassId));
        ASSERT_NE(mod, nullptr);
        EXPECT_TRUE(d->DerivedAddModifier(mod, new ModContext(new Matrix3(), nullptr, nullptr), 0));
        // The node shows the new wrapper only from here on. The next round picks it up as the
        // object below.
        n->SetNodeObjectRef(d);
        // Each wrapper holds just its own modifier, so the count stays 1 in round 2 as well.
        EXPECT_EQ(d->NumModifiers(), 1);
        EXPECT_EQ(d->GetModifier(0)->ClassIdOf(), kPassModifierClassId);
        EXPECT_EQ(d->GetObjRef(), below);
        EXPECT_TRUE(d->GetModContext(0)->tm->IsIdentity());
        // The lookup goes down through all the wrappers, two of them in round 2, and ends at the
        // cube object.
        EXPECT_EQ(Get_Object_Or_XRef_BaseObject(n->NodeObjectRef()), base) << round;
    }
    // Six quads give 12 triangles, the same as without modifiers.
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->numFaces, 12) << "plain modifiers keep the mesh";
}

TEST_F(NodeTest, DerivedModifierPositionsAndRefusals) {
    IDerivedObject* d = CreateDerivedObject(nullptr);
    PassModifier* a = SceneAdopt(new PassModifier(kPassModifierClassId));
    PassModifier* b = SceneAdopt(new PassModifier(kPassModifierClassId));
    PassModifier* c = SceneAdopt(new PassModifier(kPassModifierClassId));
    EXPECT_TRUE(d->DerivedAddModifier(a, nullptr, 0));
    // Inserting at 0 pushes the earlier modifier down, so the order becomes b, a.
    EXPECT_TRUE(d->DerivedAddModifier(b, nullptr, 0));
    // A position past the end appends: with two modifiers present, 99 lands at index 2.
    EXPECT_TRUE(d->DerivedAddModifier(c, nullptr, 99));
    // A null modifier is refused even with a context supplied, and the count below stays at 3.
    EXPECT_FALSE(d->DerivedAddModifier(nullptr, new ModContext(), 0));
    ASSERT_EQ(d->NumModifiers(), 3);
    EXPECT_EQ(d->GetModifier(0), b);
    EXPECT_EQ(d->GetModifier(1), a);
    EXPECT_EQ(d->GetModifier(2), c);
    EXPECT_EQ(d->GetModifier(3), nullptr);
    // The modifier at index 1 was added with a null context, yet a context exists for it.
    EXPECT_NE(d->GetModContext(1), nullptr);
    // The chain ends in a null object, so there is no base to return. A null argument gives null
    // too.
    EXPECT_EQ(Get_Object_Or_XRef_BaseObject(d), nullptr);
    EXPECT_EQ(Get_Object_Or_XRef_BaseObject(nullptr), nullptr);
}

TEST_F(NodeTest, ClassAndInterfaceIdentities) {
    // The modifier kind is needed here because one scene then supplies all four objects in the
    // table: polygon object, modifier, derived object and node.
    HostCtlEditScene s = HostCtlBuildEditScene(MakeCube(), HostCtlEditKind::kEditPolyModifier);
    struct Case {
        Animatable* obj;
        PluginClassId cls;
        bool polyIf, modIf;
    };
    // The two flags say which interface each object must offer. The derived object and the node
    // offer neither, so callers have to reach the polygon object or the modifier itself.
    const Case cases[] = {
        {s.poly, kEditablePolyClassId, true, false},
        {s.modifier, kEditPolyModifierClassId, false, true},
        {s.node->NodeObjectRef(), kDerivedObjectClassId, false, false},
        {s.node, kSceneNodeClassId, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.obj->ObjectClassId(), c.cls) << c.obj->ClassName();
        BaseInterface* pi = c.obj->FindInterface(kPolyObjectInterfaceId);
        BaseInterface* mi = c.obj->FindInterface(kPolyModifierInterfaceId);
        EXPECT_EQ(pi != nullptr, c.polyIf) << c.obj->ClassName();
        EXPECT_EQ(mi != nullptr, c.modIf) << c.obj->ClassName();
        // Differs from the polygon object interface id only in its second number, by one, so a
        // match on the first number alone would fail here.
        EXPECT_EQ(c.obj->FindInterface(HostInterfaceId(0x92779, 0x634021)), nullptr);
        if (pi) {
            EXPECT_EQ(pi->InterfaceId(), kPolyObjectInterfaceId);
        }
        if (mi) {
            EXPECT_EQ(mi->InterfaceId(), kPolyModifierInterfaceId);
        }
    }
    auto* pi = static_cast<PolyObjectInterface*>(s.poly->FindInterface(kPolyObjectInterfaceId));
    // Both getters must return the same mesh, not separate copies.
    EXPECT_EQ(pi->PolyObjectMesh(), s.poly->PolyObjectMeshQuiet());
    auto* mi = static_cast<PolyModifierInterface*>(s.modifier->FindInterface(kPolyModifierInterfaceId));
    EXPECT_EQ(mi->PolyModifierMesh(nullptr), s.mesh);
    // Pins the ids to literal numbers. The checks above compare the constants with themselves and
    // would still pass if one of them changed.
    EXPECT_EQ(kEditablePolyClassId, PluginClassId(0x1bf8338d, 0x192f6098));
    EXPECT_EQ(kEditPolyModifierClassId, PluginClassId(0x79aa6e1d, 0x71a075b7));
    EXPECT_EQ(kPolyObjectInterfaceId, HostInterfaceId(0x92779, 0x634020));
    EXPECT_EQ(kPolyModifierInterfaceId, HostInterfaceId(0x405e217d, 0x49c2abc));
}

TEST_F(NodeTest, GeometryNoticeSetsTheCacheFlagAndRebuildsDependents) {
    SceneNode* n = HostCtlAddPolyNode("p", MakeQuadGrid(1, 1));
    EditablePolyObject* obj = HostCtlPolyObjectOf(n);
    // This first evaluation matters: it creates the kept mesh that the next read must still
    // return.
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->verts[0], Point3(0.0f, 0.0f, 0.0f));
    // A direct write tells nobody, so the node goes on showing the old position until a notice is
    // sent.
    obj->PolyObjectMeshQuiet()->P(0) = Point3(5.0f, 0.0f, 0.0f);
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->verts[0], Point3(0.0f, 0.0f, 0.0f)) << "no notice yet";
    obj->NotifyObjectGeometryChanged();
    // Checked before the next evaluation, while the flag from the notice is still the latest
    // event.
    EXPECT_NE(obj->geomCacheFlags & kObjectGeomCacheInvalid, 0u);
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->verts[0], Point3(5.0f, 0.0f, 0.0f));
}


// ---- the evaluated mesh kept across edits ---------------------------------------------------

// Random edits of every kind on either kind of edited object: the host's commands (each in its
// own undo step), direct position and face flag writes with a change notice, a triangulation
// refreshed through the mesh after a move, undo and redo. After most steps the node's evaluated
// mesh, kept from one state to the next, must equal a fresh triangulation of the mesh the node
// shows.
class KeptEvaluation : public ::testing::TestWithParam<std::tuple<HostCtlEditKind, unsigned>> {
protected:
    void SetUp() override { HostCtlReset(); }
    void TearDown() override { HostCtlReset(); }
};

TEST_P(KeptEvaluation, EqualsAFreshTriangulationAfterRandomEdits) {
    const HostCtlEditKind kind = std::get<0>(GetParam());
    // The standard fixes this generator's output for a given seed, so a failing seed replays the
    // same random numbers.
    std::mt19937 rng(std::get<1>(GetParam()));
    MNMesh start = MakeQuadGrid(5, 4);
    start.InitMap(1);
    // Gives every third face a smoothing group that varies: face 0 gets 1, face 3 gets 8, face 6
    // gets 4 and face 9 gets 2. The comparison then runs over faces with differing groups.
    for (int i = 0; i < start.numf; i += 3) start.F(i)->smGroup = 1u << (i % 4);
    HostCtlEditScene s = HostCtlBuildEditScene(start, kind);
    // The lambdas below hold this reference for the whole run, so commands, undo and redo must
    // change the mesh in place and not replace it.
    MNMesh& m = *s.mesh;
    EditPolyModifier* mod = s.modifier;
    EditablePolyObject* poly = s.poly;
    // Returns -1 for an empty range, which also avoids a remainder by zero.
    const auto pick = [&](int n) { return n > 0 ? static_cast<int>(rng() % static_cast<unsigned>(n)) : -1; };
    // A live element of a level (-1 when none turns up).
    const auto live = [&](int level) {
        const int n = level == 1 ? m.numv : level == 2 ? m.nume : m.numf;
        // Deleted elements can remain in the arrays with MN_DEAD set, so an index may hit one. The
        // limit keeps a mostly dead array from looping for ever, at the cost of sometimes missing
        // a live element.
        for (int tries = 0; tries < 50; ++tries) {
            const int i = pick(n);
            if (i < 0) return -1;
            const unsigned flags = level == 1 ? m.v[static_cast<size_t>(i)].flags
                                              : level == 2 ? m.e[static_cast<size_t>(i)].flags : m.f[static_cast<size_t>(i)].flags;
            if (!(flags & MN_DEAD)) return i;
        }
        return -1;
    };
    const auto select = [&](int level, std::vector<int> items) {
        const int n = level == 1 ? m.numv : level == 2 ? m.nume : m.numf;
        BitArray set(n);
        // Drops the -1 that live() may return. The command then runs with an empty selection,
        // which is a case worth covering too.
        for (int i : items)
            if (i >= 0 && i < n) set.Set(i);
        if (mod) mod->SetModifierSelection(level, set);
        else poly->SetSelection(level, set);
    };
    // Needed after edits that write to the mesh directly. The command edits do not call it, so
    // they depend on the host commands to give their own notice.
    const auto notify = [&] {
        if (mod) mod->NotifyModifierGeometryChanged(kPolyPartGeometry);
        else poly->NotifyPolyChanged(kPolyPartGeometry);
    };
    // Runs a host command in its own undo step.
    const auto command = [&](const std::function<void()>& run) {
        HostCtlBeginHold();
        run();
        HostCtlAcceptHold("edit");
    };
    // Takes both forms of one operation: modOp for the modifier and polyOp for the polygon object.
    // The selection is made inside the hold, together with the operation. Moving items out is fine
    // because command() runs the function once.
    const auto button = [&](int level, std::vector<int> items, int modOp, const std::function<void()>& polyOp) {
        command([&] {
            select(level, std::move(items));
            if (mod) mod->ModifierButtonOp(modOp);
            else polyOp();
        });
    };
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"divide", [&] {
             const int e = live(2);
             if (e < 0) return;
             command([&] {
                 if (mod) {
                     // The modifier needs two calls, the divide and then its commit. Both sit in
                     // one hold, so they form one undo step.
                     mod->DivideModifierEdge(e, 0.25f);
                     mod->CommitPolyModifier(0);
                 } else {
                     poly->DividePolyEdge(e, 0.25f);
                 }
             });
         }},
        {"connect vertices", [&] {
             const int f = live(3);
             // Corners 0 and 2 are apart only when there are at least four. In a triangle they
             // already share an edge.
             if (f < 0 || m.f[static_cast<size_t>(f)].deg < 4) return;
             const MNFace& fc = m.f[static_cast<size_t>(f)];
             // The list copies the corner indices before the command runs, so the reference to the
             // face is not needed once the mesh starts changing.
             button(1, {fc.vtx[0], fc.vtx[2]}, kModOpConnectVertex, [&] { poly->ConnectVertices(); });
         }},
        {"connect edges", [&] {
             const int f = live(3);
             // Only in a quad are edges 0 and 2 sure to be opposite each other, so that joining
             // them cuts across the face.
             if (f < 0 || m.f[static_cast<size_t>(f)].deg != 4) return;
             const MNFace& fc = m.f[static_cast<size_t>(f)];
             button(2, {fc.edg[0], fc.edg[2]}, kModOpConnectEdge, [&] { poly->ConnectEdges(); });
         }},
        {"remove edge", [&] { button(2, {live(2)}, kModOpRemoveEdge, [&] { poly->RemoveSelected(2); }); }},
        {"remove vertex", [&] { button(1, {live(1)}, kModOpRemoveVertex, [&] { poly->RemoveSelected(1); }); }},
        {"collapse", [&] { button(2, {live(2)}, kModOpCollapseEdge, [&] { poly->CollapseSelected(2); }); }},
        {"delete face", [&] { button(3, {live(3)}, kModOpDeleteFace, [&] { poly->RemoveSelected(3); }); }},
        {"hide face", [&] {
             button(3, {live(3)}, kModOpHideFace, [&] {
                 // HideSelection takes no level, so the object has to be put on the face level
                 // first. The modifier's operation names faces itself.
                 poly->SetPolySelectionLevel(MNM_SL_FACE);
                 poly->HideSelection();
             });
         }},
        {"unhide", [&] {
             // Needs no selection, so it passes an empty one, which also clears the current face
             // selection.
             button(3, {}, kModOpUnhideAllFace, [&] {
                 poly->SetPolySelectionLevel(MNM_SL_FACE);
                 poly->UnhideAll();
             });
         }},
        {"tessellate", [&] {
             command([&] {
                 select(3, {live(3)});
                 if (mod) {
                     mod->SetOperation("tessellate");
                     mod->CommitPolyModifier(0);
                 } else {
                     poly->Tessellate(3);
                 }
             });
         }},
        {"select faces", [&] { command([&] { select(3, {live(3), live(3)}); }); }},
        {"move a vertex", [&] {
             const int v = live(1);
             if (v < 0) return;
             // Written outside any hold and with no retriangulation call, unlike the dent edit
             // below. Without the notice the node would keep showing the old position.
             m.P(v) = m.P(v) + Point3(0.3f, -0.2f, 0.5f);
             notify();
         }},
        {"write a face flag", [&] {
             const int f = live(3);
             if (f < 0) return;
             // Flips the selection flag in place. The notice names the geometry part although no
             // position changed, and the kept mesh has to pick up the flag all the same.
             m.F(f)->SetFlag(MN_SEL, !m.F(f)->GetFlag(MN_SEL));
             notify();
         }},
        {"dent a face and retriangulate it", [&] {
             const int f = live(3);
             // A triangle has no reflex corner, so smaller faces are left out.
             if (f < 0 || m.f[static_cast<size_t>(f)].deg < 4) return;
             // Corner 1 pulled past the face's centre makes it reflex there.
             const int v = m.f[static_cast<size_t>(f)].vtx[1];
             // This equals centre + 0.6 * (centre - corner), so the corner lands on the far side
             // of the centre. Along one axis, a centre at 0.5 and a corner at 1.0 give 0.8 - 0.6 =
             // 0.2.
             m.P(v) = m.GetFaceCenter(f) * 1.6f - m.P(v) * 0.6f;
             // The corner is shared, so the move changes the shape of every face around the
             // vertex, not just the one picked.
             for (int g : m.vfac[static_cast<size_t>(v)]) m.RetriangulateFace(g);
             notify();
         }},
        {"undo", [&] { HostCtlUndo(); }},
        {"redo", [&] { HostCtlRedo(); }},
    };
    std::string last;
    for (int step = 0; step < 150; ++step) {
        const auto& edit = edits[static_cast<size_t>(pick(static_cast<int>(edits.size())))];
        edit.second();
        // Collects the edits made since the last comparison, so that a failure message lists the
        // ones that can have caused it.
        last += std::string(" ") + edit.first;
        // Skips about one check in three, so notices from several edits pile up before a read. The
        // last step, 149, is always checked, so no edit goes untested.
        if (pick(3) == 0 && step != 149) continue;  // sometimes several edits before the next read
        Mesh fresh;
        // Built straight from the polygon mesh and not through the node, so a stale kept mesh
        // cannot hide on both sides of the comparison.
        m.OutToTri(fresh);
        ASSERT_EQ(TriMeshDifference(*s.node->NodeWorldState(0).TriMesh(), fresh), "") << "step " << step << ":" << last;
        // Reached only after the comparison passed, because ASSERT_EQ leaves the test on a
        // mismatch.
        last.clear();
    }
}

// Two kinds with three seeds each give six runs.
INSTANTIATE_TEST_SUITE_P(Cases, KeptEvaluation,
                         ::testing::Combine(::testing::Values(HostCtlEditKind::kEditablePoly, HostCtlEditKind::kEditPolyModifier),
                                            ::testing::Values(1u, 2u, 3u)),
                         [](const ::testing::TestParamInfo<std::tuple<HostCtlEditKind, unsigned>>& info) {
                             // Gives names such as PolySeed1 and ModifierSeed3. Googletest needs
                             // them unique and free of spaces and punctuation, so a new kind needs
                             // its own word here.
                             return std::string(std::get<0>(info.param) == HostCtlEditKind::kEditablePoly ? "Poly" : "Modifier") +
                                    "Seed" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
