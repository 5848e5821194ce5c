// Geometry edits for the drawing panels: create a vertex, divide an edge, set a selection,
// connect vertices or edges, remove vertices, edges or whole loops, delete a face, move one
// vertex, cut an edge in thirds for a double connection, collapse edges, drag a quad out of a
// border vertex, and add a fixed modifier to a node. Topology goes through the host's own
// operations (which record their own undo); element numbers outside the mesh change nothing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing.h"
#include "frame.h"
#include "mesh_reads.h"
#include "pick_session.h"
#include "restore.h"
#include "toolkit.h"

#include "host/scene/core.h"
#include "host/scene/node.h"
#include "host/scene/object.h"
#include "host/scene/poly.h"
#include "host/script/value.h"
#include "host/undo/hold.h"

namespace {

// The frame's failure told apart for the tools that answer `ok` to an edit object of another
// class: an edit object is shown, with exactly one selected node, but it is neither an Editable
// Poly nor an Edit Poly modifier.
bool EditObjectOfAnotherClass() {
    Interface* ip = GetCOREInterface();
    EditedObject* obj = ip->HostCurrentEditObject();
    const bool other = obj && ip->HostSelectedNodeCount() == 1 &&
                       obj->ObjectClassId() != kEditablePolyClassId &&
                       obj->ObjectClassId() != kEditPolyModifierClassId;
    ip->HostReleaseInterface();
    return other;
}

// Result of a failed frame for those tools.
Value* FrameFailure(bool okForAnotherClass) {
    return okForAnotherClass && EditObjectOfAnotherClass() ? static_cast<Value*>(&ok) : &undefined;
}

// The set of `count` bits with `index` alone set.
BitArray Single(int count, int index) {
    BitArray out(std::max(0, count));
    out.SetIfInside(index);
    return out;
}

// World to the node's object space at the script's current time.
Point3 ToObject(const PolyEditTarget& t, const Point3& world) { return world * Inverse(NodeTransformNow(t.node)); }

// `faces` without the ones that look away from the active viewport's viewer (the rule of
// GetBackFacingFaces, tested on the set faces only).
BitArray WithoutBackFaces(const MNMesh& m, SceneNode* node, BitArray faces) {
    const Point3 axis = GetViewAxisInObjectSpace(node);
    faces.ForEachSetBelow(m.numf, [&](int f) {
        if ((m.GetFaceNormal(f, true) % axis) < 0.0f) faces.Clear(f);
    });
    return faces;
}

bool Finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

Value* MeshWCreateVert(Value** args, int count) {
    const Point3 p = ArgPoint3(args, count, 0, "MeshWCreateVert");
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int v = CreateVertexAt(t, p, Inverse(NodeTransformNow(t.node)));
    return IndexResult(v);
}

Value* MeshWDivideEdge(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int e = ArgIndex(args, count, 0, t.mesh->nume, "MeshWDivideEdge");
    const float fraction = ArgFloat(args, count, 1, "MeshWDivideEdge");
    if (e < 0) return &undefined;
    const int v = DivideEdgeAt(t, e, fraction);
    if (v < 0) return &undefined;  // the host made no vertex (a dead edge)
    return IntResult(t.mesh->numv);
}

Value* MeshWAddMod(Value** args, int count) {
    SceneNode* node = ArgNode(args, count, 0, "MeshWAddMod");
    if (!node) return &undefined;
    // The modifier first: when its class cannot be made, nothing is wrapped or changed.
    Interface* ip = GetCOREInterface();
    Modifier* mod = dynamic_cast<Modifier*>(ip->HostCreateInstance(kModifierSuperClassId, kPassModifierClassId));
    ip->HostReleaseInterface();
    if (!mod) return &undefined;
    IDerivedObject* derived = CreateDerivedObject(node->NodeObjectRef());
    derived->DerivedAddModifier(mod, new ModContext(new Matrix3(), nullptr, nullptr), 0);
    node->SetNodeObjectRef(derived);
    return &ok;
}

Value* MeshWSetSel(Value** args, int count) {
    BitArray set = ArgBitArray(args, count, 1, "MeshWSetSel");
    PolyEditTarget t;
    if (!FindEditTarget(t)) return FrameFailure(true);
    const int level = ArgInt(args, count, 0, "MeshWSetSel");
    if (level >= 1 && level <= 3) set = CutToCount(set, LevelCount(*t.mesh, level));
    SelectionWriteBack(t, level, set);
    return &ok;
}

Value* MeshWConnectVerts(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const BitArray set = ArgBitArrayCut(args, count, 0, t.mesh->numv, "MeshWConnectVerts");
    return SetResult(ConnectVertsOp(t, set));
}

Value* MeshWConnectEdges(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const BitArray set = ArgBitArrayCut(args, count, 0, t.mesh->nume, "MeshWConnectEdges");
    return SetResult(ConnectEdgesOp(t, set));
}

Value* MeshWRemoveVerts(Value** args, int count) {
    const BitArray set = ArgBitArray(args, count, 0, "MeshWRemoveVerts");
    PolyEditTarget t;
    if (!FindEditTarget(t)) return FrameFailure(true);
    RemoveVertsOp(t, CutToCount(set, t.mesh->numv));
    return &ok;
}

Value* MeshWRemoveEdges(Value** args, int count) {
    const BitArray set = ArgBitArray(args, count, 0, "MeshWRemoveEdges");
    PolyEditTarget t;
    if (!FindEditTarget(t)) return FrameFailure(true);
    RemoveEdgesOp(t, CutToCount(set, t.mesh->nume));
    return &ok;
}

Value* MeshWRemoveLoopEdges(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    BitArray loops = ArgBitArrayCut(args, count, 0, m.nume, "MeshWRemoveLoopEdges");
    // The vertex selection as it was, for undo (the writes below are recorded as they go too).
    if (!t.isModifier && theHold.Holding()) theHold.Put(new MeshWSelectRestore(t.node, t.epoly, &m, 1));
    m.SelectEdgeLoop(loops);
    SelectBeforeHostCommand(t, 1, EdgesToVerts(m, loops));
    RemoveEdgesOp(t, loops);
    // The loop's vertices left in the middle of a straight run: exactly two edges.
    BitArray selected;
    m.getVerticesByFlag(selected, MN_SEL, 0);
    BitArray twoEdged(m.numv);
    selected.ForEachSetBelow(m.numv, [&](int v) {
        if (EdgeCountAt(m, v) == 2) twoEdged.Set(v);
    });
    RemoveVertsOp(t, twoEdged);
    return &ok;
}

Value* MeshWDeleteFace(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int f = ArgIndex(args, count, 0, m.numf, "MeshWDeleteFace");
    const bool deleteIsolated = ArgBool(args, count, 1, "MeshWDeleteFace");
    const bool current = ArgBool(args, count, 2, "MeshWDeleteFace");
    if (f < 0) return &undefined;
    const BitArray set = Single(m.numf, f);
    if (t.isModifier) {
        static const char* kOn = "(modpanel.getcurrentobject()).deleteIsolatedverts = on";
        static const char* kOff = "(modpanel.getcurrentobject()).deleteIsolatedverts = off";
        SelectBeforeHostCommand(t, 3, set);
        const bool switched = deleteIsolated != current;
        if (switched) RunScriptText(deleteIsolated ? kOn : kOff);
        t.epolyMod->ModifierButtonOp(kModOpDeleteFace);
        if (switched) RunScriptText(current ? kOn : kOff);
    } else {
        SelectBeforeHostCommand(t, 3, set);
        HostCommandScope command;
        t.epoly->DeletePolyFaces(3, MN_SEL, deleteIsolated);
    }
    return &ok;
}

Value* MeshWSetSingleVert(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int v = ArgIndex(args, count, 0, m.numv, "MeshWSetSingleVert");
    const Point3 world = ArgPoint3(args, count, 1, "MeshWSetSingleVert");
    if (v < 0) return &undefined;
    const Point3 p = ToObject(t, world);
    if (!Finite(p)) return &undefined;  // never write a position that is not a number
    if (t.isModifier) {
        VertexWriteBack(t, {VertexMove{v, p}});
    } else {
        // Recorded, written and announced; this tool leaves the refresh to the panel.
        if (theHold.Holding()) theHold.Put(new MeshWVertRestore(t.object));
        m.P(v) = p;
        t.epoly->NotifyPolyChanged(kPolyPartGeometry);
    }
    return &ok;
}

Value* MeshWConnectDouble(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int e = ArgIndex(args, count, 0, m.nume, "MeshWConnectDouble");
    const int mode = ArgInt(args, count, 1, "MeshWConnectDouble");
    ArgBitArray(args, count, 2, "MeshWConnectDouble");  // type-checked, plays no part
    if (e < 0) return &undefined;

    BitArray prevSel;
    m.getVerticesByFlag(prevSel, MN_SEL, 0);
    const int a = DivideEdgeAt(t, e, 0.33333f);
    if (EdgeCountAt(m, a) < 2)
        return &undefined;  // the host refused the cut
    // The two pieces of the cut edge are the new vertex's first two edges; the longer is halved
    // (the second when they are equal).
    const Tab<int>& pieces = VertEdges(m, a);
    auto length = [&](int edge) {
        const MNEdge& ed = *m.E(edge);
        return (m.P(ed.v1) - m.P(ed.v2)).Length();
    };
    const int p0 = pieces[0], p1 = pieces[1];
    const int b = DivideEdgeAt(t, length(p0) > length(p1) ? p0 : p1, 0.5f);
    BitArray newVerts(m.numv);
    newVerts.Set(a);
    if (b >= 0) newVerts.Set(b);

    BitArray faces;
    if (mode != 0) {
        const BitArray both = CombineSelections(prevSel, newVerts);
        ConnectVertsOp(t, both);
        RemoveEdgesOp(t, ConvertSelectionStrict(3, 2, m, ConvertSelectionStrict(1, 3, m, both)));
        faces = SubtractSelection(VertsToFaces(m, newVerts), VertsToFaces(m, prevSel));
    } else {
        faces = VertsToFaces(m, newVerts);
    }
    faces = WithoutBackFaces(m, t.node, faces);
    const BitArray result = SubtractSelection(FacesToEdges(m, faces), VertsToEdges(m, newVerts));
    // The two cuts become the vertex selection, the previous pair of the next call.
    SelectBeforeHostCommand(t, 1, CutToCount(newVerts, m.numv));
    return SetResult(result);
}

Value* MeshWCollapseEdges(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    BitArray set = ArgBitArrayCut(args, count, 0, m.nume, "MeshWCollapseEdges");
    if (ArgBool(args, count, 1, "MeshWCollapseEdges")) m.SelectEdgeRing(set);
    SelectBeforeHostCommand(t, 2, set);
    if (t.isModifier) t.epolyMod->ModifierButtonOp(kModOpCollapseEdge);
    else RunScriptText("$.EditablePoly.collapse #Edge");
    return &ok;
}

Value* MeshWBorderDragVert(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int v = ArgIndex(args, count, 0, m.numv, "MeshWBorderDragVert");
    const Point3 world = ArgPoint3(args, count, 1, "MeshWBorderDragVert");
    const Tab<int>* edges = VertEdgeList(m, v);
    if (!edges) return &undefined;

    // The open edges at v and their far ends, the two lowest of which close the quad.
    std::vector<int> neighbours;
    const Tab<int>& list = *edges;
    for (int k = 0; k < list.Count(); ++k) {
        const MNEdge& ed = *m.E(list[k]);
        if (ed.GetFlag(MN_DEAD) || ed.f2 != -1) continue;
        const int other = ed.OtherVert(v);
        if (other != v && std::find(neighbours.begin(), neighbours.end(), other) == neighbours.end())
            neighbours.push_back(other);
    }
    // No border edge, or a single border neighbour (no fourth corner): nothing is made.
    if (neighbours.size() < 2) return &undefined;
    std::sort(neighbours.begin(), neighbours.end());
    const int first = neighbours[0], second = neighbours[1];

    SettleDragPreviews(t);
    HostCommandScope command;
    const BitArray selectedBefore = CurrentSelection(m, 1);
    int n = -1;
    if (t.isModifier) {
        n = t.epolyMod->CreateModifierVertex(ToObject(t, world), nullptr);
        t.epolyMod->CommitPolyModifier(0);
    } else {
        n = t.epoly->CreatePolyVertex(world, false, true);
    }
    if (n < 0) return &undefined;
    const BitArray result = Single(m.numv, n);

    const int corners[4] = {n, first, v, second};
    bool made = false;
    if (t.isModifier) {
        Tab<int> table;
        for (int c : corners) table.Append(c);
        const int before = t.epolyMod->ModifierFaceCount(nullptr);
        t.epolyMod->CreateModifierFace(table, nullptr);
        t.epolyMod->CommitPolyModifier(0);
        made = t.epolyMod->ModifierFaceCount(nullptr) != before;
    } else {
        made = t.epoly->CreatePolyFace(corners, 4, true) != -1;
        t.epoly->RefreshPolyObject();
    }
    if (made) return SetResult(result);
    // The host refused the quad: nothing the call made may stay. The new vertex is removed again
    // and the vertex selection put back, both through recorded host commands, so that one undo
    // step still returns to the state before the call.
    RemoveVertsOp(t, Single(m.numv, n));
    SelectBeforeHostCommand(t, 1, CutToCount(selectedBefore, m.numv));
    return &undefined;
}
