// The host's topology operations on MNMesh, each a recipe of local face changes.
#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "mesh/mnmesh_internal.h"

using namespace mnmesh_internal;

namespace {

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
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
};

// Whether every live edge joins two distinct vertices in range, is listed in the edge lists of
// both its ends, and is the only live edge joining them (every list entry being an edge index).
// Then FindEdgeFromVertToVert(a, b) is, for any live edge joining a and b, that edge, whichever
// list it walks. The in-place paths keep this as they go (they only kill edges, keep ends, or
// join a new vertex or a pair no edge joins); the general paths are not relied on to.
bool EdgeListsUnique(const MNMesh& m) {
    if (static_cast<int>(m.v.size()) != m.numv || static_cast<int>(m.vedg.size()) != m.numv ||
        static_cast<int>(m.e.size()) != m.nume)
        return false;
    std::vector<unsigned char> listed(static_cast<size_t>(std::max(0, m.nume)), 0);
    std::vector<std::pair<int, int>> around;  // (other end, edge) of the live edges at a vertex
    for (int v = 0; v < m.numv; ++v) {
        const Tab<int>& list = m.vedg[static_cast<size_t>(v)];
        around.clear();
        for (int k = 0; k < list.Count(); ++k) {
            const int x = list[k];
            if (x < 0 || x >= m.nume) return false;
            const MNEdge& ed = m.e[static_cast<size_t>(x)];
            if (ed.GetFlag(MN_DEAD)) continue;
            if (ed.v1 == v) {
                listed[static_cast<size_t>(x)] |= 1;
            } else if (ed.v2 == v) {
                listed[static_cast<size_t>(x)] |= 2;
            } else {
                continue;
            }
            const int other = ed.v1 == v ? ed.v2 : ed.v1;
            for (const auto& o : around)
                if (o.first == other && o.second != x) return false;
            around.emplace_back(other, x);
        }
    }
    for (int x = 0; x < m.nume; ++x) {
        const MNEdge& ed = m.e[static_cast<size_t>(x)];
        if (ed.GetFlag(MN_DEAD)) continue;
        if (ed.v1 == ed.v2 || ed.v1 < 0 || ed.v2 < 0 || ed.v1 >= m.numv || ed.v2 >= m.numv) return false;
        if (listed[static_cast<size_t>(x)] != 3) return false;
    }
    return true;
}

// Takes back the vertex appended last, after the faces meant to use it were refused.
void DropLastVert(MNMesh& m) {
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
        if (mc.empty()) continue;
        const MNMap* map = m.M(ch);
        Point3 uv(0.0f, 0.0f, 0.0f);
        for (size_t k = 0; k < mc.size(); k += static_cast<size_t>(step)) {
            const int t = mc[k];
            if (t >= 0 && t < map->numv) uv += map->v[static_cast<size_t>(t)];
        }
        edit.newMapVerts[static_cast<size_t>(ch)].push_back(uv / static_cast<float>(n / step));
    }
}

bool InUse(const MNMesh& m, int ch) {
    const MNMap* map = m.M(ch);
    return map && !map->GetFlag(MN_DEAD);
}

// The outer boundary of a group of faces once `removed` edges between them are gone, as corners
// with the face and corner each comes from. False when it is not one simple cycle (a hole, or a
// vertex met twice).
struct Corner {
    int vert, face, pos;
};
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
            if (!from.emplace(fc.vtx[k], Corner{fc.vtx[k], g, k}).second) return false;
            ++total;
        }
    }
    if (total < 3) return false;
    const MNFace& low = m.f[static_cast<size_t>(lowest)];
    int start = -1;
    for (int k = 0; k < low.deg && start < 0; ++k)
        if (!removed.count(low.edg[k])) start = low.vtx[k];
    if (start < 0) return false;
    int cur = start;
    do {
        auto it = from.find(cur);
        if (it == from.end()) return false;
        out.push_back(it->second);
        const MNFace& fc = m.f[static_cast<size_t>(it->second.face)];
        cur = fc.vtx[(it->second.pos + 1) % fc.deg];
        if (static_cast<int>(out.size()) > total) return false;
    } while (cur != start);
    return static_cast<int>(out.size()) == total;
}

// Merges a group of faces into its lowest face over the boundary found above.
bool MergeGroup(MNMesh& m, const std::vector<int>& faces, const std::vector<Corner>& boundary) {
    int lowest = faces[0];
    bool anySel = false;
    for (int g : faces) {
        lowest = std::min(lowest, g);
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
            merged.mapCorners[static_cast<size_t>(ch)].push_back(ok ? mf->tv[c.pos] : kMapReuse);
        }
    }
    if (anySel) merged.flags |= MN_SEL;
    edit.faces.push_back(merged);
    for (int g : faces) {
        if (g == lowest) continue;
        FaceChange gone;
        gone.face = g;
        edit.faces.push_back(gone);
    }
    return ApplyFaceChanges(m, edit);
}

// Buffers reused by the in-place merges and boundary walks of one operation. Marks are stamped
// (a mark counts only when it equals the current stamp), so nothing is cleared between groups.
struct MergeScratch {
    // Set while the mesh is known to have unique edge lists (EdgeListsUnique): a side's edge
    // joining its two corners is then what FindEdgeFromVertToVert finds, without the search.
    bool uniqueEdges = false;
    std::vector<unsigned> faceMark, edgeMark, vertMark, wasMark, enterMark;
    std::vector<int> vertCorner;  // boundary walk: corner starting at a vertex
    unsigned stamp = 0;
    std::vector<int> slotEdge, slotOther, dropped, faces, edges;
    std::vector<Corner> corners;
    std::vector<std::pair<int, int>> leaveE, leaveF;
    std::vector<int> enterVerts;
    std::vector<int> tv;

    void Begin(const MNMesh& m) {
        if (faceMark.size() < static_cast<size_t>(m.numf)) faceMark.resize(static_cast<size_t>(m.numf), 0);
        if (edgeMark.size() < static_cast<size_t>(m.nume)) edgeMark.resize(static_cast<size_t>(m.nume), 0);
        if (vertMark.size() < static_cast<size_t>(m.numv)) {
            vertMark.resize(static_cast<size_t>(m.numv), 0);
            wasMark.resize(static_cast<size_t>(m.numv), 0);
            enterMark.resize(static_cast<size_t>(m.numv), 0);
            vertCorner.resize(static_cast<size_t>(m.numv), 0);
        }
        if (++stamp == 0) {
            std::fill(faceMark.begin(), faceMark.end(), 0u);
            std::fill(edgeMark.begin(), edgeMark.end(), 0u);
            std::fill(vertMark.begin(), vertMark.end(), 0u);
            std::fill(wasMark.begin(), wasMark.end(), 0u);
            std::fill(enterMark.begin(), enterMark.end(), 0u);
            stamp = 1;
        }
    }
};

// The incidence-list update of the general face-change path for one list: items found in
// `leave` are replaced in place by `enter` (the first one only, when given), the others removed,
// like every negative item; `enter` is appended when nothing was replaced.
void ListDiff(Tab<int>& list, const int* leave, size_t nl, int enter) {
    if (nl == 0 && enter < 0) return;
    bool used = false;
    int w = 0;
    for (int k = 0; k < list.Count(); ++k) {
        const int x = list[k];
        if (std::find(leave, leave + nl, x) != leave + nl) {
            if (enter >= 0 && !used) {
                list[w++] = enter;
                used = true;
            }
            continue;
        }
        if (x >= 0) list[w++] = x;
    }
    list.SetCount(w);
    if (enter >= 0 && !used) list.Append(enter);
}

// GroupBoundary over marked removed edges (edgeMark == stamp), with flat buffers: the same
// corners, or false in the same cases.
bool GroupBoundaryFlat(const MNMesh& m, const std::vector<int>& faces, MergeScratch& s, std::vector<Corner>& out) {
    out.clear();
    s.corners.clear();
    int lowest = faces[0];
    for (int g : faces) lowest = std::min(lowest, g);
    auto removed = [&](int ed) { return ed >= 0 && ed < m.nume && s.edgeMark[static_cast<size_t>(ed)] == s.stamp; };
    for (int g : faces) {
        const MNFace& fc = m.f[static_cast<size_t>(g)];
        for (int k = 0; k < fc.deg; ++k) {
            if (removed(fc.edg[k])) continue;
            const int x = fc.vtx[k];
            if (x < 0 || x >= m.numv) return false;
            if (s.vertMark[static_cast<size_t>(x)] == s.stamp) return false;
            s.vertMark[static_cast<size_t>(x)] = s.stamp;
            s.vertCorner[static_cast<size_t>(x)] = static_cast<int>(s.corners.size());
            s.corners.push_back(Corner{x, g, k});
        }
    }
    const int total = static_cast<int>(s.corners.size());
    if (total < 3) return false;
    const MNFace& low = m.f[static_cast<size_t>(lowest)];
    int start = -1;
    for (int k = 0; k < low.deg && start < 0; ++k)
        if (!removed(low.edg[k])) start = low.vtx[k];
    if (start < 0) return false;
    int cur = start;
    do {
        if (cur < 0 || cur >= m.numv || s.vertMark[static_cast<size_t>(cur)] != s.stamp) return false;
        const Corner& c = s.corners[static_cast<size_t>(s.vertCorner[static_cast<size_t>(cur)])];
        out.push_back(c);
        const MNFace& fc = m.f[static_cast<size_t>(c.face)];
        cur = fc.vtx[(c.pos + 1) % fc.deg];
        if (static_cast<int>(out.size()) > total) return false;
    } while (cur != start);
    return static_cast<int>(out.size()) == total;
}

// Applies MergeGroup's face changes in place: the lowest face takes the boundary corners (and
// its sides the boundary edges, turned as the general path turns them), the other faces and the
// edges between them die, and the incidence lists change item by item as there. False, with
// nothing changed, when the group is not the plain case handled here (the general path then
// decides, refusals included).
bool MergeGroupInPlace(MNMesh& m, const std::vector<int>& faces, const std::vector<Corner>& boundary,
                       MergeScratch& s) {
    const int n = static_cast<int>(boundary.size());
    if (faces.empty() || n < 3) return false;
    s.Begin(m);
    const unsigned st = s.stamp;
    int lowest = faces[0];
    bool anySel = false;
    for (int g : faces) {
        if (g < 0 || g >= m.numf) return false;
        const MNFace& fc = m.f[static_cast<size_t>(g)];
        if (fc.GetFlag(MN_DEAD) || fc.vtx.Count() != fc.deg || fc.edg.Count() != fc.deg) return false;
        if (s.faceMark[static_cast<size_t>(g)] == st) return false;
        s.faceMark[static_cast<size_t>(g)] = st;
        lowest = std::min(lowest, g);
        anySel = anySel || fc.GetFlag(MN_SEL);
    }
    auto inGroup = [&](int g) { return g >= 0 && g < m.numf && s.faceMark[static_cast<size_t>(g)] == st; };
    // Boundary corners and their sides.
    s.slotEdge.assign(static_cast<size_t>(n), -1);
    s.slotOther.assign(static_cast<size_t>(n), -1);
    for (int k = 0; k < n; ++k) {
        const Corner& c = boundary[static_cast<size_t>(k)];
        const int a = c.vert, b = boundary[static_cast<size_t>((k + 1) % n)].vert;
        if (a < 0 || a >= m.numv || m.v[static_cast<size_t>(a)].GetFlag(MN_DEAD)) return false;
        if (s.vertMark[static_cast<size_t>(a)] == st) return false;
        s.vertMark[static_cast<size_t>(a)] = st;
        if (!inGroup(c.face)) return false;
        const MNFace& fc = m.f[static_cast<size_t>(c.face)];
        if (c.pos < 0 || c.pos >= fc.deg || fc.vtx[c.pos] != a) return false;
        const int ed = fc.edg[c.pos];
        if (ed < 0 || ed >= m.nume) return false;
        if (s.uniqueEdges) {
            const MNEdge& E = m.e[static_cast<size_t>(ed)];
            if (E.GetFlag(MN_DEAD) || a == b || !((E.v1 == a && E.v2 == b) || (E.v1 == b && E.v2 == a))) return false;
        } else if (m.FindEdgeFromVertToVert(a, b) != ed) {
            return false;
        }
        if (s.edgeMark[static_cast<size_t>(ed)] == st) return false;
        s.edgeMark[static_cast<size_t>(ed)] = st;
        const MNEdge& e = m.e[static_cast<size_t>(ed)];
        const bool u1 = e.f1 >= 0 && !inGroup(e.f1), u2 = e.f2 >= 0 && !inGroup(e.f2);
        if (u1 && u2) return false;
        if (u1 || u2) {
            const int startU = u1 ? e.v1 : e.v2;
            if (startU == a) return false;
            s.slotOther[static_cast<size_t>(k)] = u1 ? e.f1 : e.f2;
        }
        s.slotEdge[static_cast<size_t>(k)] = ed;
    }
    // The other sides of the group's faces die with both their faces in the group.
    s.dropped.clear();
    auto dropSides = [&](int g) -> bool {
        const MNFace& fc = m.f[static_cast<size_t>(g)];
        for (int k = 0; k < fc.deg; ++k) {
            const int ed = fc.edg[k];
            if (ed < 0 || ed >= m.nume) return false;
            if (s.edgeMark[static_cast<size_t>(ed)] == st) continue;
            const MNEdge& e = m.e[static_cast<size_t>(ed)];
            if (e.GetFlag(MN_DEAD) || e.v1 < 0 || e.v2 < 0 || e.v1 >= m.numv || e.v2 >= m.numv) return false;
            if ((e.f1 >= 0 && !inGroup(e.f1)) || (e.f2 >= 0 && !inGroup(e.f2))) return false;
            s.edgeMark[static_cast<size_t>(ed)] = st;
            s.dropped.push_back(ed);
        }
        return true;
    };
    if (!dropSides(lowest)) return false;
    for (int g : faces)
        if (g != lowest && !dropSides(g)) return false;
    // Map corners of the merged face: every one an existing map vertex of its corner's face.
    const int nch = m.MNum();
    for (int ch = 0; ch < nch; ++ch) {
        if (!InUse(m, ch)) continue;
        const MNMap* map = m.M(ch);
        for (const Corner& c : boundary) {
            const MNMapFace* mf = m.MF(ch, c.face);
            if (!mf || mf->deg != m.f[static_cast<size_t>(c.face)].deg || mf->tv.Count() != mf->deg) return false;
            const int t = mf->tv[c.pos];
            if (t < 0 || t >= map->numv) return false;
        }
    }

    // ---- apply ----
    // Incidence: dropped edges leave both ends; the group's faces leave their corners, except
    // the lowest at the boundary corners it keeps; the lowest enters the boundary corners it
    // did not have.
    s.leaveE.clear();
    s.leaveF.clear();
    s.enterVerts.clear();
    for (int ed : s.dropped) {
        const MNEdge& e = m.e[static_cast<size_t>(ed)];
        s.leaveE.emplace_back(e.v1, ed);
        s.leaveE.emplace_back(e.v2, ed);
    }
    const MNFace& low = m.f[static_cast<size_t>(lowest)];
    for (int k = 0; k < low.deg; ++k) {
        const int x = low.vtx[k];
        if (x < 0 || x >= m.numv) continue;
        s.wasMark[static_cast<size_t>(x)] = st;
        if (s.vertMark[static_cast<size_t>(x)] != st) s.leaveF.emplace_back(x, lowest);
    }
    for (int g : faces) {
        if (g == lowest) continue;
        const MNFace& fc = m.f[static_cast<size_t>(g)];
        for (int k = 0; k < fc.deg; ++k) s.leaveF.emplace_back(fc.vtx[k], g);
    }
    for (const Corner& c : boundary)
        if (s.wasMark[static_cast<size_t>(c.vert)] != st) {
            s.enterMark[static_cast<size_t>(c.vert)] = st;
            s.enterVerts.push_back(c.vert);
        }
    std::sort(s.leaveE.begin(), s.leaveE.end());
    std::sort(s.leaveF.begin(), s.leaveF.end());
    std::vector<int>& leave = s.tv;
    for (size_t i = 0; i < s.leaveE.size();) {
        const int x = s.leaveE[i].first;
        leave.clear();
        for (; i < s.leaveE.size() && s.leaveE[i].first == x; ++i) leave.push_back(s.leaveE[i].second);
        ListDiff(m.vedg[static_cast<size_t>(x)], leave.data(), leave.size(), -1);
    }
    for (size_t i = 0; i < s.leaveF.size();) {
        const int x = s.leaveF[i].first;
        leave.clear();
        for (; i < s.leaveF.size() && s.leaveF[i].first == x; ++i) leave.push_back(s.leaveF[i].second);
        const bool enters = x >= 0 && x < m.numv && s.enterMark[static_cast<size_t>(x)] == st;
        if (x >= 0 && x < m.numv) {
            ListDiff(m.vfac[static_cast<size_t>(x)], leave.data(), leave.size(), enters ? lowest : -1);
            if (enters) s.enterMark[static_cast<size_t>(x)] = 0;
        }
    }
    for (int x : s.enterVerts)
        if (s.enterMark[static_cast<size_t>(x)] == st) ListDiff(m.vfac[static_cast<size_t>(x)], nullptr, 0, lowest);
    // Boundary edges: a side with a face outside keeps its ends (the merged face takes the place
    // of the group's face); a border side runs the merged face's way.
    for (int k = 0; k < n; ++k) {
        MNEdge& e = m.e[static_cast<size_t>(s.slotEdge[static_cast<size_t>(k)])];
        const int a = boundary[static_cast<size_t>(k)].vert, b = boundary[static_cast<size_t>((k + 1) % n)].vert;
        const int other = s.slotOther[static_cast<size_t>(k)];
        if (other < 0) {
            e.v1 = a;
            e.v2 = b;
            e.f1 = lowest;
            e.f2 = -1;
        } else if (a == e.v1) {
            e.v2 = b;
            e.f1 = lowest;
            e.f2 = other;
        } else {
            e.v1 = b;
            e.v2 = a;
            e.f1 = other;
            e.f2 = lowest;
        }
    }
    for (int ed : s.dropped) {
        MNEdge& e = m.e[static_cast<size_t>(ed)];
        e.flags = MN_DEAD;
        e.v1 = e.v2 = e.f1 = e.f2 = -1;
    }
    for (int ch = 0; ch < nch; ++ch) {
        MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        if (map->numf < m.numf) {
            map->f.resize(static_cast<size_t>(m.numf));
            map->numf = m.numf;
        }
    }
    // The merged face: map corners read before the other faces are cleared.
    MNFace& fl = m.f[static_cast<size_t>(lowest)];
    for (int ch = 0; ch < nch; ++ch) {
        MNMapFace* mf = m.MF(ch, lowest);
        if (!mf) continue;
        s.tv.clear();
        for (const Corner& c : boundary) s.tv.push_back(m.MF(ch, c.face)->tv[c.pos]);
        mf->deg = n;
        mf->tv.SetCount(n);
        for (int k = 0; k < n; ++k) mf->tv[k] = s.tv[static_cast<size_t>(k)];
    }
    if (anySel) fl.flags |= MN_SEL;
    fl.flags &= ~MN_DEAD;
    fl.deg = n;
    fl.vtx.SetCount(n);
    fl.edg.SetCount(n);
    for (int k = 0; k < n; ++k) {
        fl.vtx[k] = boundary[static_cast<size_t>(k)].vert;
        fl.edg[k] = s.slotEdge[static_cast<size_t>(k)];
    }
    Triangulate(m, fl, fl.tri);
    for (int g : faces)
        if (g != lowest) ClearToDeadFace(m, g);
    return true;
}

// Faces joined through the `edges` (each between two faces of `faces`), from `seed`.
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

Point3 MapLerp(const MNMap& map, int a, int b, float t) {
    const Point3 pa = map.v[static_cast<size_t>(a)], pb = map.v[static_cast<size_t>(b)];
    return pa + (pb - pa) * t;
}

}  // namespace

int MNMesh::NewVert(const Point3& p) {
    MNVert nv;
    nv.p = p;
    v.push_back(nv);
    vedg.emplace_back();
    vfac.emplace_back();
    numv = static_cast<int>(v.size());
    return numv - 1;
}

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
        corners.insert(corners.end(), fc.vtx.begin(), fc.vtx.end());
    }
    if (edit.faces.empty() || !ApplyFaceChanges(*this, edit)) return;
    if (!deleteIsoVerts) return;
    for (int x : corners) {
        MNVert& vx = v[static_cast<size_t>(x)];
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
    auto renumber = [&](int x) { return x > k ? x + 1 : x; };
    const int added = k + 1;
    out.clear();
    out.reserve(static_cast<size_t>(tri.Count()) + 3);
    bool split = false;
    for (int t = 0; t + 2 < tri.Count(); t += 3) {
        const int c[3] = {tri[t], tri[t + 1], tri[t + 2]};
        int side = -1;
        for (int j = 0; j < 3 && !split; ++j)
            if (c[j] == a && c[(j + 1) % 3] == b) side = j;
        if (side < 0) {
            for (int j = 0; j < 3; ++j) out.push_back(renumber(c[j]));
            continue;
        }
        const int opposite = renumber(c[(side + 2) % 3]);
        const int ra = renumber(a), rb = renumber(b);
        out.insert(out.end(), {ra, added, opposite, added, rb, opposite});
        split = true;
    }
    return split;
}

// The edges and incidence lists of dividing `edge` (ends as in `ed`) at the new vertex `w`, the
// first of its `nf` faces running from `firstFrom`: the divided edge keeps its index and first
// end and the far piece is appended; w gets both pieces (in the first face's order) and the
// faces, its lists with room for `room` entries each; the second end trades the divided edge for
// the new one. Returns the new edge. The faces are the caller's to change.
int SplitDividedEdge(MNMesh& m, const MNEdge& ed, int edge, int w, int firstFrom, const int* face, int nf,
                     int room) {
    const int ne = m.nume;
    const bool forward = firstFrom == ed.v1;  // the first face runs from the first end
    MNEdge kept = ed, far;
    far.flags = ed.flags;
    kept.v1 = forward ? ed.v1 : w;
    kept.v2 = forward ? w : ed.v1;
    far.v1 = forward ? w : ed.v2;
    far.v2 = forward ? ed.v2 : w;
    kept.f1 = far.f1 = face[0];
    kept.f2 = far.f2 = nf == 2 ? face[1] : -1;
    m.e[static_cast<size_t>(edge)] = kept;
    m.e.push_back(far);
    m.nume = static_cast<int>(m.e.size());
    Tab<int>& wEdges = m.vedg[static_cast<size_t>(w)];
    wEdges.ZeroCount();
    wEdges.Resize(room);
    wEdges.Append(forward ? edge : ne);
    wEdges.Append(forward ? ne : edge);
    Tab<int>& wFaces = m.vfac[static_cast<size_t>(w)];
    wFaces.ZeroCount();
    wFaces.Resize(room);
    for (int s = 0; s < nf; ++s) wFaces.Append(face[s]);
    Tab<int>& endEdges = m.vedg[static_cast<size_t>(ed.v2)];
    for (int j = 0; j < endEdges.Count(); ++j)
        if (endEdges[j] == edge) {
            endEdges[j] = ne;
            break;
        }
    return ne;
}

// Applies the face changes of an edge division in place: the new vertex `w` goes between the
// edge's ends in its one or two faces, the edge keeps its first end and runs to `w`, and a new
// edge (with the divided edge's flags) runs on to its second end. The result is exactly what
// ApplyFaceChanges makes of the same changes (edge directions from the first face, incidence
// lists updated in place, map corners resolved the same way); false, with nothing changed, when
// the faces are not the plain case this handles.
bool ApplyDivisionInPlace(MNMesh& m, const MNEdge& ed, int edge, int w, const FaceEdit& edit) {
    const size_t nf = edit.faces.size();
    if (nf < 1 || nf > 2 || ed.v1 == ed.v2 || ed.v1 < 0 || ed.v2 < 0) return false;
    int face[2] = {-1, -1}, at[2] = {-1, -1}, from[2] = {-1, -1};
    for (size_t s = 0; s < nf; ++s) {
        const FaceChange& c = edit.faces[s];
        if (c.face < 0 || c.face >= m.numf) return false;
        const MNFace& fc = m.f[static_cast<size_t>(c.face)];
        if (fc.GetFlag(MN_DEAD) || fc.deg < 3 || fc.vtx.Count() != fc.deg || fc.edg.Count() != fc.deg ||
            static_cast<int>(c.corners.size()) != fc.deg + 1)
            return false;
        int k = -1, times = 0;
        for (int j = 0; j < fc.deg; ++j)
            if (fc.edg[j] == edge) {
                k = j;
                ++times;
            }
        if (times != 1) return false;
        const int a = fc.vtx[k], b = fc.vtx[(k + 1) % fc.deg];
        if (!((a == ed.v1 && b == ed.v2) || (a == ed.v2 && b == ed.v1))) return false;
        face[s] = c.face;
        at[s] = k;
        from[s] = a;
    }
    if (nf == 2 && (face[0] == face[1] || from[0] == from[1])) return false;
    const int nch = m.MNum();
    for (int ch = 0; ch < nch; ++ch) {
        const MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        if (map->numf < m.numf) return false;
        for (size_t s = 0; s < nf; ++s) {
            const FaceChange& c = edit.faces[s];
            if (ch >= static_cast<int>(c.mapCorners.size())) return false;
            const std::vector<int>& mc = c.mapCorners[static_cast<size_t>(ch)];
            if (mc.size() != c.corners.size()) return false;
            const int added = ch < static_cast<int>(edit.newMapVerts.size())
                                  ? static_cast<int>(edit.newMapVerts[static_cast<size_t>(ch)].size())
                                  : 0;
            for (int t : mc)
                if (t == kMapReuse || t >= map->numv || (t <= -2 && -2 - t >= added)) return false;
        }
    }

    const int ne = SplitDividedEdge(m, ed, edge, w, from[0], face, static_cast<int>(nf), 2);

    // Faces: the corner goes in after position k, the sides on either side of it are the two
    // pieces (the one at the first end is the kept edge).
    for (size_t s = 0; s < nf; ++s) {
        const FaceChange& c = edit.faces[s];
        MNFace& fc = m.f[static_cast<size_t>(face[s])];
        const int k = at[s];
        const int before = from[s] == ed.v1 ? edge : ne, after = from[s] == ed.v1 ? ne : edge;
        fc.vtx.Insert(k + 1, 1, &w);
        fc.edg[k] = before;
        fc.edg.Insert(k + 1, 1, &after);
        fc.deg += 1;
        fc.flags = c.flags & ~MN_DEAD;
        if (c.keepTriangles) {
            fc.tri.SetCount(static_cast<int>(c.triangles.size()));
            for (size_t j = 0; j < c.triangles.size(); ++j) fc.tri[static_cast<int>(j)] = c.triangles[j];
        } else {
            Triangulate(m, fc, fc.tri);
        }
        for (int ch = 0; ch < nch; ++ch) {
            MNMap* map = m.M(ch);
            if (!map || map->GetFlag(MN_DEAD)) continue;
            MNMapFace* mf = m.MF(ch, face[s]);
            if (!mf) continue;
            const std::vector<int>& mc = c.mapCorners[static_cast<size_t>(ch)];
            mf->deg = static_cast<int>(mc.size());
            mf->tv.SetCount(mf->deg);
            for (int j = 0; j < mf->deg; ++j) {
                const int t = mc[static_cast<size_t>(j)];
                mf->tv[j] = t <= -2 ? map->numv + (-2 - t) : t;
            }
        }
    }
    for (int ch = 0; ch < nch && ch < static_cast<int>(edit.newMapVerts.size()); ++ch) {
        MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        for (const Point3& p : edit.newMapVerts[static_cast<size_t>(ch)]) map->NewVert(p);
    }
    return true;
}


// DivideEdge's in-place path without building the general path's face changes first: the same
// checks as ApplyDivisionInPlace made on the faces as they stand (every map corner an existing
// map vertex), then the same changes, with the triangulations split as SplitTriangulationAt
// splits them and map vertices interpolated and shared as DivideEdge makes them. Returns the
// new vertex, or -2 (nothing changed) when this is not the plain case; the caller then takes
// the general route. The new vertex's edge and face lists get room for `room` items (a caller
// that goes on to add to them spares their regrowth).
int DivideEdgeDirect(MNMesh& m, int edge, float fraction, int room = 2) {
    const MNEdge ed = m.e[static_cast<size_t>(edge)];
    if (ed.v1 == ed.v2 || ed.v1 < 0 || ed.v2 < 0 || ed.v1 >= m.numv || ed.v2 >= m.numv || ed.f1 < 0) return -2;
    if (static_cast<int>(m.v.size()) != m.numv || static_cast<int>(m.vedg.size()) != m.numv ||
        static_cast<int>(m.vfac.size()) != m.numv || static_cast<int>(m.e.size()) != m.nume)
        return -2;
    const int nf = ed.f2 >= 0 ? 2 : 1;
    const int face[2] = {ed.f1, ed.f2};
    int at[2] = {-1, -1}, from[2] = {-1, -1};
    for (int s = 0; s < nf; ++s) {
        if (face[s] >= m.numf) return -2;
        const MNFace& fc = m.f[static_cast<size_t>(face[s])];
        if (fc.GetFlag(MN_DEAD) || fc.deg < 3 || fc.vtx.Count() != fc.deg || fc.edg.Count() != fc.deg) return -2;
        int k = -1, times = 0;
        for (int j = 0; j < fc.deg; ++j)
            if (fc.edg[j] == edge) {
                if (k < 0) k = j;
                ++times;
            }
        if (times != 1) return -2;
        const int a = fc.vtx[k], b = fc.vtx[(k + 1) % fc.deg];
        if (!((a == ed.v1 && b == ed.v2) || (a == ed.v2 && b == ed.v1))) return -2;
        at[s] = k;
        from[s] = a;
    }
    if (nf == 2 && (face[0] == face[1] || from[0] == from[1])) return -2;
    const int nch = m.MNum();
    for (int ch = 0; ch < nch; ++ch) {
        const MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        if (map->numf < m.numf || static_cast<int>(map->f.size()) < map->numf) return -2;
        for (int s = 0; s < nf; ++s) {
            const MNMapFace* mf = m.MF(ch, face[s]);
            const int deg = m.f[static_cast<size_t>(face[s])].deg;
            if (!mf || mf->deg != deg || mf->tv.Count() != deg) return -2;
            for (int j = 0; j < deg; ++j)
                if (mf->tv[j] < 0 || mf->tv[j] >= map->numv) return -2;
        }
    }

    const Point3 p = m.v[static_cast<size_t>(ed.v1)].p + (m.v[static_cast<size_t>(ed.v2)].p - m.v[static_cast<size_t>(ed.v1)].p) * fraction;
    const int w = m.NewVert(p);
    // Map corners of the new vertex in each face: the second face shares the first one's new
    // map vertex when it runs over the same pair backwards.
    struct MapPick {
        int ref[2] = {-1, -1};
        Point3 uv[2];
        int made = 0;
    };
    thread_local std::vector<MapPick> picks;  // kept between calls
    picks.assign(static_cast<size_t>(nch), MapPick());
    for (int ch = 0; ch < nch; ++ch) {
        const MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        MapPick& pk = picks[static_cast<size_t>(ch)];
        int firstA = -1, firstB = -1;
        for (int s = 0; s < nf; ++s) {
            const MNMapFace* mf = m.MF(ch, face[s]);
            const int deg = mf->deg, k = at[s];
            const int ta = mf->tv[k], tb = mf->tv[(k + 1) % deg];
            const float t = from[s] == ed.v1 ? fraction : 1.0f - fraction;
            if (s == 1 && firstA == tb && firstB == ta) {
                pk.ref[1] = pk.ref[0];
                continue;
            }
            pk.uv[pk.made] = MapLerp(*map, ta, tb, t);
            pk.ref[s] = map->numv + pk.made;
            ++pk.made;
            if (s == 0) {
                firstA = ta;
                firstB = tb;
            }
        }
    }
    // Triangulations: the triangle on the divided side is split at the new corner, the others
    // kept (renumbered past it); without such a triangle the face is triangulated afresh.
    thread_local std::vector<int> split[2];  // kept between calls
    split[0].clear();
    split[1].clear();
    bool keep[2] = {false, false};
    for (int s = 0; s < nf; ++s) {
        const MNFace& fc = m.f[static_cast<size_t>(face[s])];
        const int n = fc.deg, k = at[s], a = k, b = (k + 1) % n, added = k + 1;
        const bool stored = fc.tri.Count() == 3 * (n - 2);
        auto cornerOf = [&](int t, int j) { return stored ? fc.tri[3 * t + j] : (j == 0 ? 0 : t + j); };
        auto renumber = [&](int x) { return x > k ? x + 1 : x; };
        std::vector<int>& out = split[s];
        out.reserve(static_cast<size_t>(3 * (n - 1)));
        for (int t = 0; t < n - 2; ++t) {
            const int c[3] = {cornerOf(t, 0), cornerOf(t, 1), cornerOf(t, 2)};
            int side = -1;
            for (int j = 0; j < 3 && !keep[s]; ++j)
                if (c[j] == a && c[(j + 1) % 3] == b) side = j;
            if (side < 0) {
                for (int j = 0; j < 3; ++j) out.push_back(renumber(c[j]));
                continue;
            }
            const int opposite = renumber(c[(side + 2) % 3]);
            out.insert(out.end(), {renumber(a), added, opposite, added, renumber(b), opposite});
            keep[s] = true;
        }
    }

    const int ne = SplitDividedEdge(m, ed, edge, w, from[0], face, nf, room);
    // Faces.
    for (int s = 0; s < nf; ++s) {
        MNFace& fc = m.f[static_cast<size_t>(face[s])];
        const int k = at[s];
        const int before = from[s] == ed.v1 ? edge : ne, after = from[s] == ed.v1 ? ne : edge;
        fc.vtx.Insert(k + 1, 1, &w);
        fc.edg[k] = before;
        fc.edg.Insert(k + 1, 1, &after);
        fc.deg += 1;
        fc.flags &= ~MN_DEAD;
        if (keep[s]) {
            const std::vector<int>& t = split[s];
            fc.tri.ZeroCount();
            fc.tri.Append(static_cast<int>(t.size()), t.data());
        } else {
            Triangulate(m, fc, fc.tri);
        }
        for (int ch = 0; ch < nch; ++ch) {
            MNMapFace* mf = m.MF(ch, face[s]);
            if (!mf) continue;
            const int ref = picks[static_cast<size_t>(ch)].ref[s];
            mf->tv.Insert(k + 1, 1, &ref);
            mf->deg = mf->tv.Count();
        }
    }
    for (int ch = 0; ch < nch; ++ch) {
        MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        const MapPick& pk = picks[static_cast<size_t>(ch)];
        for (int j = 0; j < pk.made; ++j) map->NewVert(pk.uv[j]);
    }
    return w;
}
}  // namespace

bool mnmesh_internal::fastEdgeDivision = true;

int MNMesh::DivideEdge(int edge, float fraction) {
    if (edge < 0 || edge >= nume || e[static_cast<size_t>(edge)].GetFlag(MN_DEAD)) return -1;
    if (!(fraction >= 0.0f)) fraction = 0.0f;  // also catches NaN
    if (fraction > 1.0f) fraction = 1.0f;
    if (fastEdgeDivision) {
        const int direct = DivideEdgeDirect(*this, edge, fraction);
        if (direct != -2) return direct;
    }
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
    if (fastEdgeDivision && ApplyDivisionInPlace(*this, ed, edge, w, edit)) return w;
    if (!ApplyFaceChanges(*this, edit)) {
        DropLastVert(*this);
        return -1;
    }
    return w;
}

int MNMesh::ConnectVertices(const BitArray& verts) {
    const int before = nume;
    // Only faces at set vertices can be cut; visit them in index order.
    std::vector<int> faces;
    const int nv = std::min(numv, verts.GetSize());
    for (int x = verts.NextSet(0); x >= 0 && x < nv; x = verts.NextSet(x + 1))
        faces.insert(faces.end(), vfac[static_cast<size_t>(x)].begin(), vfac[static_cast<size_t>(x)].end());
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    for (int i : faces) {
        if (f[static_cast<size_t>(i)].GetFlag(MN_DEAD)) continue;
        std::vector<int> sel;
        {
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
            SplitFace(*this, i, fc.VertIndex(a), fc.VertIndex(b), MN_SEL);
        };
        if (k == 2) {
            cut(sel[0], sel[1]);
            continue;
        }
        for (int j = 0; j < k; ++j) cut(sel[static_cast<size_t>(j)], sel[static_cast<size_t>((j + 1) % k)]);
        for (int j = 2; j <= k - 2; ++j) cut(sel[0], sel[static_cast<size_t>(j)]);
    }
    return nume - before;
}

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
        t = 0.5f + (t - 0.5f) * (1.0f - static_cast<float>(pinch) / 100.0f);
        ts[static_cast<size_t>(j)] = t;
    }
    const float room = ts[0];
    for (float& t : ts) t += room * static_cast<float>(slide) / 100.0f;
    std::unordered_map<int, std::vector<int>> newVerts;
    std::unordered_map<int, std::pair<int, int>> ends;  // original ends of each divided edge
    const int before = numv;
    for (int ed : qualifying) {
        ends[ed] = {e[static_cast<size_t>(ed)].v1, e[static_cast<size_t>(ed)].v2};
        int piece = ed;
        float done = 0.0f;
        std::vector<int>& out = newVerts[ed];
        for (int j = 0; j < segments; ++j) {
            const float t = ts[static_cast<size_t>(j)];
            const float rel = done < 1.0f ? (t - done) / (1.0f - done) : 0.0f;
            const int w = DivideEdge(piece, rel);
            if (w < 0) break;
            out.push_back(w);
            piece = vedg[static_cast<size_t>(w)][1];
            done = t;
        }
    }
    // Cuts between the new vertices across each face.
    std::vector<int> cutEdges;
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
            if (!forward) std::reverse(nv.begin(), nv.end());
            along.push_back(nv);
        }
        std::vector<int> pieces{face};
        if (along.size() == 2) {
            const std::vector<int>& a = along[0];
            const std::vector<int>& b = along[1];
            const size_t n = std::min(a.size(), b.size());
            for (size_t i = 0; i < n; ++i) cutIn(pieces, a[i], b[n - 1 - i]);
        } else {
            std::vector<int> mid;
            for (const std::vector<int>& nv : along)
                if (!nv.empty()) mid.push_back(nv[(nv.size() - 1) / 2]);
            for (size_t i = 0; i < mid.size() && mid.size() >= 2; ++i) cutIn(pieces, mid[i], mid[(i + 1) % mid.size()]);
        }
    }
    for (MNEdge& ed : e) ed.ClearFlag(MN_SEL);
    for (int x : cutEdges) e[static_cast<size_t>(x)].SetFlag(MN_SEL);
    return numv - before;
}

namespace {

// Faces joined through edges `ge` that do not make one simple face together: the edges are
// taken one by one, each kept when it leaves a sound face, and the faces joined by the kept ones
// merged. Returns the number of edges removed.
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
            if (std::find(sub.begin(), sub.end(), xe.f1) != sub.end()) subEdges.insert(x);
        }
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
        for (int x : subEdges) done.insert(x);
        if (GroupBoundary(m, sub, subEdges, boundary) && MergeGroup(m, sub, boundary))
            removed += static_cast<int>(subEdges.size());
    }
    return removed;
}

// RemoveEdges with flat arrays: the same groups in the same order (by lowest face), each walked
// and merged in place where it is the plain case, and the general merge otherwise.
int RemoveEdgesFlat(MNMesh& m, const BitArray& edges) {
    const int ne = std::min(m.nume, edges.GetSize());
    std::vector<int> parent(static_cast<size_t>(m.numf));
    for (int i = 0; i < m.numf; ++i) parent[static_cast<size_t>(i)] = i;
    auto find = [&](int x) {
        int r = x;
        while (parent[static_cast<size_t>(r)] != r) r = parent[static_cast<size_t>(r)];
        while (parent[static_cast<size_t>(x)] != r) {
            const int next = parent[static_cast<size_t>(x)];
            parent[static_cast<size_t>(x)] = r;
            x = next;
        }
        return r;
    };
    std::vector<int> cand;
    for (int i = edges.NextSet(0); i >= 0 && i < ne; i = edges.NextSet(i + 1)) {
        const MNEdge& ed = m.e[static_cast<size_t>(i)];
        if (ed.GetFlag(MN_DEAD) || ed.f2 < 0) continue;
        if (ed.f1 < 0 || ed.f1 >= m.numf || ed.f2 >= m.numf) return -1;
        cand.push_back(i);
        const int a = find(ed.f1), b = find(ed.f2);
        if (a != b) parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    }
    // (lowest face of the group, edge) in ascending order: the candidates are ascending, so
    // placing them by root in a counting pass keeps them ascending within each root.
    std::vector<std::pair<int, int>> byRoot(cand.size());
    {
        std::vector<int> at(static_cast<size_t>(m.numf) + 1, 0);
        for (int& i : cand) {
            const int root = find(m.e[static_cast<size_t>(i)].f1);
            ++at[static_cast<size_t>(root) + 1];
            byRoot[static_cast<size_t>(&i - cand.data())].first = root;
        }
        for (size_t r = 1; r < at.size(); ++r) at[r] += at[r - 1];
        std::vector<std::pair<int, int>> placed(cand.size());
        for (size_t k = 0; k < cand.size(); ++k) {
            const int root = byRoot[k].first;
            placed[static_cast<size_t>(at[static_cast<size_t>(root)]++)] = {root, cand[k]};
        }
        byRoot.swap(placed);
    }
    MergeScratch s;
    // Many merges: one pass over the edge lists spares each merge its edge searches.
    s.uniqueEdges = cand.size() * 16 >= static_cast<size_t>(std::max(0, m.nume)) && EdgeListsUnique(m);
    std::vector<int> ge, faces;
    std::vector<Corner> boundary;
    int removed = 0;
    for (size_t i = 0; i < byRoot.size();) {
        const int root = byRoot[i].first;
        ge.clear();
        for (; i < byRoot.size() && byRoot[i].first == root; ++i) ge.push_back(byRoot[i].second);
        s.Begin(m);
        for (int ed : ge) s.edgeMark[static_cast<size_t>(ed)] = s.stamp;
        // The faces joined through the group's edges, in the order Component finds them.
        faces.assign(1, root);
        s.faceMark[static_cast<size_t>(root)] = s.stamp;
        for (size_t q = 0; q < faces.size(); ++q) {
            const MNFace& fc = m.f[static_cast<size_t>(faces[q])];
            for (int k = 0; k < fc.deg; ++k) {
                const int ed = fc.edg[k];
                if (ed < 0 || ed >= m.nume || s.edgeMark[static_cast<size_t>(ed)] != s.stamp) continue;
                const int other = m.e[static_cast<size_t>(ed)].OtherFace(faces[q]);
                if (other >= 0 && s.faceMark[static_cast<size_t>(other)] != s.stamp) {
                    s.faceMark[static_cast<size_t>(other)] = s.stamp;
                    faces.push_back(other);
                }
            }
        }
        if (GroupBoundaryFlat(m, faces, s, boundary)) {
            if (MergeGroupInPlace(m, faces, boundary, s)) {
                removed += static_cast<int>(ge.size());
            } else {
                s.uniqueEdges = false;
                if (MergeGroup(m, faces, boundary)) removed += static_cast<int>(ge.size());
            }
            continue;
        }
        s.uniqueEdges = false;
        removed += RemoveEdgesOneByOne(m, ge);
    }
    return removed;
}


// ---- two-edge vertex removal in place ---------------------------------------------------------

// Marks for the corner checks of the in-place paths, stamped so that nothing is cleared between
// faces.
struct CornerMarks {
    bool uniqueEdges = false;  // as MergeScratch::uniqueEdges
    std::vector<unsigned> mark;
    unsigned stamp = 0;
    void Begin(int numv) {
        if (mark.size() < static_cast<size_t>(numv)) mark.resize(static_cast<size_t>(numv), 0);
        if (++stamp == 0) {
            std::fill(mark.begin(), mark.end(), 0u);
            stamp = 1;
        }
    }
    // False when `x` was marked since Begin.
    bool Take(int x) {
        if (mark[static_cast<size_t>(x)] == stamp) return false;
        mark[static_cast<size_t>(x)] = stamp;
        return true;
    }
};

// The mesh-wide conditions of the in-place paths: counts that match the arrays (the general
// path sets them from the arrays) and every map channel in use with exactly a map face per face
// (the general path would grow it).
bool InPlacePossible(const MNMesh& m) {
    if (static_cast<int>(m.v.size()) != m.numv || static_cast<int>(m.e.size()) != m.nume ||
        static_cast<int>(m.f.size()) != m.numf || static_cast<int>(m.vedg.size()) != m.numv ||
        static_cast<int>(m.vfac.size()) != m.numv)
        return false;
    for (int ch = 0; ch < m.MNum(); ++ch) {
        const MNMap* map = m.M(ch);
        if (map && !map->GetFlag(MN_DEAD) && (map->numf != m.numf || static_cast<int>(map->f.size()) != map->numf))
            return false;
    }
    return true;
}

// Whether face `g` is sound in the sense the in-place paths rely on: live, its corners live and
// distinct, each side the live edge that FindEdgeFromVertToVert finds between its corners and
// recorded with the face on the side it runs along (so that the general path, which matches
// sides by their ends, would take that edge and leave its record as it is), and its map faces in
// every channel in use of its degree with map vertices in range (so that the general path would
// keep them).
bool FaceSoundInPlace(const MNMesh& m, int g, CornerMarks& marks) {
    if (g < 0 || g >= m.numf) return false;
    const MNFace& fc = m.f[static_cast<size_t>(g)];
    const int n = fc.deg;
    if (fc.GetFlag(MN_DEAD) || n < 3 || fc.vtx.Count() != n || fc.edg.Count() != n) return false;
    marks.Begin(m.numv);
    for (int k = 0; k < n; ++k) {
        const int x = fc.vtx[k];
        if (x < 0 || x >= m.numv || m.v[static_cast<size_t>(x)].GetFlag(MN_DEAD)) return false;
        if (!marks.Take(x)) return false;
    }
    for (int k = 0; k < n; ++k) {
        const int a = fc.vtx[k], b = fc.vtx[(k + 1) % n], ed = fc.edg[k];
        if (ed < 0 || ed >= m.nume) return false;
        const MNEdge& e = m.e[static_cast<size_t>(ed)];
        if (e.GetFlag(MN_DEAD) || e.f1 == e.f2) return false;
        if (!((e.f1 == g && e.v1 == a && e.v2 == b) || (e.f2 == g && e.v2 == a && e.v1 == b))) return false;
        if (!marks.uniqueEdges && m.FindEdgeFromVertToVert(a, b) != ed) return false;
    }
    for (int ch = 0; ch < m.MNum(); ++ch) {
        const MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        const MNMapFace* mf = m.MF(ch, g);
        if (!mf || mf->deg != n || mf->tv.Count() != n) return false;
        for (int k = 0; k < n; ++k)
            if (mf->tv[k] < 0 || mf->tv[k] >= map->numv) return false;
    }
    return true;
}

// The incidence-list update of the general face-change path: items found in `leave` are
// replaced in place by the entering items in order (removed once those run out), negative items
// are removed, and the entering items left over are appended.
void DiffList(Tab<int>& list, const int* leave, int nl, const int* enter, int ne) {
    if (nl == 0 && ne == 0) return;
    int next = 0, w = 0;
    for (int k = 0; k < list.Count(); ++k) {
        const int x = list[k];
        if (std::find(leave, leave + nl, x) != leave + nl) {
            if (next < ne) list[w++] = enter[next++];
            continue;
        }
        if (x >= 0) list[w++] = x;
    }
    list.SetCount(w);
    for (; next < ne; ++next) list.Append(enter[next]);
}

// Faces checked once per RemoveVertices call (stamped with the current epoch, which every change
// made by another path moves on) and faces whose triangulation is owed. A face's triangulation
// depends only on its final corners and the positions, which vertex removal never moves, so
// every changed face is triangulated once at the end instead of at each corner it loses.
struct TwoEdgeScratch {
    CornerMarks marks;
    std::vector<unsigned> checked, owed;
    unsigned epoch = 1;
    std::vector<int> retriangulate;

    void Invalidate() {
        marks.uniqueEdges = false;
        if (++epoch == 0) {
            std::fill(checked.begin(), checked.end(), 0u);
            epoch = 1;
        }
    }
    bool Sound(const MNMesh& m, int g) {
        if (g < 0 || g >= m.numf) return false;
        if (checked.size() < static_cast<size_t>(m.numf)) checked.resize(static_cast<size_t>(m.numf), 0);
        if (checked[static_cast<size_t>(g)] == epoch) return true;
        if (!FaceSoundInPlace(m, g, marks)) return false;
        checked[static_cast<size_t>(g)] = epoch;
        return true;
    }
    void Owe(int face) {
        if (owed.size() < checked.size()) owed.resize(checked.size(), 0);
        if (owed[static_cast<size_t>(face)]) return;
        owed[static_cast<size_t>(face)] = 1;
        retriangulate.push_back(face);
    }
    void Retriangulate(MNMesh& m) {
        for (int face : retriangulate) {
            MNFace& fc = m.f[static_cast<size_t>(face)];
            if (fc.GetFlag(MN_DEAD)) continue;
            Triangulate(m, fc, fc.tri);
        }
        retriangulate.clear();
    }
};

// The removal of a vertex with two edges applied in place: the vertex leaves its one or two
// faces, the lower of its edges runs between the two outer ends (from the first face's corner
// before the vertex, the first face then the second on it), the other edge dies, and the lists
// change as the general path changes them (the far end of the dying edge takes the survivor in
// its place). Returns 1 when done, 0 when the general path would refuse it (nothing changes),
// -1 when this is not the plain case handled here (nothing changed: the general path decides).
int RemoveTwoEdgeVertInPlace(MNMesh& m, int x, TwoEdgeScratch& s) {
    const Tab<int>& edgesAt = m.vedg[static_cast<size_t>(x)];
    const Tab<int>& facesAt = m.vfac[static_cast<size_t>(x)];
    const int ea = edgesAt[0], eb = edgesAt[1];
    if (ea < 0 || eb < 0 || ea >= m.nume || eb >= m.nume || ea == eb) return -1;
    const MNEdge& EA = m.e[static_cast<size_t>(ea)];
    const MNEdge& EB = m.e[static_cast<size_t>(eb)];
    if (EA.GetFlag(MN_DEAD) || EB.GetFlag(MN_DEAD)) return -1;
    if ((EA.v1 != x && EA.v2 != x) || (EB.v1 != x && EB.v2 != x)) return -1;
    const int a = EA.OtherVert(x), b = EB.OtherVert(x);
    if (a == b || m.FindEdgeFromVertToVert(a, b) >= 0) return 0;
    const int nf = facesAt.Count();
    if (nf < 1 || nf > 2) return -1;
    int face[2] = {-1, -1}, pos[2] = {-1, -1}, from[2] = {-1, -1};
    for (int k = 0; k < nf; ++k) {
        const int g = facesAt[k];
        if (!s.Sound(m, g)) return -1;
        const MNFace& fc = m.f[static_cast<size_t>(g)];
        const int p = fc.VertIndex(x);
        if (p < 0) return -1;
        if (fc.deg <= 3) return 0;
        const int n = fc.deg;
        const int before = fc.edg[(p + n - 1) % n], after = fc.edg[p];
        if (!((before == ea && after == eb) || (before == eb && after == ea))) return -1;
        face[k] = g;
        pos[k] = p;
        from[k] = fc.vtx[(p + n - 1) % n];
    }
    if (nf == 2 && (face[0] == face[1] || from[0] == from[1])) return -1;
    // Both edges lie only on the faces at the vertex.
    for (const MNEdge* e : {&EA, &EB})
        for (int g : {e->f1, e->f2})
            if (g >= 0 && g != face[0] && g != face[1]) return -1;

    const int keep = std::min(ea, eb), gone = std::max(ea, eb);
    const int far = m.e[static_cast<size_t>(gone)].OtherVert(x);  // the dying edge's outer end
    // Incidence: the vertex loses both edges and its faces; the dying edge's far end takes the
    // surviving edge in its place.
    DiffList(m.vedg[static_cast<size_t>(far)], &gone, 1, &keep, 1);
    m.vedg[static_cast<size_t>(x)].ZeroCount();
    m.vfac[static_cast<size_t>(x)].ZeroCount();
    // Edges.
    MNEdge& K = m.e[static_cast<size_t>(keep)];
    K.v1 = from[0];
    K.v2 = from[0] == a ? b : a;
    K.f1 = face[0];
    K.f2 = nf == 2 ? face[1] : -1;
    MNEdge& G = m.e[static_cast<size_t>(gone)];
    G.flags = MN_DEAD;
    G.v1 = G.v2 = G.f1 = G.f2 = -1;
    // Faces: the corner goes, the side before it becomes the surviving edge.
    const int nch = m.MNum();
    for (int k = 0; k < nf; ++k) {
        MNFace& fc = m.f[static_cast<size_t>(face[k])];
        const int n = fc.deg, p = pos[k];
        fc.edg[(p + n - 1) % n] = keep;
        fc.vtx.Delete(p, 1);
        fc.edg.Delete(p, 1);
        fc.deg = n - 1;
        for (int ch = 0; ch < nch; ++ch) {
            MNMapFace* mf = m.MF(ch, face[k]);
            if (!mf) continue;
            mf->tv.Delete(p, 1);
            mf->deg = n - 1;
        }
        s.Owe(face[k]);
    }
    return 1;
}

// ---- tessellation in place --------------------------------------------------------------------

// Splits live face `i` about a new vertex at `centre` as tessellation does, in place: with step
// 1 into the triangles (c[k], c[k+1], centre), with step 2 (corners alternating between original
// corners and edge midpoints) into the quads (c[k], c[k+1], centre, c[k-1]) for even k. Piece 0
// keeps the face's index, the others are appended in order; the spokes are appended in the
// order the general path makes them (the second piece's ... the first piece's two spokes, then
// one per piece) with their ends and faces as it gives them, the face's sides take the pieces
// in its place, every incidence list changes as there, and each channel in use gets the centre
// map vertex (the mean of the map vertices of every step-th corner). False, with nothing changed,
// when the face or the mesh is not the plain case handled here.
// Buffers reused by the in-place splits of one tessellation.
struct SplitScratch {
    CornerMarks marks;
    std::vector<int> c, E, centreMap;
    std::vector<std::vector<int>> mc;
};

bool SplitAboutCentreInPlace(MNMesh& m, int i, int step, const Point3& centre, SplitScratch& scratch) {
    if (!InPlacePossible(m) || !FaceSoundInPlace(m, i, scratch.marks)) return false;
    const MNFace& old = m.f[static_cast<size_t>(i)];
    const int n = old.deg;
    if (n % step != 0 || n / step < 3) return false;
    const int pieces = n / step;
    const int nch = m.MNum();
    // Everything read from the face before it changes.
    std::vector<int>& c = scratch.c;
    std::vector<int>& E = scratch.E;
    c.assign(old.vtx.begin(), old.vtx.end());
    E.assign(old.edg.begin(), old.edg.end());
    const unsigned flags = old.flags & ~MN_DEAD, smGroup = old.smGroup;
    const int material = old.material;
    std::vector<std::vector<int>>& mc = scratch.mc;
    mc.resize(static_cast<size_t>(nch));
    for (int ch = 0; ch < nch; ++ch) {
        const MNMapFace* mf = m.MF(ch, i);
        mc[static_cast<size_t>(ch)].clear();
        if (mf) mc[static_cast<size_t>(ch)].assign(mf->tv.begin(), mf->tv.end());
    }

    const int C = m.NewVert(centre);
    const int ne = m.nume, nf = m.numf;
    auto pieceFace = [&](int j) { return j == 0 ? i : nf + j - 1; };
    auto corner = [&](int k) { return c[static_cast<size_t>(((k % n) + n) % n)]; };
    auto side = [&](int k) { return E[static_cast<size_t>(((k % n) + n) % n)]; };
    // Spoke j runs from the corner after piece j's first side (corner step * j + 1) to the
    // centre; spoke pieces - 1 is the one at corner 0 (step 1) or n - 1 (step 2).
    auto spoke = [&](int j) {
        if (j == 0) return ne;
        if (j == pieces - 1) return ne + 1;
        return ne + 1 + j;
    };
    auto spokeCorner = [&](int j) { return corner(step * j + 1); };

    // Edges: the spokes, and the face's sides handed to their pieces.
    m.e.resize(static_cast<size_t>(ne + pieces));
    for (int j = 0; j < pieces; ++j) {
        MNEdge& sp = m.e[static_cast<size_t>(spoke(j))];
        sp.flags = 0;
        if (j < pieces - 1) {
            sp.v1 = spokeCorner(j);
            sp.v2 = C;
            sp.f1 = pieceFace(j);
            sp.f2 = pieceFace(j + 1);
        } else {
            sp.v1 = C;
            sp.v2 = spokeCorner(j);
            sp.f1 = pieceFace(0);
            sp.f2 = pieceFace(j);
        }
    }
    for (int k = 0; k < n; ++k) {
        // Side k lies on piece k (step 1), or on piece k / 2 when even and (k + 1) / 2 when odd.
        const int j = step == 1 ? k : ((k % 2 == 0 ? k / 2 : (k + 1) / 2) % pieces);
        MNEdge& ed = m.e[static_cast<size_t>(side(k))];
        if (ed.f1 == i) {
            ed.f1 = pieceFace(j);
        } else {
            ed.f2 = pieceFace(j);
        }
    }
    m.nume = static_cast<int>(m.e.size());

    // Incidence.
    for (int j = 0; j < pieces; ++j) {
        const int sp = spoke(j);
        DiffList(m.vedg[static_cast<size_t>(spokeCorner(j))], nullptr, 0, &sp, 1);
    }
    {
        Tab<int>& ce = m.vedg[static_cast<size_t>(C)];
        ce.Resize(pieces);
        for (int k = 0; k < pieces; ++k) ce.Append(ne + k);
        Tab<int>& cf = m.vfac[static_cast<size_t>(C)];
        cf.Resize(pieces);
        for (int j = 0; j < pieces; ++j) cf.Append(pieceFace(j));
    }
    for (int k = 0; k < n; ++k) {
        // The pieces holding corner k, in piece order, and whether piece 0 holds it.
        int holders[2], count = 0;
        if (step == 1) {
            const int before = (k + n - 1) % n;
            if (before < k) holders[count++] = before;
            holders[count++] = k;
            if (before > k) holders[count++] = before;
        } else if (k % 2 == 0) {
            holders[count++] = k / 2;
        } else {
            const int a = (k - 1) / 2, b = ((k + 1) / 2) % pieces;
            holders[count++] = std::min(a, b);
            holders[count++] = std::max(a, b);
        }
        int enter[2], entering = 0;
        bool inFirst = false;
        for (int h = 0; h < count; ++h) {
            if (holders[h] == 0) {
                inFirst = true;
            } else {
                enter[entering++] = pieceFace(holders[h]);
            }
        }
        DiffList(m.vfac[static_cast<size_t>(corner(k))], &i, inFirst ? 0 : 1, enter, entering);
    }

    // Map vertices at the centre and map faces for the new faces.
    std::vector<int>& centreMap = scratch.centreMap;
    centreMap.assign(static_cast<size_t>(nch), -1);
    for (int ch = 0; ch < nch; ++ch) {
        MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        const std::vector<int>& t = mc[static_cast<size_t>(ch)];
        Point3 uv(0.0f, 0.0f, 0.0f);
        for (size_t k = 0; k < t.size(); k += static_cast<size_t>(step)) uv += map->v[static_cast<size_t>(t[k])];
        centreMap[static_cast<size_t>(ch)] = map->numv;
        map->NewVert(uv / static_cast<float>(n / step));
    }

    // Faces.
    m.f.resize(static_cast<size_t>(nf + pieces - 1));
    m.numf = static_cast<int>(m.f.size());
    for (int ch = 0; ch < nch; ++ch) {
        MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        map->f.resize(static_cast<size_t>(m.numf));
        map->numf = m.numf;
    }
    const int deg = step == 1 ? 3 : 4;
    for (int j = 0; j < pieces; ++j) {
        const int b = step * j;
        MNFace& fc = m.f[static_cast<size_t>(pieceFace(j))];
        fc.flags = flags;
        fc.smGroup = smGroup;
        fc.material = material;
        fc.deg = deg;
        fc.vtx.SetCount(deg);
        fc.edg.SetCount(deg);
        fc.vtx[0] = corner(b);
        fc.vtx[1] = corner(b + 1);
        fc.vtx[2] = C;
        fc.edg[0] = side(b);
        fc.edg[1] = spoke(j);
        fc.edg[2] = spoke((j + pieces - 1) % pieces);
        if (deg == 4) {
            fc.vtx[3] = corner(b - 1);
            fc.edg[3] = side(b - 1);
        }
        Triangulate(m, fc, fc.tri);
        for (int ch = 0; ch < nch; ++ch) {
            MNMapFace* mf = m.MF(ch, pieceFace(j));
            if (!mf) continue;
            const std::vector<int>& t = mc[static_cast<size_t>(ch)];
            auto at = [&](int k) { return t[static_cast<size_t>(((k % n) + n) % n)]; };
            mf->deg = deg;
            mf->tv.SetCount(deg);
            mf->tv[0] = at(b);
            mf->tv[1] = at(b + 1);
            mf->tv[2] = centreMap[static_cast<size_t>(ch)];
            if (deg == 4) mf->tv[3] = at(b - 1);
        }
    }
    return true;
}
}  // namespace

bool mnmesh_internal::fastFaceMerge = true;

int MNMesh::RemoveEdges(const BitArray& edges) {
    if (fastFaceMerge) {
        const int removed = RemoveEdgesFlat(*this, edges);
        if (removed >= 0) return removed;
    }
    const int ne = std::min(nume, edges.GetSize());
    UnionFind uf;
    std::vector<int> cand;
    for (int i = edges.NextSet(0); i >= 0 && i < ne; i = edges.NextSet(i + 1)) {
        const MNEdge& ed = e[static_cast<size_t>(i)];
        if (ed.GetFlag(MN_DEAD) || ed.f2 < 0) continue;
        cand.push_back(i);
        uf.Join(ed.f1, ed.f2);
    }
    std::map<int, std::vector<int>> groupEdges;  // root (lowest face) -> edges
    for (int i : cand) groupEdges[uf.Find(e[static_cast<size_t>(i)].f1)].push_back(i);
    int removed = 0;
    for (auto& entry : groupEdges) {
        const std::vector<int>& ge = entry.second;
        std::unordered_set<int> all(ge.begin(), ge.end());
        std::vector<int> faces = Component(*this, entry.first, all);
        std::vector<Corner> boundary;
        if (GroupBoundary(*this, faces, all, boundary)) {
            if (MergeGroup(*this, faces, boundary)) removed += static_cast<int>(ge.size());
            continue;
        }
        removed += RemoveEdgesOneByOne(*this, ge);
    }
    return removed;
}

bool mnmesh_internal::fastVertexRemoval = true;

int MNMesh::RemoveVertices(const BitArray& verts) {
    const int nv = std::min(numv, verts.GetSize());
    int removed = 0;
    MergeScratch scratch;
    TwoEdgeScratch twos;
    std::vector<int> faces;
    std::vector<Corner> boundary;
    const bool fastTwos = fastVertexRemoval && InPlacePossible(*this);
    if (fastTwos && verts.NumberSet() * 8 >= numv) twos.marks.uniqueEdges = EdgeListsUnique(*this);
    for (int x = verts.NextSet(0); x >= 0 && x < nv; x = verts.NextSet(x + 1)) {
        if (v[static_cast<size_t>(x)].GetFlag(MN_DEAD)) continue;
        if (fastTwos && vedg[static_cast<size_t>(x)].Count() == 2) {
            const int done = RemoveTwoEdgeVertInPlace(*this, x, twos);
            if (done > 0) {
                v[static_cast<size_t>(x)].flags = MN_DEAD;
                ++removed;
            }
            if (done >= 0) continue;
        }
        // Every other path may change faces and edges the in-place removal has checked.
        twos.Invalidate();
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
            if (a == b || FindEdgeFromVertToVert(a, b) >= 0) continue;
            bool ok = true;
            FaceEdit edit;
            for (int k = 0; k < facesAt.Count() && ok; ++k) {
                FaceChange c = CurrentFace(*this, facesAt[k]);
                const int pos = f[static_cast<size_t>(facesAt[k])].VertIndex(x);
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
        if (!inner) continue;
        faces.assign(facesAt.begin(), facesAt.end());
        if (fastFaceMerge) {
            scratch.Begin(*this);
            for (int ed : edgesAt)
                if (ed >= 0 && ed < nume) scratch.edgeMark[static_cast<size_t>(ed)] = scratch.stamp;
            if (!GroupBoundaryFlat(*this, faces, scratch, boundary)) continue;
            if (!MergeGroupInPlace(*this, faces, boundary, scratch) && !MergeGroup(*this, faces, boundary)) continue;
        } else {
            std::unordered_set<int> spokes(edgesAt.begin(), edgesAt.end());
            if (!GroupBoundary(*this, faces, spokes, boundary)) continue;
            if (!MergeGroup(*this, faces, boundary)) continue;
        }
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
    for (auto& entry : uf.parent) groups[uf.Find(entry.first)].push_back(entry.first);
    int removed = 0;
    for (auto& entry : groups) {
        std::vector<int>& g = entry.second;
        std::sort(g.begin(), g.end());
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
                if (!out.corners.empty() && out.corners.back() == x) continue;
                out.corners.push_back(x);
                for (size_t ch = 0; ch < c.mapCorners.size(); ++ch)
                    if (!c.mapCorners[ch].empty()) out.mapCorners[ch].push_back(c.mapCorners[ch][k]);
            }
            if (out.corners.size() > 1 && out.corners.front() == out.corners.back()) {
                out.corners.pop_back();
                for (auto& mc : out.mapCorners)
                    if (!mc.empty()) mc.pop_back();
            }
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
        v[static_cast<size_t>(rep)].p = mean;
        for (int x : g) {
            if (x == rep) continue;
            v[static_cast<size_t>(x)].flags = MN_DEAD;
            ++removed;
        }
        for (int fi : faces)
            if (!f[static_cast<size_t>(fi)].GetFlag(MN_DEAD)) RetriangulateFace(fi);
    }
    return removed;
}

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

void MNMesh::UnhideAll(int level) {
    if (level != MNM_SL_FACE)
        for (MNVert& x : v) x.ClearFlag(MN_HIDDEN);
    if (level != MNM_SL_VERTEX)
        for (MNFace& x : f) x.ClearFlag(MN_HIDDEN);
}

namespace {

// ---- compaction -------------------------------------------------------------------------------

// CollapseDeadStructs' moves and renumbering with the same results, for arrays as long as the
// counts: a level without dead elements keeps its numbers, so references to it are only
// checked against its count instead of being looked up in its map (which is most of the cost on
// a large mesh: every face's corners when only edges and faces died, every vertex's face list
// when only vertices and edges did).
void CollapseWithMaps(MNMesh& m, const std::vector<int>& vmap, const std::vector<int>& emap,
                      const std::vector<int>& fmap, int nv, int ne, int nf) {
    const int numv = m.numv, nume = m.nume, numf = m.numf;
    const bool sameV = nv == numv, sameE = ne == nume, sameF = nf == numf;
    auto at = [](const std::vector<int>& map, bool same, int x) {
        const int n = static_cast<int>(map.size());
        if (x < 0 || x >= n) return -1;
        return same ? x : map[static_cast<size_t>(x)];
    };
    auto remapList = [&](Tab<int>& list, const std::vector<int>& map, bool same) {
        int w = 0;
        const int count = list.Count();
        for (int k = 0; k < count; ++k) {
            const int y = at(map, same, list[k]);
            if (y >= 0) list[w++] = y;
        }
        if (w != count) list.SetCount(w);
    };
    for (int i = 0; i < numv; ++i) {
        const int to = vmap[static_cast<size_t>(i)];
        if (to < 0) continue;
        if (to != i) {
            m.v[static_cast<size_t>(to)] = m.v[static_cast<size_t>(i)];
            m.vedg[static_cast<size_t>(to)] = std::move(m.vedg[static_cast<size_t>(i)]);
            m.vfac[static_cast<size_t>(to)] = std::move(m.vfac[static_cast<size_t>(i)]);
        }
        remapList(m.vedg[static_cast<size_t>(to)], emap, sameE);
        remapList(m.vfac[static_cast<size_t>(to)], fmap, sameF);
    }
    m.v.resize(static_cast<size_t>(nv));
    m.vedg.resize(static_cast<size_t>(nv));
    m.vfac.resize(static_cast<size_t>(nv));
    for (int i = 0; i < nume; ++i) {
        const int to = emap[static_cast<size_t>(i)];
        if (to < 0) continue;
        MNEdge ed = m.e[static_cast<size_t>(i)];
        ed.v1 = at(vmap, sameV, ed.v1);
        ed.v2 = at(vmap, sameV, ed.v2);
        ed.f1 = at(fmap, sameF, ed.f1);
        ed.f2 = at(fmap, sameF, ed.f2);
        m.e[static_cast<size_t>(to)] = ed;
    }
    m.e.resize(static_cast<size_t>(ne));
    for (int ch = 0; ch < m.MNum(); ++ch) {
        MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD) || map->numf != numf) continue;
        if (!sameF) {
            for (int i = 0; i < numf; ++i) {
                const int to = fmap[static_cast<size_t>(i)];
                if (to >= 0 && to != i) map->f[static_cast<size_t>(to)] = std::move(map->f[static_cast<size_t>(i)]);
            }
        }
        map->f.resize(static_cast<size_t>(nf));
        map->numf = nf;
    }
    for (int i = 0; i < numf; ++i) {
        const int to = fmap[static_cast<size_t>(i)];
        if (to < 0) continue;
        if (to != i) m.f[static_cast<size_t>(to)] = std::move(m.f[static_cast<size_t>(i)]);
        MNFace& fc = m.f[static_cast<size_t>(to)];
        for (int k = 0; k < fc.deg; ++k) {
            fc.vtx[k] = at(vmap, sameV, fc.vtx[k]);
            fc.edg[k] = at(emap, sameE, fc.edg[k]);
        }
    }
    m.f.resize(static_cast<size_t>(nf));
    m.numv = nv;
    m.nume = ne;
    m.numf = nf;
}

}  // namespace

bool mnmesh_internal::fastTessellation = true;

namespace {

// Room for what a tessellation appends, so that the arrays grow once.
void ReserveFor(MNMesh& m, size_t verts, size_t edges, size_t faces) {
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
        marks.marks.uniqueEdges = false;
        const FaceChange cur = CurrentFace(*this, i);
        const int n = static_cast<int>(cur.corners.size());
        const int c = NewVert(GetFaceCenter(i));
        FaceEdit edit;
        AddCentreMapVerts(*this, cur, 1, edit);
        for (int k = 0; k < n; ++k) {
            FaceChange t = cur;
            t.face = k == 0 ? i : -1;
            t.corners = {cur.corners[static_cast<size_t>(k)], cur.corners[static_cast<size_t>((k + 1) % n)], c};
            for (size_t ch = 0; ch < cur.mapCorners.size(); ++ch) {
                const std::vector<int>& mc = cur.mapCorners[ch];
                if (mc.empty()) continue;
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
    std::vector<Point3> centres;
    for (int i : set) centres.push_back(GetFaceCenter(i));
    for (int ed : sides) {
        // A midpoint ends with up to four edges and four faces once its faces are split.
        if (fastTessellation && fastEdgeDivision && ed >= 0 && ed < nume && !e[static_cast<size_t>(ed)].GetFlag(MN_DEAD) &&
            DivideEdgeDirect(*this, ed, 0.5f, 4) != -2)
            continue;
        DivideEdge(ed, 0.5f);
    }
    if (fastTessellation && set.size() * 8 >= static_cast<size_t>(std::max(0, numf)))
        marks.marks.uniqueEdges = EdgeListsUnique(*this);
    for (size_t s = 0; s < set.size(); ++s) {
        const int i = set[s];
        if (fastTessellation && f[static_cast<size_t>(i)].deg >= 6 && f[static_cast<size_t>(i)].deg % 2 == 0 &&
            SplitAboutCentreInPlace(*this, i, 2, centres[s], marks))
            continue;
        const FaceChange cur = CurrentFace(*this, i);
        const int n = static_cast<int>(cur.corners.size());
        if (n < 6 || n % 2) continue;
        marks.marks.uniqueEdges = false;
        const int c = NewVert(centres[s]);
        FaceEdit edit;
        AddCentreMapVerts(*this, cur, 2, edit);
        // Corners alternate: original corner at even positions, midpoints at odd ones.
        for (int k = 0; k < n; k += 2) {
            FaceChange q = cur;
            q.face = k == 0 ? i : -1;
            const size_t K = static_cast<size_t>(k), N = static_cast<size_t>(n);
            const size_t next = (K + 1) % N, prev = (K + N - 1) % N;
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

bool mnmesh_internal::fastCompaction = true;

void MNMesh::CollapseDeadStructs() {
    std::vector<int> vmap(static_cast<size_t>(numv), -1), emap(static_cast<size_t>(nume), -1),
        fmap(static_cast<size_t>(numf), -1);
    int nv = 0, ne = 0, nf = 0;
    for (int i = 0; i < numv; ++i)
        if (!v[static_cast<size_t>(i)].GetFlag(MN_DEAD)) vmap[static_cast<size_t>(i)] = nv++;
    for (int i = 0; i < nume; ++i)
        if (!e[static_cast<size_t>(i)].GetFlag(MN_DEAD)) emap[static_cast<size_t>(i)] = ne++;
    for (int i = 0; i < numf; ++i)
        if (!f[static_cast<size_t>(i)].GetFlag(MN_DEAD)) fmap[static_cast<size_t>(i)] = nf++;
    if (nv == numv && ne == nume && nf == numf) return;
    if (fastCompaction && static_cast<int>(v.size()) == numv && static_cast<int>(vedg.size()) == numv &&
        static_cast<int>(vfac.size()) == numv && static_cast<int>(e.size()) == nume && static_cast<int>(f.size()) == numf) {
        CollapseWithMaps(*this, vmap, emap, fmap, nv, ne, nf);
        return;
    }
    auto remapList = [](Tab<int>& list, const std::vector<int>& map) {
        int w = 0;
        for (int k = 0; k < list.Count(); ++k) {
            const int x = list[k];
            const int y = x >= 0 && x < static_cast<int>(map.size()) ? map[static_cast<size_t>(x)] : -1;
            if (y >= 0) list[w++] = y;
        }
        list.SetCount(w);
    };
    auto at = [](const std::vector<int>& map, int x) {
        return x >= 0 && x < static_cast<int>(map.size()) ? map[static_cast<size_t>(x)] : -1;
    };
    for (int i = 0; i < numv; ++i) {
        const int to = vmap[static_cast<size_t>(i)];
        if (to < 0) continue;
        if (to != i) {
            v[static_cast<size_t>(to)] = v[static_cast<size_t>(i)];
            vedg[static_cast<size_t>(to)] = std::move(vedg[static_cast<size_t>(i)]);
            vfac[static_cast<size_t>(to)] = std::move(vfac[static_cast<size_t>(i)]);
        }
        remapList(vedg[static_cast<size_t>(to)], emap);
        remapList(vfac[static_cast<size_t>(to)], fmap);
    }
    v.resize(static_cast<size_t>(nv));
    vedg.resize(static_cast<size_t>(nv));
    vfac.resize(static_cast<size_t>(nv));
    for (int i = 0; i < nume; ++i) {
        const int to = emap[static_cast<size_t>(i)];
        if (to < 0) continue;
        MNEdge ed = e[static_cast<size_t>(i)];
        ed.v1 = at(vmap, ed.v1);
        ed.v2 = at(vmap, ed.v2);
        ed.f1 = at(fmap, ed.f1);
        ed.f2 = at(fmap, ed.f2);
        e[static_cast<size_t>(to)] = ed;
    }
    e.resize(static_cast<size_t>(ne));
    for (int ch = 0; ch < MNum(); ++ch) {
        MNMap* map = M(ch);
        if (!map || map->GetFlag(MN_DEAD) || map->numf != numf) continue;
        for (int i = 0; i < numf; ++i) {
            const int to = fmap[static_cast<size_t>(i)];
            if (to >= 0 && to != i) map->f[static_cast<size_t>(to)] = std::move(map->f[static_cast<size_t>(i)]);
        }
        map->f.resize(static_cast<size_t>(nf));
        map->numf = nf;
    }
    for (int i = 0; i < numf; ++i) {
        const int to = fmap[static_cast<size_t>(i)];
        if (to < 0) continue;
        if (to != i) f[static_cast<size_t>(to)] = std::move(f[static_cast<size_t>(i)]);
        MNFace& fc = f[static_cast<size_t>(to)];
        for (int k = 0; k < fc.deg; ++k) {
            fc.vtx[k] = at(vmap, fc.vtx[k]);
            fc.edg[k] = at(emap, fc.edg[k]);
        }
    }
    f.resize(static_cast<size_t>(nf));
    numv = nv;
    nume = ne;
    numf = nf;
}
