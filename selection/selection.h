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
// without a refresh and returned. Other levels refresh and return `previous` (cut to the edge
// count). `previous` must be a BitArray (else the host's conversion error).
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
