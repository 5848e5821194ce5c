// Nodes, derived objects, evaluated states, and object identities.
#include <gtest/gtest.h>

#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/scene/interface.h"
#include "host/scene/node.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"

namespace {

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { HostCtlReset(); }
    void TearDown() override { HostCtlReset(); }
};

TEST_F(NodeTest, TransformKeysApplyAtOrBeforeTheTime) {
    SceneNode* n = HostCtlAddNode("n");
    EXPECT_TRUE(n->NodeObjectTransform(0).IsIdentity());
    HostCtlSetNodeTransform(n, TransMatrix(Point3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(n->NodeObjectTransform(999).GetTrans(), Point3(1.0f, 2.0f, 3.0f));
    HostCtlSetNodeTransformAt(n, 100, TransMatrix(Point3(10.0f, 0.0f, 0.0f)));
    HostCtlSetNodeTransformAt(n, 200, TransMatrix(Point3(20.0f, 0.0f, 0.0f)));
    struct Case {
        TimeValue t;
        float x;
    };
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
    for (int i = 0; i < poly.numv; ++i) EXPECT_EQ(mesh->verts[static_cast<size_t>(i)], poly.P(i));
    EXPECT_EQ(mesh->numFaces, 2 + 3 + 1);
}

TEST_F(NodeTest, WorldStateWithTheModifierShowsTheModifierMesh) {
    HostCtlEditScene s = HostCtlBuildEditScene(MakeQuadGrid(2, 1), HostCtlEditKind::kEditPolyModifier);
    EXPECT_EQ(s.node->NodeWorldState(0).TriMesh()->numFaces, 4);
    BitArray one = MakeBits(s.mesh->numf, {0});
    s.modifier->SetModifierSelection(3, one);
    s.modifier->ModifierButtonOp(kModOpDeleteFace);
    EXPECT_EQ(s.node->NodeWorldState(0).TriMesh()->numFaces, 2);
    EXPECT_EQ(s.poly->PolyObjectMesh()->numf, 2) << "the base object keeps its faces";
}

TEST_F(NodeTest, EvaluatedMeshPersistsUntilTheObjectChanges) {
    SceneNode* n = HostCtlAddPolyNode("p", MakeQuadGrid(2, 2));
    Mesh* first = n->NodeWorldState(0).TriMesh();
    first->DeleteFaceSet(MakeBits(first->numFaces, {0, 1}));
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->numFaces, 6) << "in-place edits stay between calls";
    EXPECT_EQ(n->NodeWorldState(0).TriMesh(), first);
    HostCtlPolyObjectOf(n)->NotifyPolyChanged(kPolyPartGeometry);
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->numFaces, 8) << "a change notice rebuilds it";
}

TEST_F(NodeTest, NodeWithoutObjectHasNoState) {
    SceneNode* n = HostCtlAddNode("empty");
    EXPECT_EQ(n->NodeObjectRef(), nullptr);
    EXPECT_EQ(n->NodeWorldState(0).obj, nullptr);
    EXPECT_EQ(n->NodeWorldState(0).TriMesh(), nullptr);
}

TEST_F(NodeTest, TriangleMeshNode) {
    Mesh tri;
    MakeQuadGrid(1, 1).OutToTri(tri);
    SceneNode* n = HostCtlAddTriNode("t", tri);
    EXPECT_EQ(n->NodeObjectRef()->ClassIdOf(), kTriObjectClassId);
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->numFaces, 2);
    EXPECT_EQ(n->NodeObjectRef()->FindInterface(kPolyObjectInterfaceId), nullptr);
}

TEST_F(NodeTest, AddingModifiersWrapsTheObjectAgainEachTime) {
    SceneNode* n = HostCtlAddPolyNode("p", MakeCube());
    Object* base = n->NodeObjectRef();
    Interface* ip = GetCOREInterface();
    for (int round = 1; round <= 2; ++round) {
        Object* below = n->NodeObjectRef();
        IDerivedObject* d = CreateDerivedObject(below);
        auto* mod = static_cast<Modifier*>(ip->HostCreateInstance(kModifierSuperClassId, kPassModifierClassId));
        ASSERT_NE(mod, nullptr);
        EXPECT_TRUE(d->DerivedAddModifier(mod, new ModContext(new Matrix3(), nullptr, nullptr), 0));
        n->SetNodeObjectRef(d);
        EXPECT_EQ(d->NumModifiers(), 1);
        EXPECT_EQ(d->GetModifier(0)->ClassIdOf(), kPassModifierClassId);
        EXPECT_EQ(d->GetObjRef(), below);
        EXPECT_TRUE(d->GetModContext(0)->tm->IsIdentity());
        EXPECT_EQ(Get_Object_Or_XRef_BaseObject(n->NodeObjectRef()), base) << round;
    }
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->numFaces, 12) << "plain modifiers keep the mesh";
}

TEST_F(NodeTest, DerivedModifierPositionsAndRefusals) {
    IDerivedObject* d = CreateDerivedObject(nullptr);
    PassModifier* a = SceneAdopt(new PassModifier(kPassModifierClassId));
    PassModifier* b = SceneAdopt(new PassModifier(kPassModifierClassId));
    PassModifier* c = SceneAdopt(new PassModifier(kPassModifierClassId));
    EXPECT_TRUE(d->DerivedAddModifier(a, nullptr, 0));
    EXPECT_TRUE(d->DerivedAddModifier(b, nullptr, 0));
    EXPECT_TRUE(d->DerivedAddModifier(c, nullptr, 99));
    EXPECT_FALSE(d->DerivedAddModifier(nullptr, new ModContext(), 0));
    ASSERT_EQ(d->NumModifiers(), 3);
    EXPECT_EQ(d->GetModifier(0), b);
    EXPECT_EQ(d->GetModifier(1), a);
    EXPECT_EQ(d->GetModifier(2), c);
    EXPECT_EQ(d->GetModifier(3), nullptr);
    EXPECT_NE(d->GetModContext(1), nullptr);
    EXPECT_EQ(Get_Object_Or_XRef_BaseObject(d), nullptr);
    EXPECT_EQ(Get_Object_Or_XRef_BaseObject(nullptr), nullptr);
}

TEST_F(NodeTest, ClassAndInterfaceIdentities) {
    HostCtlEditScene s = HostCtlBuildEditScene(MakeCube(), HostCtlEditKind::kEditPolyModifier);
    struct Case {
        Animatable* obj;
        PluginClassId cls;
        bool polyIf, modIf;
    };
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
        EXPECT_EQ(c.obj->FindInterface(HostInterfaceId(0x92779, 0x634021)), nullptr);
        if (pi) {
            EXPECT_EQ(pi->InterfaceId(), kPolyObjectInterfaceId);
        }
        if (mi) {
            EXPECT_EQ(mi->InterfaceId(), kPolyModifierInterfaceId);
        }
    }
    auto* pi = static_cast<PolyObjectInterface*>(s.poly->FindInterface(kPolyObjectInterfaceId));
    EXPECT_EQ(pi->PolyObjectMesh(), s.poly->PolyObjectMeshQuiet());
    auto* mi = static_cast<PolyModifierInterface*>(s.modifier->FindInterface(kPolyModifierInterfaceId));
    EXPECT_EQ(mi->PolyModifierMesh(nullptr), s.mesh);
    EXPECT_EQ(kEditablePolyClassId, PluginClassId(0x1bf8338d, 0x192f6098));
    EXPECT_EQ(kEditPolyModifierClassId, PluginClassId(0x79aa6e1d, 0x71a075b7));
    EXPECT_EQ(kPolyObjectInterfaceId, HostInterfaceId(0x92779, 0x634020));
    EXPECT_EQ(kPolyModifierInterfaceId, HostInterfaceId(0x405e217d, 0x49c2abc));
}

TEST_F(NodeTest, GeometryNoticeSetsTheCacheFlagAndRebuildsDependents) {
    SceneNode* n = HostCtlAddPolyNode("p", MakeQuadGrid(1, 1));
    EditablePolyObject* obj = HostCtlPolyObjectOf(n);
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->verts[0], Point3(0.0f, 0.0f, 0.0f));
    obj->PolyObjectMeshQuiet()->P(0) = Point3(5.0f, 0.0f, 0.0f);
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->verts[0], Point3(0.0f, 0.0f, 0.0f)) << "no notice yet";
    obj->NotifyObjectGeometryChanged();
    EXPECT_NE(obj->geomCacheFlags & kObjectGeomCacheInvalid, 0u);
    EXPECT_EQ(n->NodeWorldState(0).TriMesh()->verts[0], Point3(5.0f, 0.0f, 0.0f));
}

}  // namespace
