// Topology generators: the script functions of this subsystem, by family file.
//
// Every generator works on the Modify panel's Editable Poly or Edit Poly modifier with one
// selected node (else `undefined`, no argument read, nothing changed) and returns `ok`, also when
// nothing was removed. Removals go through the host in one operation each (RemoveEdgesOp, then
// RemoveVertsOp where the tool cleans up vertices left with two edges) and always replace the
// edge (vertex) selection, even with an empty set. On the Editable Poly path, while the caller
// holds an undo transaction, the records named below are put before any change; the modifier
// keeps its own undo. The Editable Poly ends with a refresh (preceded by a geometry notice when
// vertices were relaxed); the modifier is never refreshed. Random choices are the host
// generator's next value modulo the number of choices, one generator per call.
//
// Candidates with useSelection, by selection level: edges (vertex level: both ends selected;
// edge level: selected; face level: both faces selected), faces (all corners / all sides /
// selected), and at object level the tool's own choice; without useSelection, all elements.
#pragma once

class Value;

// ---- relaxation.cpp: removal of two-edged vertices and relaxation ----------------------------

// (useSelection: Boolean) -> ok. Removes the seeds with exactly two edges: the selected vertices,
// the ends of the selected edges or the corners of the selected faces (none at object level);
// every vertex without useSelection. Records: vertex selection.
Value* MeshWTopoRemVerts(Value** args, int count);
// (iterations: Integer) -> ok. Moves every selected vertex off the border, whatever the level,
// to the mean of itself and its edge neighbours, `iterations` times in ascending order (in place
// on the Editable Poly; on the modifier the last sweep reads the positions of the one before).
// A vertex without edges stays. Records: vertex positions, put before the argument is read.
Value* MeshWTopoRelax(Value** args, int count);

// ---- tilings.cpp: deterministic tilings and tessellation --------------------------------------

// () -> ok; `undefined` at a level other than edge, with other than one selected edge (nothing
// put or changed), or when the edge has no loop neighbour (the edge selection record is put).
// From the selected edge and its ring neighbour one step along the loop, every second edge of
// the two rings, and from those every second edge of their loops, is removed: staggered bricks.
// The edge selection ends empty. Records: edge selection (and the clearing's).
Value* MeshWTopoBrickTile(Value** args, int count);
// () -> as MeshWTopoBrickTile, then every vertex off the border is relaxed for 4 sweeps.
// Records: edge selection, vertex positions (and the clearing's).
Value* MeshWTopoHive(Value** args, int count);
// (useSelection: Boolean) -> ok. Tessellates the candidate faces (all at object level) by their
// centres through the host's tessellation, then removes the faces' former sides, so that each
// becomes the diagonal of a new quad. The modifier's sub-object level is restored. Records: edge
// selection (and the face selection's).
Value* MeshWTopoEdgeDir(Value** args, int count);

// ---- merges.cpp: random merges -----------------------------------------------------------------

// (useSelection: Boolean) -> ok. Edges drawn (edge count draws, candidates: none at object level)
// and visited in ascending order: an edge not blocked whose faces have exactly 7 sides together
// is removed and blocks those sides; then the two-edged ends are removed. Records: edge and
// vertex selection.
Value* MeshWTopoBrick(Value** args, int count);
// (useSelection: Boolean) -> ok. Vertices drawn (vertex count draws; candidates: the selected
// vertices off the selection's rim, the vertices all of whose edges or faces are selected, none
// at object level) and visited in ascending order: a vertex not blocked whose faces have exactly
// 12 sides together loses all its edges and blocks every corner of those faces; then the
// two-edged ends are removed. Records: edge and vertex selection.
Value* MeshWTopoBrick2(Value** args, int count);
// (useSelection: Boolean) -> ok. Vertex count / 14 vertices drawn; all their edges (among the
// edge candidates with useSelection, none at object level) are removed, the merged faces become
// the face selection and their corners off the border are relaxed for 20 sweeps. Records: edge
// selection, vertex positions (and the face selection's).
Value* MeshWTopoHoles(Value** args, int count);
// (useSelection: Boolean) -> ok. Edge candidates (all at object level) off the border, in random
// order: an edge whose faces are not yet merged is removed and blocks its faces' sides; then the
// two-edged ends are removed. Records: edge selection, vertex selection.
Value* MeshWTopoTwos(Value** args, int count);
// (useSelection: Boolean) -> as MeshWTopoTwos, with the merged faces selected and their corners
// off the border relaxed for 10 sweeps. Records: edge selection, vertex selection, vertex
// positions (and the face selection's).
Value* MeshWTopoSkin(Value** args, int count);

// ---- strips.cpp: bricks beside drawn edges, planks along rings and loops ----------------------

// (useSelection: Boolean) -> ok. Edge count draws (limited to the candidates, none at object
// level, with useSelection only) visited in ascending order: a drawn edge not blocked gives its
// loop neighbours at its ends and its ring neighbours across its faces (itself excluded, not
// limited to the candidates), not yet blocked, to the removal, and their faces' sides block.
// Records: edge selection.
Value* MeshWTopoBrick3(Value** args, int count);
// (useSelection: Boolean) -> ok. Edge candidates (border edges kept, all at object level) in
// random order: an edge not blocked gives the stretch of its ring four steps each side, among
// the candidates and not yet blocked; then the two-edged ends of the removed inner edges are
// removed. Records: edge selection.
Value* MeshWTopoPlanks1(Value** args, int count);
// (useSelection: Boolean) -> ok. As MeshWTopoPlanks1 with the pattern: the edge and up to two
// loop edges each side of it, grown by one step of edge neighbours; no vertex clean-up.
Value* MeshWTopoPlanks2(Value** args, int count);
// (useSelection: Boolean) -> ok. Face candidates (all at object level) in random order: a face
// not used gives its sides and the ring stretch of four steps beyond each, among the candidates'
// sides and not yet blocked; their faces are used and their sides block. Records: edge selection.
Value* MeshWTopoPlanks3(Value** args, int count);
// (useSelection: Boolean) -> ok. As MeshWTopoPlanks1 with the pattern: the inner edges of the
// strip of faces that the edge's ring crosses, so each strip merges into one long face.
Value* MeshWTopoPlanks4(Value** args, int count);

// ---- patches.cpp: stars, crosses, chaos, tatters and the simplifier ---------------------------

// (useSelection: Boolean) -> ok. Face candidates in random order: a face not used gives its sides
// and the far sides of the faces across them (among the candidates' sides, not blocked); the
// merged faces are selected and their corners off the border relaxed for one sweep. Records: edge
// selection, vertex positions (and the face selection's).
Value* MeshWTopoStar(Value** args, int count);
// (useSelection: Boolean) -> ok. Face candidates in random order: a face not used loses its free
// sides among the candidates' sides. Records: edge selection.
Value* MeshWTopoCross(Value** args, int count);
// (useSelection: Boolean) -> ok. Inner edge candidates (all at object level): their faces are
// selected; in random order each edge not blocked is removed and blocks its faces' sides; the
// two-edged ends are removed, the selected faces' corners off the border relaxed for 4 sweeps and
// the selected faces tessellated by edge. Records: vertex and edge selection, vertex positions
// (and the face selection's).
Value* MeshWTopoChaos(Value** args, int count);
// (useSelection: Boolean, size: Integer, sizeSteps: Integer, relaxLevel: Integer) -> ok. Vertex
// candidates (touching the selection, all at object level) in random order, with a size step
// cycling 0 .. sizeSteps - 1 per drawn vertex: a vertex not used grows a patch (size - 1 + step
// steps, within the candidates) whose edges, not blocked, are removed; the faces around it block
// and use their corners. The merged faces are selected and relaxed (relaxLevel 1-4: 2, 6, 12, 24
// sweeps; else that many). Records: edge and vertex selection, vertex positions (and the face
// selection's).
Value* MeshWTopoTatter(Value** args, int count);
// (useSelection: Boolean, removeVerts: Boolean) -> ok. ceil(vertex count / 14) vertex draws
// (limited to the vertices touching the selection, none at object level); their edges, less those
// inside the faces the previous call merged, are removed with the faces at their ends selected
// first; the sides of the faces still selected are kept for the next call, the face selection is
// cleared, and with removeVerts the two-edged ends are removed. Records: edge selection (and the
// face selection's, twice).
Value* MeshWTopoSimplify(Value** args, int count);

