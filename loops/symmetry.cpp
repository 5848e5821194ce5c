// Symmetry tools: the mirror map of a node's Editable Poly across one of its local axis planes,
// one side rebuilt from the other (or the object flipped) through that map, and a clipboard of
// vertex positions. The map and the clipboard stay from one gather or copy to the next and are
// tied to no object: they are applied by vertex index wherever the vertex count fits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "symmetry.h"

#include "frame.h"
#include "loops.h"
#include "tool_state.h"
#include "toolkit.h"

#include "host/core/tab.h"
#include "host/scene/poly.h"
#include "host/script/value.h"

namespace {

// The mirror partner of each vertex (-1: none); its count is the vertex count at gather time.
Tab<int> SymmetryMirrorMap;
// The vertices without partner.
BitArray SymmetryUnmatched;
// The copied vertices and their positions in ascending vertex order.
struct Clipboard {
    BitArray verts;
    Tab<Point3> positions;
};
Clipboard SymmetryClipboard;

ToolStateResetRegistrar resetSymmetryState([] {
    SymmetryMirrorMap.ZeroCount();
    SymmetryUnmatched = BitArray();
    SymmetryClipboard = Clipboard();
});

bool ValidAxis(int axis) { return axis >= 1 && axis <= 3; }

Point3 Mirrored(Point3 p, int axis) {
    p[axis - 1] = -p[axis - 1];
    return p;
}

bool Finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Finds, for a query point, the lowest-numbered vertex other than a given one whose distance to
// it is strictly below the tolerance: the same answer as testing every vertex in index order,
// found through a hash of cubic cells about the tolerance's size, so only the vertices of the
// cells around the query are tested. The distance test itself is the float distance, unchanged.
class NearestIndexFinder {
public:
    NearestIndexFinder(const MNMesh& m, float tolerance) : m_(m), tol_(tolerance) {
        const int n = m.numv;
        double maxAbs = 0.0;
        for (int i = 0; i < n; ++i) {
            const Point3& p = m.P(i);
            if (!Finite(p)) continue;
            maxAbs = std::max({maxAbs, std::fabs(double(p.x)), std::fabs(double(p.y)), std::fabs(double(p.z))});
        }
        // A point within the tolerance differs by less than `reach_` on every axis (the slack
        // covers the rounding of the float distance). Cells are at least that wide, so a query
        // spans at most three per axis, and never so small against the mesh's extent that cell
        // numbers could overflow.
        reach_ = double(tol_) * (1.0 + 1e-5) + 1e-30;
        single_ = !std::isfinite(reach_);
        cell_ = single_ ? 1.0 : std::max({double(tol_) * (1.0 + 2e-5), maxAbs * 0x1p-40, 1e-30});

        slotMask_ = 1;
        while (slotMask_ < 2u * static_cast<uint32_t>(std::max(n, 1))) slotMask_ <<= 1;
        slots_.assign(slotMask_, -1);
        --slotMask_;

        std::vector<int> cellOf(static_cast<size_t>(n), -1);
        for (int i = 0; i < n; ++i) {
            const Point3& p = m.P(i);
            if (!Finite(p)) continue;  // never within any tolerance of anything
            cellOf[static_cast<size_t>(i)] = FindOrAdd(Key(Coord(p.x), Coord(p.y), Coord(p.z)));
        }
        // Each cell's vertices in index order, through counts and offsets.
        start_.assign(keys_.size() + 1, 0);
        for (int c : cellOf)
            if (c >= 0) ++start_[static_cast<size_t>(c) + 1];
        for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        order_.resize(static_cast<size_t>(start_.back()));
        std::vector<int> fill(start_.begin(), start_.end() - 1);
        for (int i = 0; i < n; ++i) {
            const int c = cellOf[static_cast<size_t>(i)];
            if (c >= 0) order_[static_cast<size_t>(fill[static_cast<size_t>(c)]++)] = i;
        }
    }

    // The lowest vertex j != self with |p(j) - q| < tolerance, or -1.
    int Find(const Point3& q, int self) const {
        if (!Finite(q)) return -1;
        int best = -1;
        int64_t lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = single_ ? 0 : Coord(double(q[a]) - reach_);
            hi[a] = single_ ? 0 : Coord(double(q[a]) + reach_);
        }
        for (int64_t x = lo[0]; x <= hi[0]; ++x)
            for (int64_t y = lo[1]; y <= hi[1]; ++y)
                for (int64_t z = lo[2]; z <= hi[2]; ++z) {
                    const int c = Lookup(Key(x, y, z));
                    if (c < 0) continue;
                    // In index order: the first hit of a cell is its lowest.
                    for (int k = start_[static_cast<size_t>(c)]; k < start_[static_cast<size_t>(c) + 1]; ++k) {
                        const int j = order_[static_cast<size_t>(k)];
                        if (best >= 0 && j >= best) break;
                        if (j == self) continue;
                        if ((m_.P(j) - q).Length() < tol_) {
                            best = j;
                            break;
                        }
                    }
                }
        return best;
    }

private:
    struct CellKey {
        int64_t x, y, z;
        bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    static CellKey Key(int64_t x, int64_t y, int64_t z) { return {x, y, z}; }
    int64_t Coord(double v) const { return single_ ? 0 : static_cast<int64_t>(std::floor(v / cell_)); }
    uint32_t Hash(const CellKey& k) const {
        uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        h ^= h >> 29;
        return static_cast<uint32_t>(h) & slotMask_;
    }
    int Lookup(const CellKey& k) const {
        for (uint32_t s = Hash(k);; s = (s + 1) & slotMask_) {
            const int c = slots_[s];
            if (c < 0) return -1;
            if (keys_[static_cast<size_t>(c)] == k) return c;
        }
    }
    int FindOrAdd(const CellKey& k) {
        for (uint32_t s = Hash(k);; s = (s + 1) & slotMask_) {
            const int c = slots_[s];
            if (c < 0) {
                slots_[s] = static_cast<int>(keys_.size());
                keys_.push_back(k);
                return slots_[s];
            }
            if (keys_[static_cast<size_t>(c)] == k) return c;
        }
    }

    const MNMesh& m_;
    float tol_;
    double reach_ = 0.0;
    double cell_ = 1.0;
    bool single_ = false;
    uint32_t slotMask_ = 0;
    std::vector<int> slots_;     // open addressing: cell number or -1
    std::vector<CellKey> keys_;  // by cell number
    std::vector<int> start_;     // offsets of each cell's vertices in order_
    std::vector<int> order_;     // vertices grouped by cell, each group in index order
};

// The vertex write-back of `targets` for the set vertices, in ascending order.
void WriteTargets(const PolyEditTarget& t, const BitArray& changed, const std::vector<Point3>& targets) {
    std::vector<VertexMove> moves;
    const int n = std::min(changed.GetSize(), static_cast<int>(targets.size()));
    for (int i = changed.NextSet(0); i >= 0 && i < n; i = changed.NextSet(i + 1))
        moves.push_back({i, targets[static_cast<size_t>(i)]});
    VertexWriteBack(t, moves);
}

}  // namespace

const Tab<int>& SymmetryMirrorMapView() { return SymmetryMirrorMap; }

Value* MeshWSymmetryGather(Value** args, int count) {
    SceneNode* node = ArgNode(args, count, 0, "MeshWSymmetryGather");
    const int axis = ArgInt(args, count, 1, "MeshWSymmetryGather");
    const float tolerance = ArgFloat(args, count, 2, "MeshWSymmetryGather");
    // A node without an Editable Poly, or an axis that names no coordinate: nothing to mirror,
    // and the map of the last gather stays.
    PolyEditTarget t;
    if (!ValidAxis(axis) || !FindEditTargetOfNode(node, t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int n = m.numv;

    SymmetryMirrorMap.SetCount(n);
    SymmetryUnmatched.SetSize(n);
    SymmetryUnmatched.ClearAll();
    int unmatched = 0;
    // No distance is below a tolerance that is not positive (nor below one that is not a number).
    std::unique_ptr<NearestIndexFinder> finder;
    if (tolerance > 0.0f) finder.reset(new NearestIndexFinder(m, tolerance));
    for (int i = 0; i < n; ++i) {
        const int j = finder ? finder->Find(Mirrored(m.P(i), axis), i) : -1;
        SymmetryMirrorMap[i] = j;
        if (j < 0) {
            SymmetryUnmatched.Set(i);
            ++unmatched;
        }
    }
    ApplySelection(t.node, t.epoly, m, 1, SymmetryUnmatched);
    t.epoly->RefreshPolyObject();
    return new Integer(unmatched);
}

Value* MeshWSymmetryMake(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const int mode = ArgInt(args, count, 0, "MeshWSymmetryMake");
    const int axis = ArgInt(args, count, 1, "MeshWSymmetryMake");
    const int n = m.numv;
    if (!ValidAxis(axis) || n != SymmetryMirrorMap.Count()) return &undefined;

    const int c = axis - 1;
    BitArray changed(n);
    std::vector<Point3> target(static_cast<size_t>(n));
    auto partner = [&](int i) {
        const int j = SymmetryMirrorMap[i];
        return j >= 0 && j < n ? j : -1;
    };
    if (mode == 1 || mode == 2) {
        // Mode 1 rebuilds the negative side from the positive one, mode 2 the other way round.
        for (int i = 0; i < n; ++i) {
            const int j = partner(i);
            const float ci = m.P(i)[c];
            if (j < 0 || !(mode == 1 ? ci < 0.0f : ci > 0.0f)) continue;
            target[static_cast<size_t>(i)] = Mirrored(m.P(j), axis);
            changed.Set(i);
        }
    } else if (mode >= 3) {
        // Flip: each pair swaps mirrored positions once.
        for (int i = 0; i < n; ++i) {
            const int j = partner(i);
            if (j < 0 || changed[i] || changed[j]) continue;
            target[static_cast<size_t>(i)] = Mirrored(m.P(j), axis);
            target[static_cast<size_t>(j)] = Mirrored(m.P(i), axis);
            changed.Set(i);
            changed.Set(j);
        }
    }
    WriteTargets(t, changed, target);
    return &ok;
}

Value* MeshWSymmetryCopy(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    Clipboard clip;
    m.getVerticesByFlag(clip.verts, MN_SEL);
    for (int i = clip.verts.NextSet(0); i >= 0 && i < m.numv; i = clip.verts.NextSet(i + 1))
        clip.positions.Append(m.P(i));
    SymmetryClipboard = clip;
    return &ok;
}

Value* MeshWSymmetryPaste(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const Clipboard& clip = SymmetryClipboard;
    if (clip.positions.Count() == 0 || m.numv != clip.verts.GetSize()) return &undefined;
    std::vector<VertexMove> moves;
    int k = 0;
    for (int i = clip.verts.NextSet(0); i >= 0 && k < clip.positions.Count(); i = clip.verts.NextSet(i + 1))
        moves.push_back({i, clip.positions[k++]});
    VertexWriteBack(t, moves);
    return &ok;
}
