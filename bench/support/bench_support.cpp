/*
 * Prepares what a benchmark needs around its timed call: host scenes, element selections, script
 * arguments, cameras and image files. Scenes and cameras live in one global host state, so
 * building a scene starts with a reset that discards what was set up before; frame the view after
 * that. RunFromSelection ties the parts together, putting the selection back through Scene and
 * then timing the script function through Call.
 */
#include "bench/support/bench_support.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "hostctl/hostctl.h"
#include "hostctl/view.h"
#include "support/mesh/builders.h"

namespace bench {

HostCtlEditKind KindOf(int64_t kind) {
    return kind ? HostCtlEditKind::kEditPolyModifier : HostCtlEditKind::kEditablePoly;
}

// Truncates, so the grid may hold fewer faces than asked: 100000 gives 316, and 316 x 316 is
// 99856.
int Side(int64_t faces) { return static_cast<int>(std::sqrt(static_cast<double>(faces))); }

void SizesByKind(benchmark::internal::Benchmark* b) {
    b->Args({100000, 0})->Args({100000, 1})->Args({1000000, 0})->Args({1000000, 1});
}

void SizesLargeByKind(benchmark::internal::Benchmark* b) { b->Args({100000, 0})->Args({1000000, 0})->Args({1000000, 1}); }

// The key is the requested face count. Inserting into a std::map leaves references to its elements
// valid, so meshes handed out earlier survive later sizes.
const MNMesh& SharedTorus(int64_t faces) {
    static std::map<int64_t, MNMesh> cache;
    auto it = cache.find(faces);
    if (it == cache.end()) it = cache.emplace(faces, MakeTorus(Side(faces), Side(faces))).first;
    return it->second;
}

Value* Call(PrimitiveFn fn, std::vector<Value*>& args) {
    return fn(args.empty() ? nullptr : args.data(), static_cast<int>(args.size()));
}
// The named parameter is an lvalue, so this picks the overload above and does not recurse.
Value* Call(PrimitiveFn fn, std::vector<Value*>&& args) { return Call(fn, args); }

Value* B(bool b) { return b ? &true_value : &false_value; }
Value* I(int v) { return new Integer(v); }
Value* F(float v) { return new Float(v); }
Value* P(float x, float y, float z) { return new Point3Value(Point3(x, y, z)); }

HostScope::HostScope() { HostCtlReset(); }
HostScope::~HostScope() { HostCtlReset(); }

// Nothing here resets the host when the returned scene goes, unlike Scene.
HostCtlEditScene FreshScene(const MNMesh& mesh, HostCtlEditKind kind) {
    HostCtlReset();
    return HostCtlBuildEditScene(mesh, kind);
}

// The HostScope base is constructed first, so the reset precedes the build. The member scene must
// stay declared before mesh, which is read from it.
Scene::Scene(const MNMesh& mesh, HostCtlEditKind kind) : scene(HostCtlBuildEditScene(mesh, kind)), mesh(scene.mesh) {}

int Scene::Count(int level) const {
    return level == 1 ? mesh->numv : (level == 2 ? mesh->nume : mesh->numf);
}

void Scene::Select(int level, const BitArray& s) {
    // The size test guards the read: with 3 bits on 5 vertices, vertices 3 and 4 are cleared.
    auto bit = [&](int i) { return i < s.GetSize() && s[i]; };
    if (level == 1)
        for (int i = 0; i < mesh->numv; ++i) mesh->v[static_cast<size_t>(i)].SetFlag(MN_SEL, bit(i));
    if (level == 2)
        for (int i = 0; i < mesh->nume; ++i) mesh->e[static_cast<size_t>(i)].SetFlag(MN_SEL, bit(i));
    if (level == 3)
        for (int i = 0; i < mesh->numf; ++i) mesh->f[static_cast<size_t>(i)].SetFlag(MN_SEL, bit(i));
}

BitArray Scene::Every(int level, int step) const {
    BitArray s(Count(level));
    // Starts at element 0, so 10 elements with step 4 give 0, 4 and 8; step must be at least 1 for
    // the loop to advance.
    for (int i = 0; i < s.GetSize(); i += step) s.Set(i);
    return s;
}

void RunFromSelection(benchmark::State& state, Scene& scene, int level, const BitArray& start, PrimitiveFn fn,
                      std::vector<Value*> args) {
    for (auto _ : state) {
        state.PauseTiming();
        // Only the flags of this level are restored; other changes fn makes to the mesh carry into
        // the next iteration.
        scene.Select(level, start);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Call(fn, args));
    }
    state.counters["faces"] = scene.mesh->numf;
    ScriptCollectAll();
}

void FrameOrtho(float width, const Matrix3& cameraTM) {
    HostCtlCamera cam;
    cam.orthoWidth = width;
    cam.cameraTM = cameraTM;
    HostCtlSetViewportCamera(0, cam);
}

void FrameOrtho(float width, const Point3& eye, const Point3& target, const Point3& up) {
    FrameOrtho(width, HostCtlLookAt(eye, target, up));
}

// Y is up because the view runs along z, where a z up vector would leave the roll undefined.
void FrameTop(float width) { FrameOrtho(width, Point3(0, 0, 100), Point3(0, 0, 0), Point3(0, 1, 0)); }

void FramePerspective(const Point3& eye, const Point3& target) {
    HostCtlCamera cam;
    cam.perspective = true;
    cam.cameraTM = HostCtlLookAt(eye, target, Point3(0, 0, 1));
    HostCtlSetViewportCamera(HostCtlActiveViewportIndex(), cam);
}

void CentreGridInTopView(SceneNode* node, int side) {
    const float half = static_cast<float>(side) / 2.0f;
    HostCtlSetNodeTransform(node, TransMatrix(Point3(-half, -half, 0.0f)));
    // A side of 10 spans -5 to 5 in a view 15 across, leaving 2.5 on either side.
    FrameTop(static_cast<float>(side) * 1.5f);
}

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char tmpl[] = "/tmp/mw_bench_XXXXXX";
    if (mkdtemp(tmpl)) path_ = tmpl;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code overload reports filesystem errors through ec rather than throwing out of the
    // destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void WriteImage(const std::string& path, int w, int h, const std::function<BMM_Color_fl(int x, int y)>& colour) {
    BitmapInfo info(w, h, kBitmapType32);
    Bitmap* bm = TheManager->CreateHostBitmap(info);
    std::vector<BMM_Color_fl> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[static_cast<size_t>(x)] = colour(x, y);
        bm->PutPixels(0, y, w, row.data());
    }
    HostCtlSaveBitmapPng(bm, path);
    bm->DeleteThis();
}

void CloseBitmapWindows() {
    for (const HostCtlShownBitmap& w : HostCtlShownBitmaps()) w.bitmap->DeleteThis();
}

}  // namespace bench
