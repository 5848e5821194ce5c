// Control of the host's plug-in loader and cursors, for tests and the command-line host.
#pragma once

#include "host/core/types.h"
#include "host/loader/cursor.h"
#include "host/loader/resource.h"

// The cursor that SetCursor last made current (null: none; a host reset clears it).
HCURSOR GetCurrentHostCursor();

// Lets LoadCursorA find the resources of module code linked into the program itself (tests that
// call a plug-in's code without loading it as a library): `instance` plays the module handle.
// Raises std::invalid_argument for a null instance, a handle the loader already holds or an
// unusable table.
void HostCtlRegisterModuleResources(HINSTANCE instance, const MWResourceTable* table);
void HostCtlUnregisterModuleResources(HINSTANCE instance);
