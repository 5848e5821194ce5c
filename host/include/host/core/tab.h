// The host's counted array.
//
// Elements are plain data (copied bytewise). A short table keeps its elements inside the object
// (up to 24 bytes of them: six ints, two Point3), so that a mesh's per-face and per-vertex lists
// need no heap block each; a longer one moves to the heap and grows by doubling. Pointers into a
// table stay valid until it changes length beyond its room or is moved.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

template <typename T>
class Tab {
    static_assert(std::is_trivially_copyable<T>::value, "Tab holds plain data only");

public:
    Tab() noexcept : heap_(nullptr) {}
    Tab(const Tab& o) : heap_(nullptr) { CopyFrom(o); }
    Tab(Tab&& o) noexcept : heap_(nullptr) { Steal(o); }
    Tab& operator=(const Tab& o) {
        if (this != &o) {
            count_ = 0;
            CopyFrom(o);
        }
        return *this;
    }
    Tab& operator=(Tab&& o) noexcept {
        if (this != &o) {
            Release();
            Steal(o);
        }
        return *this;
    }
    ~Tab() { Release(); }

    int Count() const { return count_; }
    // Sets the count; new elements are zero. Room grows by doubling, as for appends.
    void SetCount(int n) {
        n = std::max(n, 0);
        if (n > cap_) Reserve(n, true);
        if (n > count_) std::memset(static_cast<void*>(Data() + count_), 0, Bytes(n - count_));
        count_ = n;
    }
    void ZeroCount() { count_ = 0; }
    // Makes room for `n` elements in all.
    void Resize(int n) {
        if (n > cap_) Reserve(n, false);
    }
    // Gives back the room beyond the count.
    void Shrink() {
        if (!OnHeap() || count_ == cap_) return;
        if (count_ <= kInline) {
            T* heap = heap_;
            std::memcpy(static_cast<void*>(inline_), heap, Bytes(count_));
            std::free(heap);
            cap_ = kInline;
        } else {
            heap_ = Realloc(heap_, count_);
            cap_ = count_;
        }
    }
    // Appends `n` elements from `items`; returns the index of the first one.
    int Append(int n, const T* items, int /*reserve*/ = 0) { return Insert(count_, n, items); }
    int Append(const T& item) {
        if (count_ == cap_) {
            const T copy = item;  // `item` may lie in this table
            Reserve(count_ + 1, true);
            Data()[count_] = copy;
        } else {
            Data()[count_] = item;
        }
        return count_++;
    }
    // Inserts `n` elements from `items` before position `at`; returns `at`.
    int Insert(int at, int n, const T* items) {
        if (n <= 0) return at;
        const T* first = Data();
        if (std::less<const T*>()(items, first + count_) && std::less<const T*>()(first, items + n)) {
            // The items lie in this table: insert a copy of them.
            Tab copy;
            copy.Reserve(n, false);
            std::memcpy(static_cast<void*>(copy.Data()), items, Bytes(n));
            return Insert(at, n, copy.Data());
        }
        if (count_ + n > cap_) Reserve(count_ + n, true);
        T* d = Data();
        std::memmove(static_cast<void*>(d + at + n), d + at, Bytes(count_ - at));
        std::memcpy(static_cast<void*>(d + at), items, Bytes(n));
        count_ += n;
        return at;
    }
    // Deletes `n` elements from position `start`; returns the new count.
    int Delete(int start, int n) {
        T* d = Data();
        std::memmove(static_cast<void*>(d + start), d + start + n, Bytes(count_ - start - n));
        count_ -= n;
        return count_;
    }
    T& operator[](int i) { return Data()[i]; }
    const T& operator[](int i) const { return Data()[i]; }
    T* Addr(int i) { return Data() + i; }
    const T* Addr(int i) const { return Data() + i; }
    // Sorts with a qsort-style comparison function.
    void Sort(int (*cmp)(const void*, const void*)) {
        if (count_ > 0) std::qsort(Data(), static_cast<size_t>(count_), sizeof(T), cmp);
    }
    T* begin() { return Data(); }
    T* end() { return Data() + count_; }
    const T* begin() const { return Data(); }
    const T* end() const { return Data() + count_; }

private:
    static constexpr size_t kInlineBytes = 24;
    static constexpr int kInline = static_cast<int>(kInlineBytes / sizeof(T));

    bool OnHeap() const { return cap_ > kInline; }
    T* Data() { return OnHeap() ? heap_ : reinterpret_cast<T*>(inline_); }
    const T* Data() const { return OnHeap() ? heap_ : reinterpret_cast<const T*>(inline_); }
    static size_t Bytes(int n) { return static_cast<size_t>(n) * sizeof(T); }

    static T* Realloc(T* p, int n) {
        void* q = std::realloc(p, Bytes(std::max(n, 1)));
        if (!q) throw std::bad_alloc();
        return static_cast<T*>(q);
    }
    // Room for at least `n` elements: exactly `n`, or at least double the room when growing.
    void Reserve(int n, bool grow) {
        int cap = n;
        if (grow) cap = std::max(n, cap_ > 0x3fffffff ? n : 2 * cap_);
        if (cap <= kInline) return;
        if (OnHeap()) {
            heap_ = Realloc(heap_, cap);
        } else {
            T* heap = Realloc(nullptr, cap);
            std::memcpy(static_cast<void*>(heap), inline_, Bytes(count_));
            heap_ = heap;
        }
        cap_ = cap;
    }
    void CopyFrom(const Tab& o) {
        if (o.count_ > cap_) Reserve(o.count_, false);
        std::memcpy(static_cast<void*>(Data()), o.Data(), Bytes(o.count_));
        count_ = o.count_;
    }
    void Steal(Tab& o) {
        if (o.OnHeap()) {
            heap_ = o.heap_;
        } else {
            std::memcpy(inline_, o.inline_, Bytes(o.count_));
        }
        count_ = o.count_;
        cap_ = o.cap_;
        o.count_ = 0;
        o.cap_ = kInline;
    }
    void Release() {
        if (OnHeap()) std::free(heap_);
        count_ = 0;
        cap_ = kInline;
    }

    union {
        T* heap_;
        alignas(T) unsigned char inline_[kInlineBytes];
    };
    int count_ = 0;
    int cap_ = kInline;
};
