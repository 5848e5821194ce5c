// The host's topology operations on MNMesh, each a recipe of local face changes. Their in-place
// paths live in topology_in_place.cpp, compaction in compaction.cpp.
#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "mesh/topology_internal.h"

using namespace mnmesh_internal;

namespace {

// Disjoint sets over integers that join on first use. The root is the smallest member of its set,
// which RemoveEdges relies on when it takes a root as the lowest face of a group.
struct UnionFind {
    std::unordered_map<int, int> parent;
    int Find(int x) {
        auto it = parent.find(x);
        if (it == parent.end()) {
            parent[x] = x;
            return x;
        }
        int r = x;
        while (parent[r] != r) r = parent[r];
        // Second pass: points each entry on the path straight at the root, so later lookups are
        // short.
        while (parent[x] != r) {
            const int n = parent[x];
            parent[x] = r;
            x = n;
        }
        return r;
    }
    void Join(int a, int b) {
        a = Find(a);
        b = Find(b);
        // Hanging the larger root under the smaller keeps the root the minimum: joining 5 with 9
        // and then 9 with 2 leaves 2 as the root of all three.
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
};

// Takes back the vertex appended last, after the faces meant to use it were refused.
void DropLastVert(MNMesh& m) {
    // The three vectors run parallel and shrink together. This holds only while no edge or face
    // names the last vertex, which is the case after a refusal by ApplyFaceChanges, as it then
    // changes nothing.
    m.v.pop_back();
    m.vedg.pop_back();
    m.vfac.pop_back();
    m.numv = static_cast<int>(m.v.size());
}

// The map vertices of a new vertex at the centre of face `cur`: in each channel the face uses,
// the mean of the map vertices of every `step`-th corner from corner 0 (over n / step corners).
void AddCentreMapVerts(const MNMesh& m, const FaceChange& cur, int step, FaceEdit& edit) {
    const int n = static_cast<int>(cur.corners.size());
    edit.newMapVerts.resize(static_cast<size_t>(m.MNum()));
    for (int ch = 0; ch < m.MNum(); ++ch) {
        const std::vector<int>& mc = cur.mapCorners[static_cast<size_t>(ch)];
        // An empty corner list marks a channel that is not in use; its entry in newMapVerts stays
        // empty too.
        if (mc.empty()) continue;
        const MNMap* map = m.M(ch);
        Point3 uv(0.0f, 0.0f, 0.0f);
        // With step 2 on a face of 8 corners this adds corners 0, 2, 4 and 6 and divides by 4,
        // which leaves the side midpoints out of the mean.
        for (size_t k = 0; k < mc.size(); k += static_cast<size_t>(step)) {
            const int t = mc[k];
            if (t >= 0 && t < map->numv) uv += map->v[static_cast<size_t>(t)];
        }
        // The first and only entry of the channel, so the callers name it with NewMapRef(0), which
        // is -2.
        edit.newMapVerts[static_cast<size_t>(ch)].push_back(uv / static_cast<float>(n / step));
    }
}

// The outer boundary of a group of faces once `removed` edges between them are gone, as corners
// with the face and corner each comes from. False when it is not one simple cycle (a hole, or a
// vertex met twice).
bool GroupBoundary(const MNMesh& m, const std::vector<int>& faces,
                   const std::unordered_set<int>& removed, std::vector<Corner>& out) {
    out.clear();
    std::unordered_map<int, Corner> from;  // start vertex -> corner
    int lowest = faces[0];
    for (int g : faces) lowest = std::min(lowest, g);
    int total = 0;
    for (int g : faces) {
        const MNFace& fc = m.f[static_cast<size_t>(g)];
        for (int k = 0; k < fc.deg; ++k) {
            if (removed.count(fc.edg[k])) continue;
            // Each kept side is filed under its start vertex. A second side starting at the same
            // vertex means the outline touches itself there, and the walk could not tell which one
            // to follow.
            if (!from.emplace(fc.vtx[k], Corner{fc.vtx[k], g, k}).second) return false;
            ++total;
        }
    }
    if (total < 3) return false;
    const MNFace& low = m.f[static_cast<size_t>(lowest)];
    int start = -1;
    // The walk starts at the first kept side of the lowest face, so the order of the merged
    // corners does not depend on the order of `faces`. If that face has no kept side, the group is
    // refused.
    for (int k = 0; k < low.deg && start < 0; ++k)
        if (!removed.count(low.edg[k])) start = low.vtx[k];
    if (start < 0) return false;
    int cur = start;
    do {
        auto it = from.find(cur);
        if (it == from.end()) return false;
        out.push_back(it->second);
        const MNFace& fc = m.f[static_cast<size_t>(it->second.face)];
        // The end of one side is the start vertex of the next, which leads across to the
        // neighbouring face without looking at edges.
        cur = fc.vtx[(it->second.pos + 1) % fc.deg];
        // Stops a walk that runs into a cycle not containing `start`, which would never come back
        // to it.
        if (static_cast<int>(out.size()) > total) return false;
    } while (cur != start);
    // A shorter walk means that further outlines exist. A 3 by 3 grid of quads without its centre
    // has 12 outer and 4 inner sides; the walk covers one outline, never all 16, so the ring is
    // refused.
    return static_cast<int>(out.size()) == total;
}

}  // namespace

namespace mnmesh_internal {

// Turns the group into one face with the given outline. The lowest face survives under its index
// with its own flags and other attributes, and the rest die. All of it goes into one edit, so a
// refusal returns false and leaves the mesh as it was.
bool MergeGroup(MNMesh& m, const std::vector<int>& faces, const std::vector<Corner>& boundary) {
    int lowest = faces[0];
    bool anySel = false;
    for (int g : faces) {
        lowest = std::min(lowest, g);
        // The merged face is selected if any face of the group was, not only the one that
        // survives.
        anySel = anySel || m.f[static_cast<size_t>(g)].GetFlag(MN_SEL);
    }
    FaceEdit edit;
    FaceChange merged = CurrentFace(m, lowest);
    merged.corners.clear();
    for (auto& mc : merged.mapCorners) mc.clear();
    const int nch = m.MNum();
    merged.mapCorners.assign(static_cast<size_t>(nch), std::vector<int>());
    for (const Corner& c : boundary) {
        merged.corners.push_back(c.vert);
        for (int ch = 0; ch < nch; ++ch) {
            if (!InUse(m, ch)) continue;
            const MNMapFace* mf = m.MF(ch, c.face);
            const bool ok = mf && mf->deg == m.f[static_cast<size_t>(c.face)].deg;
            // Each corner takes its map vertex from the face it came from, so seams along the
            // outline survive. Where that map face does not fit, the edit is asked to find one for
            // the vertex.
            merged.mapCorners[static_cast<size_t>(ch)].push_back(ok ? mf->tv[c.pos] : kMapReuse);
        }
    }
    if (anySel) merged.flags |= MN_SEL;
    edit.faces.push_back(merged);
    for (int g : faces) {
        if (g == lowest) continue;
        FaceChange gone;
        // A change that names a face but gives no corners makes that face die.
        gone.face = g;
        edit.faces.push_back(gone);
    }
    return ApplyFaceChanges(m, edit);
}

// Breadth-first walk over faces, crossing only the listed edges. `out` serves as both queue and
// result, so the seed comes first; it is indexed rather than iterated because it grows inside the
// loop.
std::vector<int> Component(const MNMesh& m, int seed, const std::unordered_set<int>& edges) {
    std::vector<int> out{seed};
    std::unordered_set<int> seen{seed};
    for (size_t i = 0; i < out.size(); ++i) {
        const MNFace& fc = m.f[static_cast<size_t>(out[i])];
        for (int k = 0; k < fc.deg; ++k) {
            if (!edges.count(fc.edg[k])) continue;
            const int other = m.e[static_cast<size_t>(fc.edg[k])].OtherFace(out[i]);
            if (other >= 0 && seen.insert(other).second) out.push_back(other);
        }
    }
    return out;
}

// Used when a whole group cannot be merged. The first pass only decides, without changing the
// mesh: it takes the edges in order and keeps each one whose merged region still has a simple
// outline. The second pass merges the regions. The outcome therefore depends on the order of `ge`.
int RemoveEdgesOneByOne(MNMesh& m, const std::vector<int>& ge) {
    int removed = 0;
    std::vector<Corner> boundary;
    std::unordered_set<int> accepted;
    for (int ed : ge) {
        accepted.insert(ed);
        std::vector<int> sub = Component(m, m.e[static_cast<size_t>(ed)].f1, accepted);
        std::unordered_set<int> subEdges;
        for (int x : accepted) {
            const MNEdge& xe = m.e[static_cast<size_t>(x)];
            // Checking f1 is enough: Component crosses accepted edges, so the face on the other
            // side is in the region as well.
            if (std::find(sub.begin(), sub.end(), xe.f1) != sub.end()) subEdges.insert(x);
        }
        // A rejected edge leaves the set at once, so that it does not count against later ones.
        // Around a closed ring of faces it is the edge closing the ring that gets rejected.
        if (!GroupBoundary(m, sub, subEdges, boundary)) accepted.erase(ed);
    }
    std::unordered_set<int> done;
    for (int ed : ge) {
        if (!accepted.count(ed) || done.count(ed)) continue;
        std::vector<int> sub = Component(m, m.e[static_cast<size_t>(ed)].f1, accepted);
        std::unordered_set<int> subEdges;
        for (int x : accepted) {
            const MNEdge& xe = m.e[static_cast<size_t>(x)];
            if (std::find(sub.begin(), sub.end(), xe.f1) != sub.end()) subEdges.insert(x);
        }
        // Marks the region's edges even if the merge below is refused, so that it is tried once
        // and not again for each of its edges.
        for (int x : subEdges) done.insert(x);
        if (GroupBoundary(m, sub, subEdges, boundary) && MergeGroup(m, sub, boundary))
            removed += static_cast<int>(subEdges.size());
    }
    return removed;
}

}  // namespace mnmesh_internal

// The incidence lists grow with the vertex array, since they are indexed by vertex without a
// check. The new vertex belongs to no edge or face until an edit uses it.
int MNMesh::NewVert(const Point3& p) {
    MNVert nv;
    nv.p = p;
    v.push_back(nv);
    vedg.emplace_back();
    vfac.emplace_back();
    numv = static_cast<int>(v.size());
    return numv - 1;
}

// Leaves the face number at -1, which asks the edit for a new face. Bad corners and edges that
// already have two faces are turned down there, and the result is then -1 with the mesh unchanged.
int MNMesh::CreateFace(int count, const int* corners) {
    if (count < 3 || !corners) return -1;
    FaceEdit edit;
    FaceChange c;
    c.corners.assign(corners, corners + count);
    edit.faces.push_back(c);
    std::vector<int> created;
    if (!ApplyFaceChanges(*this, edit, &created) || created.empty()) return -1;
    return created[0];
}

void MNMesh::DeleteFaceSet(const BitArray& faces, bool deleteIsoVerts) {
    FaceEdit edit;
    std::vector<int> corners;
    const int n = std::min(numf, faces.GetSize());
    for (int i = faces.NextSet(0); i >= 0 && i < n; i = faces.NextSet(i + 1)) {
        if (f[static_cast<size_t>(i)].GetFlag(MN_DEAD)) continue;
        FaceChange gone;
        gone.face = i;
        edit.faces.push_back(gone);
        const MNFace& fc = f[static_cast<size_t>(i)];
        // Copied before the edit, because a deleted face no longer has corners afterwards.
        corners.insert(corners.end(), fc.vtx.begin(), fc.vtx.end());
    }
    if (edit.faces.empty() || !ApplyFaceChanges(*this, edit)) return;
    if (!deleteIsoVerts) return;
    for (int x : corners) {
        MNVert& vx = v[static_cast<size_t>(x)];
        // Only corners of the deleted faces are looked at, so vertices that were isolated before
        // stay alive. The assignment replaces the whole flag word and so drops selection and
        // hiding as well.
        if (vfac[static_cast<size_t>(x)].Count() == 0 && vedg[static_cast<size_t>(x)].Count() == 0) vx.flags = MN_DEAD;
    }
}

void MNMesh::DeleteFlaggedFaces(unsigned flag, bool deleteIsoVerts) {
    BitArray set;
    getFacesByFlag(set, flag);
    DeleteFaceSet(set, deleteIsoVerts);
}

namespace {

// The triangulation of `fc` after a new corner is inserted between corners k and k + 1: the
// triangle on that side is split at the new corner and every other triangle is kept, so that
// dividing one edge many times costs time linear in the face's degree per division. False when
// the face's triangulation has no triangle on that side (it is then triangulated afresh).
bool SplitTriangulationAt(const MNFace& fc, int k, std::vector<int>& out) {
    const int n = fc.deg;
    if (n < 3) return false;
    Tab<int> tri;
    fc.GetTriangles(tri);
    const int a = k, b = (k + 1) % n;
    // Corners after k move up by one to make place for the new corner at k + 1. For a division of
    // the last side no corner moves, and the new one goes to the end.
    auto renumber = [&](int x) { return x > k ? x + 1 : x; };
    const int added = k + 1;
    out.clear();
    out.reserve(static_cast<size_t>(tri.Count()) + 3);
    bool split = false;
    for (int t = 0; t + 2 < tri.Count(); t += 3) {
        const int c[3] = {tri[t], tri[t + 1], tri[t + 2]};
        int side = -1;
        // Looks for the triangle that has the divided side in the face's own direction. Once one
        // is split, the others are only renumbered.
        for (int j = 0; j < 3 && !split; ++j)
            if (c[j] == a && c[(j + 1) % 3] == b) side = j;
        if (side < 0) {
            for (int j = 0; j < 3; ++j) out.push_back(renumber(c[j]));
            continue;
        }
        const int opposite = renumber(c[(side + 2) % 3]);
        const int ra = renumber(a), rb = renumber(b);
        // For a quad with triangles (0,1,2), (0,2,3) divided on side 1 to 2, the new corner is 2
        // and old 2 and 3 become 3 and 4. The result is (1,2,0), (2,3,0), (0,3,4): three triangles
        // for five corners.
        out.insert(out.end(), {ra, added, opposite, added, rb, opposite});
        split = true;
    }
    return split;
}

}  // namespace


// Inserts a vertex at `fraction` of the way from v1 to v2 into each face on the edge. The old
// index keeps the piece from v1 to the new vertex, and a new edge takes the rest. Returns the new
// vertex, or -1 with the mesh unchanged.
int MNMesh::DivideEdge(int edge, float fraction) {
    if (edge < 0 || edge >= nume || e[static_cast<size_t>(edge)].GetFlag(MN_DEAD)) return -1;
    if (!(fraction >= 0.0f)) fraction = 0.0f;  // also catches NaN
    if (fraction > 1.0f) fraction = 1.0f;
    if (fastEdgeDivision) {
        const int w = DivideEdgeInPlace(*this, edge, fraction);
        // -2 means that the in-place path did not take the edge, and the general path follows; any
        // other value is the final answer.
        if (w != -2) return w;
    }
    // A copy, not a reference: the ends and flags as they were are still needed for the hints
    // after the edit is put together.
    const MNEdge ed = e[static_cast<size_t>(edge)];
    const Point3 p = v[static_cast<size_t>(ed.v1)].p + (v[static_cast<size_t>(ed.v2)].p - v[static_cast<size_t>(ed.v1)].p) * fraction;
    const int w = NewVert(p);
    FaceEdit edit;
    edit.newMapVerts.resize(static_cast<size_t>(MNum()));
    const int sides[2] = {ed.f1, ed.f2};
    // Per channel: the map pair the first face runs over, and the new map vertex it got.
    std::vector<int> firstA(static_cast<size_t>(MNum()), -1), firstB(static_cast<size_t>(MNum()), -1),
        firstRef(static_cast<size_t>(MNum()), 0);
    for (int s = 0; s < 2; ++s) {
        const int face = sides[s];
        if (face < 0) continue;
        FaceChange c = CurrentFace(*this, face);
        const MNFace& fc = f[static_cast<size_t>(face)];
        const int k = fc.EdgeIndex(edge);
        if (k < 0) {
            DropLastVert(*this);
            return -1;
        }
        // The face runs from vtx[k] to vtx[k + 1] along the edge.
        const float t = fc.vtx[k] == ed.v1 ? fraction : 1.0f - fraction;
        c.corners.insert(c.corners.begin() + (k + 1), w);
        c.keepTriangles = SplitTriangulationAt(fc, k, c.triangles);
        for (int ch = 0; ch < MNum(); ++ch) {
            const size_t C = static_cast<size_t>(ch);
            std::vector<int>& mc = c.mapCorners[C];
            if (mc.empty()) continue;
            const int ta = mc[static_cast<size_t>(k)], tb = mc[static_cast<size_t>((k + 1) % fc.deg)];
            int ref;
            // The second face shares the new map vertex when it runs over the same pair backwards.
            if (s == 1 && firstRef[C] != 0 && firstA[C] == tb && firstB[C] == ta && ta >= 0) {
                ref = firstRef[C];
            } else {
                const MNMap* map = M(ch);
                std::vector<Point3>& nm = edit.newMapVerts[C];
                Point3 uv(0.0f, 0.0f, 0.0f);
                if (ta >= 0 && tb >= 0 && ta < map->numv && tb < map->numv) uv = MapLerp(*map, ta, tb, t);
                nm.push_back(uv);
                ref = NewMapRef(static_cast<int>(nm.size()) - 1);
                if (s == 0) {
                    firstRef[C] = ref;
                    firstA[C] = ta;
                    firstB[C] = tb;
                }
            }
            mc.insert(mc.begin() + (k + 1), ref);
        }
        edit.faces.push_back(c);
    }
    // The hints decide which half keeps the edge's number, and so its flags; the other half is
    // given a copy of those flags.
    EdgeHint keep;
    keep.a = ed.v1;
    keep.b = w;
    keep.reuse = edge;
    EdgeHint far;
    far.a = w;
    far.b = ed.v2;
    far.hasFlags = true;
    far.flags = ed.flags;
    edit.hints = {keep, far};
    if (!ApplyFaceChanges(*this, edit)) {
        DropLastVert(*this);
        return -1;
    }
    return w;
}

int MNMesh::ConnectVertices(const BitArray& verts) {
    // Each cut that succeeds appends one edge and none are removed, so the growth of nume is the
    // number of cuts.
    const int before = nume;
    // Only faces at set vertices can be cut; visit them in index order.
    std::vector<int> faces;
    const int nv = std::min(numv, verts.GetSize());
    for (int x = verts.NextSet(0); x >= 0 && x < nv; x = verts.NextSet(x + 1))
        faces.insert(faces.end(), vfac[static_cast<size_t>(x)].begin(), vfac[static_cast<size_t>(x)].end());
    // A face appears once for each of its set corners. The list is fixed here, so pieces made by
    // the cuts are not visited.
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    for (int i : faces) {
        if (f[static_cast<size_t>(i)].GetFlag(MN_DEAD)) continue;
        std::vector<int> sel;
        {
            // This reference ends with the block on purpose: the cuts below append faces, which
            // can move the array.
            const MNFace& fc = f[static_cast<size_t>(i)];
            for (int k = 0; k < fc.deg; ++k) {
                const int x = fc.vtx[k];
                if (x < verts.GetSize() && verts[x]) sel.push_back(x);
            }
        }
        const int k = static_cast<int>(sel.size());
        if (k < 2) continue;
        auto cut = [&](int a, int b) {
            const MNFace& fc = f[static_cast<size_t>(i)];
            // Positions are looked up anew for each cut, as the earlier cuts take corners away
            // from face i.
            SplitFace(*this, i, fc.VertIndex(a), fc.VertIndex(b), MN_SEL);
        };
        if (k == 2) {
            cut(sel[0], sel[1]);
            continue;
        }
        // Joins each set corner to the next one round the face; neighbours are refused by
        // SplitFace. The pieces cut off become new faces, so index i stays with the middle polygon
        // that holds the set corners.
        for (int j = 0; j < k; ++j) cut(sel[static_cast<size_t>(j)], sel[static_cast<size_t>((j + 1) % k)]);
        // Splits the middle polygon into triangles with a fan from the first set corner. Five set
        // corners give cuts to the third and fourth; three need none, and the loop does not run.
        for (int j = 2; j <= k - 2; ++j) cut(sel[0], sel[static_cast<size_t>(j)]);
    }
    return nume - before;
}

// Divides the set edges that share a face with another set edge, then cuts those faces between the
// new vertices. Edges without such a partner stay whole. `pinch` and `slide` are percentages, and
// the result is the number of vertices added.
int MNMesh::ConnectEdges(const BitArray& edges, int segments, int pinch, int slide) {
    if (segments < 1) segments = 1;
    pinch = std::max(-100, std::min(100, pinch));
    slide = std::max(-100, std::min(100, slide));
    auto isSet = [&](int ed) {
        return ed >= 0 && ed < edges.GetSize() && edges[ed] && !e[static_cast<size_t>(ed)].GetFlag(MN_DEAD);
    };
    // Faces with two or more set sides, and their set sides in corner order.
    const int ne = std::min(nume, edges.GetSize());
    std::vector<int> faces;
    // Filled completely before the first division, because a divided side turns into several
    // edges, of which only one keeps the set index.
    std::unordered_map<int, std::vector<int>> setSides;
    std::vector<int> qualifying;
    for (int i = edges.NextSet(0); i >= 0 && i < ne; i = edges.NextSet(i + 1)) {
        if (!isSet(i)) continue;
        bool q = false;
        for (int face : {e[static_cast<size_t>(i)].f1, e[static_cast<size_t>(i)].f2}) {
            if (face < 0) continue;
            auto it = setSides.find(face);
            if (it == setSides.end()) {
                std::vector<int> s;
                const MNFace& fc = f[static_cast<size_t>(face)];
                for (int k = 0; k < fc.deg; ++k)
                    if (isSet(fc.edg[k])) s.push_back(fc.edg[k]);
                it = setSides.emplace(face, s).first;
                if (s.size() >= 2) faces.push_back(face);
            }
            if (it->second.size() >= 2) q = true;
        }
        if (q) qualifying.push_back(i);
    }
    std::sort(faces.begin(), faces.end());
    // Divide every qualifying edge; its new vertices run from v1 to v2.
    std::vector<float> ts(static_cast<size_t>(segments));
    for (int j = 0; j < segments; ++j) {
        float t = static_cast<float>(j + 1) / static_cast<float>(segments + 1);
        // Pinch scales the distances from the middle. Three segments start at 0.25, 0.5, 0.75;
        // pinch 50 gives 0.375, 0.5, 0.625, and pinch 100 puts all at 0.5.
        t = 0.5f + (t - 0.5f) * (1.0f - static_cast<float>(pinch) / 100.0f);
        ts[static_cast<size_t>(j)] = t;
    }
    // The spacing is symmetric, so ts[0] is the free length at both ends. Slide moves the vertices
    // by at most that much and they stay on the edge: 0.25, 0.5, 0.75 with slide 100 become 0.5,
    // 0.75, 1.
    const float room = ts[0];
    for (float& t : ts) t += room * static_cast<float>(slide) / 100.0f;
    std::unordered_map<int, std::vector<int>> newVerts;
    std::unordered_map<int, std::pair<int, int>> ends;  // original ends of each divided edge
    const int before = numv;
    for (int ed : qualifying) {
        // Saved now, since the division moves the end of the edge that keeps this index.
        ends[ed] = {e[static_cast<size_t>(ed)].v1, e[static_cast<size_t>(ed)].v2};
        int piece = ed;
        float done = 0.0f;
        std::vector<int>& out = newVerts[ed];
        for (int j = 0; j < segments; ++j) {
            const float t = ts[static_cast<size_t>(j)];
            // `piece` covers only the stretch from `done` to the end of the original edge, so each
            // position is rescaled to it. For 0.25, 0.5, 0.75 the divisions are at 0.25, 1/3 and
            // 1/2. When `done` reaches 1 there is no length left to divide by.
            const float rel = done < 1.0f ? (t - done) / (1.0f - done) : 0.0f;
            const int w = DivideEdge(piece, rel);
            if (w < 0) break;
            out.push_back(w);
            // Continues on the far half. This relies on the new vertex listing the half towards v1
            // first and the half towards v2 second, so a change to that order would send the next
            // division the wrong way.
            piece = vedg[static_cast<size_t>(w)][1];
            done = t;
        }
    }
    // Cuts between the new vertices across each face.
    std::vector<int> cutEdges;
    // Cuts the first piece that has both vertices as corners. After the first cut the original
    // face is several pieces, and only one that holds both ends can take the next cut.
    auto cutIn = [&](std::vector<int>& pieces, int a, int b) {
        for (int face : pieces) {
            const MNFace& fc = f[static_cast<size_t>(face)];
            const int pa = fc.VertIndex(a), pb = fc.VertIndex(b);
            if (pa < 0 || pb < 0) continue;
            const int edgesBefore = nume;
            const int made = SplitFace(*this, face, pa, pb, MN_SEL);
            if (made >= 0) {
                pieces.push_back(made);
                for (int x = edgesBefore; x < nume; ++x) cutEdges.push_back(x);
            }
            // Returns whether or not the cut was made. Going on would be wrong after push_back,
            // which may move the vector this loop walks.
            return;
        }
    };
    for (int face : faces) {
        const std::vector<int>& sides = setSides[face];
        // Original corner order of the set sides: the face's own order before the divisions.
        std::vector<std::vector<int>> along;  // new vertices of each side in the face's winding
        for (int ed : sides) {
            std::vector<int> nv = newVerts[ed];
            const MNFace& fc = f[static_cast<size_t>(face)];
            const int from = ends[ed].first;
            const int pos = fc.VertIndex(from);
            // The face runs from v1 to v2 when the corner after v1 is the first new vertex.
            const bool forward = pos >= 0 && !nv.empty() && fc.vtx[(pos + 1) % fc.deg] == nv[0];
            // newVerts runs from v1 to v2, but one of the two faces meets the edge the other way
            // round. After this each list follows the winding of the face at hand.
            if (!forward) std::reverse(nv.begin(), nv.end());
            along.push_back(nv);
        }
        std::vector<int> pieces{face};
        if (along.size() == 2) {
            const std::vector<int>& a = along[0];
            const std::vector<int>& b = along[1];
            const size_t n = std::min(a.size(), b.size());
            // Two sides of one face run in opposite senses across it, so the lists are paired from
            // opposite ends and the cuts do not cross. Sides (10,11) and (20,21) give the cuts
            // 10-21 and 11-20.
            for (size_t i = 0; i < n; ++i) cutIn(pieces, a[i], b[n - 1 - i]);
        } else {
            std::vector<int> mid;
            for (const std::vector<int>& nv : along)
                if (!nv.empty()) mid.push_back(nv[(nv.size() - 1) / 2]);
            for (size_t i = 0; i < mid.size() && mid.size() >= 2; ++i) cutIn(pieces, mid[i], mid[(i + 1) % mid.size()]);
        }
    }
    // The edge selection is replaced by the cuts, so a following operation works on the new edges.
    for (MNEdge& ed : e) ed.ClearFlag(MN_SEL);
    for (int x : cutEdges) e[static_cast<size_t>(x)].SetFlag(MN_SEL);
    return numv - before;
}


int MNMesh::RemoveEdges(const BitArray& edges) {
    if (fastFaceMerge) {
        // A negative result means that the in-place path did not do the job, and the general path
        // below starts from the beginning.
        const int removed = RemoveEdgesInPlace(*this, edges);
        if (removed >= 0) return removed;
    }
    const int ne = std::min(nume, edges.GetSize());
    UnionFind uf;
    std::vector<int> cand;
    for (int i = edges.NextSet(0); i >= 0 && i < ne; i = edges.NextSet(i + 1)) {
        const MNEdge& ed = e[static_cast<size_t>(i)];
        // An edge with one face has nothing to merge with and is left alone.
        if (ed.GetFlag(MN_DEAD) || ed.f2 < 0) continue;
        cand.push_back(i);
        uf.Join(ed.f1, ed.f2);
    }
    // An ordered map, so groups are handled by ascending lowest face and the result is the same on
    // each run. The key doubles as the seed face for Component.
    std::map<int, std::vector<int>> groupEdges;  // root (lowest face) -> edges
    for (int i : cand) groupEdges[uf.Find(e[static_cast<size_t>(i)].f1)].push_back(i);
    int removed = 0;
    for (auto& entry : groupEdges) {
        const std::vector<int>& ge = entry.second;
        std::unordered_set<int> all(ge.begin(), ge.end());
        std::vector<int> faces = Component(*this, entry.first, all);
        std::vector<Corner> boundary;
        if (GroupBoundary(*this, faces, all, boundary)) {
            // Counts all edges of the group, or none if the merge is refused. The edges are not
            // tried one at a time in that case, only when the outline is not simple.
            if (MergeGroup(*this, faces, boundary)) removed += static_cast<int>(ge.size());
            continue;
        }
        removed += RemoveEdgesOneByOne(*this, ge);
    }
    return removed;
}


int MNMesh::RemoveVertices(const BitArray& verts) {
    const int nv = std::min(numv, verts.GetSize());
    int removed = 0;
    MergeScratch scratch;
    TwoEdgeScratch twos;
    std::vector<int> faces;
    std::vector<Corner> boundary;
    const bool fastTwos = fastVertexRemoval && InPlacePossible(*this);
    // The check goes over the edge lists, so it is made only when at least an eighth of the
    // vertices are set, for example 125 of 1000.
    if (fastTwos && verts.NumberSet() * 8 >= numv) twos.marks.uniqueEdges = EdgeListsUnique(*this);
    for (int x = verts.NextSet(0); x >= 0 && x < nv; x = verts.NextSet(x + 1)) {
        if (v[static_cast<size_t>(x)].GetFlag(MN_DEAD)) continue;
        if (fastTwos && vedg[static_cast<size_t>(x)].Count() == 2) {
            const int done = RemoveTwoEdgeVertInPlace(*this, x, twos);
            if (done > 0) {
                v[static_cast<size_t>(x)].flags = MN_DEAD;
                ++removed;
            }
            // Zero means that the vertex cannot go, and the loop moves on; a negative value leaves
            // it to the general path below.
            if (done >= 0) continue;
        }
        // Every other path may change faces and edges the in-place removal has checked.
        twos.Invalidate();
        // Copies, because the edits below rewrite the lists of this vertex while they are still
        // being used.
        const Tab<int> edgesAt = vedg[static_cast<size_t>(x)];
        const Tab<int> facesAt = vfac[static_cast<size_t>(x)];
        if (edgesAt.Count() == 0) {
            if (facesAt.Count() == 0) {
                v[static_cast<size_t>(x)].flags = MN_DEAD;
                ++removed;
            }
            continue;
        }
        if (edgesAt.Count() == 2) {
            const int ea = edgesAt[0], eb = edgesAt[1];
            const int a = e[static_cast<size_t>(ea)].OtherVert(x), b = e[static_cast<size_t>(eb)].OtherVert(x);
            // The two edges become one between a and b. If both lead to the same vertex, or a and
            // b already share an edge, that would give a degenerate or doubled edge, so the vertex
            // stays.
            if (a == b || FindEdgeFromVertToVert(a, b) >= 0) continue;
            bool ok = true;
            FaceEdit edit;
            for (int k = 0; k < facesAt.Count() && ok; ++k) {
                FaceChange c = CurrentFace(*this, facesAt[k]);
                const int pos = f[static_cast<size_t>(facesAt[k])].VertIndex(x);
                // A triangle would be left with two corners. One such face keeps the vertex, even
                // if the other could do without it.
                if (c.corners.size() <= 3 || pos < 0) ok = false;
                if (!ok) break;
                c.corners.erase(c.corners.begin() + pos);
                for (auto& mc : c.mapCorners)
                    if (!mc.empty()) mc.erase(mc.begin() + pos);
                edit.faces.push_back(c);
            }
            if (!ok) continue;
            EdgeHint h;
            h.a = a;
            h.b = b;
            // The joined edge keeps the lower of the two numbers.
            h.reuse = std::min(ea, eb);
            edit.hints.push_back(h);
            if (!ApplyFaceChanges(*this, edit)) continue;
            v[static_cast<size_t>(x)].flags = MN_DEAD;
            ++removed;
            continue;
        }
        bool inner = true;
        for (int k = 0; k < edgesAt.Count(); ++k)
            if (e[static_cast<size_t>(edgesAt[k])].f2 < 0) inner = false;
        // Faces around a border vertex do not close up, so removing its edges would not free it.
        // It is left in place.
        if (!inner) continue;
        faces.assign(facesAt.begin(), facesAt.end());
        if (fastFaceMerge) {
            scratch.Begin(*this);
            // An edge counts as marked when its entry equals the current stamp, so the marks need
            // no clearing between vertices.
            for (int ed : edgesAt)
                if (ed >= 0 && ed < nume) scratch.edgeMark[static_cast<size_t>(ed)] = scratch.stamp;
            if (!GroupBoundaryInPlace(*this, faces, scratch, boundary)) continue;
            if (!MergeGroupInPlace(*this, faces, boundary, scratch) && !MergeGroup(*this, faces, boundary)) continue;
        } else {
            std::unordered_set<int> spokes(edgesAt.begin(), edgesAt.end());
            if (!GroupBoundary(*this, faces, spokes, boundary)) continue;
            if (!MergeGroup(*this, faces, boundary)) continue;
        }
        // Reached only after the surrounding faces became one, when the vertex is no longer a
        // corner of anything. The assignment also drops its other flags.
        v[static_cast<size_t>(x)].flags = MN_DEAD;
        ++removed;
    }
    twos.Retriangulate(*this);
    return removed;
}

int MNMesh::CollapseEdges(const BitArray& edges) {
    const int ne = std::min(nume, edges.GetSize());
    UnionFind uf;
    for (int i = edges.NextSet(0); i >= 0 && i < ne; i = edges.NextSet(i + 1)) {
        const MNEdge& ed = e[static_cast<size_t>(i)];
        if (!ed.GetFlag(MN_DEAD)) uf.Join(ed.v1, ed.v2);
    }
    std::map<int, std::vector<int>> groups;
    // Find may shorten paths while this loop runs over the same map. It only changes values here,
    // as each key exists already, so the iteration stays valid.
    for (auto& entry : uf.parent) groups[uf.Find(entry.first)].push_back(entry.first);
    int removed = 0;
    for (auto& entry : groups) {
        std::vector<int>& g = entry.second;
        std::sort(g.begin(), g.end());
        // The lowest vertex survives and the others fold onto it.
        const int rep = g[0];
        std::unordered_set<int> member(g.begin(), g.end());
        Point3 mean(0.0f, 0.0f, 0.0f);
        for (int x : g) mean += v[static_cast<size_t>(x)].p;
        mean = mean / static_cast<float>(g.size());
        std::vector<int> faces;
        for (int x : g)
            for (int fi : vfac[static_cast<size_t>(x)])
                if (std::find(faces.begin(), faces.end(), fi) == faces.end()) faces.push_back(fi);
        std::sort(faces.begin(), faces.end());
        FaceEdit edit;
        for (int fi : faces) {
            FaceChange c = CurrentFace(*this, fi);
            FaceChange out = c;
            out.corners.clear();
            for (auto& mc : out.mapCorners) mc.clear();
            const size_t n = c.corners.size();
            for (size_t k = 0; k < n; ++k) {
                const int x = member.count(c.corners[k]) ? rep : c.corners[k];
                // Drops a corner that folds onto the one before it, together with its map corners,
                // so the first of the run keeps its map vertex. With 7 and 9 collapsed, face
                // (4,7,9,2) becomes (4,7,2).
                if (!out.corners.empty() && out.corners.back() == x) continue;
                out.corners.push_back(x);
                for (size_t ch = 0; ch < c.mapCorners.size(); ++ch)
                    if (!c.mapCorners[ch].empty()) out.mapCorners[ch].push_back(c.mapCorners[ch][k]);
            }
            // The same check across the end of the list: with 2 and 4 collapsed, (4,7,9,2) first
            // becomes (2,7,9,2), and then the last 2 goes.
            if (out.corners.size() > 1 && out.corners.front() == out.corners.back()) {
                out.corners.pop_back();
                for (auto& mc : out.mapCorners)
                    if (!mc.empty()) mc.pop_back();
            }
            // A triangle that lost a side has two corners left and dies. A vertex repeated at
            // corners that are not neighbours stays in the list, and the edit then refuses the
            // whole group.
            if (out.corners.size() < 3) {
                out.corners.clear();
                for (auto& mc : out.mapCorners) mc.clear();
            }
            edit.faces.push_back(out);
        }
        // Edges that fold onto one pair keep the lowest index among them.
        std::unordered_map<int, int> lowestTo;
        for (int x : g) {
            for (int ed : vedg[static_cast<size_t>(x)]) {
                const int o = e[static_cast<size_t>(ed)].OtherVert(x);
                // Edges inside the group have no other end after the collapse, so they get no
                // hint.
                if (member.count(o)) continue;
                auto it = lowestTo.find(o);
                if (it == lowestTo.end() || ed < it->second) lowestTo[o] = ed;
            }
        }
        for (auto& lt : lowestTo) {
            EdgeHint h;
            h.a = rep;
            h.b = lt.first;
            h.reuse = lt.second;
            edit.hints.push_back(h);
        }
        if (!ApplyFaceChanges(*this, edit)) continue;
        // Moved only once the edit has gone through, so a refused group keeps its shape. The mean
        // was taken from the positions before the collapse.
        v[static_cast<size_t>(rep)].p = mean;
        for (int x : g) {
            if (x == rep) continue;
            v[static_cast<size_t>(x)].flags = MN_DEAD;
            ++removed;
        }
        // Needed after the move: the edit had the old position of the surviving vertex, and a face
        // may be convex or concave differently now.
        for (int fi : faces)
            if (!f[static_cast<size_t>(fi)].GetFlag(MN_DEAD)) RetriangulateFace(fi);
    }
    return removed;
}

// Hidden elements are deselected, so later operations on the selection do not reach what cannot be
// seen. Edge and object level do nothing.
void MNMesh::HideSelection(int level) {
    if (level == MNM_SL_VERTEX) {
        for (MNVert& x : v)
            if (!x.GetFlag(MN_DEAD) && x.GetFlag(MN_SEL)) { x.SetFlag(MN_HIDDEN); x.ClearFlag(MN_SEL); }
    } else if (level == MNM_SL_FACE) {
        for (MNFace& x : f)
            if (!x.GetFlag(MN_DEAD) && x.GetFlag(MN_SEL)) { x.SetFlag(MN_HIDDEN); x.ClearFlag(MN_SEL); }
    }
}

void MNMesh::HideUnselected(int level) {
    if (level == MNM_SL_VERTEX) {
        for (MNVert& x : v)
            if (!x.GetFlag(MN_DEAD) && !x.GetFlag(MN_SEL)) x.SetFlag(MN_HIDDEN);
    } else if (level == MNM_SL_FACE) {
        for (MNFace& x : f)
            if (!x.GetFlag(MN_DEAD) && !x.GetFlag(MN_SEL)) x.SetFlag(MN_HIDDEN);
    }
}

// Vertex level shows only vertices and face level only faces; any other level shows both.
void MNMesh::UnhideAll(int level) {
    if (level != MNM_SL_FACE)
        for (MNVert& x : v) x.ClearFlag(MN_HIDDEN);
    if (level != MNM_SL_VERTEX)
        for (MNFace& x : f) x.ClearFlag(MN_HIDDEN);
}


namespace {

// Room for what a tessellation appends, so that the arrays grow once.
void ReserveFor(MNMesh& m, size_t verts, size_t edges, size_t faces) {
    // Sets capacity only and changes no counts, so a wrong estimate costs time and not
    // correctness. Map vertices are estimated at one per new vertex.
    m.v.reserve(m.v.size() + verts);
    m.vedg.reserve(m.vedg.size() + verts);
    m.vfac.reserve(m.vfac.size() + verts);
    m.e.reserve(m.e.size() + edges);
    m.f.reserve(m.f.size() + faces);
    for (int ch = 0; ch < m.MNum(); ++ch) {
        MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        map->v.reserve(map->v.size() + verts);
        map->f.reserve(map->f.size() + faces);
    }
}

}  // namespace

// Replaces each set face of n corners by n triangles around its centre. Each adds one vertex, n
// edges and n - 1 faces: 1, 4 and 3 for a quad. The limit nf is taken first, so faces appended on
// the way are not split again. Returns the number of vertices added.
int MNMesh::TessellateByFace(const BitArray& faces) {
    const int nf = std::min(numf, faces.GetSize());
    const int before = numv;
    SplitScratch marks;
    if (fastTessellation) {
        size_t verts = 0, edges = 0, pieces = 0;
        for (int i = faces.NextSet(0); i >= 0 && i < nf; i = faces.NextSet(i + 1)) {
            const MNFace& fc = f[static_cast<size_t>(i)];
            if (fc.GetFlag(MN_DEAD) || fc.deg < 3) continue;
            ++verts;
            edges += static_cast<size_t>(fc.deg);
            pieces += static_cast<size_t>(fc.deg - 1);
        }
        ReserveFor(*this, verts, edges, pieces);
        if (verts * 8 >= static_cast<size_t>(std::max(0, numf))) marks.marks.uniqueEdges = EdgeListsUnique(*this);
    }
    for (int i = faces.NextSet(0); i >= 0 && i < nf; i = faces.NextSet(i + 1)) {
        if (f[static_cast<size_t>(i)].GetFlag(MN_DEAD)) continue;
        if (fastTessellation && SplitAboutCentreInPlace(*this, i, 1, GetFaceCenter(i), marks)) continue;
        // The general path rewrites edge lists, so what was found out about them before the loop
        // is not relied on any more.
        marks.marks.uniqueEdges = false;
        // A copy of the original face, which all pieces are made from and take their attributes
        // from.
        const FaceChange cur = CurrentFace(*this, i);
        const int n = static_cast<int>(cur.corners.size());
        const int c = NewVert(GetFaceCenter(i));
        FaceEdit edit;
        AddCentreMapVerts(*this, cur, 1, edit);
        for (int k = 0; k < n; ++k) {
            FaceChange t = cur;
            // The first triangle keeps the face's index and the others are appended.
            t.face = k == 0 ? i : -1;
            t.corners = {cur.corners[static_cast<size_t>(k)], cur.corners[static_cast<size_t>((k + 1) % n)], c};
            for (size_t ch = 0; ch < cur.mapCorners.size(); ++ch) {
                const std::vector<int>& mc = cur.mapCorners[ch];
                if (mc.empty()) continue;
                // All pieces name the same new map vertex, so the centre has no seam in any
                // channel.
                t.mapCorners[ch] = {mc[static_cast<size_t>(k)], mc[static_cast<size_t>((k + 1) % n)], NewMapRef(0)};
            }
            edit.faces.push_back(t);
        }
        if (!ApplyFaceChanges(*this, edit)) {
            DropLastVert(*this);
        }
    }
    return numv - before;
}

// Divides every side of the set faces at its middle, then splits each face into one quad per
// original corner. A side shared by two set faces is divided once. An unset neighbour also gains
// the midpoint as a corner but is not split.
int MNMesh::TessellateByEdge(const BitArray& faces) {
    const int nf = std::min(numf, faces.GetSize());
    std::vector<int> set;
    std::vector<int> sides;
    for (int i = faces.NextSet(0); i >= 0 && i < nf; i = faces.NextSet(i + 1))
        if (!f[static_cast<size_t>(i)].GetFlag(MN_DEAD)) set.push_back(i);
    // The sides, ascending and distinct: marked per edge instead of sorted, unless a side lies
    // outside the edge range.
    bool marked = fastTessellation;
    if (marked) {
        std::vector<char> side(static_cast<size_t>(std::max(0, nume)), 0);
        for (int i : set)
            for (int x : f[static_cast<size_t>(i)].edg) {
                // One side out of range gives up the marks, and the sorting path below builds the
                // whole list instead.
                if (x < 0 || x >= nume) marked = false;
                if (marked) side[static_cast<size_t>(x)] = 1;
            }
        if (marked)
            for (int x = 0; x < nume; ++x)
                if (side[static_cast<size_t>(x)]) sides.push_back(x);
    }
    if (!marked) {
        for (int i : set) {
            const MNFace& fc = f[static_cast<size_t>(i)];
            sides.insert(sides.end(), fc.edg.begin(), fc.edg.end());
        }
        std::sort(sides.begin(), sides.end());
        sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    }
    const int before = numv;
    SplitScratch marks;
    if (fastTessellation) {
        size_t edges = sides.size(), pieces = 0;
        for (int i : set) {
            const int d = f[static_cast<size_t>(i)].deg;
            edges += static_cast<size_t>(d);
            pieces += static_cast<size_t>(std::max(0, d - 1));
        }
        ReserveFor(*this, sides.size() + set.size(), edges, pieces);
    }
    // Taken from the original corners, before the midpoints are inserted; centres[s] belongs to
    // set[s].
    std::vector<Point3> centres;
    for (int i : set) centres.push_back(GetFaceCenter(i));
    for (int ed : sides) {
        // A midpoint ends with up to four edges and four faces once its faces are split.
        if (fastTessellation && fastEdgeDivision && ed >= 0 && ed < nume && !e[static_cast<size_t>(ed)].GetFlag(MN_DEAD) &&
            DivideEdgeInPlace(*this, ed, 0.5f, 4) != -2)
            continue;
        DivideEdge(ed, 0.5f);
    }
    if (fastTessellation && set.size() * 8 >= static_cast<size_t>(std::max(0, numf)))
        marks.marks.uniqueEdges = EdgeListsUnique(*this);
    for (size_t s = 0; s < set.size(); ++s) {
        const int i = set[s];
        // After the divisions a face with n sides has 2n corners, so a ready face has an even
        // number of at least six. One where a side could not be divided fails the test unless its
        // count still fits.
        if (fastTessellation && f[static_cast<size_t>(i)].deg >= 6 && f[static_cast<size_t>(i)].deg % 2 == 0 &&
            SplitAboutCentreInPlace(*this, i, 2, centres[s], marks))
            continue;
        const FaceChange cur = CurrentFace(*this, i);
        const int n = static_cast<int>(cur.corners.size());
        if (n < 6 || n % 2) continue;
        marks.marks.uniqueEdges = false;
        // Added only after the corner count is accepted, so a skipped face leaves no loose vertex.
        const int c = NewVert(centres[s]);
        FaceEdit edit;
        AddCentreMapVerts(*this, cur, 2, edit);
        // Corners alternate: original corner at even positions, midpoints at odd ones.
        for (int k = 0; k < n; k += 2) {
            FaceChange q = cur;
            q.face = k == 0 ? i : -1;
            const size_t K = static_cast<size_t>(k), N = static_cast<size_t>(n);
            const size_t next = (K + 1) % N, prev = (K + N - 1) % N;
            // Divisions insert after a corner and never before corner 0, which keeps the originals
            // at even positions. A former quad with corners 0 to 7 gives (0,1,c,7), (2,3,c,1),
            // (4,5,c,3) and (6,7,c,5), each in the winding of the face.
            q.corners = {cur.corners[K], cur.corners[next], c, cur.corners[prev]};
            for (size_t ch = 0; ch < cur.mapCorners.size(); ++ch) {
                const std::vector<int>& mc = cur.mapCorners[ch];
                if (mc.empty()) continue;
                q.mapCorners[ch] = {mc[K], mc[next], NewMapRef(0), mc[prev]};
            }
            edit.faces.push_back(q);
        }
        if (!ApplyFaceChanges(*this, edit)) {
            DropLastVert(*this);
        }
    }
    return numv - before;
}
