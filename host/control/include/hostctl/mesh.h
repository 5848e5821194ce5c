// Mesh checks for tests, the command-line host and benchmarks.
#pragma once

#include <string>
#include <vector>

class MNMesh;

// Every cross-reference of a poly mesh: counts against the arrays; each live edge's ends and
// faces (live, f1 present, f1 running v1 to v2 and f2 back, each face holding the edge once);
// each live face's degree, corners (live, distinct), sides (live, joining the corners they
// should) and map faces in every channel in use (same degree, map vertices in range); the
// per-vertex lists (exactly the live edges and faces at the vertex, each once, none dead); dead
// vertices without edges or faces. Returns one line per problem; empty when the mesh is sound.
std::vector<std::string> CheckMeshIntegrity(const MNMesh& mesh);

// The problems joined into one text (for test failure messages), or "" when there are none.
std::string MeshIntegrityReport(const MNMesh& mesh);
