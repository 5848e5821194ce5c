// The generator skeleton: records, candidates, visiting and the write-back with its clean-up and
// tail.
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
