// Selection transfer between a poly mesh and one of its map channels: mesh vertices to the map
// vertices they own, mesh edges to the map-vertex pair of each side face, and map vertices back to
// mesh vertices or edges. Read-only: nothing in the scene changes.
#include <vector>

#include "frame.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "texture.h"
#include "toolkit.h"

namespace {

// The channel's map, or null when the mesh has no such channel in use.
const MNMap* ChannelMap(const MNMesh& m, int channel) {
    const MNMap* map = m.M(channel);
    if (!map || map->GetFlag(MN_DEAD)) return nullptr;
    return map;
}

// Number of corners that face `f` and its map face agree on (0 without a map face), so that a map
// whose faces do not follow the mesh is never read past either corner list.
int SharedCorners(const MNMesh& m, const MNMap& map, int f) {
    if (f < 0 || f >= m.numf || f >= map.numf || f >= static_cast<int>(map.f.size())) return 0;
    const MNFace& face = m.f[static_cast<size_t>(f)];
    const MNMapFace& mf = map.f[static_cast<size_t>(f)];
    int n = face.deg < mf.deg ? face.deg : mf.deg;
    if (n > face.vtx.Count()) n = face.vtx.Count();
    if (n > mf.tv.Count()) n = mf.tv.Count();
    return n > 0 ? n : 0;
}

// Appends the map vertices of mesh vertex `v`: for every face of its face list, the map vertex at
// the face's first corner holding `v`. A face that does not hold `v` adds nothing, nor does a
// corner whose map vertex lies outside the map.
void MapVertsOf(const MNMesh& m, const MNMap& map, int v, std::vector<int>& out) {
    if (v < 0 || v >= static_cast<int>(m.vfac.size())) return;
    const Tab<int>& faces = m.vfac[static_cast<size_t>(v)];
    for (int i = 0; i < faces.Count(); ++i) {
        const int f = faces[i];
        const int n = SharedCorners(m, map, f);
        if (n == 0) continue;
        const MNFace& face = m.f[static_cast<size_t>(f)];
        for (int k = 0; k < n; ++k) {
            if (face.vtx[k] != v) continue;
            const int mv = map.f[static_cast<size_t>(f)].tv[k];
            if (mv >= 0 && mv < map.numv) out.push_back(mv);
            break;
        }
    }
}

bool Holds(const std::vector<int>& list, int x) {
    for (int y : list)
        if (y == x) return true;
    return false;
}

// The map-vertex pair of edge `e` on side face `f`: the first and the last corner of the map face
// whose map vertex belongs to one of the edge's ends, 1-based, 0 for none.
Point2 SidePair(const MNMesh& m, const MNMap& map, int f, const std::vector<int>& mark) {
    int first = -1, last = -1;
    const int n = SharedCorners(m, map, f);
    for (int k = 0; k < n; ++k) {
        const int t = map.f[static_cast<size_t>(f)].tv[k];
        if (!Holds(mark, t)) continue;
        if (first == -1) first = t;
        else last = t;
    }
    return Point2(static_cast<float>(first + 1), static_cast<float>(last + 1));
}

}  // namespace

Value* MeshWPolyToUV(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t, FrameVariant::C)) return &undefined;
    const int channel = ArgInt(args, count, 0, "MeshWPolyToUV");
    const int mode = ArgInt(args, count, 2, "MeshWPolyToUV");
    const BitArray sel = ArgBitArray(args, count, 1, "MeshWPolyToUV");
    const MNMesh& m = *t.mesh;
    const MNMap* map = ChannelMap(m, channel);
    if (!map || (mode != 1 && mode != 2)) return &undefined;

    std::vector<int> mark;
    if (mode == 1) {
        BitArray out(map->numv);
        sel.ForEachSetBelow(m.numv, [&](int v) {
            mark.clear();
            MapVertsOf(m, *map, v, mark);
            for (int mv : mark) out.Set(mv);
        });
        return new BitArrayValue(out);
    }

    // One short list of the edge's map vertices per edge, never a set of the map's size.
    Array* result = new Array(m.nume);
    sel.ForEachSetBelow(m.nume, [&](int e) {
        const MNEdge& edge = m.e[static_cast<size_t>(e)];
        mark.clear();
        MapVertsOf(m, *map, edge.v2, mark);
        MapVertsOf(m, *map, edge.v1, mark);
        const int sides[2] = {edge.f1, edge.f2};
        for (int s = 0; s < (edge.f2 == -1 ? 1 : 2); ++s) {
            if (sides[s] < 0 || sides[s] >= m.numf) continue;
            result->append(new Point2Value(SidePair(m, *map, sides[s], mark)));
        }
    });
    return result;
}

Value* MeshWUVToPoly(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t, FrameVariant::C)) return &undefined;
    const int channel = ArgInt(args, count, 0, "MeshWUVToPoly");
    const int mode = ArgInt(args, count, 2, "MeshWUVToPoly");
    const BitArray mapSel = ArgBitArray(args, count, 1, "MeshWUVToPoly");
    const MNMesh& m = *t.mesh;
    const MNMap* map = ChannelMap(m, channel);
    if (!map) return &undefined;

    BitArray verts(m.numv);
    const int faces = map->numf < m.numf ? map->numf : m.numf;
    for (int i = 0; i < faces; ++i) {
        const int n = SharedCorners(m, *map, i);
        const MNFace& face = m.f[static_cast<size_t>(i)];
        const MNMapFace& mf = map->f[static_cast<size_t>(i)];
        for (int k = 0; k < n; ++k)
            if (mapSel.Test(mf.tv[k])) verts.SetIfInside(face.vtx[k]);
    }
    if (mode == 1) return new BitArrayValue(verts);
    if (mode == 2) return new BitArrayValue(ConvertSelectionStrict(1, 2, m, verts));
    return &undefined;
}
