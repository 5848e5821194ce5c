// Similar selection: every element of the current level that resembles at least one selected
// element, by the criteria the caller switches on (valences, face counts, degrees, summed edge
// lengths, areas, normal directions).
//
// An element matches a source when every enabled criterion holds. The result is the union over
// the sources of their matches. Rather than testing every candidate against every source, each
// element's measures are computed once, identical sources are merged, and the sources are grouped
// by their exactly compared values (counts, degrees, corner valences). Within a group a k-d tree
// over the tolerance-compared values (the logarithm of each relative measure, the unit normal's
// components) finds the sources inside a box around the candidate that holds every source it can
// match; the exact tests then decide, so the result is the same as the pairwise comparison.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kd_tree.h"
#include "frame.h"
#include "host/script/value.h"
#include "selection.h"
#include "toolkit.h"

using namespace selection_detail;

namespace {

// A corner valence that counts as already matched (the containment test marks matched entries
// with it).
constexpr int kMarked = 50000;

enum class Measure {
    VertValence, VertEdgeLength, VertFaceCount, VertArea, VertNormal,
    EdgeLength, EdgeArea, EdgeNeighbourhood, EdgeNormal,
    FaceDegree, FaceArea, FaceCorners, FaceNormal,
};
enum class Kind { Equal, Relative, Normal, Corners };

struct Criterion {
    Measure measure;
    Kind kind;
    float p;   // relative tolerance
    double k;  // least dot product of the unit normals
};

// The criteria of each level, in argument order.
const Criterion kVertCriteria[] = {
    {Measure::VertValence, Kind::Equal, 0.0f, 0.0},
    {Measure::VertEdgeLength, Kind::Relative, 0.005f, 0.0},
    {Measure::VertFaceCount, Kind::Equal, 0.0f, 0.0},
    {Measure::VertArea, Kind::Relative, 0.01f, 0.0},
    {Measure::VertNormal, Kind::Normal, 0.0f, 0.988},
};
const Criterion kEdgeCriteria[] = {
    {Measure::EdgeLength, Kind::Relative, 0.01f, 0.0},
    {Measure::EdgeArea, Kind::Relative, 0.01f, 0.0},
    {Measure::EdgeNeighbourhood, Kind::Equal, 0.0f, 0.0},
    {Measure::EdgeNormal, Kind::Normal, 0.0f, 0.988},
};
const Criterion kFaceCriteria[] = {
    {Measure::FaceDegree, Kind::Equal, 0.0f, 0.0},
    {Measure::FaceArea, Kind::Relative, 0.01f, 0.0},
    {Measure::FaceCorners, Kind::Corners, 0.0f, 0.0},
    {Measure::FaceNormal, Kind::Normal, 0.0f, 0.996},
};

// The values of one element under the enabled criteria.
struct Profile {
    int64_t eq[4] = {0, 0, 0, 0};
    int neq = 0;
    float rel[2] = {0.0f, 0.0f};
    int nrel = 0;
    Point3 normal;
    // Sorted corner valences (without kMarked entries) in a corner store.
    int cornerBegin = 0, cornerCount = 0;
};

bool SameProfile(const Profile& a, const std::vector<int>& aCorners, const Profile& b,
                 const std::vector<int>& bCorners) {
    if (a.neq != b.neq || a.nrel != b.nrel || a.cornerCount != b.cornerCount) return false;
    for (int i = 0; i < a.neq; ++i)
        if (a.eq[i] != b.eq[i]) return false;
    // Bit patterns: identical values give identical results under every test.
    if (std::memcmp(a.rel, b.rel, sizeof a.rel) != 0) return false;
    if (std::memcmp(&a.normal, &b.normal, sizeof a.normal) != 0) return false;
    for (int i = 0; i < a.cornerCount; ++i)
        if (aCorners[static_cast<size_t>(a.cornerBegin + i)] != bCorners[static_cast<size_t>(b.cornerBegin + i)])
            return false;
    return true;
}

uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

uint64_t CornersHash(const int* v, int count) {
    uint64_t h = HashMix(0x5bd1e995ULL, static_cast<uint64_t>(count));
    for (int i = 0; i < count; ++i) h = HashMix(h, static_cast<uint64_t>(static_cast<int64_t>(v[i])));
    return h;
}

uint64_t EqualHash(const Profile& p) {
    uint64_t h = HashMix(0, static_cast<uint64_t>(p.neq));
    for (int i = 0; i < p.neq; ++i) h = HashMix(h, static_cast<uint64_t>(p.eq[i]));
    return h;
}

bool Positive(float v) { return v > 0.0f && std::isfinite(v); }
bool UsableNormal(const Point3& n) {
    return std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z) &&
           (n.x != 0.0f || n.y != 0.0f || n.z != 0.0f);
}

// Computes the measures of the elements of one level under the enabled criteria.
class Measurer {
public:
    Measurer(const MNMesh& m, const std::vector<Criterion>& criteria) : m_(m), criteria_(criteria) {
        bool faceData = false;
        for (const Criterion& c : criteria_) {
            const Measure x = c.measure;
            if (x == Measure::VertArea || x == Measure::VertNormal || x == Measure::EdgeArea ||
                x == Measure::EdgeNormal || x == Measure::FaceArea || x == Measure::FaceNormal)
                faceData = true;
        }
        if (faceData) {
            rawNormal_.resize(static_cast<size_t>(m.numf));
            unitNormal_.resize(static_cast<size_t>(m.numf));
            for (int f = 0; f < m.numf; ++f) {
                rawNormal_[static_cast<size_t>(f)] = m.GetFaceNormal(f, false);
                unitNormal_[static_cast<size_t>(f)] = rawNormal_[static_cast<size_t>(f)].Normalize();
            }
        }
    }

    // The profile of element i. `corners` receives the sorted corner valences (appended; their
    // place recorded in the profile). As a source, kMarked entries are dropped (they count as
    // matched from the start); as a candidate too (they match no entry). False when the element
    // can match nothing (as a source: no element matches it; as a candidate: it matches no
    // source): a relative measure that is not above 0, no normal, no corners, missing parts.
    bool Make(int i, Profile& out, std::vector<int>& corners) const {
        out = Profile();
        for (const Criterion& c : criteria_) {
            switch (c.measure) {
                case Measure::VertValence: out.eq[out.neq++] = Count(m_.vedg, i); break;
                case Measure::VertFaceCount: out.eq[out.neq++] = Count(m_.vfac, i); break;
                case Measure::VertEdgeLength: {
                    float sum = 0.0f;
                    const Tab<int>* list = List(m_.vedg, i);
                    for (int k = 0; list && k < list->Count(); ++k) {
                        float len = 0.0f;
                        if (!EdgeLength((*list)[k], len)) return false;
                        sum += len;
                    }
                    if (!Positive(sum)) return false;
                    out.rel[out.nrel++] = sum;
                    break;
                }
                case Measure::VertArea: {
                    float sum = 0.0f;
                    const Tab<int>* list = List(m_.vfac, i);
                    for (int k = 0; list && k < list->Count(); ++k) sum += Area((*list)[k]);
                    if (!Positive(sum)) return false;
                    out.rel[out.nrel++] = sum;
                    break;
                }
                case Measure::VertNormal: {
                    const Tab<int>* list = List(m_.vfac, i);
                    if (!list || list->Count() == 0) return false;
                    Point3 sum(0.0f, 0.0f, 0.0f);
                    for (int k = 0; k < list->Count(); ++k) sum += UnitNormal((*list)[k]);
                    out.normal = Normalize(sum * (1.0f / static_cast<float>(list->Count())));
                    if (!UsableNormal(out.normal)) return false;
                    break;
                }
                case Measure::EdgeLength: {
                    float len = 0.0f;
                    if (!EdgeLength(i, len) || !Positive(len)) return false;
                    out.rel[out.nrel++] = len;
                    break;
                }
                case Measure::EdgeArea: {
                    const MNEdge& e = *m_.E(i);
                    if (!ValidFace(e.f1)) return false;
                    float a = Area(e.f1);
                    if (e.f2 >= 0) a += Area(e.f2);
                    if (!Positive(a)) return false;
                    out.rel[out.nrel++] = a;
                    break;
                }
                case Measure::EdgeNeighbourhood: {
                    const MNEdge& e = *m_.E(i);
                    if (!ValidVert(e.v1) || !ValidVert(e.v2)) return false;
                    const int a = Count(m_.vedg, e.v1), b = Count(m_.vedg, e.v2);
                    out.eq[out.neq++] = Count(m_.vfac, e.v1) + Count(m_.vfac, e.v2);
                    out.eq[out.neq++] = std::min(a, b);
                    out.eq[out.neq++] = std::max(a, b);
                    break;
                }
                case Measure::EdgeNormal: {
                    const MNEdge& e = *m_.E(i);
                    if (!ValidFace(e.f1)) return false;
                    Point3 n = UnitNormal(e.f1);
                    if (e.f2 >= 0) n = Normalize((n + UnitNormal(e.f2)) * 0.5f);
                    if (!UsableNormal(n)) return false;
                    out.normal = n;
                    break;
                }
                case Measure::FaceDegree: out.eq[out.neq++] = m_.F(i)->deg; break;
                case Measure::FaceArea: {
                    const float a = Area(i);
                    if (!Positive(a)) return false;
                    out.rel[out.nrel++] = a;
                    break;
                }
                case Measure::FaceCorners: {
                    const MNFace& f = *m_.F(i);
                    out.cornerBegin = static_cast<int>(corners.size());
                    for (int k = 0; k < f.deg && k < f.vtx.Count(); ++k) {
                        if (!ValidVert(f.vtx[k])) return false;
                        const int v = Count(m_.vedg, f.vtx[k]);
                        if (v != kMarked) corners.push_back(v);
                    }
                    out.cornerCount = static_cast<int>(corners.size()) - out.cornerBegin;
                    std::sort(corners.begin() + out.cornerBegin, corners.end());
                    break;
                }
                case Measure::FaceNormal: {
                    out.normal = UnitNormal(i);
                    if (!UsableNormal(out.normal)) return false;
                    break;
                }
            }
        }
        return true;
    }

    // A candidate without corners matches no source under the corner criterion.
    bool HasCorners(int face) const { return m_.F(face)->deg > 0; }

private:
    static int Count(const std::vector<Tab<int>>& lists, int v) {
        return v >= 0 && v < static_cast<int>(lists.size()) ? lists[static_cast<size_t>(v)].Count() : 0;
    }
    static const Tab<int>* List(const std::vector<Tab<int>>& lists, int v) {
        return v >= 0 && v < static_cast<int>(lists.size()) ? &lists[static_cast<size_t>(v)] : nullptr;
    }
    bool ValidVert(int v) const { return v >= 0 && v < m_.numv; }
    bool ValidFace(int f) const { return f >= 0 && f < m_.numf; }
    bool EdgeLength(int edge, float& len) const {
        if (edge < 0 || edge >= m_.nume) return false;
        const MNEdge& e = *m_.E(edge);
        if (!ValidVert(e.v1) || !ValidVert(e.v2)) return false;
        len = Length(m_.P(e.v1) - m_.P(e.v2));
        return true;
    }
    float Area(int f) const {
        return ValidFace(f) ? Length(rawNormal_[static_cast<size_t>(f)]) * 0.5f : 0.0f;
    }
    Point3 UnitNormal(int f) const {
        return ValidFace(f) ? unitNormal_[static_cast<size_t>(f)] : Point3(0.0f, 0.0f, 0.0f);
    }

    const MNMesh& m_;
    const std::vector<Criterion>& criteria_;
    std::vector<Point3> rawNormal_, unitNormal_;
};

// Whether the sorted multiset `small` is contained in the sorted multiset `big`.
bool Contains(const int* big, int bigCount, const int* small, int smallCount) {
    int j = 0;
    for (int i = 0; i < smallCount; ++i) {
        while (j < bigCount && big[j] < small[i]) ++j;
        if (j >= bigCount || big[j] != small[i]) return false;
        ++j;
    }
    return true;
}

// Search radii of the tolerance-compared values.
struct SearchRadius {
    // Relative tolerance p: a source s can match c only when ln s lies within `radius` of ln c.
    static double Log(float p) { return -std::log(1.0 - static_cast<double>(p)) * 1.01 + 1e-6; }
    // Normal cone k: two unit normals with a dot product of at least k differ by at most this
    // much in every component (with a margin for rounding).
    static double Normal(double k) { return std::sqrt(2.0 * (1.0 - k) + 1e-5) * 1.01; }
};

class SimilarIndex {
public:
    SimilarIndex(const Measurer& measurer, const std::vector<Criterion>& criteria) : measurer_(measurer) {
        for (const Criterion& c : criteria) {
            if (c.kind == Kind::Relative) {
                relP_[nrel_] = c.p;
                relRadius_[nrel_] = SearchRadius::Log(c.p);
                ++nrel_;
            } else if (c.kind == Kind::Normal) {
                hasNormal_ = true;
                normalK_ = c.k;
                normalRadius_ = SearchRadius::Normal(c.k);
            } else if (c.kind == Kind::Corners) {
                hasCorners_ = true;
            }
        }
    }

    // Files the sources, merging identical ones.
    void AddSources(const BitArray& sources, int n) {
        // The distinct source profiles, found through a hash table of their full values and
        // taken in source order.
        const size_t count = static_cast<size_t>(sources.NumberSet());
        uniqueOf_.assign(static_cast<size_t>(n), -1);
        uniques_.reserve(count);
        if (hasCorners_) corners_.reserve(count * 4);
        size_t cap = 16;
        while (cap < count * 2) cap *= 2;
        const size_t mask = cap - 1;
        std::vector<std::pair<uint64_t, int>> slots(cap, {0, -1});  // (full hash, unique)
        // The tree points of each group of sources with the same exactly compared values.
        std::vector<std::vector<KdTree::Point>> groupPoints;
        const int dims = Dims();
        Profile p;
        for (int s = sources.NextSet(0); s >= 0 && s < n; s = sources.NextSet(s + 1)) {
            scratch_.clear();
            if (!measurer_.Make(s, p, scratch_)) continue;
            const uint64_t h = FullHash(p, scratch_);
            size_t slot = static_cast<size_t>(h) & mask;
            bool seen = false;
            for (; slots[slot].second >= 0; slot = (slot + 1) & mask) {
                if (slots[slot].first == h &&
                    SameProfile(uniques_[static_cast<size_t>(slots[slot].second)], corners_, p, scratch_)) {
                    seen = true;
                    break;
                }
            }
            if (seen) {
                uniqueOf_[static_cast<size_t>(s)] = slots[slot].second;
                continue;
            }
            p.cornerBegin = static_cast<int>(corners_.size());
            corners_.insert(corners_.end(), scratch_.begin(), scratch_.end());
            const int u = static_cast<int>(uniques_.size());
            slots[slot] = {h, u};
            uniqueOf_[static_cast<size_t>(s)] = u;
            uniques_.push_back(p);
            if (hasCorners_) AddCornerSet(p);

            const auto group = groupOf_.emplace(GroupKey(p), static_cast<int>(groupPoints.size())).first;
            if (group->second == static_cast<int>(groupPoints.size())) groupPoints.emplace_back();
            KdTree::Point pt{{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, u};
            double x[KdTree::kMaxDims];
            Coordinates(p, x);
            for (int d = 0; d < dims; ++d) pt.c[d] = static_cast<float>(x[d]);
            groupPoints[static_cast<size_t>(group->second)].push_back(pt);
        }
        trees_.resize(groupPoints.size());
        for (size_t g = 0; g < groupPoints.size(); ++g) trees_[g].Build(dims, std::move(groupPoints[g]));
        std::sort(cornerSetHashes_.begin(), cornerSetHashes_.end());
    }

    // Whether element c matches at least one source; `isSource`: c is a source itself.
    bool Matches(int c, bool isSource) {
        scratch_.clear();
        Profile p;
        if (!measurer_.Make(c, p, scratch_)) return false;
        if (hasCorners_ && !measurer_.HasCorners(c)) return false;
        // A source nearly always matches itself, which settles it without a search; its profile
        // is then the one its neighbours are tried against first.
        if (isSource && MatchesItself(p)) {
            lastMatch_ = uniqueOf_[static_cast<size_t>(c)];
            return true;
        }
        // Neighbouring elements tend to match the same source: the last one found is tried next.
        if (lastMatch_ >= 0 && Match(uniques_[static_cast<size_t>(lastMatch_)], p)) return true;
        const uint64_t eqHash = EqualHash(p);

        // The corner multisets of sources that this candidate's corners can contain.
        tryCorners_.clear();
        if (hasCorners_) {
            CandidateCornerSets(scratch_.data() + p.cornerBegin, p.cornerCount);
            if (tryCorners_.empty()) return false;
        } else {
            tryCorners_.push_back(0);
        }

        // The box around the candidate that holds every source it can match.
        const int dims = Dims();
        double at[5], lo[5], hi[5];
        Coordinates(p, at);
        for (int d = 0; d < dims; ++d) {
            const double r = d < nrel_ ? relRadius_[d] : normalRadius_;
            lo[d] = at[d] - r;
            hi[d] = at[d] + r;
        }
        auto test = [&](int u) {
            if (!Match(uniques_[static_cast<size_t>(u)], p)) return false;
            lastMatch_ = u;
            return true;
        };
        for (uint64_t cornerHash : tryCorners_) {
            const auto group = groupOf_.find(HashMix(eqHash, cornerHash));
            if (group != groupOf_.end() && trees_[static_cast<size_t>(group->second)].Find(lo, hi, at, test)) return true;
        }
        return false;
    }

private:
    uint64_t FullHash(const Profile& p, const std::vector<int>& corners) const {
        uint64_t h = EqualHash(p);
        for (int r = 0; r < p.nrel; ++r) h = HashMix(h, FloatBits(p.rel[r]));
        h = HashMix(h, FloatBits(p.normal.x));
        h = HashMix(h, FloatBits(p.normal.y));
        h = HashMix(h, FloatBits(p.normal.z));
        return HashMix(h, CornersHash(corners.data() + p.cornerBegin, p.cornerCount));
    }

    uint64_t GroupKey(const Profile& p) const {
        return HashMix(EqualHash(p), hasCorners_ ? CornersHash(corners_.data() + p.cornerBegin, p.cornerCount) : 0);
    }

    // The tolerance-compared values as tree coordinates: the logarithm of each relative measure
    // (positive by then), then the normal's components. The search radii carry a margin (about
    // 1e-4) far above the single-precision rounding of the stored coordinates (below 1e-6 here).
    int Dims() const { return nrel_ + (hasNormal_ ? 3 : 0); }
    void Coordinates(const Profile& p, double* x) const {
        int d = 0;
        for (int r = 0; r < nrel_; ++r) x[d++] = std::log(static_cast<double>(p.rel[r]));
        if (hasNormal_)
            for (int k = 0; k < 3; ++k) x[d++] = static_cast<double>(p.normal[k]);
    }

    void AddCornerSet(const Profile& p) {
        const int* v = corners_.data() + p.cornerBegin;
        const uint64_t h = CornersHash(v, p.cornerCount);
        for (const CornerSet& s : cornerSets_)
            if (s.hash == h && s.count == p.cornerCount &&
                std::equal(v, v + p.cornerCount, corners_.data() + s.begin))
                return;
        cornerSets_.push_back({h, p.cornerBegin, p.cornerCount});
        cornerSetHashes_.push_back(h);
    }

    // Fills tryCorners_ with the hashes of the source corner multisets contained in the
    // candidate's (sorted) corner valences: by enumerating the candidate's sub-multisets when
    // they are few, else by testing each distinct source multiset.
    void CandidateCornerSets(const int* v, int count) {
        groups_.clear();
        for (int i = 0; i < count; ++i) {
            if (!groups_.empty() && groups_.back().first == v[i]) {
                ++groups_.back().second;
            } else {
                groups_.push_back({v[i], 1});
            }
        }
        double subsets = 1.0;
        for (const auto& g : groups_) subsets *= g.second + 1;
        if (subsets <= 4.0 * static_cast<double>(cornerSets_.size()) + 16.0) {
            sequence_.clear();
            Enumerate(0);
        } else {
            for (const CornerSet& s : cornerSets_)
                if (Contains(v, count, corners_.data() + s.begin, s.count)) tryCorners_.push_back(s.hash);
        }
    }

    void Enumerate(size_t g) {
        if (g == groups_.size()) {
            const uint64_t h = CornersHash(sequence_.data(), static_cast<int>(sequence_.size()));
            if (std::binary_search(cornerSetHashes_.begin(), cornerSetHashes_.end(), h)) tryCorners_.push_back(h);
            return;
        }
        const size_t mark = sequence_.size();
        for (int take = 0; take <= groups_[g].second; ++take) {
            if (take > 0) sequence_.push_back(groups_[g].first);
            Enumerate(g + 1);
        }
        sequence_.resize(mark);
    }

    // The exact tests of a profile against itself (equal values and a multiset contained in
    // itself always pass; a relative tolerance too small to widen the value, or a normal that is
    // not of unit length, may not).
    bool MatchesItself(const Profile& p) const {
        for (int r = 0; r < nrel_; ++r) {
            const float v = p.rel[r];
            const float tol = v * relP_[r];
            if (!(v < tol + v && v > v - tol)) return false;
        }
        return !hasNormal_ || static_cast<double>(p.normal % p.normal) >= normalK_;
    }

    // The exact tests of every enabled criterion.
    bool Match(const Profile& s, const Profile& c) const {
        for (int i = 0; i < s.neq; ++i)
            if (s.eq[i] != c.eq[i]) return false;
        for (int r = 0; r < nrel_; ++r) {
            const float sv = s.rel[r];
            const float tol = sv * relP_[r];
            const float cv = c.rel[r];
            if (!(cv < tol + sv && cv > sv - tol)) return false;
        }
        if (hasNormal_ && !(static_cast<double>(s.normal % c.normal) >= normalK_)) return false;
        if (hasCorners_ && !Contains(scratch_.data() + c.cornerBegin, c.cornerCount,
                                     corners_.data() + s.cornerBegin, s.cornerCount))
            return false;
        return true;
    }

    struct CornerSet {
        uint64_t hash;
        int begin, count;
    };

    const Measurer& measurer_;
    int nrel_ = 0;
    float relP_[2] = {0.0f, 0.0f};
    double relRadius_[2] = {0.0, 0.0};
    bool hasNormal_ = false;
    double normalK_ = 0.0, normalRadius_ = 0.0;
    bool hasCorners_ = false;

    std::vector<Profile> uniques_;
    std::vector<int> corners_;       // sorted corner valences of the unique sources
    std::vector<CornerSet> cornerSets_;
    std::vector<uint64_t> cornerSetHashes_;
    std::unordered_map<uint64_t, int> groupOf_;  // group key -> tree
    int lastMatch_ = -1;                         // the unique source of the last match
    std::vector<int> uniqueOf_;                  // element -> its unique source profile, or -1
    std::vector<KdTree> trees_;

    std::vector<int> scratch_;       // the current element's corner valences
    std::vector<uint64_t> tryCorners_;
    std::vector<std::pair<int, int>> groups_;
    std::vector<int> sequence_;
};

// Reads the switches of a level (five at vertex level, four at edge and face level) and returns
// the enabled criteria in argument order.
std::vector<Criterion> EnabledCriteria(Value** args, int count, int level) {
    const Criterion* table = level == 1 ? kVertCriteria : (level == 2 ? kEdgeCriteria : kFaceCriteria);
    const int switches = level == 1 ? 5 : 4;
    std::vector<Criterion> enabled;
    for (int a = 0; a < switches; ++a)
        if (ArgInt(args, count, a, "MeshWSimilarSelect") != 0) enabled.push_back(table[a]);
    return enabled;
}

}  // namespace

Value* MeshWSimilarSelect(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const int level = m.selLevel;
    if (level >= 1 && level <= 3) {
        const std::vector<Criterion> criteria = EnabledCriteria(args, count, level);
        const int n = LevelCount(m, level);
        const BitArray sources = CurrentSelection(m, level);
        BitArray result(n);
        if (sources.AnyBitSet()) {
            const Measurer measurer(m, criteria);
            SimilarIndex index(measurer, criteria);
            index.AddSources(sources, n);
            for (int c = 0; c < n; ++c)
                if (index.Matches(c, sources[c])) result.Set(c);
        }
        SelectionWriteBack(t, level, result);
    }
    RefreshEditTarget(t);
    return &ok;
}
