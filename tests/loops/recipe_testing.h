// Test support for the loop-building recipes: a fresh scene per test over either kind of edited
// object, the user's selection written straight into the mesh, calls of the script functions,
// the mesh's shape for exact before/after comparisons, and small fixture meshes with their index
// diagrams.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/bitarray.h"
#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/mesh.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"
#include "restore.h"
#include "scene/scene_fixture.h"
#include "script/values.h"
#include "shell/tool_state.h"

namespace recipetest {

// A bit array value of `size` bits with the bits in `set` on.
inline Value* Bits(int size, std::initializer_list<int> set) { return new BitArrayValue(MakeBits(size, set)); }

// ---- mesh shape -----------------------------------------------------------------------------

// Everything of a mesh that topology and positions make: counts, positions, edge ends and
// faces, face corners, dead flags. Selection flags are left out.
struct Shape {
    int numv = 0, nume = 0, numf = 0;
    std::vector<float> pos;
    std::vector<int> edges;  // v1, v2, f1, f2, dead per edge
    std::vector<std::vector<int>> faces;  // corners, then the dead flag
    bool operator==(const Shape& o) const {
        return numv == o.numv && nume == o.nume && numf == o.numf && pos == o.pos && edges == o.edges &&
               faces == o.faces;
    }
};

inline Shape ShapeOf(const MNMesh& m) {
    Shape s;
    s.numv = m.numv;
    s.nume = m.nume;
    s.numf = m.numf;
    for (int i = 0; i < m.numv; ++i) {
        const MNVert& v = m.v[static_cast<size_t>(i)];
        s.pos.insert(s.pos.end(), {v.p.x, v.p.y, v.p.z, v.GetFlag(MN_DEAD) ? 1.0f : 0.0f});
    }
    for (int i = 0; i < m.nume; ++i) {
        const MNEdge& e = m.e[static_cast<size_t>(i)];
        s.edges.insert(s.edges.end(), {e.v1, e.v2, e.f1, e.f2, e.GetFlag(MN_DEAD) ? 1 : 0});
    }
    for (int i = 0; i < m.numf; ++i) {
        const MNFace& f = m.f[static_cast<size_t>(i)];
        std::vector<int> c(f.vtx.begin(), f.vtx.end());
        c.push_back(f.GetFlag(MN_DEAD) ? 1 : 0);
        s.faces.push_back(c);
    }
    return s;
}

// Degrees of the live faces, ascending.
inline std::vector<int> Degrees(const MNMesh& m) {
    std::vector<int> d;
    for (int i = 0; i < m.numf; ++i)
        if (!m.f[static_cast<size_t>(i)].GetFlag(MN_DEAD)) d.push_back(m.f[static_cast<size_t>(i)].deg);
    std::sort(d.begin(), d.end());
    return d;
}

// The corners of face f, ascending.
inline std::vector<int> SortedCorners(const MNMesh& m, int f) {
    const MNFace& face = m.f[static_cast<size_t>(f)];
    std::vector<int> c(face.vtx.begin(), face.vtx.end());
    std::sort(c.begin(), c.end());
    return c;
}

// Whether some live face has exactly these corners (in any order).
inline bool HasFace(const MNMesh& m, std::vector<int> corners) {
    std::sort(corners.begin(), corners.end());
    for (int i = 0; i < m.numf; ++i)
        if (!m.f[static_cast<size_t>(i)].GetFlag(MN_DEAD) && SortedCorners(m, i) == corners) return true;
    return false;
}

inline int LiveFaceCount(const MNMesh& m) {
    int n = 0;
    for (int i = 0; i < m.numf; ++i) n += m.f[static_cast<size_t>(i)].GetFlag(MN_DEAD) ? 0 : 1;
    return n;
}

// The selected elements of a level (1 vertex, 2 edge, 3 face), ascending.
inline std::vector<int> SelectedOf(const MNMesh& m, int level) {
    BitArray s;
    if (level == 1) m.getVerticesByFlag(s, MN_SEL);
    if (level == 2) m.getEdgesByFlag(s, MN_SEL);
    if (level == 3) m.getFacesByFlag(s, MN_SEL);
    return BitIndices(s);
}

// The edge joining a and b (either direction), or -1.
inline int EdgeBetween(const MNMesh& m, int a, int b) { return m.FindEdgeFromVertToVert(a, b); }

// Levels of the MeshWSelectRestore records held so far, in the order they were put.
inline std::vector<int> SelectRecordLevels() {
    std::vector<int> out;
    for (RestoreObj* r : HostCtlHeldRecords())
        if (auto* s = dynamic_cast<MeshWSelectRestore*>(r)) out.push_back(s->level);
    return out;
}

// ---- fixtures -------------------------------------------------------------------------------

// A hexagon beside a quad, the end of a loop that comes up through the quad:
//
//          4 ------- 3              hexagon f0: 0 1 2 3 4 5
//         /           \             quad    f1: 6 7 1 0
//        5      f0     2            edge 0 joins 0-1 (the loop's end), edge 3 joins 3-4
//         \           /             (the side opposite it)
//          0 ------- 1
//          |   f1    |
//          6 ------- 7
inline MNMesh MakeLoopEnd() {
    MNMesh m;
    m.Build({Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(1.5f, 0.8f, 0.0f), Point3(1.0f, 1.6f, 0.0f),
             Point3(0.0f, 1.6f, 0.0f), Point3(-0.5f, 0.8f, 0.0f), Point3(0.0f, -1.0f, 0.0f), Point3(1.0f, -1.0f, 0.0f)},
            {{0, 1, 2, 3, 4, 5}, {6, 7, 1, 0}});
    return m;
}

// The 2 x 2 grid with the two inner sides of f0 halved, as a loop turning at f0 leaves it:
// 9 at (1, 0.5) on 1-4, 10 at (0.5, 1) on 4-3.
//
//      6 ------ 7 ------ 8
//      |   f2   |   f3   |          f0: 0 1 9 4 10 3 (a hexagon)
//      3 --10-- 4 ------ 5          f1: 1 2 5 4 9
//      |   f0   9   f1   |          f2: 3 10 4 7 6
//      0 ------ 1 ------ 2          f3: 4 5 8 7
inline MNMesh MakeCornerFace() {
    MNMesh m;
    std::vector<Point3> p;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) p.push_back(Point3(float(i), float(j), 0.0f));
    p.push_back(Point3(1.0f, 0.5f, 0.0f));
    p.push_back(Point3(0.5f, 1.0f, 0.0f));
    m.Build(p, {{0, 1, 9, 4, 10, 3}, {1, 2, 5, 4, 9}, {3, 10, 4, 7, 6}, {4, 5, 8, 7}});
    return m;
}

// The same grid with f0 already cut from 9 to 10: the triangle 9 4 10 is f0, the pentagon
// 10 3 0 1 9 is f4, and edge 2 (9-10) lies between them.
inline MNMesh MakeCutCorner() {
    MNMesh m;
    std::vector<Point3> p;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) p.push_back(Point3(float(i), float(j), 0.0f));
    p.push_back(Point3(1.0f, 0.5f, 0.0f));
    p.push_back(Point3(0.5f, 1.0f, 0.0f));
    m.Build(p, {{9, 4, 10}, {1, 2, 5, 4, 9}, {3, 10, 4, 7, 6}, {4, 5, 8, 7}, {10, 3, 0, 1, 9}});
    return m;
}

// A column of three unit quads (1 x 3 grid) with a vertex inserted in the middle of the bottom
// side (8 at (0.5, 0)) and of the top side (9 at (0.5, 3)): f0 and f2 are five-sided.
//
//      6 -9- 7        f2: 4 5 7 9 6
//      4 --- 5        f1: 2 3 5 4
//      2 --- 3        f0: 0 8 1 3 2
//      0 -8- 1
inline MNMesh MakeColumnWithEnds() {
    MNMesh m;
    std::vector<Point3> p;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 2; ++i) p.push_back(Point3(float(i), float(j), 0.0f));
    p.push_back(Point3(0.5f, 0.0f, 0.0f));
    p.push_back(Point3(0.5f, 3.0f, 0.0f));
    m.Build(p, {{0, 8, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 9, 6}});
    return m;
}

// Two triangles over the unit square sharing the diagonal 0-2 (edge 2): f0 0 1 2, f1 0 2 3.
inline MNMesh MakeSplitSquare() {
    MNMesh m;
    m.Build({Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f)},
            {{0, 1, 2}, {0, 2, 3}});
    return m;
}

// ---- the scene ------------------------------------------------------------------------------

// One selected node whose edited object (the test parameter) holds the fixture mesh.
class RecipeTest : public EditedObjectTest {
protected:
    void SetUp() override {
        EditedObjectTest::SetUp();
        ResetToolState();
    }

    // Builds the scene over `mesh` at selection level `level`; the trace starts empty.
    void Make(const MNMesh& mesh, int level, bool openHold = false) {
        Build(mesh, openHold);
        Mesh().selLevel = level;
        HostTraceClear();
    }

    // The user's selection of a level, written straight into the mesh (all others cleared).
    void Select(int level, std::initializer_list<int> elems) {
        MNMesh& m = Mesh();
        const int n = level == 1 ? m.numv : (level == 2 ? m.nume : m.numf);
        BitArray s(n);
        for (int i : elems) s.Set(i);
        if (level == 1) m.VertexSelect(s);
        if (level == 2) m.EdgeSelect(s);
        if (level == 3) m.FaceSelect(s);
    }
    std::vector<int> Selected(int level) { return SelectedOf(Mesh(), level); }

    // Trace records starting with `prefix`.
    static int TraceCount(const std::string& prefix) { return static_cast<int>(TraceWithPrefix(prefix).size()); }
    int Refreshes() const { return TraceCount(IsModifier() ? "RefreshPolyModifier" : "RefreshPolyObject"); }
    // The last trace record.
    static std::string LastTrace() {
        const auto& r = HostTraceRecords();
        return r.empty() ? std::string() : r.back();
    }

    void ExpectSound() { EXPECT_EQ(MeshIntegrityReport(Mesh()), ""); }
};


}  // namespace recipetest
