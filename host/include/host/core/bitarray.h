// The host's bit set: the currency of every selection. Indexing outside the size is a
// programming error; in checked builds (MW_CHECKED) it aborts with a message.
#pragma once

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

private:
    void Check(int i) const;
    void TrimTail();
    int size_ = 0;
    std::vector<uint64_t> words_;
};
