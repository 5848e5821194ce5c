// A scoped switch of one of the host's in-place mesh paths, for tests that compare it with the
// general path.
#pragma once

#include "hostctl/in_place_paths.h"

// Turns an in-place path off for its scope (its general path runs instead) and back on, its
// default, on the way out. `set` is one of hostctl's HostCtlSetFast... switches.
class GeneralPathScope {
public:
    explicit GeneralPathScope(void (*set)(bool)) : set_(set) { set_(false); }
    ~GeneralPathScope() { set_(true); }
    GeneralPathScope(const GeneralPathScope&) = delete;
    GeneralPathScope& operator=(const GeneralPathScope&) = delete;

private:
    void (*set_)(bool);
};
