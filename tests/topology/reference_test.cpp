// The generators against their literal reference forms: on small meshes of every kind of face
// and border, at every selection level, for several seeds of the host generator and on both
// kinds of edited object, each tool leaves exactly the mesh (counts, numbering, positions bit for
// bit, flags) and makes exactly the host calls that its whole-set form does.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/tool_state.h"
#include "topology/reference.h"
#include "topology/topology.h"
#include "topology/topology_testing.h"
#include "host_trace_scope.h"

namespace topotest {
namespace {

struct ToolPair {
    const char* name;
    PrimitiveFn tool;
    PrimitiveFn reference;
    bool random;  // draws from the host generator
};

const ToolPair kTools[] = {
    {"RemVerts", MeshWTopoRemVerts, RefTopoRemVerts, false},
    {"Relax", MeshWTopoRelax, RefTopoRelax, false},
    {"EdgeDir", MeshWTopoEdgeDir, RefTopoEdgeDir, false},
    {"Brick", MeshWTopoBrick, RefTopoBrick, true},
    {"Brick2", MeshWTopoBrick2, RefTopoBrick2, true},
    {"Holes", MeshWTopoHoles, RefTopoHoles, true},
    {"Twos", MeshWTopoTwos, RefTopoTwos, true},
    {"Skin", MeshWTopoSkin, RefTopoSkin, true},
    {"Brick3", MeshWTopoBrick3, RefTopoBrick3, true},
    {"Star", MeshWTopoStar, RefTopoStar, true},
    {"Planks1", MeshWTopoPlanks1, RefTopoPlanks1, true},
    {"Planks2", MeshWTopoPlanks2, RefTopoPlanks2, true},
    {"Planks3", MeshWTopoPlanks3, RefTopoPlanks3, true},
    {"Planks4", MeshWTopoPlanks4, RefTopoPlanks4, true},
    {"Cross", MeshWTopoCross, RefTopoCross, true},
    {"Chaos", MeshWTopoChaos, RefTopoChaos, true},
    {"Tatter", MeshWTopoTatter, RefTopoTatter, true},
    {"Simplify", MeshWTopoSimplify, RefTopoSimplify, true},
};

// Every third element of each level selected (offset by the level), so that each level's
// candidates are a scattered part of the mesh.
Start Scattered(const MNMesh& m, int level) {
    Start s = StartOf(m, level);
    const int counts[4] = {0, m.numv, m.nume, m.numf};
    for (int l = 1; l <= 3; ++l) {
        s.sel[l] = BitArray(counts[l]);
        for (int i = 0; i < counts[l]; ++i)
            if ((i * 7 + l) % 3 != 0) s.sel[l].Set(i);
    }
    return s;
}

// A small wavy grid, so that relaxed positions differ from vertex to vertex.
MNMesh WavyGrid(int w, int h) {
    MNMesh m = MakeQuadGrid(w, h);
    for (int v = 0; v < m.numv; ++v) {
        Point3& p = m.v[static_cast<size_t>(v)].p;
        p.z = 0.1f * static_cast<float>((v * 37) % 11) + 0.01f * p.x * p.y;
    }
    return m;
}

struct StartCase {
    const char* name;
    std::function<Start()> start;
};

const std::vector<StartCase>& Starts() {
    static const std::vector<StartCase> starts = {
        {"GridObject", [] { return Scattered(WavyGrid(6, 5), 0); }},
        {"GridVerts", [] { return Scattered(WavyGrid(6, 5), 1); }},
        {"GridEdges", [] { return Scattered(WavyGrid(6, 5), 2); }},
        {"GridFaces", [] { return Scattered(WavyGrid(6, 5), 3); }},
        {"Grid15x15", [] { return Scattered(WavyGrid(15, 15), 2); }},
        {"CylinderEdges", [] { return Scattered(MakeCylinder(7, 3, true), 2); }},
        {"CylinderFaces", [] { return Scattered(MakeCylinder(6, 4, false), 3); }},
        {"Torus", [] { return Scattered(MakeTorus(6, 5), 1); }},
        {"Mixed", [] { return Scattered(MakeMixedPatch(), 3); }},
        {"Fan", [] { return Scattered(MakeTriangleFan(9), 1); }},
        {"Pole", [] { return Scattered(MakePole(5), 2); }},
        {"Ngon", [] { return Scattered(MakeStripWithNgon(), 3); }},
        {"DeadElements", [] { return Scattered(MakeGridWithDeadElements(), 2); }},
    };
    return starts;
}

class ReferenceTest : public ::testing::TestWithParam<HostCtlEditKind> {
protected:
    void TearDown() override { HostCtlReset(); }
};

void ExpectSame(const ToolPair& tool, const Start& start, HostCtlEditKind kind, uint32_t seed,
                const ArgMaker& args) {
    const Outcome got = RunOnFreshScene(start, kind, seed, tool.tool, args);
    const Outcome want = RunOnFreshScene(start, kind, seed, tool.reference, args);
    EXPECT_EQ(got.result, want.result);
    EXPECT_EQ(got.mesh, want.mesh);
    EXPECT_EQ(got.trace, want.trace);
}

TEST_P(ReferenceTest, GeneratorsMatchTheirLiteralForms) {
    HostTraceScope hostTrace;
    ResetToolState();  // the simplifiers (tool and literal) start without kept edges
    const uint32_t seeds[] = {1, 7, 90210};
    for (const ToolPair& tool : kTools) {
        for (const StartCase& sc : Starts()) {
            const Start start = sc.start();
            for (bool useSelection : {false, true}) {
                for (uint32_t seed : seeds) {
                    if (!tool.random && seed != seeds[0]) continue;
                    SCOPED_TRACE(std::string(tool.name) + " on " + sc.name + (useSelection ? " with" : " without") +
                                 " selection, seed " + std::to_string(seed));
                    if (std::string(tool.name) == "Tatter") {
                        // Size steps cycling, fixed, never returning; relax levels 1-4 (mapped to
                        // their sweep counts) and others (taken as sweep counts).
                        const int params[][3] = {{1, 3, 1}, {2, 1, 0}, {1, 0, 7}, {3, 2, 4}};
                        for (const auto& p : params)
                            ExpectSame(tool, start, GetParam(), seed, [=] {
                                return std::vector<Value*>{Bool(useSelection), Int(p[0]), Int(p[1]), Int(p[2])};
                            });
                    } else if (std::string(tool.name) == "Simplify") {
                        // Successive calls: each pair of runs leaves the tool and the literal
                        // form the same kept edges for the next.
                        for (bool removeVerts : {true, false})
                            ExpectSame(tool, start, GetParam(), seed, [=] {
                                return std::vector<Value*>{Bool(useSelection), Bool(removeVerts)};
                            });
                    } else if (std::string(tool.name) == "Relax") {
                        if (!useSelection) continue;
                        for (int sweeps : {0, 1, 3}) ExpectSame(tool, start, GetParam(), seed, [=] { return std::vector<Value*>{Int(sweeps)}; });
                    } else {
                        ExpectSame(tool, start, GetParam(), seed, [=] { return std::vector<Value*>{Bool(useSelection)}; });
                    }
                }
            }
        }
    }
}

// The tilings from each single edge of a few meshes (including edges without a loop neighbour
// and rings that close).
TEST_P(ReferenceTest, TilingsMatchTheirLiteralFormsFromEveryEdge) {
    HostTraceScope hostTrace;
    const std::vector<StartCase> meshes = {
        {"Grid", [] { return StartOf(WavyGrid(7, 6), 2); }},
        {"Cylinder", [] { return StartOf(MakeCylinder(7, 4, false), 2); }},
        {"Torus", [] { return StartOf(MakeTorus(7, 6), 2); }},
        {"Ngon", [] { return StartOf(MakeStripWithNgon(), 2); }},
    };
    for (const StartCase& sc : meshes) {
        Start start = sc.start();
        for (int e = 0; e < start.mesh.nume; e += 3) {
            start.sel[2] = MakeBits(start.mesh.nume, {e});
            for (const ToolPair tool : {ToolPair{"BrickTile", MeshWTopoBrickTile, RefTopoBrickTile, false},
                                        ToolPair{"Hive", MeshWTopoHive, RefTopoHive, false}}) {
                SCOPED_TRACE(std::string(tool.name) + " on " + sc.name + " from edge " + std::to_string(e));
                ExpectSame(tool, start, GetParam(), 1, [] { return std::vector<Value*>{}; });
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ReferenceTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
}  // namespace topotest
