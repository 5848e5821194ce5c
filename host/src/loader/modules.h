// Internal to the loader area: the modules the host knows (by instance handle) with their
// resource tables, and the current cursor.
#pragma once

#include <string>

#include "host/core/types.h"
#include "host/loader/cursor.h"
#include "host/loader/resource.h"

// Checks a module's resource table; false with a reason when it cannot be used.
bool HostValidateResourceTable(const MWResourceTable* table, std::string* error);

// Known modules: LoadCursorA looks only at these (a null table: no resources).
void HostRegisterModule(HINSTANCE instance, const MWResourceTable* table);
// Forgets the module and its cursor lookups (handles already given out stay valid).
void HostUnregisterModule(HINSTANCE instance);
bool HostModuleRegistered(HINSTANCE instance);

HCURSOR HostCurrentCursor();
