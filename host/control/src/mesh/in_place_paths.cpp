// Switches of the host's in-place mesh paths, for tests that compare them with the general paths.
#include "hostctl/in_place_paths.h"

#include "mesh/in_place_paths.h"

void HostCtlSetFastEdgeDivision(bool on) { mnmesh_internal::fastEdgeDivision = on; }
void HostCtlSetFastFaceMerge(bool on) { mnmesh_internal::fastFaceMerge = on; }
void HostCtlSetFastVertexRemoval(bool on) { mnmesh_internal::fastVertexRemoval = on; }
void HostCtlSetFastTessellation(bool on) { mnmesh_internal::fastTessellation = on; }
void HostCtlSetFastCompaction(bool on) { mnmesh_internal::fastCompaction = on; }
