// Allocation failures on demand, for tests of what a call does when memory runs out. A test
// binary that uses these gets the replacement of the global operator new and delete (all forms)
// that lives beside them; allocations then come from malloc as usual, and while a failure is
// armed they are counted and the chosen one throws std::bad_alloc.
#pragma once

// Counts the allocations made from now on (any thread) and makes the n-th fail with
// std::bad_alloc (n >= 1; a huge n only counts); 0 stops counting and failing.
void FailAllocationAt(long long n);
// The allocations counted since the last FailAllocationAt.
long long AllocationsCounted();
