// Comparison of triangle meshes (evaluated node states) for tests.
#pragma once

#include <string>

class Mesh;

// The first difference between two triangle meshes in any stored field (counts, vertex
// positions, each face's corners, smoothing group and flags, the face selection, every map
// channel's use, vertices and faces), or "" when they are equal.
std::string TriMeshDifference(const Mesh& a, const Mesh& b);
