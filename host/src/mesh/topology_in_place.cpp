// The in-place paths of the host's topology operations. Each makes exactly the mesh that its
// general path (ApplyFaceChanges over the same face changes) makes, in time linear in what it
// touches, or declines with nothing changed so that the general path decides.
#include <algorithm>

#include "mesh/topology_internal.h"

namespace mnmesh_internal {

// ---- face merges in place ---------------------------------------------------------------------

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

namespace {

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

}  // namespace

bool GroupBoundaryInPlace(const MNMesh& m, const std::vector<int>& faces, MergeScratch& s, std::vector<Corner>& out) {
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

namespace {

// Whether face `g` is one of the group marked by MarkGroup.
bool InGroup(const MNMesh& m, const MergeScratch& s, int g) {
    return g >= 0 && g < m.numf && s.faceMark[static_cast<size_t>(g)] == s.stamp;
}

// Marks the group's faces (each live, with full corner and side lists, met once), its lowest face
// and whether any is selected.
bool MarkGroup(const MNMesh& m, const std::vector<int>& faces, MergeScratch& s, int& lowest, bool& anySel) {
    const unsigned st = s.stamp;
    lowest = faces[0];
    anySel = false;
    for (int g : faces) {
        if (g < 0 || g >= m.numf) return false;
        const MNFace& fc = m.f[static_cast<size_t>(g)];
        if (fc.GetFlag(MN_DEAD) || fc.vtx.Count() != fc.deg || fc.edg.Count() != fc.deg) return false;
        if (s.faceMark[static_cast<size_t>(g)] == st) return false;
        s.faceMark[static_cast<size_t>(g)] = st;
        lowest = std::min(lowest, g);
        anySel = anySel || fc.GetFlag(MN_SEL);
    }
    return true;
}

// Boundary corners and their sides: each corner a live vertex met once at its group face, each
// side the edge between its corners, met once, with at most one face outside the group (recorded
// in slotOther) running the other way.
bool TakeBoundarySides(const MNMesh& m, const std::vector<Corner>& boundary, MergeScratch& s) {
    const int n = static_cast<int>(boundary.size());
    const unsigned st = s.stamp;
    auto inGroup = [&](int g) { return InGroup(m, s, g); };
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
    return true;
}

// The other sides of the group's faces die with both their faces in the group (in dropped); false
// when one of them has a face outside the group or is not sound.
bool TakeInnerSides(const MNMesh& m, const std::vector<int>& faces, int lowest, MergeScratch& s) {
    const unsigned st = s.stamp;
    auto inGroup = [&](int g) { return InGroup(m, s, g); };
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
    return true;
}

// Map corners of the merged face: every one an existing map vertex of its corner's face.
bool MapCornersExist(const MNMesh& m, const std::vector<Corner>& boundary) {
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
    return true;
}

// Incidence: dropped edges leave both ends; the group's faces leave their corners, except
// the lowest at the boundary corners it keeps; the lowest enters the boundary corners it
// did not have.
void UpdateMergeIncidence(MNMesh& m, const std::vector<int>& faces, const std::vector<Corner>& boundary, int lowest,
                          MergeScratch& s) {
    const unsigned st = s.stamp;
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
}

// Boundary edges: a side with a face outside keeps its ends (the merged face takes the place
// of the group's face); a border side runs the merged face's way. The dropped edges die, and map
// faces grow to the face count.
void WriteMergeEdges(MNMesh& m, const std::vector<Corner>& boundary, int lowest, MergeScratch& s) {
    const int n = static_cast<int>(boundary.size());
    const int nch = m.MNum();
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
}

// The merged face: map corners read before the other faces are cleared.
void WriteMergedFace(MNMesh& m, const std::vector<int>& faces, const std::vector<Corner>& boundary, int lowest,
                     bool anySel, MergeScratch& s) {
    const int n = static_cast<int>(boundary.size());
    const int nch = m.MNum();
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
}

}  // namespace

bool MergeGroupInPlace(MNMesh& m, const std::vector<int>& faces, const std::vector<Corner>& boundary,
                       MergeScratch& s) {
    const int n = static_cast<int>(boundary.size());
    if (faces.empty() || n < 3) return false;
    s.Begin(m);
    int lowest = -1;
    bool anySel = false;
    if (!MarkGroup(m, faces, s, lowest, anySel) || !TakeBoundarySides(m, boundary, s) ||
        !TakeInnerSides(m, faces, lowest, s) || !MapCornersExist(m, boundary))
        return false;
    UpdateMergeIncidence(m, faces, boundary, lowest, s);
    WriteMergeEdges(m, boundary, lowest, s);
    WriteMergedFace(m, faces, boundary, lowest, anySel, s);
    return true;
}

int RemoveEdgesInPlace(MNMesh& m, const BitArray& edges) {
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
        if (GroupBoundaryInPlace(m, faces, s, boundary)) {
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

// ---- edge division in place ------------------------------------------------------------------

namespace {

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

}  // namespace

int DivideEdgeInPlace(MNMesh& m, int edge, float fraction, int room) {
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

// ---- conditions of the in-place paths --------------------------------------------------------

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

namespace {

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

}  // namespace

// ---- two-edge vertex removal in place --------------------------------------------------------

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

namespace {

// The numbering of a face split about its centre: piece 0 keeps the face's index `i` and the
// others follow the `nf` faces there were; spoke j runs from the corner after piece j's first
// side (corner step * j + 1) to the centre `C`, spoke pieces - 1 being the one at corner 0
// (step 1) or n - 1 (step 2), numbered after the `ne` edges there were. `c` and `E` are the
// face's corners and sides before the split.
struct SplitLayout {
    int i, n, step, pieces, C, ne, nf;
    const std::vector<int>& c;
    const std::vector<int>& E;

    int PieceFace(int j) const { return j == 0 ? i : nf + j - 1; }
    int Corner(int k) const { return c[static_cast<size_t>(((k % n) + n) % n)]; }
    int Side(int k) const { return E[static_cast<size_t>(((k % n) + n) % n)]; }
    int Spoke(int j) const {
        if (j == 0) return ne;
        if (j == pieces - 1) return ne + 1;
        return ne + 1 + j;
    }
    int SpokeCorner(int j) const { return Corner(step * j + 1); }
};

// Edges: the spokes, and the face's sides handed to their pieces.
void WriteSplitEdges(MNMesh& m, const SplitLayout& L) {
    const int i = L.i, n = L.n, step = L.step, pieces = L.pieces, C = L.C, ne = L.ne;
    m.e.resize(static_cast<size_t>(ne + pieces));
    for (int j = 0; j < pieces; ++j) {
        MNEdge& sp = m.e[static_cast<size_t>(L.Spoke(j))];
        sp.flags = 0;
        if (j < pieces - 1) {
            sp.v1 = L.SpokeCorner(j);
            sp.v2 = C;
            sp.f1 = L.PieceFace(j);
            sp.f2 = L.PieceFace(j + 1);
        } else {
            sp.v1 = C;
            sp.v2 = L.SpokeCorner(j);
            sp.f1 = L.PieceFace(0);
            sp.f2 = L.PieceFace(j);
        }
    }
    for (int k = 0; k < n; ++k) {
        // Side k lies on piece k (step 1), or on piece k / 2 when even and (k + 1) / 2 when odd.
        const int j = step == 1 ? k : ((k % 2 == 0 ? k / 2 : (k + 1) / 2) % pieces);
        MNEdge& ed = m.e[static_cast<size_t>(L.Side(k))];
        if (ed.f1 == i) {
            ed.f1 = L.PieceFace(j);
        } else {
            ed.f2 = L.PieceFace(j);
        }
    }
    m.nume = static_cast<int>(m.e.size());
}

// Incidence: the spokes enter their corners' edge lists, the centre gets every spoke and piece,
// and each corner's face list trades the face for the pieces holding the corner.
void UpdateSplitIncidence(MNMesh& m, const SplitLayout& L) {
    const int i = L.i;
    const int n = L.n, step = L.step, pieces = L.pieces, C = L.C, ne = L.ne;
    for (int j = 0; j < pieces; ++j) {
        const int sp = L.Spoke(j);
        DiffList(m.vedg[static_cast<size_t>(L.SpokeCorner(j))], nullptr, 0, &sp, 1);
    }
    {
        Tab<int>& ce = m.vedg[static_cast<size_t>(C)];
        ce.Resize(pieces);
        for (int k = 0; k < pieces; ++k) ce.Append(ne + k);
        Tab<int>& cf = m.vfac[static_cast<size_t>(C)];
        cf.Resize(pieces);
        for (int j = 0; j < pieces; ++j) cf.Append(L.PieceFace(j));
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
                enter[entering++] = L.PieceFace(holders[h]);
            }
        }
        DiffList(m.vfac[static_cast<size_t>(L.Corner(k))], &i, inFirst ? 0 : 1, enter, entering);
    }
}

// Map vertices at the centre (the mean of every step-th corner's) in each channel in use, into
// `centreMap`.
void AddSplitCentreMapVerts(MNMesh& m, const SplitLayout& L, const std::vector<std::vector<int>>& mc,
                            std::vector<int>& centreMap) {
    const int n = L.n, step = L.step;
    const int nch = m.MNum();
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
}

// Faces: the pieces, with the face's flags, smoothing groups and material, and their map faces.
void WriteSplitFaces(MNMesh& m, const SplitLayout& L, const std::vector<std::vector<int>>& mc,
                     const std::vector<int>& centreMap, unsigned flags, unsigned smGroup, int material) {
    const int n = L.n, step = L.step, pieces = L.pieces, C = L.C, nf = L.nf;
    const int nch = m.MNum();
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
        MNFace& fc = m.f[static_cast<size_t>(L.PieceFace(j))];
        fc.flags = flags;
        fc.smGroup = smGroup;
        fc.material = material;
        fc.deg = deg;
        fc.vtx.SetCount(deg);
        fc.edg.SetCount(deg);
        fc.vtx[0] = L.Corner(b);
        fc.vtx[1] = L.Corner(b + 1);
        fc.vtx[2] = C;
        fc.edg[0] = L.Side(b);
        fc.edg[1] = L.Spoke(j);
        fc.edg[2] = L.Spoke((j + pieces - 1) % pieces);
        if (deg == 4) {
            fc.vtx[3] = L.Corner(b - 1);
            fc.edg[3] = L.Side(b - 1);
        }
        Triangulate(m, fc, fc.tri);
        for (int ch = 0; ch < nch; ++ch) {
            MNMapFace* mf = m.MF(ch, L.PieceFace(j));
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
}

}  // namespace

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
    const SplitLayout L{i, n, step, pieces, C, m.nume, m.numf, c, E};
    WriteSplitEdges(m, L);
    UpdateSplitIncidence(m, L);
    AddSplitCentreMapVerts(m, L, mc, scratch.centreMap);
    WriteSplitFaces(m, L, mc, scratch.centreMap, flags, smGroup, material);
    return true;
}

}  // namespace mnmesh_internal
