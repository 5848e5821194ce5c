// The host call trace: every platform operation appends one short record
// ("OperationName arg arg ..."), so tests can check the order of host calls.
//
// The trace is off unless a test turns it on around what it checks; mwhost, the benchmarks and
// every test that does not ask for it record nothing. An enabled trace keeps at most
// kHostTraceCapacity records: records past the cap are counted but not kept, so a long run cannot
// grow it without bound. Reading the records of a trace that is off, or that has dropped records
// since it was last cleared, throws std::logic_error: such a trace is incomplete, and a check
// over it (above all one that a record is absent) would pass without having seen the calls.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t kHostTraceCapacity = 200000;

void HostTrace(const std::string& record);
const std::vector<std::string>& HostTraceRecords();
void HostTraceClear();  // also forgets the dropped records

void HostTraceSetEnabled(bool on);
// Callers that format arguments may test HostTraceEnabled first to skip the formatting.
bool HostTraceEnabled();
// Records not kept since the last clear, for want of room.
std::size_t HostTraceDropped();
