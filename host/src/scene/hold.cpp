// The undo hold and the undo and redo stacks.
#include "host/undo/hold.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "host/core/trace.h"
#include "scene/mesh_change.h"
#include "scene/scene_internal.h"

namespace {

using Records = std::vector<std::unique_ptr<RestoreObj>>;

// One undo step. The records stay in the order they were put: undo walks them backwards and redo
// forwards.
struct Transaction {
    std::string label;
    Records records;
};

// Shared by all Hold methods and the undo and redo functions. The newest step is at the back of
// both stacks, and suspend and restoring are counters, so they can nest.
struct HoldState {
    // Records of the open transactions, oldest first; marks[i] is where level i began.
    Records open;
    std::vector<size_t> marks;
    std::vector<std::string> labels;
    int suspend = 0;
    int restoring = 0;
    std::vector<Transaction> undo;
    std::vector<Transaction> redo;
};

HoldState& State() {
    // Allocated once and never freed, so the state is still usable by code that runs while other
    // statics are destroyed at exit.
    static HoldState* s = new HoldState;
    return *s;
}

// While the count is above zero Holding() is false, so changes made by a Restore or Redo do not
// record themselves again. The destructor lowers it even when a record throws.
struct RestoringScope {
    RestoringScope() { ++State().restoring; }
    ~RestoringScope() { --State().restoring; }
};

}  // namespace

Hold theHold;

void Hold::Begin() {
    HostTrace("Hold::Begin");
    HoldState& s = State();
    // Notes where this level starts. With three records already open, a nested Begin pushes 3, and
    // Cancel then goes back no further than that.
    s.marks.push_back(s.open.size());
}

void Hold::Accept(const char* label) {
    const std::string text = label ? label : "";
    HostTrace("Hold::Accept " + text);
    HoldState& s = State();
    if (s.marks.empty()) return;
    s.marks.pop_back();
    // The label of a nested transaction is dropped; only the outermost one names the undo step.
    if (!s.marks.empty()) return;  // the enclosing transaction keeps the records
    scene_internal::TrimMeshChangeScratch();
    Records recs = std::move(s.open);
    s.open.clear();
    for (auto& r : recs) r->EndHold();
    // A transaction that recorded nothing adds no undo step and leaves the redo stack as it was.
    if (recs.empty()) return;
    s.redo.clear();
    s.undo.push_back(Transaction{text, std::move(recs)});
}

void Hold::Cancel() {
    HostTrace("Hold::Cancel");
    HoldState& s = State();
    if (s.marks.empty()) return;
    const size_t mark = s.marks.back();
    {
        RestoringScope scope;
        // Newest first, because a later record may rest on the state an earlier one left. With
        // five records and a mark of 3, records 4 and 3 are restored and 0 to 2 stay open.
        for (size_t i = s.open.size(); i > mark; --i) s.open[i - 1]->Restore(0);
    }
    // Destroy newest first.
    while (s.open.size() > mark) s.open.pop_back();
    s.marks.pop_back();
    if (s.marks.empty()) scene_internal::TrimMeshChangeScratch();
}

// Takes ownership in every case. When nothing is being held, the record is destroyed on return and
// its change stays in place.
void Hold::Put(RestoreObj* rec) {
    if (!rec) return;
    std::unique_ptr<RestoreObj> owned(rec);
    // A record that cannot be kept (memory running out) undoes its change first, so that
    // nothing stays changed without a record.
    try {
        HostTrace("Hold::Put " + owned->Description());
        if (!Holding()) return;
        State().open.push_back(std::move(owned));
    } catch (...) {
        // A push_back that fails to grow the list leaves the record in owned, so it can still be
        // restored.
        if (owned) owned->Restore(0);
        throw;
    }
}

bool Hold::Holding() const {
    const HoldState& s = State();
    return !s.marks.empty() && s.suspend == 0 && s.restoring == 0;
}

void Hold::Suspend() {
    HostTrace("Hold::Suspend");
    ++State().suspend;
}

void Hold::Resume() {
    HostTrace("Hold::Resume");
    HoldState& s = State();
    // An extra Resume is ignored, which keeps the count from going negative.
    if (s.suspend > 0) --s.suspend;
}

bool Hold::IsSuspended() const { return State().suspend > 0; }

bool Hold::Restoring() const { return State().restoring > 0; }

int Hold::Nesting() const { return static_cast<int>(State().marks.size()); }

size_t Hold::Mark() const { return State().open.size(); }

// Undoes records back to a value from Mark() but keeps the transaction open, unlike Cancel.
void Hold::Rollback(size_t mark) {
    HoldState& s = State();
    if (s.marks.empty()) return;
    // Keeps the rollback inside the innermost level: if that began at 3, a mark of 1 is raised to
    // 3.
    mark = std::max(mark, s.marks.back());
    if (s.open.size() <= mark) return;
    try {
        HostTrace("Hold::Rollback");
    } catch (...) {  // the undo goes ahead without its trace line
    }
    {
        RestoringScope scope;
        for (size_t i = s.open.size(); i > mark; --i) s.open[i - 1]->Restore(0);
    }
    while (s.open.size() > mark) s.open.pop_back();
}

bool HostUndo() {
    HostTrace("HostUndo");
    HoldState& s = State();
    if (s.restoring || s.undo.empty()) return false;
    // The step is taken off the stack before its records run, then moved whole to the redo stack,
    // so the same records serve both directions.
    Transaction t = std::move(s.undo.back());
    s.undo.pop_back();
    {
        RestoringScope scope;
        for (size_t i = t.records.size(); i > 0; --i) t.records[i - 1]->Restore(1);
    }
    s.redo.push_back(std::move(t));
    return true;
}

bool HostRedo() {
    HostTrace("HostRedo");
    HoldState& s = State();
    if (s.restoring || s.redo.empty()) return false;
    Transaction t = std::move(s.redo.back());
    s.redo.pop_back();
    {
        RestoringScope scope;
        // Oldest first, the reverse of HostUndo, so each record meets the state it was first made
        // in.
        for (auto& r : t.records) r->Redo();
    }
    s.undo.push_back(std::move(t));
    return true;
}

namespace scene_internal {

// Discards all records without restoring them, so the scene keeps its current state.
void ResetHold() {
    HoldState& s = State();
    s.open.clear();
    s.marks.clear();
    s.suspend = 0;
    s.restoring = 0;
    s.undo.clear();
    s.redo.clear();
    TrimMeshChangeScratch();
}

// hostctl views of the stacks.
int UndoDepth() { return static_cast<int>(State().undo.size()); }
int RedoDepth() { return static_cast<int>(State().redo.size()); }
std::string UndoLabel(int i) {
    const auto& u = State().undo;
    if (i < 0 || i >= static_cast<int>(u.size())) return std::string();
    // Index 0 is the newest step: with three steps, 0 reads entry 2 and 2 reads entry 0.
    return u[u.size() - 1 - static_cast<size_t>(i)].label;
}
int UndoRecordCount() {
    const auto& u = State().undo;
    return u.empty() ? 0 : static_cast<int>(u.back().records.size());
}
// The pointers are borrowed; the open transaction still owns the records, so they are good only
// until it is accepted, cancelled or rolled back.
std::vector<RestoreObj*> OpenRecords() {
    std::vector<RestoreObj*> r;
    for (auto& p : State().open) r.push_back(p.get());
    return r;
}

}  // namespace scene_internal
