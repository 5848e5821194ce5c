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
