/*
 * Collects text records in one process-wide list while tracing is on, up to a fixed capacity.
 * Records past it are only counted, and reading then throws, so a cut trace is not taken for a
 * whole one.
 */
#include "host/core/trace.h"

#include <stdexcept>

namespace {
struct Trace {
    std::vector<std::string> records;
    std::size_t dropped = 0;
    bool enabled = false;
};
Trace& TheTrace() {
    static Trace trace;
    return trace;
}
}  // namespace

void HostTrace(const std::string& record) {
    Trace& t = TheTrace();
    if (!t.enabled) return;
    if (t.records.size() < kHostTraceCapacity)
        t.records.push_back(record);
    else
        ++t.dropped;
}

// Returns the live list, not a copy: later HostTrace or HostTraceClear calls change what the
// reference shows.
const std::vector<std::string>& HostTraceRecords() {
    const Trace& t = TheTrace();
    if (!t.enabled) throw std::logic_error("the host trace is read while it is off");
    if (t.dropped > 0)
        throw std::logic_error("the host trace is read after it dropped " + std::to_string(t.dropped) +
                               " records past its capacity");
    return t.records;
}

// Makes an overflowed trace readable again; the enabled flag stays as it was.
void HostTraceClear() {
    Trace& t = TheTrace();
    t.records.clear();
    t.records.shrink_to_fit();
    t.dropped = 0;
}

void HostTraceSetEnabled(bool on) { TheTrace().enabled = on; }
bool HostTraceEnabled() { return TheTrace().enabled; }
std::size_t HostTraceDropped() { return TheTrace().dropped; }
