// Bitmap selection: selects the elements whose pixel, looked up through a map channel in an image
// file, has a given colour.
#include <algorithm>
#include <string>
#include <vector>

#include "frame.h"
#include "host/bitmap/bitmap.h"
#include "host/script/value.h"
#include "selection.h"
#include "mesh_reads.h"
#include "toolkit.h"

namespace {

// The loaded image and the colour looked for.
class ColourSampler {
public:
    ColourSampler(const Bitmap& bm, const Point3& target)
        : store_(bm.Storage()), width_(bm.Width()), height_(bm.Height()), target_(target) {}

    // Whether the pixel under UV point (u, v) lies within 0.06 of the target colour (alpha
    // ignored). Image row 0 is v = 1. A point outside the image reads no pixel and stays black,
    // as does every point of an image without pixels. The position is tested before it becomes
    // a pixel number, so no value outside the integer range (or no number at all) is converted.
    bool Matches(float u, float v) const {
        BMM_Color_fl px(0.0f, 0.0f, 0.0f, 0.0f);
        const float fx = static_cast<float>(width_) * u;
        const double fy = static_cast<double>(height_) * static_cast<double>(1.0f - v);
        // Truncation toward zero keeps (-1, 0) on pixel 0.
        if (store_ && fx > -1.0f && fx < static_cast<float>(width_) && fy > -1.0 &&
            fy < static_cast<double>(height_)) {
            store_->ReadPixelRow(static_cast<int>(fx), static_cast<int>(fy), 1, &px);
        }
        const Point3 d(px.r - target_.x, px.g - target_.y, px.b - target_.z);
        return static_cast<double>(Length(d)) < 0.06;
    }

private:
    const BitmapPixelStore* store_;
    int width_, height_;
    Point3 target_;
};

// The map channel with the mesh's faces, or null when the mesh has no such channel in use or its
// map faces do not follow the mesh's faces.
const MNMap* UsableMap(const MNMesh& m, int channel) {
    const MNMap* map = m.M(channel);
    if (!map || map->GetFlag(MN_DEAD) || map->numf < m.numf || static_cast<int>(map->f.size()) < m.numf ||
        static_cast<int>(map->v.size()) < map->numv)
        return nullptr;
    return map;
}

// The map vertex at corner `corner` of face `face`, or -1 when the map face does not have it or
// it names no map vertex.
int MapVertexAt(const MNMap& map, const MNMesh& m, int face, int corner) {
    const MNMapFace& mf = *map.F(face);
    if (corner < 0 || corner >= mf.tv.Count() || mf.deg != m.F(face)->deg) return -1;
    const int mv = mf.tv[corner];
    return mv >= 0 && mv < map.numv ? mv : -1;
}

// The map vertex of `vert` in face `face`: at the first corner of the face holding the vertex.
int MapVertexOf(const MNMap& map, const MNMesh& m, int face, int vert) {
    if (!ValidFace(m, face)) return -1;
    return MapVertexAt(map, m, face, m.F(face)->VertIndex(vert));
}

// Vertex level: a vertex is tested at its map vertex in each of its faces, so a vertex on a seam
// of the channel is tested on every side.
BitArray VertexSamples(const MNMesh& m, const MNMap& map, const ColourSampler& sampler) {
    BitArray set(m.numv);
    for (int i = 0; i < m.numv; ++i) {
        const Tab<int>* faces = VertFaceList(m, i);
        for (int k = 0; faces && k < faces->Count(); ++k) {
            const int mv = MapVertexOf(map, m, (*faces)[k], i);
            if (mv < 0) continue;
            if (sampler.Matches(map.V(mv).x, map.V(mv).y)) {
                set.Set(i);
                break;
            }
        }
    }
    return set;
}

// Edge level: on each side face, the midpoint of the first and the last of the face's map
// vertices that belong to the edge's ends; an edge on a seam is thus tested on each side. A side
// whose map face holds none of them gives no sample.
BitArray EdgeSamples(const MNMesh& m, const MNMap& map, const ColourSampler& sampler) {
    BitArray set(m.nume);
    std::vector<int> ends;  // the map vertices of the two ends, sorted
    for (int i = 0; i < m.nume; ++i) {
        const MNEdge& e = *m.E(i);
        ends.clear();
        for (int v : {e.v2, e.v1}) {
            const Tab<int>* faces = VertFaceList(m, v);
            for (int k = 0; faces && k < faces->Count(); ++k) {
                const int mv = MapVertexOf(map, m, (*faces)[k], v);
                if (mv >= 0) ends.push_back(mv);
            }
        }
        if (ends.empty()) continue;
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        for (int side : {e.f1, e.f2}) {
            if (!ValidFace(m, side)) continue;
            const MNMapFace& mf = *map.F(side);
            int first = -1, last = -1;
            for (int c = 0; c < mf.tv.Count() && c < mf.deg; ++c) {
                const int mv = mf.tv[c];
                if (!std::binary_search(ends.begin(), ends.end(), mv)) continue;
                if (first < 0) first = mv;
                last = mv;
            }
            if (first < 0) continue;
            const Point3& p = map.V(first);
            const Point3& q = map.V(last);
            if (sampler.Matches((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f)) {
                set.Set(i);
                break;
            }
        }
    }
    return set;
}

// Face level: the centre of the face's map vertices. A face without corners has no centre.
BitArray FaceSamples(const MNMesh& m, const MNMap& map, const ColourSampler& sampler) {
    BitArray set(m.numf);
    for (int f = 0; f < m.numf; ++f) {
        const int deg = m.F(f)->deg;
        if (deg <= 0) continue;
        Point3 sum(0.0f, 0.0f, 0.0f);
        bool complete = true;
        for (int c = 0; c < deg && complete; ++c) {
            const int mv = MapVertexAt(map, m, f, c);
            if (mv < 0) {
                complete = false;
            } else {
                sum += map.V(mv);
            }
        }
        if (!complete) continue;
        const Point3 centre = sum * (1.0f / static_cast<float>(deg));
        if (sampler.Matches(centre.x, centre.y)) set.Set(f);
    }
    return set;
}

}  // namespace

Value* MeshWBitmapToSel(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const std::string file = ArgString(args, count, 0, "MeshWBitmapToSel");
    const int channel = ArgInt(args, count, 1, "MeshWBitmapToSel");
    const Point3 colour = ArgPoint3(args, count, 2, "MeshWBitmapToSel");
    const Point3 target = colour * 0.003921569f;

    BitmapInfo info(file.c_str());
    int status = kBitmapStatusSuccess;
    Bitmap* bm = TheManager->LoadBitmapFile(info, &status);
    if (status != kBitmapStatusSuccess || !bm) {
        if (bm) bm->DeleteThis();
        return &undefined;
    }

    const MNMesh& m = *t.mesh;
    const int level = m.selLevel;
    if (level >= 1 && level <= 3) {
        // The channel comes from the script: one that the mesh lacks, or whose map faces do not
        // follow the faces, is refused before any lookup, with nothing written.
        const MNMap* map = UsableMap(m, channel);
        if (!map) {
            bm->DeleteThis();
            return &undefined;
        }
        BitArray set;
        try {
            const ColourSampler sampler(*bm, target);
            set = level == 1 ? VertexSamples(m, *map, sampler)
                             : (level == 2 ? EdgeSamples(m, *map, sampler) : FaceSamples(m, *map, sampler));
            SelectionWriteBack(t, level, set);
        } catch (...) {
            bm->DeleteThis();
            throw;
        }
    }
    bm->DeleteThis();
    RefreshEditTarget(t);
    return &ok;
}
