// The one primitive behind every topology operation: replace the corner lists of some faces (and
// append new faces) in a single validated step, keeping edges, incidence lists and map faces
// consistent. Everything it touches is local to the changed faces.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "mesh/mnmesh_internal.h"

namespace mnmesh_internal {

namespace {

uint64_t Key(int a, int b) {
    const uint32_t lo = static_cast<uint32_t>(std::min(a, b));
    const uint32_t hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

// A face using an edge: either a change (by its position) or an unchanged face (by index).
struct User {
    bool change;
    int id;
    int start;  // the end the face runs from
};

struct Slot {
    int a, b;
    int edge;  // existing index, or -1 for a new edge
    bool hasFlags = false;
    unsigned flags = 0;
    std::vector<User> users;
};

struct VertDiff {
    std::vector<int> leaveE, enterE, leaveF, enterF;
};

bool Contains(const std::vector<int>& list, int x) {
    return std::find(list.begin(), list.end(), x) != list.end();
}

// Membership in a corner list: a scan for the usual small faces, a hash set for large ones.
class CornerSet {
public:
    template <typename It>
    CornerSet(It begin, It end) : list_(begin, end) {
        if (list_.size() > 16) set_.insert(list_.begin(), list_.end());
    }
    bool Has(int x) const { return list_.size() > 16 ? set_.count(x) != 0 : Contains(list_, x); }

private:
    std::vector<int> list_;
    std::unordered_set<int> set_;
};

// Replaces leaving items in place by entering ones (first leaving position first), removes the
// leftover leaving items and appends the leftover entering ones.
void ApplyListDiff(Tab<int>& list, const std::vector<int>& leave, const std::vector<int>& enter) {
    if (leave.empty() && enter.empty()) return;
    std::vector<int> pos;
    for (int k = 0; k < list.Count(); ++k)
        if (Contains(leave, list[k])) pos.push_back(k);
    size_t next = 0;
    for (size_t i = 0; i < pos.size(); ++i) {
        if (next < enter.size())
            list[pos[i]] = enter[next++];
        else
            list[pos[i]] = -1;
    }
    int w = 0;
    for (int k = 0; k < list.Count(); ++k)
        if (list[k] >= 0) list[w++] = list[k];
    list.SetCount(w);
    for (; next < enter.size(); ++next) list.Append(enter[next]);
}

}  // namespace

void ClearToDeadFace(MNMesh& m, int f) {
    MNFace& fc = m.f[static_cast<size_t>(f)];
    fc.flags = MN_DEAD;
    fc.deg = 0;
    fc.vtx.ZeroCount();
    fc.edg.ZeroCount();
    fc.tri.ZeroCount();
    for (int ch = 0; ch < m.MNum(); ++ch) {
        MNMapFace* mf = m.MF(ch, f);
        if (mf) {
            mf->deg = 0;
            mf->tv.ZeroCount();
        }
    }
}

FaceChange CurrentFace(const MNMesh& m, int face) {
    FaceChange c;
    c.face = face;
    const MNFace& fc = m.f[static_cast<size_t>(face)];
    c.corners.assign(fc.vtx.begin(), fc.vtx.end());
    c.flags = fc.flags;
    c.smGroup = fc.smGroup;
    c.material = fc.material;
    c.mapCorners.resize(static_cast<size_t>(m.MNum()));
    for (int ch = 0; ch < m.MNum(); ++ch) {
        const MNMapFace* mf = m.MF(ch, face);
        if (mf && mf->deg == fc.deg)
            c.mapCorners[static_cast<size_t>(ch)].assign(mf->tv.begin(), mf->tv.end());
        else if (mf)
            c.mapCorners[static_cast<size_t>(ch)].assign(static_cast<size_t>(fc.deg), kMapReuse);
    }
    return c;
}

namespace {

// What ApplyFaceChanges works out before it changes anything.
struct FacePlan {
    std::unordered_map<int, int> changed;  // existing face -> change position
    std::unordered_set<int> renamed;       // reused edges that leave their old ends
    std::vector<Slot> slots;               // one per side (pair of corners), in order of first use
    std::unordered_map<uint64_t, int> slotOfKey;
    std::unordered_map<int, int> slotOfEdge;
    std::vector<int> dropped;                               // old sides that no slot takes
    std::vector<std::vector<Point3>> newMap;                // per channel: map vertices to append
    std::vector<std::vector<std::vector<int>>> mapCorners;  // per change and channel, resolved
};

// Every change names a live face at most once (or is new with corners) and has no corners or at
// least three, live and distinct.
bool ValidateFaces(const MNMesh& m, const std::vector<FaceChange>& changes, FacePlan& plan) {
    std::unordered_map<int, int>& changed = plan.changed;
    for (size_t ci = 0; ci < changes.size(); ++ci) {
        const FaceChange& c = changes[ci];
        if (c.face >= 0) {
            if (c.face >= m.numf || m.f[static_cast<size_t>(c.face)].GetFlag(MN_DEAD)) return false;
            if (!changed.emplace(c.face, static_cast<int>(ci)).second) return false;
        } else if (c.corners.empty()) {
            return false;
        }
        if (c.corners.empty()) continue;
        if (c.corners.size() < 3) return false;
        for (size_t k = 0; k < c.corners.size(); ++k) {
            const int x = c.corners[k];
            if (x < 0 || x >= m.numv || m.v[static_cast<size_t>(x)].GetFlag(MN_DEAD)) return false;
        }
        std::vector<int> sorted = c.corners;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    }
    return true;
}

// Gives each side of the changed faces a slot: the hinted or existing edge between its corners
// (and the unchanged faces on it), or a new edge. False when an edge would get more than two faces
// or two in one direction, or a renamed edge keeps an unchanged face.
bool ResolveEdges(const MNMesh& m, const FaceEdit& edit, FacePlan& plan) {
    const std::vector<FaceChange>& changes = edit.faces;
    std::unordered_map<uint64_t, const EdgeHint*> hintOf;
    std::unordered_set<int>& renamed = plan.renamed;
    for (const EdgeHint& h : edit.hints) {
        hintOf[Key(h.a, h.b)] = &h;
        if (h.reuse >= 0) {
            if (h.reuse >= m.nume || m.e[static_cast<size_t>(h.reuse)].GetFlag(MN_DEAD)) return false;
            const MNEdge& ed = m.e[static_cast<size_t>(h.reuse)];
            if (Key(ed.v1, ed.v2) != Key(h.a, h.b)) renamed.insert(h.reuse);
        }
    }
    const std::unordered_map<int, int>& changed = plan.changed;
    std::vector<Slot>& slots = plan.slots;
    std::unordered_map<uint64_t, int>& slotOfKey = plan.slotOfKey;
    std::unordered_map<int, int>& slotOfEdge = plan.slotOfEdge;
    auto addUnchangedUsers = [&](Slot& s, int edge) {
        const MNEdge& ed = m.e[static_cast<size_t>(edge)];
        if (ed.f1 >= 0 && !changed.count(ed.f1)) s.users.push_back({false, ed.f1, ed.v1});
        if (ed.f2 >= 0 && !changed.count(ed.f2)) s.users.push_back({false, ed.f2, ed.v2});
    };
    for (size_t ci = 0; ci < changes.size(); ++ci) {
        const std::vector<int>& c = changes[ci].corners;
        const size_t n = c.size();
        for (size_t k = 0; k < n; ++k) {
            const int a = c[k], b = c[(k + 1) % n];
            const uint64_t key = Key(a, b);
            auto it = slotOfKey.find(key);
            int si;
            if (it == slotOfKey.end()) {
                Slot s;
                s.a = std::min(a, b);
                s.b = std::max(a, b);
                s.edge = -1;
                auto h = hintOf.find(key);
                if (h != hintOf.end() && h->second->reuse >= 0) {
                    s.edge = h->second->reuse;
                    if (renamed.count(s.edge)) {
                        // A renamed edge leaves its old ends: every face on it must be changing.
                        const MNEdge& ed = m.e[static_cast<size_t>(s.edge)];
                        if ((ed.f1 >= 0 && !changed.count(ed.f1)) || (ed.f2 >= 0 && !changed.count(ed.f2)))
                            return false;
                    } else {
                        addUnchangedUsers(s, s.edge);
                    }
                } else {
                    if (h != hintOf.end() && h->second->hasFlags) {
                        s.hasFlags = true;
                        s.flags = h->second->flags;
                    }
                    const int found = m.FindEdgeFromVertToVert(a, b);
                    if (found >= 0 && !renamed.count(found)) {
                        s.edge = found;
                        addUnchangedUsers(s, found);
                    }
                }
                if (s.edge >= 0) {
                    if (slotOfEdge.count(s.edge)) return false;
                    slotOfEdge[s.edge] = static_cast<int>(slots.size());
                }
                si = static_cast<int>(slots.size());
                slotOfKey[key] = si;
                slots.push_back(s);
            } else {
                si = it->second;
            }
            slots[static_cast<size_t>(si)].users.push_back({true, static_cast<int>(ci), a});
        }
    }
    for (const Slot& s : slots) {
        if (s.users.size() > 2) return false;
        if (s.users.size() == 2 && s.users[0].start == s.users[1].start) return false;
    }
    // Old edges of the changed faces that no slot takes: they keep their unchanged faces or die.
    std::vector<int>& dropped = plan.dropped;
    std::unordered_set<int> droppedSet;
    for (size_t ci = 0; ci < changes.size(); ++ci) {
        if (changes[ci].face < 0) continue;
        const MNFace& fc = m.f[static_cast<size_t>(changes[ci].face)];
        for (int k = 0; k < fc.deg; ++k) {
            const int ed = fc.edg[k];
            if (!slotOfEdge.count(ed) && droppedSet.insert(ed).second) dropped.push_back(ed);
        }
    }
    return true;
}

// Resolves every map corner to a map vertex index (reused from a face at the corner's vertex, or
// appended), in every channel in use. False when a corner names a map vertex out of range.
bool ResolveMapCorners(const MNMesh& m, const FaceEdit& edit, FacePlan& plan) {
    const std::vector<FaceChange>& changes = edit.faces;
    const int nch = m.MNum();
    std::vector<std::vector<Point3>>& newMap = plan.newMap;
    newMap.resize(static_cast<size_t>(nch));
    for (int ch = 0; ch < nch && ch < static_cast<int>(edit.newMapVerts.size()); ++ch)
        newMap[static_cast<size_t>(ch)] = edit.newMapVerts[static_cast<size_t>(ch)];
    std::vector<std::vector<std::vector<int>>>& mapCorners = plan.mapCorners;
    mapCorners.resize(changes.size());
    for (size_t ci = 0; ci < changes.size(); ++ci) {
        const FaceChange& c = changes[ci];
        if (c.corners.empty()) continue;
        mapCorners[ci].resize(static_cast<size_t>(nch));
        for (int ch = 0; ch < nch; ++ch) {
            const MNMap* map = m.M(ch);
            if (!map || map->GetFlag(MN_DEAD)) continue;
            std::vector<int>& out = mapCorners[ci][static_cast<size_t>(ch)];
            out.assign(c.corners.size(), kMapReuse);
            if (ch < static_cast<int>(c.mapCorners.size()) &&
                c.mapCorners[static_cast<size_t>(ch)].size() == c.corners.size())
                out = c.mapCorners[static_cast<size_t>(ch)];
            for (size_t k = 0; k < out.size(); ++k) {
                int& t = out[k];
                if (t >= map->numv) return false;
                if (t <= -2) {
                    const int idx = -2 - t;
                    if (idx >= static_cast<int>(newMap[static_cast<size_t>(ch)].size())) return false;
                    t = map->numv + idx;
                } else if (t == kMapReuse) {
                    const int x = c.corners[k];
                    const Tab<int>& around = m.vfac[static_cast<size_t>(x)];
                    for (int j = 0; j < around.Count() && t < 0; ++j) {
                        const MNMapFace* mf = m.MF(ch, around[j]);
                        const MNFace& g = m.f[static_cast<size_t>(around[j])];
                        const int pos = g.VertIndex(x);
                        if (mf && mf->deg == g.deg && pos >= 0) t = mf->tv[pos];
                    }
                    if (t < 0) {
                        t = map->numv + static_cast<int>(newMap[static_cast<size_t>(ch)].size());
                        newMap[static_cast<size_t>(ch)].push_back(Point3(0.0f, 0.0f, 0.0f));
                    }
                }
            }
        }
    }

    return true;
}

// The index of each change's face (new faces appended in order) and of each new edge.
void NumberNewElements(const MNMesh& m, const std::vector<FaceChange>& changes, FacePlan& plan,
                       std::vector<int>& faceIndex, std::vector<int>& createdEdges, int& nextFace, int& nextEdge) {
    std::vector<Slot>& slots = plan.slots;
    faceIndex.resize(changes.size());
    nextFace = m.numf;
    for (size_t ci = 0; ci < changes.size(); ++ci)
        faceIndex[ci] = changes[ci].face >= 0 ? changes[ci].face : nextFace++;
    nextEdge = m.nume;
    for (Slot& s : slots) {
        if (s.edge < 0) {
            s.edge = nextEdge++;
            createdEdges.push_back(s.edge);
        }
    }
}

// The incidence differences per vertex, gathered before anything moves, and which dropped edges
// die (those left without an unchanged face).
void GatherIncidence(const MNMesh& m, const std::vector<FaceChange>& changes, const FacePlan& plan,
                     const std::vector<int>& faceIndex, std::unordered_map<int, VertDiff>& diff,
                     std::vector<int>& touched, std::vector<char>& dropDies) {
    const std::unordered_map<int, int>& changed = plan.changed;
    const std::vector<int>& dropped = plan.dropped;
    auto at = [&](int x) -> VertDiff& {
        auto it = diff.find(x);
        if (it == diff.end()) {
            touched.push_back(x);
            return diff[x];
        }
        return it->second;
    };
    for (const Slot& s : plan.slots) {
        const bool existing = s.edge < m.nume;
        int oa = -1, ob = -1;
        if (existing) {
            oa = m.e[static_cast<size_t>(s.edge)].v1;
            ob = m.e[static_cast<size_t>(s.edge)].v2;
        }
        if (oa != s.a && ob != s.a) at(s.a).enterE.push_back(s.edge);
        if (oa != s.b && ob != s.b) at(s.b).enterE.push_back(s.edge);
        if (existing) {
            if (oa != s.a && oa != s.b) at(oa).leaveE.push_back(s.edge);
            if (ob != s.a && ob != s.b) at(ob).leaveE.push_back(s.edge);
        }
    }
    dropDies.assign(dropped.size(), 0);
    for (size_t i = 0; i < dropped.size(); ++i) {
        const MNEdge& ed = m.e[static_cast<size_t>(dropped[i])];
        const bool keep = (ed.f1 >= 0 && !changed.count(ed.f1)) || (ed.f2 >= 0 && !changed.count(ed.f2));
        if (!keep) {
            dropDies[i] = 1;
            at(ed.v1).leaveE.push_back(dropped[i]);
            at(ed.v2).leaveE.push_back(dropped[i]);
        }
    }
    for (size_t ci = 0; ci < changes.size(); ++ci) {
        const FaceChange& c = changes[ci];
        const int fi = faceIndex[ci];
        if (c.face >= 0) {
            const MNFace& fc = m.f[static_cast<size_t>(c.face)];
            const CornerSet now(c.corners.begin(), c.corners.end());
            const CornerSet was(fc.vtx.begin(), fc.vtx.end());
            for (int k = 0; k < fc.deg; ++k)
                if (!now.Has(fc.vtx[k])) at(fc.vtx[k]).leaveF.push_back(fi);
            for (int x : c.corners)
                if (!was.Has(x)) at(x).enterF.push_back(fi);
        } else {
            for (int x : c.corners) at(x).enterF.push_back(fi);
        }
    }
}

// The edges of the slots (ends and faces from their users) and the dropped edges (dead, or kept
// by their one unchanged face); the counts then follow the arrays.
void WriteEdges(MNMesh& m, const FaceEdit& edit, const FacePlan& plan, const std::vector<int>& faceIndex,
                const std::vector<char>& dropDies) {
    const std::unordered_map<int, int>& changed = plan.changed;
    const std::vector<int>& dropped = plan.dropped;
    auto userFace = [&](const User& u) { return u.change ? faceIndex[static_cast<size_t>(u.id)] : u.id; };
    for (const Slot& s : plan.slots) {
        MNEdge& ed = m.e[static_cast<size_t>(s.edge)];
        const bool fresh = s.edge >= m.nume;
        if (fresh) ed.flags = s.hasFlags ? s.flags : edit.newEdgeFlags;
        const User* first = &s.users[0];
        const User* second = s.users.size() > 1 ? &s.users[1] : nullptr;
        if (second && !fresh && !plan.renamed.count(s.edge) && second->start == ed.v1) std::swap(first, second);
        ed.v1 = first->start;
        ed.v2 = first->start == s.a ? s.b : s.a;
        ed.f1 = userFace(*first);
        ed.f2 = second ? userFace(*second) : -1;
    }
    for (size_t i = 0; i < dropped.size(); ++i) {
        MNEdge& ed = m.e[static_cast<size_t>(dropped[i])];
        if (dropDies[i]) {
            ed.flags = MN_DEAD;
            ed.v1 = ed.v2 = ed.f1 = ed.f2 = -1;
            continue;
        }
        // Exactly one unchanged face remains; it becomes f1.
        if (ed.f1 < 0 || changed.count(ed.f1)) {
            std::swap(ed.v1, ed.v2);
            ed.f1 = ed.f2;
        }
        ed.f2 = -1;
    }
    m.nume = static_cast<int>(m.e.size());
    m.numf = static_cast<int>(m.f.size());
}

// Appends the new map vertices of every channel in use, and map faces up to the face count.
void AppendMapVerts(MNMesh& m, const FacePlan& plan) {
    const int nch = m.MNum();
    const std::vector<std::vector<Point3>>& newMap = plan.newMap;
    for (int ch = 0; ch < nch; ++ch) {
        MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        for (const Point3& p : newMap[static_cast<size_t>(ch)]) map->NewVert(p);
        if (map->numf < m.numf) {
            map->f.resize(static_cast<size_t>(m.numf));
            map->numf = m.numf;
        }
    }
}

// Each changed face takes its corners, sides, triangles and map corners, or dies.
void WriteFaces(MNMesh& m, const std::vector<FaceChange>& changes, FacePlan& plan,
                const std::vector<int>& faceIndex, std::vector<int>& createdFaces) {
    const int nch = m.MNum();
    for (size_t ci = 0; ci < changes.size(); ++ci) {
        const FaceChange& c = changes[ci];
        const int fi = faceIndex[ci];
        if (c.face < 0) createdFaces.push_back(fi);
        MNFace& fc = m.f[static_cast<size_t>(fi)];
        if (c.corners.empty()) {
            ClearToDeadFace(m, fi);
            continue;
        }
        const int n = static_cast<int>(c.corners.size());
        fc.flags = c.flags & ~MN_DEAD;
        fc.smGroup = c.smGroup;
        fc.material = c.material;
        fc.deg = n;
        fc.vtx.SetCount(n);
        fc.edg.SetCount(n);
        for (int k = 0; k < n; ++k) {
            const int a = c.corners[static_cast<size_t>(k)];
            const int b = c.corners[static_cast<size_t>((k + 1) % n)];
            fc.vtx[k] = a;
            fc.edg[k] = plan.slots[static_cast<size_t>(plan.slotOfKey[Key(a, b)])].edge;
        }
        if (c.keepTriangles) {
            fc.tri.SetCount(static_cast<int>(c.triangles.size()));
            for (size_t k = 0; k < c.triangles.size(); ++k) fc.tri[static_cast<int>(k)] = c.triangles[k];
        } else {
            Triangulate(m, fc, fc.tri);
        }
        for (int ch = 0; ch < nch; ++ch) {
            MNMapFace* mf = m.MF(ch, fi);
            if (!mf) continue;
            const std::vector<int>& tv = plan.mapCorners[ci][static_cast<size_t>(ch)];
            mf->deg = n;
            mf->tv.SetCount(n);
            for (int k = 0; k < n; ++k) mf->tv[k] = tv[static_cast<size_t>(k)];
        }
    }
}

}  // namespace

bool ApplyFaceChanges(MNMesh& m, const FaceEdit& edit, std::vector<int>* newFacesOut,
                      std::vector<int>* newEdgesOut) {
    const std::vector<FaceChange>& changes = edit.faces;
    FacePlan plan;
    if (!ValidateFaces(m, changes, plan) || !ResolveEdges(m, edit, plan) || !ResolveMapCorners(m, edit, plan))
        return false;

    std::vector<int> faceIndex, createdEdges;
    int nextFace = 0, nextEdge = 0;
    NumberNewElements(m, changes, plan, faceIndex, createdEdges, nextFace, nextEdge);
    std::unordered_map<int, VertDiff> diff;
    std::vector<int> touched;
    std::vector<char> dropDies;
    GatherIncidence(m, changes, plan, faceIndex, diff, touched, dropDies);
    // Grow the arrays; the vertices' lists take their differences.
    if (nextEdge > m.nume) m.e.resize(static_cast<size_t>(nextEdge));
    if (nextFace > m.numf) m.f.resize(static_cast<size_t>(nextFace));
    for (const int x : touched) {
        const VertDiff& d = diff[x];
        ApplyListDiff(m.vedg[static_cast<size_t>(x)], d.leaveE, d.enterE);
        ApplyListDiff(m.vfac[static_cast<size_t>(x)], d.leaveF, d.enterF);
    }
    WriteEdges(m, edit, plan, faceIndex, dropDies);
    AppendMapVerts(m, plan);
    std::vector<int> createdFaces;
    WriteFaces(m, changes, plan, faceIndex, createdFaces);
    if (newFacesOut) *newFacesOut = createdFaces;
    if (newEdgesOut) *newEdgesOut = createdEdges;
    return true;
}

int SplitFace(MNMesh& m, int face, int ca, int cb, unsigned edgeFlags) {
    if (face < 0 || face >= m.numf || m.f[static_cast<size_t>(face)].GetFlag(MN_DEAD)) return -1;
    const int n = m.f[static_cast<size_t>(face)].deg;
    if (ca < 0 || cb < 0 || ca >= n || cb >= n || ca == cb) return -1;
    if ((ca + 1) % n == cb || (cb + 1) % n == ca) return -1;
    const FaceChange cur = CurrentFace(m, face);
    FaceChange rest = cur, piece = cur;
    rest.corners.clear();
    piece.corners.clear();
    piece.face = -1;
    for (auto& mc : rest.mapCorners) mc.clear();
    for (auto& mc : piece.mapCorners) mc.clear();
    auto take = [&](FaceChange& out, int from, int to) {
        for (int k = from;; k = (k + 1) % n) {
            out.corners.push_back(cur.corners[static_cast<size_t>(k)]);
            for (size_t ch = 0; ch < cur.mapCorners.size(); ++ch)
                if (!cur.mapCorners[ch].empty())
                    out.mapCorners[ch].push_back(cur.mapCorners[ch][static_cast<size_t>(k)]);
            if (k == to) break;
        }
    };
    take(rest, cb, ca);
    take(piece, ca, cb);
    FaceEdit edit;
    edit.faces = {rest, piece};
    edit.newEdgeFlags = edgeFlags;
    std::vector<int> created;
    if (!ApplyFaceChanges(m, edit, &created)) return -1;
    return created.empty() ? -1 : created[0];
}

}  // namespace mnmesh_internal
