/*
 * Registers resource tables under module handles, throwing std::invalid_argument on a null handle,
 * a handle in use or a bad table before anything is registered.
 */
#include "hostctl/loader.h"

#include <stdexcept>
#include <string>

#include "loader/modules.h"

HCURSOR GetCurrentHostCursor() { return HostCurrentCursor(); }

void HostCtlRegisterModuleResources(HINSTANCE instance, const MWResourceTable* table) {
    if (!instance) throw std::invalid_argument("module resources need a module handle");
    if (HostModuleRegistered(instance)) throw std::invalid_argument("the module handle is already in use");
    // Filled by the validator and passed on in the exception text.
    std::string why;
    if (!HostValidateResourceTable(table, &why)) throw std::invalid_argument("bad resource table: " + why);
    HostRegisterModule(instance, table);
}

void HostCtlUnregisterModuleResources(HINSTANCE instance) { HostUnregisterModule(instance); }
