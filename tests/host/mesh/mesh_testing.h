// Helpers shared by the poly mesh tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "hostctl/mesh.h"
#include "mesh/builders.h"
#include "mesh/trimesh_compare.h"

// A sound mesh gives an empty report, so a failure prints the report's own text and the test goes
// on.
#define EXPECT_SOUND(mesh) EXPECT_EQ(MeshIntegrityReport(mesh), "")
// Returns from the current function on failure, so it only fits functions returning void.
#define ASSERT_SOUND(mesh) ASSERT_EQ(MeshIntegrityReport(mesh), "")

inline std::vector<int> Corners(const MNMesh& m, int face) {
    const MNFace& f = m.f[static_cast<size_t>(face)];
    return std::vector<int>(f.vtx.begin(), f.vtx.end());
}

inline std::vector<int> List(const Tab<int>& t) { return std::vector<int>(t.begin(), t.end()); }

// Same cyclic sequence, starting anywhere.
inline bool SameCycle(std::vector<int> a, const std::vector<int>& b) {
    if (a.size() != b.size()) return false;
    // Turns the copy one step left per pass: {1, 2, 3} meets {3, 1, 2} on the third. Reversed
    // winding does not match.
    for (size_t r = 0; r < a.size(); ++r) {
        if (a == b) return true;
        std::rotate(a.begin(), a.begin() + 1, a.end());
    }
    // Two empty lists skip the loop and count as equal.
    return a.empty();
}

inline int LiveFaces(const MNMesh& m) {
    int n = 0;
    // Dead faces keep their slots until compaction, so numf can be larger than this count.
    for (const MNFace& f : m.f) n += f.GetFlag(MN_DEAD) ? 0 : 1;
    return n;
}

inline int LiveEdges(const MNMesh& m) {
    int n = 0;
    for (const MNEdge& e : m.e) n += e.GetFlag(MN_DEAD) ? 0 : 1;
    return n;
}

inline float TotalArea(const MNMesh& m) {
    // The unnormalised normal is twice the face's area long, hence the half.
    float a = 0.0f;
    for (int i = 0; i < m.numf; ++i)
        if (!m.f[static_cast<size_t>(i)].GetFlag(MN_DEAD)) a += 0.5f * m.GetFaceNormal(i, false).Length();
    return a;
}

// Sized by the current count, so build the set again after edges are added.
inline BitArray EdgeBits(const MNMesh& m, std::initializer_list<int> set) { return MakeBits(m.nume, set); }
inline BitArray VertBits(const MNMesh& m, std::initializer_list<int> set) { return MakeBits(m.numv, set); }
inline BitArray FaceBits(const MNMesh& m, std::initializer_list<int> set) { return MakeBits(m.numf, set); }
