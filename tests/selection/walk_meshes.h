// Small meshes and index helpers for the outline, fill, loop-walk and path tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"
#include "shell/toolkit.h"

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
//
// With `splitLeft` the quad left of the hexagon is two triangles with the diagonal 6-10, so the
// hexagon's corner 6 has five edges.
inline MNMesh HexagonGrid(bool splitLeft) {
    std::vector<Point3> pts;
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 4; ++i) pts.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
    auto v = [](int i, int j) { return j * 5 + i; };
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            if (j == 1 && (i == 1 || i == 2)) continue;
            if (splitLeft && j == 1 && i == 0) {
                faces.push_back({v(0, 1), v(1, 1), v(0, 2)});
                faces.push_back({v(1, 1), v(1, 2), v(0, 2)});
                continue;
            }
            faces.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)});
        }
    faces.push_back({v(1, 1), v(2, 1), v(3, 1), v(3, 2), v(2, 2), v(1, 2)});
    return BuildMesh(pts, faces);
}
inline MNMesh GridWithHexagon() { return HexagonGrid(false); }
inline MNMesh GridWithHexagonSplitLeft() { return HexagonGrid(true); }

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

// ---- plain walks ---------------------------------------------------------------------------------
// The four walk rules and the loop walk tools written out literally with whole sets (the host's
// loop and ring selections, the one-element conversions), for comparing the tools against on
// many selections. Slow on purpose: every step builds its sets anew.
namespace plain {

inline int Valence(const MNMesh& m, int v) {
    return v >= 0 && v < static_cast<int>(m.vedg.size()) ? m.vedg[static_cast<size_t>(v)].Count() : 0;
}
inline bool In(const BitArray& s, int i) { return i >= 0 && i < s.GetSize() && s[i]; }
inline int Degree(const MNMesh& m, int f) { return f >= 0 && f < m.numf ? m.f[static_cast<size_t>(f)].deg : 0; }
// More steps than any walk on these meshes can take.
inline int Bound(const MNMesh& m) { return 4 * m.nume + 4; }

// Returns whether the walk stopped at `target`.
inline bool VertexLoopWalk(const MNMesh& m, const BitArray& c, int s, int e0, BitArray& visited,
                           std::vector<int>& list, int target = -1) {
    int idx = e0;
    visited.Set(idx);
    int cur = s;
    for (int step = 0; step < Bound(m); ++step) {
        if (!In(c, idx)) return false;
        const MNEdge& ed = m.e[static_cast<size_t>(idx)];
        cur = ed.v1 == cur ? ed.v2 : ed.v1;
        if (cur == s) return false;
        list.push_back(cur);
        if (cur == target) return true;
        if (Valence(m, cur) < 3 || Valence(m, cur) > 4) return false;
        const Tab<int>& edges = m.vedg[static_cast<size_t>(cur)];
        int next = -1;
        for (int k = 0; k < edges.Count() && next < 0; ++k)
            if (edges[k] != idx && In(c, edges[k]) && !In(visited, edges[k])) next = edges[k];
        if (next < 0) return false;
        idx = next;
        visited.Set(idx);
    }
    ADD_FAILURE() << "vertex loop walk did not end";
    return false;
}

inline void EdgeRingWalk(const MNMesh& m, int start, int face, std::vector<int>& list) {
    int cur = start;
    for (int step = 0; step < Bound(m); ++step) {
        if (Degree(m, face) != 4) return;
        const MNEdge& ce = m.e[static_cast<size_t>(cur)];
        const BitArray atEnds = CombineSelections(GetVertEdges(m, ce.v1), GetVertEdges(m, ce.v2));
        int e = -1;
        for (int k = 0; k < 4 && e < 0; ++k)
            if (!In(atEnds, m.f[static_cast<size_t>(face)].edg[k])) e = m.f[static_cast<size_t>(face)].edg[k];
        if (e < 0) return;
        list.push_back(e);
        const MNEdge& oe = m.e[static_cast<size_t>(e)];
        if (oe.f2 == -1 || e == start) return;
        face = oe.f1 == face ? oe.f2 : oe.f1;
        cur = e;
    }
    ADD_FAILURE() << "edge ring walk did not end";
}

inline BitArray SideSet(const MNMesh& m, int edge, bool acrossNgons) {
    BitArray faces = GetEdgeFaces(m, edge);
    if (acrossNgons)
        for (int f = 0; f < m.numf; ++f)
            if (Degree(m, f) > 4) faces.Clear(f);
    return FacesToEdges(m, faces);
}

// With `target` >= 0 the changed steps of the path tool: a remaining last edge equal to the
// target ends the walk with a hit, whatever the count.
inline bool EdgeLoopWalk(const MNMesh& m, int start, int x, bool acrossNgons, std::vector<int>& list,
                         int target = -1) {
    int cur = start;
    for (int step = 0; step < Bound(m); ++step) {
        if (Valence(m, x) >= 5) return false;
        const BitArray t = SideSet(m, cur, acrossNgons);
        int count = 0, e = -1;
        if (x >= 0) {
            const Tab<int>& edges = m.vedg[static_cast<size_t>(x)];
            for (int k = 0; k < edges.Count(); ++k)
                if (!In(t, edges[k])) {
                    ++count;
                    e = edges[k];
                }
        }
        if (count == 0 || e == start) return false;
        if (target >= 0 && e == target) {
            list.push_back(e);
            return true;
        }
        if (count != 1) return false;
        list.push_back(e);
        const MNEdge& ne = m.e[static_cast<size_t>(e)];
        x = ne.v1 == x ? ne.v2 : ne.v1;
        cur = e;
    }
    ADD_FAILURE() << "edge loop walk did not end";
    return false;
}

inline bool FaceStripWalk(const MNMesh& m, const BitArray& r, int s0, int e0, BitArray& visited,
                          std::vector<int>& list, int target = -1) {
    int idx = e0;
    visited.Set(idx);
    int cur = s0;
    for (int step = 0; step < Bound(m); ++step) {
        const MNEdge& ed = m.e[static_cast<size_t>(idx)];
        if (ed.f2 == -1) return false;
        const int next = ed.f1 == cur ? ed.f2 : ed.f1;
        cur = next;
        if (next == target) {
            list.push_back(next);
            return true;
        }
        if (Degree(m, next) != 4 || next == s0) return false;
        list.push_back(next);
        int out = -1;
        for (int k = 0; k < 4 && out < 0; ++k) {
            const int e = m.f[static_cast<size_t>(next)].edg[k];
            if (e != idx && In(r, e) && !In(visited, e)) out = e;
        }
        if (out < 0) return false;
        idx = out;
        visited.Set(idx);
    }
    ADD_FAILURE() << "face strip walk did not end";
    return false;
}

inline BitArray LoopOf(const MNMesh& m, int edge, bool acrossNgons) {
    BitArray c(m.nume);
    c.Set(edge);
    if (acrossNgons)
        SelectLoopAcrossNgons(m, c);
    else
        m.SelectEdgeLoop(c);
    return c;
}
inline BitArray RingOf(const MNMesh& m, int edge) {
    BitArray r(m.nume);
    r.Set(edge);
    m.SelectEdgeRing(r);
    return r;
}

}  // namespace plain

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
