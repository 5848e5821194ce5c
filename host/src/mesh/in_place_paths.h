// The switches of the host's in-place mesh paths. Each in-place path gives the same mesh as its
// general path; all are on, and HostCtlReset turns them back on. Only tests that compare the two
// paths turn one off.
#pragma once

namespace mnmesh_internal {

// Whether an edge division whose faces are sound is applied in place (time linear in the
// degrees of its two faces) rather than through ApplyFaceChanges; both give the same mesh. Off
// only in tests that compare the two.
extern bool fastEdgeDivision;

// Whether face merges (edge and vertex removal) whose faces are sound are applied in place with
// reused flat buffers rather than through ApplyFaceChanges; both give the same mesh. Off only in
// tests that compare the two.
extern bool fastFaceMerge;

// Whether vertices with two edges are removed in place (their faces checked once per call and
// triangulated once at its end) rather than through ApplyFaceChanges; both give the same mesh.
// Off only in tests that compare the two.
extern bool fastVertexRemoval;

// Whether tessellation splits each sound face in place rather than through ApplyFaceChanges;
// both give the same mesh. Off only in tests that compare the two.
extern bool fastTessellation;

// Whether CollapseDeadStructs renumbers only the levels that lost elements (the others are
// checked against their counts); both give the same mesh. Off only in tests that compare the two.
extern bool fastCompaction;

}  // namespace mnmesh_internal
