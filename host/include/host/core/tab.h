// The host's counted array.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

template <typename T>
class Tab {
public:
    Tab() = default;
    int Count() const { return static_cast<int>(v_.size()); }
    void SetCount(int n) { v_.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    void ZeroCount() { v_.clear(); }
    void Resize(int n) { v_.reserve(n < 0 ? 0 : static_cast<size_t>(n)); }
    void Shrink() { v_.shrink_to_fit(); }
    // Appends `n` elements from `items`; returns the index of the first one.
    int Append(int n, const T* items, int /*reserve*/ = 0) {
        const int at = Count();
        v_.insert(v_.end(), items, items + n);
        return at;
    }
    int Append(const T& item) { v_.push_back(item); return Count() - 1; }
    int Insert(int at, int n, const T* items) {
        v_.insert(v_.begin() + at, items, items + n);
        return at;
    }
    int Delete(int start, int n) {
        v_.erase(v_.begin() + start, v_.begin() + start + n);
        return Count();
    }
    T& operator[](int i) { return v_[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return v_[static_cast<size_t>(i)]; }
    T* Addr(int i) { return v_.data() + i; }
    const T* Addr(int i) const { return v_.data() + i; }
    // Sorts with a qsort-style comparison function.
    void Sort(int (*cmp)(const void*, const void*)) {
        if (!v_.empty()) std::qsort(v_.data(), v_.size(), sizeof(T), cmp);
    }
    typename std::vector<T>::iterator begin() { return v_.begin(); }
    typename std::vector<T>::iterator end() { return v_.end(); }
    typename std::vector<T>::const_iterator begin() const { return v_.begin(); }
    typename std::vector<T>::const_iterator end() const { return v_.end(); }

private:
    std::vector<T> v_;
};
