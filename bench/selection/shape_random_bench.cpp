// Geometric, symmetry, convexity, similar, random and bitmap selection through the script
// functions, on an Editable Poly of a wavy square quad grid (about 100k and 1M faces) centred on
// the local origin: symmetric about x = 0, with lengths, areas and normals that vary from face to
// face.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "host/bitmap/bitmap.h"
#include "host/core/random.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "selection/selection.h"
#include "support/mesh/builders.h"

namespace {

// A side x side grid centred on the origin with a wave in z that is even in x, and channel 1
// holding the grid's positions scaled into [0, 1].
MNMesh WavyGrid(int side) {
    MNMesh m = MakeQuadGrid(side, side);
    const float half = 0.5f * static_cast<float>(side);
    for (int v = 0; v < m.numv; ++v) {
        Point3& p = m.v[static_cast<size_t>(v)].p;
        p.x -= half;
        p.y -= half;
        p.z = 0.3f * std::cos(0.37f * p.x) * std::sin(0.23f * p.y) + 0.05f * std::cos(1.7f * p.x * p.y / half);
    }
    m.InitMap(1);
    MNMap* map = m.M(1);
    for (int i = 0; i < map->numv; ++i) {
        Point3& uv = map->v[static_cast<size_t>(i)];
        uv = Point3((uv.x + half) / static_cast<float>(side), (uv.y + half) / static_cast<float>(side), 0.0f);
    }
    return m;
}

struct Scene : bench::Scene {
    Scene(int64_t faces, int level) : bench::Scene(WavyGrid(bench::Side(faces))), side(bench::Side(faces)) {
        HostSetRandomMasterSeed(1);
        mesh->selLevel = level;
    }
    // The faces (or their corners or sides) left of x = 0.
    BitArray LeftHalf(int level) const {
        BitArray faces(mesh->numf);
        for (int f = 0; f < mesh->numf; ++f)
            if (f % side < side / 2) faces.Set(f);
        if (level == 1) return CornersOrSides(faces, true);
        if (level == 2) return CornersOrSides(faces, false);
        return faces;
    }
    // A square block of faces around the middle, at the level.
    BitArray Block(int level, int n) const {
        BitArray faces(mesh->numf);
        const int lo = side / 2 - n / 2;
        for (int j = lo; j < lo + n; ++j)
            for (int i = lo; i < lo + n; ++i) faces.Set(j * side + i);
        if (level == 3) return faces;
        return CornersOrSides(faces, level == 1);
    }
    int side;

private:
    // Corners (verts true) or sides of the set faces.
    BitArray CornersOrSides(const BitArray& faces, bool verts) const {
        BitArray out(verts ? mesh->numv : mesh->nume);
        for (int f = faces.NextSet(0); f >= 0; f = faces.NextSet(f + 1)) {
            const MNFace& fc = mesh->f[static_cast<size_t>(f)];
            for (int k = 0; k < fc.deg; ++k) out.Set(verts ? fc.vtx[k] : fc.edg[k]);
        }
        return out;
    }
};

using bench::B;
using bench::F;
using bench::I;
using bench::P;

// ---- geometric --------------------------------------------------------------------------------

void BM_PerspectiveGrow(benchmark::State& state) {
    const int level = static_cast<int>(state.range(1));
    Scene sc(state.range(0), level);
    bench::RunFromSelection(state, sc, level, BitArray(), MeshWPerspectiveGrow, {F(40.0f), P(0.0f, 0.0f, 100.0f)});
}
BENCHMARK(BM_PerspectiveGrow)->Args({100000, 3})->Args({1000000, 1})->Args({1000000, 2})->Args({1000000, 3})
    ->Unit(benchmark::kMillisecond);

void BM_DistanceSelect(benchmark::State& state) {
    Scene sc(state.range(0), 3);
    bench::RunFromSelection(state, sc, 3, BitArray(), MeshWDistanceSelect, {F(30.0f), P(0, 0, 0), P(0, 0, 1000)});
}
BENCHMARK(BM_DistanceSelect)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PerspectiveSelect(benchmark::State& state) {
    const int level = static_cast<int>(state.range(1));
    Scene sc(state.range(0), level);
    // Outline of the faces within 10 degrees of +Z, among half of the mesh.
    bench::RunFromSelection(state, sc, level, sc.LeftHalf(level), MeshWPerspectiveSelect, {F(10.0f), P(0, 0, 1), B(true), B(true)});
}
BENCHMARK(BM_PerspectiveSelect)->Args({100000, 3})->Args({1000000, 1})->Args({1000000, 2})->Args({1000000, 3})
    ->Unit(benchmark::kMillisecond);

void BM_NormalSelect(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    bench::RunFromSelection(state, sc, 1, BitArray(), MeshWNormalSelect, {I(3), F(5.0f), B(false)});
}
BENCHMARK(BM_NormalSelect)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SelectHalf(benchmark::State& state) {
    Scene sc(state.range(0), 2);
    bench::RunFromSelection(state, sc, 2, sc.Every(2, 3), MeshWSelectHalf, {I(1), B(true), B(true)});
}
BENCHMARK(BM_SelectHalf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- symmetry and convexity ----------------------------------------------------------------------

// The left half selected: every source finds its mirror image on the right.
void BM_SymmetrySelect(benchmark::State& state) {
    const int level = static_cast<int>(state.range(1));
    Scene sc(state.range(0), level);
    bench::RunFromSelection(state, sc, level, sc.LeftHalf(level), MeshWSymmetrySelect, {I(0)});
}
BENCHMARK(BM_SymmetrySelect)->Args({100000, 3})->Args({1000000, 1})->Args({1000000, 2})->Args({1000000, 3})
    ->Unit(benchmark::kMillisecond);

void BM_ConvexConcave(benchmark::State& state) {
    const int level = static_cast<int>(state.range(1));
    Scene sc(state.range(0), level);
    bench::RunFromSelection(state, sc, level, BitArray(), MeshWConvexConcave, {F(0.01f), I(3)});
}
BENCHMARK(BM_ConvexConcave)->Args({100000, 3})->Args({1000000, 1})->Args({1000000, 2})->Args({1000000, 3})
    ->Unit(benchmark::kMillisecond);

// ---- similar ------------------------------------------------------------------------------------

// Every switch on, a given share of the level selected (range 2: one in that many).
void BM_SimilarSelect(benchmark::State& state) {
    const int level = static_cast<int>(state.range(1));
    Scene sc(state.range(0), level);
    std::vector<Value*> on(level == 1 ? 5 : 4, I(1));
    bench::RunFromSelection(state, sc, level, sc.Every(level, static_cast<int>(state.range(2))), MeshWSimilarSelect, on);
}
BENCHMARK(BM_SimilarSelect)
    ->Args({100000, 3, 100})
    ->Args({1000000, 1, 100})
    ->Args({1000000, 2, 100})
    ->Args({1000000, 3, 100})
    ->Args({1000000, 3, 2})
    ->Unit(benchmark::kMillisecond);

// Only the valence: identical sources merge into one.
void BM_SimilarSelectValence(benchmark::State& state) {
    Scene sc(state.range(0), 1);
    bench::RunFromSelection(state, sc, 1, sc.Every(1, 2), MeshWSimilarSelect, {I(1), I(0), I(0), I(0), I(0)});
}
BENCHMARK(BM_SimilarSelectValence)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- random -------------------------------------------------------------------------------------

void BM_RandomSelect(benchmark::State& state) {
    Scene sc(state.range(0), 3);
    const bool within = state.range(1) != 0;
    // Half of the level, or half of a tenth of it selected.
    bench::RunFromSelection(state, sc, 3, sc.Every(3, 10), MeshWRandomSelect, {I(50), I(0), I(1), B(within)});
}
BENCHMARK(BM_RandomSelect)->Args({100000, 0})->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

void BM_RandomGrowShrink(benchmark::State& state) {
    const int level = static_cast<int>(state.range(1));
    Scene sc(state.range(0), level);
    bench::RunFromSelection(state, sc, level, sc.Block(level, sc.side / 2), MeshWRandomGrowShrink, {B(state.range(2) != 0)});
}
BENCHMARK(BM_RandomGrowShrink)->Args({100000, 3, 1})->Args({1000000, 3, 1})->Args({1000000, 3, 0})->Args({1000000, 2, 1})
    ->Unit(benchmark::kMillisecond);

// ---- bitmap -------------------------------------------------------------------------------------

// A 512 x 512 image with a red disc, written once into a folder removed at exit.
std::string DiscImage() {
    static bench::ScratchFolder folder;
    static std::string path;
    if (!path.empty() || folder.path().empty()) return path;
    const std::string file = folder.path() + "/disc.png";
    bench::WriteImage(file, 512, 512, [](int x, int y) {
        const bool in = (x - 256) * (x - 256) + (y - 256) * (y - 256) < 150 * 150;
        return in ? BMM_Color_fl(1, 0, 0, 1) : BMM_Color_fl(0, 0, 1, 1);
    });
    path = file;
    return path;
}

void BM_BitmapToSel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(1));
    const std::string image = DiscImage();
    Scene sc(state.range(0), level);
    bench::RunFromSelection(state, sc, level, BitArray(), MeshWBitmapToSel, {new String(image), I(1), P(255, 0, 0)});
}
BENCHMARK(BM_BitmapToSel)->Args({100000, 3})->Args({1000000, 1})->Args({1000000, 2})->Args({1000000, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace
