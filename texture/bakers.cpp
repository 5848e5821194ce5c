// Map bakers: a per-vertex property of a node's poly mesh (edge density, cavity, dust, thickness)
// baked into a new bitmap laid out in a map channel, its borders grown, shown in a frame-buffer
// window.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "baking.h"
#include "frame.h"
#include "host/script/value.h"
#include "mesh_reads.h"
#include "texture.h"

using namespace texture_detail;

// ---- value computations ------------------------------------------------------------------------

namespace {

// Calls `visit(mapVertex, meshVertex)` for every corner of every face with a matching map face,
// faces in index order, corners in face order.
template <typename Visit>
void ForEachMapCorner(const MNMesh& mesh, const MapChannel& map, Visit&& visit) {
    for (int f = 0; f < map.FaceCount(); ++f) {
        const int* corners = map.Corners(f);
        if (!corners) continue;
        const MNFace& face = *mesh.F(f);
        for (int j = 0; j < face.deg; ++j) visit(corners[j], face.vtx[j]);
    }
}

// (value - smallest) / (largest - smallest); a zero range gives 0 everywhere instead of a value
// that is not a number.
void Normalise(std::vector<float>& table, float smallest, float largest) {
    const float range = largest - smallest;
    if (range == 0.0f) {
        std::fill(table.begin(), table.end(), 0.0f);
        return;
    }
    const float scale = 1.0f / range;
    for (float& t : table) t = (t - smallest) * scale;
}

}  // namespace

void texture_detail::ComputeDensityPerMapVert(const MNMesh& mesh, const MapChannel& map, std::vector<float>& table) {
    const int n = map.VertCount();
    table.assign(static_cast<size_t>(n), -1.0f);
    float smallest = 1000000.0f, largest = 0.0f;
    ForEachMapCorner(mesh, map, [&](int m, int v) {
        float& entry = table[static_cast<size_t>(m)];
        if (entry != -1.0f || !HasVertLists(mesh, v)) return;
        const Tab<int>& edges = VertEdges(mesh, v);
        const Point3& p = mesh.P(v);
        float sum = 0.0f;
        for (int k = 0; k < edges.Count(); ++k) {
            const MNEdge& e = *mesh.E(edges[k]);
            const int other = e.v1 != v ? e.v1 : e.v2;
            sum += Length(mesh.P(other) - p);
        }
        const float mean = edges.Count() > 0 ? sum / static_cast<float>(edges.Count()) : 0.0f;
        entry = mean;
        if (mean < smallest) smallest = mean;
        if (mean > largest) largest = mean;
    });
    Normalise(table, smallest, largest);
}

void texture_detail::ComputeCavityPerMapVert(const MNMesh& mesh, const MapChannel& map, std::vector<float>& table) {
    table.assign(static_cast<size_t>(map.VertCount()), -1.0f);
    ForEachMapCorner(mesh, map, [&](int m, int v) {
        float& entry = table[static_cast<size_t>(m)];
        if (entry != -1.0f || !HasVertLists(mesh, v)) return;
        const Point3 N = mesh.GetVertexNormal(v);
        const Point3& P = mesh.P(v);
        const Tab<int>& edges = VertEdges(mesh, v);
        float sum = 0.0f;
        for (int k = 0; k < edges.Count(); ++k) {
            const MNEdge& e = *mesh.E(edges[k]);
            const int other = e.v1 != v ? e.v1 : e.v2;
            sum += DotProd(Normalize(mesh.P(other) - P), N);
        }
        entry = edges.Count() > 0 ? sum / static_cast<float>(edges.Count()) : 0.0f;
    });
}

void texture_detail::ComputeDustPerMapVert(const MNMesh& mesh, const MapChannel& map, const Matrix3& objectToWorld,
                           std::vector<float>& table) {
    Matrix3 toObject = Inverse(objectToWorld);
    toObject.NoTrans();
    const Point3 up = Point3(0.0f, 0.0f, 1.0f) * toObject;
    table.assign(static_cast<size_t>(map.VertCount()), -1.0f);
    ForEachMapCorner(mesh, map, [&](int m, int v) {
        float& entry = table[static_cast<size_t>(m)];
        if (entry != -1.0f || !HasVertLists(mesh, v)) return;
        float h = DotProd(mesh.GetVertexNormal(v), up);
        if (!(h >= 0.0f)) h = 0.0f;
        entry = 1.0f - h;
    });
}

namespace {

// The progress bar of the calling panel; the text runs with errors suppressed, so a panel that is
// not open changes nothing.
constexpr const char* kProgressText = "MWtexprog.CBprog.value = %f";

}  // namespace

void texture_detail::ComputeThicknessPerMapVert(const MNMesh& mesh, const MapChannel& map, int samples,
                                std::vector<float>& table) {
    const int numv = mesh.numv;
    const float step = numv > 0 ? static_cast<float>(100.0 / numv) : 0.0f;
    float progress = 0.0f;
    std::vector<char> measured;
    // The calling thread looks for the interrupt between the vertices, as it runs the progress
    // text; the workers only measure.
    InterruptCheck interrupt;
    const std::vector<float> means = ComputeThicknessPerVert(mesh, samples, &measured, [&] {
        interrupt.Step();
        progress += step;
        // Formatted once into a buffer on the stack: this runs once per vertex.
        char text[96];
        std::snprintf(text, sizeof text, kProgressText, static_cast<double>(progress));
        RunScriptText(text);
    });
    float smallest = 1000000.0f, largest = 0.0f;
    for (int v = 0; v < numv; ++v) {
        if (!measured[static_cast<size_t>(v)]) continue;
        const float mean = means[static_cast<size_t>(v)];
        if (mean < smallest) smallest = mean;
        if (mean > largest) largest = mean;
    }
    table.assign(static_cast<size_t>(map.VertCount()), 0.0f);
    ForEachMapCorner(mesh, map, [&](int m, int v) {
        if (v >= 0 && v < numv) table[static_cast<size_t>(m)] = means[static_cast<size_t>(v)];
    });
    Normalise(table, smallest, largest);
}

// ---- the bake ----------------------------------------------------------------------------------

namespace {

enum class Bake { kDensity, kCavity, kDust, kThickness };

struct BakeMember {
    const char* fn;
    const char* title;
    bool extraArgument;  // contrast or samples before growPasses
};

BakeMember MemberOf(Bake kind) {
    switch (kind) {
        case Bake::kDensity: return {"MeshWDensityMap", "Density Map", false};
        case Bake::kCavity: return {"MeshWCavityMap", "Cavity Map", true};
        case Bake::kDust: return {"MeshWDustMap", "Dust Map", false};
        case Bake::kThickness: break;
    }
    return {"MeshWSubSurfaceMap", "SubSurface Map", true};
}

// The common pipeline: the node's Editable Poly mesh, the arguments, the value computation, a
// new bitmap in the base fill (0.5, 0.5, 0.5, 0), the raster, border growth and the display.
// A node without an Editable Poly, a size below 1 (or above the largest bitmap) and a map
// channel the mesh does not use give undefined with no bitmap made.
Value* RunBake(Value** args, int count, Bake kind) {
    const BakeMember member = MemberOf(kind);
    SceneNode* node = ArgNode(args, count, 0, member.fn);
    PolyEditTarget target;
    const bool found = FindEditTargetOfNode(node, target);
    const int width = ArgInt(args, count, 1, member.fn);
    const int height = ArgInt(args, count, 2, member.fn);
    const int channel = ArgInt(args, count, 3, member.fn);
    const int extra = member.extraArgument ? ArgInt(args, count, 4, member.fn) : 0;
    const int growPasses = ArgInt(args, count, member.extraArgument ? 5 : 4, member.fn);
    if (!found || !BakeSizeValid(width, height)) return &undefined;
    const MNMesh& mesh = *target.mesh;
    const MapChannel map(mesh, channel);
    if (!map.Usable()) return &undefined;

    std::vector<float> table;
    PixelMapping mapping = PixelMapping::kInverse;
    switch (kind) {
        case Bake::kDensity: ComputeDensityPerMapVert(mesh, map, table); break;
        case Bake::kCavity:
            ComputeCavityPerMapVert(mesh, map, table);
            mapping = PixelMapping::kContrast;
            break;
        case Bake::kDust: ComputeDustPerMapVert(mesh, map, NodeTransformNow(node), table); break;
        case Bake::kThickness:
            // Fewer than one sample would leave no slot to fill; one is the least that measures.
            ComputeThicknessPerMapVert(mesh, map, std::max(extra, 1), table);
            break;
    }

    PixelCanvas canvas(width, height, BMM_Color_fl(0.5f, 0.5f, 0.5f, 0.0f));
    RasterizeMapValues(mesh, map, canvas, table, mapping, kind == Bake::kCavity ? extra : 0);
    PadBitmapBorders(canvas, growPasses);
    HeldBitmap bitmap(CreateBakeBitmap(width, height, kBitmapFlagAlpha));
    canvas.Store(*bitmap.Get());
    ShowBakedBitmap(bitmap, member.title);
    return &ok;
}

}  // namespace

Value* MeshWCavityMap(Value** args, int count) { return RunBake(args, count, Bake::kCavity); }
Value* MeshWDensityMap(Value** args, int count) { return RunBake(args, count, Bake::kDensity); }
Value* MeshWDustMap(Value** args, int count) { return RunBake(args, count, Bake::kDust); }
Value* MeshWSubSurfaceMap(Value** args, int count) { return RunBake(args, count, Bake::kThickness); }
