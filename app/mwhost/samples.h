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
//                          1..2048)
//   cylinder[:SIDES,ROWS]  cylinder about Z, radius 5, height 10, SIDES around, ROWS of quads up,
//                          capped top and bottom by SIDES-gons (default 16,4; 3..4096, 1..4096)
//   grid[:W,H]             W x H unit quads in the XY plane from the origin, facing +Z
//                          (default 10,10; each 1..4096)
// At most 4,194,304 faces. Returns false with a message for an unknown name or a bad size.
bool BuildSample(const std::string& spec, MNMesh* mesh, std::string* error);
