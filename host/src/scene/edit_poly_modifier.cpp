// The Edit Poly modifier: immediate selection and button operations, queued moves, creations and
// divisions applied at commit, and its own undo records.
#include "host/scene/edit_poly_modifier.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <deque>
#include <memory>
#include <new>

#include "host/core/trace.h"
#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "core/index.h"
#include "scene/mesh_change.h"
#include "scene/scene_internal.h"

using namespace scene_internal;

namespace {

// Level 1 reads vertices, level 2 edges, and any other value faces; callers here pass 3 for faces,
// not the 4 used by GetModifierSelectionLevel.
BitArray Selected(const MNMesh& m, int level) {
    BitArray s;
    if (level == 1) m.getVerticesByFlag(s, MN_SEL);
    else if (level == 2) m.getEdgesByFlag(s, MN_SEL);
    else m.getFacesByFlag(s, MN_SEL);
    return s;
}

// One queued operation.
// A list whose first element is held in place: the many one-vertex moves allocate nothing
// for their vertex and old position.
template <typename T>
class FirstInPlace {
public:
    void push_back(const T& x) {
        if (n_ == 0) {
            first_ = x;
        } else {
            rest_.push_back(x);
        }
        ++n_;
    }
    // Leaves the old first_ in place. With n_ back at 0 the next push_back overwrites it, so only
    // size() tells whether element 0 is real.
    void clear() {
        n_ = 0;
        rest_.clear();
    }
    size_t size() const { return n_; }
    // No range check: element k > 0 sits at rest_[k - 1], so with three items index 2 reads
    // rest_[1]. Callers stay below size().
    const T& operator[](size_t k) const { return k == 0 ? first_ : rest_[k - 1]; }

private:
    T first_{};
    std::vector<T> rest_;
    size_t n_ = 0;
};

// An operation is shared by the queue, the folded list and its undo record, and its flags say who
// may act on it. It starts queued; Apply clears queued and, on success, sets applied. With both
// flags clear (cancelled, or failed while being applied) a record's Restore passes over it.
struct Pending {
    enum Kind { kMove, kCreateVertex, kCreateFace, kDivide } kind = kMove;
    FirstInPlace<int> verts;   // move: the vertices
    Point3 pos;                // move target, or the new vertex's position
    std::vector<int> corners;  // face
    int edge = -1;
    float fraction = 0;
    bool recorded = false;     // a record refers to it: capture its change when applied
    bool queued = true;
    bool applied = false;
    // Both lists run parallel to verts: entry k belongs to verts[k]. A vertex that is skipped
    // still gets a placeholder entry, which keeps the indices in step.
    FirstInPlace<Point3> oldPos, redoPos;  // move
    // Creations and divisions, when recorded; allocated only then, so that the many one-vertex
    // moves stay small.
    std::unique_ptr<MeshChange> change;
};

using PendingPtr = std::shared_ptr<Pending>;

}  // namespace

struct EditPolyModifier::Impl {
    MNMesh mesh;
    std::deque<PendingPtr> queue;
    // Moves made while the hold was open but suspended, waiting for the next recorded move.
    std::vector<PendingPtr> folded;

    void Apply(Pending& p);
    // Undoes an applied operation, taking its redo state as it stands; a cancel also writes back
    // the sub-object level of the operation's start.
    void Unapply(Pending& p, bool cancel);
    void Reapply(Pending& p);
    // Finds the operation by pointer identity, so two moves with equal contents stay distinct. The
    // queued flag is cleared even when the queue no longer holds it.
    void Dequeue(const PendingPtr& p) {
        auto it = std::find(queue.begin(), queue.end(), p);
        if (it != queue.end()) queue.erase(it);
        p->queued = false;
    }
};

namespace {

// The record of one or more queued operations of the modifier.
class QueuedRestore : public RestoreObj {
public:
    QueuedRestore(EditPolyModifier* owner, EditPolyModifier::Impl* impl, std::vector<PendingPtr> entries,
                  std::string what)
        : owner_(owner), impl_(impl), entries_(std::move(entries)), what_(std::move(what)) {}

    // Handles each entry by how far it got: one still waiting is just taken off the queue, one
    // already applied is reversed on the mesh. The applied flag stays set after Unapply, and that
    // is how Redo later knows to call Reapply rather than queue it again.
    void Restore(int isUndo) override {
        // Goes backwards because entries may move the same vertex. If x goes 0 to 5 to 9, the old
        // positions are 0 and 5; undoing the last first writes 5 and then 0, while forward order
        // would end at 5.
        for (size_t k = entries_.size(); k > 0; --k) {
            const PendingPtr& p = entries_[k - 1];
            if (p->queued) {
                impl_->Dequeue(p);
                if (isUndo) requeue_.push_back(p);  // a cancelled record is never redone
            } else if (p->applied) {
                impl_->Unapply(*p, isUndo == 0);
            }
        }
        owner_->ObjectChanged();
    }
    void Redo() override {
        // Walks entries_ rather than requeue_, which Restore filled in reverse, so the operations
        // return to the queue in the order they were first made.
        for (const PendingPtr& p : entries_) {
            if (std::find(requeue_.begin(), requeue_.end(), p) != requeue_.end()) {
                p->queued = true;
                impl_->queue.push_back(p);
            } else if (p->applied) {
                impl_->Reapply(*p);
            }
        }
        // Emptied so that the next undo collects afresh; an entry committed in between must then
        // be reapplied, not queued a second time.
        requeue_.clear();
        owner_->ObjectChanged();
    }
    // Clears the flag that was set on the modifier when the record was put into the hold.
    void EndHold() override { owner_->ClearAFlag(A_HELD); }
    std::string Description() override { return what_; }
    int Size() override {
        size_t b = sizeof(*this);
        for (const PendingPtr& p : entries_)
            b += sizeof(Pending) + p->corners.size() * sizeof(int) + (p->change ? p->change->Bytes() : 0) +
                 (p->verts.size() + p->oldPos.size() + p->redoPos.size()) * sizeof(Point3);
        // The byte count is summed as size_t and capped, so a very large record cannot wrap to a
        // negative int.
        return static_cast<int>(std::min<size_t>(b, INT_MAX));
    }

private:
    EditPolyModifier* owner_;
    EditPolyModifier::Impl* impl_;
    // Shared pointers keep an operation alive after it has left the queue, since undo and redo
    // need its positions and mesh change.
    std::vector<PendingPtr> entries_;
    std::vector<PendingPtr> requeue_;
    std::string what_;
};

// Queues the operation `e`; while the hold is holding, marks it recorded and puts its record.
void QueueOperation(EditPolyModifier* mod, EditPolyModifier::Impl& im, const PendingPtr& e, const char* what) {
    im.queue.push_back(e);
    if (!theHold.Holding()) return;
    e->recorded = true;
    mod->SetAFlag(A_HELD);
    theHold.Put(new QueuedRestore(mod, &im, {e}, what));
}

}  // namespace

void EditPolyModifier::Impl::Apply(Pending& p) {
    MNMesh& m = mesh;
    p.queued = false;
    switch (p.kind) {
    case Pending::kMove:
        // Starts from an empty list so that entry k written below matches verts[k].
        p.oldPos.clear();
        for (size_t k = 0; k < p.verts.size(); ++k) {
            const int v = p.verts[k];
            // The vertex was in range when the move was queued, but operations applied since may
            // have killed it. The placeholder pushed here keeps later entries aligned.
            if (v >= m.numv || m.v[Idx(v)].GetFlag(MN_DEAD)) {
                p.oldPos.push_back(Point3());
                continue;
            }
            p.oldPos.push_back(m.v[Idx(v)].p);
            m.v[Idx(v)].p = p.pos;
        }
        break;
    case Pending::kCreateVertex:
    case Pending::kCreateFace:
    case Pending::kDivide: {
        // Seeds are the existing vertices the operation touches: a face's corners or the ends of
        // the divided edge. A new vertex touches none, so its list stays empty.
        std::vector<int> seeds;
        if (p.kind == Pending::kCreateFace) {
            for (int c : p.corners)
                if (c >= 0 && c < m.numv) seeds.push_back(c);
        } else if (p.kind == Pending::kDivide && p.edge >= 0 && p.edge < m.nume) {
            seeds = {m.e[Idx(p.edge)].v1, m.e[Idx(p.edge)].v2};
        }
        // The capture has to begin before the mesh is altered. It is handed to p.change only once
        // Begin has returned, so an exception from Begin leaves no half-started change on the
        // operation.
        if (p.recorded) {
            auto change = std::make_unique<MeshChange>();
            change->Begin(m, seeds, 0, false, p.kind == Pending::kDivide ? MeshReach::kSeeds : MeshReach::kAround);
            p.change = std::move(change);
        }
        // An operation that fails part way (memory running out) leaves the mesh as before it;
        // it is then neither queued nor applied.
        try {
            // Stays -1 when the operation is refused or its edge has died since it was queued;
            // nothing is then selected, yet the operation still counts as applied.
            int made = -1;
            if (p.kind == Pending::kCreateVertex) {
                made = m.NewVert(p.pos);
                if (made >= 0) m.v[Idx(made)].SetFlag(MN_SEL);
            } else if (p.kind == Pending::kCreateFace) {
                made = m.CreateFace(static_cast<int>(p.corners.size()), p.corners.data());
                if (made >= 0) m.f[Idx(made)].SetFlag(MN_SEL);
            } else if (p.edge >= 0 && p.edge < m.nume && !m.e[Idx(p.edge)].GetFlag(MN_DEAD)) {
                made = m.DivideEdge(p.edge, p.fraction);
                if (made >= 0) m.v[Idx(made)].SetFlag(MN_SEL);
            }
            if (p.change) p.change->End(m);
        } catch (const std::bad_alloc&) {
            if (p.change) p.change->Undo(m);
            // Drops the change just undone. As applied is not set on this path, the record will
            // not try to undo it again.
            p.change.reset();
            throw;
        }
        break;
    }
    }
    // Reached only when nothing above threw, so a record reverses only operations that ran to
    // their end.
    p.applied = true;
}

// A creation or division without a captured change is left as it is, because there is nothing to
// restore it from.
void EditPolyModifier::Impl::Unapply(Pending& p, bool cancel) {
    MNMesh& m = mesh;
    if (p.kind == Pending::kMove) {
        p.redoPos.clear();
        for (size_t k = 0; k < p.verts.size(); ++k) {
            const int v = p.verts[k];
            const bool ok = v < m.numv && !m.v[Idx(v)].GetFlag(MN_DEAD);
            // Saves where the vertex is now, not the move's target. If it was moved to 5 and has
            // since been shifted to 6, redo brings back 6.
            p.redoPos.push_back(ok ? m.v[Idx(v)].p : Point3());
            if (ok) m.v[Idx(v)].p = p.oldPos[k];
        }
    } else if (p.change) {
        p.change->Undo(m, cancel);
    }
}

void EditPolyModifier::Impl::Reapply(Pending& p) {
    MNMesh& m = mesh;
    if (p.kind == Pending::kMove) {
        // The second bound covers an operation that was never unapplied: redoPos is then empty and
        // the loop does nothing.
        for (size_t k = 0; k < p.verts.size() && k < p.redoPos.size(); ++k) {
            const int v = p.verts[k];
            if (v < m.numv && !m.v[Idx(v)].GetFlag(MN_DEAD)) m.v[Idx(v)].p = p.redoPos[k];
        }
    } else if (p.change) {
        p.change->Redo(m);
    }
}

EditPolyModifier::EditPolyModifier() : impl_(new Impl) {}
EditPolyModifier::EditPolyModifier(const MNMesh& mesh) : impl_(new Impl) { impl_->mesh = mesh; }
EditPolyModifier::~EditPolyModifier() = default;

// The cast yields the address of the PolyModifierInterface part of this object, which may differ
// from the object's own address. Other ids get null.
BaseInterface* EditPolyModifier::GetInterface(HostInterfaceId id) {
    if (id == kPolyModifierInterfaceId) return static_cast<PolyModifierInterface*>(this);
    return nullptr;
}

// Converts the committed mesh only: moves, creations and divisions still in the queue do not show
// until CommitPolyModifier applies them.
void EditPolyModifier::ModifyTriMesh(TimeValue, Mesh& mesh) { impl_->mesh.OutToTri(mesh); }

void EditPolyModifier::ReplaceMesh(const MNMesh& mesh) {
    impl_->mesh = mesh;
    // Waiting operations hold vertex and edge indices of the replaced mesh, which mean nothing in
    // the new one.
    impl_->queue.clear();
    impl_->folded.clear();
    ObjectChanged();
}

// Gives the same mesh as PolyModifierMesh, but without adding a line to the trace.
MNMesh* EditPolyModifier::MeshQuiet() { return &impl_->mesh; }

int EditPolyModifier::PendingCount() const { return static_cast<int>(impl_->queue.size()); }

// ---- PolyModifierInterface ------------------------------------------------------------------

MNMesh* EditPolyModifier::PolyModifierMesh(SceneNode*) {
    HostTrace("PolyModifierMesh");
    return &impl_->mesh;
}

// Faces are reported as 4, so the results are 1, 2 and 4, with 0 for object level and anything
// else.
int EditPolyModifier::GetModifierSelectionLevel() {
    HostTrace("GetModifierSelectionLevel");
    switch (impl_->mesh.selLevel) {
    case MNM_SL_VERTEX: return 1;
    case MNM_SL_EDGE: return 2;
    case MNM_SL_FACE: return 4;
    default: return 0;
    }
}

void EditPolyModifier::SetModifierSelectionLevel(int level) {
    HostTrace("SetModifierSelectionLevel " + std::to_string(level));
    switch (level) {
    case 0: impl_->mesh.selLevel = MNM_SL_OBJECT; break;
    case 1: impl_->mesh.selLevel = MNM_SL_VERTEX; break;
    case 2: impl_->mesh.selLevel = MNM_SL_EDGE; break;
    case 4: impl_->mesh.selLevel = MNM_SL_FACE; break;
    // An unknown level, 3 included, leaves the current level alone.
    default: break;
    }
}

void EditPolyModifier::SetModifierSelection(int level, const BitArray& set, SceneNode*) {
    if (HostTraceEnabled())
        HostTrace("SetModifierSelection " + std::to_string(level) + " " + FormatBits(set));
    // Levels here are checked against the MNM_SL_ range, not the 1, 2, 4 scheme of
    // SetModifierSelectionLevel; values outside it are ignored.
    if (level < MNM_SL_VERTEX || level > MNM_SL_FACE) return;
    MNMesh& m = impl_->mesh;
    // Limits the undo record to the selection of the one level being set.
    const unsigned scope = level == 1 ? kScopeVertSel : (level == 2 ? kScopeEdgeSel : kScopeFaceSel);
    RecordedMeshOp(this, m, {}, scope, false, "Edit Poly: select", [&] {
        if (level == 1) m.VertexSelect(set);
        else if (level == 2) m.EdgeSelect(set);
        else m.FaceSelect(set);
        return 0;
    });
    ObjectChanged();
}

void EditPolyModifier::RefreshPolyModifier() { HostTrace("RefreshPolyModifier"); }

void EditPolyModifier::CommitPolyModifier(TimeValue t) {
    HostTrace("CommitPolyModifier " + std::to_string(t));
    Impl& im = *impl_;
    while (!im.queue.empty()) {
        PendingPtr p = im.queue.front();
        // Taken off before it is applied, so an operation that throws is not met again by the next
        // commit, while those behind it stay queued. Front-first order matters: a queued face may
        // name a vertex created by an earlier entry.
        im.queue.pop_front();
        im.Apply(*p);
    }
    // These moves have now been applied without a record. Left here, they would be swept into the
    // record of some later, unrelated move.
    im.folded.clear();
    if (operation_ == kOpTessellate) {
        MNMesh& m = im.mesh;
        // Read after the queue has run, so faces just created, which Apply selects, are
        // tessellated too.
        const BitArray faces = Selected(m, 3);
        RecordedMeshOp(this, m, SeedsOfFaces(m, faces), 0, false, "Edit Poly: tessellate", [&] {
            return tessellateByFace_ == 1 ? m.TessellateByFace(faces) : m.TessellateByEdge(faces);
        });
    }
    // The chosen operation runs for one commit; the next does nothing extra unless SetOperation is
    // called again.
    operation_ = kOpNone;
    ObjectChanged();
}

void EditPolyModifier::NotifyModifierGeometryChanged(unsigned parts) {
    HostTrace("NotifyModifierGeometryChanged " + std::to_string(parts));
    ObjectChanged();
}

void EditPolyModifier::PrepareModifierVertexCommit(int flags) {
    HostTrace("PrepareModifierVertexCommit " + std::to_string(flags));
}

bool EditPolyModifier::ModifierButtonOp(int code) {
    HostTrace("ModifierButtonOp " + std::to_string(code));
    MNMesh& m = impl_->mesh;
    const unsigned vHide = kScopeVertSel | kScopeVertHidden;
    const unsigned fHide = kScopeFaceSel | kScopeFaceHidden;
    // Kind 0 hides the selection, 1 hides the unselected, and 2 unhides everything at the given
    // level, where 1 means vertices and 3 faces. The scope names the flags to record: the hides
    // cover selection and hidden state, the unhides only hidden state.
    auto hide = [&](unsigned scope, const char* what, int level, int kind) {
        RecordedMeshOp(this, m, {}, scope, false, what, [&] {
            if (kind == 0) m.HideSelection(level);
            else if (kind == 1) m.HideUnselected(level);
            else m.UnhideAll(level);
            return 0;
        });
    };
    switch (code) {
    case kModOpHideVertex: hide(vHide, "Edit Poly: hide", 1, 0); break;
    case kModOpHideFace: hide(fHide, "Edit Poly: hide", 3, 0); break;
    case kModOpUnhideAllVertex: hide(kScopeVertHidden, "Edit Poly: unhide", 1, 2); break;
    case kModOpUnhideAllFace: hide(kScopeFaceHidden, "Edit Poly: unhide", 3, 2); break;
    case kModOpHideUnselectedVertex: hide(vHide, "Edit Poly: hide unselected", 1, 1); break;
    case kModOpHideUnselectedFace: hide(fHide, "Edit Poly: hide unselected", 3, 1); break;
    case kModOpDeleteFace: {
        // The selection is copied out first because it serves twice, to find the seed vertices for
        // the record and as input to the operation, which alters the mesh as it goes.
        const BitArray sel = Selected(m, 3);
        RecordedMeshOp(this, m, SeedsOfFaces(m, sel), 0, true, "Edit Poly: delete faces", [&] {
            m.DeleteFaceSet(sel, deleteIsolatedVerts_);
            return 0;
        });
        break;
    }
    case kModOpCollapseEdge: {
        const BitArray sel = Selected(m, 2);
        RecordedMeshOp(this, m, SeedsOfEdges(m, sel), 0, true, "Edit Poly: collapse",
                       [&] { return m.CollapseEdges(sel); });
        break;
    }
    // Accepted as a known code, but changes nothing and so skips the change notice below.
    case kModOpFinish: return true;
    case kModOpConnectEdge: {
        const BitArray sel = Selected(m, 2);
        RecordedMeshOp(this, m, SeedsOfEdges(m, sel), kScopeEdgeSel, false, "Edit Poly: connect edges", [&] {
            return m.ConnectEdges(sel, connectEdgeSegments_, connectEdgePinch_, connectEdgeSlide_);
        });
        break;
    }
    case kModOpConnectVertex: {
        const BitArray sel = Selected(m, 1);
        // The extra test at the end accepts only a result above zero; the other button operations
        // pass no such test.
        RecordedMeshOp(this, m, SeedsOfVerts(m, sel), 0, false, "Edit Poly: connect vertices",
                       [&] { return m.ConnectVertices(sel); }, [](int n) { return n > 0; });
        break;
    }
    case kModOpRemoveVertex: {
        const BitArray sel = Selected(m, 1);
        RecordedMeshOp(this, m, SeedsOfVerts(m, sel), 0, true, "Edit Poly: remove vertices",
                       [&] { return m.RemoveVertices(sel); });
        break;
    }
    case kModOpRemoveEdge: {
        const BitArray sel = Selected(m, 2);
        RecordedMeshOp(this, m, SeedsOfEdges(m, sel), 0, true, "Edit Poly: remove edges",
                       [&] { return m.RemoveEdges(sel); });
        break;
    }
    default: return false;
    }
    ObjectChanged();
    return true;
}

void EditPolyModifier::SetModifierVertexPosition(const BitArray& verts, const Point3& pos, SceneNode*) {
    SceneState& s = Scene();
    if (HostTraceEnabled())  // one write per vertex: skip formatting the set when not tracing
        HostTrace("SetModifierVertexPosition " + FormatBits(verts) + " " + FormatPoint(pos) + " mode " +
                  std::to_string(s.vertexWriteMode));
    // A countdown: set to 3, two writes go through and the third throws; 0 turns it off. The throw
    // comes before anything is queued.
    if (s.failVertexWriteIn > 0 && --s.failVertexWriteIn == 0)
        throw ScriptError("Edit Poly: vertex move failed");
    if (!IsFinite(pos)) return;
    Impl& im = *impl_;
    auto p = std::make_shared<Pending>();
    p->kind = Pending::kMove;
    p->pos = pos;
    // The set may be longer than the vertex array; bits from numv on are dropped, which includes
    // vertices whose creation is still queued.
    const int n = std::min(verts.GetSize(), im.mesh.numv);
    // NextSet is asked only for positions below n. With n = 5 and v = 4 the step gives -1 and the
    // loop ends.
    for (int v = verts.NextSet(0); v >= 0 && v < n; v = v + 1 < n ? verts.NextSet(v + 1) : -1) p->verts.push_back(v);
    // Whatever memory runs out on leaves no move queued without its record: the record (with the
    // moves folded into it) is made before the move is queued, and a record the hold cannot keep
    // takes its moves off the queue again.
    if (theHold.Holding()) {
        std::vector<PendingPtr> entries;
        entries.reserve(im.folded.size() + 1);
        // Copied rather than moved out, so that if a later allocation fails the folded moves are
        // still waiting. With two folded moves and this one, the record holds three entries and a
        // single undo reverses them all.
        entries = im.folded;
        entries.push_back(p);
        auto record = std::make_unique<QueuedRestore>(this, &im, std::move(entries), "Edit Poly: move");
        im.queue.push_back(p);
        for (auto& e : im.folded) e->recorded = true;
        p->recorded = true;
        im.folded.clear();
        SetAFlag(A_HELD);
        theHold.Put(record.release());
    } else if (theHold.Nesting() > 0 && theHold.IsSuspended()) {
        // Added to both lists or to neither: if queueing fails, the folded entry is removed again,
        // so no later record refers to a move that was never queued.
        im.folded.push_back(p);
        try {
            im.queue.push_back(p);
        } catch (...) {
            im.folded.pop_back();
            throw;
        }
    } else {
        im.queue.push_back(p);
        // With no hold open, moves left over from an earlier suspended stretch must not join a
        // later record.
        im.folded.clear();
    }
}

void EditPolyModifier::CancelPolyModifier() {
    HostTrace("CancelPolyModifier");
    Impl& im = *impl_;
    // The queue's operations may also belong to undo records. Clearing the flag makes those
    // records pass over them instead of treating them as still waiting.
    for (const PendingPtr& p : im.queue) p->queued = false;
    im.queue.clear();
    im.folded.clear();
    operation_ = kOpNone;
    ObjectChanged();
}

int EditPolyModifier::CreateModifierVertex(const Point3& p, SceneNode*) {
    HostTrace("CreateModifierVertex " + FormatPoint(p));
    if (!IsFinite(p)) return -1;
    Impl& im = *impl_;
    // Predicts the index the vertex will get at commit, as nothing is created yet. With 8 vertices
    // and one creation and one division queued, the answer is 10, each of those adding one vertex.
    int index = im.mesh.numv;
    for (const PendingPtr& q : im.queue)
        if (q->kind == Pending::kCreateVertex || q->kind == Pending::kDivide) ++index;
    auto e = std::make_shared<Pending>();
    e->kind = Pending::kCreateVertex;
    e->pos = p;
    QueueOperation(this, im, e, "Edit Poly: create vertex");
    return index;
}

int EditPolyModifier::CreateModifierFace(const Tab<int>& corners, SceneNode*) {
    std::string t = "CreateModifierFace";
    for (int k = 0; k < corners.Count(); ++k) t += " " + std::to_string(corners[k]);
    HostTrace(t);
    // Only the number of corners is checked here. Their values may be indices handed out by
    // CreateModifierVertex for vertices that do not exist yet.
    if (corners.Count() < 3) return -1;
    Impl& im = *impl_;
    // Only queued faces count towards the predicted index, since dividing an edge adds a vertex
    // and an edge but no face.
    int index = im.mesh.numf;
    for (const PendingPtr& q : im.queue)
        if (q->kind == Pending::kCreateFace) ++index;
    auto e = std::make_shared<Pending>();
    e->kind = Pending::kCreateFace;
    e->corners.assign(corners.begin(), corners.end());
    QueueOperation(this, im, e, "Edit Poly: create face");
    return index;
}

bool EditPolyModifier::DivideModifierEdge(int edge, float fraction, SceneNode*) {
    HostTrace("DivideModifierEdge " + std::to_string(edge) + " " + FormatNum(fraction));
    Impl& im = *impl_;
    // The edge must already be in the mesh, so one that a queued division will add cannot be named
    // yet. The fraction need only be finite. True means queued, not divided.
    if (edge < 0 || edge >= im.mesh.nume || im.mesh.e[Idx(edge)].GetFlag(MN_DEAD) || !std::isfinite(fraction))
        return false;
    auto e = std::make_shared<Pending>();
    e->kind = Pending::kDivide;
    e->edge = edge;
    e->fraction = fraction;
    QueueOperation(this, im, e, "Edit Poly: divide edge");
    return true;
}

int EditPolyModifier::ModifierFaceCount(SceneNode*) {
    HostTrace("ModifierFaceCount");
    // Counts dead faces too, as it is the array size, but not faces still queued.
    return impl_->mesh.numf;
}

// ---- operation and properties ---------------------------------------------------------------

bool EditPolyModifier::SetOperation(const std::string& name) {
    std::string n;
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which non-ASCII names can contain.
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    HostTrace("EditPoly.SetOperation " + name);
    if (n == "tessellate") {
        // Only notes the choice; the work is done at the next commit, after the queue. An unknown
        // name leaves an earlier choice in place.
        operation_ = kOpTessellate;
        return true;
    }
    return false;
}

bool EditPolyModifier::SetConnectEdgeSegments(int n) {
    return SetWithin(connectEdgeSegments_, n, kConnectSegmentsMin, kConnectSegmentsMax);
}

bool EditPolyModifier::SetConnectEdgePinch(int n) {
    return SetWithin(connectEdgePinch_, n, kConnectPercentMin, kConnectPercentMax);
}

bool EditPolyModifier::SetConnectEdgeSlide(int n) {
    return SetWithin(connectEdgeSlide_, n, kConnectPercentMin, kConnectPercentMax);
}

// Read when the delete-face button operation runs, so it affects later deletions only.
void EditPolyModifier::SetDeleteIsolatedVerts(bool on) { deleteIsolatedVerts_ = on; }

// At commit, 1 picks tessellation by face and 0 by edge.
bool EditPolyModifier::SetTessellateByFace(int n) { return SetWithin(tessellateByFace_, n, 0, 1); }
