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
// holds no Editable Poly, the channel is not in use or width or height is below 1.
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
// undefined (no bitmap made) when there is no such mesh, the channel is not in use or width or
// height is below 1.
Value* MeshWSelToBitmap(Value** args, int count);

// ---- texture_wrap.cpp: tri-planar texture wrap -----------------------------------------------
// MeshWTextureWrap node width height mapChannel imageFile boxMax boxMin tiling growPasses
// normalNode: for every pixel the triangles of the node's evaluated mesh cover in the channel
// (the last triangle wins), the world position and normal there (normals from normalNode's
// Editable Poly, numbered like the triangle mesh's vertices), the image sampled on the box's
// three planes and blended by the normal (triangles without UV area and pixels without a normal
// are left unpainted); border growth, shown as "Texture Wrap" (type 6 with alpha). Result ok; undefined (no bitmap made) when the image cannot be loaded, normalNode has
// no Editable Poly, the node has no triangle mesh or no such channel, or width or height is
// below 1.
Value* MeshWTextureWrap(Value** args, int count);
