// Symmetry and convexity selection: completing a selection with the mirror images of its elements
// across a local axis plane, and selecting elements by how their neighbours lie against their
// tangent plane.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "kd_tree.h"
#include "frame.h"
#include "host/script/value.h"
#include "reference_points.h"
#include "selection.h"
#include "mesh_reads.h"
#include "toolkit.h"

using namespace selection_detail;

namespace {

// ---- mirror matches ---------------------------------------------------------------------------
// Two points match when the single-precision length of their difference, taken to double
// precision, is below 0.001. The candidates' mirrored points go into a k-d tree; each source
// visits only those inside a box a little larger than that distance (the margin covers
// rounding), and the exact test decides.

constexpr double kMatchDistance = 0.001;
constexpr double kSearchRadius = 0.0011;

bool PointsMatch(const Point3& a, const Point3& b) {
    return static_cast<double>(Length(a - b)) < kMatchDistance;
}

bool Finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// ---- convexity ----------------------------------------------------------------------------------

// The unit direction from vertex v along edge `edge` to its other end.
bool SpokeDirection(const MNMesh& m, int v, int edge, Point3& out) {
    if (!ValidEdge(m, edge)) return false;
    const MNEdge& e = *m.E(edge);
    const int other = e.OtherVert(v);
    if (!ValidVert(m, other) || !ValidVert(m, v)) return false;
    out = Normalize(m.P(other) - m.P(v));
    return true;
}

// The mean, over the edges of v's edge list that `use` accepts, of the dot product of the unit
// direction to the edge's other end with `n`. False when no edge is accepted.
template <typename Use>
bool MeanSpokeDot(const MNMesh& m, int v, const Point3& n, Use use, float& mean) {
    const Tab<int>* edges = VertEdgeList(m, v);
    if (!edges) return false;
    float sum = 0.0f;
    int used = 0;
    for (int k = 0; k < edges->Count(); ++k) {
        const int edge = (*edges)[k];
        if (!use(edge)) continue;
        Point3 d;
        if (!SpokeDirection(m, v, edge, d)) continue;
        sum += d % n;
        ++used;
    }
    if (used == 0) return false;
    mean = sum / static_cast<float>(used);
    return true;
}

// The mean cosine m of element i of `level`; false when the element has none (not selected).
bool ConvexityMean(const MNMesh& m, int level, int i, float& mean) {
    auto any = [](int) { return true; };
    if (level == 1) {
        const Tab<int>* edges = VertEdgeList(m, i);
        const Tab<int>* faces = VertFaceList(m, i);
        // A vertex without edges, or with edges but no face to give it a normal, has no mean.
        if (!edges || edges->Count() == 0 || !faces || faces->Count() == 0) return false;
        Point3 sum(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < faces->Count(); ++k) sum += m.GetFaceNormal((*faces)[k], true);
        const Point3 n = Normalize(sum * (1.0f / static_cast<float>(faces->Count())));
        float total = 0.0f;
        for (int k = 0; k < edges->Count(); ++k) {
            Point3 d;
            if (SpokeDirection(m, i, (*edges)[k], d)) total += d % n;
        }
        mean = total / static_cast<float>(edges->Count());
        return true;
    }
    if (level == 2) {
        const MNEdge& e = *m.E(i);
        // An edge without a face (a dead edge) has no normal.
        if (!ValidFace(m, e.f1)) return false;
        Point3 n = m.GetFaceNormal(e.f1, true);
        if (e.f2 >= 0) n = Normalize((n + m.GetFaceNormal(e.f2, true)) * 0.5f);
        float ma = 0.0f, mb = 0.0f;
        if (!MeanSpokeDot(m, e.v1, n, any, ma) || !MeanSpokeDot(m, e.v2, n, any, mb)) return false;
        mean = (mb + ma) * 0.5f;
        return true;
    }
    const MNFace& f = *m.F(i);
    const Point3 n = m.GetFaceNormal(i, true);
    // A spoke leaves the face at a corner: an edge of the corner's list that is not a side of the
    // face, which is to say an edge that the face does not lie on.
    auto spoke = [&](int edge) {
        if (!ValidEdge(m, edge)) return false;
        const MNEdge& e = *m.E(edge);
        return e.f1 != i && e.f2 != i;
    };
    int k = f.deg;
    float sum = 0.0f;
    for (int c = 0; c < f.deg && c < f.vtx.Count(); ++c) {
        float cornerMean = 0.0f;
        if (MeanSpokeDot(m, f.vtx[c], n, spoke, cornerMean)) {
            sum += cornerMean;
        } else {
            --k;
        }
    }
    if (k <= 0) return false;
    mean = sum / static_cast<float>(k);
    return true;
}

}  // namespace

Value* MeshWSymmetrySelect(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int axis = ArgInt(args, count, 0, "MeshWSymmetrySelect");
    // A position has three components: any other axis names none, and nothing is done.
    if (axis < 0 || axis > 2) return &undefined;
    const MNMesh& m = *t.mesh;
    const int level = m.selLevel;
    if (level >= 1 && level <= 3) {
        const int n = LevelCount(m, level);
        BitArray sel = CurrentSelection(m, level);
        // Candidates are the elements not selected at the start: a selected element is never
        // added again.
        std::vector<Point3> mirrored(static_cast<size_t>(n));
        std::vector<KdTree::Point> points;
        Point3 q;
        for (int j = 0; j < n; ++j) {
            if (sel[j] || !ReferencePoint(m, level, j, q)) continue;
            q[axis] = -q[axis];
            if (!Finite(q)) continue;
            mirrored[static_cast<size_t>(j)] = q;
            KdTree::Point p{{q.x, q.y, q.z, 0.0f, 0.0f}, j};
            points.push_back(p);
        }
        KdTree tree;
        tree.Build(3, std::move(points));
        // Sources in index order over the growing selection: an element added with a higher index
        // than the current source becomes a source when the scan reaches it.
        Point3 r;
        for (int i = 0; i < n; ++i) {
            if (!sel[i] || !ReferencePoint(m, level, i, r) || !Finite(r)) continue;
            double at[3], lo[3], hi[3];
            for (int k = 0; k < 3; ++k) {
                at[k] = static_cast<double>(r[k]);
                lo[k] = at[k] - kSearchRadius;
                hi[k] = at[k] + kSearchRadius;
            }
            tree.Find(lo, hi, at, [&](int j) {
                if (!sel[j] && PointsMatch(mirrored[static_cast<size_t>(j)], r)) sel.Set(j);
                return false;
            });
        }
        SelectionWriteBack(t, level, sel);
    }
    RefreshEditTarget(t);
    return &ok;
}

Value* MeshWConvexConcave(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const float threshold = ArgFloat(args, count, 0, "MeshWConvexConcave");
    const int mode = ArgInt(args, count, 1, "MeshWConvexConcave");
    const MNMesh& m = *t.mesh;
    const int level = m.selLevel;
    if (level >= 1 && level <= 3) {
        // Mode 1 keeps m > -threshold, mode 2 m < threshold, any other mode m < -threshold.
        const float limit = mode == 2 ? threshold : -threshold;
        const int n = LevelCount(m, level);
        BitArray set(n);
        for (int i = 0; i < n; ++i) {
            float mean = 0.0f;
            if (!ConvexityMean(m, level, i, mean)) continue;
            if (mode == 1 ? mean > limit : mean < limit) set.Set(i);
        }
        SelectionWriteBack(t, level, set);
    }
    RefreshEditTarget(t);
    return &ok;
}
