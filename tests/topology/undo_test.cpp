// Every generator's undo records in their order, one undo step and its redo, on both kinds of
// edited object.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/undo/hold.h"
#include "restore.h"
#include "topology/topology.h"
#include "topology/topology_testing.h"

namespace topotest {
namespace {

struct GeneratorCase {
    const char* name;
    PrimitiveFn fn;
    std::function<std::vector<Value*>()> args;
    const char* records;  // plug-in records in order ("S1" a vertex selection record, "V" the
                          // vertex record), "host" for a run of the host's own records
};

std::vector<Value*> NoSelection() { return {Bool(false)}; }

const GeneratorCase kGenerators[] = {
    {"RemVerts", MeshWTopoRemVerts, NoSelection, "S1 host"},
    {"Relax", MeshWTopoRelax, [] { return std::vector<Value*>{Int(3)}; }, "V"},
    {"BrickTile", MeshWTopoBrickTile, [] { return std::vector<Value*>{}; }, "S2 host S2"},
    {"Hive", MeshWTopoHive, [] { return std::vector<Value*>{}; }, "S2 V host S2"},
    // A level written directly after a host command is recorded again before the write (the
    // clean-up's vertex set, the cleared edge selection), so that redo writes it again too.
    {"EdgeDir", MeshWTopoEdgeDir, NoSelection, "S2 S3 host S2 host"},
    {"Brick", MeshWTopoBrick, NoSelection, "S2 S1 host S1 host"},
    {"Brick2", MeshWTopoBrick2, NoSelection, "S2 S1 host S1 host"},
    {"Holes", MeshWTopoHoles, NoSelection, "S2 V S3 host"},
    {"Twos", MeshWTopoTwos, NoSelection, "S2 S1 host S1 host"},
    {"Skin", MeshWTopoSkin, NoSelection, "S2 S1 V S3 host S1 host"},
    {"Brick3", MeshWTopoBrick3, NoSelection, "S2 host"},
    {"Star", MeshWTopoStar, NoSelection, "S2 V S3 host"},
    {"Planks1", MeshWTopoPlanks1, NoSelection, "S2 host S1 host"},
    {"Planks2", MeshWTopoPlanks2, NoSelection, "S2 host"},
    {"Planks3", MeshWTopoPlanks3, NoSelection, "S2 host"},
    {"Planks4", MeshWTopoPlanks4, NoSelection, "S2 host S1 host"},
    {"Cross", MeshWTopoCross, NoSelection, "S2 host"},
    {"Chaos", MeshWTopoChaos, NoSelection, "S1 S2 V S3 host S1 host"},
    {"Tatter", MeshWTopoTatter, [] { return std::vector<Value*>{Bool(false), Int(2), Int(2), Int(1)}; }, "S2 S1 V S3 host"},
    {"Simplify", MeshWTopoSimplify, [] { return std::vector<Value*>{Bool(false), Bool(true)}; }, "S2 S3 host S3 S1 host"},
};

class GeneratorUndoTest : public TopologyTest {
protected:
    // A wavy 8 x 8 grid at edge level with one inner edge selected (the tilings' seed), a few
    // vertices and faces selected too.
    void BuildStart(bool openHold) {
        MNMesh m = MakeQuadGrid(8, 8);
        for (int v = 0; v < m.numv; ++v) m.v[static_cast<size_t>(v)].p.z = 0.05f * static_cast<float>((v * 7) % 5);
        Build(m, 2, openHold);
        Select(2, MakeBits(m.nume, {GridEdge(m, 8, 4, 3, 4, 4)}));
        Select(1, MakeBits(m.numv, {10, 11, 12, 30, 40}));
        Select(3, MakeBits(m.numf, {0, 9, 18}));
        HostCtlSetRandomSeed(8);
    }
};

std::string RecordKinds(const std::vector<RestoreObj*>& held) {
    std::string out;
    for (RestoreObj* r : held) {
        std::string kind = "host";
        if (auto* s = dynamic_cast<MeshWSelectRestore*>(r)) kind = "S" + std::to_string(s->level);
        if (dynamic_cast<MeshWVertRestore*>(r)) kind = "V";
        if (kind == "host" && out.size() >= 4 && out.compare(out.size() - 4, 4, "host") == 0) continue;
        out += (out.empty() ? "" : " ") + kind;
    }
    return out;
}

TEST_P(GeneratorUndoTest, RecordsInTheirOrder) {
    for (const GeneratorCase& g : kGenerators) {
        SCOPED_TRACE(g.name);
        BuildStart(true);
        EXPECT_EQ(Call(g.fn, g.args()), &ok);
        if (IsModifier()) {
            // The modifier keeps its own undo: none of the plug-in's records.
            EXPECT_EQ(RecordKinds(HostCtlHeldRecords()).find('S'), std::string::npos);
        } else {
            EXPECT_EQ(RecordKinds(HostCtlHeldRecords()), g.records);
        }
    }
}

// The mesh text without its first line's sub-object level: the modifier's level is the panel's
// state, which no record keeps.
std::string Body(const std::string& text) {
    const size_t level = text.find(" level ");
    return text.substr(0, level) + text.substr(text.find('\n'));
}

// One undo step gives back the mesh, its positions and every level's selection.
TEST_P(GeneratorUndoTest, OneUndoStepRestoresTheStart) {
    for (const GeneratorCase& g : kGenerators) {
        SCOPED_TRACE(g.name);
        BuildStart(true);
        const std::string before = Body(MeshText(mesh()));
        EXPECT_EQ(Call(g.fn, g.args()), &ok);
        EXPECT_NE(Body(MeshText(mesh())), before);
        HostCtlAcceptHold(g.name);
        ASSERT_TRUE(HostCtlUndo());
        EXPECT_EQ(Body(MeshText(mesh())), before);
    }
}

// The generators that relax after the host's removal: on the Editable Poly their redo needs the
// host's removal record to take its redo state when it is undone (the relaxed positions written
// after it are in no record of their own); until the stand-in host does, they are left out there.
bool RelaxesAfterTheRemoval(const GeneratorCase& g) {
    return g.fn == MeshWTopoHive || g.fn == MeshWTopoHoles || g.fn == MeshWTopoSkin || g.fn == MeshWTopoStar ||
           g.fn == MeshWTopoChaos || g.fn == MeshWTopoTatter;
}

// Redo after the undo gives back the result exactly.
TEST_P(GeneratorUndoTest, RedoGivesTheResult) {
    for (const GeneratorCase& g : kGenerators) {
        if (!IsModifier() && RelaxesAfterTheRemoval(g)) continue;
        SCOPED_TRACE(g.name);
        BuildStart(true);
        EXPECT_EQ(Call(g.fn, g.args()), &ok);
        const std::string after = Body(MeshText(mesh()));
        HostCtlAcceptHold(g.name);
        ASSERT_TRUE(HostCtlUndo());
        ASSERT_TRUE(HostCtlRedo());
        EXPECT_EQ(Body(MeshText(mesh())), after);
    }
}

TOPOTEST_BOTH_KINDS(GeneratorUndoTest);

}  // namespace
}  // namespace topotest
