// Undo: records (RestoreObj), the hold that collects them into transactions (theHold), and the
// undo and redo stacks of accepted transactions.
//
// A transaction starts with Begin and ends with Accept (kept) or Cancel (undone at once). Begin
// nests: an inner Accept hands its records to the enclosing transaction, an inner Cancel
// restores and destroys only the records put since its own Begin. The outermost Accept calls
// EndHold on its records and pushes them as one transaction on the undo stack (nothing is
// pushed when no record was put); the redo stack is then destroyed. HostUndo restores the
// newest transaction's records in reverse order of putting (Restore(1)); HostRedo replays them
// in order (Redo). While records are being restored or replayed, Holding reports false.
//
// Every operation is traced ("Hold::Begin", "Hold::Accept <label>", "Hold::Cancel",
// "Hold::Put <description>", "Hold::Suspend", "Hold::Resume", "HostUndo", "HostRedo").
#pragma once

#include <cstddef>
#include <string>

#include "host/scene/object.h"

class RestoreObj : public InterfaceServer, public MaxHeapOperators {
public:
    ~RestoreObj() override = default;
    // Undo: with isUndo nonzero the record first captures the state for redo.
    virtual void Restore(int isUndo) = 0;
    virtual void Redo() = 0;
    virtual int Size() { return 24; }
    // Called when the transaction holding the record is accepted.
    virtual void EndHold() {}
    virtual std::string Description() { return "---"; }
    virtual int Execute(int /*cmd*/) { return -1; }
};

class Hold {
public:
    void Begin();
    // Ends the innermost transaction, keeping its records. Outside a transaction it does
    // nothing.
    void Accept(const char* label);
    // Ends the innermost transaction, restoring (Restore(0), newest first) and destroying the
    // records put since its Begin. Outside a transaction it does nothing.
    void Cancel();
    // Takes ownership of `rec`. While not holding (no transaction, suspended, or restoring) the
    // record is destroyed at once. Null is ignored.
    void Put(RestoreObj* rec);
    // True inside a transaction, not suspended and not restoring.
    bool Holding() const;
    // Suspending nests; records put while suspended are destroyed.
    void Suspend();
    void Resume();
    bool IsSuspended() const;
    // True while undo, redo or Cancel runs records.
    bool Restoring() const;
    // Transaction nesting depth (0 outside any).
    int Nesting() const;
    // Where the records of the open transactions end (0 outside any); not traced.
    size_t Mark() const;
    // Restores (Restore(0), newest first) and destroys the records put since Mark() gave `mark`,
    // never reaching below the innermost transaction's Begin; the transaction stays open. Traced
    // "Hold::Rollback" when there is a record to undo.
    void Rollback(size_t mark);
};

extern Hold theHold;

// "max Undo" / "max Redo": undo the newest accepted transaction, redo the newest undone one.
// Return false when there is nothing to undo or redo, or while records are being restored.
bool HostUndo();
bool HostRedo();
