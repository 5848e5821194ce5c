// The drag protocol: stamps, pending previews and their putting back.
#include "drag.h"

#include <utility>

#include "mesh_reads.h"
#include "tool_state.h"

#include "host/core/bitarray.h"
#include "host/scene/object.h"
#include "host/scene/poly.h"

namespace {

// The previews written since the start or last commit of the drag that wrote them: the committed
// position of every vertex they moved (its position before the first of them). At most one drag
// has previews pending; the record is reached only through a live mesh of the same address.
struct PendingPreviews {
    DragSession* owner = nullptr;
    PolyEditTarget target;  // the object the previews are on
    DragStamp stamp;        // the mesh as the last preview left it
    BitArray kept;          // the vertices in `committed`
    std::vector<VertexMove> committed;
};

PendingPreviews pending;

ToolStateResetRegistrar resetPendingPreviews([] { pending = PendingPreviews(); });

// Takes the pending record when its previews are on `object` and `mesh` (null: the object's own
// mesh, whichever it is). The record's pointers
// are only followed once they equal those of a live object the caller holds: a record left over
// from an earlier scene is never read through.
PendingPreviews TakePendingOn(const EditedObject* object, const MNMesh* mesh) {
    if (!pending.owner || !object || pending.target.object != object || (mesh && pending.target.mesh != mesh))
        return PendingPreviews();
    return std::exchange(pending, PendingPreviews());
}
PendingPreviews TakePendingOn(const PolyEditTarget& t) { return TakePendingOn(t.object, t.mesh); }

// Writes the committed positions back with the preview notice when the mesh is still as the last
// preview left it. Returns whether it wrote.
bool PutBack(const PendingPreviews& p) {
    if (!p.owner || !p.stamp.Matches(p.target)) return false;
    PreviewWrite(p.target, p.committed);
    return true;
}

}  // namespace

void SettleDragPreviews(const EditedObject* object, const MNMesh* mesh) { PutBack(TakePendingOn(object, mesh)); }

void SettleDragPreviewsBeforeCall() {
    if (!pending.owner) return;
    PolyEditTarget t;
    if (PeekEditTarget(t)) SettleDragPreviews(t);
}

void SettleDragPreviews(const MNMesh* mesh, const PolyObjectInterface* poly, const PolyModifierInterface* mod) {
    const BaseInterface* owner = poly ? static_cast<const BaseInterface*>(poly) : mod;
    if (owner) SettleDragPreviews(dynamic_cast<const EditedObject*>(owner), mesh);
}

// ---- stamp --------------------------------------------------------------------------------------

DragStamp DragStamp::Of(const PolyEditTarget& t) {
    DragStamp s;
    s.object = t.object;
    s.mesh = t.mesh;
    if (t.object) s.revision = t.object->Revision();
    if (t.mesh) s.numv = t.mesh->numv, s.nume = t.mesh->nume, s.numf = t.mesh->numf;
    return s;
}

bool DragStamp::Matches(const PolyEditTarget& t) const {
    return t.object && t.mesh && t.object == object && t.mesh == mesh && t.object->Revision() == revision &&
           t.mesh->numv == numv && t.mesh->nume == nume && t.mesh->numf == numf;
}

// ---- session ------------------------------------------------------------------------------------

namespace {

// Puts back the pending previews on `t`; those on another mesh cannot be reached safely from here
// and are given up, and the drag that wrote them is stale from then on.
void SettleOrGiveUp(const PolyEditTarget& t) {
    PutBack(TakePendingOn(t));
    if (pending.owner) pending.owner->GiveUp();
    pending = PendingPreviews();
}

}  // namespace

void DragSession::Begin(const PolyEditTarget& t) { SettleOrGiveUp(t); }

void DragSession::Stamp(const PolyEditTarget& t) {
    started_ = true;
    stale_ = false;
    committed_ = false;
    stamp_ = DragStamp::Of(t);
}

void DragSession::GiveUp() { stale_ = true; }

bool DragSession::Current(const PolyEditTarget& t) const { return !started_ || (!stale_ && stamp_.Matches(t)); }

bool DragSession::Preview(const PolyEditTarget& t, const DragWrites& writes) {
    if (!Current(t) || !t.mesh) return false;
    if (pending.owner != this) SettleOrGiveUp(t);
    const std::vector<VertexMove>& moves = writes.Final();
    if (!moves.empty() && pending.owner != this) {
        pending.owner = this;
        pending.target = t;
        pending.kept.SetSize(t.mesh->numv);
        pending.kept.ClearAll();
    }
    const MNMesh& m = *t.mesh;
    for (const VertexMove& mv : moves) {
        if (!ValidVert(m, mv.vert) || mv.vert >= pending.kept.GetSize() || pending.kept[mv.vert]) continue;
        pending.kept.Set(mv.vert);
        pending.committed.push_back({mv.vert, m.P(mv.vert)});
    }
    PreviewWrite(t, moves);
    if (started_) stamp_ = DragStamp::Of(t);
    if (pending.owner == this) pending.stamp = DragStamp::Of(t);
    return true;
}

bool DragSession::Commit(const PolyEditTarget& t, const DragWrites& writes) {
    if (!Current(t) || !t.mesh) return false;
    PendingPreviews own;
    if (pending.owner == this) own = std::exchange(pending, PendingPreviews());
    else SettleOrGiveUp(t);
    // The start positions go back, then the committed position of every vertex a preview moved
    // since the last commit, so that the record taken by the write-back sees the mesh as it was
    // committed. After a commit of this drag the committed positions are the mesh's own, not the
    // start call's: a second commit's record starts from the first one's result.
    std::vector<VertexMove> start = writes.Start();
    if (committed_)
        for (VertexMove& s : start)
            if (s.vert >= 0 && s.vert < t.mesh->numv) s.pos = t.mesh->P(s.vert);
    start.insert(start.end(), own.committed.begin(), own.committed.end());
    CommitPreview(t, start, writes.Final());
    committed_ = true;
    if (started_) stamp_ = DragStamp::Of(t);
    return true;
}

void DragSession::Abandon() {
    if (pending.owner != this) return;
    PolyEditTarget t;
    if (!FindEditTarget(t)) return;
    const PendingPreviews own = TakePendingOn(t);
    if (PutBack(own) && started_) stamp_ = DragStamp::Of(own.target);
}
