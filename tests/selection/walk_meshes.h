// Small meshes and index helpers for the outline, fill, loop-walk and path tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"

namespace walkmesh {

inline MNMesh BuildMesh(const std::vector<Point3>& pts, const std::vector<std::vector<int>>& faces) {
    MNMesh m;
    std::string error;
    EXPECT_TRUE(m.Build(pts, faces, &error)) << error;
    return m;
}

// A row of `quads` unit quads along X ending in a triangle, normals +Z, at height `y0`; vertex
// numbers start at `base`. Bottom vertices base + 0..quads at x = 0..quads, top base + quads+1 ..
// base + 2 quads + 1, the tip base + 2 quads + 2 at (quads + 1, y0 + 0.5). Quad i is
// (i, i+1, top i+1, top i); the triangle is (quads, tip, top quads). With quads = 3:
//
//     4---5---6---7
//     | q0| q1| q2|  >8    (the triangle 3-8-7 closes the row)
//     0---1---2---3
//
// Appends the points to `pts` and the quads and the triangle to `faces`, the triangle first when
// `triangleFirst`.
inline void AppendRowWithTriangle(int quads, float y0, bool triangleFirst, std::vector<Point3>& pts,
                                  std::vector<std::vector<int>>& faces) {
    const int base = static_cast<int>(pts.size());
    for (int i = 0; i <= quads; ++i) pts.emplace_back(static_cast<float>(i), y0, 0.0f);
    for (int i = 0; i <= quads; ++i) pts.emplace_back(static_cast<float>(i), y0 + 1.0f, 0.0f);
    pts.emplace_back(static_cast<float>(quads + 1), y0 + 0.5f, 0.0f);
    const int top = base + quads + 1, tip = base + 2 * quads + 2;
    const std::vector<int> triangle = {base + quads, tip, top + quads};
    if (triangleFirst) faces.push_back(triangle);
    for (int i = 0; i < quads; ++i) faces.push_back({base + i, base + i + 1, top + i + 1, top + i});
    if (!triangleFirst) faces.push_back(triangle);
}

inline MNMesh RowWithTriangle(int quads, bool triangleFirst) {
    std::vector<Point3> pts;
    std::vector<std::vector<int>> faces;
    AppendRowWithTriangle(quads, 0.0f, triangleFirst, pts, faces);
    return BuildMesh(pts, faces);
}

// A 4 x 3 grid whose faces (1, 1) and (2, 1) are one hexagon; vertex (i, j) is j * 5 + i. Every
// side of the hexagon lies between it and a quad.
//
//   15--16--17--18--19
//    |   |   |   |   |
//   10--11--12--13--14
//    |   |  hex  |   |
//    5---6---7---8---9
//    |   |   |   |   |
//    0---1---2---3---4
inline MNMesh GridWithHexagon() {
    std::vector<Point3> pts;
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 4; ++i) pts.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
    auto v = [](int i, int j) { return j * 5 + i; };
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            if (!(j == 1 && (i == 1 || i == 2))) faces.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)});
    faces.push_back({v(1, 1), v(2, 1), v(3, 1), v(3, 2), v(2, 2), v(1, 2)});
    return BuildMesh(pts, faces);
}

// A row of `quads` unit quads along X at height y0 (vertices from the current end of `pts`:
// bottom 0..quads, then top), appended after what `pts` and `faces` hold.
inline void AppendQuadRow(int quads, float y0, std::vector<Point3>& pts, std::vector<std::vector<int>>& faces) {
    const int base = static_cast<int>(pts.size());
    for (int i = 0; i <= quads; ++i) pts.emplace_back(static_cast<float>(i), y0, 0.0f);
    for (int i = 0; i <= quads; ++i) pts.emplace_back(static_cast<float>(i), y0 + 1.0f, 0.0f);
    const int top = base + quads + 1;
    for (int i = 0; i < quads; ++i) faces.push_back({base + i, base + i + 1, top + i + 1, top + i});
}

// Two separate pieces: a 2 x 2 grid (vertices 0..8 as in MakeQuadGrid(2, 2), faces 0..3) and one
// quad beside it (vertices 9..12 counter-clockwise from (3, 0), face 4).
inline MNMesh TwoPieces() {
    std::vector<Point3> pts;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i) pts.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
    pts.emplace_back(3.0f, 0.0f, 0.0f);
    pts.emplace_back(4.0f, 0.0f, 0.0f);
    pts.emplace_back(4.0f, 1.0f, 0.0f);
    pts.emplace_back(3.0f, 1.0f, 0.0f);
    return BuildMesh(pts, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}, {9, 10, 11, 12}});
}

// `n` vertices on the X axis and no faces or edges.
inline MNMesh VerticesOnly(int n) {
    std::vector<Point3> pts;
    for (int i = 0; i < n; ++i) pts.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    return BuildMesh(pts, {});
}

// Cylinder numbering of MakeCylinder(sides, ...): vertex (k, r) and quad (k, r), k taken round.
inline int CylVert(int sides, int k, int r) { return r * sides + ((k % sides) + sides) % sides; }
inline int CylFace(int sides, int k, int r) { return r * sides + ((k % sides) + sides) % sides; }

// The edges joining the given vertex pairs (each must exist).
inline BitArray EdgesByVerts(const MNMesh& m, const std::vector<std::pair<int, int>>& pairs) {
    BitArray s(m.nume);
    for (const auto& p : pairs) {
        const int e = m.FindEdgeFromVertToVert(p.first, p.second);
        EXPECT_GE(e, 0) << p.first << "-" << p.second;
        if (e >= 0) s.Set(e);
    }
    return s;
}

inline BitArray Bits(int size, const std::vector<int>& set) {
    BitArray s(size);
    for (int i : set) s.Set(i);
    return s;
}

// A small deterministic generator for sampled selections in reference tests.
struct Lcg {
    unsigned state;
    explicit Lcg(unsigned seed) : state(seed) {}
    unsigned Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // A set of `size` bits, each set with probability about percent / 100.
    BitArray Sample(int size, unsigned percent) {
        BitArray s(size);
        for (int i = 0; i < size; ++i)
            if (Next() % 100u < percent) s.Set(i);
        return s;
    }
};

}  // namespace walkmesh
