/*
 * Stores a resizable set of bits in 64-bit words and keeps beside them a range of word indices,
 * low_ to high_, outside which the words are zero. The range may be wider than the bits really set
 * but must not be narrower, because NumberSet and NextSet read only inside it. Operations that can
 * add bits widen it, intersections narrow it, and NextSet tightens its lower end as it searches.
 * Bits past size_ in the last word must stay clear, which TrimTail restores after whole-word
 * writes.
 */
#include "host/core/bitarray.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Aborts on a bad index when MW_CHECKED is defined and otherwise does nothing, so callers test the
// range again and treat a bad index as a no-op or a clear bit.
void BitArray::Check(int i) const {
#if defined(MW_CHECKED)
    if (i < 0 || i >= size_) {
        std::fprintf(stderr, "BitArray index %d outside size %d\n", i, size_);
        std::abort();
    }
#else
    (void)i;
#endif
}

void BitArray::TrimTail() {
    const int rem = size_ & 63;
    // With size_ 70, rem is 6 and the mask 0x3F keeps bits 64 to 69. A rem of 0 means the last
    // word is full; the mask would then be 0 and wipe it.
    if (rem && !words_.empty()) words_.back() &= (uint64_t(1) << rem) - 1;
}

void BitArray::SetSize(int n, int save) {
    if (n < 0) n = 0;
    // Kept bits past the old size are clear already (TrimTail keeps them so), and new words are
    // clear: only a shrink needs its tail cut.
    const size_t words = (static_cast<size_t>(n) + 63) / 64;  // no int overflow near INT_MAX
    if (!save) {
        words_.assign(words, 0);
        MarkEmpty();
    } else {
        words_.resize(words, 0);
        // After a shrink high_ must not point past the remaining words, since NumberSet reads
        // words_[high_]. Growth leaves the range alone because the added words are zero.
        if (words == 0) MarkEmpty();
        else if (!Empty() && high_ >= words) high_ = words - 1;
    }
    size_ = n;
    TrimTail();
}

void BitArray::Set(int i) {
    Check(i);
    if (i < 0 || i >= size_) return;
    SetBit(i);
}

void BitArray::Clear(int i) {
    Check(i);
    if (i < 0 || i >= size_) return;
    ClearBit(i);
}

void BitArray::SetAll() {
    for (auto& w : words_) w = ~uint64_t(0);
    TrimTail();
    if (size_ > 0) MarkAnywhere();
}

void BitArray::ClearAll() {
    for (auto& w : words_) w = 0;
    MarkEmpty();
}

bool BitArray::operator[](int i) const {
    Check(i);
    if (i < 0 || i >= size_) return false;
    // Bit 70 lives in word 1 (70 >> 6) at position 6 (70 & 63).
    return (words_[static_cast<size_t>(i) >> 6] >> (i & 63)) & 1;
}

int BitArray::NumberSet() const {
    int n = 0;
    if (Empty()) return 0;
    for (size_t i = low_; i <= high_; ++i) n += __builtin_popcountll(words_[i]);
    return n;
}

// Returns the first set bit at or after `from`, or -1. Although const, it may move low_ or mark
// the set empty, so concurrent searches of one object need outside locking.
int BitArray::NextSet(int from) const {
    if (from < 0) from = 0;
    if (from >= size_ || Empty()) return -1;
    size_t wi = static_cast<size_t>(from) >> 6;
    // A search from the lowest possible word on tightens the lower bound to what it finds.
    const bool fromLow = static_cast<size_t>(from) <= low_ * 64;
    uint64_t first;
    if (fromLow) {
        // Words below low_ are zero, so the search jumps there unmasked: with low_ 3, any `from`
        // up to 192 starts at word 3.
        wi = low_;
        first = words_[wi];
    } else {
        if (wi > high_) return -1;
        // Hides the bits before `from` in its own word: 70 shifts by 6, masking bits 64 to 69.
        first = words_[wi] & (~uint64_t(0) << (from & 63));
    }
    if (!first) {
        // Clear words are skipped four at a time: a sparse set is scanned at memory speed.
        const size_t n = high_ + 1;
        const uint64_t* w = words_.data();
        ++wi;
        while (wi + 4 <= n && (w[wi] | w[wi + 1] | w[wi + 2] | w[wi + 3]) == 0) wi += 4;
        while (wi < n && !w[wi]) ++wi;
        if (wi >= n) {
            // Only a search that began at low_ has seen the whole range; one begun further on may
            // have passed set bits.
            if (fromLow) MarkEmpty();
            return -1;
        }
        first = w[wi];
    }
    if (fromLow) low_ = wi;
    return static_cast<int>(wi * 64 + static_cast<size_t>(__builtin_ctzll(first)));
}

// Clamps to this array's own words because `o` may be longer. If lo ends up above hi, all of o's
// range lies beyond this array and no bit was added. After an XOR the range may be wider than
// needed, which is allowed.
void BitArray::WidenTo(const BitArray& o) {
    if (o.Empty() || words_.empty()) return;
    const size_t lo = o.low_, hi = std::min(o.high_, words_.size() - 1);
    if (lo > hi) return;
    if (Empty()) {
        low_ = lo;
        high_ = hi;
    } else {
        low_ = std::min(low_, lo);
        high_ = std::max(high_, hi);
    }
}

// A common bit must lie in both ranges, so their overlap is enough. The words have to be
// intersected before this is called, otherwise set bits could be left outside the range.
void BitArray::NarrowTo(const BitArray& o) {
    if (o.Empty() || Empty()) {
        MarkEmpty();
        return;
    }
    low_ = std::max(low_, o.low_);
    high_ = std::min(high_, o.high_);
}

static void CheckSameSize(int a, int b) {
#if defined(MW_CHECKED)
    if (a != b) {
        std::fprintf(stderr, "BitArray operands of sizes %d and %d\n", a, b);
        std::abort();
    }
#else
    (void)a; (void)b;
#endif
}

BitArray& BitArray::operator|=(const BitArray& o) {
    CheckSameSize(size_, o.size_);
    for (size_t i = 0; i < words_.size() && i < o.words_.size(); ++i) words_[i] |= o.words_[i];
    TrimTail();
    WidenTo(o);
    return *this;
}

BitArray& BitArray::operator&=(const BitArray& o) {
    CheckSameSize(size_, o.size_);
    // Words that `o` lacks count as zero, so nothing survives there.
    for (size_t i = 0; i < words_.size(); ++i) words_[i] &= i < o.words_.size() ? o.words_[i] : 0;
    NarrowTo(o);
    return *this;
}

BitArray& BitArray::operator^=(const BitArray& o) {
    CheckSameSize(size_, o.size_);
    for (size_t i = 0; i < words_.size() && i < o.words_.size(); ++i) words_[i] ^= o.words_[i];
    TrimTail();
    WidenTo(o);
    return *this;
}

BitArray BitArray::operator~() const {
    BitArray r(*this);
    for (auto& w : r.words_) w = ~w;
    r.TrimTail();
    // Words that were zero are now full, so the old range no longer bounds the set bits.
    r.MarkAnywhere();
    return r;
}

BitArray& BitArray::UniteWith(const BitArray& o) {
    const size_t n = std::min(words_.size(), o.words_.size());
    for (size_t i = 0; i < n; ++i) words_[i] |= o.words_[i];
    // Sizes may differ here: uniting size 10 with size 20 shares one word and would bring in bits
    // 10 to 19.
    TrimTail();
    WidenTo(o);
    return *this;
}

BitArray& BitArray::IntersectWith(const BitArray& o) {
    const size_t n = std::min(words_.size(), o.words_.size());
    for (size_t i = 0; i < n; ++i) words_[i] &= o.words_[i];
    for (size_t i = n; i < words_.size(); ++i) words_[i] = 0;
    NarrowTo(o);
    return *this;
}

// Only clears bits, so the old range still covers what is left and the tail stays clear.
BitArray& BitArray::Subtract(const BitArray& o) {
    const size_t n = std::min(words_.size(), o.words_.size());
    for (size_t i = 0; i < n; ++i) words_[i] &= ~o.words_[i];
    return *this;
}
