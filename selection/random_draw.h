// Random draws over the elements of a level, for the random selections. Templates over the
// generator so that any generator range is handled (and tested): a draw always covers every
// element, and drawing distinct elements always ends.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/bitarray.h"

namespace selection_detail {

// A draw in [0, n) (n >= 1): the generator's value modulo n. `range` is the number of values the
// generator gives (its maximum plus 1). When that is smaller than n, values are chained
// (value * range + next value) until they span n, so that every element can be drawn; with a
// range of at least n this is exactly one value modulo n.
template <typename Gen>
int DrawIndex(Gen& gen, int n, uint64_t range) {
    uint64_t x = static_cast<uint32_t>(gen.rand());
    if (range >= 2) {
        for (uint64_t span = range; span < static_cast<uint64_t>(n); span *= range)
            x = x * range + static_cast<uint32_t>(gen.rand());
    }
    return static_cast<int>(x % static_cast<uint64_t>(n));
}

// Distinct elements of `available` (a set of n bits holding `a` elements) drawn uniformly with
// rejection over 0 .. n-1 until the count reaches `target` (as a float: 2.5 gives 3) or every
// available element is drawn. A generator that keeps missing (a broken or short-period one) can
// not hold the loop: after far more consecutive misses than a fair generator would ever give
// (64 times the expected number, plus 64), the remaining draws pick directly among the elements
// not yet drawn.
template <typename Gen>
BitArray DrawDistinct(Gen& gen, uint64_t range, int n, const BitArray& available, int a, float target) {
    BitArray drawnSet(n);
    if (!(target > 0.0f) || a <= 0 || n <= 0) return drawnSet;
    int drawn = 0;
    int64_t misses = 0;
    auto done = [&] { return static_cast<float>(drawn) >= target || drawn >= a; };
    while (!done()) {
        const int64_t missLimit = 64 * (static_cast<int64_t>(n) / (a - drawn) + 1) + 64;
        const int h = DrawIndex(gen, n, range);
        if (!available[h] || drawnSet[h]) {
            if (++misses <= missLimit) continue;
            std::vector<int> rest;
            for (int i = available.NextSet(0); i >= 0 && i < n; i = available.NextSet(i + 1))
                if (!drawnSet[i]) rest.push_back(i);
            while (!done() && !rest.empty()) {
                const size_t k = static_cast<size_t>(DrawIndex(gen, static_cast<int>(rest.size()), range));
                drawnSet.Set(rest[k]);
                rest[k] = rest.back();
                rest.pop_back();
                ++drawn;
            }
            break;
        }
        drawnSet.Set(h);
        ++drawn;
        misses = 0;
    }
    return drawnSet;
}

}  // namespace selection_detail
