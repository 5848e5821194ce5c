// The topology generators through their script functions on a square quad grid of about 100k
// and 1M faces (wavy, so that relaxed positions vary), on a fresh Editable Poly (or Edit Poly
// modifier) for every iteration, each also inside an open undo transaction; the scene is built
// outside the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "host/core/random.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "support/mesh/builders.h"
#include "topology/topology.h"

namespace {

using bench::Side;

const MNMesh& SharedGrid(int64_t faces) {
    static std::unique_ptr<MNMesh> cached;
    static int64_t cachedFaces = 0;
    if (!cached || cachedFaces != faces) {
        cached.reset(new MNMesh(MakeQuadGrid(Side(faces), Side(faces))));
        for (int v = 0; v < cached->numv; ++v) {
            Point3& p = cached->v[static_cast<size_t>(v)].p;
            p.z = 0.3f * std::cos(0.37f * p.x) * std::sin(0.23f * p.y);
        }
        cachedFaces = faces;
    }
    return *cached;
}

enum class Setup { kNone, kOneEdge, kAllVerts };

void Run(benchmark::State& state, PrimitiveFn fn, Setup setup, bool modifier, std::vector<int> ints, bool useBool,
         bool hold = false, bool boolFirst = false, int trailingBools = 0) {
    const MNMesh& grid = SharedGrid(state.range(0));
    const int side = Side(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const HostCtlEditScene scene = bench::FreshScene(grid, bench::KindOf(modifier));
        HostCtlSetRandomSeed(11);
        MNMesh& m = *scene.mesh;
        if (setup == Setup::kOneEdge) {
            m.selLevel = 2;
            // A vertical edge in the middle of the grid.
            const int e = GridEdge(m, side, side / 2, side / 2, side / 2, side / 2 + 1);
            m.e[static_cast<size_t>(e)].SetFlag(MN_SEL);
        } else if (setup == Setup::kAllVerts) {
            m.selLevel = 1;
            for (int v = 0; v < m.numv; ++v) m.v[static_cast<size_t>(v)].SetFlag(MN_SEL);
        }
        if (hold) HostCtlBeginHold();
        std::vector<Value*> args;
        if (useBool && boolFirst) args.push_back(&false_value);
        for (int i : ints) args.push_back(new Integer(i));
        if (useBool && !boolFirst) args.push_back(&false_value);
        for (int k = 0; k < trailingBools; ++k) args.push_back(&true_value);
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench::Call(fn, args));
        state.PauseTiming();
        state.counters["faces"] = m.numf;
        HostCtlReset();
        state.ResumeTiming();
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
}

// One generator call: its function, selection, object kind and arguments (integers, then the
// first boolean false, or before them with `boolFirst`, then `trailingBools` trues).
struct Generator {
    const char* name;
    PrimitiveFn fn;
    Setup setup;
    bool modifier;
    std::vector<int> ints;
    bool useBool;
    bool boolFirst = false;
    int trailingBools = 0;
};

const std::vector<Generator>& Generators() {
    static const std::vector<Generator> list = {
        {"Brick3", MeshWTopoBrick3, Setup::kNone, false, {}, true},
        {"Star", MeshWTopoStar, Setup::kNone, false, {}, true},
        {"StarModifier", MeshWTopoStar, Setup::kNone, true, {}, true},
        {"Planks1", MeshWTopoPlanks1, Setup::kNone, false, {}, true},
        {"Planks2", MeshWTopoPlanks2, Setup::kNone, false, {}, true},
        {"Planks3", MeshWTopoPlanks3, Setup::kNone, false, {}, true},
        {"Planks4", MeshWTopoPlanks4, Setup::kNone, false, {}, true},
        {"Cross", MeshWTopoCross, Setup::kNone, false, {}, true},
        {"Chaos", MeshWTopoChaos, Setup::kNone, false, {}, true},
        // Patches of size 2 cycling over 3 steps, relax level 1 (2 sweeps).
        {"Tatter", MeshWTopoTatter, Setup::kNone, false, {2, 3, 1}, true, true},
        // With its two-edged vertices removed.
        {"Simplify", MeshWTopoSimplify, Setup::kNone, false, {}, true, true, 1},
        {"SimplifyModifier", MeshWTopoSimplify, Setup::kNone, true, {}, true, true, 1},
        {"RemVerts", MeshWTopoRemVerts, Setup::kNone, false, {}, true},
        {"Relax", MeshWTopoRelax, Setup::kAllVerts, false, {4}, false},
        {"RelaxModifier", MeshWTopoRelax, Setup::kAllVerts, true, {4}, false},
        {"BrickTile", MeshWTopoBrickTile, Setup::kOneEdge, false, {}, false},
        {"Hive", MeshWTopoHive, Setup::kOneEdge, false, {}, false},
        {"HiveModifier", MeshWTopoHive, Setup::kOneEdge, true, {}, false},
        {"EdgeDir", MeshWTopoEdgeDir, Setup::kNone, false, {}, true},
        {"EdgeDirModifier", MeshWTopoEdgeDir, Setup::kNone, true, {}, true},
        {"Brick", MeshWTopoBrick, Setup::kNone, false, {}, true},
        {"Brick2", MeshWTopoBrick2, Setup::kNone, false, {}, true},
        {"Holes", MeshWTopoHoles, Setup::kNone, false, {}, true},
        {"Twos", MeshWTopoTwos, Setup::kNone, false, {}, true},
        {"Skin", MeshWTopoSkin, Setup::kNone, false, {}, true},
        {"SkinModifier", MeshWTopoSkin, Setup::kNone, true, {}, true},
    };
    return list;
}

// Every generator as BM_Topo<name>, and inside an open undo transaction, as a script call runs
// it (the records and the host's own undo capture), as BM_Topo<name>Held.
const bool kRegistered = [] {
    for (const Generator& g : Generators())
        for (bool hold : {false, true})
            benchmark::RegisterBenchmark((std::string("BM_Topo") + g.name + (hold ? "Held" : "")).c_str(),
                                         [&g, hold](benchmark::State& s) {
                                             Run(s, g.fn, g.setup, g.modifier, g.ints, g.useBool, hold, g.boolFirst,
                                                 g.trailingBools);
                                         })
                ->Apply(Sizes);
    return true;
}();

}  // namespace
