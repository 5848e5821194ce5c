// Undo followed by redo returns exactly the state before the undo, also when positions and flags
// were written without a record after a host command in the same undo step (the relaxing
// generators and the preview steps of the interactive tools write that way).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/undo/hold.h"
#include "hostctl/hostctl.h"
#include "hostctl/mesh.h"
#include "mesh/builders.h"
#include "mesh/positions.h"
#include "scene/scene_fixture.h"
#include "shell/frame.h"
#include "shell/restore.h"
#include "shell/toolkit.h"

namespace {

// Everything the undo system may touch, positions bit for bit.
std::string Dump(const MNMesh& m) {
    std::string s;
    char buf[160];
    auto list = [&](const Tab<int>& t) {
        s += "(";
        for (int k = 0; k < t.Count(); ++k) s += std::to_string(t[k]) + " ";
        s += ")";
    };
    std::snprintf(buf, sizeof buf, "counts %d %d %d level %d\n", m.numv, m.nume, m.numf, m.selLevel);
    s += buf;
    for (int i = 0; i < m.numv; ++i) {
        const MNVert& v = m.v[static_cast<size_t>(i)];
        std::snprintf(buf, sizeof buf, "v%d %a %a %a f%x ", i, v.p.x, v.p.y, v.p.z, v.flags);
        s += buf;
        list(m.vedg[static_cast<size_t>(i)]);
        list(m.vfac[static_cast<size_t>(i)]);
        s += "\n";
    }
    for (int i = 0; i < m.nume; ++i) {
        const MNEdge& e = m.e[static_cast<size_t>(i)];
        std::snprintf(buf, sizeof buf, "e%d %d %d %d %d f%x\n", i, e.v1, e.v2, e.f1, e.f2, e.flags);
        s += buf;
    }
    for (int i = 0; i < m.numf; ++i) {
        const MNFace& f = m.f[static_cast<size_t>(i)];
        std::snprintf(buf, sizeof buf, "f%d deg %d f%x ", i, f.deg, f.flags);
        s += buf;
        list(f.vtx);
        list(f.edg);
        s += "\n";
    }
    return s;
}

// The first line where two dumps differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const size_t from = a.rfind('\n', i == 0 ? 0 : i - 1);
    const size_t start = from == std::string::npos ? 0 : from + 1;
    return "expected: " + a.substr(start, a.find('\n', start) - start) +
           "\n     got: " + b.substr(start, b.find('\n', start) - start);
}

#define EXPECT_SAME_MESH(want, got) \
    EXPECT_TRUE((want) == (got)) << FirstDifference((want), (got))

// A 3 x 3 grid of quads: 16 vertices, 24 edges, 9 faces.
MNMesh Grid() { return MakeQuadGrid(3, 3); }

struct Context {
    PolyEditTarget t;
    int Mod() const { return t.isModifier ? 1 : 0; }
    MNMesh& M() { return *t.mesh; }
};

// Host commands, each through the toolkit operation or the object's own command, on either kind.
struct Command {
    const char* name;
    std::function<void(Context&)> run;
};

void SelectThen(Context& c, int level, const BitArray& set) {
    SelectBeforeHostCommand(level, set, c.t.epoly, c.t.epolyMod, c.M(), c.Mod());
}

const Command kCommands[] = {
    {"RemoveEdges", [](Context& c) {
         // The four edges around the centre vertex 5 and 6's shared edge.
         RemoveEdgesOp(MakeBits(c.M().nume, {GridEdge(c.M(), 3, 1, 1, 2, 1), GridEdge(c.M(), 3, 1, 1, 1, 2),
                                              GridEdge(c.M(), 3, 2, 1, 2, 2)}),
                       c.t.epoly, c.t.epolyMod, c.M(), c.Mod());
     }},
    {"RemoveVerts", [](Context& c) {
         RemoveVertsOp(MakeBits(c.M().numv, {GridVert(3, 1, 1)}), c.t.epoly, c.t.epolyMod, c.M(), c.Mod());
     }},
    {"ConnectVerts", [](Context& c) {
         ConnectVertsOp(MakeBits(c.M().numv, {GridVert(3, 1, 1), GridVert(3, 2, 2)}), c.t.epoly, c.t.epolyMod,
                        c.M(), c.Mod());
     }},
    {"ConnectEdges", [](Context& c) {
         ConnectEdgesOp(MakeBits(c.M().nume, {GridEdge(c.M(), 3, 1, 1, 1, 2), GridEdge(c.M(), 3, 2, 1, 2, 2)}),
                        c.t.epoly, c.t.epolyMod, c.M(), c.Mod());
     }},
    {"Collapse", [](Context& c) {
         SelectThen(c, 2, MakeBits(c.M().nume, {GridEdge(c.M(), 3, 1, 1, 2, 1)}));
         if (c.t.isModifier) c.t.epolyMod->ModifierButtonOp(17);
         else static_cast<EditablePolyObject*>(c.t.epoly)->CollapseSelected(2);
     }},
    {"DeleteFaces", [](Context& c) {
         SelectThen(c, 3, MakeBits(c.M().numf, {4, 5}));
         if (c.t.isModifier) c.t.epolyMod->ModifierButtonOp(11);
         else c.t.epoly->DeletePolyFaces(3, MN_SEL, true);
     }},
    {"Tessellate", [](Context& c) {
         SelectThen(c, 3, MakeBits(c.M().numf, {0, 4}));
         if (c.t.isModifier) {
             auto* mod = static_cast<EditPolyModifier*>(c.t.epolyMod);
             mod->SetOperation("Tessellate");
             mod->CommitPolyModifier(0);
         } else {
             static_cast<EditablePolyObject*>(c.t.epoly)->Tessellate(3);
         }
     }},
    {"DivideEdge", [](Context& c) {
         DivideEdgeAt(GridEdge(c.M(), 3, 1, 1, 2, 1), 0.25f, c.t.epoly, c.t.epolyMod, c.M(), c.Mod());
     }},
    {"CreateVertex", [](Context& c) {
         CreateVertexAt(Point3(0.5f, 0.5f, 2.0f), c.t.epoly, c.t.epolyMod, Matrix3(), c.Mod());
     }},
};

// Writes made without a record after the command.
struct Change {
    const char* name;
    std::function<void(MNMesh&)> run;
};

void MoveEvery(MNMesh& m) {
    for (int i = 0; i < m.numv; ++i) {
        MNVert& v = m.v[static_cast<size_t>(i)];
        if (!v.GetFlag(MN_DEAD)) v.p += Point3(0.01f * static_cast<float>(i), -0.02f, 0.125f);
    }
}

void FlipSelection(MNMesh& m) {
    for (MNVert& v : m.v) v.SetFlag(MN_SEL, !v.GetFlag(MN_SEL));
    for (MNEdge& e : m.e) e.SetFlag(MN_SEL, !e.GetFlag(MN_SEL));
    for (MNFace& f : m.f) f.SetFlag(MN_SEL, !f.GetFlag(MN_SEL));
}

const Change kChanges[] = {
    {"Nothing", [](MNMesh&) {}},
    {"MoveEvery", MoveEvery},
    {"FlipSelection", FlipSelection},
    {"MoveAndFlip", [](MNMesh& m) { MoveEvery(m); FlipSelection(m); }},
};

class ExactRedo : public EditedObjectTest {
protected:
    Context c;
    void Start() {
        Build(Grid(), /*openHold=*/true);
        ASSERT_TRUE(FindEditTarget(c.t));
    }
};

// The failing case of the relaxing generators: every position recorded, edges removed, every
// vertex moved without a record. Undo returns the positions of the start, redo the whole moved
// state.
TEST_P(ExactRedo, RecordedPositionsRemovedEdgesThenUnrecordedMoves) {
    Start();
    const std::vector<Point3> start = meshtest::Positions(c.M());
    if (!c.t.isModifier) theHold.Put(new MeshWVertRestore(c.t.object));
    kCommands[0].run(c);
    MoveEvery(c.M());
    HostCtlAcceptHold("generate");
    const std::string done = Dump(c.M());
    ASSERT_TRUE(HostCtlUndo());
    // The selection written ahead of the command has no record of its own; the positions do.
    if (!c.t.isModifier) {
        EXPECT_EQ(meshtest::Positions(c.M()), start);
    }
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_SAME_MESH(done, Dump(c.M()));
    EXPECT_EQ(MeshIntegrityReport(c.M()), "");
}

// Every command followed by every kind of unrecorded change, with and without a position record
// before the command: two rounds of undo and redo each return exactly the state before the undo.
TEST_P(ExactRedo, EveryCommandThenUnrecordedChange) {
    for (const Command& cmd : kCommands) {
        for (const Change& change : kChanges) {
            for (bool record : {false, true}) {
                if (record && GetParam() == HostCtlEditKind::kEditPolyModifier) continue;
                SCOPED_TRACE(std::string(cmd.name) + " then " + change.name + (record ? " (positions recorded)" : ""));
                HostCtlReset();
                Start();
                const std::vector<Point3> start = meshtest::Positions(c.M());
                if (record) theHold.Put(new MeshWVertRestore(c.t.object));
                cmd.run(c);
                ASSERT_EQ(MeshIntegrityReport(c.M()), "");
                change.run(c.M());
                HostCtlAcceptHold(cmd.name);
                const std::string done = Dump(c.M());
                for (int round = 0; round < 2; ++round) {
                    ASSERT_TRUE(HostCtlUndo());
                    if (record && std::string(change.name) == "MoveEvery") {
                        EXPECT_EQ(meshtest::Positions(c.M()), start);
                    }
                    ASSERT_TRUE(HostCtlRedo());
                    EXPECT_SAME_MESH(done, Dump(c.M()));
                }
                EXPECT_EQ(MeshIntegrityReport(c.M()), "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ExactRedo, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
