// Calling script functions directly from tests, and the argument values they take.
#pragma once

#include <vector>

#include "host/script/value.h"

// Calls a script function with `args` as its argument list.
inline Value* Call(PrimitiveFn fn, std::vector<Value*> args = {}) {
    return fn(args.empty() ? nullptr : args.data(), static_cast<int>(args.size()));
}
inline Value* Bool(bool b) { return bool_result(b); }
inline Value* Int(int v) { return new Integer(v); }
inline Value* Flt(float v) { return new Float(v); }
inline Value* P3(float x, float y, float z) { return new Point3Value(x, y, z); }
inline Value* P3(const Point3& p) { return new Point3Value(p); }
inline Value* Text(const char* s) { return new String(s); }
