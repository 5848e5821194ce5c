// Exact undo of one mesh operation without copying the whole mesh: the state around the
// operation's seed vertices is captured before and after it, together with the flag bits the
// operation may change anywhere, and the element collapse that follows removals is recorded as
// the list of removed slots so that it can be reversed.
#pragma once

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

class MeshChange {
public:
    // Before the operation. The region captured: every face at a seed vertex with its corners
    // and sides, the seeds' edges and their far ends (elements, flags, incidence lists and map
    // faces); the counts; the flag bits named by `scope`. With `compacts`, also every dead
    // element, because End collapses the mesh.
    void Begin(const MNMesh& m, const std::vector<int>& seeds, unsigned scope, bool compacts);
    // After the operation: captures the region and everything appended, then, with `compacts`,
    // collapses dead elements.
    void End(MNMesh& m);

    // Undo, also of an operation that failed part way (its collapse, when End got that far,
    // reversed first). With `captureRedo` (an undo step, not a cancel) the region and everything appended
    // are first captured again as they stand, so that a later Redo brings back the state at the
    // moment of the undo, writes made without a record after the operation included.
    void Undo(MNMesh& m, bool captureRedo = false);
    void Redo(MNMesh& m) const;

    // Whether End collapsed dead elements.
    bool Compacted() const { return comp_.done; }
    // Approximate memory held.
    size_t Bytes() const;

private:
    // Integer lists held one after another: list k is items[start[k] .. start[k + 1]).
    struct Lists {
        std::vector<int> start{0};
        std::vector<int> items;
        void Add(const Tab<int>& t) {
            items.insert(items.end(), t.begin(), t.end());
            start.push_back(static_cast<int>(items.size()));
        }
        void Get(size_t k, Tab<int>& out) const {
            const int b = start[k], n = start[k + 1] - b;
            out.SetCount(n);
            for (int j = 0; j < n; ++j) out[j] = items[static_cast<size_t>(b + j)];
        }
    };
    // A face without its lists (held in the region's Lists, one entry per face each).
    struct FaceRecord {
        unsigned flags = 0;
        int deg = 0;
        unsigned smGroup = 0;
        int material = 0;
    };
    struct Region {
        int numv = 0, nume = 0, numf = 0;
        std::vector<int> mapNumv, mapNumf;
        std::vector<int> vi, ei, fi;
        std::vector<MNVert> vs;
        Lists ve, vf;                                  // per captured vertex
        std::vector<MNEdge> es;
        std::vector<FaceRecord> fs;
        Lists fvtx, fedg, ftri;                        // per captured face
        std::vector<int> fmapDeg;                      // per captured face, fmapCount channels each
        Lists fmapTv;                                  // likewise
        int fmapCount = 0;
        std::vector<int> mapTailStart;                 // per channel
        std::vector<std::vector<Point3>> mapTail;      // map vertices from mapTailStart on
        unsigned scope = 0;
        BitArray vsel, esel, fsel, vhid, fhid;
    };
    struct Compaction {
        bool done = false;
        int numv = 0, nume = 0, numf = 0;
        std::vector<int> deadV, deadE, deadF;
        std::vector<char> mapCollapsed;
    };

    static void Capture(const MNMesh& m, Region& r, const std::vector<int>& vi,
                        const std::vector<int>& ei, const std::vector<int>& fi, unsigned scope,
                        const std::vector<int>* tailStart);
    static void Apply(MNMesh& m, const Region& r);
    static void Uncompact(MNMesh& m, const Compaction& c);

    std::vector<int> vi_, ei_, fi_;
    unsigned scope_ = 0;
    bool compacts_ = false;
    Region before_, after_;
    Compaction comp_;
};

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

// Runs `op` on the mesh. While theHold is holding, the change is captured and put as one record
// (description `what`) unless `keep(result)` says the operation changed nothing. With
// `compacts`, dead elements are collapsed afterwards in either case.
template <class Op, class Keep>
auto RecordedMeshOp(BaseObject* owner, MNMesh& m, const std::vector<int>& seeds, unsigned scope,
                    bool compacts, const char* what, Op op, Keep keep) -> decltype(op()) {
    if (!theHold.Holding()) {
        auto result = op();
        if (compacts) m.CollapseDeadStructs();
        return result;
    }
    MeshChange change;
    change.Begin(m, seeds, scope, compacts);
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
