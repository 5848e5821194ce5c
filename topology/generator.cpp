// The generator skeleton: records, candidates, visiting, local set operations, edge strips and
// the write-back with its clean-up and tail.
#include "generator.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "frame.h"
#include "restore.h"
#include "toolkit.h"

#include "host/scene/poly.h"
#include "host/undo/hold.h"

namespace topology_detail {

// ---- undo records -------------------------------------------------------------------------------

void PutRecords(const PolyEditTarget& t, std::initializer_list<Record> records) {
    SettleDragPreviews(t);  // on either kind: the generator's change starts from committed positions
    if (t.isModifier || !theHold.Holding()) return;
    for (Record r : records) {
        switch (r) {
            case Record::kVertSelection:
                theHold.Put(new MeshWSelectRestore(t.node, t.epoly, t.mesh, 1));
                break;
            case Record::kEdgeSelection:
                theHold.Put(new MeshWSelectRestore(t.node, t.epoly, t.mesh, 2));
                break;
            case Record::kFaceSelection:
                theHold.Put(new MeshWSelectRestore(t.node, t.epoly, t.mesh, 3));
                break;
            case Record::kVertices:
                theHold.Put(new MeshWVertRestore(t.object));
                break;
        }
    }
}

// ---- candidates ---------------------------------------------------------------------------------

BitArray AllOf(int n) {
    BitArray s(std::max(0, n));
    s.SetAll();
    return s;
}

BitArray EdgeCandidates(const MNMesh& m, bool useSelection, AtObjectLevel atObject) {
    if (!useSelection) return AllOf(m.nume);
    switch (m.selLevel) {
        case 1:
            return ConvertSelectionStrict(1, 2, m, CurrentSelection(m, 1));
        case 2:
            return CurrentSelection(m, 2);
        case 3:
            return ConvertSelectionStrict(3, 2, m, CurrentSelection(m, 3));
        default:
            return atObject == AtObjectLevel::kAll ? AllOf(m.nume) : BitArray(m.nume);
    }
}

BitArray FaceCandidates(const MNMesh& m, bool useSelection) {
    if (!useSelection) return AllOf(m.numf);
    switch (m.selLevel) {
        case 1:
            return ConvertSelectionStrict(1, 3, m, CurrentSelection(m, 1));
        case 2:
            return ConvertSelectionStrict(2, 3, m, CurrentSelection(m, 2));
        case 3:
            return CurrentSelection(m, 3);
        default:
            return AllOf(m.numf);
    }
}

BitArray BorderVerts(const MNMesh& m) { return EdgesToVerts(m, GetOpenEdges(m)); }

// ---- visiting -----------------------------------------------------------------------------------

BitArray DrawSeeds(Random& gen, int n, int draws) {
    BitArray D(std::max(0, n));
    if (n <= 0) return D;
    for (int k = 0; k < draws; ++k) D.Set(Draw(gen, n));
    return D;
}

namespace {

// Per byte value: its set-bit count, and the position of its r-th set bit (the build targets
// have no population-count instruction to rely on).
struct ByteBits {
    uint8_t count[256];
    uint8_t select[8][256];
    ByteBits() {
        for (int b = 0; b < 256; ++b) {
            int c = 0;
            for (int j = 0; j < 8; ++j)
                if (b & (1 << j)) select[c++][b] = static_cast<uint8_t>(j);
            count[b] = static_cast<uint8_t>(c);
        }
    }
};
const ByteBits kByteBits;

int CountBits(uint64_t w) {
    int c = 0;
    for (int k = 0; k < 8; ++k) c += kByteBits.count[(w >> (8 * k)) & 0xff];
    return c;
}

// Position of the (r + 1)-th set bit of `w` (r below its count).
int SelectBit(uint64_t w, int r) {
    for (int k = 0; k < 8; ++k) {
        const unsigned byte = static_cast<unsigned>((w >> (8 * k)) & 0xff);
        const int c = kByteBits.count[byte];
        if (r < c) return 8 * k + kByteBits.select[r][byte];
        r -= c;
    }
    return -1;
}

}  // namespace

CandidateList::CandidateList(const BitArray& candidates) {
    // The remaining candidates are bits of a copy of the set: the k-th remaining entry is its
    // k-th set bit, so no list of indices is kept. Counts are kept per word, per group of 64
    // words and per block of 64 groups; finding entry k scans at most 64 counts at each level.
    const int nw = (candidates.GetSize() + 63) / 64;
    const int ng = (nw + 63) / 64, nb = (ng + 63) / 64;
    words_.assign(static_cast<size_t>(ng) * 64, 0);
    candidates.ForEachSet([&](int i) {
        words_[static_cast<size_t>(i) >> 6] |= uint64_t(1) << (i & 63);
        ++remaining_;
    });
    wordCount_.assign(words_.size(), 0);
    groupCount_.assign(static_cast<size_t>(nb) * 64, 0);
    blockCount_.assign(static_cast<size_t>(nb), 0);
    for (size_t w = 0; w < words_.size(); ++w) {
        const int c = CountBits(words_[w]);
        wordCount_[w] = static_cast<uint8_t>(c);
        groupCount_[w >> 6] = static_cast<uint16_t>(groupCount_[w >> 6] + c);
        blockCount_[w >> 12] += c;
    }
}

int CandidateList::TakeAt(int k) {
    int rest = k;  // remaining entries to skip
    size_t b = 0;
    while (blockCount_[b] <= rest) rest -= blockCount_[b++];
    size_t g = b * 64;
    while (groupCount_[g] <= rest) rest -= groupCount_[g++];
    size_t w = g * 64;
    while (wordCount_[w] <= rest) rest -= wordCount_[w++];
    // Word w; its (rest + 1)-th set bit.
    const int bit = SelectBit(words_[w], rest);
    words_[w] &= ~(uint64_t(1) << bit);
    --wordCount_[w];
    --groupCount_[g];
    --blockCount_[b];
    --remaining_;
    return static_cast<int>(w) * 64 + bit;
}

// ---- local sets ---------------------------------------------------------------------------------

namespace {

bool Inside(int i, int n) { return i >= 0 && i < n; }

const MNFace* FaceAt(const MNMesh& m, int f) { return ValidFace(m, f) ? m.F(f) : nullptr; }
const MNEdge* EdgeAt(const MNMesh& m, int e) { return ValidEdge(m, e) ? m.E(e) : nullptr; }

}  // namespace

void Normalize(Local& s) {
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
}

Local Plus(const Local& a, const Local& b) {
    Local out;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

Local Minus(const Local& a, const Local& b) {
    Local out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

Local And(const Local& a, const Local& b) {
    Local out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

Local In(const Local& s, const BitArray& set) {
    Local out;
    for (int i : s)
        if (set.Test(i)) out.push_back(i);
    return out;
}

Local NotIn(const Local& s, const BitArray& set) {
    Local out;
    for (int i : s)
        if (!set.Test(i)) out.push_back(i);
    return out;
}

void SetAll(BitArray& set, const Local& s) {
    for (int i : s) set.SetIfInside(i);
}

// Each conversion keeps only targets inside the target level's count, as the whole-set result
// (of that count) does.

Local FacesOfEdges(const MNMesh& m, const Local& edges) {
    Local out;
    for (int e : edges) {
        const MNEdge* ed = EdgeAt(m, e);
        if (!ed) continue;
        if (Inside(ed->f1, m.numf)) out.push_back(ed->f1);
        if (ed->f2 != -1 && Inside(ed->f2, m.numf)) out.push_back(ed->f2);
    }
    Normalize(out);
    return out;
}

Local SidesOfFaces(const MNMesh& m, const Local& faces) {
    Local out;
    for (int f : faces) {
        const MNFace* fc = FaceAt(m, f);
        if (!fc) continue;
        for (int k = 0, n = std::min(fc->deg, fc->edg.Count()); k < n; ++k)
            if (Inside(fc->edg[k], m.nume)) out.push_back(fc->edg[k]);
    }
    Normalize(out);
    return out;
}

FaceSides::FaceSides(const MNMesh& m, bool vertEdges) : m_(m) {
    if (vertEdges) {
        const int nv = std::max(0, m.numv);
        vslots_.assign(static_cast<size_t>(nv) * kSlot, 0);
        for (int v = 0; v < nv; ++v) {
            int* slot = &vslots_[static_cast<size_t>(v) * kSlot];
            const Tab<int>* list = VertEdgeList(m, v);
            if (!list) continue;  // no edges
            int count = 0;
            for (int k = 0; k < list->Count(); ++k) {
                if (!Inside((*list)[k], m.nume)) continue;
                if (count == kSlot - 1) {
                    count = -1;  // read from the mesh
                    break;
                }
                slot[1 + count++] = (*list)[k];
            }
            slot[0] = count;
        }
    }
    const int nf = std::max(0, m.numf);
    slots_.assign(static_cast<size_t>(nf) * kSlot, 0);
    for (int f = 0; f < nf; ++f) {
        int* slot = &slots_[static_cast<size_t>(f) * kSlot];
        const MNFace* fc = FaceAt(m, f);
        if (!fc) continue;  // no sides
        int count = 0;
        for (int k = 0, n = std::min(fc->deg, fc->edg.Count()); k < n; ++k) {
            if (!Inside(fc->edg[k], m.nume)) continue;
            if (count == kSlot - 1) {
                count = -1;  // read from the mesh
                break;
            }
            slot[1 + count++] = fc->edg[k];
        }
        slot[0] = count;
    }
}

void FaceSides::Append(int f, Local& out) const {
    const int* slot = &slots_[static_cast<size_t>(f) * kSlot];
    if (slot[0] >= 0) {
        out.insert(out.end(), slot + 1, slot + 1 + slot[0]);
        return;
    }
    const MNFace& fc = *m_.F(f);
    for (int k = 0, n = std::min(fc.deg, fc.edg.Count()); k < n; ++k)
        if (Inside(fc.edg[k], m_.nume)) out.push_back(fc.edg[k]);
}

void FaceSides::AppendVertEdges(int v, Local& out) const {
    if (!vslots_.empty()) {
        const int* slot = &vslots_[static_cast<size_t>(v) * kSlot];
        if (slot[0] >= 0) {
            out.insert(out.end(), slot + 1, slot + 1 + slot[0]);
            return;
        }
    }
    const Tab<int>* list = VertEdgeList(m_, v);
    if (!list) return;
    for (int k = 0; k < list->Count(); ++k)
        if (Inside((*list)[k], m_.nume)) out.push_back((*list)[k]);
}

Local EdgesOfVerts(const FaceSides& m, const Local& verts) {
    Local out;
    const int nv = m.Mesh().numv;
    for (int v : verts)
        if (Inside(v, nv)) m.AppendVertEdges(v, out);
    Normalize(out);
    return out;
}

Local SidesOfFaces(const FaceSides& m, const Local& faces) {
    Local out;
    const int nf = m.Mesh().numf;
    for (int f : faces)
        if (Inside(f, nf)) m.Append(f, out);
    Normalize(out);
    return out;
}

Local EndsOfEdges(const MNMesh& m, const Local& edges) {
    Local out;
    for (int e : edges) {
        const MNEdge* ed = EdgeAt(m, e);
        if (!ed) continue;
        if (Inside(ed->v1, m.numv)) out.push_back(ed->v1);
        if (Inside(ed->v2, m.numv)) out.push_back(ed->v2);
    }
    Normalize(out);
    return out;
}

Local CornersOfFaces(const MNMesh& m, const Local& faces) {
    Local out;
    for (int f : faces) {
        const MNFace* fc = FaceAt(m, f);
        if (!fc) continue;
        for (int k = 0, n = std::min(fc->deg, fc->vtx.Count()); k < n; ++k)
            if (Inside(fc->vtx[k], m.numv)) out.push_back(fc->vtx[k]);
    }
    Normalize(out);
    return out;
}

Local EdgesOfVerts(const MNMesh& m, const Local& verts) {
    Local out;
    for (int v : verts) {
        const Tab<int>* list = VertEdgeList(m, v);
        if (!list) continue;
        for (int k = 0; k < list->Count(); ++k)
            if (Inside((*list)[k], m.nume)) out.push_back((*list)[k]);
    }
    Normalize(out);
    return out;
}

Local FacesOfVerts(const MNMesh& m, const Local& verts) {
    Local out;
    for (int v : verts) {
        const Tab<int>* list = VertFaceList(m, v);
        if (!list) continue;
        for (int k = 0; k < list->Count(); ++k)
            if (Inside((*list)[k], m.numf)) out.push_back((*list)[k]);
    }
    Normalize(out);
    return out;
}

EdgeIncidence::EdgeIncidence(const MNMesh& m) {
    const int nv = std::max(0, std::min(m.numv, static_cast<int>(m.v.size())));
    const int ne = std::max(0, std::min(m.nume, static_cast<int>(m.e.size())));
    start_.assign(static_cast<size_t>(nv) + 1, 0);
    auto ends = [&](int e, auto&& f) {
        const MNEdge& ed = *m.E(e);
        if (Inside(ed.v1, nv)) f(ed.v1);
        if (Inside(ed.v2, nv) && ed.v2 != ed.v1) f(ed.v2);
    };
    for (int e = 0; e < ne; ++e) ends(e, [&](int v) { ++start_[static_cast<size_t>(v) + 1]; });
    for (int v = 0; v < nv; ++v) start_[static_cast<size_t>(v) + 1] += start_[static_cast<size_t>(v)];
    edges_.resize(static_cast<size_t>(start_[static_cast<size_t>(nv)]));
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (int e = 0; e < ne; ++e) ends(e, [&](int v) { edges_[static_cast<size_t>(fill[static_cast<size_t>(v)]++)] = e; });
}

Local EdgeIncidence::Grow(const MNMesh& m, const Local& edges) const {
    Local out = edges;
    for (int v : EndsOfEdges(m, edges)) ForEachAt(v, [&](int e) { out.push_back(e); });
    Normalize(out);
    return out;
}

EdgeStrips::EdgeStrips(const MNMesh& m, Kind kind) {
    const int ne = std::max(0, std::min(m.nume, static_cast<int>(m.e.size())));
    id_.assign(static_cast<size_t>(ne), -1);
    start_.push_back(0);
    std::vector<int> stack;
    for (int s = 0; s < ne; ++s) {
        if (id_[static_cast<size_t>(s)] >= 0) continue;
        const int id = static_cast<int>(start_.size()) - 1;
        const size_t first = members_.size();
        id_[static_cast<size_t>(s)] = id;
        stack.push_back(s);
        while (!stack.empty()) {
            const int cur = stack.back();
            stack.pop_back();
            members_.push_back(cur);
            const MNEdge& ed = *m.E(cur);
            const int next[2] = {kind == kRings ? m.EdgeRingNext(cur, ed.f1) : m.EdgeLoopNext(cur, ed.v1),
                                 kind == kRings ? m.EdgeRingNext(cur, ed.f2) : m.EdgeLoopNext(cur, ed.v2)};
            for (int n : next) {
                if (n < 0 || n >= ne || id_[static_cast<size_t>(n)] >= 0) continue;
                id_[static_cast<size_t>(n)] = id;
                stack.push_back(n);
            }
        }
        std::sort(members_.begin() + static_cast<std::ptrdiff_t>(first), members_.end());
        start_.push_back(static_cast<int>(members_.size()));
    }
}

Local EdgeStrips::OnStripsOf(const Local& x, const Local& y) const {
    Local ids;
    for (int e : x)
        if (e >= 0 && e < static_cast<int>(id_.size())) ids.push_back(Id(e));
    Normalize(ids);
    Local out;
    for (int e : y)
        if (e >= 0 && e < static_cast<int>(id_.size()) && std::binary_search(ids.begin(), ids.end(), Id(e)))
            out.push_back(e);
    return out;
}

// ---- write-back ---------------------------------------------------------------------------------

void RemoveEdges(const PolyEditTarget& t, const BitArray& R) {
    MNMesh& m = *t.mesh;
    RemoveEdgesOp(t, CutToCount(R, m.nume));
}

TwoEdgeCleanUp::TwoEdgeCleanUp(const MNMesh& m, BitArray W) : W_(std::move(W)), numvBefore_(m.numv) {
    for (int v = 0; v < std::min(m.numv, static_cast<int>(m.v.size())); ++v)
        if (m.V(v)->GetFlag(MN_DEAD)) deadBefore_.push_back(v);
}

void TwoEdgeCleanUp::Run(const PolyEditTarget& t) {
    MNMesh& m = *t.mesh;
    BitArray W(m.numv);
    const int dead = static_cast<int>(deadBefore_.size());
    if (m.numv == numvBefore_) {
        W = CutToCount(W_, m.numv);
    } else if (m.numv == numvBefore_ - dead) {
        // The dead vertices were compacted away: every survivor moved down by the dead below it.
        size_t below = 0;
        W_.ForEachSetBelow(numvBefore_, [&](int v) {
            while (below < deadBefore_.size() && deadBefore_[below] < v) ++below;
            if (below < deadBefore_.size() && deadBefore_[below] == v) return;
            W.SetIfInside(v - static_cast<int>(below));
        });
    }
    W.ForEachSet([&](int v) {
        if (EdgeCountAt(m, v) != 2) W.Clear(v);
    });
    RemoveVertsOp(t, W);
}

void RemoveWithCleanUp(const PolyEditTarget& t, const BitArray& R) {
    TwoEdgeCleanUp W(*t.mesh, EdgesToVerts(*t.mesh, R));
    RemoveEdges(t, R);
    W.Run(t);
}

void WriteSelection(const PolyEditTarget& t, int level, const BitArray& sel) {
    SelectionWriteBack(t, level, CutToCount(sel, LevelCount(*t.mesh, level)));
}

BitArray SelectedFaceCornersOffBorder(const MNMesh& m) {
    return SubtractSelection(FacesToVerts(m, CurrentSelection(m, 3)), BorderVerts(m));
}

void FinishGenerator(const PolyEditTarget& t, bool relaxed) {
    if (t.isModifier || !t.epoly) return;
    if (relaxed) t.epoly->NotifyPolyChanged(2);
    t.epoly->RefreshPolyObject();
}

void RelaxSelectedFaces(const PolyEditTarget& t, int sweeps) {
    MNMesh& m = *t.mesh;
    RelaxVertices(m, SelectedFaceCornersOffBorder(m), sweeps, t.isModifier, t.epolyMod);
    FinishGenerator(t, true);
}

}  // namespace topology_detail
