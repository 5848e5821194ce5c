// Poly meshes built in code for tests and benchmarks. Every builder gives a sound mesh (flags
// clear, object level, no map channels unless said) with deterministic numbering; a builder
// that cannot build (a bad size) throws std::invalid_argument.
#pragma once

#include <initializer_list>
#include <vector>

#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"

// Open grid of w x h unit quads in the XY plane, normals +Z. Vertex (i, j) is j * (w + 1) + i at
// (i, j, 0); face (i, j) is j * w + i with corners (i,j), (i+1,j), (i+1,j+1), (i,j+1). Edges are
// numbered in order of first appearance. The 2 x 2 grid:
//
//      6 --e8-- 7 --e11- 8          faces       f2 | f3
//      |        |        |                      ---+---
//      e9  f2   e7  f3   e10                    f0 | f1
//      |        |        |
//      3 --e2-- 4 --e6-- 5          border edges: e0 e3 e4 e5 e8 e9 e10 e11
//      |        |        |          inner edges:  e1 e2 e6 e7
//      e3  f0   e1  f1   e5
//      |        |        |
//      0 --e0-- 1 --e4-- 2
//
// In general face (i, j)'s bottom side is new for j == 0, its right side always new, its top
// side always new, its left side new for i == 0.
MNMesh MakeQuadGrid(int w, int h, float size = 1.0f);

// MakeQuadGrid(w, h) with every vertex pushed off its place by a fixed uneven pattern (less than
// a quarter cell in x and y, up to 0.2 in z): relaxing it moves the inner vertices, where a
// regular grid's means are the positions themselves.
MNMesh MakeJitteredGrid(int w, int h);

// Index of the edge between grid vertices (i0, j0) and (i1, j1) of a w-wide grid (looked up).
int GridEdge(const MNMesh& grid, int w, int i0, int j0, int i1, int j1);
inline int GridVert(int w, int i, int j) { return j * (w + 1) + i; }

// Closed cube of edge `size` centred at the origin, 8 vertices, 6 outward quads.
// Vertices: bit 0 of the index is +X, bit 1 +Y, bit 2 +Z. Faces: -Z, +Z, -Y, +X, +Y, -X.
MNMesh MakeCube(float size = 2.0f);

// Cylinder about Z of `sides` around and `rows` quad rows up (radius 1, height 1 per row).
// Ring r (0 bottom) vertex k is r * sides + k at angle 2 pi k / sides. Quad (k, r) is face
// r * sides + k with corners (k,r), (k+1,r), (k+1,r+1), (k,r+1), normals outward. Capped adds
// the bottom cap (face rows * sides, facing -Z) and the top cap (next, facing +Z) as n-gons.
MNMesh MakeCylinder(int sides, int rows, bool capped);

// Disk of n triangles around centre vertex 0; rim vertex k (1..n) at angle 2 pi (k-1) / n;
// face k-1 = (0, k, k % n + 1), normals +Z.
MNMesh MakeTriangleFan(int n);

// One row of five unit cells along X, normals +Z, whose middle cell is a hexagon: its bottom and
// top sides are split at their midpoints. Bottom vertices 0..5 at x = 0..5, top 6..11, the
// bottom midpoint 12 at (2.5, 0), the top midpoint 13 at (2.5, 1). Faces 0, 1 quads, face 2 the
// hexagon (2, 12, 3, 9, 13, 8), faces 3, 4 quads.
MNMesh MakeStripWithNgon();

// A pole: centre vertex 0 with `valence` quads around it (valence >= 3). Ring vertices 1..2n
// alternate spoke ends (odd) and quad corners (even); quad k is (0, 2k+1, 2k+2, 2k+3 wrapping).
MNMesh MakePole(int valence);

// A 3 x 3 grid whose centre face (4) and its corner face (8) were deleted without collapsing,
// with isolated vertices deleted too: it holds dead faces, dead edges and dead vertex 15.
MNMesh MakeGridWithDeadElements();

// Closed torus about Z of `ring` segments around and `tube` around the tube, all quads, every
// vertex of valence 4. Vertex (i, j) is i * tube + j; face (i, j) is i * tube + j.
MNMesh MakeTorus(int ring, int tube);

// A patch of one triangle, one quad and one pentagon sharing edges, normals +Z:
// vertices 0 (0,0) 1 (1,0) 2 (2,0) 3 (2,1) 4 (1,1) 5 (0,1) 6 (1.5,2) 7 (-1,0.5);
// face 0 quad (0,1,4,5), face 1 pentagon (1,2,3,6,4), face 2 triangle (5,7,0).
MNMesh MakeMixedPatch();

// Bit sets.
BitArray MakeBits(int size, std::initializer_list<int> set);
std::vector<int> BitIndices(const BitArray& bits);
