// Built-in sample meshes of the command-line host: closed or open quad meshes made in code, with
// optional sizes ("torus", "torus:24,12", "grid:100,100").
#pragma once

#include <string>

class MNMesh;

// The names, as the usage text lists them: "torus|box|cylinder|grid".
const char* SampleNames();

// Builds the sample that `spec` names into `mesh`.
//   torus[:RING,TUBE]      quad torus about Z, RING segments around, TUBE around the tube
//                          (default 24,12; each 3..4096), ring radius 10, tube radius 3
//   box[:N]                cube of edge 10 centred at the origin, N x N quads a side (default 3;
//                          1..2048), its vertices exactly symmetric about the origin
//   cylinder[:SIDES,ROWS]  cylinder about Z, radius 5, height 10, SIDES around, ROWS of quads up,
//                          capped top and bottom by SIDES-gons (default 16,4; 3..4096, 1..4096)
//   grid[:W,H]             W x H unit quads in the XY plane from the origin, facing +Z
//                          (default 10,10; each 1..4096)
// Every sample has map channel 1 (seams flagged):
//   torus     wrapped: u = i / RING around the ring, v = j / TUBE around the tube; seams where
//             the wrap closes (two seams)
//   box       each side one square of side 1/3 - 1/30 in a 3 x 2 layout of cells of side 1/3
//             (side s in cell (s % 3, s / 3), inset by 1/60), u and v along the side's own axes
//   cylinder  the side unrolled into u in [0, 1], v in [0, 1/2] (one seam, at angle 0); the caps
//             discs of radius 1/4 at (1/4, 3/4) (bottom) and (3/4, 3/4) (top)
//   grid      planar: vertex (i, j) at (i / W, j / H), the grid spanning [0, 1]^2
// At most 4,194,304 faces. Returns false with a message for an unknown name or a bad size.
bool BuildSample(const std::string& spec, MNMesh* mesh, std::string* error);
