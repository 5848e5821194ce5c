// Loop and flow modelling tools: the script functions of this subsystem, by family file.
#pragma once

class Value;

// ---- builders.cpp: loop end and corner builders ---------------------------------------------
// Edited object: the Modify panel's Editable Poly or Edit Poly modifier with one selected node
// (else `undefined`, no argument read). Recipes of the toolkit's topology operations; selection
// writes inside a recipe go to the modifier without a refresh, or to the Editable Poly through
// ApplySelection (a select record while the caller holds an undo transaction). No argument
// counts are tested and no errors are raised of their own.

// () -> ok. Every six-sided face beside the input (edge level: the selected edges and their
// ends; any other level: the selected vertices and the edges between them), by its number before
// the call, rebuilt into quads that end the loop. A face whose input corners leave no opposite
// side is skipped. Leaves the face selection empty; restores the modifier's sub-object level or
// refreshes the Editable Poly, also with nothing selected.
Value* MeshWBuildEnd(Value** args, int count);
// () -> ok, also (nothing changed) when the vertex selection is not exactly two vertices;
// `undefined` (nothing changed) when the two share no face or more than one. The shared face is
// rebuilt around a new centre vertex joined to the two and to the face's far corners, whatever
// the selection level. When no edge is left between the rebuilt pieces the recipe ends there.
// Face selection left empty; level restored or Editable Poly refreshed.
Value* MeshWBuildCorner(Value** args, int count);
// (useExisting: Boolean) -> ok; `undefined` (nothing changed) at a level other than edge (the
// argument is converted first). Unless useExisting, the selected edges are halved and connected
// into a new loop. Each selected edge between a triangle and a five-sided face is removed and its
// two ends, as the vertex selection, handed to "MeshWBuildCorner()" (run with errors suppressed;
// a pair whose vertex number is past the mesh's end by then is skipped). No refresh of its own.
Value* MeshWBuildCornerLoop(Value** args, int count);
// () -> ok; `undefined` (nothing changed) at a level other than edge. Connects the selected
// edges with two segments, pinch 0, slide 0; the edges between two ends of the new loops (their
// vertices with three edges) become the edge selection and, when there are any,
// "MeshWBuildEnd()" runs (errors suppressed). No refresh of its own.
Value* MeshWBuildEndLoops(Value** args, int count);

// ---- connections.cpp: connecting and inserting ----------------------------------------------
// Edited object as above. Selection writes as above; divisions select their new vertex.

// () -> ok; `undefined` at a level other than vertex or edge, at edge level with other than two
// selected edges (the vertex selection already cleared), or with other than two selected
// vertices (at edge level after the two edges were halved). Connects the two vertices through
// the middles of the edges where the rings leaving the five-sided faces around each cross. Edge
// and vertex selections cleared; level restored or Editable Poly refreshed.
Value* MeshWDistanceConnect(Value** args, int count);
// (spread: Float, ring: Boolean, ring2: Boolean) -> ok. Edge level only (elsewhere nothing is
// cut): the selected edges, extended to their rings when ring or ring2, each cut at a random
// fraction from 0.5 + spread towards 0.5 - spread (one draw of a fresh host generator per edge,
// in edge order) and the cuts connected. |spread| above 0.5 counts as 0.5 and cuts stay 0.001
// inside the edge. Edge selection cleared; level restored or Editable Poly refreshed on every
// level.
Value* MeshWRandomConnect(Value** args, int count);
// (count: Integer) -> ok. Edge level only (elsewhere ok, nothing changed, no refresh): clears the
// vertex selection and inserts `count` evenly spaced vertices into every selected edge (they end
// selected); leaves the object at vertex level (and refreshes an Editable Poly) even when
// nothing was inserted.
Value* MeshWInsertVert(Value** args, int count);
// (doubleCut: Boolean, previous: BitArray, another type is the host's conversion error) ->
// BitArray. The lowest selected edge not in `previous` (cut to the edge count) is cut at its
// middle, or twice (near its thirds), and the cut connected with the selected vertices; the cut
// becomes the vertex selection and the edges at it the edge selection (modifier: written and
// refreshed; Editable Poly: flags written directly, no record, selection notice, no refresh).
// Returns those edges; an empty set of the edge count, nothing changed, at a level other than
// edge or when no new edge is selected.
Value* MeshWPaintConnect(Value** args, int count);

// ---- spin_removal.cpp: edge spin and loop removal -------------------------------------------
// Edited object as above.

// (forward: Boolean) -> ok. Edge level only (elsewhere nothing changes, no refresh). Each selected
// inner edge p-q in turn is removed and the corners after p and after q (before them when not
// forward) in the merged face are connected; the spun edges become the edge selection (open or
// vanished edges add none). Editable Poly: a level-2 select record first while holding, then
// ApplySelection and a refresh; modifier: selection written, level restored.
Value* MeshWSpinEdge(Value** args, int count);
// (noLoop: Boolean) -> ok at every level. Removes edges, grown to their loops unless noLoop:
// vertex level the edges between selected vertices, edge level the selected edges, face level
// the sides of the selected faces outside the rings of their inner edges (face selection then
// cleared); then the end vertices left with exactly two edges. Other levels remove nothing.
// Editable Poly: select records of the levels it writes while holding. Level restored or
// Editable Poly refreshed.
Value* MeshWRemoveLoop(Value** args, int count);

// ---- splines.cpp, shaping.cpp: edge-chain shaping (framework in chains.h) -------------------
// (acrossNgons: Boolean, expandFirst: Boolean[, even: Boolean]). Edited object as above (else
// `undefined`, no argument read). The selected edges, whatever the level (with expandFirst first
// grown to whole loops, across faces of more than four sides when acrossNgons, and written back
// as the edge selection without a refresh), are split into chains along their loops; each
// chain's vertices get one proposed position each, every chain vertex is moved to the mean of its
// proposals (all computed from the positions before the call) in one vertex write-back: Editable
// Poly with a vertex record while holding and a refresh, modifier one write per vertex and a
// commit. A proposal that is not finite is dropped (the vertex keeps its place). -> ok;
// `undefined` when there is no chain. A failing modifier write prints "Error in setvert\n" to
// the listener, ends the writes (those made are committed) and still gives ok.

// -> ok. Spaces each chain's vertices evenly along a smooth curve through all of them (open
// chains keep their ends; closed ones start at their first vertex), in world space. A failing
// spline of a chain prints "Error in splinestuff\n"; its remaining samples are skipped and the
// next chain follows.
Value* MeshWSpaceLoop(Value** args, int count);
// -> ok; `undefined` (nothing written) at the first closed chain. Bends each open chain into the
// curve through its ends and its selected vertices; even: equal steps along the curve, else
// steps in proportion to the chain's lengths (segments beside a selected vertex take half the
// chord between its neighbours). A chain of zero length is spaced evenly. `even` is converted
// per chain after its curve is built.
Value* MeshWCurveLoop(Value** args, int count);
// -> ok; `undefined` (nothing written) at the first closed chain. Puts each open chain on the
// straight line between its ends, evenly or at the fractions of its length.
Value* MeshWStraightLoop(Value** args, int count);
// -> ok. Lays each chain on a circle about its centroid through its start vertex (the lowest
// selected vertex of the chain, else its first), at equal angles (an open chain spreads over the
// whole circle, its ends meeting), in the plane of its mean turning axis. A chain without such
// an axis (straight, or two vertices) keeps its place.
Value* MeshWCircleLoop(Value** args, int count);
// -> ok. One relaxation pass: every inner vertex to the mean of the midpoints of its chain
// edges; open ends and vertices with fewer than two chain edges stay.
Value* MeshWRelaxLoop(Value** args, int count);
// -> ok. Every inner vertex placed half the chain's mean offset from the midpoint of its two
// chain neighbours, in its own direction; open ends, vertices without two chain neighbours and
// vertices on that midpoint stay.
Value* MeshWSmoothLoop(Value** args, int count);
