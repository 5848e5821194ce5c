// Resource table of the plug-in: the two mouse-tracking cursors, as resource ids 1 and 2 (the
// same ids as meshwright.rc). The bytes are the .cur files, embedded at build time.
#include "host/loader/resource.h"

namespace mw_resource_data {
extern const unsigned char cursor1_cur[];
extern const unsigned int cursor1_cur_size;
extern const unsigned char cursor2_cur[];
extern const unsigned int cursor2_cur_size;
}  // namespace mw_resource_data

namespace {
const MWResourceEntry kEntries[] = {
    {MW_RESOURCE_GROUP_CURSOR, 1, mw_resource_data::cursor1_cur, mw_resource_data::cursor1_cur_size},
    {MW_RESOURCE_GROUP_CURSOR, 2, mw_resource_data::cursor2_cur, mw_resource_data::cursor2_cur_size},
};
}  // namespace

extern "C" __attribute__((visibility("default"))) const MWResourceTable mw_resource_table = {
    MW_RESOURCE_TABLE_VERSION, sizeof kEntries / sizeof kEntries[0], kEntries};
