// Hiding, size copy and map refresh: hiding and unhiding at vertex or face level (with a swap of
// hidden and visible), every vertex position copied from another node's evaluated mesh keeping
// world positions, and the vertex-colour change notice of a node's Editable Poly.
#include <vector>

#include "frame.h"
#include "loops.h"
#include "toolkit.h"

#include "host/mesh/mesh.h"
#include "host/scene/core.h"
#include "host/scene/node.h"
#include "host/scene/poly.h"
#include "host/script/value.h"

namespace {

enum class HideAction { kUnhideAll, kHideUnselected, kSwap, kHideSelection };

// The elements of a level (1 vertex, 3 face) whose hidden flag is clear.
BitArray Visible(const MNMesh& m, int level) {
    BitArray s;
    if (level == 1) m.getVerticesByFlag(s, 0, MN_HIDDEN);
    else m.getFacesByFlag(s, 0, MN_HIDDEN);
    return s;
}

void HideOnEditablePoly(PolyObjectInterface* poly, HideAction action, int level) {
    switch (action) {
    case HideAction::kUnhideAll:
        RunScriptText("$.EditablePoly.buttonOp #UnhideAll");
        break;
    case HideAction::kHideUnselected:
        RunScriptText("$.EditablePoly.buttonOp #HideUnselected");
        break;
    case HideAction::kSwap:
        // Select what can be selected (the visible elements), bring the hidden ones back, then
        // hide the selection: visible and hidden change places.
        RunScriptText(level == 1 ? "polyop.setVertSelection $.baseobject #all"
                                 : "polyop.setFaceSelection $.baseobject #all");
        RunScriptText("$.EditablePoly.buttonOp #UnhideAll");
        RunScriptText("$.EditablePoly.buttonOp #HideSelection");
        break;
    case HideAction::kHideSelection:
        RunScriptText("$.EditablePoly.buttonOp #HideSelection");
        break;
    }
    poly->RefreshPolyObject();
}

void HideOnModifier(PolyModifierInterface* mod, const MNMesh& m, HideAction action, int level) {
    const bool verts = level == 1;
    switch (action) {
    case HideAction::kUnhideAll:
        if (!verts) mod->ModifierButtonOp(kModOpUnhideAllFace);
        mod->ModifierButtonOp(kModOpUnhideAllVertex);
        break;
    case HideAction::kHideUnselected:
        mod->ModifierButtonOp(verts ? kModOpHideUnselectedVertex : kModOpHideUnselectedFace);
        break;
    case HideAction::kSwap: {
        // The visible set is taken before anything is unhidden.
        const BitArray visible = Visible(m, level);
        if (!verts) mod->ModifierButtonOp(kModOpUnhideAllFace);
        mod->ModifierButtonOp(kModOpUnhideAllVertex);
        mod->SetModifierSelection(verts ? 1 : 3, visible, nullptr);
        mod->ModifierButtonOp(verts ? kModOpHideVertex : kModOpHideFace);
        break;
    }
    case HideAction::kHideSelection:
        mod->ModifierButtonOp(verts ? kModOpHideVertex : kModOpHideFace);
        break;
    }
    mod->RefreshPolyModifier();
}

}  // namespace

Value* MeshWMultiHide(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool hideUnselected = ArgBool(args, count, 0, "MeshWMultiHide");
    const bool unhideAll = ArgBool(args, count, 1, "MeshWMultiHide");
    const bool swapHidden = ArgBool(args, count, 2, "MeshWMultiHide");
    const int level = t.mesh->selLevel;
    if (level != 1 && level != 3) return &undefined;
    const HideAction action = unhideAll        ? HideAction::kUnhideAll
                              : hideUnselected ? HideAction::kHideUnselected
                              : swapHidden     ? HideAction::kSwap
                                               : HideAction::kHideSelection;
    if (t.isModifier) HideOnModifier(t.epolyMod, *t.mesh, action, level);
    else HideOnEditablePoly(t.epoly, action, level);
    return &ok;
}

Value* MeshWSetSize(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t, FrameVariant::EditObjectAsPoly)) return &undefined;
    const MNMesh& m = *t.mesh;
    const int n = m.numv;
    SceneNode* source = ArgNode(args, count, 0, "MeshWSetSize");
    if (!source) return &undefined;
    const TimeValue t0 = ScriptCurrentTime();
    const Mesh* src = source->NodeWorldState(t0).TriMesh();
    // Vertices are matched by index, so the source must hold every vertex of the edited mesh.
    if (!src || src->numVerts < n || static_cast<int>(src->verts.size()) < n) return &undefined;
    const Matrix3 toWorld = source->NodeObjectTransform(t0);
    const Matrix3 toEdited = Inverse(t.node->NodeObjectTransform(t0));
    std::vector<VertexMove> moves;
    moves.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) moves.push_back({i, src->verts[static_cast<size_t>(i)] * toWorld * toEdited});
    VertexWriteBack(t, moves);
    return &ok;
}

Value* MeshWUpdateUV(Value** args, int count) {
    SceneNode* node = ArgNode(args, count, 0, "MeshWUpdateUV");
    PolyEditTarget t;
    if (!FindEditTargetOfNode(node, t)) return &undefined;
    t.epoly->NotifyPolyChanged(kPolyPartVertexColor);
    t.epoly->RefreshPolyObject();
    return &ok;
}
