// The edited-object frame and the selection, vertex and preview write-backs.
#include "frame.h"

#include <cmath>

#include "mesh_reads.h"
#include "restore.h"
#include "toolkit.h"

#include "host/scene/core.h"
#include "host/scene/node.h"
#include "host/scene/poly.h"
#include "host/undo/hold.h"

// ---- frame --------------------------------------------------------------------------------------

namespace {

// Fills the interface and mesh of `t` from its object and kind; false when either is missing.
bool ResolveInterface(PolyEditTarget& t) {
    // A failed lookup or cast leaves the interface null, and the mesh with it, so the single mesh
    // test at the end covers both failures. `t.object` is dereferenced unchecked, so callers must
    // have tested it.
    if (t.isModifier) {
        t.epolyMod = dynamic_cast<PolyModifierInterface*>(t.object->FindInterface(kPolyModifierInterfaceId));
        t.mesh = t.epolyMod ? t.epolyMod->PolyModifierMesh(nullptr) : nullptr;
    } else {
        t.epoly = dynamic_cast<PolyObjectInterface*>(t.object->FindInterface(kPolyObjectInterfaceId));
        t.mesh = t.epoly ? t.epoly->PolyObjectMesh() : nullptr;
    }
    return t.mesh != nullptr;
}

// The class test: Editable Poly (isModifier false) or Edit Poly modifier (true).
bool ClassTest(EditedObject* obj, bool& isModifier) {
    // `isModifier` is written only on a match; a rejected class leaves the caller's value alone.
    if (obj->ObjectClassId() == kEditablePolyClassId) {
        isModifier = false;
        return true;
    }
    if (obj->ObjectClassId() == kEditPolyModifierClassId) {
        isModifier = true;
        return true;
    }
    return false;
}

// The levels whose selection is recorded since the last host command, on the mesh of the current
// call; every frame that resolves an object starts a new call.
struct DirectWrites {
    const MNMesh* mesh = nullptr;
    SceneNode* node = nullptr;
    // One bit per mesh level, 1u << level: vertex 2, edge 4, face 8.
    unsigned levels = 0;
};
DirectWrites directWrites;

void StartCall(const PolyEditTarget& t) { directWrites = DirectWrites{t.mesh, t.node, 0u}; }

}  // namespace

// Only tests the level's bit and never sets it; the bit comes from the restore record reporting
// back through NoteSelectionRecorded. For edges (level 2) the first write puts a record, bit 4
// gets set, and a second write returns early until NoteHostCommand clears it.
void RecordDirectSelectionWrite(MNMesh& mesh, PolyObjectInterface* poly, int level) {
    SettleDragPreviews(&mesh, poly, nullptr);
    if (level < 1 || level > 3 || !theHold.Holding()) return;
    const unsigned bit = 1u << level;
    // Must come before the Put: NoteSelectionRecorded ignores any mesh other than the current one,
    // so the new record's level would not be noted. The stored node belongs to the other mesh and
    // is dropped.
    if (directWrites.mesh != &mesh) directWrites = DirectWrites{&mesh, nullptr, 0u};
    if (directWrites.levels & bit) return;
    theHold.Put(new MeshWSelectRestore(directWrites.node, poly, &mesh, level));
}

// Mesh and node are kept, so later records in the same call still carry the node.
void NoteHostCommand() { directWrites.levels = 0; }

void NoteSelectionRecorded(const MNMesh* mesh, int level) {
    if (mesh && mesh == directWrites.mesh && level >= 1 && level <= 3) directWrites.levels |= 1u << level;
}

// Works on a local copy and assigns `target` last, so a failed lookup leaves the caller's target
// untouched. Each path out releases the core interface once.
bool PeekEditTarget(PolyEditTarget& target, FrameVariant variant) {
    Interface* ip = GetCOREInterface();
    PolyEditTarget t;
    if (variant == FrameVariant::SelectedNodeBase) {
        t.node = ip->HostSelectedNode(0);
        Object* base = t.node ? Get_Object_Or_XRef_BaseObject(t.node->NodeObjectRef()) : nullptr;
        if (!base || !ClassTest(base, t.isModifier)) {
            ip->HostReleaseInterface();
            return false;
        }
        t.object = base;
    } else {
        t.object = ip->HostCurrentEditObject();
        if (!t.object || ip->HostSelectedNodeCount() != 1) {
            ip->HostReleaseInterface();
            return false;
        }
        // EditObjectAsPoly skips the class test, so `isModifier` stays false and ResolveInterface
        // asks for the poly object interface.
        if (variant == FrameVariant::EditObject && !ClassTest(t.object, t.isModifier)) {
            ip->HostReleaseInterface();
            return false;
        }
        t.node = ip->HostSelectedNode(0);
    }
    const bool resolved = ResolveInterface(t);
    ip->HostReleaseInterface();
    if (!resolved) return false;
    target = t;
    return true;
}

bool FindEditTarget(PolyEditTarget& target, FrameVariant variant) {
    if (!PeekEditTarget(target, variant)) return false;
    // Reached only on success; a failed lookup keeps the recorded levels of the call before.
    StartCall(target);
    return true;
}

bool FindEditTargetOfNode(SceneNode* node, PolyEditTarget& target) {
    if (!node) return false;
    PolyEditTarget t;
    t.node = node;
    t.object = Get_Object_Or_XRef_BaseObject(node->NodeObjectRef());
    if (!t.object) return false;
    t.isModifier = false;
    if (!ResolveInterface(t)) return false;
    StartCall(t);
    target = t;
    return true;
}

// Leaves the direct-write state as it was, unlike the two lookups above, and `target.node` ends up
// null.
bool FindEditTargetOfModifier(Modifier* modifier, PolyEditTarget& target) {
    if (!modifier) return false;
    PolyEditTarget t;
    t.object = modifier;
    t.isModifier = true;
    if (!ResolveInterface(t)) return false;
    target = t;
    return true;
}

Matrix3 NodeTransformNow(SceneNode* node) {
    return node ? node->NodeObjectTransform(ScriptCurrentTime()) : Matrix3();
}

// ---- selection write-back -----------------------------------------------------------------------

void SelectionWriteBack(const PolyEditTarget& target, int level, const BitArray& sel) {
    SettleDragPreviews(target);
    if (target.isModifier) {
        if (target.epolyMod) target.epolyMod->SetModifierSelection(level, sel, nullptr);
    } else if (target.mesh) {
        ApplySelection(target.node, target.epoly, *target.mesh, level, sel);
    }
}

void RefreshEditTarget(const PolyEditTarget& target) {
    if (target.isModifier) {
        if (target.epolyMod) target.epolyMod->RefreshPolyModifier();
    } else if (target.epoly) {
        target.epoly->RefreshPolyObject();
    }
}

// ---- the modifier write bracket ----------------------------------------------------------------

ModifierWriteBracket::ModifierWriteBracket(Interface* ip) : ip_(ip), saved_(ip->VertexWriteModeSetting()) {
    // The initializer list has already read the old setting into `saved_`, so this overwrite loses
    // nothing.
    ip_->SetVertexWriteModeSetting(4);
}

ModifierWriteBracket::~ModifierWriteBracket() {
    // The destructor may run while a write's exception is unwinding; a second one escaping here
    // would end the program, so it is swallowed.
    try {
        if (suspended_) theHold.Resume();
        ip_->SetVertexWriteModeSetting(saved_);
    } catch (...) {
    }
}

void ModifierWriteBracket::Suspend() {
    theHold.Suspend();
    // Set after the host call, so a Suspend that throws is not answered by an unmatched Resume in
    // the destructor.
    suspended_ = true;
}

void ModifierWriteBracket::Resume() {
    // Cleared first, so the destructor does not resume a second time if this Resume throws.
    suspended_ = false;
    theHold.Resume();
}

void ModifierWriteBracket::DropQueuedWrites(PolyModifierInterface* mod) noexcept {
    // Runs inside the catch block of Writes; a failure here must not replace the write error that
    // is about to be rethrown.
    try {
        mod->CancelPolyModifier();
    } catch (...) {
    }
}

// ---- vertex write-back --------------------------------------------------------------------------

namespace {

bool Writable(const MNMesh& mesh, const VertexMove& m) {
    return ValidVert(mesh, m.vert) && std::isfinite(m.pos.x) && std::isfinite(m.pos.y) && std::isfinite(m.pos.z);
}

// Writes the positions straight into the mesh; returns the number written.
int WriteIntoMesh(MNMesh& mesh, const std::vector<VertexMove>& moves) {
    int n = 0;
    for (const VertexMove& m : moves) {
        if (!Writable(mesh, m)) continue;
        // Positions are absolute, so when a vertex is listed twice the later entry wins.
        mesh.P(m.vert) = m.pos;
        ++n;
    }
    return n;
}

void ModifierVertexWrite(const PolyEditTarget& t, const std::vector<VertexMove>& moves,
                         bool prepareCommit) {
    PolyModifierInterface* mod = t.epolyMod;
    MNMesh& mesh = *t.mesh;
    // Filtered up front because Writes places its suspend and resume by `n`. Five moves, one of
    // them with vertex -1, give n = 4: suspend before write 2, resume before write 4. The pointers
    // refer into `moves`, which must stay unchanged until the run ends.
    std::vector<const VertexMove*> writes;
    writes.reserve(moves.size());
    for (const VertexMove& m : moves)
        if (Writable(mesh, m)) writes.push_back(&m);
    const int n = static_cast<int>(writes.size());

    Interface* ip = GetCOREInterface();
    // Declared before the prepare call and destroyed after the commit, so both run with the
    // setting at 4.
    ModifierWriteBracket bracket(ip);
    if (prepareCommit) mod->PrepareModifierVertexCommit(0);
    // One set reused for the whole run; each write sets its bit and clears it again, so a call
    // names a single vertex. Writable has already kept `vert` below `numv`.
    BitArray one(mesh.numv);
    bracket.Writes(mod, n, [&](int k) {
        const VertexMove& m = *writes[static_cast<size_t>(k - 1)];
        one.Set(m.vert);
        mod->SetModifierVertexPosition(one, m.pos, nullptr);
        one.Clear(m.vert);
    });
    // Also reached with no writable moves; a failing write throws past it, leaving nothing
    // committed.
    mod->CommitPolyModifier(0);
}

void VertexWrite(const PolyEditTarget& t, const std::vector<VertexMove>& moves, bool prepareCommit) {
    if (!t.mesh) return;
    if (t.isModifier) {
        if (t.epolyMod) ModifierVertexWrite(t, moves, prepareCommit);
        return;
    }
    // The record has to be made before the mesh is written, or undo would bring back the new
    // positions.
    if (theHold.Holding() && t.object) theHold.Put(new MeshWVertRestore(t.object));
    WriteIntoMesh(*t.mesh, moves);
    if (t.epoly) {
        t.epoly->NotifyPolyChanged(2);
        t.epoly->RefreshPolyObject();
    }
}

}  // namespace

void VertexWriteBack(const PolyEditTarget& target, const std::vector<VertexMove>& moves) {
    // Settling is done here and not in VertexWrite, because CommitPreview shares that function and
    // puts the start positions back itself.
    SettleDragPreviews(target);
    VertexWrite(target, moves, false);
}

void CommitPreview(const PolyEditTarget& target, const std::vector<VertexMove>& start,
                   const std::vector<VertexMove>& final) {
    if (!target.mesh) return;
    // Takes the preview out of the mesh before anything is recorded. With a vertex starting at x =
    // 0, previewed at 5 and ending at 6, the mesh goes back to 0, the record sees 0, and then 6 is
    // written, so undo returns to 0 and not 5.
    WriteIntoMesh(*target.mesh, start);
    VertexWrite(target, final, true);
}

// ---- preview ------------------------------------------------------------------------------------

void PreviewWrite(const PolyEditTarget& target, const std::vector<VertexMove>& moves) {
    if (!target.mesh) return;
    // Each preview overwrites the one before instead of adding to it, so `moves` must hold full
    // positions, not offsets.
    WriteIntoMesh(*target.mesh, moves);
    PreviewNotify(target);
}

void PreviewNotify(const PolyEditTarget& target) {
    if (target.isModifier) {
        if (target.epolyMod) {
            target.epolyMod->NotifyModifierGeometryChanged(2);
            target.epolyMod->RefreshPolyModifier();
        }
    } else if (target.epoly) {
        target.epoly->NotifyPolyChanged(2);
        target.epoly->RefreshPolyObject();
    }
}
