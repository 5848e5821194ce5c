// The switches of the host's in-place mesh paths, all on at start and after every host reset.
#include "mesh/in_place_paths.h"

#include "host/core/reset.h"

namespace mnmesh_internal {

bool fastEdgeDivision = true;
bool fastFaceMerge = true;
bool fastVertexRemoval = true;
bool fastTessellation = true;
bool fastCompaction = true;

}  // namespace mnmesh_internal

namespace {

const HostResetRegistrar kResetInPlacePaths([] {
    using namespace mnmesh_internal;
    fastEdgeDivision = fastFaceMerge = fastVertexRemoval = fastTessellation = fastCompaction = true;
});

}  // namespace
