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
// that the function reads and records committed positions only. The host's script errors and
// the interrupt pass on as they are, after the hold levels the function opened and left open are
// cancelled. Memory running out (or any other C++ exception) cancels those levels too and becomes
// a script error naming the function ("<name>: not enough memory; nothing was changed",
// "<name>: internal failure; nothing was changed"), or undefined with kUndefined for an
// allocation failure. The statement's hold, cancelled by its caller, undoes what the function had
// changed.
Value* CallScriptFunction(const char* name, PrimitiveFn fn, Value** args, int count, OnAllocationFailure onFailure,
                          DragPreviews previews = DragPreviews::kSettle);
