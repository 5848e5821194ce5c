// The host call trace: every platform operation appends one short record
// ("OperationName arg arg ..."), so tests can check the order of host calls.
#pragma once

#include <string>
#include <vector>

void HostTrace(const std::string& record);
const std::vector<std::string>& HostTraceRecords();
void HostTraceClear();

// Recording can be switched off (benchmarks on large meshes): HostTrace then keeps nothing, and
// callers that format arguments may test HostTraceEnabled first to skip the formatting.
void HostTraceSetEnabled(bool on);
bool HostTraceEnabled();
