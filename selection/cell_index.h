// Grid cells and a flat hash index from 64-bit keys to element lists, for the selections that
// find their matches among nearby values instead of comparing every pair. A key names a grid
// cell (or any combination of values) by its hash; two cells that share a hash only put extra
// candidates in front of the exact test, never lose one.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace selection_detail {

// Cell number of a coordinate already divided by the cell size. Saturates far out (the clamping
// keeps the order, so neighbouring cells stay neighbours) and never converts a value outside the
// integer range; callers keep non-numbers away.
inline int64_t CellIndex(double scaled) {
    constexpr double kLimit = 4.0e18;
    if (scaled > kLimit) scaled = kLimit;
    if (scaled < -kLimit) scaled = -kLimit;
    return static_cast<int64_t>(std::floor(scaled));
}

// Adds `value` to the running hash `h`.
inline uint64_t HashMix(uint64_t h, uint64_t value) {
    uint64_t x = value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return h ^ x;
}

// Element lists by key, built once from (key, element) pairs.
class FlatIndex {
public:
    void Build(std::vector<std::pair<uint64_t, int>> pairs) {
        std::sort(pairs.begin(), pairs.end());
        values_.resize(pairs.size());
        size_t distinct = 0;
        for (size_t i = 0; i < pairs.size(); ++i) {
            values_[i] = pairs[i].second;
            if (i == 0 || pairs[i].first != pairs[i - 1].first) ++distinct;
        }
        size_t cap = 16;
        while (cap < distinct * 2) cap *= 2;
        mask_ = cap - 1;
        slots_.assign(cap, Slot());
        for (size_t i = 0; i < pairs.size();) {
            size_t j = i;
            while (j < pairs.size() && pairs[j].first == pairs[i].first) ++j;
            size_t s = static_cast<size_t>(pairs[i].first) & mask_;
            while (slots_[s].used) s = (s + 1) & mask_;
            slots_[s] = {pairs[i].first, static_cast<uint32_t>(i), static_cast<uint32_t>(j), true};
            i = j;
        }
    }
    // Calls visit(element) for the elements under `key` until it returns true; returns whether
    // one did.
    template <typename Visit>
    bool Find(uint64_t key, Visit visit) const {
        if (slots_.empty()) return false;
        for (size_t s = static_cast<size_t>(key) & mask_; slots_[s].used; s = (s + 1) & mask_) {
            if (slots_[s].key != key) continue;
            for (uint32_t k = slots_[s].begin; k < slots_[s].end; ++k)
                if (visit(values_[k])) return true;
            return false;
        }
        return false;
    }

private:
    struct Slot {
        uint64_t key = 0;
        uint32_t begin = 0, end = 0;
        bool used = false;
    };
    std::vector<Slot> slots_;
    std::vector<int> values_;
    size_t mask_ = 0;
};

}  // namespace selection_detail
