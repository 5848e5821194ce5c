// Exact undo of one mesh operation, holding what the operation changed. Begin copies the state
// around the operation's seed vertices into working storage reused from one record to the
// next; End compares it with the result and keeps only the elements that differ, each list as
// the run that changed between an unchanged head and tail. When the seeds cover much of the
// mesh, Begin copies the whole mesh and End keeps that copy as it is (a snapshot: such an
// operation changes most of the mesh, and comparing would cost more than it saves). Elements
// the operation appended are not copied: undo moves them out of the mesh, redo moves them back.
// Undo and redo are one exchange of the kept state with the mesh's, so each takes the state it
// replaces as it stands (writes made without a record after the operation included). The
// element collapse that follows removals is recorded as the list of removed slots and reversed
// in place. The arrays keep their spare room throughout, and the sub-object level is left alone
// by undo and redo: it is not an undo step.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"
#include "host/undo/hold.h"

namespace scene_internal {

// Flag bits that an operation may change on any element of a level.
enum MeshChangeScope : unsigned {
    kScopeVertSel = 1u << 0,
    kScopeEdgeSel = 1u << 1,
    kScopeFaceSel = 1u << 2,
    kScopeVertHidden = 1u << 3,
    kScopeFaceHidden = 1u << 4,
};

// How far from its seed vertices an operation changes the mesh.
enum class MeshReach {
    // The seeds, their edges and faces, and those faces' corners and sides with their edges and
    // faces lists: any operation on the faces at the seeds.
    kAround,
    // The seeds with their edges and faces only: an operation that leaves the lists of the other
    // corners and sides of those faces alone (an edge division).
    kSeeds,
};

class MeshChange {
public:
    MeshChange();
    ~MeshChange();
    MeshChange(MeshChange&&) noexcept;
    MeshChange& operator=(MeshChange&&) noexcept;

    // Before the operation. The region copied: every face at a seed vertex, the seeds' edges,
    // and with kAround the faces' corners and sides and the edges' far ends (elements, flags,
    // incidence lists and map faces), or every element when the seeds are many; the counts; the
    // flag bits named by `scope` on every element. With `compacts`, also every dead element,
    // because End collapses the mesh.
    void Begin(const MNMesh& m, const std::vector<int>& seeds, unsigned scope, bool compacts,
               MeshReach reach = MeshReach::kAround);
    // After the operation: keeps what differs from the copy, then, with `compacts`, collapses
    // dead elements.
    void End(MNMesh& m);

    // Undo, also of an operation that failed part way (before End finished: the copy taken by
    // Begin is written back). The sub-object level is not an undo step: undo and redo leave it
    // alone. A cancel (`cancel`: the call failed and its hold is dropped) also writes back the
    // level the mesh had at Begin, as the failed operation did then.
    void Undo(MNMesh& m, bool cancel = false);
    void Redo(MNMesh& m);

    // Whether End collapsed dead elements.
    bool Compacted() const;
    // Approximate memory held.
    size_t Bytes() const;

    struct Scratch;
    struct Kept;

private:
    void Collapse(MNMesh& m, bool collapse);
    void Exchange(MNMesh& m);
    void Revert(MNMesh& m);
    void TailOut(MNMesh& m);
    void TailIn(MNMesh& m);

    std::unique_ptr<Scratch> scratch_;  // between Begin and End
    std::unique_ptr<Kept> kept_;
};

// Frees the working storage that records keep between operations when it has grown large; the
// end of an outermost undo transaction calls it.
void TrimMeshChangeScratch();

// Undo record of one operation on an object's mesh. On restore and redo the owner is told its
// geometry changed; the end of the hold clears the owner's held flag.
class MeshChangeRestore : public RestoreObj {
public:
    MeshChangeRestore(BaseObject* owner, MNMesh* mesh, MeshChange change, std::string what);
    void Restore(int isUndo) override;
    void Redo() override;
    void EndHold() override;
    std::string Description() override { return what_; }
    int Size() override { return static_cast<int>(change_.Bytes()); }

private:
    BaseObject* owner_;
    MNMesh* mesh_;
    MeshChange change_;
    std::string what_;
};

// Seed helpers: the vertices whose surroundings an operation on these elements may change.
std::vector<int> SeedsOfEdges(const MNMesh& m, const BitArray& edges);
std::vector<int> SeedsOfFaces(const MNMesh& m, const BitArray& faces);
std::vector<int> SeedsOfVerts(const MNMesh& m, const BitArray& verts);

// Runs `op` on the mesh. While theHold is holding, the change is captured (from the seeds with
// `reach`) and put as one record (description `what`) unless `keep(result)` says the operation
// changed nothing. With `compacts`, dead elements are collapsed afterwards in either case.
template <class Op, class Keep>
auto RecordedMeshOp(BaseObject* owner, MNMesh& m, const std::vector<int>& seeds, unsigned scope,
                    bool compacts, const char* what, Op op, Keep keep,
                    MeshReach reach = MeshReach::kAround) -> decltype(op()) {
    if (!theHold.Holding()) {
        auto result = op();
        if (compacts) m.CollapseDeadStructs();
        return result;
    }
    MeshChange change;
    change.Begin(m, seeds, scope, compacts, reach);
    // An operation that fails part way (memory running out) leaves the mesh as it was before it,
    // so that a cancelled hold gives back the state before the whole transaction.
    bool handedOver = false;
    try {
        auto result = op();
        change.End(m);
        if (keep(result) || change.Compacted()) {
            auto* record = new MeshChangeRestore(owner, &m, std::move(change), what);
            handedOver = true;
            owner->SetAFlag(A_HELD);
            theHold.Put(record);  // a record it cannot keep is undone there
        }
        return result;
    } catch (const std::bad_alloc&) {
        if (!handedOver) change.Undo(m);
        throw;
    }
}

template <class Op>
auto RecordedMeshOp(BaseObject* owner, MNMesh& m, const std::vector<int>& seeds, unsigned scope,
                    bool compacts, const char* what, Op op) -> decltype(op()) {
    return RecordedMeshOp(owner, m, seeds, scope, compacts, what, op,
                          [](const decltype(op())&) { return true; });
}

}  // namespace scene_internal
