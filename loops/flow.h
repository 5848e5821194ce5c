// Steps shared by the flow, spinner and centring tools: the cross edges and cross neighbours of a
// loop vertex, the flow target of a loop vertex, and writing whole loops as the edge selection.
// Everything here walks the vertex's own neighbourhood (incident lists, the faces of its edges),
// never the whole mesh.
#pragma once

#include "frame.h"
#include "mesh_reads.h"

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/mesh/mnmesh.h"

namespace loops_detail {

// The two cross neighbours of loop vertex `k`: the far ends of its edges that are not in `loops`,
// lower index first. False unless there are exactly two such edges and they end at two different
// vertices (a border vertex has one, a pole three or more).
bool CrossNeighbours(const MNMesh& m, int k, const BitArray& loops, int& a, int& b,
                     int crossEdges[2] = nullptr);

// The flow target of loop vertex `k` against the loop edges `loops`, with its base point `mid`
// (the midpoint of the cross neighbours): each cross neighbour predicts where the surface goes on
// beyond it (along its continuation edge, else along the tangent plane of its faces off the
// cross faces, else mid), and the target is mid moved 0.35 of the way towards the mean of the
// two predictions. At a cross neighbour with three edges the excluded edges are those of the
// cross faces with fewer than five sides, or, with `allSmallFaces`, of every face with fewer than
// five sides. False (no target) when `k` has no two distinct cross neighbours.
struct FlowTarget {
    Point3 target;
    Point3 mid;
};
bool LoopFlowTarget(const MNMesh& m, int k, const BitArray& loops, bool allSmallFaces,
                    FlowTarget& out);

// Writes `loops` as the edge selection without a refresh: the modifier through its selection
// operation; the Editable Poly with a select record of its own (while holding) before
// ApplySelection, which puts another.
void WriteLoopSelection(const PolyEditTarget& t, const BitArray& loops);

}  // namespace loops_detail
