// Symmetry tools: the mirror map of a node's Editable Poly across one of its local axis planes,
// one side rebuilt from the other (or the object flipped) through that map, and a clipboard of
// vertex positions. The map and the clipboard stay from one gather or copy to the next and are
// tied to no object: they are applied by vertex index wherever the vertex count fits.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "symmetry.h"

#include "frame.h"
#include "loops.h"
#include "tool_state.h"
#include "toolkit.h"

#include "host/core/tab.h"
#include "host/scene/poly.h"
#include "host/script/value.h"

using namespace loops_detail;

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

// The mirror partner of every vertex: the lowest-numbered other vertex whose float distance to
// the vertex's mirrored position is strictly below the tolerance, or -1. The answer is exactly
// that of testing every vertex in index order, found on a grid of cubic cells at least twice the
// tolerance wide: only the vertices of the (at most 3 x 3 x 3, usually 2 x 2 x 2) cells that a
// query's tolerance box touches are tested. Vertices and queries are both sorted by cell, so
// the queries sweep the vertex cells in order: O(n log n) time, memory-friendly at 1M vertices.
class MirrorMatcher {
public:
    MirrorMatcher(const MNMesh& m, int axis, float tolerance) : m_(m), axis_(axis), tol_(tolerance) {}

    void Match(Tab<int>& map) {
        const int n = m_.numv;
        map.SetCount(n);
        for (int i = 0; i < n; ++i) map[i] = -1;
        if (!(tol_ > 0.0f)) return;  // no distance is below a tolerance that is not positive

        double maxAbs = 0.0;
        for (int i = 0; i < n; ++i) {
            const Point3& p = m_.P(i);
            if (Finite(p))
                maxAbs = std::max({maxAbs, std::fabs(double(p.x)), std::fabs(double(p.y)), std::fabs(double(p.z))});
        }
        // A vertex within the tolerance differs by less than `reach_` on every axis (the slack
        // covers the rounding of the float distance). Cells are at least twice that wide and never
        // so small against the mesh's extent that cell numbers leave 32 bits; an infinite
        // tolerance puts everything in one cell.
        reach_ = double(tol_) * (1.0 + 1e-5) + 1e-30;
        single_ = !std::isfinite(reach_);
        cell_ = single_ ? 1.0 : std::max({2.0 * reach_ * (1.0 + 1e-9), maxAbs * 0x1p-29, 1e-30});

        // The finite vertices by cell, each cell's vertices in index order. Vertices that are not
        // finite are never within any tolerance of anything.
        std::vector<Entry> entries;
        entries.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const Point3& p = m_.P(i);
            if (Finite(p)) entries.push_back({Cell(p.x), Cell(p.y), Cell(p.z), i, p});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return std::tie(a.x, a.y, a.z, a.index) < std::tie(b.x, b.y, b.z, b.index);
        });
        // Cell runs: cells_[c] is the first entry of cell c; one sentinel at the end.
        cells_.clear();
        for (size_t k = 0; k < entries.size(); ++k)
            if (k == 0 || !SameCell(entries[k], entries[k - 1])) cells_.push_back(static_cast<int>(k));
        cells_.push_back(static_cast<int>(entries.size()));
        entries_ = std::move(entries);

        // The queries (mirrored positions) by the low corner cell of their tolerance box.
        std::vector<Query> queries;
        queries.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const Point3 q = Mirrored(m_.P(i), axis_);
            if (Finite(q)) queries.push_back({Cell(double(q.x) - reach_), Cell(double(q.y) - reach_), Cell(double(q.z) - reach_), i});
        }
        std::sort(queries.begin(), queries.end(), [](const Query& a, const Query& b) {
            return std::tie(a.x, a.y, a.z, a.index) < std::tie(b.x, b.y, b.z, b.index);
        });
        // One cursor per column offset (dx, dy): the targets (x + dx, y + dy, z) only grow as the
        // sorted queries go on, so each cursor moves forward only.
        size_t cursor[3][3] = {};
        for (const Query& qu : queries) {
            const Point3 q = Mirrored(m_.P(qu.index), axis_);
            const int spanX = Cell(double(q.x) + reach_) - qu.x, spanY = Cell(double(q.y) + reach_) - qu.y;
            const int hiZ = Cell(double(q.z) + reach_);
            int best = -1;
            for (int dx = 0; dx <= std::min(spanX, 2); ++dx)
                for (int dy = 0; dy <= std::min(spanY, 2); ++dy) {
                    const int x = qu.x + dx, y = qu.y + dy;
                    size_t& c = cursor[dx][dy];
                    while (c + 1 < cells_.size() && Before(CellAt(c), x, y, qu.z)) ++c;
                    for (size_t k = c; k + 1 < cells_.size(); ++k) {
                        const Entry& e = CellAt(k);
                        if (e.x != x || e.y != y || e.z > hiZ) break;
                        best = LowestHit(k, q, qu.index, best);
                    }
                }
            map[qu.index] = best;
        }
    }

private:
    struct Entry {
        int x, y, z;
        int index;
        Point3 p;
    };
    struct Query {
        int x, y, z;  // low corner cell of the tolerance box
        int index;
    };
    static bool SameCell(const Entry& a, const Entry& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    static bool Before(const Entry& e, int x, int y, int z) { return std::tie(e.x, e.y, e.z) < std::tie(x, y, z); }
    const Entry& CellAt(size_t c) const { return entries_[static_cast<size_t>(cells_[c])]; }
    int Cell(double v) const { return single_ ? 0 : static_cast<int>(std::floor(v / cell_)); }

    // The lowest vertex of cell k (other than `self`, below `best` when there is one) within the
    // tolerance of q, else `best`.
    int LowestHit(size_t k, const Point3& q, int self, int best) const {
        for (int e = cells_[k]; e < cells_[k + 1]; ++e) {
            const Entry& en = entries_[static_cast<size_t>(e)];
            if (best >= 0 && en.index >= best) break;
            if (en.index == self) continue;
            if ((en.p - q).Length() < tol_) return en.index;
        }
        return best;
    }

    const MNMesh& m_;
    int axis_;
    float tol_;
    double reach_ = 0.0;
    double cell_ = 1.0;
    bool single_ = false;
    std::vector<Entry> entries_;
    std::vector<int> cells_;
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

const Tab<int>& loops_detail::SymmetryMirrorMapView() { return SymmetryMirrorMap; }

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

    MirrorMatcher(m, axis, tolerance).Match(SymmetryMirrorMap);
    SymmetryUnmatched.SetSize(n);
    SymmetryUnmatched.ClearAll();
    int unmatched = 0;
    for (int i = 0; i < n; ++i) {
        if (SymmetryMirrorMap[i] < 0) {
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
