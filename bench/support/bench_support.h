// What the benchmarks share: an edited scene on either kind of edited object, camera framing,
// script-function calls and the size x kind argument pattern. Every scene resets the host when
// it is made and when it goes, so one benchmark leaves nothing behind for the next.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/bitmap/bitmap.h"
#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/scene.h"

namespace bench {

// The kind argument of a benchmark: 0 Editable Poly, 1 Edit Poly modifier.
HostCtlEditKind KindOf(int64_t kind);

// The side of a square grid of about `faces` faces.
int Side(int64_t faces);

// The arguments of a benchmark at about 100k and 1M faces (range(0)) on both kinds (range(1)),
// in the order 100k/0, 100k/1, 1M/0, 1M/1.
void SizesByKind(benchmark::internal::Benchmark* b);
// Both sizes on the Editable Poly and the larger through the modifier: 100k/0, 1M/0, 1M/1.
void SizesLargeByKind(benchmark::internal::Benchmark* b);

// A quad torus of about `faces` faces, built once per size and shared by the benchmarks that only
// read it.
const MNMesh& SharedTorus(int64_t faces);

// Calls a script function with `args` (none: a null list).
Value* Call(PrimitiveFn fn, std::vector<Value*>& args);
Value* Call(PrimitiveFn fn, std::vector<Value*>&& args = {});

// Script values for call arguments.
Value* B(bool b);
Value* I(int v);
Value* F(float v);
Value* P(float x, float y, float z);

// The host reset on entry and on exit.
class HostScope {
public:
    HostScope();
    ~HostScope();
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;
};

// Resets the host and builds a new edited object over `mesh`: for benchmarks whose call changes
// the mesh, so that every iteration starts over (outside the timing).
HostCtlEditScene FreshScene(const MNMesh& mesh, HostCtlEditKind kind = HostCtlEditKind::kEditablePoly);

// One edited object over `mesh` (the host reset first, and again when the scene goes).
class Scene : public HostScope {
public:
    explicit Scene(const MNMesh& mesh, HostCtlEditKind kind = HostCtlEditKind::kEditablePoly);

    // The element count of a level (1 vertices, 2 edges, 3 faces).
    int Count(int level) const;
    // Replaces the selected flags of a level with `s` (elements past its end deselected).
    void Select(int level, const BitArray& s);
    // Every `step`-th element of a level.
    BitArray Every(int level, int step) const;

    HostCtlEditScene scene;
    MNMesh* mesh = nullptr;
};

// Times `fn` with `args`, restoring the starting selection `start` of `level` before every run
// (outside the timing); reports the face count as counter "faces".
void RunFromSelection(benchmark::State& state, Scene& scene, int level, const BitArray& start, PrimitiveFn fn,
                      std::vector<Value*> args);

// An orthographic camera on viewport 0, `width` world units across, placed by `cameraTM` (camera
// to world) or at `eye` looking at `target`.
void FrameOrtho(float width, const Matrix3& cameraTM);
void FrameOrtho(float width, const Point3& eye, const Point3& target, const Point3& up);
// An orthographic camera on viewport 0 looking down the z axis at the origin, `width` across.
void FrameTop(float width);
// A perspective camera on the active viewport at `eye` looking at `target`, z up.
void FramePerspective(const Point3& eye, const Point3& target);

// Moves the node of a side x side unit grid (built from the origin) so that the grid is centred on
// the origin, and frames it from above 1.5 sides across.
void CentreGridInTopView(SceneNode* node, int side);

// A new folder under /tmp, removed with all it holds when the object goes; the path is empty when
// no folder could be made (and nothing is then removed).
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Writes a `w` x `h` image file at `path` with the colour `colour(x, y)` at each pixel.
void WriteImage(const std::string& path, int w, int h, const std::function<BMM_Color_fl(int x, int y)>& colour);

// Deletes the bitmaps that calls left in their windows.
void CloseBitmapWindows();

}  // namespace bench
