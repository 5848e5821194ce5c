// Test support for the flow, spinner, regular polygon, symmetry, centring, quadrify and hiding
// tools: a fresh scene per test over either kind of edited object at a chosen level, selections
// and positions written straight into the mesh, script values, the plug-in's undo records, and
// the host call trace reduced to the vertex write-back protocol.
#pragma once

#include <cmath>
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

namespace flowtest {

using meshtest::Near;
using meshtest::Positions;
using meshtest::SetPos;
using meshtest::Str;

// ---- positions ------------------------------------------------------------------------------

inline bool Finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The indices whose positions differ between two snapshots.
inline std::vector<int> Moved(const std::vector<Point3>& before, const std::vector<Point3>& after) {
    std::vector<int> out;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i]) out.push_back(static_cast<int>(i));
    return out;
}

// ---- selections -----------------------------------------------------------------------------

// Writes the selected flags of one level (1 vertex, 2 edge, 3 face) straight into the mesh.
inline void SelectFlags(MNMesh& m, int level, const std::vector<int>& items) {
    auto apply = [&](auto& elems) {
        for (auto& x : elems) x.ClearFlag(MN_SEL);
        for (int i : items) elems[static_cast<size_t>(i)].SetFlag(MN_SEL);
    };
    if (level == 1) apply(m.v);
    if (level == 2) apply(m.e);
    if (level == 3) apply(m.f);
}

inline std::vector<int> Selected(const MNMesh& m, int level) {
    BitArray s;
    if (level == 1) m.getVerticesByFlag(s, MN_SEL);
    if (level == 2) m.getEdgesByFlag(s, MN_SEL);
    if (level == 3) m.getFacesByFlag(s, MN_SEL);
    return BitIndices(s);
}

// The edge between two vertices; fails the test when there is none.
inline int EdgeOf(const MNMesh& m, int a, int b) {
    const int e = m.FindEdgeFromVertToVert(a, b);
    EXPECT_GE(e, 0) << "no edge " << a << "-" << b;
    return e;
}

// The edges of column i of a w x h grid (vertical edges from (i, 0) up to (i, h)).
inline std::vector<int> GridColumnEdges(const MNMesh& m, int w, int h, int i) {
    std::vector<int> out;
    for (int j = 0; j < h; ++j) out.push_back(EdgeOf(m, GridVert(w, i, j), GridVert(w, i, j + 1)));
    return out;
}
// The edges of row j of a w-wide grid.
inline std::vector<int> GridRowEdges(const MNMesh& m, int w, int j) {
    std::vector<int> out;
    for (int i = 0; i < w; ++i) out.push_back(EdgeOf(m, GridVert(w, i, j), GridVert(w, i + 1, j)));
    return out;
}

// ---- script values and calls ----------------------------------------------------------------



// ---- trace ----------------------------------------------------------------------------------

inline int TraceCount(const std::string& prefix) { return static_cast<int>(TraceWithPrefix(prefix).size()); }

// The records of a vertex write-back, reduced to what the protocol fixes: modifier writes (with
// the vertex-write setting they saw), hold suspension, the setting, commits, preparation of a
// commit, and on the Editable Poly its records, geometry notices and refreshes.
inline std::vector<std::string> WriteProtocol() {
    std::vector<std::string> out;
    for (const std::string& r : HostTraceRecords()) {
        if (r.rfind("SetModifierVertexPosition", 0) == 0)
            out.push_back(r.size() >= 7 && r.compare(r.size() - 7, 7, " mode 4") == 0 ? "write@4" : "write@other");
        else if (r.rfind("Hold::Suspend", 0) == 0 || r.rfind("Hold::Resume", 0) == 0 ||
                 r.rfind("SetVertexWriteModeSetting", 0) == 0 || r.rfind("CommitPolyModifier", 0) == 0 ||
                 r.rfind("PrepareModifierVertexCommit", 0) == 0 || r == "NotifyPolyChanged 2" ||
                 r == "RefreshPolyObject" || r == "RefreshPolyModifier" ||
                 r.rfind("NotifyModifierGeometryChanged", 0) == 0)
            out.push_back(r);
        else if (r == "Hold::Put ---")  // the plug-in's own records
            out.push_back("Put");
    }
    return out;
}

// The protocol a vertex write-back of n vertices leaves: the modifier's bracket (setting 4 from
// the saved value 0, one write per vertex, the hold suspended from write 2 to write n when n >= 3,
// commit) or the Editable Poly's record (while holding), notice and refresh.
inline std::vector<std::string> ExpectedWriteBack(bool modifier, int n, bool holding, bool prepare = false) {
    std::vector<std::string> out;
    if (modifier) {
        out.push_back("SetVertexWriteModeSetting 4");
        if (prepare) out.push_back("PrepareModifierVertexCommit 0");
        for (int k = 1; k <= n; ++k) {
            if (n >= 3 && k == 2) out.push_back("Hold::Suspend");
            if (n >= 3 && k == n) out.push_back("Hold::Resume");
            out.push_back("write@4");
        }
        out.push_back("CommitPolyModifier 0");
        out.push_back("SetVertexWriteModeSetting 0");
    } else {
        if (holding) out.push_back("Put");
        out.push_back("NotifyPolyChanged 2");
        out.push_back("RefreshPolyObject");
    }
    return out;
}

// ---- the fixture ----------------------------------------------------------------------------

// Both kinds of edited object (parameter), tool state reset, the mesh's level set at build.
class FlowToolTest : public EditedObjectTest {
protected:
    void SetUp() override {
        EditedObjectTest::SetUp();
        ResetToolState();
    }

    // Builds the scene over `m` at `level`; the trace starts empty.
    MNMesh& BuildAt(MNMesh m, int level, bool openHold = false) {
        m.selLevel = level;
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
    int Refreshes() const { return TraceCount(IsModifier() ? "RefreshPolyModifier" : "RefreshPolyObject"); }

    void ExpectSound() { EXPECT_EQ(MeshIntegrityReport(Mesh()), ""); }
};

#define FLOWTEST_BOTH_KINDS(suite) \
    INSTANTIATE_TEST_SUITE_P(BothKinds, suite, ::testing::ValuesIn(AllEditKinds()), EditKindParamName)

}  // namespace flowtest
