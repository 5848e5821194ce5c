// Test support for the loop-shaping tools: a fresh scene per test over either kind of edited
// object, edge and vertex selections written straight into the mesh, vertex positions set and
// compared, the plug-in's undo records counted and script calls.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/mesh.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"
#include "mesh/positions.h"
#include "scene/scene_fixture.h"
#include "script/values.h"
#include "shell/restore.h"
#include "shell/tool_state.h"

namespace chaintest {

using meshtest::Near;
using meshtest::Positions;
using meshtest::SetPos;
using meshtest::Str;

// ---- selections -----------------------------------------------------------------------------

// The edge between two vertices; fails the test when there is none.
inline int EdgeOf(const MNMesh& m, int a, int b) {
    const int e = m.FindEdgeFromVertToVert(a, b);
    EXPECT_GE(e, 0) << "no edge " << a << "-" << b;
    return e;
}

// The edges along a vertex path (closing back to the first vertex when `closed`).
inline std::vector<int> PathEdges(const MNMesh& m, const std::vector<int>& path, bool closed = false) {
    std::vector<int> out;
    for (size_t i = 0; i + 1 < path.size(); ++i) out.push_back(EdgeOf(m, path[i], path[i + 1]));
    if (closed && path.size() > 2) out.push_back(EdgeOf(m, path.back(), path.front()));
    return out;
}

inline BitArray EdgeSet(const MNMesh& m, const std::vector<int>& edges) {
    BitArray s(m.nume);
    for (int e : edges)
        if (e >= 0) s.Set(e);
    return s;
}

// Writes the selected flags of one level (1 vertex, 2 edge) straight into the mesh.
inline void SelectFlags(MNMesh& m, int level, const std::vector<int>& items) {
    if (level == 1) {
        for (auto& v : m.v) v.ClearFlag(MN_SEL);
        for (int i : items) m.v[static_cast<size_t>(i)].SetFlag(MN_SEL);
    } else {
        for (auto& e : m.e) e.ClearFlag(MN_SEL);
        for (int i : items) m.e[static_cast<size_t>(i)].SetFlag(MN_SEL);
    }
}

inline BitArray SelectedEdges(const MNMesh& m) {
    BitArray s;
    m.getEdgesByFlag(s, MN_SEL);
    return s;
}

// ---- fixture meshes -------------------------------------------------------------------------

// Row j of a w-wide quad grid, as a vertex path from (0, j) to (w, j).
inline std::vector<int> GridRow(int w, int j) {
    std::vector<int> out;
    for (int i = 0; i <= w; ++i) out.push_back(GridVert(w, i, j));
    return out;
}
// Column i of a w x h quad grid, from (i, 0) to (i, h).
inline std::vector<int> GridColumn(int w, int h, int i) {
    std::vector<int> out;
    for (int j = 0; j <= h; ++j) out.push_back(GridVert(w, i, j));
    return out;
}
// Ring r of a cylinder with `sides` vertices around: r * sides .. r * sides + sides - 1.
inline std::vector<int> CylinderRing(int sides, int r) {
    std::vector<int> out;
    for (int k = 0; k < sides; ++k) out.push_back(r * sides + k);
    return out;
}

// ---- calls ----------------------------------------------------------------------------------



// ---- the fixture ----------------------------------------------------------------------------

// Both kinds of edited object (parameter), tool state reset, and the plug-in's undo records.
class ChainToolTest : public EditedObjectTest {
protected:
    void SetUp() override {
        EditedObjectTest::SetUp();
        ResetToolState();
    }

    // Builds the scene over `m` at edge level with `edges` selected (and `verts` as the vertex
    // selection); the trace starts empty.
    MNMesh& BuildWith(MNMesh m, const std::vector<int>& edges, const std::vector<int>& verts = {},
                      bool openHold = false) {
        SelectFlags(m, 2, edges);
        SelectFlags(m, 1, verts);
        m.selLevel = MNM_SL_EDGE;
        EditedObjectTest::Build(m, openHold);
        return Mesh();
    }

    static int Records(bool select) {
        int n = 0;
        for (RestoreObj* r : HostCtlHeldRecords()) {
            if (select && dynamic_cast<MeshWSelectRestore*>(r)) ++n;
            if (!select && dynamic_cast<MeshWVertRestore*>(r)) ++n;
        }
        return n;
    }
    static int SelectRecords() { return Records(true); }
    static int VertRecords() { return Records(false); }
    static int TraceCount(const std::string& prefix) { return static_cast<int>(TraceWithPrefix(prefix).size()); }
    // Vertex write-backs: Editable Poly geometry notices or modifier vertex writes.
    int VertexWrites() const {
        return TraceCount(IsModifier() ? "SetModifierVertexPosition" : "NotifyPolyChanged 2");
    }

    void ExpectSound() { EXPECT_EQ(MeshIntegrityReport(Mesh()), ""); }
};

#define CHAINTEST_BOTH_KINDS(suite) \
    INSTANTIATE_TEST_SUITE_P(BothKinds, suite, ::testing::ValuesIn(AllEditKinds()), EditKindParamName)

}  // namespace chaintest
