// The selection pattern rules: one step of a pattern each, a pure function of the mesh topology
// and the input set. Each takes a level (1 vertex, 2 edge, 3 face; any other level returns an
// exact copy of `sel`), the mesh and the input set, and returns a new set of that level's count
// when `sel` has it. They read no flag and no position.
#pragma once

#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"

namespace selection_detail {

// The rim of the selection grown once.
BitArray ApplyPattern1Rule(int level, const MNMesh& mesh, const BitArray& sel);
// A band one step further out than Pattern1.
BitArray ApplyPattern2Rule(int level, const MNMesh& mesh, const BitArray& sel);
// The diagonal neighbours (at edge level the selection stays and the outline of its faces joins).
BitArray ApplyDotsRule(int level, const MNMesh& mesh, const BitArray& sel);
// Vertices: the edge neighbours; edges: the edges meeting the selection; faces: the selection
// with its corner-only neighbours.
BitArray ApplyCheckerRule(int level, const MNMesh& mesh, const BitArray& sel);
// The ring around the selection.
BitArray ApplyGrowlineRule(int level, const MNMesh& mesh, const BitArray& sel);

}  // namespace selection_detail
