// Comparing two poly meshes in every stored field.
#pragma once

#include <string>

#include "host/mesh/mnmesh.h"

// The first difference between two meshes in any stored field (counts, level, every element's
// data and flags, triangulations, incidence lists, map channels), or "" when they are equal.
std::string MeshDifference(const MNMesh& a, const MNMesh& b);
