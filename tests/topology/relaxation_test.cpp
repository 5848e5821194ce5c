// The relaxation (hand-worked means on both paths, the modifier's write protocol, vertices
// without edges), the relaxing generator and the removal of two-edged vertices.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/scene/edit_poly_modifier.h"
#include "host/scene/interface.h"
#include "host/scene/poly.h"
#include "host/undo/hold.h"
#include "mesh/positions.h"
#include "restore.h"
#include "topology/generator.h"
#include "topology/topology.h"
#include "topology/topology_testing.h"
#include "host_trace_scope.h"

namespace topotest {
namespace {

using meshtest::Near;
using topology_detail::RelaxVertices;

// A 2 x 1 grid (vertices 0 1 2 along the bottom, 3 4 5 along the top) with its middle column
// moved off the grid: vertex 1 has the neighbours 0 2 4, vertex 4 the neighbours 1 3 5.
MNMesh Strip() {
    MNMesh m = MakeQuadGrid(2, 1);
    m.v[1].p = Point3(1.2f, 0.4f, 0.0f);
    m.v[4].p = Point3(0.8f, 1.3f, 0.0f);
    return m;
}

class RelaxVerticesTest : public TopologyTest {
protected:
    PolyModifierInterface* Mod() { return Scene().modifier ? static_cast<PolyModifierInterface*>(Scene().modifier) : nullptr; }
    void Relax(const BitArray& verts, int sweeps) { RelaxVertices(mesh(), verts, sweeps, IsModifier(), Mod()); }
};

// In place (Editable Poly) later vertices see earlier ones of the same sweep; through the
// modifier the last sweep reads only the positions of the sweep before it. Worked by hand:
// sweep 1 moves vertex 1 to (0 + 1.2 + 2 + 0.8, 0.4 + 1.3) / 4 = (1, 0.425) on both paths; vertex
// 4 then sees the new vertex 1 in place, (1 + 0.8 + 2, 0.425 + 1 + 1.3 + 1) / 4 = (0.95, 0.93125),
// or the old one, (1.2 + 0.8 + 2, 0.4 + 1 + 1.3 + 1) / 4 = (1, 0.925).
TEST_P(RelaxVerticesTest, MeansOfItselfAndItsNeighbours) {
    struct Case {
        int sweeps;
        Point3 inPlace1, inPlace4, modifier1, modifier4;
    };
    const Case cases[] = {
        {1, {1.0f, 0.425f, 0.0f}, {0.95f, 0.93125f, 0.0f}, {1.0f, 0.425f, 0.0f}, {1.0f, 0.925f, 0.0f}},
        {2, {0.9875f, 0.3390625f, 0.0f}, {0.984375f, 0.817578125f, 0.0f},
         {0.9875f, 0.3390625f, 0.0f}, {0.9875f, 0.8390625f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sweeps " + std::to_string(c.sweeps));
        Build(Strip());
        const std::vector<Point3> before = meshtest::Positions(mesh());
        Relax(MakeBits(6, {1, 4}), c.sweeps);
        EXPECT_TRUE(Near(mesh().P(1), IsModifier() ? c.modifier1 : c.inPlace1, 1e-6f));
        EXPECT_TRUE(Near(mesh().P(4), IsModifier() ? c.modifier4 : c.inPlace4, 1e-6f));
        for (int v : {0, 2, 3, 5}) EXPECT_EQ(mesh().P(v), before[static_cast<size_t>(v)]);
    }
}

TEST_P(RelaxVerticesTest, NoSweepsMoveNothing) {
    HostTraceScope hostTrace;
    for (int sweeps : {0, -3}) {
        Build(Strip());
        HostCtlSetVertexWriteModeSetting(7);
        const std::string before = MeshText(mesh());
        Relax(MakeBits(6, {1, 4}), sweeps);
        EXPECT_EQ(MeshText(mesh()), before);
        EXPECT_EQ(TraceWithPrefix("CommitPolyModifier").size(), 0u);
        // The modifier path still holds the setting at 4 around its (empty) run.
        EXPECT_EQ(TraceWithPrefix("SetVertexWriteModeSetting 4").size(), IsModifier() ? 1u : 0u);
        EXPECT_EQ(HostCtlVertexWriteModeSetting(), 7);
    }
}

// A vertex without edges has no mean: it keeps its position (no write on the modifier), and the
// writes of the others are counted without it, so a suspended hold is always resumed.
TEST_P(RelaxVerticesTest, VertexWithoutEdgesStays) {
    HostTraceScope hostTrace;
    MNMesh m = Strip();
    const int lone = m.NewVert(Point3(5.0f, 5.0f, 5.0f));
    Build(m, 0, true);
    Relax(MakeBits(m.numv, {1, 4, lone}), 1);
    EXPECT_EQ(mesh().P(lone), Point3(5.0f, 5.0f, 5.0f));
    EXPECT_TRUE(Near(mesh().P(1), Point3(1.0f, 0.425f, 0.0f), 1e-6f));
    EXPECT_FALSE(theHold.IsSuspended());
    EXPECT_EQ(TraceWithPrefix("SetModifierVertexPosition").size(), IsModifier() ? 2u : 0u);
    EXPECT_EQ(TraceWithPrefix("Hold::Suspend").size(), 0u);
}

TOPOTEST_BOTH_KINDS(RelaxVerticesTest);

// The modifier's protocol: one write per vertex in the last sweep only, the hold suspended before
// the second write and resumed before the last when there are three or more, a commit after
// every sweep, the setting at 4 for the writes and restored after.
class ModifierRelaxTest : public ::testing::Test {
protected:
    void TearDown() override { HostCtlReset(); }
};

TEST_F(ModifierRelaxTest, WritesTheLastSweepWithTheHoldSuspendedBetween) {
    HostTraceScope hostTrace;
    for (int n : {1, 2, 3, 5}) {
        SCOPED_TRACE(std::to_string(n) + " vertices");
        HostCtlReset();
        HostCtlEditScene scene = HostCtlBuildEditScene(MakeQuadGrid(6, 2), HostCtlEditKind::kEditPolyModifier);
        HostCtlBeginHold();
        HostCtlSetVertexWriteModeSetting(3);
        HostTraceClear();
        BitArray verts(scene.mesh->numv);
        for (int k = 0; k < n; ++k) verts.Set(8 + k);  // the middle row
        RelaxVertices(*scene.mesh, verts, 3, true, scene.modifier);
        std::vector<std::string> events;
        for (const std::string& r : HostTraceRecords()) {
            if (r.rfind("SetModifierVertexPosition", 0) == 0) {
                EXPECT_NE(r.find("mode 4"), std::string::npos) << r;
                events.push_back("write");
            } else if (r == "Hold::Suspend" || r == "Hold::Resume" || r.rfind("CommitPolyModifier", 0) == 0) {
                events.push_back(r.substr(0, r.find(' ')));
            }
        }
        std::vector<std::string> want = {"CommitPolyModifier", "CommitPolyModifier"};
        for (int c = 1; c <= n; ++c) {
            if (n >= 3 && c == 2) want.push_back("Hold::Suspend");
            if (n >= 3 && c == n) want.push_back("Hold::Resume");
            want.push_back("write");
        }
        want.push_back("CommitPolyModifier");
        EXPECT_EQ(events, want);
        EXPECT_FALSE(theHold.IsSuspended());
        EXPECT_EQ(HostCtlVertexWriteModeSetting(), 3);
    }
}

// A failing write ends the relaxation with the setting restored and the hold resumed; the
// failure reaches the caller.
TEST_F(ModifierRelaxTest, FailingWriteLeavesTheHoldAndSettingAsFound) {
    HostCtlReset();
    HostCtlEditScene scene = HostCtlBuildEditScene(MakeQuadGrid(6, 2), HostCtlEditKind::kEditPolyModifier);
    HostCtlBeginHold();
    HostCtlSetVertexWriteModeSetting(2);
    HostCtlFailModifierVertexWrite(3);
    BitArray verts(scene.mesh->numv);
    for (int k = 0; k < 5; ++k) verts.Set(8 + k);
    EXPECT_ANY_THROW(RelaxVertices(*scene.mesh, verts, 1, true, scene.modifier));
    EXPECT_FALSE(theHold.IsSuspended());
    EXPECT_EQ(HostCtlVertexWriteModeSetting(), 2);
}

// ---- MeshWTopoRelax ---------------------------------------------------------------------------

class TopoRelaxTest : public TopologyTest {};

// Selected vertices move whatever the level, border vertices never; unselected ones stay.
TEST_P(TopoRelaxTest, RelaxesTheSelectedVerticesOffTheBorder) {
    MNMesh m = MakeQuadGrid(4, 4);
    for (int v = 0; v < m.numv; ++v) m.v[static_cast<size_t>(v)].p.z = 0.1f * static_cast<float>(v % 3);
    for (int level : {0, 2, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Build(m, level);
        // Corner (0,0), border (2,0), inner (1,1), (2,2).
        const BitArray sel = MakeBits(m.numv, {GridVert(4, 0, 0), GridVert(4, 2, 0), GridVert(4, 1, 1), GridVert(4, 2, 2)});
        Select(1, sel);
        const std::vector<Point3> before = meshtest::Positions(mesh());
        EXPECT_EQ(Call(MeshWTopoRelax, {Int(2)}), &ok);
        for (int v = 0; v < m.numv; ++v) {
            const bool moves = v == GridVert(4, 1, 1) || v == GridVert(4, 2, 2);
            EXPECT_EQ(mesh().P(v) != before[static_cast<size_t>(v)], moves) << "vertex " << v;
        }
        EXPECT_EQ(Selected(1), sel);
    }
}

// The vertex record is put before the argument is read: a wrong argument type reaches the script
// with the record already in the hold; on the modifier nothing is put.
TEST_P(TopoRelaxTest, RecordBeforeTheArgument) {
    Build(MakeQuadGrid(3, 3), 1, true);
    EXPECT_ANY_THROW(Call(MeshWTopoRelax, {new String("two")}));
    const std::vector<RestoreObj*> held = HostCtlHeldRecords();
    if (IsModifier()) {
        EXPECT_TRUE(held.empty());
    } else {
        ASSERT_EQ(held.size(), 1u);
        EXPECT_NE(dynamic_cast<MeshWVertRestore*>(held[0]), nullptr);
    }
}

TEST_P(TopoRelaxTest, RefreshesTheEditablePolyAfterTheGeometryNotice) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(3, 3), 1);
    Select(1, MakeBits(mesh().numv, {5}));
    Call(MeshWTopoRelax, {Int(1)});
    if (IsModifier()) {
        EXPECT_TRUE(TraceWithPrefix("RefreshPolyModifier").empty());
    } else {
        const int notice = TraceIndexOf("NotifyPolyChanged 2");
        ASSERT_GE(notice, 0);
        EXPECT_GT(TraceIndexOf("RefreshPolyObject", notice), notice);
    }
}

TOPOTEST_BOTH_KINDS(TopoRelaxTest);

// ---- MeshWTopoRemVerts ------------------------------------------------------------------------

class TopoRemVertsTest : public TopologyTest {};

// A 3 x 3 grid: only its four corners have two edges.
TEST_P(TopoRemVertsTest, RemovesTheTwoEdgedSeeds) {
    struct Case {
        const char* name;
        int level;
        bool useSelection;
        std::vector<int> selected;  // at the level
        int removed;
    };
    const MNMesh grid = MakeQuadGrid(3, 3);
    const Case cases[] = {
        {"AllWithoutSelection", 2, false, {}, 4},
        {"SelectedVertices", 1, true, {0, 1, GridVert(3, 3, 3)}, 2},
        {"EndsOfSelectedEdges", 2, true, {0}, 1},  // edge 0 runs from the corner (0,0)
        {"CornersOfSelectedFaces", 3, true, {0, 8}, 2},
        {"NoneAtObjectLevel", 0, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(grid, c.level);
        if (c.level >= 1) {
            BitArray s(c.level == 1 ? grid.numv : (c.level == 2 ? grid.nume : grid.numf));
            for (int i : c.selected) s.Set(i);
            Select(c.level, s);
        }
        Select(1, c.level == 1 ? Selected(1) : MakeBits(grid.numv, {5, 6}));
        EXPECT_EQ(Call(MeshWTopoRemVerts, {Bool(c.useSelection)}), &ok);
        ExpectSound();
        EXPECT_EQ(mesh().numv, grid.numv - c.removed);
        EXPECT_EQ(mesh().numf, grid.numf);
        // The removal replaced the vertex selection.
        EXPECT_EQ(Selected(1).NumberSet(), 0);
    }
}

TOPOTEST_BOTH_KINDS(TopoRemVertsTest);

}  // namespace
}  // namespace topotest
