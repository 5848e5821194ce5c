// Selection transfer between a poly mesh and one of its map channels: mesh vertices to the map
// vertices they own, mesh edges to the map-vertex pair of each side face, and map vertices back to
// mesh vertices or edges. Read-only: nothing in the scene changes.
#include <algorithm>
#include <vector>

#include "baking.h"
#include "frame.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "mesh_reads.h"
#include "texture.h"
#include "toolkit.h"

using namespace texture_detail;

namespace {

// Appends the map vertices of mesh vertex `v`: for every face of its face list, the map vertex at
// the face's first corner holding `v`. A face that does not hold `v`, or has no matching map face,
// adds nothing.
void MapVertsOf(const MNMesh& m, const MapChannel& map, int v, std::vector<int>& out) {
    const Tab<int>* faces = VertFaceList(m, v);
    if (!faces) return;
    for (int f : *faces) {
        const int mv = map.VertexCorner(f, v);
        if (mv >= 0) out.push_back(mv);
    }
}

bool Holds(const std::vector<int>& list, int x) {
    return std::find(list.begin(), list.end(), x) != list.end();
}

// The map-vertex pair of an edge on side face `f`: the first and the last corner of the map face
// whose map vertex belongs to one of the edge's ends, 1-based, 0 for none.
Point2 SidePair(const MNMesh& m, const MapChannel& map, int f, const std::vector<int>& mark) {
    int first = -1, last = -1;
    const int* corners = map.Corners(f);
    for (int k = 0; corners && k < m.F(f)->deg; ++k) {
        const int t = corners[k];
        if (!Holds(mark, t)) continue;
        if (first == -1) first = t;
        else last = t;
    }
    return Point2(static_cast<float>(first + 1), static_cast<float>(last + 1));
}

}  // namespace

Value* MeshWPolyToUV(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t, FrameVariant::SelectedNodeBase)) return &undefined;
    const int channel = ArgInt(args, count, 0, "MeshWPolyToUV");
    const int mode = ArgInt(args, count, 2, "MeshWPolyToUV");
    const BitArray sel = ArgBitArray(args, count, 1, "MeshWPolyToUV");
    const MNMesh& m = *t.mesh;
    const MapChannel map(m, channel);
    if (!map.Usable() || (mode != 1 && mode != 2)) return &undefined;

    std::vector<int> mark;
    if (mode == 1) {
        BitArray out(map.VertCount());
        sel.ForEachSetBelow(m.numv, [&](int v) {
            mark.clear();
            MapVertsOf(m, map, v, mark);
            for (int mv : mark) out.Set(mv);
        });
        return new BitArrayValue(out);
    }

    // One short list of the edge's map vertices per edge, never a set of the map's size.
    Array* result = new Array(m.nume);
    sel.ForEachSetBelow(m.nume, [&](int e) {
        const MNEdge& edge = *m.E(e);
        mark.clear();
        MapVertsOf(m, map, edge.v2, mark);
        MapVertsOf(m, map, edge.v1, mark);
        const int sides[2] = {edge.f1, edge.f2};
        for (int s = 0; s < (edge.f2 == -1 ? 1 : 2); ++s) {
            if (!ValidFace(m, sides[s])) continue;
            result->append(new Point2Value(SidePair(m, map, sides[s], mark)));
        }
    });
    return result;
}

Value* MeshWUVToPoly(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t, FrameVariant::SelectedNodeBase)) return &undefined;
    const int channel = ArgInt(args, count, 0, "MeshWUVToPoly");
    const int mode = ArgInt(args, count, 2, "MeshWUVToPoly");
    const BitArray mapSel = ArgBitArray(args, count, 1, "MeshWUVToPoly");
    const MNMesh& m = *t.mesh;
    const MapChannel map(m, channel);
    if (!map.Usable()) return &undefined;

    // Every face with a map face, dead or not; a map face of another degree is read up to the
    // smaller degree, and a map vertex beyond the set counts as clear.
    const MNMap& mp = *m.M(channel);
    BitArray verts(m.numv);
    for (int i = 0; i < map.FaceCount(); ++i) {
        const MNFace& face = *m.F(i);
        const MNMapFace& mf = *mp.F(i);
        const int n = std::min({face.deg, face.vtx.Count(), mf.deg, mf.tv.Count()});
        for (int k = 0; k < n; ++k)
            if (mapSel.Test(mf.tv[k])) verts.SetIfInside(face.vtx[k]);
    }
    if (mode == 1) return new BitArrayValue(verts);
    if (mode == 2) return new BitArrayValue(ConvertSelectionStrict(1, 2, m, verts));
    return &undefined;
}
