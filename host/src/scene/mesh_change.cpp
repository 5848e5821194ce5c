// Exact, local undo of mesh operations.
#include "scene/mesh_change.h"

#include <algorithm>

#include "host/core/trace.h"

namespace scene_internal {

namespace {

// Sorts ascending and drops repeats. Large lists of indices over a range not much wider than
// the list are put in order by marking them, in linear time; the result is the same.
void SortUnique(std::vector<int>& v) {
    if (v.size() >= 64) {
        const auto range = std::minmax_element(v.begin(), v.end());
        const int lo = *range.first, hi = *range.second;
        const long long width = static_cast<long long>(hi) - lo + 1;
        if (width <= 4 * static_cast<long long>(v.size()) + 1024) {
            std::vector<unsigned char> mark(static_cast<size_t>(width), 0);
            for (int x : v) mark[static_cast<size_t>(static_cast<long long>(x) - lo)] = 1;
            v.clear();
            for (long long i = 0; i < width; ++i)
                if (mark[static_cast<size_t>(i)]) v.push_back(static_cast<int>(lo + i));
            return;
        }
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

size_t Idx(int i) { return static_cast<size_t>(i); }

void CaptureBits(const MNMesh& m, int level, unsigned flag, BitArray& out) {
    const int n = level == 1 ? m.numv : (level == 2 ? m.nume : m.numf);
    out.SetSize(n);
    for (int i = 0; i < n; ++i) {
        const unsigned fl = level == 1 ? m.v[Idx(i)].flags : (level == 2 ? m.e[Idx(i)].flags : m.f[Idx(i)].flags);
        if (fl & flag) out.Set(i);
    }
}

template <class Elem>
void WriteBits(std::vector<Elem>& elems, int count, unsigned flag, const BitArray& bits) {
    const int n = std::min(count, bits.GetSize());
    for (int i = 0; i < n; ++i) elems[Idx(i)].SetFlag(flag, bits[i]);
}

// new index -> old index, given the old count and the sorted removed slots.
std::vector<int> NewToOld(int oldCount, const std::vector<int>& dead) {
    std::vector<int> map;
    map.reserve(Idx(oldCount) - dead.size());
    size_t d = 0;
    for (int i = 0; i < oldCount; ++i) {
        if (d < dead.size() && dead[d] == i) {
            ++d;
            continue;
        }
        map.push_back(i);
    }
    return map;
}

int Remap(const std::vector<int>& map, int x) {
    return x >= 0 && x < static_cast<int>(map.size()) ? map[Idx(x)] : -1;
}

void RemapList(Tab<int>& list, const std::vector<int>& map) {
    for (int k = 0; k < list.Count(); ++k) list[k] = Remap(map, list[k]);
}

}  // namespace

std::vector<int> SeedsOfVerts(const MNMesh& m, const BitArray& verts) {
    std::vector<int> s;
    const int n = std::min(verts.GetSize(), m.numv);
    for (int i = verts.NextSet(0); i >= 0 && i < n; i = i + 1 < n ? verts.NextSet(i + 1) : -1) s.push_back(i);
    return s;
}

std::vector<int> SeedsOfEdges(const MNMesh& m, const BitArray& edges) {
    std::vector<int> s;
    const int n = std::min(edges.GetSize(), m.nume);
    for (int i = edges.NextSet(0); i >= 0 && i < n; i = i + 1 < n ? edges.NextSet(i + 1) : -1) {
        const MNEdge& e = m.e[Idx(i)];
        if (e.v1 >= 0) s.push_back(e.v1);
        if (e.v2 >= 0) s.push_back(e.v2);
    }
    SortUnique(s);
    return s;
}

std::vector<int> SeedsOfFaces(const MNMesh& m, const BitArray& faces) {
    std::vector<int> s;
    const int n = std::min(faces.GetSize(), m.numf);
    for (int i = faces.NextSet(0); i >= 0 && i < n; i = i + 1 < n ? faces.NextSet(i + 1) : -1) {
        const MNFace& f = m.f[Idx(i)];
        for (int k = 0; k < f.deg && k < f.vtx.Count(); ++k) s.push_back(f.vtx[k]);
    }
    SortUnique(s);
    return s;
}

void MeshChange::Begin(const MNMesh& m, const std::vector<int>& seeds, unsigned scope, bool compacts) {
    scope_ = scope;
    compacts_ = compacts;
    vi_.clear();
    ei_.clear();
    fi_.clear();
    auto validV = [&](int v) { return v >= 0 && v < m.numv; };
    auto validE = [&](int e) { return e >= 0 && e < m.nume; };
    auto validF = [&](int f) { return f >= 0 && f < m.numf; };
    for (int s : seeds) {
        if (!validV(s)) continue;
        vi_.push_back(s);
        const Tab<int>& ve = m.vedg[Idx(s)];
        for (int k = 0; k < ve.Count(); ++k) {
            const int e = ve[k];
            if (!validE(e)) continue;
            ei_.push_back(e);
            const MNEdge& ed = m.e[Idx(e)];
            if (validV(ed.v1)) vi_.push_back(ed.v1);
            if (validV(ed.v2)) vi_.push_back(ed.v2);
        }
        const Tab<int>& vf = m.vfac[Idx(s)];
        for (int k = 0; k < vf.Count(); ++k)
            if (validF(vf[k])) fi_.push_back(vf[k]);
    }
    SortUnique(fi_);
    for (int f : fi_) {
        const MNFace& fc = m.f[Idx(f)];
        for (int k = 0; k < fc.vtx.Count(); ++k)
            if (validV(fc.vtx[k])) vi_.push_back(fc.vtx[k]);
        for (int k = 0; k < fc.edg.Count(); ++k)
            if (validE(fc.edg[k])) ei_.push_back(fc.edg[k]);
    }
    if (compacts) {
        // The collapse after the operation removes dead elements that were already there too.
        for (int i = 0; i < m.numv; ++i)
            if (m.v[Idx(i)].GetFlag(MN_DEAD)) vi_.push_back(i);
        for (int i = 0; i < m.nume; ++i)
            if (m.e[Idx(i)].GetFlag(MN_DEAD)) ei_.push_back(i);
        for (int i = 0; i < m.numf; ++i)
            if (m.f[Idx(i)].GetFlag(MN_DEAD)) fi_.push_back(i);
        SortUnique(fi_);
    }
    SortUnique(vi_);
    SortUnique(ei_);
    Capture(m, before_, vi_, ei_, fi_, scope_, nullptr);
}

void MeshChange::End(MNMesh& m) {
    std::vector<int> vi = vi_, ei = ei_, fi = fi_;
    for (int i = before_.numv; i < m.numv; ++i) vi.push_back(i);
    for (int i = before_.nume; i < m.nume; ++i) ei.push_back(i);
    for (int i = before_.numf; i < m.numf; ++i) fi.push_back(i);
    Capture(m, after_, vi, ei, fi, scope_, &before_.mapNumv);
    comp_ = Compaction();
    if (!compacts_) return;
    for (int i = 0; i < m.numv; ++i)
        if (m.v[Idx(i)].GetFlag(MN_DEAD)) comp_.deadV.push_back(i);
    for (int i = 0; i < m.nume; ++i)
        if (m.e[Idx(i)].GetFlag(MN_DEAD)) comp_.deadE.push_back(i);
    for (int i = 0; i < m.numf; ++i)
        if (m.f[Idx(i)].GetFlag(MN_DEAD)) comp_.deadF.push_back(i);
    if (comp_.deadV.empty() && comp_.deadE.empty() && comp_.deadF.empty()) return;
    comp_.numv = m.numv;
    comp_.nume = m.nume;
    comp_.numf = m.numf;
    comp_.mapCollapsed.assign(Idx(m.MNum()), 0);
    for (int ch = 0; ch < m.MNum(); ++ch) {
        const MNMap* map = m.M(ch);
        comp_.mapCollapsed[Idx(ch)] = map && !map->GetFlag(MN_DEAD) && map->numf == m.numf;
    }
    // Marked done once collapsed: a collapse that fails (memory running out) fails before it
    // moves anything, and the operation is then reverted as a whole.
    m.CollapseDeadStructs();
    comp_.done = true;
}

void MeshChange::Undo(MNMesh& m, bool captureRedo) {
    if (comp_.done) Uncompact(m, comp_);
    // The mesh now has the element layout of the moment after the operation (before any
    // collapse). Capture what a redo must write from it, unless its counts show another layout
    // (then the capture of the operation's end stays).
    if (captureRedo && m.numv == after_.numv && m.nume == after_.nume && m.numf == after_.numf) {
        const std::vector<int> vi = after_.vi, ei = after_.ei, fi = after_.fi;
        Capture(m, after_, vi, ei, fi, scope_, &before_.mapNumv);
    }
    Apply(m, before_);
}

void MeshChange::Redo(MNMesh& m) const {
    Apply(m, after_);
    if (comp_.done) m.CollapseDeadStructs();
}

size_t MeshChange::Bytes() const {
    auto regionBytes = [](const Region& r) {
        size_t b = r.vs.size() * (sizeof(MNVert) + 32) + r.es.size() * sizeof(MNEdge) + r.fs.size() * 96;
        for (const auto& t : r.mapTail) b += t.size() * sizeof(Point3);
        b += static_cast<size_t>(r.vsel.GetSize() + r.esel.GetSize() + r.fsel.GetSize() + r.vhid.GetSize() +
                                 r.fhid.GetSize()) / 8;
        return b;
    };
    return regionBytes(before_) + regionBytes(after_) +
           (comp_.deadV.size() + comp_.deadE.size() + comp_.deadF.size()) * sizeof(int);
}

void MeshChange::Capture(const MNMesh& m, Region& r, const std::vector<int>& vi, const std::vector<int>& ei,
                         const std::vector<int>& fi, unsigned scope, const std::vector<int>* tailStart) {
    r = Region();
    r.numv = m.numv;
    r.nume = m.nume;
    r.numf = m.numf;
    r.vi = vi;
    r.ei = ei;
    r.fi = fi;
    r.vs.reserve(vi.size());
    r.ve.start.reserve(vi.size() + 1);
    r.vf.start.reserve(vi.size() + 1);
    {
        size_t ne = 0, nf = 0;
        for (int v : vi) {
            ne += static_cast<size_t>(m.vedg[Idx(v)].Count());
            nf += static_cast<size_t>(m.vfac[Idx(v)].Count());
        }
        r.ve.items.reserve(ne);
        r.vf.items.reserve(nf);
    }
    r.es.reserve(ei.size());
    r.fs.reserve(fi.size());
    for (int v : vi) {
        r.vs.push_back(m.v[Idx(v)]);
        r.ve.Add(m.vedg[Idx(v)]);
        r.vf.Add(m.vfac[Idx(v)]);
    }
    for (int e : ei) r.es.push_back(m.e[Idx(e)]);
    const int nmaps = m.MNum();
    r.mapNumv.assign(Idx(nmaps), 0);
    r.mapNumf.assign(Idx(nmaps), 0);
    r.mapTailStart.assign(Idx(nmaps), 0);
    r.mapTail.assign(Idx(nmaps), {});
    for (int ch = 0; ch < nmaps; ++ch) {
        const MNMap* map = m.M(ch);
        if (!map) continue;
        r.mapNumv[Idx(ch)] = map->numv;
        r.mapNumf[Idx(ch)] = map->numf;
        if (tailStart && Idx(ch) < tailStart->size()) {
            const int start = std::max(0, (*tailStart)[Idx(ch)]);
            r.mapTailStart[Idx(ch)] = start;
            for (int i = start; i < map->numv; ++i) r.mapTail[Idx(ch)].push_back(map->v[Idx(i)]);
        } else {
            r.mapTailStart[Idx(ch)] = map->numv;
        }
    }
    r.fmapCount = nmaps;
    r.fmapDeg.assign(fi.size() * Idx(nmaps), 0);
    {
        size_t nc = 0, nt = 0;
        for (int f : fi) {
            nc += static_cast<size_t>(m.f[Idx(f)].vtx.Count());
            nt += static_cast<size_t>(m.f[Idx(f)].tri.Count());
        }
        for (Lists* l : {&r.fvtx, &r.fedg, &r.ftri}) l->start.reserve(fi.size() + 1);
        r.fvtx.items.reserve(nc);
        r.fedg.items.reserve(nc);
        r.ftri.items.reserve(nt);
        r.fmapTv.start.reserve(fi.size() * Idx(nmaps) + 1);
        r.fmapTv.items.reserve(nc * Idx(nmaps));
    }
    const Tab<int> none;
    for (size_t k = 0; k < fi.size(); ++k) {
        const int f = fi[k];
        const MNFace& fc = m.f[Idx(f)];
        FaceRecord rec;
        rec.flags = fc.flags;
        rec.deg = fc.deg;
        rec.smGroup = fc.smGroup;
        rec.material = fc.material;
        r.fs.push_back(rec);
        r.fvtx.Add(fc.vtx);
        r.fedg.Add(fc.edg);
        r.ftri.Add(fc.tri);
        for (int ch = 0; ch < nmaps; ++ch) {
            const MNMap* map = m.M(ch);
            if (map && f < map->numf && Idx(f) < map->f.size()) {
                const MNMapFace& mf = map->f[Idx(f)];
                r.fmapDeg[k * Idx(nmaps) + Idx(ch)] = mf.deg;
                r.fmapTv.Add(mf.tv);
            } else {
                r.fmapTv.Add(none);
            }
        }
    }
    r.scope = scope;
    if (scope & kScopeVertSel) CaptureBits(m, 1, MN_SEL, r.vsel);
    if (scope & kScopeEdgeSel) CaptureBits(m, 2, MN_SEL, r.esel);
    if (scope & kScopeFaceSel) CaptureBits(m, 3, MN_SEL, r.fsel);
    if (scope & kScopeVertHidden) CaptureBits(m, 1, MN_HIDDEN, r.vhid);
    if (scope & kScopeFaceHidden) CaptureBits(m, 3, MN_HIDDEN, r.fhid);
}

void MeshChange::Apply(MNMesh& m, const Region& r) {
    m.v.resize(Idx(r.numv));
    m.vedg.resize(Idx(r.numv));
    m.vfac.resize(Idx(r.numv));
    m.e.resize(Idx(r.nume));
    m.f.resize(Idx(r.numf));
    m.numv = r.numv;
    m.nume = r.nume;
    m.numf = r.numf;
    for (size_t k = 0; k < r.vi.size(); ++k) {
        const size_t v = Idx(r.vi[k]);
        m.v[v] = r.vs[k];
        r.ve.Get(k, m.vedg[v]);
        r.vf.Get(k, m.vfac[v]);
    }
    for (size_t k = 0; k < r.ei.size(); ++k) m.e[Idx(r.ei[k])] = r.es[k];
    for (size_t k = 0; k < r.fi.size(); ++k) {
        MNFace& fc = m.f[Idx(r.fi[k])];
        const FaceRecord& rec = r.fs[k];
        fc.flags = rec.flags;
        fc.deg = rec.deg;
        fc.smGroup = rec.smGroup;
        fc.material = rec.material;
        r.fvtx.Get(k, fc.vtx);
        r.fedg.Get(k, fc.edg);
        r.ftri.Get(k, fc.tri);
    }
    const int nmaps = std::min(m.MNum(), static_cast<int>(r.mapNumv.size()));
    for (int ch = 0; ch < nmaps; ++ch) {
        MNMap* map = m.M(ch);
        if (!map) continue;
        map->v.resize(Idx(r.mapNumv[Idx(ch)]));
        const std::vector<Point3>& tail = r.mapTail[Idx(ch)];
        for (size_t k = 0; k < tail.size(); ++k) {
            const size_t at = Idx(r.mapTailStart[Idx(ch)]) + k;
            if (at < map->v.size()) map->v[at] = tail[k];
        }
        map->numv = r.mapNumv[Idx(ch)];
        map->f.resize(Idx(r.mapNumf[Idx(ch)]));
        map->numf = r.mapNumf[Idx(ch)];
        for (size_t k = 0; k < r.fi.size(); ++k) {
            const size_t f = Idx(r.fi[k]);
            if (f < map->f.size() && ch < r.fmapCount) {
                const size_t at = k * Idx(r.fmapCount) + Idx(ch);
                map->f[f].deg = r.fmapDeg[at];
                r.fmapTv.Get(at, map->f[f].tv);
            }
        }
    }
    if (r.scope & kScopeVertSel) WriteBits(m.v, m.numv, MN_SEL, r.vsel);
    if (r.scope & kScopeEdgeSel) WriteBits(m.e, m.nume, MN_SEL, r.esel);
    if (r.scope & kScopeFaceSel) WriteBits(m.f, m.numf, MN_SEL, r.fsel);
    if (r.scope & kScopeVertHidden) WriteBits(m.v, m.numv, MN_HIDDEN, r.vhid);
    if (r.scope & kScopeFaceHidden) WriteBits(m.f, m.numf, MN_HIDDEN, r.fhid);
}

// Moves the survivors of a collapse back to their slots, in place from the back so that no
// element is overwritten before it has moved and the arrays keep their spare room, and renumbers
// their references. The removed slots come back as bare dead elements.
void MeshChange::Uncompact(MNMesh& m, const Compaction& c) {
    const std::vector<int> mv = NewToOld(c.numv, c.deadV);
    const std::vector<int> me = NewToOld(c.nume, c.deadE);
    const std::vector<int> mf = NewToOld(c.numf, c.deadF);
    const int nv = std::min(m.numv, static_cast<int>(mv.size()));
    const int ne = std::min(m.nume, static_cast<int>(me.size()));
    const int nf = std::min(m.numf, static_cast<int>(mf.size()));

    m.v.resize(Idx(c.numv));
    m.vedg.resize(Idx(c.numv));
    m.vfac.resize(Idx(c.numv));
    for (int k = nv - 1; k >= 0; --k) {
        const size_t to = Idx(mv[Idx(k)]);
        if (to != Idx(k)) {
            m.v[to] = m.v[Idx(k)];
            m.vedg[to] = std::move(m.vedg[Idx(k)]);
            m.vfac[to] = std::move(m.vfac[Idx(k)]);
        }
        RemapList(m.vedg[to], me);
        RemapList(m.vfac[to], mf);
    }
    for (int d : c.deadV) {
        m.v[Idx(d)] = MNVert();
        m.v[Idx(d)].SetFlag(MN_DEAD);
        m.vedg[Idx(d)] = Tab<int>();
        m.vfac[Idx(d)] = Tab<int>();
    }

    m.e.resize(Idx(c.nume));
    for (int k = ne - 1; k >= 0; --k) {
        MNEdge ed = m.e[Idx(k)];
        ed.v1 = Remap(mv, ed.v1);
        ed.v2 = Remap(mv, ed.v2);
        ed.f1 = Remap(mf, ed.f1);
        ed.f2 = Remap(mf, ed.f2);
        m.e[Idx(me[Idx(k)])] = ed;
    }
    for (int d : c.deadE) {
        m.e[Idx(d)] = MNEdge();
        m.e[Idx(d)].SetFlag(MN_DEAD);
    }

    m.f.resize(Idx(c.numf));
    for (int k = nf - 1; k >= 0; --k) {
        const size_t to = Idx(mf[Idx(k)]);
        if (to != Idx(k)) m.f[to] = std::move(m.f[Idx(k)]);
        MNFace& fc = m.f[to];
        for (int j = 0; j < fc.vtx.Count(); ++j) fc.vtx[j] = Remap(mv, fc.vtx[j]);
        for (int j = 0; j < fc.edg.Count(); ++j) fc.edg[j] = Remap(me, fc.edg[j]);
    }
    for (int d : c.deadF) {
        m.f[Idx(d)] = MNFace();
        m.f[Idx(d)].SetFlag(MN_DEAD);
    }
    for (int ch = 0; ch < m.MNum() && Idx(ch) < c.mapCollapsed.size(); ++ch) {
        MNMap* map = m.M(ch);
        if (!map || !c.mapCollapsed[Idx(ch)]) continue;
        const int n = std::min({map->numf, nf, static_cast<int>(map->f.size())});
        map->f.resize(Idx(c.numf));
        for (int k = n - 1; k >= 0; --k) {
            const size_t to = Idx(mf[Idx(k)]);
            if (to != Idx(k)) map->f[to] = std::move(map->f[Idx(k)]);
        }
        for (int d : c.deadF) map->f[Idx(d)] = MNMapFace();
        map->numf = c.numf;
    }
    m.numv = c.numv;
    m.nume = c.nume;
    m.numf = c.numf;
}

MeshChangeRestore::MeshChangeRestore(BaseObject* owner, MNMesh* mesh, MeshChange change, std::string what)
    : owner_(owner), mesh_(mesh), change_(std::move(change)), what_(std::move(what)) {}

void MeshChangeRestore::Restore(int isUndo) {
    change_.Undo(*mesh_, isUndo != 0);
    owner_->ObjectChanged();
}

void MeshChangeRestore::Redo() {
    change_.Redo(*mesh_);
    owner_->ObjectChanged();
}

void MeshChangeRestore::EndHold() { owner_->ClearAFlag(A_HELD); }

}  // namespace scene_internal
