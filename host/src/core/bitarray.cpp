#include "host/core/bitarray.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
    if (rem && !words_.empty()) words_.back() &= (uint64_t(1) << rem) - 1;
}

void BitArray::SetSize(int n, int save) {
    if (n < 0) n = 0;
    // Kept bits past the old size are clear already (TrimTail keeps them so), and new words are
    // clear: only a shrink needs its tail cut.
    const size_t words = (static_cast<size_t>(n) + 63) / 64;  // no int overflow near INT_MAX
    if (!save) words_.assign(words, 0);
    else words_.resize(words, 0);
    size_ = n;
    TrimTail();
}

void BitArray::Set(int i) {
    Check(i);
    if (i < 0 || i >= size_) return;
    words_[static_cast<size_t>(i) >> 6] |= uint64_t(1) << (i & 63);
}

void BitArray::Clear(int i) {
    Check(i);
    if (i < 0 || i >= size_) return;
    words_[static_cast<size_t>(i) >> 6] &= ~(uint64_t(1) << (i & 63));
}

void BitArray::SetAll() {
    for (auto& w : words_) w = ~uint64_t(0);
    TrimTail();
}

void BitArray::ClearAll() {
    for (auto& w : words_) w = 0;
}

bool BitArray::operator[](int i) const {
    Check(i);
    if (i < 0 || i >= size_) return false;
    return (words_[static_cast<size_t>(i) >> 6] >> (i & 63)) & 1;
}

int BitArray::NumberSet() const {
    int n = 0;
    for (uint64_t w : words_) n += __builtin_popcountll(w);
    return n;
}

int BitArray::NextSet(int from) const {
    if (from < 0) from = 0;
    if (from >= size_) return -1;
    size_t wi = static_cast<size_t>(from) >> 6;
    const uint64_t first = words_[wi] & (~uint64_t(0) << (from & 63));
    if (first) return static_cast<int>(wi * 64 + static_cast<size_t>(__builtin_ctzll(first)));
    // Clear words are skipped four at a time: a sparse set is scanned at memory speed.
    const size_t n = words_.size();
    const uint64_t* w = words_.data();
    ++wi;
    while (wi + 4 <= n && (w[wi] | w[wi + 1] | w[wi + 2] | w[wi + 3]) == 0) wi += 4;
    for (; wi < n; ++wi)
        if (w[wi]) return static_cast<int>(wi * 64 + static_cast<size_t>(__builtin_ctzll(w[wi])));
    return -1;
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
    return *this;
}

BitArray& BitArray::operator&=(const BitArray& o) {
    CheckSameSize(size_, o.size_);
    for (size_t i = 0; i < words_.size(); ++i) words_[i] &= i < o.words_.size() ? o.words_[i] : 0;
    return *this;
}

BitArray& BitArray::operator^=(const BitArray& o) {
    CheckSameSize(size_, o.size_);
    for (size_t i = 0; i < words_.size() && i < o.words_.size(); ++i) words_[i] ^= o.words_[i];
    TrimTail();
    return *this;
}

BitArray BitArray::operator~() const {
    BitArray r(*this);
    for (auto& w : r.words_) w = ~w;
    r.TrimTail();
    return r;
}

BitArray& BitArray::UniteWith(const BitArray& o) {
    const size_t n = std::min(words_.size(), o.words_.size());
    for (size_t i = 0; i < n; ++i) words_[i] |= o.words_[i];
    TrimTail();
    return *this;
}

BitArray& BitArray::IntersectWith(const BitArray& o) {
    const size_t n = std::min(words_.size(), o.words_.size());
    for (size_t i = 0; i < n; ++i) words_[i] &= o.words_[i];
    for (size_t i = n; i < words_.size(); ++i) words_[i] = 0;
    return *this;
}

BitArray& BitArray::Subtract(const BitArray& o) {
    const size_t n = std::min(words_.size(), o.words_.size());
    for (size_t i = 0; i < n; ++i) words_[i] &= ~o.words_[i];
    return *this;
}
