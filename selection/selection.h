// Selection tools: the script functions of this subsystem, by family file.
#pragma once

class Value;

// ---- loop_ring.cpp: loop and ring selection ------------------------------------------------------
// Edited object: the Modify panel's Editable Poly or Edit Poly modifier (else `undefined`, no
// argument read). Each works at the mesh's selection level and writes the new selection there.

// (acrossNgons: Boolean) -> ok. Extends the selection along whole edge loops (across faces of more
// than four sides when acrossNgons). Vertices: a lone vertex seeds with all its edges, else the
// edges between selected vertices; faces: the quad faces of the rings through the selection.
// Refreshes on every path, object level included.
Value* MeshWLoop(Value** args, int count);
// () -> ok. Extends the selection along whole edge rings; faces: the face rings through the
// selection are added. Refreshes on every path.
Value* MeshWRing(Value** args, int count);
// (option: Boolean, unused) -> ok. Every selected loop one step longer at both ends (no growth
// past a vertex with more than four edges); faces: each strip one face longer. Refreshes.
Value* MeshWGrowLoop(Value** args, int count);
// (shrink: Boolean) -> ok. Whatever the level, the edge selection's rings one step longer, or
// shorter (a shrink also drops every open edge); writes edges. Refreshes.
Value* MeshWGrowShrinkRing(Value** args, int count);
// (mode: Integer, previous: BitArray) -> BitArray. Automatic mode, mode 1 loops, others rings.
// At edge level the loops or rings of the edges added since `previous` join the selection (or,
// when edges were removed, those of the removed ones leave it); the new edge set is written
// without a refresh and returned. Every other path refreshes and returns `previous` as given.
// `previous` must be a BitArray (else the host's conversion error).
Value* MeshWModeLoopRing(Value** args, int count);

// ---- patterns.cpp: selection patterns -------------------------------------------------------------
// No arguments; -> ok, or `undefined` when there is no edited object. The chain functions apply
// their rules (pattern_rules.h) to the selection of the current level and write the result there
// (at object level an empty set at level 0). Only the modifier is refreshed afterwards.

Value* MeshWPattern1(Value** args, int count);        // Pattern1
Value* MeshWPattern2(Value** args, int count);        // Pattern2
Value* MeshWPattern3(Value** args, int count);        // Dots, Growline, Pattern1, Pattern1, Growline
Value* MeshWPattern4(Value** args, int count);        // Dots, Pattern2
Value* MeshWPattern5(Value** args, int count);        // Pattern1, Growline
Value* MeshWPattern6(Value** args, int count);        // Growline, Pattern1, Growline
Value* MeshWPattern7(Value** args, int count);        // Dots, Growline, Pattern1, Checker, Pattern1, Growline
Value* MeshWPattern8(Value** args, int count);        // Pattern1, Growline, Dots, Growline, Pattern1, Growline
Value* MeshWPatternDots(Value** args, int count);     // Dots
Value* MeshWPatternChecker(Value** args, int count);  // Checker
Value* MeshWPatternGrowline(Value** args, int count); // Growline
// Face level only (any other level: ok, nothing read, written or refreshed): the unselected faces
// around the face selection's boundary, plus the selected faces on the mesh border.
Value* MeshWPatternOnering(Value** args, int count);

// ---- topology.cpp: topological selection ----------------------------------------------------------
// Edited object as above. Written at a fixed level whatever the current level (SelectTops: the
// current level), then refreshed; -> ok. withinSelection keeps only elements already selected.

// (n: Integer, mode: Integer, withinSelection: Boolean). Faces with degree == n (mode 1), < n
// (2), > n (3), != 4 (4), or on the mesh border (any other mode).
Value* MeshWNumericFaces(Value** args, int count);
// (n, mode, withinSelection). Vertices with valence == n (mode 1), < n (2), > n (other modes).
Value* MeshWNumericVerts(Value** args, int count);
// (withinSelection). The live open edges.
Value* MeshWNumericEdges(Value** args, int count);
// (withinSelection). Live two-faced edges whose faces' smoothing words differ.
Value* MeshWGetHardEdges(Value** args, int count);
// (withinSelection). The region around three-edged vertices (faces around them, shrunk once):
// its inner corners, its outline edges or its faces away from the border. Object level: refresh
// only.
Value* MeshWSelectTops(Value** args, int count);

// ---- indices.cpp: index selection -----------------------------------------------------------------
// Edited object as above; -> ok.

// (parity: Integer, step: Integer, withinSelection: Boolean). Every (step + 1)-th element of the
// current level from index 0 (parity != 0) or 1 (parity 0); over the vertex count at object
// level, written there at level 0. Step -1 selects the start index only. Refreshes.
Value* MeshWEvenOdd(Value** args, int count);
// (n: Integer, backward: Boolean, moveOnly: Boolean). Face level only (else ok, nothing written
// or refreshed): each selected face shifted n indices forward or back is added (moveOnly: the
// selection moves); targets outside the faces are skipped. Refreshes.
Value* MeshWNthselect(Value** args, int count);

// ---- outline_fill.cpp: outline and fill selection ------------------------------------------------
// Edited object as above (else `undefined`, no argument read). Each replaces the selection of the
// level it writes and refreshes on every `ok` path, also when it wrote nothing (object level).
// Geometry and topology are never changed.

// (facesToEdges: Boolean, read at every level) -> ok. Vertices: the selected vertices with an
// unselected neighbour or on an open edge. Edges: the outline of the faces beside the selected
// edges. Faces: the selected faces with an open side or a corner shared with an unselected face;
// with facesToEdges, instead every side of a selected face not shared by two selected faces is
// written as the edge selection and the object switched to edge level (face selection kept).
Value* MeshWOutline(Value** args, int count);
// () -> ok. Exactly two selected vertices (or faces) bound a region by the edge loops (rings)
// through them; the region is flooded from the vertex (face) off those loops (rings), in the
// connected piece of the lower one, nearest their midpoint (element 0 when none is nearer than
// 500000) and written with the elements around the flood. Any other count, edge level, or a mesh
// without faces: nothing written.
Value* MeshWSelectFill(Value** args, int count);
// () -> ok. The selected elements with no selected neighbour are seeds, the others a wall; the
// flood from the seeds up to the wall is added to the selection (edges flood across faces through
// their sides off the wall). No seeds: the selection is written again unchanged.
Value* MeshWSelectFillHole(Value** args, int count);

// ---- loop_walks.cpp: loop walks -------------------------------------------------------------------
// Edited object as above. Both write the selection of the current level and refresh (object
// level: refresh only); -> ok.

// (step: Integer >= 0, side: Boolean, acrossNgons: Boolean; all read at every level) -> ok. Every
// (step + 1)-th element along the walks from each origin, the origin included. Vertices: origins
// are the edges with both ends selected, walked along their loop from the end `side` names (first
// end when true); edges: every selected edge, both ways along its ring (side) or its loop; faces:
// the edges between two selected faces, both ways along the face strip of their ring from the face
// `side` names (second face when true), the scan ending at the first start face with no second
// side in the ring. A selected vertex or face with no selected neighbour across an edge is no
// origin and is dropped. A negative step raises a script error before anything is written.
Value* MeshWDotLoop(Value** args, int count);
// () -> ok. The selection without the end elements of its runs (an element with exactly one
// selected neighbour; edges: alone at one end and not at the other). Lone elements and closed runs
// stay; a run of two loses both.
Value* MeshWShrinkLoop(Value** args, int count);

// ---- paths.cpp: path between two elements ---------------------------------------------------------
// Edited object as above.

// (acrossNgons: Boolean, longer: Boolean; read at every level) -> ok or undefined. Exactly two
// selected vertices, edges or faces: the path between them along their common loop (vertices,
// edges; vertices take the first loop through an edge at the lower one that reaches an edge of the
// other) or ring (faces), both ends included, replaces the selection: the shorter way, the longer
// one with `longer`, the second walk's way when both are equally long, the only way when one walk
// alone reaches it; the selection is written again unchanged when no walk reaches it. undefined,
// with nothing written or refreshed, for another count, no common loop or ring, or a first face
// without exactly two sides in the ring. Object level: refresh only, ok.
Value* MeshWStepLoop(Value** args, int count);

// ---- geometric.cpp: geometric selection -----------------------------------------------------------
// Edited object as above; -> ok. Reference points: a vertex's position, an edge's midpoint, a
// face's corner mean (object space). The whole selection of the written level is replaced and the
// object refreshed on every ok path. At object level PerspectiveGrow, DistanceSelect and
// NormalSelect hand their face set to the write-back with level 0; the others write nothing.

// (grow: Float, point: Point3 world). The elements (by level; faces at object level) whose point
// lies less than the nearest vertex's distance + grow from the point taken into object space.
Value* MeshWPerspectiveGrow(Value** args, int count);
// (percent: Float, a: Point3, b: Point3). The elements whose point lies farther from the local
// origin than percent % of |b - a| (the points are not transformed).
Value* MeshWDistanceSelect(Value** args, int count);
// (maxAngle: Float degrees, dir: Point3 world, outlineOnly: Boolean, within: Boolean). Faces
// (among those of the selection when `within`) whose world normal is less than maxAngle from dir,
// as vertices, edges or faces of the level; `outlineOnly` keeps the region's rim (and anything on
// the mesh border). The dot product is clamped to [-1, 1] before the arc cosine.
Value* MeshWPerspectiveSelect(Value** args, int count);
// (axis: Integer 1 x, 2 y, other z; angle: Float degrees; invert: Boolean). Faces whose world
// normal component on the axis is above (below, with invert) 1 - angle / 90, as vertices, edges
// or faces of the level.
Value* MeshWNormalSelect(Value** args, int count);
// (axis: Integer 1 x, 2 y, other z; positive: Boolean; within: Boolean). Faces whose centre lies
// on the positive (>= 0) or negative (<= 0) side of the local axis plane, as vertices, edges or
// faces of the level, kept to the selection when `within`.
Value* MeshWSelectHalf(Value** args, int count);

// ---- symmetry.cpp: symmetry and convexity selection -----------------------------------------------
// Edited object as above; levels 1 to 3 write the new selection, every ok path refreshes.

// (axis: Integer 0 x, 1 y, 2 z) -> ok, or undefined (nothing written or refreshed) for another
// axis. Adds every element whose mirrored point (axis component negated) lies within 0.001 of a
// selected element's point; added elements with a higher index than the current source become
// sources themselves.
Value* MeshWSymmetrySelect(Value** args, int count);
// (threshold: Float, mode: Integer) -> ok. The mean cosine between an element's normal and the
// unit directions to its neighbours (faces: along the spokes leaving its corners); mode 1 keeps
// mean > -threshold, mode 2 mean < threshold, other modes mean < -threshold. Elements without a
// mean (a vertex without edges or without faces, a face without spokes) are not selected.
Value* MeshWConvexConcave(Value** args, int count);

// ---- similarity.cpp: similar selection ------------------------------------------------------------
// Edited object as above.

// (switches 1-5: Integer, nonzero on; five read at vertex level, four at edge and face level, none
// at object level) -> ok. Replaces the selection by every element matching at least one selected
// element under all enabled criteria. Vertices: valence, summed edge length (0.5 %), face count,
// summed area (1 %), normal (dot >= 0.988). Edges: length (1 %), area of its faces (1 %), the ends'
// face-count total and valences, normal (0.988). Faces: degree, area (1 %), corner valences
// containing the source's, normal (0.996). A relative value of 0 matches nothing.
Value* MeshWSimilarSelect(Value** args, int count);

// ---- random.cpp: random selection -----------------------------------------------------------------
// Edited object as above; each call draws from a new host generator.

// (percent: Integer, count: Integer, mode: Integer 1 percentage / other count, within: Boolean)
// -> ok. Distinct random elements of the level (vertices at object level, written with level 0),
// from the selection when `within`: percent % of them (rounded up), or count of them; never more
// than are available.
Value* MeshWRandomSelect(Value** args, int count);
// (grow: Boolean) -> ok. Levels 1 to 3: the selection plus a random part of the two rings outside
// it (grow), or its twice-shrunk core plus a random part of the two rings removed (shrink); the
// part is what n/4 (grow) or n/2 (shrink) draws over the level hit.
Value* MeshWRandomGrowShrink(Value** args, int count);

// ---- bitmap.cpp: bitmap selection -----------------------------------------------------------------
// Edited object as above.

// (file: String, channel: Integer, colour: Point3 0-255) -> ok, or undefined with nothing written
// or refreshed when the image cannot be loaded, or (levels 1 to 3) when the mesh has no such map
// channel in use. Selects the elements whose pixel under their UV point (vertices: each of their
// map vertices; edges: the midpoint on each side; faces: the map-vertex centre) lies within 0.06
// of the colour. The image is loaded and deleted on every call, object level included.
Value* MeshWBitmapToSel(Value** args, int count);
