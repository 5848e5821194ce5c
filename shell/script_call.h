// How every script function of the library is called (the registration table's rows): a failure
// that is not the host's own script error never reaches the calling script as it is, and a call
// that may change the edited object first puts back the previews of a drag still pending on it.
#pragma once

#include "host/script/value.h"

// What a script function gives when memory runs out inside it.
enum class OnAllocationFailure {
    kScriptError,  // a script error naming the function
    kUndefined,    // undefined: the bakers and the canvas, which refuse what does not fit
};

// What a call does with the previews of a drag still pending (shell/drag.h).
enum class DragPreviews {
    kSettle,  // the call may change the edited object: they are put back before it starts
    kKeep,    // a call of a drag's own, or one that changes no object: they stay, the drag live
};

// Calls fn(args, count); with kSettle, SettleDragPreviewsBeforeCall first (shell/frame.h), so
// that the function reads and records committed positions only. On every failure the hold
// levels the function opened and left open are cancelled and, when the hold was holding at the
// call, the records the function put into the statement's hold are undone and dropped, so that a
// caught failure keeps nothing of the call. The host's script errors and the interrupt then pass
// on as they are. Memory running out (or any other C++ exception) becomes a script error naming
// the function ("<name>: not enough memory", "<name>: internal failure", with "; nothing was
// changed" after it when the hold was holding), or undefined with kUndefined for an allocation
// failure.
Value* CallScriptFunction(const char* name, PrimitiveFn fn, Value** args, int count, OnAllocationFailure onFailure,
                          DragPreviews previews = DragPreviews::kSettle);
