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
    auto cancelOwnHolds = [depth] {
        while (theHold.Nesting() > depth) theHold.Cancel();
    };
    try {
        if (previews == DragPreviews::kSettle) SettleDragPreviewsBeforeCall();
        return fn(args, count);
    } catch (const MAXScriptException&) {
        cancelOwnHolds();
        throw;
    } catch (const std::bad_alloc&) {
        cancelOwnHolds();
        if (onFailure == OnAllocationFailure::kUndefined) return &undefined;
        throw ScriptError(std::string(name) + ": not enough memory; nothing was changed");
    } catch (...) {
        cancelOwnHolds();
        throw ScriptError(std::string(name) + ": internal failure; nothing was changed");
    }
}
