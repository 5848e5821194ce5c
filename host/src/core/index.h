// The stand-in host's one index conversion: an int element index (checked by the caller) as a
// position in a standard container.
#pragma once

#include <cstddef>

inline size_t Idx(int i) { return static_cast<size_t>(i); }
