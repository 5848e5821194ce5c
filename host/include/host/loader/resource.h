// The resource table a plug-in module exports: the host's LoadCursorA finds the module's cursors
// in it. A module exports one table under the C symbol `mw_resource_table`; the loader reads it
// from the module handle at load time. Plain C layout, the same for every build of the host.
#pragma once

#define MW_RESOURCE_TABLE_SYMBOL "mw_resource_table"
#define MW_RESOURCE_TABLE_VERSION 1u

// Resource types (Win32 numbering). A group-cursor resource holds a complete .cur file.
#define MW_RESOURCE_GROUP_CURSOR 12

extern "C" {

struct MWResourceEntry {
    int type;                   // MW_RESOURCE_GROUP_CURSOR
    int id;                     // integer resource id (1 to 65535)
    const unsigned char* data;  // the resource's bytes
    unsigned int size;          // their count
};

struct MWResourceTable {
    unsigned int version;  // MW_RESOURCE_TABLE_VERSION
    unsigned int count;
    const MWResourceEntry* entries;
};

// Defined by a module that has resources (the plug-in's resources/); never by the host.
extern const MWResourceTable mw_resource_table;
}
