// Switches of the host's in-place mesh paths, for tests that compare them with the general paths.
// All are on by default and after HostCtlReset.
#pragma once

// Edge divisions of sound faces are applied in place by default; off, they take the general
// face-change path. Both give the same mesh; tests compare them.
void HostCtlSetFastEdgeDivision(bool on);

// Face merges of edge and vertex removal are applied in place by default; off, they take the
// general face-change path. Both give the same mesh; tests compare them.
void HostCtlSetFastFaceMerge(bool on);

// Vertices with two edges are removed in place by default (each face triangulated once at the
// end of the call); off, each removal takes the general face-change path. Both give the same
// mesh; tests compare them.
void HostCtlSetFastVertexRemoval(bool on);

// Tessellation (by face and by edge) splits sound faces in place by default; off, each face
// takes the general face-change path. Both give the same mesh; tests compare them.
void HostCtlSetFastTessellation(bool on);

// Compaction takes its in-place form by default, renumbering only the levels that lost elements;
// off, every reference is looked up in its level's map. Both give the same mesh; tests compare
// them.
void HostCtlSetFastCompaction(bool on);
