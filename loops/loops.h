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
// side is skipped; the face's own corners that sit between two edges (an open border's corners)
// are kept. Leaves the face selection empty; restores the modifier's sub-object level or
// refreshes the Editable Poly, also with nothing selected.
Value* MeshWBuildEnd(Value** args, int count);
// () -> ok, also (nothing changed) when the vertex selection is not exactly two vertices;
// `undefined` (nothing changed) when the two share no face or more than one. The shared face is
// rebuilt around a new centre vertex joined to the two and to the face's far corners, whatever
// the selection level; the face's own two-edged corners are kept. When no edge is left between
// the rebuilt pieces the recipe ends there. Face selection left empty; level restored or
// Editable Poly refreshed.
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
// in edge order) and the cuts connected. |spread| above 0.5 counts as 0.5 (sign kept), so every
// cut lies on its edge. Edge selection cleared; level restored or Editable Poly refreshed on
// every level.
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
// forward) in the merged face are connected; the spun edges become the edge selection (open
// edges, edges gone by then and edges the host keeps add none). Editable Poly: a level-2 select
// record first while holding, then ApplySelection and a refresh; modifier: selection written,
// level restored.
Value* MeshWSpinEdge(Value** args, int count);
// (noLoop: Boolean) -> ok at every level. Removes edges, grown to their loops unless noLoop:
// vertex level the edges between selected vertices, edge level the selected edges, face level
// the sides of the selected faces outside the rings of their inner edges (face selection then
// cleared); then the end vertices the removal left with exactly two edges (one that had two
// before, such as an open border's corner, stays). Other levels remove nothing.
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

// ---- flow.cpp: flow tools -------------------------------------------------------------------
// Edited object: the Modify panel's Editable Poly or Edit Poly modifier with one selected node
// (else `undefined`, no argument read). New positions come from the neighbourhood as it stood
// before the call and go through the vertex write-back in index order (modifier: setting 4,
// one write per vertex with the hold suspended between the first and last of three or more,
// commit; Editable Poly: a vertex record while holding, writes, change notice, refresh), which
// runs also when nothing moves. No level test.

// (selectLoops: Boolean, acrossNgons: Boolean; acrossNgons converted first) -> ok. The selected
// edges grown to loops L (across n-gons on request); with selectLoops L becomes the edge
// selection (Editable Poly: a select record of its own and ApplySelection's; no refresh). Every
// vertex of the edge selection as it then stands with two cross edges off L ending at two
// different vertices moves to its flow target (mid of the cross neighbours + 0.35 of the way to
// the mean of their predictions); border vertices and poles stay.
Value* MeshWSetFlow(Value** args, int count);
// () -> ok. Every selected vertex moves to its neighbours' centroid shifted 0.35 of the way
// towards the mean of the predictions along its outgoing edges (edges at a neighbour on no face
// around it). A vertex without neighbours or without outgoing edges stays (and is not written).
Value* MeshWSetFlowVertex(Value** args, int count);

// ---- spinners.cpp: spinner adjustments ------------------------------------------------------
// Edited object as above. One spinner state for the three adjustments: the affected vertices,
// their start positions and move vectors (sized by the vertex count at the last init call,
// applied by vertex index to whatever object is edited), and the last spinner value (0 at load).
// Argument 4 (init, Integer) is converted first: nonzero makes an init call, which converts only
// argument 1, resets the state (not the last value), records, writes the grown loops as the edge
// selection when argument 1 is true (as MeshWSetFlow) and moves nothing, refreshing nothing. A
// spinner call converts arguments 2 (value, Float) and 3, moves every affected vertex one step,
// forward only when the value is strictly above the last one, straight into the mesh (preview:
// change notice and refresh), and keeps the value. A conversion error changes nothing.

// (selectLoop: Boolean, value: Float, step: Integer, init: Integer) -> ok; at a level other than
// 1 or 2 ok with nothing converted, changed or refreshed. Edge init: loop vertices (loops by the
// host's loop selection) with move vector 0.1 (target - mid) of their flow target (at a cross
// neighbour with three edges the edges of every face with fewer than five sides are excluded).
// Vertex init: selected vertices with the unit mean normal of their faces (zero without faces).
// Step: step * 0.25 (edge level) or step * 0.02 (vertex level) along the move vector.
Value* MeshWSetFlowSpinner(Value** args, int count);
// (selectLoop: Boolean, value: Float, percent: Float, init: Integer) -> ok. Init: both ends of
// every rung (an edge off the selected edges, or their loops with selectLoop, joining two of
// their vertices) with the rung's midpoint as target (the highest rung wins). Step: percent/100
// of the remaining way to the target (0 percent moves nothing).
Value* MeshWAdjustSpinner1(Value** args, int count);
// (selectLoops: Boolean, value: Float, percent: Float, init: Integer) -> ok. Init: at every
// vertex of the selected edges (their loops with selectLoops) with three or four edges, the first
// two far ends of its edges off the loops that are no loop vertices, with that vertex as target.
// Step as MeshWAdjustSpinner1.
Value* MeshWAdjustSpinner2(Value** args, int count);
// () -> ok. Commit of the adjustment: the affected vertices' start positions are written back
// into the mesh, then their current positions go through the vertex write-back (modifier: with
// PrepareModifierVertexCommit(0) before the first write), so one undo step returns them to the
// init positions. The state stays.
Value* MeshWAdjustUndo(Value** args, int count);

// ---- regular_polygon.cpp: regular polygon ---------------------------------------------------
// () -> ok. Every selected face with three or more corners becomes a regular polygon: sides
// equal, corners on one circle about its centre at 360/n degree steps about the face normal
// (counter-clockwise seen from the normal's side, so the face keeps its normal), starting from
// the averaged proposal of corner 0. A vertex of several selected faces takes the mean of their
// positions. Vertex write-back as above, also with no selected face. No level test.
Value* MeshWGeoPoly(Value** args, int count);

// ---- symmetry.cpp: symmetry tools -----------------------------------------------------------
// State kept between calls and tied to no object: the mirror map and unmatched set of the last
// gather, and the clipboard (copied vertices and positions) of the last copy. Axes: 1 x, 2 y,
// 3 z of the mesh's own coordinates; mirroring negates that coordinate.

// (node, axis: Integer, tolerance: Float) -> Integer: the number of vertices without partner.
// The node's base object must offer the Editable Poly interface. Each vertex's partner is the
// lowest other vertex strictly within the tolerance of its mirrored position (not necessarily
// mutual); the vertices without one become the vertex selection (ApplySelection, refresh).
// `undefined`, map unchanged, for a node without an Editable Poly or an axis outside 1-3.
Value* MeshWSymmetryGather(Value** args, int count);
// (mode: Integer, axis: Integer) -> ok; `undefined` (nothing changed) when the vertex count
// differs from the map's or the axis is outside 1-3. Mode 1: vertices with a negative coordinate
// take their partner's mirrored position; mode 2 the positive side; mode 3 or more swaps each
// pair's mirrored positions once; 0 or less moves nothing. Vertex write-back, also when nothing
// changed.
Value* MeshWSymmetryMake(Value** args, int count);
// () -> ok. The selected vertices and their positions become the clipboard. Nothing changes.
Value* MeshWSymmetryCopy(Value** args, int count);
// () -> ok; `undefined` when the clipboard holds no position or the vertex count differs from its
// count at copy time. The copied vertices get their stored positions (vertex write-back).
Value* MeshWSymmetryPaste(Value** args, int count);

// ---- centring.cpp: loop centring and rotation -----------------------------------------------

// (selectLoops: Boolean) -> ok. Every vertex of the selected edges (of their loops with
// selectLoops, which then become the edge selection as in MeshWSetFlow) with two cross edges off
// the loops ending at two different vertices moves to their midpoint; on the Editable Poly a
// cross neighbour centred earlier in the call counts at its new position. Vertex write-back.
Value* MeshWCenterLoop(Value** args, int count);
// (angle: Float degrees, axisMode: Integer, direction: Point3) -> ok; `undefined` when the
// selection (vertices; ends of the selected edges; corners of the selected faces) is empty, also
// at object level. The vertices turn about their centroid: axisMode 1 about the world axis of the
// direction's largest component (x on ties; a negative component negates the angle), 2 about the
// mean normal of the selection's faces (the direction when there are none), otherwise about the
// direction, all taken into object space. A zero axis turns nothing. Vertex write-back.
Value* MeshWRotateSel(Value** args, int count);

// ---- quadrify.cpp: quadrify -----------------------------------------------------------------

// (withinSelection: Boolean, selectOnly: Boolean) -> ok. Candidates: every edge, or with
// withinSelection the edges at the selected vertices / the selected edges / the sides of the
// selected faces (none at object level). Edges between two triangles are scored (quadrify.h),
// picked best first (ties in edge order) so that no triangle is used twice, and then removed
// through the host (no refresh) or, with selectOnly, written as the edge selection and refreshed.
Value* MeshWQuadrify(Value** args, int count);

// ---- hiding.cpp: hiding, size copy and map refresh ------------------------------------------

// (hideUnselected: Boolean, unhideAll: Boolean, swapHidden: Boolean) -> ok; `undefined` at a
// level other than 1 or 3 (nothing run). One action, by priority: unhide all, hide unselected,
// swap hidden and visible, hide the selection; as script text on `$` (Editable Poly) or button
// operations (modifier), then a refresh.
Value* MeshWMultiHide(Value** args, int count);
// (sourceNode) -> ok. The edited object taken as an Editable Poly (`undefined` when it is not one):
// each vertex gets the world position of the source's evaluated vertex of the same index, in the
// edited object's space (a vertex record while holding, change notice, refresh). `undefined`,
// nothing changed, when the source has no triangle mesh or fewer vertices than the edited mesh.
Value* MeshWSetSize(Value** args, int count);
// (node) -> ok. The node's Editable Poly is told its vertex colours changed (part 128) and
// refreshed. `undefined` when the node's base object offers no Editable Poly interface.
Value* MeshWUpdateUV(Value** args, int count);
