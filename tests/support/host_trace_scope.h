// Turns the host call trace on for a test that reads it: cleared and on from construction, back
// to its earlier state (and cleared) at destruction. The trace is off otherwise, and reading it
// while off throws, so a test that checks host calls must hold one of these.
//
//   TEST(Foo, CallsTheHost) {
//       HostTraceScope hostTrace;
//       ...
//       EXPECT_EQ(HostTraceRecords(), expected);
//   }
#pragma once

#include "host/core/trace.h"

class HostTraceScope {
public:
    HostTraceScope() : wasOn_(HostTraceEnabled()) {
        HostTraceClear();
        HostTraceSetEnabled(true);
    }
    ~HostTraceScope() {
        HostTraceSetEnabled(wasOn_);
        HostTraceClear();
    }
    HostTraceScope(const HostTraceScope&) = delete;
    HostTraceScope& operator=(const HostTraceScope&) = delete;

private:
    bool wasOn_;
};
