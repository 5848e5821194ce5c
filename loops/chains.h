// Edge-chain framework of the loop-shaping tools: the selected edges split into chains along
// their loops, each chain's vertices ordered into a walk, one position proposed per walk entry
// by the tool, the proposals averaged per vertex and written back as one undoable change.
//
// Used only by the loop-shaping family files (splines.cpp, shaping.cpp) and their tests.
#pragma once

#include <functional>
#include <vector>

#include "frame.h"
#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/core/tab.h"
#include "host/core/types.h"
#include "host/mesh/mnmesh.h"

class Value;

namespace loops_detail {

// ---- chain routines -----------------------------------------------------------------------

// The distinct end vertices of the chain's edges (edges below the edge count, ends inside the
// mesh), in increasing index order.
std::vector<int> ChainVertexList(const MNMesh& mesh, const BitArray& chain);

// The chain's vertices in walking order; `closed` is set to 1 or 0. An open chain (at least two
// vertices with exactly one chain edge) is walked from its lowest-index end; otherwise the walk
// starts at the chain's lowest-index vertex and `closed` is 1. Each step leaves the current
// vertex along its highest-index chain edge not yet walked; where none is left the walk stays,
// so the list always has one entry per chain vertex (a branching chain ends in repetitions of
// the vertex where the walk stopped). An empty chain gives an empty list with `closed` 1.
// Cost: the chain's edges and the valences along it (plus one scan of the chain's bits).
Tab<int> OrderChainVertices(const MNMesh& mesh, const BitArray& chain, int& closed);

// One length per consecutive pair of the list v (v.Count() - 1 entries), each also added to
// `total` (not reset). halfSpan 0: |p[v[i]] - p[v[i+1]]|. halfSpan nonzero, first rule that
// applies: v[i] marked and i != 0: half the chord |p[v[i-1]] - p[v[i+1]]|; v[i+1] marked and
// i + 1 != last: half the chord |p[v[i]] - p[v[i+2]]|; else the plain length. `marked` is a
// vertex set (clear beyond its end); only the list's vertices are looked up in it.
Tab<float> ChainSegmentLengths(const MNMesh& mesh, const Tab<int>& v, float& total,
                               const BitArray& marked, int halfSpan);

// Per-vertex sum and count of proposed positions, kept for the chain vertices only (the end
// vertices of the split edge set). The final position of a vertex is sum * (1 / count); a vertex
// without proposals is not written. A proposal that is not finite, or for a vertex outside the
// chain vertices, is dropped, so no non-finite position is ever written.
class PositionAccumulator {
public:
    struct Record {
        Point3 sum;
        float count = 0.0f;
    };

    // `chainVerts`: the vertex set of the chain vertices (bits below the mesh's vertex count).
    PositionAccumulator(const MNMesh& mesh, const BitArray& chainVerts);

    void Propose(int vert, const Point3& pos);
    // The record of a chain vertex; null for any other vertex.
    const Record* Find(int vert) const;
    // The mean of every vertex with at least one proposal, in increasing vertex order.
    std::vector<VertexMove> Means() const;

private:
    std::vector<int> verts_;  // increasing
    std::vector<Record> records_;
};

// ---- the shaping skeleton -----------------------------------------------------------------

// What a shaping step may read about the call.
struct ChainCall {
    const PolyEditTarget* target = nullptr;
    const MNMesh* mesh = nullptr;
    Value** args = nullptr;
    int count = 0;
    const char* fn = "";
    // Object-to-world transform of the node and its inverse (identity for object-space tools),
    // and the time they were read at.
    Matrix3 tm, inv;
    TimeValue time = 0;

    // The mesh's vertex selection (selected flags), read on first use and kept for the call.
    const BitArray& VertexSelection() const;

private:
    mutable BitArray vertexSelection_;
    mutable bool vertexSelectionRead_ = false;
};

// One chain: its edge set, its ordered vertex list and (when the skeleton made the chain) its
// vertices in increasing order, as ChainVertexList gives them.
struct EdgeChain {
    const BitArray* edges = nullptr;
    Tab<int> verts;
    int closed = 0;
    std::vector<int> vertList;  // empty: not filled in, see ChainVertices
};

// The chain's vertices in increasing order: its vertList, else ChainVertexList of its edges.
std::vector<int> ChainVertices(const MNMesh& mesh, const EdgeChain& chain);

// A tool's shaping step for one chain: proposes one position per entry of the ordered list.
// Returning false ends the whole call with `undefined` and nothing written.
using ChainShaper = std::function<bool(const ChainCall&, const EdgeChain&, PositionAccumulator&)>;

// The shaping steps of the six tools (splines.cpp: world space; shaping.cpp: object space).
// Space: even spacing along a smooth curve through the chain (a failing spline is reported and
// the chain's remaining samples skipped). Curve and Straight: false at a closed chain; `even`
// (argument 3) converted after the curve is built. Circle: a chain without a turning axis
// proposes nothing. Relax and Smooth: open ends and vertices with fewer than two chain edges
// propose their own position.
bool SpaceLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc);
bool CurveLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc);
bool StraightLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc);
bool CircleLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc);
bool RelaxLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc);
bool SmoothLoopChain(const ChainCall& call, const EdgeChain& chain, PositionAccumulator& acc);

// The shared body of the six loop-shaping tools: frame; for world-space tools the node's
// transform; argument 1 (acrossNgons); the edge selection; argument 2 (expandFirst: the edges
// grown to full loops and written back as the edge selection without a refresh, on the Editable
// Poly path after a selection record of its own while holding); the chains; the shaping step per
// chain with a non-empty walk; the vertex write-back of the means. A failure of the modifier's
// vertex writes prints "Error in setvert\n" to the listener and the call still returns `ok`.
// Returns `undefined` without an edited object, without chains, or when `shape` says so.
Value* ShapeEdgeChains(Value** args, int count, const char* fn, bool worldSpace,
                       const ChainShaper& shape, bool takesEven = false);

}  // namespace loops_detail
