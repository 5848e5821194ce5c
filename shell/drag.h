// The drag protocol of the interactive tools (loop slide, move, shift and the spinner
// adjustments).
//
// A drag has a start call (collect, setup or spinner init) that records the vertices and their
// start positions in the tool's own state, preview calls that write new positions straight into
// the mesh without undo records, and a commit call (apply, or the spinners' commit) that writes
// the start positions back and then the final ones through the undoable vertex write-back
// (CommitPreview), so that one undo returns to the state before the drag. Slide and shift also
// have a reset that abandons the drag. Every tool keeps a DragSession in its state and makes its
// writes through it; the session adds three rules.
//
// Abandon. The positions previews wrote are not recorded, so an abandoned drag would leave its
// last preview in the mesh where no undo reaches it. The session keeps, for every vertex a
// preview moved since the start or the last commit, its position before that first preview (the
// committed position). A reset puts those back (no record: the net change is none); after a
// commit, or without previews, it touches no object. A new start of any drag abandons the
// previews still pending in the same way before it reads its start positions. The commit writes
// the committed positions back too, so that its record starts from them; after an earlier commit
// of the same drag its start positions are the mesh's own, not the start call's (undo then steps
// back to the earlier commit's result, and redo replays the history exactly).
//
// Stale drags. The state holds vertex numbers and positions between calls, so another call in
// the middle of a drag could renumber the vertices or move them under it. The session stamps the
// mesh at its start and after each of its own writes: the edited object, its mesh, the object's
// change revision (BaseObject::Revision, which the host raises for every command, every change
// notice of geometry, topology or selection, every undo and redo and every change of the
// modifier's mesh) and the element counts. A preview, commit or reset on a mesh whose stamp no
// longer matches (another object, or the same one changed by anyone since) writes nothing at
// all: no position, record or notice. A drag never started matches any mesh; its state is empty.
//
// Settling before other calls. Before another call changes the edited object while previews
// are pending, the previews are put back (and the drag goes stale), so that the call reads
// committed positions only and every record starts from them. The registration table does it in
// one place: every row that may change an object (MW_PRIMITIVE, shell/registry.cpp) settles in
// CallScriptFunction before the function runs, before it reads an argument or a position, on the
// edited object as the frame resolves it; tools that call the host's commands directly (hiding,
// connections, removals, the generators) and tools that compute from positions and then write
// (centring, flow, shaping, symmetry) are covered alike. A drag's own calls keep them (the
// session decides), and so do the calls that change no object (picks, element and ray queries,
// the quick-info dialogs, the tracking loop, the map transfers, the bakers and the canvas): a
// panel's tracking loop may pick between two previews and the drag stays live. Only one drag has
// previews pending at a time; a call on another object leaves them alone, and a start on another
// object gives them up (they cannot be reached safely from there).
// The plug-in's record and write paths settle too (SettleDragPreviews): the vertex and selection
// records (restore.h), the selection, direct-selection and vertex write-backs (frame.h,
// ApplySelection), the toolkit's topology operations, and the generators' records. They add what
// the entry cannot reach: an object changed through a node or modifier argument that is not the
// edited object, and a tool function called from C++ rather than through the table (at the record,
// so such a caller may still have read the previews). What passes through neither cannot be
// settled: a user script's own host commands and an undo or redo (the tracking loop's Ctrl+Z
// included) in the middle of a drag record what the mesh holds, previews included, and the
// previews a start on another object gives up stay where they are; the stamp then only keeps the
// drag from writing over the result.
#pragma once

#include <vector>

#include "frame.h"

#include "host/core/geom.h"

// The positions one drag call writes: vertex and object-space position, in the order added (the
// tools add them in increasing vertex order).
class DragWrites {
public:
    void Reserve(size_t n) { start_.reserve(n), final_.reserve(n); }
    // A vertex of a commit: where it started and where it ends.
    void Add(int vert, const Point3& start, const Point3& final) {
        start_.push_back({vert, start});
        final_.push_back({vert, final});
    }
    // A vertex of a preview: only where it goes now.
    void Add(int vert, const Point3& now) { final_.push_back({vert, now}); }
    bool Empty() const { return final_.empty(); }
    const std::vector<VertexMove>& Start() const { return start_; }
    const std::vector<VertexMove>& Final() const { return final_; }

private:
    std::vector<VertexMove> start_;
    std::vector<VertexMove> final_;
};

// The mesh state a drag was taken on (see the rules above).
struct DragStamp {
    const EditedObject* object = nullptr;
    const MNMesh* mesh = nullptr;
    unsigned revision = 0;
    int numv = 0, nume = 0, numf = 0;

    static DragStamp Of(const PolyEditTarget& t);
    bool Matches(const PolyEditTarget& t) const;
};

// One drag of one tool, kept in the tool's state.
class DragSession {
public:
    // The start call on `t`, before it reads any position: abandons the previews still pending (of
    // any drag; those on another mesh are given up). Stamp() follows once the start call has made
    // its own writes (a selection).
    void Begin(const PolyEditTarget& t);
    void Stamp(const PolyEditTarget& t);
    // Whether a preview or commit on `t` may write: never started, or the stamp matches.
    bool Current(const PolyEditTarget& t) const;
    // Preview: when current, the positions straight into the mesh of either kind of object, no
    // record, then the preview notice (also when nothing is written); the committed positions of
    // the vertices it moves are kept first. Not current: nothing. Returns whether it wrote.
    bool Preview(const PolyEditTarget& t, const DragWrites& writes);
    // Commit: when current, CommitPreview of the start and final positions, the start positions
    // followed by the committed positions of every previewed vertex (after an earlier commit of
    // the same drag the start positions are the mesh's committed ones: every record starts from
    // committed positions); nothing is pending afterwards. Not current: nothing. Returns whether
    // it wrote.
    bool Commit(const PolyEditTarget& t, const DragWrites& writes);
    // Reset (a call without a frame): with previews of this drag pending, resolves the edited object
    // and, when it holds them and is unchanged since the last of them, puts them back with the
    // preview notice. Otherwise, or with nothing pending, it touches no object.
    void Abandon();
    // Pending previews of this drag were given up unwritten: nothing matches until the next start.
    void GiveUp();

private:
    bool started_ = false;
    bool stale_ = false;
    bool committed_ = false;  // a commit was made since the start
    DragStamp stamp_;
};
