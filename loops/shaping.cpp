// Circle, relax and smooth shaping of edge chains, from each chain's own geometry in object
// space.
#include <algorithm>
#include <vector>

#include "chains.h"
#include "frame.h"
#include "mesh_reads.h"
#include "loops.h"
#include "toolkit.h"

#include "host/script/value.h"

using namespace loops_detail;

namespace {

constexpr float kDegToRad = 0.017453292f;

Point3 Pos(const MNMesh& m, int v) { return m.P(v); }

// The chain edges of vertex x: the edges of its incident-edge list (stored order) that belong to
// the chain.
std::vector<int> ChainEdgesAt(const MNMesh& m, const BitArray& chain, int x) {
    std::vector<int> out;
    const Tab<int>* list = VertEdgeList(m, x);
    if (!list) return out;
    for (int k = 0; k < list->Count(); ++k)
        if (chain.Test((*list)[k])) out.push_back((*list)[k]);
    return out;
}

bool OpenEnd(const EdgeChain& chain, int i) {
    return !chain.closed && (i == 0 || i == chain.verts.Count() - 1);
}

// The entry's neighbours along the chain: the other end of its first chain edge (a) and of its
// last one (b). False when the vertex has fewer than two chain edges.
bool ChainNeighbours(const MNMesh& m, const BitArray& chain, int x, int& a, int& b) {
    const std::vector<int> edges = ChainEdgesAt(m, chain, x);
    if (edges.size() < 2) return false;
    a = m.E(edges.front())->OtherVert(x);
    b = m.E(edges.back())->OtherVert(x);
    return true;
}

// Turning about the circle's axis: `toFrame` = MatrixFromNormal(w) * Inverse(K); T(angle) is the
// Z row of toFrame, turned about Z by `radians`, then taken back through K: w turned about the
// axis (K's Z row).
Point3 Turn(const Matrix3& toFrame, const Matrix3& K, float radians) {
    Matrix3 m = toFrame;
    m.RotateZ(radians);
    return (m * K).GetRow(2);
}

}  // namespace

bool loops_detail::CircleLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc) {
    const MNMesh& mesh = *call.mesh;
    const int n = chain.verts.Count();
    if (n < 2) return true;

    // Start at the lowest-index selected chain vertex when there is one in the walk.
    std::vector<int> v(chain.verts.begin(), chain.verts.end());
    for (int x : ChainVertices(mesh, chain)) {
        if (!mesh.V(x)->GetFlag(MN_SEL)) continue;
        const auto at = std::find(v.begin(), v.end(), x);
        if (at != v.end()) std::rotate(v.begin(), at, v.end());
        break;
    }
    auto p = [&](int i) { return Pos(mesh, v[static_cast<size_t>(i)]); };

    Point3 sum;
    for (int i = 0; i < n; ++i) sum += p(i);
    const Point3 c = sum * (1.0f / static_cast<float>(n));
    const float r = Length(c - p(0));

    // Axis: the mean of the turning normals of consecutive pairs, oriented like the first.
    Point3 m0, axis;
    for (int i = 0; i + 1 < n; ++i) {
        Point3 m = Normalize(Normalize(c - p(i)) ^ Normalize(p(i + 1) - p(i)));
        if (i == 0)
            m0 = m;
        else if (m % m0 < 0.0f)
            m = -m;
        axis += m;
    }
    const Point3 N = Normalize(axis);
    // A chain without a plane (straight, or two vertices) has no circle to lie on: it keeps
    // its place.
    if (N.LengthSquared() == 0.0f) return true;

    const float step = 360.0f / static_cast<float>(chain.closed ? n : n - 1);
    Matrix3 K;
    MatrixFromNormal(N, K);
    K.SetRow(3, c);
    const Point3 w = Normalize(p(0) - c);
    const Point3 w1 = Normalize(p(1) - c);
    Matrix3 W;
    MatrixFromNormal(w, W);
    const Matrix3 toFrame = W * Inverse(K);

    // Lay the circle out in the direction that brings the first step nearer to v[1].
    const float s = (w1 % Turn(toFrame, K, -step * kDegToRad)) >
                            (w1 % Turn(toFrame, K, step * kDegToRad))
                        ? -step
                        : step;
    for (int i = 0; i < n; ++i) {
        const float radians = static_cast<float>(i) * s * kDegToRad;
        acc.Propose(v[static_cast<size_t>(i)], c + Turn(toFrame, K, radians) * r);
    }
    return true;
}

bool loops_detail::RelaxLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc) {
    const MNMesh& mesh = *call.mesh;
    for (int i = 0; i < chain.verts.Count(); ++i) {
        const int x = chain.verts[i];
        const std::vector<int> edges = ChainEdgesAt(mesh, *chain.edges, x);
        // Open ends and vertices with fewer than two chain edges stay where they are.
        if (OpenEnd(chain, i) || edges.size() < 2) {
            acc.Propose(x, Pos(mesh, x));
            continue;
        }
        // The mean of the midpoints of the vertex's chain edges.
        Point3 mids;
        for (int e : edges) {
            const MNEdge& edge = *mesh.E(e);
            mids += (Pos(mesh, edge.v1) + Pos(mesh, edge.v2)) * 0.5f;
        }
        acc.Propose(x, mids * (1.0f / static_cast<float>(edges.size())));
    }
    return true;
}

bool loops_detail::SmoothLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc) {
    const MNMesh& mesh = *call.mesh;
    const BitArray& edges = *chain.edges;
    const int n = chain.verts.Count();

    // First pass: the mean distance of the inner vertices from their neighbours' midpoint.
    float sum = 0.0f;
    int measured = 0;
    for (int i = 0; i < n; ++i) {
        const int x = chain.verts[i];
        int a, b;
        if (OpenEnd(chain, i) || !ChainNeighbours(mesh, edges, x, a, b)) continue;
        const Point3 mid = (Pos(mesh, a) + Pos(mesh, b)) * 0.5f;
        sum += Length(Pos(mesh, x) - mid);
        ++measured;
    }
    const float mean = measured > 0 ? sum / static_cast<float>(measured) : 0.0f;

    // Second pass: each inner vertex at half the mean from its neighbours' midpoint, in its
    // own direction; ends and vertices without two chain neighbours stay.
    for (int i = 0; i < n; ++i) {
        const int x = chain.verts[i];
        int a, b;
        if (OpenEnd(chain, i) || !ChainNeighbours(mesh, edges, x, a, b)) {
            acc.Propose(x, Pos(mesh, x));
            continue;
        }
        const Point3 mid = (Pos(mesh, a) + Pos(mesh, b)) * 0.5f;
        acc.Propose(x, mid + Normalize(Pos(mesh, x) - mid) * (0.5f * mean));
    }
    return true;
}

Value* MeshWCircleLoop(Value** args, int count) {
    return ShapeEdgeChains(args, count, "MeshWCircleLoop", false, CircleLoopChain);
}

Value* MeshWRelaxLoop(Value** args, int count) {
    return ShapeEdgeChains(args, count, "MeshWRelaxLoop", false, RelaxLoopChain);
}

Value* MeshWSmoothLoop(Value** args, int count) {
    return ShapeEdgeChains(args, count, "MeshWSmoothLoop", false, SmoothLoopChain);
}
