// hostctl: building scenes and driving the Modify panel, time and undo.
#include "hostctl/scene.h"

#include <algorithm>

#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/scene/node.h"
#include "host/undo/hold.h"
#include "scene/scene_internal.h"

using namespace scene_internal;

// Names are not checked for duplicates; with two nodes of one name, HostCtlFindNode returns the
// one listed first.
SceneNode* HostCtlAddNode(const std::string& name) {
    SceneNode* n = SceneAdopt(new SceneNode(name));
    Scene().nodes.push_back(n);
    return n;
}

SceneNode* HostCtlAddPolyNode(const std::string& name, const MNMesh& mesh) {
    SceneNode* n = HostCtlAddNode(name);
    n->SetNodeObjectRefQuiet(SceneAdopt(new EditablePolyObject(mesh)));
    return n;
}

SceneNode* HostCtlAddTriNode(const std::string& name, const Mesh& mesh) {
    SceneNode* n = HostCtlAddNode(name);
    TriObject* tri = SceneAdopt(new TriObject);
    *tri->mesh = mesh;
    n->SetNodeObjectRefQuiet(tri);
    return n;
}

// The search goes through the modifier stack to the base object, so it works with or without
// modifiers on the node. A base object of another type gives null.
EditablePolyObject* HostCtlPolyObjectOf(SceneNode* node) {
    if (!node || !node->ObjectRefQuiet()) return nullptr;
    return dynamic_cast<EditablePolyObject*>(node->ObjectRefQuiet()->FindBaseObject());
}

EditPolyModifier* HostCtlEditPolyModifierOf(SceneNode* node) {
    if (!node) return nullptr;
    // Walks down from the node's object through nested derived objects and ends at the first
    // object that is not one. Modifier 0 is the top of each derived object, so the first match is
    // the topmost.
    for (Object* o = node->ObjectRefQuiet(); o;) {
        auto* d = dynamic_cast<IDerivedObject*>(o);
        if (!d) return nullptr;
        for (int i = 0; i < d->NumModifiers(); ++i)
            if (auto* m = dynamic_cast<EditPolyModifier*>(d->GetModifier(i))) return m;
        o = d->GetObjRef();
    }
    return nullptr;
}

EditPolyModifier* HostCtlAddEditPolyModifier(SceneNode* node) {
    EditablePolyObject* base = HostCtlPolyObjectOf(node);
    if (!base) return nullptr;
    // The copy is taken from the base object, not from the result of modifiers already on the
    // node, so their changes are not in the new modifier's mesh.
    auto* mod = SceneAdopt(new EditPolyModifier(*base->PolyObjectMeshQuiet()));
    auto* top = dynamic_cast<IDerivedObject*>(node->ObjectRefQuiet());
    // Only a node that still points straight at its object needs a wrapper; a second modifier goes
    // into the derived object that is already there.
    if (!top) {
        top = SceneAdopt(new IDerivedObject(node->ObjectRefQuiet()));
        node->SetNodeObjectRefQuiet(top);
    }
    // Index 0 is the top of the stack, which is the order HostCtlEditPolyModifierOf searches in.
    top->AddModifierQuiet(mod, nullptr, 0);
    node->InvalidateWorldState();
    return mod;
}

std::vector<SceneNode*> HostCtlNodes() { return Scene().nodes; }

SceneNode* HostCtlFindNode(const std::string& name) {
    for (SceneNode* n : Scene().nodes)
        if (n->NodeName() == name) return n;
    return nullptr;
}

void HostCtlSetNodeTransform(SceneNode* node, const Matrix3& tm) {
    if (node) node->SetFixedTransform(tm);
}

void HostCtlSetNodeTransformAt(SceneNode* node, TimeValue t, const Matrix3& tm) {
    if (node) node->SetTransformKey(t, tm);
}

// Duplicates keep their first position: a, null, b, a selects a, b.
void HostCtlSelectNodes(const std::vector<SceneNode*>& nodes) {
    auto& sel = Scene().selection;
    sel.clear();
    for (SceneNode* n : nodes)
        if (n && std::find(sel.begin(), sel.end(), n) == sel.end()) sel.push_back(n);
}

void HostCtlClearSelection() { Scene().selection.clear(); }

// Only stores the pointer; the node selection stays as it is, so a caller who needs both must set
// both, as HostCtlBuildEditScene does.
void HostCtlSetEditObject(BaseObject* obj) { Scene().editObject = obj; }

BaseObject* HostCtlEditObject() { return Scene().editObject; }

const char* HostCtlEditKindName(HostCtlEditKind kind) {
    return kind == HostCtlEditKind::kEditablePoly ? "EditablePoly" : "EditPolyModifier";
}

// For the modifier kind, the returned mesh is the modifier's own copy, so edits made through it
// leave the mesh of the base object in poly unchanged. The node just added always has an Editable
// Poly base, which is why the results of the lookups are used without a null test.
HostCtlEditScene HostCtlBuildEditScene(const MNMesh& mesh, HostCtlEditKind kind, const std::string& name) {
    HostCtlEditScene s;
    s.node = HostCtlAddPolyNode(name, mesh);
    s.poly = HostCtlPolyObjectOf(s.node);
    if (kind == HostCtlEditKind::kEditPolyModifier) {
        s.modifier = HostCtlAddEditPolyModifier(s.node);
        s.edited = s.modifier;
        s.mesh = s.modifier->MeshQuiet();
    } else {
        s.edited = s.poly;
        s.mesh = s.poly->PolyObjectMeshQuiet();
    }
    // Replaces any earlier selection and edited object, so building a second scene moves both to
    // the new node while the first node stays in the scene.
    HostCtlSelectNodes({s.node});
    HostCtlSetEditObject(s.edited);
    return s;
}

void HostCtlSetCurrentTime(TimeValue t) { Scene().time = t; }

void HostCtlBeginHold() { theHold.Begin(); }
void HostCtlAcceptHold(const std::string& label) { theHold.Accept(label.c_str()); }
void HostCtlCancelHold() { theHold.Cancel(); }
bool HostCtlUndo() { return HostUndo(); }
bool HostCtlRedo() { return HostRedo(); }
int HostCtlUndoDepth() { return UndoDepth(); }
int HostCtlRedoDepth() { return RedoDepth(); }
std::string HostCtlUndoLabel(int i) { return UndoLabel(i); }
std::vector<RestoreObj*> HostCtlHeldRecords() { return OpenRecords(); }
int HostCtlUndoRecordCount() { return UndoRecordCount(); }

void HostCtlSetMousePointBlocked(bool blocked) { Scene().mousePointBlocked = blocked; }

std::vector<std::string> HostCtlPrompts() { return Scene().prompts; }

// Copies the scene's internal records into the public type, in the order they were recorded.
std::vector<HostCtlRedraw> HostCtlRedraws() {
    std::vector<HostCtlRedraw> r;
    for (const Redraw& d : Scene().redraws) r.push_back(HostCtlRedraw{d.time, d.flags});
    return r;
}

int HostCtlReleaseInterfaceCount() { return Scene().releaseCount; }

void HostCtlSetVertexWriteModeSetting(int value) { Scene().vertexWriteMode = value; }
int HostCtlVertexWriteModeSetting() { return Scene().vertexWriteMode; }

// Negative values are stored as 0, which disarms. With 3, the next two writes go through and the
// third fails.
void HostCtlFailModifierVertexWrite(int nth) { Scene().failVertexWriteIn = nth > 0 ? nth : 0; }

// Appends without looking for the id, so registering it twice lists it twice.
void HostCtlRegisterModifierClass(PluginClassId id) { Scene().modifierClasses.push_back(id); }
