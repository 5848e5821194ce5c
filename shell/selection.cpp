// Shared selection operations: open edges, one-step growth and shrink, the strict level
// conversion, loops across n-gons, loop runs, and the Editable Poly selection write.
#include <algorithm>
#include <vector>

#include "frame.h"
#include "restore.h"
#include "toolkit.h"
#include "toolkit_internal.h"

#include "host/scene/poly.h"
#include "host/undo/hold.h"

using namespace shell_detail;

BitArray GetOpenEdges(const MNMesh& mesh) {
    const int ne = EdgeCount(mesh);
    BitArray out(ne);
    for (int i = 0; i < ne && i < static_cast<int>(mesh.e.size()); ++i) {
        const MNEdge& e = *mesh.E(i);
        if (!e.GetFlag(MN_DEAD) && e.f2 == -1) out.SetIfInside(i);
    }
    return out;
}

// ---- growth and shrink --------------------------------------------------------------------------

BitArray GrowSelection(int level, const MNMesh& mesh, const BitArray& sel) {
    BitArray out(sel);
    switch (level) {
        case 1:
            for (int i = 0; i < EdgeCount(mesh); ++i) {
                const MNEdge& e = *mesh.E(i);
                const bool a = sel.Test(e.v1), b = sel.Test(e.v2);
                if (a && !b) out.SetIfInside(e.v2);
                if (b && !a) out.SetIfInside(e.v1);
            }
            break;
        case 2: {
            const BitArray ends = EdgesToVerts(mesh, sel);
            for (int i = 0; i < EdgeCount(mesh); ++i)
                if (!sel.Test(i) && AnyEndIn(*mesh.E(i), ends)) out.SetIfInside(i);
            break;
        }
        case 3: {
            const BitArray corners = FacesToVerts(mesh, sel);
            for (int i = 0; i < FaceCount(mesh); ++i)
                if (!sel.Test(i) && AnyCornerIn(*mesh.F(i), corners)) out.SetIfInside(i);
            break;
        }
        default:
            break;
    }
    return out;
}

BitArray ShrinkSelection(int level, const MNMesh& mesh, const BitArray& sel) {
    BitArray out(sel);
    switch (level) {
        case 1:
            for (int i = 0; i < EdgeCount(mesh); ++i) {
                const MNEdge& e = *mesh.E(i);
                if (sel.Test(e.v1) != sel.Test(e.v2)) {
                    out.ClearIfInside(e.v1);
                    out.ClearIfInside(e.v2);
                }
            }
            break;
        case 2: {
            // Ends of the unset edges.
            BitArray rim(VertCount(mesh));
            for (int i = 0; i < EdgeCount(mesh); ++i)
                if (!sel.Test(i)) AddEnds(*mesh.E(i), rim);
            for (int i = 0; i < EdgeCount(mesh); ++i)
                if (AnyEndIn(*mesh.E(i), rim)) out.ClearIfInside(i);
            break;
        }
        case 3: {
            // Corners of the unset faces.
            BitArray rim(VertCount(mesh));
            for (int i = 0; i < FaceCount(mesh); ++i)
                if (!sel.Test(i)) AddCorners(*mesh.F(i), rim);
            for (int i = 0; i < FaceCount(mesh); ++i)
                if (AnyCornerIn(*mesh.F(i), rim)) out.ClearIfInside(i);
            break;
        }
        default:
            break;
    }
    return out;
}

// ---- strict conversion --------------------------------------------------------------------------

BitArray ConvertSelectionStrict(int from, int to, const MNMesh& mesh, const BitArray& sel) {
    if (from == to) return BitArray(0);
    auto allSet = [&](const Tab<int>* list) {
        if (!list) return true;
        for (int k = 0; k < list->Count(); ++k)
            if (!sel.Test((*list)[k])) return false;
        return true;
    };
    if (from == 1 && to == 2) {
        BitArray out(EdgeCount(mesh));
        for (int i = 0; i < EdgeCount(mesh); ++i) {
            const MNEdge& e = *mesh.E(i);
            if (sel.Test(e.v1) && sel.Test(e.v2)) out.SetIfInside(i);
        }
        return out;
    }
    if ((from == 1 || from == 2) && to == 3) {
        BitArray out(FaceCount(mesh));
        for (int i = 0; i < FaceCount(mesh); ++i) {
            const MNFace& f = *mesh.F(i);
            const Tab<int>& parts = from == 1 ? f.vtx : f.edg;
            const int n = from == 1 ? CornerCount(f) : SideCount(f);
            bool all = true;
            for (int k = 0; k < n && all; ++k) all = sel.Test(parts[k]);
            if (all) out.SetIfInside(i);
        }
        return out;
    }
    if ((from == 2 || from == 3) && to == 1) {
        BitArray out(VertCount(mesh));
        for (int i = 0; i < VertCount(mesh); ++i)
            if (allSet(from == 2 ? VertEdgeList(mesh, i) : VertFaceList(mesh, i))) out.SetIfInside(i);
        return out;
    }
    if (from == 3 && to == 2) {
        BitArray out(EdgeCount(mesh));
        for (int i = 0; i < EdgeCount(mesh); ++i) {
            const MNEdge& e = *mesh.E(i);
            if (sel.Test(e.f1) && e.f2 != -1 && sel.Test(e.f2)) out.SetIfInside(i);
        }
        return out;
    }
    return BitArray(0);
}

// ---- loops across n-gons ------------------------------------------------------------------------

namespace {

// An edge between two faces of which at least one has more than four sides.
bool NgonInnerEdge(const MNMesh& mesh, int edge) {
    if (!ValidEdge(mesh, edge)) return false;
    const MNEdge& e = *mesh.E(edge);
    return e.f2 != -1 && (FaceDegree(mesh, e.f1) > 4 || FaceDegree(mesh, e.f2) > 4);
}

// Breadth first from the edges in `frontier` through shared end vertices over n-gon inner edges:
// every such edge met for which `isNew(c)` holds is claimed (`claim(c)`, which must make isNew
// false) and the walk goes on from it. Each step looks only at the edges around the previous
// step's new edges.
template <typename IsNew, typename Claim>
void WalkNgonInnerEdges(const MNMesh& mesh, std::vector<int> frontier, IsNew&& isNew, Claim&& claim) {
    std::vector<int> next;
    while (!frontier.empty()) {
        next.clear();
        for (int edge : frontier) {
            const MNEdge& e = *mesh.E(edge);
            const int ends[2] = {e.v1, e.v2};
            for (int v : ends) {
                const Tab<int>* list = VertEdgeList(mesh, v);
                if (!list) continue;
                for (int k = 0; k < list->Count(); ++k) {
                    const int c = (*list)[k];
                    if (!ValidEdge(mesh, c) || !isNew(c) || !NgonInnerEdge(mesh, c)) continue;
                    claim(c);
                    next.push_back(c);
                }
            }
        }
        frontier.swap(next);
    }
}

// Grows `grown` (edge count, holding the seeds listed in `seeds`) over the n-gon inner edges
// reachable from the seeds until nothing new is reached.
void GrowAcrossNgons(const MNMesh& mesh, BitArray& grown, std::vector<int> seeds) {
    std::vector<char> seen(static_cast<size_t>(EdgeCount(mesh)), 0);
    for (int e : seeds) seen[static_cast<size_t>(e)] = 1;
    WalkNgonInnerEdges(
        mesh, std::move(seeds), [&](int c) { return !seen[static_cast<size_t>(c)]; },
        [&](int c) {
            seen[static_cast<size_t>(c)] = 1;
            grown.SetIfInside(c);
        });
}

// Labels with `id` every n-gon inner edge reachable from `seed` (itself one) through shared end
// vertices over such edges: the growth of SelectLoopAcrossNgons from that one edge.
void LabelNgonRegion(const MNMesh& mesh, int seed, int id, std::vector<int>& region) {
    region[static_cast<size_t>(seed)] = id;
    WalkNgonInnerEdges(
        mesh, std::vector<int>(1, seed), [&](int c) { return region[static_cast<size_t>(c)] < 0; },
        [&](int c) { region[static_cast<size_t>(c)] = id; });
}

}  // namespace

void SelectLoopAcrossNgons(const MNMesh& mesh, BitArray& edges) {
    BitArray loops(edges);
    mesh.SelectEdgeLoop(loops);

    BitArray grown(EdgeCount(mesh));
    std::vector<int> seeds;
    edges.ForEachSetBelow(EdgeCount(mesh), [&](int i) {
        if (NgonInnerEdge(mesh, i)) {
            grown.SetIfInside(i);
            seeds.push_back(i);
        }
    });
    if (!seeds.empty()) GrowAcrossNgons(mesh, grown, std::move(seeds));
    edges = CombineSelections(loops, grown);
}

// ---- loop runs ----------------------------------------------------------------------------------

std::vector<std::vector<int>> SplitEdgesIntoLoopRunLists(const MNMesh& mesh, const BitArray& edges,
                                                         int acrossNgons) {
    const int ne = EdgeCount(mesh);
    std::vector<std::vector<int>> runs;
    // Per-edge marks, each cleared again through the list of what was marked, so every run costs
    // only the edges it touches.
    std::vector<char> covered(static_cast<size_t>(ne), 0);
    std::vector<char> inLoop(static_cast<size_t>(ne), 0);
    std::vector<char> visited(static_cast<size_t>(ne), 0);
    std::vector<int> loopEdges, walked, runEdges;

    // Across n-gons the loop of j is the host's loop of j and, when j lies next to an n-gon, the
    // region of n-gon inner edges connected to it. That region is the same for every edge in it,
    // so each region is labelled once (on first need) instead of grown again for every run.
    std::vector<int> region;
    int regions = 0;
    if (acrossNgons) region.assign(static_cast<size_t>(ne), -1);

    edges.ForEachSetBelow(ne, [&](int j) {
        if (covered[static_cast<size_t>(j)]) return;

        // j's loop, followed step by step as the host's loop selection does for one edge.
        loopEdges.assign(1, j);
        inLoop[static_cast<size_t>(j)] = 1;
        const bool dead = mesh.E(j)->GetFlag(MN_DEAD);
        BitArray deadLoop;
        if (dead && acrossNgons) {
            // A dead edge is in no vertex's list: grow it on its own.
            deadLoop.SetSize(ne);
            deadLoop.Set(j);
            SelectLoopAcrossNgons(mesh, deadLoop);
        } else if (!dead) {
            const MNEdge& ej = *mesh.E(j);
            for (int end : {ej.v1, ej.v2}) {
                int cur = j, vert = end;
                for (;;) {
                    const int next = mesh.EdgeLoopNext(cur, vert);
                    if (next < 0 || next >= ne || inLoop[static_cast<size_t>(next)]) break;
                    inLoop[static_cast<size_t>(next)] = 1;
                    loopEdges.push_back(next);
                    vert = mesh.E(next)->OtherVert(vert);
                    cur = next;
                }
            }
        }
        int jRegion = -1;
        if (acrossNgons && !dead && NgonInnerEdge(mesh, j)) {
            if (region[static_cast<size_t>(j)] < 0) LabelNgonRegion(mesh, j, regions++, region);
            jRegion = region[static_cast<size_t>(j)];
        }
        // The selected edges of j's loop.
        auto selectedInLoop = [&](int e) {
            if (!edges.Test(e)) return false;
            if (dead && acrossNgons) return deadLoop.Test(e);
            return inLoop[static_cast<size_t>(e)] != 0 ||
                   (jRegion >= 0 && region[static_cast<size_t>(e)] == jRegion);
        };

        runEdges.assign(1, j);
        covered[static_cast<size_t>(j)] = 1;
        const MNEdge& start = *mesh.E(j);
        for (int end : {start.v1, start.v2}) {
            walked.assign(1, j);
            visited[static_cast<size_t>(j)] = 1;
            int previous = j, vert = end;
            for (;;) {
                const Tab<int>* list = VertEdgeList(mesh, vert);
                int found = -1;
                if (list) {
                    for (int k = 0; k < list->Count(); ++k) {
                        const int e = (*list)[k];
                        if (e == previous || !ValidEdge(mesh, e) || visited[static_cast<size_t>(e)]) continue;
                        if (selectedInLoop(e)) {
                            found = e;
                            break;
                        }
                    }
                }
                if (found < 0) break;
                visited[static_cast<size_t>(found)] = 1;
                walked.push_back(found);
                runEdges.push_back(found);
                covered[static_cast<size_t>(found)] = 1;
                previous = found;
                vert = mesh.E(found)->OtherVert(vert);
            }
            for (int e : walked) visited[static_cast<size_t>(e)] = 0;
        }
        for (int e : loopEdges) inLoop[static_cast<size_t>(e)] = 0;
        std::sort(runEdges.begin(), runEdges.end());
        runEdges.erase(std::unique(runEdges.begin(), runEdges.end()), runEdges.end());
        runs.push_back(runEdges);
    });
    return runs;
}

std::vector<BitArray> SplitEdgesIntoLoopRuns(const MNMesh& mesh, const BitArray& edges,
                                             int acrossNgons) {
    const std::vector<std::vector<int>> lists = SplitEdgesIntoLoopRunLists(mesh, edges, acrossNgons);
    std::vector<BitArray> runs;
    runs.reserve(lists.size());
    for (const std::vector<int>& list : lists) {
        BitArray run(EdgeCount(mesh));
        for (int e : list) run.SetIfInside(e);
        runs.push_back(std::move(run));
    }
    return runs;
}

// ---- Editable Poly selection write --------------------------------------------------------------

namespace {

template <typename Elements>
void WriteFlags(Elements& elements, int count, const BitArray& sel) {
    for (int i = 0; i < count; ++i) elements[static_cast<size_t>(i)].SetFlag(MN_SEL, sel.Test(i));
}

}  // namespace

void shell_detail::WriteSelectedFlags(MNMesh& mesh, int level, const BitArray& sel) {
    switch (level) {
        case 1: WriteFlags(mesh.v, VertCount(mesh), sel); break;
        case 2: WriteFlags(mesh.e, EdgeCount(mesh), sel); break;
        case 3: WriteFlags(mesh.f, FaceCount(mesh), sel); break;
        default: break;
    }
}

void ApplySelection(SceneNode* node, PolyObjectInterface* poly, MNMesh& mesh, int level,
                    const BitArray& sel) {
    SettleDragPreviews(&mesh, poly, nullptr);
    if (theHold.Holding()) theHold.Put(new MeshWSelectRestore(node, poly, &mesh, level));
    WriteSelectedFlags(mesh, level, sel);
    if (poly) poly->NotifyPolyChanged(16);
}
