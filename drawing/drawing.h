// Interactive drawing tools: the script functions of this subsystem, by family file.
//
// Element numbers in and out are 1-based (0 none). Every function resolves the edited object by
// the frame (Modify-panel edit object, one selected node, Editable Poly or Edit Poly modifier)
// unless its comment says otherwise, and returns `undefined` with nothing changed when it fails.
// BitArray arguments are type-checked (the host's conversion error otherwise) and read only to
// their own length.
#pragma once

class Value;

// ---- intersections.cpp: ray and line intersection queries ----------------------------------
// Pure queries: nothing is changed, recorded or kept. Rays are world rays whose direction is used
// unnormalised; a ray hits a triangle only from its front side (winding V0, V1, V2), the nearest
// ray parameter below 1e6 wins with no lower bound (a triangle behind the origin wins), edges and
// corners count as inside and ties keep the first triangle. A wrong argument type raises the
// host's conversion error.

// (node, ray) -> Point3: the world hit point on the node's evaluated triangle mesh (determinant
// epsilon 1e-12); `undefined` without a hit or when the node's evaluated object is no triangle
// mesh.
Value* MeshWIntersect(Value** args, int count);
// (node, ray) -> Point3: the world unit normal, (V1 - V0) x (V2 - V0) taken through the node's
// transform without translation, of the hit triangle (epsilon 1e-7); `undefined` as above.
Value* MeshWIntersectNormal(Value** args, int count);
// (node, ray) -> #(face + 1, [w0, w1, w2]): the hit triangle and the barycentric weights of its
// corners by the area rule (epsilon 1e-7); `undefined` as above.
Value* MeshWIntersectVC(Value** args, int count);
// (ray) -> Point3: the world hit point on the edited poly object (the Modify panel's Editable
// Poly or Edit Poly modifier with one selected node), every face triangulated by the host, dead
// and hidden faces included (epsilon 1e-7); `undefined` without a hit, for a mesh without faces
// or when there is no such object (the ray is then not read).
Value* MeshWPIntersect(Value** args, int count);
// (a, b, c, d: Point3, x and y used) -> Point2: where segment a-b meets segment c-d: a shared
// end, an end lying on the other segment (within about 5 degrees), or the crossing strictly
// inside both; `undefined` when they do not meet (parallel or zero-length segments included).
Value* MeshWIntersectLines(Value** args, int count);

// ---- help_dialogs.cpp: quick-info dialogs ---------------------------------------------------
// () -> ok. Each opens the modeless quick-info dialog of one drawing tool (a rollout named
// PD<tool>helproll, 320 pixels wide, listing the tool's gestures, with a Close button that
// destroys it). The dialog text runs with errors shown; the result is ok whatever happens.
Value* MeshWHelpBuild(Value** args, int count);
Value* MeshWHelpConnect(Value** args, int count);
Value* MeshWHelpSwiftLoop(Value** args, int count);
Value* MeshWHelpBorder(Value** args, int count);
Value* MeshWHelpMove(Value** args, int count);
Value* MeshWHelpOptimizer(Value** args, int count);
Value* MeshWHelpPolyTopo(Value** args, int count);
Value* MeshWHelpPolySurf(Value** args, int count);
Value* MeshWHelpPolyShapes(Value** args, int count);
Value* MeshWHelpPolyStrips(Value** args, int count);
Value* MeshWHelpPolyBranch(Value** args, int count);
Value* MeshWHelpSplines(Value** args, int count);

// ---- face_creation.cpp: face creation -------------------------------------------------------
// (verts: BitArray, its set bits below the vertex count, used at its own length) -> Integer: the
// 1-based number of one new face over the vertices, ordered into a cycle (three: as given or
// reversed; four: the shortest of the three perimeters; more: by angle about their centroid from
// the lowest vertex towards its nearest) and turned to face the active viewport's viewer. The
// face is made inside its own undo transaction, accepted as "Create Face" when its world normal
// does not face away; otherwise it is deleted again (on the modifier the delete-isolated-vertices
// option is left off) and the transaction cancelled. `undefined` with fewer than three vertices
// (no transaction), when the host makes no face, when it faces away, or when there is no edited
// Editable Poly or Edit Poly modifier with one selected node.
Value* MeshWCreateFace(Value** args, int count);

// ---- picking.cpp: viewport picking ---------------------------------------------------------
// The cursor (GetViewportMousePos) against screen points of the active viewport (the node
// transform and the viewport's WorldToScreen); nearest searches in ascending index order, the
// lowest index winning ties; read only.

// (borderOnly: Integer) -> Point2 [vertex, pixel distance], [0, 50000] when none: the nearest of
// the visible (unhidden) corners of front-facing faces, or with borderOnly nonzero the unhidden
// ends of front border edges, plus every isolated vertex.
Value* MeshWGetMouseVert(Value** args, int count);
// () -> Point2 [vertex, distance], [0, 50000] when none: the nearest unhidden vertex, facing not
// tested.
Value* MeshWGetPSMouseVert(Value** args, int count);
// (verts: BitArray) -> Point2 [vertex, distance], [0, 50000] when none: the nearest visible front
// corner among the corners of the faces touching the given vertices (they included).
Value* MeshWGetConnectVert(Value** args, int count);
// () -> Integer face, 0 when none: the front-facing unhidden face whose corner mean lies nearest.
Value* MeshWGetMouseFace(Value** args, int count);
// (asPoint: Integer) -> the front border edge with the smallest end-point dot (the mouse most
// between its ends): asPoint nonzero Point2 [edge, dot], [0, 100] when none; else Integer edge,
// 0 when none.
Value* MeshWGetBorderEdge(Value** args, int count);
// (mode: Integer, near: Integer, edges: BitArray read only when near is 0) -> candidates: near
// nonzero, the edges of the (up to) 8 visible front vertices nearest the mouse; near 0, the given
// set. Mode nonzero: Integer edge with the smallest end-point dot, 0 when none. Mode 0: Point2
// [edge, fraction from its first end in 0.02..0.98] of the first candidate in index order whose
// screen segment holds the mouse within 2 pixels, [0, 0] when none.
Value* MeshWGetMouseEdge(Value** args, int count);
// () -> BitArray of the four candidates nearest the mouse (unhidden corners of the faces of
// front border edges, and isolated vertices) when each is isolated or on a front border edge;
// `undefined` otherwise (also with fewer than four candidates).
Value* MeshWGetDrawVerts(Value** args, int count);

// ---- queries.cpp: element queries and the flow target --------------------------------------
// Read only; a vertex, edge or face number outside the mesh gives `undefined`. Sets are cut or
// extended to the level's count before use.

// (vert: Integer) -> Point3: the vertex's world position (node transform at the current time).
Value* MeshWGetSingleVert(Value** args, int count);
// (edge: Integer) -> #(first vertex, second vertex).
Value* MeshWGetEdgeVerts(Value** args, int count);
// (level: Integer) -> BitArray of the selected faces (3), edges (2) or vertices (any other).
Value* MeshWGetSel(Value** args, int count);
// (edges: BitArray) -> BitArray (vertex count): both ends of every set edge.
Value* MeshWGetVE(Value** args, int count);
// (faces: BitArray) -> BitArray (vertex count): every corner of every set face.
Value* MeshWGetVF(Value** args, int count);
// (face: Integer) -> BitArray (face count): the faces of the element holding the face.
Value* MeshWGetElement(Value** args, int count);
// (mode: Integer, a: BitArray, b: BitArray read only when mode is 0) -> BitArray (edge count):
// the sides of the front-facing faces around a (minus the faces around b when mode is 0) that do
// not touch a vertex of a.
Value* MeshWGetMWo_selectedges(Value** args, int count);
// (edge: Integer) -> Point3 (world): the point the edge's midpoint moves to, 0.35 of the way
// towards the mean of the two ends' predictions (the edge continued half its length beyond an
// end along its one continuing edge; else 1.15 half-lengths towards the other end in the tangent
// plane of the end's other faces; else the midpoint).
Value* MeshWSetPaintFlow(Value** args, int count);

// ---- slide.cpp: loop placing and loop sliding ------------------------------------------------
// All but MeshWSlideReset and MeshWGetSlideVert need the edited object (else undefined, nothing
// changed). The slide state (the collected loop) belongs to no object.

// (edge: Integer, point: Point3 world) -> ok. Cuts every edge of the clicked edge's ring at the
// proportion of the point along the clicked edge (kept within 0.002..0.998), measured from the
// same side of the ring, and connects the cuts into a new loop (the edge selection is emptied
// before the connection, which selects what it adds).
// A point not strictly nearer each end than the edge is long, or an edge number naming no live
// edge, changes nothing.
Value* MeshWPlaceLoop(Value** args, int count);
// () -> true when the run of selected edges holding the lowest one was collected (its loop
// vertices, their start positions, the anchor nearest the mouse, its two side neighbours and the
// two sides' cross edges) and made the edge selection; false otherwise, with the selection
// untouched and no loop left to slide.
Value* MeshWSlideLoopCollect(Value** args, int count);
// (sameDistance: Boolean) -> ok. Preview: the loop vertices slide from their start positions
// along their cross edges toward the side the mouse is on (or, with sameDistance, to the
// anchor's remaining distance from their own neighbours), written without undo records.
Value* MeshWSlideLoop(Value** args, int count);
// () -> ok. Commits the slide as one undoable change from the positions at collect.
Value* MeshWSlideApply(Value** args, int count);
// () -> ok. Abandons the collected loop; touches no object.
Value* MeshWSlideReset(Value** args, int count);
// () -> Point3: the anchor's world position at collect, [0,0,0] before any collect and after a
// reset. A collect that fails before it looks for an anchor (no selected edge, no loop vertex)
// leaves the one before; one that finds no anchor with two side neighbours clears it.
Value* MeshWGetSlideVert(Value** args, int count);

// ---- surface.cpp: surface growing and border-triangle cleanup ---------------------------------

// (edge: Integer border edge, mode: Integer (2 or more: on the surface node), quads: Integer
// (nonzero: merge triangle pairs), size: Float, surface: node) -> ok. Grows one triangle outward
// from the edge (or a face to a nearby open edge), snapping the new corner to a nearby open
// vertex, then closes the three-sided holes. Faces come through their own "Create Face" undo.
Value* MeshWPolySurf(Value** args, int count);
// () -> ok. Editable Poly only (else undefined): merges border triangles with their neighbours
// into quads and collapses the border triangles left over.
Value* MeshWRemTris(Value** args, int count);

// ---- move.cpp: interactive move and shift ----------------------------------------------------
// All but MeshWShiftReset need the edited object (else undefined, nothing changed). The move and
// shift states belong to no object.

// (verts: BitArray, setup: Boolean, positions: Array of Point3) -> ok. With setup: records the
// vertices and their positions. Without: a drag step, the Array's world points going in order to
// the recorded vertices named by `verts` (x at -4900000 or below: left where it is), written as a
// preview.
Value* MeshWMoveSetup(Value** args, int count);
// () -> ok. Commits the move as one undoable change from the positions at setup.
Value* MeshWMoveApply(Value** args, int count);
// (selectedOnly: Boolean, frontOnly: Boolean) -> BitArray: the vertices a shift may take (all or
// the selected ones, without those whose faces all face away with frontOnly, never hidden ones).
Value* MeshWShiftGetVerts(Value** args, int count);
// (verts: BitArray, inner: Float, outer: Float, strength: Float, brushTM: Matrix3) -> Point3: the
// world position of the set vertex nearest the brush centre in the brush plane ([0,0,0] when none
// within 500000). Weights the vertices under the brush: strength inside the inner radius, falling
// off to nothing at the outer one.
Value* MeshWShiftCollect(Value** args, int count);
// (offset: Point3 world, lockX, lockY, lockZ, selLockX, selLockY, selLockZ: Boolean,
// sel: BitArray) -> ok. Preview: every weighted vertex at its collect position plus offset times
// its weight, locked world components kept (the sel locks only for vertices in sel).
Value* MeshWShiftMove(Value** args, int count);
// () -> ok. Empties the shift state; touches no object.
Value* MeshWShiftReset(Value** args, int count);
// () -> ok. Commits the shift as one undoable change from the positions at collect.
Value* MeshWShiftApply(Value** args, int count);
// ---- edits.cpp: geometry edits for the drawing panels ---------------------------------------
// Topology through the host's own operations (they record their own undo); the selection a
// command works on is written into the Editable Poly's flags directly (selection notice, and a
// selection record while holding, so one undo step returns the user's selection too) or set as
// the modifier's selection (no refresh, no commit). A vertex, edge or face number outside the mesh
// gives `undefined` and changes nothing.

// (point: Point3, world; read before the frame) -> Integer: the new isolated vertex (Editable
// Poly: created in world space, selected, refreshed; modifier: in object space, committed).
Value* MeshWCreateVert(Value** args, int count);
// (edge: Integer, fraction: Float from its first vertex) -> Integer: the vertex count after the
// division, the number of the new (last) vertex; `undefined` when the host makes no vertex.
Value* MeshWDivideEdge(Value** args, int count);
// (node) -> ok: wraps the node's object in a new derived object with a new modifier of the fixed
// class (0x618372d, 0x67ad0adf) on top; no edit-object test, no redraw, no undo of its own.
// `undefined`, nothing changed, when the modifier cannot be created.
Value* MeshWAddMod(Value** args, int count);
// (level: Integer, sel: BitArray; read before the frame) -> ok: the selection of level 1, 2 or 3
// (the set cut or extended to the count), through ApplySelection (a record while holding) or the
// modifier's selection; other levels pass unresized (the Editable Poly writes nothing). No
// refresh. `ok` with nothing written for an edit object of another class.
Value* MeshWSetSel(Value** args, int count);
// (verts: BitArray) -> BitArray of the edges the connection appended (edge count after).
Value* MeshWConnectVerts(Value** args, int count);
// (edges: BitArray) -> BitArray of the vertices the connection (one segment, pinch 0, slide 0)
// appended (vertex count after).
Value* MeshWConnectEdges(Value** args, int count);
// (verts: BitArray; read before the frame) -> ok: removes the vertices. `ok`, nothing written,
// for an edit object of another class.
Value* MeshWRemoveVerts(Value** args, int count);
// (edges: BitArray; read before the frame) -> ok: removes the edges. As MeshWRemoveVerts.
Value* MeshWRemoveEdges(Value** args, int count);
// (edges: BitArray) -> ok: removes the whole loops of the edges, then those of their vertices
// left with exactly two edges (Editable Poly: a vertex selection record first while holding).
Value* MeshWRemoveLoopEdges(Value** args, int count);
// (face: Integer, deleteIsolated: Boolean, current: Boolean, the modifier's delete-isolated
// option as the caller knows it) -> ok: deletes that face alone; on the modifier the option is
// switched for the deletion and switched back.
Value* MeshWDeleteFace(Value** args, int count);
// (vert: Integer, pos: Point3 world) -> ok: moves one vertex (modifier: one vertex write and
// commit; Editable Poly: a vertex record while holding, the position, the geometry notice, no
// refresh). `undefined` for a position that is not finite.
Value* MeshWSetSingleVert(Value** args, int count);
// (edge: Integer, mode: Integer, sel: BitArray type-checked and unused) -> BitArray (edge count):
// cuts the edge at 1/3 and the longer rest in half; with mode nonzero connects the two cuts with
// the previous vertex selection and removes the edges left between the connected faces. Result:
// the sides, not touching a cut, of the front-facing faces at the cuts (mode nonzero: less the
// faces at the previous selection). The cuts become the vertex selection.
Value* MeshWConnectDouble(Value** args, int count);
// (edges: BitArray, ring: Boolean) -> ok: collapses the edges (their rings too when ring).
Value* MeshWCollapseEdges(Value** args, int count);
// (vert: Integer, a border vertex; pos: Point3 world) -> BitArray holding only the new vertex at
// pos, after the quad (new, first, vert, second) is made with the two lowest border neighbours;
// `undefined` with nothing made when the vertex has fewer than two border neighbours, and
// `undefined` (the new vertex stays) when the host refuses the quad.
Value* MeshWBorderDragVert(Value** args, int count);
