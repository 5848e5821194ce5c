// Texture and viewport-canvas tools: the script functions of this subsystem, by family file.
#pragma once

class Value;

// ---- uv_transfer.cpp: selection transfer between the mesh and a map channel ----------------
// Both read the first selected node's base object (Editable Poly or Edit Poly modifier class),
// change nothing and return undefined when there is no such object or the mesh has no map
// channel `mapChannel` in use. Arguments are read channel, mode, then the set; set bits beyond
// the mesh or map count as clear.

// (mapChannel: Integer, sel: BitArray, mode: Integer). Mode 1: the map vertices (BitArray of the
// map's vertex count) of the set mesh vertices. Mode 2: an Array of Point2, for every set edge in
// index order and each of its faces (first, then second): the 1-based first and last map vertex
// of that face's corners that belong to the edge's ends (0 for none). Other modes: undefined.
Value* MeshWPolyToUV(Value** args, int count);
// (mapChannel: Integer, mapSel: BitArray, mode: Integer). The mesh vertices at every face corner
// whose map vertex is set; mode 1 returns them, mode 2 the edges with both ends among them (both
// BitArrays of the mesh's counts). Other modes: undefined.
Value* MeshWUVToPoly(Value** args, int count);

// ---- bakers.cpp: map bakers ------------------------------------------------------------------
// Each bakes a per-vertex value of the Editable Poly mesh of its node argument into a new bitmap
// (type 6 with alpha) laid out in the UV space of a map channel: the base fill (0.5, 0.5, 0.5, 0),
// every face's covered pixels a grey blended from its corners (the first face in index order
// wins), then growPasses passes of border growth; the bitmap is shown in a frame-buffer window and
// kept there. Nothing in the scene changes. Result ok; undefined (no bitmap made) when the node
// holds no Editable Poly, the channel is not in use, width or height is below 1, or the bitmap
// would have more than 2^28 pixels (16384 x 16384), and when memory runs out during the bake.
//   MeshWCavityMap node width height mapChannel contrast growPasses: how far each vertex sits in a
//     hollow (darker) or on a ridge (lighter), flat 0.5, pushed from 0.5 by contrast; "Cavity Map".
//   MeshWDensityMap node width height mapChannel growPasses: mean edge length at each vertex,
//     short edges light, long ones dark; "Density Map".
//   MeshWDustMap node width height mapChannel growPasses: how far each vertex faces world +Z,
//     upward light, vertical and downward black; "Dust Map".
//   MeshWSubSurfaceMap node width height mapChannel samples growPasses: distance to the nearest
//     samples opposite-facing vertices, thin parts light, thick dark; runs the progress text
//     "MWtexprog.CBprog.value = <percent>" once per vertex; samples below 1 count as 1;
//     "SubSurface Map".
Value* MeshWCavityMap(Value** args, int count);
Value* MeshWDensityMap(Value** args, int count);
Value* MeshWDustMap(Value** args, int count);
Value* MeshWSubSurfaceMap(Value** args, int count);

// ---- selection_bitmap.cpp: selection to bitmap -----------------------------------------------
// MeshWSelToBitmap node width height mapChannel useModifier modifier: paints the current
// selection, at the mesh's level, in (1, 1, 1, 0) into a new bitmap (type 6, no alpha flag, not
// filled) laid out in a map channel: vertex level one pixel per face at the vertex's UV, edge
// level one pixel per face at the UV midpoint of the edge, face level every covered pixel; at
// object level nothing. With useModifier not 0 the mesh is the Edit Poly modifier argument's,
// else the node's Editable Poly. Shown as "Selection To Bitmap"; no border growth. Result ok;
// undefined (no bitmap made) when there is no such mesh, the channel is not in use, width or
// height is below 1 or the bitmap would have more than 2^28 pixels, and when memory runs out.
Value* MeshWSelToBitmap(Value** args, int count);

// ---- texture_wrap.cpp: tri-planar texture wrap -----------------------------------------------
// MeshWTextureWrap node width height mapChannel imageFile boxMax boxMin tiling growPasses
// normalNode: for every pixel the triangles of the node's evaluated mesh cover in the channel
// (the last triangle wins), the world position and normal there (normals from normalNode's
// Editable Poly, numbered like the triangle mesh's vertices), the image sampled on the box's
// three planes and blended by the normal (a pixel without a normal weighs the three alike;
// triangles without UV area are left unpainted); border growth, shown as "Texture Wrap" (type 6
// with alpha). Result ok; undefined (no bitmap made) when the image cannot be loaded, normalNode
// has no Editable Poly, the node has no triangle mesh or no such channel, width or height is
// below 1, the bitmap or the image would have more than 2^28 pixels, or memory runs out.
Value* MeshWTextureWrap(Value** args, int count);

// ---- canvas.cpp: the viewport canvas (setup, reference, brush, painting) --------------------
// The canvas is a copy of the active viewport's image that the painting calls change and plot
// into the viewport; it lives from MeshWVCSetup to MeshWVCEnd. Canvas coordinates are the
// viewport's client pixels; the mouse is the cursor in them. Every call but MeshWVCSetup,
// MeshWVCGetPixelCol and MeshWVCEnd returns undefined and changes nothing while no canvas is
// active. Wire options (showWire, node, wireColor 0..255) are read only when showWire is true;
// the wire shows the node's front Editable Poly faces near the brush (nothing for another node).
// The painting calls and the gizmo end by taking the previous brush square off the viewport,
// drawing the wire and a new white square, and pushing the window to the screen. When memory
// runs out inside a canvas call, it gives undefined.

// (brushFile: String, brushSize: Integer, snapshotNode: node) -> ok. Starts a canvas (in place of
// any earlier one): canvas and reference from the viewport image, a brushSize x brushSize brush
// from the file, the painted region emptied, and the back faces of the snapshot node's evaluated
// mesh deleted in place (later calls see the culled mesh); the hit faces sized to what is left.
// undefined, with nothing changed, when the brush file does not load, brushSize is below 1 or
// the brush would have more than 2^28 pixels (16384 x 16384), or the node evaluates to no
// triangle mesh.
Value* MeshWVCSetup(Value** args, int count);
// (file: String) -> ok: the loaded image becomes the reference. undefined (reference kept) when
// the file does not load.
Value* MeshWVCGetMap(Value** args, int count);
// (file: String, size: Integer) -> ok: a new size x size brush from the file. undefined (brush
// kept) when the file does not load, or size is below 1 or gives more than 2^28 pixels.
Value* MeshWVCSetBrush(Value** args, int count);
// () -> [r, g, b] 0..255 (truncated) of the canvas pixel under the mouse; [0, 0, 0] outside the
// canvas or with no canvas.
Value* MeshWVCGetPixelCol(Value** args, int count);
// () -> ok: deletes the canvas, reference and brush and forgets the brush square; harmless when
// no canvas is active.
Value* MeshWVCEnd(Value** args, int count);
// (useSize: Integer, size: Integer, showWire: Boolean, node, wireColor: Point3) -> ok: the brush
// square (of size when useSize is non-zero, else the brush's) and the wire, no painting.
Value* MeshWVCDrawGizmo(Value** args, int count);
// (snapshotNode: node) -> ok: marks the nearest front face of the node's evaluated mesh under
// the mouse as hit (a face beyond the hit set is not marked). undefined when the node evaluates
// to no triangle mesh.
Value* MeshWVCHitMesh(Value** args, int count);
// (color: Point3 0..1, opacity: Float percent, blendMode: Integer 1..13, source: Integer, showWire,
// node, wireColor) -> ok: one dab of the colour blended (normal, multiply, screen, soft light,
// hard light, darken, lighten, hue, saturation, colour, value, dodge, burn) over the canvas
// (source 1) or over the reference (source 2), weighted by the brush; painted pixels get alpha 0
// and grow the painted region. undefined when the mouse is within a pixel of the canvas edge, or
// for another blend mode or source.
Value* MeshWVCDraw(Value** args, int count);
// (opacity: Float percent, from: Point2, to: Point2, showWire, node, wireColor) -> ok: one dab of
// the canvas itself shifted by to - from. undefined when the mouse is right of the canvas or the
// source square leaves it.
Value* MeshWVCClone(Value** args, int count);
// (opacity: Float percent, showWire, node, wireColor) -> ok: one dab back towards the reference
// (the painted region is not grown). undefined when the mouse is right of the canvas.
Value* MeshWVCErase(Value** args, int count);

// ---- projection.cpp: the canvas projected into a texture ------------------------------------

// (snapshotNode: node, textureFile: String, maskOn: Boolean, save: Boolean, maskFile: String,
// useImage: Integer, imageFile: String, polyNode: node) -> ok. maskFile is read only when maskOn,
// imageFile only when useImage is non-zero. Loads the texture (and mask) file; with useImage the
// image file replaces the canvas and the painted region becomes the mesh's screen bounds (its back
// faces deleted), otherwise the snapshot mesh is culled in place to the faces that can reach the
// painted region. Texels within 3 of the poly node's UV seams (channel 1), then the texels under
// every canvas pixel that differs from the reference (cast through the snapshot mesh's channel 1),
// get the canvas pixel, and white with alpha 0 in the mask. Then the files are written (save) or
// the bitmaps shown as "Viewport Canvas" and "Viewport Canvas - Mask". The canvas stays active.
// undefined, with nothing loaded, without a canvas, a snapshot mesh with channel 1, or an
// Editable Poly poly node with channel 1; undefined when a file does not load or the canvas and
// reference widths differ (what was done before that stays).
Value* MeshWVCSetMap(Value** args, int count);
