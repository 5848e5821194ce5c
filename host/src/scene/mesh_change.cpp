// Exact, local undo of mesh operations.
#include "scene/mesh_change.h"

#include <algorithm>
#include <utility>

#include "core/index.h"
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

// Appends the dead vertices, edges and faces, each ascending.
void AppendDead(const MNMesh& m, std::vector<int>& verts, std::vector<int>& edges, std::vector<int>& faces) {
    for (int i = 0; i < m.numv; ++i)
        if (m.v[Idx(i)].GetFlag(MN_DEAD)) verts.push_back(i);
    for (int i = 0; i < m.nume; ++i)
        if (m.e[Idx(i)].GetFlag(MN_DEAD)) edges.push_back(i);
    for (int i = 0; i < m.numf; ++i)
        if (m.f[Idx(i)].GetFlag(MN_DEAD)) faces.push_back(i);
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

// ---- working storage and kept state ------------------------------------------------------------

namespace {

// Integer lists held one after another: list k is items[start[k] .. start[k + 1]).
struct Flat {
    std::vector<int> start;
    std::vector<int> items;
    // Makes room for `lists` lists of `total` items together, to be filled by Add in order.
    void Reset(size_t lists, size_t total) {
        start.resize(lists + 1);
        start[0] = 0;
        items.resize(total);
        added_ = 0;
    }
    void Add(const Tab<int>& t) {
        const int n = t.Count();
        const int at = start[added_];
        int* out = items.data() + at;
        for (int j = 0; j < n; ++j) out[j] = t[j];
        start[++added_] = at + n;
    }
    void AddEmpty() {
        start[added_ + 1] = start[added_];
        ++added_;
    }
    const int* Data(size_t k) const { return items.data() + start[k]; }
    int Count(size_t k) const { return start[k + 1] - start[k]; }
    // Writes list k into `t`.
    void Get(size_t k, Tab<int>& t) const {
        const int n = Count(k);
        const int* in = Data(k);
        t.SetCount(n);
        for (int j = 0; j < n; ++j) t[j] = in[j];
    }
    size_t Bytes() const { return (start.capacity() + items.capacity()) * sizeof(int); }

private:
    size_t added_ = 0;
};

// The corner numbering of a face's triangulation across a change of its corner list whose first
// `head` and last `tail` corners stayed: corners in the head keep their positions, corners in
// the tail move by the change of length, and the corners between have no counterpart.
struct CornerFrame {
    int head = 0, tail = 0, from = 0, to = 0;
    bool Moves() const { return from != to; }
    bool Between(int c) const { return c >= head && c < from - tail; }
    int Map(int c) const { return c >= from - tail && c >= head ? c + (to - from) : c; }
};

}  // namespace

// A list that changed: the first `head` and last `tail` items are the same in the two states;
// the `count` items between, of the state not in the mesh, are held in the kept items.
struct ListChange {
    int head = 0, tail = 0, count = 0;
};

struct FaceScalars {
    unsigned flags = 0;
    int deg = 0;
    unsigned smGroup = 0;
    int material = 0;
    bool operator==(const FaceScalars& o) const {
        return flags == o.flags && deg == o.deg && smGroup == o.smGroup && material == o.material;
    }
};

struct MeshChange::Scratch {
    bool whole = false;
    size_t wholeV = 0, wholeE = 0, wholeF = 0;  // with whole: the region is every element below these
    int nmaps = 0;
    std::vector<int> vi, ei, fi;  // the region, unless whole
    std::vector<MNVert> v;
    Flat vlists;                  // per region vertex: its edges, then its faces
    std::vector<MNEdge> e;
    std::vector<FaceScalars> f;
    Flat flists;                  // per region face: corners, sides, triangles, then each channel's map corners
    std::vector<int> fmapDeg;     // per region face and channel; -1 where the face has no map face
    std::vector<unsigned char> vscope, escope, fscope;  // scoped flag bits of every element
    size_t NumV() const { return whole ? wholeV : vi.size(); }
    size_t NumE() const { return whole ? wholeE : ei.size(); }
    size_t NumF() const { return whole ? wholeF : fi.size(); }
    size_t V(size_t r) const { return whole ? r : Idx(vi[r]); }
    size_t E(size_t r) const { return whole ? r : Idx(ei[r]); }
    size_t F(size_t r) const { return whole ? r : Idx(fi[r]); }
    size_t Bytes() const {
        return (vi.capacity() + ei.capacity() + fi.capacity() + fmapDeg.capacity()) * sizeof(int) +
               v.capacity() * sizeof(MNVert) + e.capacity() * sizeof(MNEdge) + f.capacity() * sizeof(FaceScalars) +
               vlists.Bytes() + flists.Bytes() + vscope.capacity() + escope.capacity() + fscope.capacity();
    }
};

struct MeshChange::Kept {
    unsigned scope = 0;
    bool compacts = false;
    int selLevel = 0;                             // at Begin, for a cancel
    int numv = 0, nume = 0, numf = 0, nmaps = 0;  // at Begin
    std::vector<int> mapNumv, mapNumf;            // at Begin, per channel

    // Changed elements, ascending, with the state not in the mesh.
    struct Vert {
        int index;
        MNVert vert;
        ListChange edges, faces;
    };
    struct Edge {
        int index;
        MNEdge edge;
    };
    struct Face {
        int index;
        FaceScalars scalars;
        ListChange vtx, edg, tri;
    };
    struct MapFace {
        int deg;
        ListChange tv;
    };
    std::vector<Vert> verts;
    std::vector<Edge> edges;
    std::vector<Face> faces;
    std::vector<MapFace> mapFaces;  // per changed face and channel
    std::vector<int> items;         // the held runs of every list above, in that order
    // Scoped flag bits of elements outside the changed ones: index and the bits not in the mesh.
    struct Bits {
        int index;
        unsigned char bits;
    };
    std::vector<Bits> vbits, ebits, fbits;
    // Instead of the changed elements, for an operation over the whole mesh: the state of every
    // element that was there at Begin.
    std::unique_ptr<Scratch> snapshot;

    // Appended elements, held while undone.
    int tailNumv = 0, tailNume = 0, tailNumf = 0;
    std::vector<MNVert> tailV;
    std::vector<Tab<int>> tailVedg, tailVfac;
    std::vector<MNEdge> tailE;
    std::vector<MNFace> tailF;
    std::vector<int> tailMapNumv, tailMapNumf;
    std::vector<std::vector<Point3>> tailMapV;
    std::vector<std::vector<MNMapFace>> tailMapF;

    struct Compaction {
        bool done = false;
        int numv = 0, nume = 0, numf = 0;
        std::vector<int> deadV, deadE, deadF;
        std::vector<char> mapCollapsed;
    } comp;
};

namespace {

// Flag bits of a scope level held in one byte: bit 0 selected, bit 1 hidden.
unsigned char ScopedBits(unsigned flags, bool sel, bool hidden) {
    return static_cast<unsigned char>((sel && (flags & MN_SEL) ? 1 : 0) | (hidden && (flags & MN_HIDDEN) ? 2 : 0));
}
unsigned WithScopedBits(unsigned flags, unsigned char bits, bool sel, bool hidden) {
    if (sel) flags = (bits & 1) ? (flags | MN_SEL) : (flags & ~MN_SEL);
    if (hidden) flags = (bits & 2) ? (flags | MN_HIDDEN) : (flags & ~MN_HIDDEN);
    return flags;
}

// The working storage of the last record, kept for the next so that its copy reuses the memory.
std::unique_ptr<MeshChange::Scratch>& SpareScratch() {
    static std::unique_ptr<MeshChange::Scratch>* spare = new std::unique_ptr<MeshChange::Scratch>;
    return *spare;
}

std::unique_ptr<MeshChange::Scratch> TakeScratch() {
    std::unique_ptr<MeshChange::Scratch> s = std::move(SpareScratch());
    if (!s) s.reset(new MeshChange::Scratch);
    return s;
}

// The run of `a` that differs from `b` between their common head and tail; `b`'s run is
// appended to `items`. `same(x, y)` compares an item of `b` with one of `a`.
template <class Same>
ListChange DiffList(const int* b, int nb, const Tab<int>& a, std::vector<int>& items, Same same) {
    const int na = a.Count();
    ListChange d;
    while (d.head < nb && d.head < na && same(b[d.head], a[d.head])) ++d.head;
    while (d.tail < nb - d.head && d.tail < na - d.head && same(b[nb - 1 - d.tail], a[na - 1 - d.tail])) ++d.tail;
    d.count = nb - d.head - d.tail;
    items.insert(items.end(), b + d.head, b + d.head + d.count);
    return d;
}

ListChange DiffList(const int* b, int nb, const Tab<int>& a, std::vector<int>& items) {
    return DiffList(b, nb, a, items, [](int x, int y) { return x == y; });
}

// Exchanges the held run of `d` (read from `in`) with the list's own, which is appended to
// `out`. With a moving frame, the head and tail items are renumbered into the new state's.
void ExchangeList(Tab<int>& list, ListChange& d, const int*& in, std::vector<int>& out,
                  const CornerFrame* frame = nullptr) {
    const int n = list.Count();
    const int head = std::min(d.head, n), tail = std::min(d.tail, n - head);
    const int mine = n - head - tail, theirs = d.count, grown = head + theirs + tail;
    for (int j = 0; j < mine; ++j) out.push_back(list[head + j]);
    if (grown > n) {
        list.SetCount(grown);
        for (int j = tail - 1; j >= 0; --j) list[head + theirs + j] = list[head + mine + j];
    } else if (grown < n) {
        for (int j = 0; j < tail; ++j) list[head + theirs + j] = list[head + mine + j];
        list.SetCount(grown);
    }
    for (int j = 0; j < theirs; ++j) list[head + j] = in[j];
    in += theirs;
    d.count = mine;
    if (frame && frame->Moves()) {
        for (int j = 0; j < head; ++j) list[j] = frame->Map(list[j]);
        for (int j = grown - tail; j < grown; ++j) list[j] = frame->Map(list[j]);
    }
}

// Skips a held run whose list is gone, keeping it as it is.
void KeepRun(const ListChange& d, const int*& in, std::vector<int>& out) {
    out.insert(out.end(), in, in + d.count);
    in += d.count;
}

}  // namespace

MeshChange::MeshChange() : kept_(new Kept) {}
MeshChange::~MeshChange() = default;
MeshChange::MeshChange(MeshChange&&) noexcept = default;
MeshChange& MeshChange::operator=(MeshChange&&) noexcept = default;

bool MeshChange::Compacted() const { return kept_->comp.done; }

void TrimMeshChangeScratch() {
    std::unique_ptr<MeshChange::Scratch>& spare = SpareScratch();
    if (spare && spare->Bytes() > (size_t{1} << 20)) spare.reset();
}

namespace {

// Copies the region's elements, lists and map faces into `s`.
void CaptureRegion(const MNMesh& m, MeshChange::Scratch& s, int nmaps) {
    s.nmaps = nmaps;
    const size_t nv = s.NumV(), ne = s.NumE(), nf = s.NumF();
    // Vertices with their lists.
    s.v.resize(nv);
    size_t items = 0;
    for (size_t r = 0; r < nv; ++r) items += Idx(m.vedg[s.V(r)].Count() + m.vfac[s.V(r)].Count());
    s.vlists.Reset(2 * nv, items);
    for (size_t r = 0; r < nv; ++r) {
        const size_t v = s.V(r);
        s.v[r] = m.v[v];
        s.vlists.Add(m.vedg[v]);
        s.vlists.Add(m.vfac[v]);
    }
    // Edges.
    s.e.resize(ne);
    for (size_t r = 0; r < ne; ++r) s.e[r] = m.e[s.E(r)];
    // Faces with their lists and map faces.
    s.f.resize(nf);
    s.fmapDeg.assign(nf * Idx(nmaps), -1);
    items = 0;
    for (size_t r = 0; r < nf; ++r) {
        const MNFace& fc = m.f[s.F(r)];
        items += Idx(fc.vtx.Count() + fc.edg.Count() + fc.tri.Count());
        for (int ch = 0; ch < nmaps; ++ch)
            if (const MNMapFace* mf = m.MF(ch, static_cast<int>(s.F(r)))) items += Idx(mf->tv.Count());
    }
    s.flists.Reset(nf * Idx(3 + nmaps), items);
    for (size_t r = 0; r < nf; ++r) {
        const size_t f = s.F(r);
        const MNFace& fc = m.f[f];
        s.f[r] = FaceScalars{fc.flags, fc.deg, fc.smGroup, fc.material};
        s.flists.Add(fc.vtx);
        s.flists.Add(fc.edg);
        s.flists.Add(fc.tri);
        for (int ch = 0; ch < nmaps; ++ch) {
            if (const MNMapFace* mf = m.MF(ch, static_cast<int>(f))) {
                s.fmapDeg[r * Idx(nmaps) + Idx(ch)] = mf->deg;
                s.flists.Add(mf->tv);
            } else {
                s.flists.AddEmpty();
            }
        }
    }
}

// Writes the region's elements, lists and map faces from `s` into the mesh (elements beyond the
// mesh's counts are skipped).
void WriteRegion(MNMesh& m, const MeshChange::Scratch& s) {
    const size_t per = Idx(3 + s.nmaps);
    for (size_t r = 0; r < s.NumV(); ++r) {
        const size_t v = s.V(r);
        if (v >= Idx(m.numv)) continue;
        m.v[v] = s.v[r];
        s.vlists.Get(2 * r, m.vedg[v]);
        s.vlists.Get(2 * r + 1, m.vfac[v]);
    }
    for (size_t r = 0; r < s.NumE(); ++r)
        if (s.E(r) < Idx(m.nume)) m.e[s.E(r)] = s.e[r];
    for (size_t r = 0; r < s.NumF(); ++r) {
        const size_t f = s.F(r);
        if (f >= Idx(m.numf)) continue;
        MNFace& fc = m.f[f];
        fc.flags = s.f[r].flags;
        fc.deg = s.f[r].deg;
        fc.smGroup = s.f[r].smGroup;
        fc.material = s.f[r].material;
        s.flists.Get(r * per, fc.vtx);
        s.flists.Get(r * per + 1, fc.edg);
        s.flists.Get(r * per + 2, fc.tri);
        for (int ch = 0; ch < s.nmaps; ++ch) {
            const int deg = s.fmapDeg[r * Idx(s.nmaps) + Idx(ch)];
            MNMapFace* mf = deg >= 0 ? m.MF(ch, static_cast<int>(f)) : nullptr;
            if (!mf) continue;
            mf->deg = deg;
            s.flists.Get(r * per + 3 + Idx(ch), mf->tv);
        }
    }
}

}  // namespace

// ---- Begin: the copy of the region ---------------------------------------------------------

void MeshChange::Begin(const MNMesh& m, const std::vector<int>& seeds, unsigned scope, bool compacts,
                       MeshReach reach) {
    scratch_ = TakeScratch();
    Scratch& s = *scratch_;
    Kept& k = *kept_;
    k = Kept();
    k.scope = scope;
    k.compacts = compacts;
    k.selLevel = m.selLevel;
    k.numv = m.numv;
    k.nume = m.nume;
    k.numf = m.numf;
    k.nmaps = m.MNum();
    k.mapNumv.assign(Idx(k.nmaps), 0);
    k.mapNumf.assign(Idx(k.nmaps), 0);
    for (int ch = 0; ch < k.nmaps; ++ch) {
        const MNMap* map = m.M(ch);
        k.mapNumv[Idx(ch)] = map ? map->numv : 0;
        k.mapNumf[Idx(ch)] = map ? map->numf : 0;
    }

    // The region. Seeds covering a quarter of the vertices reach most of the mesh: take it whole
    // rather than gather and sort. The dead elements there are noted for a compacting operation.
    s.vi.clear();
    s.ei.clear();
    s.fi.clear();
    s.whole = seeds.size() * 4 >= static_cast<size_t>(m.numv) && !seeds.empty();
    if (!s.whole) {
        auto validV = [&](int v) { return v >= 0 && v < m.numv; };
        auto validE = [&](int e) { return e >= 0 && e < m.nume; };
        auto validF = [&](int f) { return f >= 0 && f < m.numf; };
        for (int sd : seeds) {
            if (!validV(sd)) continue;
            s.vi.push_back(sd);
            const Tab<int>& ve = m.vedg[Idx(sd)];
            for (int j = 0; j < ve.Count(); ++j) {
                const int e = ve[j];
                if (!validE(e)) continue;
                s.ei.push_back(e);
                if (reach == MeshReach::kSeeds) continue;
                const MNEdge& ed = m.e[Idx(e)];
                if (validV(ed.v1)) s.vi.push_back(ed.v1);
                if (validV(ed.v2)) s.vi.push_back(ed.v2);
            }
            const Tab<int>& vf = m.vfac[Idx(sd)];
            for (int j = 0; j < vf.Count(); ++j)
                if (validF(vf[j])) s.fi.push_back(vf[j]);
        }
        SortUnique(s.fi);
        for (size_t r = 0; r < s.fi.size() && reach == MeshReach::kAround; ++r) {
            const MNFace& fc = m.f[Idx(s.fi[r])];
            for (int j = 0; j < fc.vtx.Count(); ++j)
                if (validV(fc.vtx[j])) s.vi.push_back(fc.vtx[j]);
            for (int j = 0; j < fc.edg.Count(); ++j)
                if (validE(fc.edg[j])) s.ei.push_back(fc.edg[j]);
        }
        if (compacts) {
            // The collapse after the operation removes dead elements that were already there too.
            AppendDead(m, s.vi, s.ei, s.fi);
            SortUnique(s.fi);
        }
        SortUnique(s.vi);
        SortUnique(s.ei);
        // On a large mesh, a region of a third of its elements around faces at the seeds is
        // copied faster whole, in order, than element by element, and comparing it would cost
        // more than the copy. (Not for a division, whose record stays small on a face of any
        // size, nor on small meshes, where one long face can be a third of the elements.)
        constexpr int kLargeMesh = 4096;
        if (reach == MeshReach::kAround && m.numv >= kLargeMesh &&
            (s.vi.size() * 3 >= Idx(m.numv) || s.fi.size() * 3 >= Idx(m.numf))) {
            s.whole = true;
            s.vi.clear();
            s.ei.clear();
            s.fi.clear();
        }
    }
    s.wholeV = Idx(m.numv);
    s.wholeE = Idx(m.nume);
    s.wholeF = Idx(m.numf);
    CaptureRegion(m, s, k.nmaps);
    // Scoped flag bits of whole levels (a whole region holds every flag already).
    if (s.whole) scope = 0;
    const bool vsel = scope & kScopeVertSel, vhid = scope & kScopeVertHidden;
    const bool esel = scope & kScopeEdgeSel;
    const bool fsel = scope & kScopeFaceSel, fhid = scope & kScopeFaceHidden;
    s.vscope.clear();
    s.escope.clear();
    s.fscope.clear();
    if (vsel || vhid) {
        s.vscope.resize(Idx(m.numv));
        for (int i = 0; i < m.numv; ++i) s.vscope[Idx(i)] = ScopedBits(m.v[Idx(i)].flags, vsel, vhid);
    }
    if (esel) {
        s.escope.resize(Idx(m.nume));
        for (int i = 0; i < m.nume; ++i) s.escope[Idx(i)] = ScopedBits(m.e[Idx(i)].flags, true, false);
    }
    if (fsel || fhid) {
        s.fscope.resize(Idx(m.numf));
        for (int i = 0; i < m.numf; ++i) s.fscope[Idx(i)] = ScopedBits(m.f[Idx(i)].flags, fsel, fhid);
    }
}

// ---- End: what changed -----------------------------------------------------------------------

namespace {

// The bare form of a dead element, as the reversal of a collapse makes them again.
void MakeBareDead(MNMesh& m, const std::vector<int>& deadV, const std::vector<int>& deadE,
                  const std::vector<int>& deadF, const std::vector<char>& mapCollapsed) {
    for (int d : deadV) {
        m.v[Idx(d)] = MNVert();
        m.v[Idx(d)].SetFlag(MN_DEAD);
        m.vedg[Idx(d)].ZeroCount();
        m.vfac[Idx(d)].ZeroCount();
    }
    for (int d : deadE) {
        m.e[Idx(d)] = MNEdge();
        m.e[Idx(d)].SetFlag(MN_DEAD);
    }
    for (int d : deadF) {
        MNFace& fc = m.f[Idx(d)];
        fc.ClearAllFlags();
        fc.SetFlag(MN_DEAD);
        fc.deg = 0;
        fc.smGroup = 0;
        fc.material = 0;
        fc.vtx.ZeroCount();
        fc.edg.ZeroCount();
        fc.tri.ZeroCount();
    }
    for (int ch = 0; ch < m.MNum() && Idx(ch) < mapCollapsed.size(); ++ch) {
        MNMap* map = m.M(ch);
        if (!map || !mapCollapsed[Idx(ch)]) continue;
        for (int d : deadF) {
            if (Idx(d) >= map->f.size()) continue;
            map->f[Idx(d)].deg = 0;
            map->f[Idx(d)].tv.ZeroCount();
        }
    }
}

// The dead elements after an operation on a region: the operation kills elements of its region
// and of what it appended only, and the region holds every element that was dead already.
void AppendDeadAround(const MNMesh& m, const MeshChange::Scratch& s, const MeshChange::Kept& k,
                      std::vector<int>& verts, std::vector<int>& edges, std::vector<int>& faces) {
    for (int v : s.vi)
        if (v < m.numv && m.v[Idx(v)].GetFlag(MN_DEAD)) verts.push_back(v);
    for (int i = k.numv; i < m.numv; ++i)
        if (m.v[Idx(i)].GetFlag(MN_DEAD)) verts.push_back(i);
    for (int e : s.ei)
        if (e < m.nume && m.e[Idx(e)].GetFlag(MN_DEAD)) edges.push_back(e);
    for (int i = k.nume; i < m.nume; ++i)
        if (m.e[Idx(i)].GetFlag(MN_DEAD)) edges.push_back(i);
    for (int f : s.fi)
        if (f < m.numf && m.f[Idx(f)].GetFlag(MN_DEAD)) faces.push_back(f);
    for (int i = k.numf; i < m.numf; ++i)
        if (m.f[Idx(i)].GetFlag(MN_DEAD)) faces.push_back(i);
}

}  // namespace

void MeshChange::End(MNMesh& m) {
    if (!scratch_) return;
    Scratch& s = *scratch_;
    Kept& k = *kept_;
    auto vAt = [&](size_t r) { return static_cast<int>(s.V(r)); };
    auto eAt = [&](size_t r) { return static_cast<int>(s.E(r)); };
    auto fAt = [&](size_t r) { return static_cast<int>(s.F(r)); };

    // Elements about to be collapsed take the bare dead form first: that is the form the undo
    // finds them in once it has reversed the collapse.
    Kept::Compaction& comp = k.comp;
    bool collapse = false;
    if (k.compacts) {
        if (s.whole) AppendDead(m, comp.deadV, comp.deadE, comp.deadF);
        else AppendDeadAround(m, s, k, comp.deadV, comp.deadE, comp.deadF);
        collapse = !comp.deadV.empty() || !comp.deadE.empty() || !comp.deadF.empty();
        if (collapse) {
            comp.numv = m.numv;
            comp.nume = m.nume;
            comp.numf = m.numf;
            comp.mapCollapsed.assign(Idx(m.MNum()), 0);
            for (int ch = 0; ch < m.MNum(); ++ch) {
                const MNMap* map = m.M(ch);
                comp.mapCollapsed[Idx(ch)] = map && !map->GetFlag(MN_DEAD) && map->numf == m.numf;
            }
            MakeBareDead(m, comp.deadV, comp.deadE, comp.deadF, comp.mapCollapsed);
        }
    }

    // An operation over the whole mesh changes most of it: the copy itself is kept, without
    // comparing.
    if (s.whole) {
        k.snapshot = std::move(scratch_);
        Collapse(m, collapse);
        return;
    }

    // Region elements that differ, with their state before. Each list is compared once: an
    // unchanged one holds no run, and the entry is dropped when nothing differs.
    auto unchanged = [](const ListChange& d, const Tab<int>& now) { return d.count == 0 && d.head + d.tail == now.Count(); };
    for (size_t r = 0; r < s.NumV(); ++r) {
        const int v = vAt(r);
        if (v >= m.numv) continue;
        const MNVert& now = m.v[Idx(v)];
        const Tab<int>& ve = m.vedg[Idx(v)];
        const Tab<int>& vf = m.vfac[Idx(v)];
        Kept::Vert kv{v, s.v[r], DiffList(s.vlists.Data(2 * r), s.vlists.Count(2 * r), ve, k.items),
                      DiffList(s.vlists.Data(2 * r + 1), s.vlists.Count(2 * r + 1), vf, k.items)};
        if (now.p == s.v[r].p && now.flags == s.v[r].flags && unchanged(kv.edges, ve) && unchanged(kv.faces, vf)) continue;
        k.verts.push_back(kv);
    }
    for (size_t r = 0; r < s.NumE(); ++r) {
        const int e = eAt(r);
        if (e >= m.nume) continue;
        const MNEdge& now = m.e[Idx(e)];
        const MNEdge& was = s.e[r];
        if (now.v1 == was.v1 && now.v2 == was.v2 && now.f1 == was.f1 && now.f2 == was.f2 && now.flags == was.flags)
            continue;
        k.edges.push_back(Kept::Edge{e, was});
    }
    const int nmaps = k.nmaps;
    const size_t per = Idx(3 + nmaps);
    std::vector<Kept::MapFace> maps(Idx(nmaps));
    for (size_t r = 0; r < s.NumF(); ++r) {
        const int f = fAt(r);
        if (f >= m.numf) continue;
        const MNFace& fc = m.f[Idx(f)];
        const size_t l = r * per;
        Kept::Face kf{f, s.f[r], {}, {}, {}};
        kf.vtx = DiffList(s.flists.Data(l), s.flists.Count(l), fc.vtx, k.items);
        kf.edg = DiffList(s.flists.Data(l + 1), s.flists.Count(l + 1), fc.edg, k.items);
        // Triangle corners are positions in the corner list: those in the unchanged head and
        // tail compare through the renumbering, the others never match.
        const CornerFrame frame{kf.vtx.head, kf.vtx.tail, s.flists.Count(l), fc.vtx.Count()};
        if (frame.Moves())
            kf.tri = DiffList(s.flists.Data(l + 2), s.flists.Count(l + 2), fc.tri, k.items,
                              [&](int b, int a) { return !frame.Between(b) && frame.Map(b) == a; });
        else
            kf.tri = DiffList(s.flists.Data(l + 2), s.flists.Count(l + 2), fc.tri, k.items);
        bool same = s.f[r] == FaceScalars{fc.flags, fc.deg, fc.smGroup, fc.material} && unchanged(kf.vtx, fc.vtx) &&
                    unchanged(kf.edg, fc.edg) && unchanged(kf.tri, fc.tri);
        for (int ch = 0; ch < nmaps; ++ch) {
            const MNMapFace* mf = m.MF(ch, f);
            const int deg = s.fmapDeg[r * Idx(nmaps) + Idx(ch)];
            Kept::MapFace& km = maps[Idx(ch)];
            km = Kept::MapFace{-1, {}};
            if (mf && deg >= 0) {
                km.deg = deg;
                km.tv = DiffList(s.flists.Data(l + 3 + Idx(ch)), s.flists.Count(l + 3 + Idx(ch)), mf->tv, k.items);
                same = same && deg == mf->deg && unchanged(km.tv, mf->tv);
            }
            // A face without a map face on either side has nothing to exchange there.
        }
        if (same) continue;
        k.faces.push_back(kf);
        k.mapFaces.insert(k.mapFaces.end(), maps.begin(), maps.end());
    }

    // Scoped flag bits of the elements not already held whole.
    auto scopeBits = [&](const std::vector<unsigned char>& before, int count, auto flagsOf, const auto& held,
                         std::vector<Kept::Bits>& out, bool sel, bool hidden) {
        size_t h = 0;
        const int n = std::min(count, static_cast<int>(before.size()));
        for (int i = 0; i < n; ++i) {
            const unsigned char now = ScopedBits(flagsOf(i), sel, hidden);
            if (now == before[Idx(i)]) continue;
            while (h < held.size() && held[h].index < i) ++h;
            if (h < held.size() && held[h].index == i) continue;
            out.push_back(Kept::Bits{i, before[Idx(i)]});
        }
    };
    const unsigned sc = k.scope;
    if (!s.vscope.empty())
        scopeBits(s.vscope, m.numv, [&](int i) { return m.v[Idx(i)].flags; }, k.verts, k.vbits, (sc & kScopeVertSel) != 0,
                  (sc & kScopeVertHidden) != 0);
    if (!s.escope.empty())
        scopeBits(s.escope, m.nume, [&](int i) { return m.e[Idx(i)].flags; }, k.edges, k.ebits, true, false);
    if (!s.fscope.empty())
        scopeBits(s.fscope, m.numf, [&](int i) { return m.f[Idx(i)].flags; }, k.faces, k.fbits, (sc & kScopeFaceSel) != 0,
                  (sc & kScopeFaceHidden) != 0);

    // The working storage goes back for the next record.
    SpareScratch() = std::move(scratch_);
    k.verts.shrink_to_fit();
    k.edges.shrink_to_fit();
    k.faces.shrink_to_fit();
    k.mapFaces.shrink_to_fit();
    k.items.shrink_to_fit();
    Collapse(m, collapse);
}

// The collapse that ends a compacting operation; marked done once it has happened (a collapse
// that fails, memory running out, fails before it moves anything, and an undo then finds the
// mesh as the operation left it).
void MeshChange::Collapse(MNMesh& m, bool collapse) {
    if (!collapse) return;
    m.CollapseDeadStructs();
    kept_->comp.done = true;
}

// The undo of an operation that failed before End finished: Begin's copy is written back and
// everything appended dropped.
void MeshChange::Revert(MNMesh& m) {
    Scratch& s = *scratch_;
    const Kept& k = *kept_;
    WriteRegion(m, s);
    const unsigned sc = k.scope;
    auto bits = [](const std::vector<unsigned char>& before, auto& elems, int count, bool sel, bool hidden) {
        for (size_t i = 0; i < before.size() && i < Idx(count); ++i)
            elems[i].flags = WithScopedBits(elems[i].flags, before[i], sel, hidden);
    };
    bits(s.vscope, m.v, m.numv, (sc & kScopeVertSel) != 0, (sc & kScopeVertHidden) != 0);
    bits(s.escope, m.e, m.nume, true, false);
    bits(s.fscope, m.f, m.numf, (sc & kScopeFaceSel) != 0, (sc & kScopeFaceHidden) != 0);
    TailOut(m);
    SpareScratch() = std::move(scratch_);
}

// ---- Undo and Redo ---------------------------------------------------------------------------

void MeshChange::Exchange(MNMesh& m) {
    Kept& k = *kept_;
    if (k.snapshot) {
        // The whole state as it stands is copied, the kept one written, and the copy kept.
        std::unique_ptr<Scratch> now = TakeScratch();
        now->whole = true;
        now->wholeV = std::min(k.snapshot->wholeV, Idx(m.numv));
        now->wholeE = std::min(k.snapshot->wholeE, Idx(m.nume));
        now->wholeF = std::min(k.snapshot->wholeF, Idx(m.numf));
        CaptureRegion(m, *now, k.snapshot->nmaps);
        WriteRegion(m, *k.snapshot);
        SpareScratch() = std::move(k.snapshot);
        k.snapshot = std::move(now);
        return;
    }
    std::vector<int> out;
    out.reserve(k.items.size());
    const int* in = k.items.data();
    for (Kept::Vert& kv : k.verts) {
        if (kv.index >= m.numv) {
            KeepRun(kv.edges, in, out);
            KeepRun(kv.faces, in, out);
            continue;
        }
        std::swap(m.v[Idx(kv.index)], kv.vert);
        ExchangeList(m.vedg[Idx(kv.index)], kv.edges, in, out);
        ExchangeList(m.vfac[Idx(kv.index)], kv.faces, in, out);
    }
    for (Kept::Edge& ke : k.edges)
        if (ke.index < m.nume) std::swap(m.e[Idx(ke.index)], ke.edge);
    const int nmaps = k.nmaps;
    for (size_t r = 0; r < k.faces.size(); ++r) {
        Kept::Face& kf = k.faces[r];
        Kept::MapFace* maps = k.mapFaces.data() + r * Idx(nmaps);
        if (kf.index >= m.numf) {
            KeepRun(kf.vtx, in, out);
            KeepRun(kf.edg, in, out);
            KeepRun(kf.tri, in, out);
            for (int ch = 0; ch < nmaps; ++ch) KeepRun(maps[ch].tv, in, out);
            continue;
        }
        MNFace& fc = m.f[Idx(kf.index)];
        FaceScalars mine{fc.flags, fc.deg, fc.smGroup, fc.material};
        fc.flags = kf.scalars.flags;
        fc.deg = kf.scalars.deg;
        fc.smGroup = kf.scalars.smGroup;
        fc.material = kf.scalars.material;
        kf.scalars = mine;
        const int from = fc.vtx.Count();
        ExchangeList(fc.vtx, kf.vtx, in, out);
        ExchangeList(fc.edg, kf.edg, in, out);
        const CornerFrame frame{kf.vtx.head, kf.vtx.tail, from, fc.vtx.Count()};
        ExchangeList(fc.tri, kf.tri, in, out, &frame);
        for (int ch = 0; ch < nmaps; ++ch) {
            Kept::MapFace& km = maps[ch];
            MNMapFace* mf = km.deg >= 0 ? m.MF(ch, kf.index) : nullptr;
            if (!mf) {
                KeepRun(km.tv, in, out);
                continue;
            }
            std::swap(mf->deg, km.deg);
            ExchangeList(mf->tv, km.tv, in, out);
        }
    }
    k.items.swap(out);

    const unsigned sc = k.scope;
    auto exchangeBits = [](std::vector<Kept::Bits>& bits, int count, auto& elems, bool sel, bool hidden) {
        for (Kept::Bits& b : bits) {
            if (b.index >= count) continue;
            unsigned& flags = elems[Idx(b.index)].flags;
            const unsigned char mine = ScopedBits(flags, sel, hidden);
            flags = WithScopedBits(flags, b.bits, sel, hidden);
            b.bits = mine;
        }
    };
    exchangeBits(k.vbits, m.numv, m.v, (sc & kScopeVertSel) != 0, (sc & kScopeVertHidden) != 0);
    exchangeBits(k.ebits, m.nume, m.e, true, false);
    exchangeBits(k.fbits, m.numf, m.f, (sc & kScopeFaceSel) != 0, (sc & kScopeFaceHidden) != 0);
}

// Moves the elements appended since Begin out of the mesh into the record (the arrays keep their
// room).
void MeshChange::TailOut(MNMesh& m) {
    Kept& k = *kept_;
    auto cut = [](auto& from, auto& to, size_t keep) {
        to.clear();
        if (from.size() <= keep) return;
        to.reserve(from.size() - keep);
        for (size_t i = keep; i < from.size(); ++i) to.push_back(std::move(from[i]));
        from.resize(keep);
    };
    k.tailNumv = m.numv;
    k.tailNume = m.nume;
    k.tailNumf = m.numf;
    const size_t nv = Idx(std::min(k.numv, m.numv)), ne = Idx(std::min(k.nume, m.nume)),
                 nf = Idx(std::min(k.numf, m.numf));
    cut(m.v, k.tailV, nv);
    cut(m.vedg, k.tailVedg, nv);
    cut(m.vfac, k.tailVfac, nv);
    cut(m.e, k.tailE, ne);
    cut(m.f, k.tailF, nf);
    m.numv = static_cast<int>(nv);
    m.nume = static_cast<int>(ne);
    m.numf = static_cast<int>(nf);
    const int nmaps = std::min(k.nmaps, m.MNum());
    k.tailMapNumv.assign(Idx(nmaps), 0);
    k.tailMapNumf.assign(Idx(nmaps), 0);
    k.tailMapV.assign(Idx(nmaps), {});
    k.tailMapF.assign(Idx(nmaps), {});
    for (int ch = 0; ch < nmaps; ++ch) {
        MNMap* map = m.M(ch);
        if (!map) continue;
        k.tailMapNumv[Idx(ch)] = map->numv;
        k.tailMapNumf[Idx(ch)] = map->numf;
        const int mv = std::min(k.mapNumv[Idx(ch)], map->numv), mf = std::min(k.mapNumf[Idx(ch)], map->numf);
        cut(map->v, k.tailMapV[Idx(ch)], Idx(mv));
        cut(map->f, k.tailMapF[Idx(ch)], Idx(mf));
        map->numv = mv;
        map->numf = mf;
    }
}

// Moves the held appended elements back.
void MeshChange::TailIn(MNMesh& m) {
    Kept& k = *kept_;
    auto put = [](auto& to, auto& from) {
        for (auto& x : from) to.push_back(std::move(x));
        from.clear();
        from.shrink_to_fit();
    };
    put(m.v, k.tailV);
    put(m.vedg, k.tailVedg);
    put(m.vfac, k.tailVfac);
    put(m.e, k.tailE);
    put(m.f, k.tailF);
    m.numv = k.tailNumv;
    m.nume = k.tailNume;
    m.numf = k.tailNumf;
    for (int ch = 0; ch < static_cast<int>(k.tailMapV.size()) && ch < m.MNum(); ++ch) {
        MNMap* map = m.M(ch);
        if (!map) continue;
        put(map->v, k.tailMapV[Idx(ch)]);
        put(map->f, k.tailMapF[Idx(ch)]);
        map->numv = k.tailMapNumv[Idx(ch)];
        map->numf = k.tailMapNumf[Idx(ch)];
    }
}

namespace {

// Moves the survivors of a collapse back to their slots, in place from the back so that no
// element is overwritten before it has moved and the arrays keep their spare room, and renumbers
// their references. The removed slots come back as bare dead elements.
void Uncompact(MNMesh& m, const MeshChange::Kept::Compaction& c) {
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

}  // namespace

void MeshChange::Undo(MNMesh& m, bool cancel) {
    if (cancel || scratch_) m.selLevel = kept_->selLevel;
    if (scratch_) {
        Revert(m);
        return;
    }
    if (kept_->comp.done) Uncompact(m, kept_->comp);
    Exchange(m);
    TailOut(m);
}

void MeshChange::Redo(MNMesh& m) {
    TailIn(m);
    Exchange(m);
    if (kept_->comp.done) m.CollapseDeadStructs();
}

size_t MeshChange::Bytes() const {
    const Kept& k = *kept_;
    size_t b = k.verts.size() * sizeof(Kept::Vert) + k.edges.size() * sizeof(Kept::Edge) +
               k.faces.size() * sizeof(Kept::Face) + k.mapFaces.size() * sizeof(Kept::MapFace) +
               k.items.size() * sizeof(int) +
               (k.vbits.size() + k.ebits.size() + k.fbits.size()) * sizeof(Kept::Bits) +
               (k.comp.deadV.size() + k.comp.deadE.size() + k.comp.deadF.size()) * sizeof(int);
    b += k.tailV.size() * sizeof(MNVert) + k.tailE.size() * sizeof(MNEdge) + k.tailF.size() * sizeof(MNFace);
    for (const Tab<int>& t : k.tailVedg) b += Idx(t.Count()) * sizeof(int);
    for (const Tab<int>& t : k.tailVfac) b += Idx(t.Count()) * sizeof(int);
    for (const MNFace& f : k.tailF) b += Idx(f.vtx.Count() + f.edg.Count() + f.tri.Count()) * sizeof(int);
    for (const auto& t : k.tailMapV) b += t.size() * sizeof(Point3);
    for (const auto& t : k.tailMapF) b += t.size() * sizeof(MNMapFace);
    if (k.snapshot) b += k.snapshot->Bytes();
    return b;
}

MeshChangeRestore::MeshChangeRestore(BaseObject* owner, MNMesh* mesh, MeshChange change, std::string what)
    : owner_(owner), mesh_(mesh), change_(std::move(change)), what_(std::move(what)) {}

void MeshChangeRestore::Restore(int isUndo) {
    change_.Undo(*mesh_, isUndo == 0);
    owner_->ObjectChanged();
}

void MeshChangeRestore::Redo() {
    change_.Redo(*mesh_);
    owner_->ObjectChanged();
}

void MeshChangeRestore::EndHold() { owner_->ClearAFlag(A_HELD); }

}  // namespace scene_internal
