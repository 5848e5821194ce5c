// The call of a registered script function: pending drag previews put back first where the call
// may change the edited object, and its failures turned into script errors.
#include "script_call.h"

#include <new>
#include <string>

#include "frame.h"

#include "host/undo/hold.h"

Value* CallScriptFunction(const char* name, PrimitiveFn fn, Value** args, int count, OnAllocationFailure onFailure,
                          DragPreviews previews) {
    const int depth = theHold.Nesting();
    // What the function puts straight into the statement's hold is undone too when it fails, so
    // that a caught failure keeps nothing of it (the settled previews stay settled).
    const bool holding = theHold.Holding();
    size_t mark = theHold.Mark();
    auto undoItsRecords = [&] {
        while (theHold.Nesting() > depth) theHold.Cancel();
        if (holding && theHold.Nesting() == depth) theHold.Rollback(mark);
    };
    // "Nothing was changed" holds only where the hold took what the function did.
    auto failure = [&](const char* what) {
        return ScriptError(std::string(name) + ": " + what + (holding ? "; nothing was changed" : ""));
    };
    try {
        if (previews == DragPreviews::kSettle) SettleDragPreviewsBeforeCall();
        mark = theHold.Mark();
        return fn(args, count);
    } catch (const MAXScriptException&) {
        undoItsRecords();
        throw;
    } catch (const std::bad_alloc&) {
        undoItsRecords();
        if (onFailure == OnAllocationFailure::kUndefined) return &undefined;
        throw failure("not enough memory");
    } catch (...) {
        undoItsRecords();
        throw failure("internal failure");
    }
}
