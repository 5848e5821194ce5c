// The viewport canvas on large meshes: one dab with the wire overlay of a poly node of about 100k
// and 1M faces, the hit query on a snapshot mesh of those sizes, and the projection of a fully
// painted 1024 x 1024 canvas into a 1024 x 1024 texture through snapshot meshes of about 100k and
// 1M triangles; and the heap a long stroke keeps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/bench_support.h"
#include "host/bitmap/bitmap.h"
#include "host/core/trace.h"
#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/node.h"
#include "host/script/value.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "shell/tool_state.h"
#include "support/mesh/builders.h"
#include "texture/canvas_internal.h"
#include "texture/texture.h"

using namespace texture_detail;

namespace {

// A square of n x n quads as 2 n^2 triangles over world [-half, half]^2 facing +Z, channel 1
// mapping it onto the unit square.
Mesh TriangleGrid(int n, float half) {
    Mesh m;
    const int side = n + 1;
    m.setNumVerts(side * side);
    m.setNumMaps(2);
    m.setMapSupport(1);
    m.setNumMapVerts(1, side * side);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n), v = static_cast<float>(j) / static_cast<float>(n);
            m.verts[static_cast<size_t>(j * side + i)] = Point3(-half + 2 * half * u, -half + 2 * half * v, 0.0f);
            m.mapVerts(1)[j * side + i] = UVVert(u, v, 0.0f);
        }
    m.setNumFaces(2 * n * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * side + i, b = a + 1, c = a + side + 1, d = a + side;
            const int f = 2 * (j * n + i);
            m.faces[static_cast<size_t>(f)].setVerts(a, b, c);
            m.faces[static_cast<size_t>(f + 1)].setVerts(a, c, d);
            m.mapFaces(1)[f].setTVerts(a, b, c);
            m.mapFaces(1)[f + 1].setTVerts(a, c, d);
        }
    return m;
}

std::string WriteImage(const std::string& path, int w, int h, const BMM_Color_fl& colour) {
    bench::WriteImage(path, w, h, [&](int, int) { return colour; });
    return path;
}

// A fresh host with a `width` x `height` view 100 units across looking down the z axis, and a
// scratch folder for the images.
struct Host : bench::HostScope {
    explicit Host(int width, int height) {
        ResetToolState();
        HostCtlSetViewportSize(0, width, height);
        bench::FrameOrtho(100.0f, TransMatrix(Point3(0.0f, 0.0f, 100.0f)));
    }
    ~Host() {
        ResetToolState();
    }
    Value* Setup(SceneNode* snapshot, int brush) {
        const std::string file = WriteImage(dir + "/brush.png", brush, brush, BMM_Color_fl(1, 1, 1, 1));
        Value* args[] = {new String(file), new Integer(brush), new NodeValue(snapshot)};
        return MeshWVCSetup(args, 3);
    }
    bench::ScratchFolder folder;
    const std::string& dir = folder.path();
};

using bench::Side;

// One dab of a 20-pixel brush with the wire of a quad grid filling the 640 x 480 view; the mouse
// moves a few pixels per dab.
void BM_DabWithWire(benchmark::State& state) {
    Host host(640, 480);
    const int side = Side(state.range(0));
    SceneNode* poly = HostCtlAddPolyNode("Grid", MakeQuadGrid(side, side, 90.0f / static_cast<float>(side)));
    HostCtlSetNodeTransform(poly, TransMatrix(Point3(-45.0f, -45.0f, 0.0f)));
    host.Setup(HostCtlAddTriNode("Snapshot", TriangleGrid(4, 40.0f)), 20);
    Value* args[] = {new Point3Value(Point3(1, 0, 0)), new Float(50.0f), new Integer(1), new Integer(1),
                     &true_value, new NodeValue(poly), new Point3Value(Point3(0, 255, 0))};
    int step = 0;
    HostCtlSetCursorClientPos(0, 300, 240);
    MeshWVCDraw(args, 7);  // the first dab over this mesh and view builds the screen grid
    for (auto _ : state) {
        HostCtlSetCursorClientPos(0, 200 + (step * 7) % 240, 120 + (step * 5) % 240);
        ++step;
        benchmark::DoNotOptimize(MeshWVCDraw(args, 7));
        HostCtlClearDrawRecords(0);
    }
    state.counters["faces"] = static_cast<double>(side) * side;
    ScriptCollectAll();
}
BENCHMARK(BM_DabWithWire)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The other calls that end a dab (or a mouse move) with the wire of the same grid: the brush
// gizmo, a clone from 30 pixels to the right and an erase towards the reference, each with the
// mouse moving as above.
enum class WireTool { kGizmo, kClone, kErase };

void BM_WireTool(benchmark::State& state, WireTool tool) {
    Host host(640, 480);
    const int side = Side(state.range(0));
    SceneNode* poly = HostCtlAddPolyNode("Grid", MakeQuadGrid(side, side, 90.0f / static_cast<float>(side)));
    HostCtlSetNodeTransform(poly, TransMatrix(Point3(-45.0f, -45.0f, 0.0f)));
    host.Setup(HostCtlAddTriNode("Snapshot", TriangleGrid(4, 40.0f)), 20);
    Value* node = new NodeValue(poly);
    Value* green = new Point3Value(Point3(0, 255, 0));
    PrimitiveFn fn = MeshWVCDrawGizmo;
    std::vector<Value*> args;
    switch (tool) {
        case WireTool::kGizmo:
            args = {new Integer(0), new Integer(0), &true_value, node, green};
            break;
        case WireTool::kClone:
            fn = MeshWVCClone;
            args = {new Float(50.0f), new Point2Value(Point2(0.0f, 0.0f)), new Point2Value(Point2(30.0f, 0.0f)),
                    &true_value, node, green};
            break;
        case WireTool::kErase:
            fn = MeshWVCErase;
            args = {new Float(50.0f), &true_value, node, green};
            break;
    }
    const int n = static_cast<int>(args.size());
    HostCtlSetCursorClientPos(0, 300, 240);
    if (fn(args.data(), n) != &ok) state.SkipWithError("the call refused its arguments");  // builds the screen grid
    int step = 0;
    for (auto _ : state) {
        HostCtlSetCursorClientPos(0, 200 + (step * 7) % 240, 120 + (step * 5) % 240);
        ++step;
        benchmark::DoNotOptimize(fn(args.data(), n));
        HostCtlClearDrawRecords(0);
    }
    state.counters["faces"] = static_cast<double>(side) * side;
    ScriptCollectAll();
}
BENCHMARK_CAPTURE(BM_WireTool, Gizmo, WireTool::kGizmo)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WireTool, Clone, WireTool::kClone)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WireTool, Erase, WireTool::kErase)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The first dab after the mesh or the view changed: the screen grid is rebuilt.
void BM_DabWithWireRebuild(benchmark::State& state) {
    Host host(640, 480);
    const int side = Side(state.range(0));
    SceneNode* poly = HostCtlAddPolyNode("Grid", MakeQuadGrid(side, side, 90.0f / static_cast<float>(side)));
    host.Setup(HostCtlAddTriNode("Snapshot", TriangleGrid(4, 40.0f)), 20);
    Value* args[] = {new Point3Value(Point3(1, 0, 0)), new Float(50.0f), new Integer(1), new Integer(1),
                     &true_value, new NodeValue(poly), new Point3Value(Point3(0, 255, 0))};
    HostCtlSetCursorClientPos(0, 300, 240);
    float shift = 0.0f;
    for (auto _ : state) {
        shift += 0.01f;
        HostCtlSetNodeTransform(poly, TransMatrix(Point3(-45.0f + shift, -45.0f, 0.0f)));
        benchmark::DoNotOptimize(MeshWVCDraw(args, 7));
        HostCtlClearDrawRecords(0);
    }
    state.counters["faces"] = static_cast<double>(side) * side;
    ScriptCollectAll();
}
BENCHMARK(BM_DabWithWireRebuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_HitMesh(benchmark::State& state) {
    Host host(640, 480);
    const int n = Side(state.range(0) / 2);
    SceneNode* snapshot = HostCtlAddTriNode("Snapshot", TriangleGrid(n, 45.0f));
    host.Setup(snapshot, 9);
    Value* args[] = {new NodeValue(snapshot)};
    HostCtlSetCursorClientPos(0, 320, 240);
    for (auto _ : state) benchmark::DoNotOptimize(MeshWVCHitMesh(args, 1));
    state.counters["faces"] = 2.0 * n * n;
    ScriptCollectAll();
}
BENCHMARK(BM_HitMesh)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Setup over a snapshot mesh half of whose triangles face away (culled in place each run).
void BM_SetupCull(benchmark::State& state) {
    Host host(640, 480);
    const int n = Side(state.range(0) / 2);
    Mesh m = TriangleGrid(n, 45.0f);
    for (int f = 0; f < m.numFaces; f += 2) std::swap(m.faces[static_cast<size_t>(f)].v[1], m.faces[static_cast<size_t>(f)].v[2]);
    SceneNode* snapshot = HostCtlAddTriNode("Snapshot", m);
    const std::string brush = WriteImage(host.dir + "/brush.png", 9, 9, BMM_Color_fl(1, 1, 1, 1));
    Value* args[] = {new String(brush), new Integer(9), new NodeValue(snapshot)};
    for (auto _ : state) {
        state.PauseTiming();
        snapshot->InvalidateWorldState();
        snapshot->NodeWorldState(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(MeshWVCSetup(args, 3));
    }
    state.counters["faces"] = 2.0 * n * n;
    ScriptCollectAll();
}
BENCHMARK(BM_SetupCull)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A 1024 x 1024 view filled by the snapshot mesh, every canvas pixel painted, projected into a
// 1024 x 1024 texture (shown, then closed between runs).
void BM_ProjectWholeCanvas(benchmark::State& state) {
    Host host(1024, 1024);
    const int n = Side(state.range(0) / 2);
    SceneNode* snapshot = HostCtlAddTriNode("Snapshot", TriangleGrid(n, 50.0f));
    SceneNode* poly = HostCtlAddPolyNode("Poly", [] {
        MNMesh m = MakeQuadGrid(1, 1, 100.0f);
        m.InitMap(1);
        return m;
    }());
    HostCtlSetNodeTransform(poly, TransMatrix(Point3(-50.0f, -50.0f, 0.0f)));
    host.Setup(snapshot, 1);
    CanvasState& c = Canvas();
    std::vector<BMM_Color_fl> row(1024, BMM_Color_fl(1.0f, 0.5f, 0.25f, 0.0f));
    for (int y = 0; y < 1024; ++y) c.canvasBitmap->PutPixels(0, y, 1024, row.data());
    const std::string texture = WriteImage(host.dir + "/texture.png", 1024, 1024, BMM_Color_fl(0, 0, 0, 1));
    Value* args[] = {new NodeValue(snapshot), new String(texture), &false_value, &false_value,
                     new String(""), new Integer(0), new String(""), new NodeValue(poly)};
    for (auto _ : state) {
        c.minX = c.minY = 0.0f;
        c.maxX = c.maxY = 1023.0f;
        benchmark::DoNotOptimize(MeshWVCSetMap(args, 8));
        state.PauseTiming();
        bench::CloseBitmapWindows();
        state.ResumeTiming();
    }
    state.counters["faces"] = 2.0 * n * n;
    ScriptCollectAll();
}
BENCHMARK(BM_ProjectWholeCanvas)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The heap that a long stroke keeps: `dabs` dabs of a 20-pixel brush with the mouse moving, as
// the tracking loop of a panel makes them (nothing cleared between dabs), over a wire of 10k
// faces. range(1) 1 records the host call trace as a test that turns it on would (bounded by its
// capacity); 0 is the default, with the trace off. Counters: heap growth over the stroke, and
// per dab.
void BM_StrokeHeap(benchmark::State& state) {
    const int dabs = static_cast<int>(state.range(0));
    const bool traced = state.range(1) != 0;
    double growth = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        Host host(640, 480);
        SceneNode* poly = HostCtlAddPolyNode("Grid", MakeQuadGrid(100, 100, 0.9f));
        HostCtlSetNodeTransform(poly, TransMatrix(Point3(-45.0f, -45.0f, 0.0f)));
        host.Setup(HostCtlAddTriNode("Snapshot", TriangleGrid(4, 40.0f)), 20);
        Value* args[] = {new Point3Value(Point3(1, 0, 0)), new Float(50.0f), new Integer(1), new Integer(1),
                         &true_value, new NodeValue(poly), new Point3Value(Point3(0, 255, 0))};
        HostCtlSetCursorClientPos(0, 300, 240);
        MeshWVCDraw(args, 7);
        HostTraceSetEnabled(traced);
        const std::size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 0; i < dabs; ++i) {
            HostCtlSetCursorClientPos(0, 200 + (i * 7) % 240, 120 + (i * 5) % 240);
            benchmark::DoNotOptimize(MeshWVCDraw(args, 7));
        }
        state.PauseTiming();
        growth = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
        HostTraceSetEnabled(false);
        HostTraceClear();
        ScriptCollectAll();
        state.ResumeTiming();
    }
    state.counters["heap_growth_kB"] = growth / 1024.0;
    state.counters["heap_per_dab_B"] = growth / dabs;
}
BENCHMARK(BM_StrokeHeap)
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({2000, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
