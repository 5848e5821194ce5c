// How every script function of the library is called (the registration table's rows): a failure
// that is not the host's own script error never reaches the calling script as it is.
#pragma once

#include "host/script/value.h"

// What a script function gives when memory runs out inside it.
enum class OnAllocationFailure {
    kScriptError,  // a script error naming the function
    kUndefined,    // undefined: the bakers and the canvas, which refuse what does not fit
};

// Calls fn(args, count). The host's script errors and the interrupt pass on as they are, after
// the hold levels the function opened and left open are cancelled. Memory running out (or any
// other C++ exception) cancels those levels too and becomes a script error naming the function
// ("<name>: not enough memory; nothing was changed", "<name>: internal failure; nothing was
// changed"), or undefined with kUndefined for an allocation failure. The statement's hold,
// cancelled by its caller, undoes what the function had changed.
Value* CallScriptFunction(const char* name, PrimitiveFn fn, Value** args, int count, OnAllocationFailure onFailure);
