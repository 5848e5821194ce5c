// The topology generators through their script functions on a square quad grid of about 100k
// and 1M faces (wavy, so that relaxed positions vary), on a fresh Editable Poly (or Edit Poly
// modifier) for every iteration, some also inside an open undo transaction; the scene is built
// outside the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/random.h"
#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "support/mesh/builders.h"
#include "topology/topology.h"

namespace {

int Side(int64_t faces) { return static_cast<int>(std::sqrt(static_cast<double>(faces))); }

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
    HostTraceSetEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        HostCtlReset();
        HostCtlSetRandomSeed(11);
        HostCtlEditScene scene =
            HostCtlBuildEditScene(grid, modifier ? HostCtlEditKind::kEditPolyModifier : HostCtlEditKind::kEditablePoly);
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
        benchmark::DoNotOptimize(fn(args.empty() ? nullptr : args.data(), static_cast<int>(args.size())));
        state.PauseTiming();
        state.counters["faces"] = m.numf;
        HostCtlReset();
        state.ResumeTiming();
    }
    HostTraceSetEnabled(true);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
}

void BM_TopoRemVerts(benchmark::State& s) { Run(s, MeshWTopoRemVerts, Setup::kNone, false, {}, true); }
void BM_TopoRelax(benchmark::State& s) { Run(s, MeshWTopoRelax, Setup::kAllVerts, false, {4}, false); }
void BM_TopoRelaxModifier(benchmark::State& s) { Run(s, MeshWTopoRelax, Setup::kAllVerts, true, {4}, false); }
void BM_TopoBrickTile(benchmark::State& s) { Run(s, MeshWTopoBrickTile, Setup::kOneEdge, false, {}, false); }
void BM_TopoHive(benchmark::State& s) { Run(s, MeshWTopoHive, Setup::kOneEdge, false, {}, false); }
void BM_TopoHiveModifier(benchmark::State& s) { Run(s, MeshWTopoHive, Setup::kOneEdge, true, {}, false); }
void BM_TopoEdgeDir(benchmark::State& s) { Run(s, MeshWTopoEdgeDir, Setup::kNone, false, {}, true); }
void BM_TopoBrick(benchmark::State& s) { Run(s, MeshWTopoBrick, Setup::kNone, false, {}, true); }
void BM_TopoBrick2(benchmark::State& s) { Run(s, MeshWTopoBrick2, Setup::kNone, false, {}, true); }
void BM_TopoHoles(benchmark::State& s) { Run(s, MeshWTopoHoles, Setup::kNone, false, {}, true); }
void BM_TopoTwos(benchmark::State& s) { Run(s, MeshWTopoTwos, Setup::kNone, false, {}, true); }
void BM_TopoSkin(benchmark::State& s) { Run(s, MeshWTopoSkin, Setup::kNone, false, {}, true); }
void BM_TopoSkinModifier(benchmark::State& s) { Run(s, MeshWTopoSkin, Setup::kNone, true, {}, true); }
// Inside an undo transaction, as a script call runs: the records and the host's own undo capture.
void BM_TopoSkinHeld(benchmark::State& s) { Run(s, MeshWTopoSkin, Setup::kNone, false, {}, true, true); }
void BM_TopoHiveHeld(benchmark::State& s) { Run(s, MeshWTopoHive, Setup::kOneEdge, false, {}, false, true); }

void BM_TopoBrick3(benchmark::State& s) { Run(s, MeshWTopoBrick3, Setup::kNone, false, {}, true); }
void BM_TopoStar(benchmark::State& s) { Run(s, MeshWTopoStar, Setup::kNone, false, {}, true); }
void BM_TopoStarModifier(benchmark::State& s) { Run(s, MeshWTopoStar, Setup::kNone, true, {}, true); }
void BM_TopoPlanks1(benchmark::State& s) { Run(s, MeshWTopoPlanks1, Setup::kNone, false, {}, true); }
void BM_TopoPlanks2(benchmark::State& s) { Run(s, MeshWTopoPlanks2, Setup::kNone, false, {}, true); }
void BM_TopoPlanks3(benchmark::State& s) { Run(s, MeshWTopoPlanks3, Setup::kNone, false, {}, true); }
void BM_TopoPlanks4(benchmark::State& s) { Run(s, MeshWTopoPlanks4, Setup::kNone, false, {}, true); }
void BM_TopoCross(benchmark::State& s) { Run(s, MeshWTopoCross, Setup::kNone, false, {}, true); }
void BM_TopoChaos(benchmark::State& s) { Run(s, MeshWTopoChaos, Setup::kNone, false, {}, true); }
// Patches of size 2 cycling over 3 steps, relax level 1 (2 sweeps).
void BM_TopoTatter(benchmark::State& s) { Run(s, MeshWTopoTatter, Setup::kNone, false, {2, 3, 1}, true, false, true); }
// With its two-edged vertices removed.
void BM_TopoSimplify(benchmark::State& s) { Run(s, MeshWTopoSimplify, Setup::kNone, false, {}, true, false, true, 1); }
void BM_TopoSimplifyModifier(benchmark::State& s) { Run(s, MeshWTopoSimplify, Setup::kNone, true, {}, true, false, true, 1); }

BENCHMARK(BM_TopoBrick3)->Apply(Sizes);
BENCHMARK(BM_TopoStar)->Apply(Sizes);
BENCHMARK(BM_TopoStarModifier)->Apply(Sizes);
BENCHMARK(BM_TopoPlanks1)->Apply(Sizes);
BENCHMARK(BM_TopoPlanks2)->Apply(Sizes);
BENCHMARK(BM_TopoPlanks3)->Apply(Sizes);
BENCHMARK(BM_TopoPlanks4)->Apply(Sizes);
BENCHMARK(BM_TopoCross)->Apply(Sizes);
BENCHMARK(BM_TopoChaos)->Apply(Sizes);
BENCHMARK(BM_TopoTatter)->Apply(Sizes);
BENCHMARK(BM_TopoSimplify)->Apply(Sizes);
BENCHMARK(BM_TopoSimplifyModifier)->Apply(Sizes);
BENCHMARK(BM_TopoRemVerts)->Apply(Sizes);
BENCHMARK(BM_TopoRelax)->Apply(Sizes);
BENCHMARK(BM_TopoRelaxModifier)->Apply(Sizes);
BENCHMARK(BM_TopoBrickTile)->Apply(Sizes);
BENCHMARK(BM_TopoHive)->Apply(Sizes);
BENCHMARK(BM_TopoHiveModifier)->Apply(Sizes);
BENCHMARK(BM_TopoEdgeDir)->Apply(Sizes);
BENCHMARK(BM_TopoBrick)->Apply(Sizes);
BENCHMARK(BM_TopoBrick2)->Apply(Sizes);
BENCHMARK(BM_TopoHoles)->Apply(Sizes);
BENCHMARK(BM_TopoTwos)->Apply(Sizes);
BENCHMARK(BM_TopoSkin)->Apply(Sizes);
BENCHMARK(BM_TopoSkinModifier)->Apply(Sizes);
BENCHMARK(BM_TopoSkinHeld)->Apply(Sizes);
BENCHMARK(BM_TopoHiveHeld)->Apply(Sizes);

}  // namespace
