// The host's bit set: the currency of every selection. Indexing outside the size is a
// programming error; in checked builds (MW_CHECKED) it aborts with a message.
//
// Besides its words the set keeps bounds on where its set bits can be: every word before `low_`
// and after `high_` is clear (low_ > high_ when no bit is set). Setting and clearing a bit
// keeps them tight enough that a set with a few bits set, set and cleared one at a time (the
// one-vertex sets of per-vertex writes), is searched without scanning its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BitArray {
public:
    BitArray() = default;
    explicit BitArray(int n) { SetSize(n); }

    int GetSize() const { return size_; }
    // Resizes; with save != 0 the existing bits are kept, and new bits are always clear.
    void SetSize(int n, int save = 0);
    void Set(int i);
    void Set(int i, int value) { value ? Set(i) : Clear(i); }
    void Clear(int i);
    void SetAll();
    void ClearAll();
    bool operator[](int i) const;
    int NumberSet() const;
    bool IsEmpty() const { return NumberSet() == 0; }
    bool AnyBitSet() const { return !IsEmpty(); }
    // Index of the first set bit at or after `from`, or -1.
    int NextSet(int from) const;

    BitArray& operator|=(const BitArray& o);  // sizes must match
    BitArray& operator&=(const BitArray& o);
    BitArray& operator^=(const BitArray& o);
    BitArray operator|(const BitArray& o) const { BitArray r(*this); r |= o; return r; }
    BitArray operator&(const BitArray& o) const { BitArray r(*this); r &= o; return r; }
    BitArray operator^(const BitArray& o) const { BitArray r(*this); r ^= o; return r; }
    BitArray operator~() const;
    bool operator==(const BitArray& o) const { return size_ == o.size_ && words_ == o.words_; }
    bool operator!=(const BitArray& o) const { return !(*this == o); }

    // ---- helpers for indices read from data and for whole-word work ------------------------
    // Bit i; false for an index outside the size (never an abort, also in checked builds).
    bool Test(int i) const {
        return i >= 0 && i < size_ && ((words_[static_cast<size_t>(i) >> 6] >> (i & 63)) & 1);
    }
    // Sets or clears bit i when it lies inside the size; an index outside is ignored.
    void SetIfInside(int i) {
        if (i >= 0 && i < size_) SetBit(i);
    }
    void ClearIfInside(int i) {
        if (i >= 0 && i < size_) ClearBit(i);
    }
    // Calls f(i) for every set bit i below `end` (clamped to the size), in increasing order,
    // a word at a time. `f` must not resize this set.
    template <typename F>
    void ForEachSetBelow(int end, F&& f) const {
        if (end > size_) end = size_;
        if (end <= 0) return;
        if (Empty()) return;
        const size_t endWord = static_cast<size_t>(end - 1) >> 6;
        const size_t last = endWord < high_ ? endWord : high_;
        for (size_t wi = low_; wi <= last; ++wi) {
            uint64_t w = words_[wi];
            if (wi == endWord && (end & 63)) w &= (uint64_t(1) << (end & 63)) - 1;
            while (w) {
                f(static_cast<int>(wi * 64 + static_cast<size_t>(__builtin_ctzll(w))));
                w &= w - 1;
            }
        }
    }
    template <typename F>
    void ForEachSet(F&& f) const { ForEachSetBelow(size_, f); }
    // Word-wise combination with a set of any size; this set keeps its size. `o` counts as
    // clear past its end, and its bits past this set's size are dropped.
    BitArray& UniteWith(const BitArray& o);
    BitArray& IntersectWith(const BitArray& o);
    BitArray& Subtract(const BitArray& o);  // clears every bit set in `o`

private:
    void Check(int i) const;
    void TrimTail();
    bool Empty() const { return low_ > high_; }
    // After a bitwise or / exclusive or with `o`: set bits may now also lie where o's do.
    void WidenTo(const BitArray& o);
    // After an and with `o`: set bits lie only where both may have them.
    void NarrowTo(const BitArray& o);
    void SetBit(int i) {
        const size_t wi = static_cast<size_t>(i) >> 6;
        words_[wi] |= uint64_t(1) << (i & 63);
        if (Empty()) {
            low_ = high_ = wi;
        } else {
            if (wi < low_) low_ = wi;
            if (wi > high_) high_ = wi;
        }
    }
    void ClearBit(int i) {
        const size_t wi = static_cast<size_t>(i) >> 6;
        if ((words_[wi] &= ~(uint64_t(1) << (i & 63))) != 0 || Empty()) return;
        if (wi == low_ && wi == high_) MarkEmpty();
        else if (wi == low_) ++low_;
        else if (wi == high_) --high_;
    }
    void MarkEmpty() const {
        low_ = 1;
        high_ = 0;
    }
    void MarkAnywhere() {
        if (words_.empty()) MarkEmpty();
        else low_ = 0, high_ = words_.size() - 1;
    }
    int size_ = 0;
    std::vector<uint64_t> words_;
    // Bounds of the words that may hold set bits (see the class comment); kept tight lazily by
    // the searches, hence mutable.
    mutable size_t low_ = 1;
    mutable size_t high_ = 0;
};
