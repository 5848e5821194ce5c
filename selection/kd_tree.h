// A static k-d tree over points of a few dimensions, for the selections that look for a match
// among nearby values instead of comparing every pair: a box query visits only the points inside
// the box (the caller's exact test decides) and stops at the first one the caller accepts.
// Also the 64-bit hash mixing used to key groups of exactly equal values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace selection_detail {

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

class KdTree {
public:
    static constexpr int kMaxDims = 5;
    // Coordinates are kept in single precision (the first `dims` used, finite numbers): callers
    // search boxes with margins far wider than the rounding.
    struct Point {
        float c[kMaxDims];
        int id;
    };

    void Build(int dims, std::vector<Point> points) {
        dims_ = std::min(std::max(dims, 0), kMaxDims);
        points_ = std::move(points);
        nodes_.clear();
        const int n = static_cast<int>(points_.size());
        if (n == 0) return;
        nodes_.reserve(static_cast<size_t>(n / (kLeafSize / 2) + 1));
        double lo[kMaxDims], hi[kMaxDims];
        for (int d = 0; d < dims_; ++d) {
            lo[d] = hi[d] = static_cast<double>(points_[0].c[d]);
            for (const Point& p : points_) {
                lo[d] = std::min(lo[d], static_cast<double>(p.c[d]));
                hi[d] = std::max(hi[d], static_cast<double>(p.c[d]));
            }
        }
        BuildNode(0, n, lo, hi);
    }

    // Calls visit(id) for the points inside the box lo[d] <= x[d] <= hi[d] until it returns
    // true; returns whether one did. The side of each split that holds `centre` is visited
    // first, so points near the centre (where a match is likeliest) come early.
    template <typename Visit>
    bool Find(const double* lo, const double* hi, const double* centre, Visit&& visit) const {
        return !nodes_.empty() && FindIn(0, lo, hi, centre, visit);
    }

private:
    static constexpr int kLeafSize = 8;
    struct Node {
        int begin, end;
        int left = -1, right = -1;  // -1: a leaf
        int dim = 0;
        double split = 0.0;
    };

    // Splits at the median of the dimension along which the node's cell (the box that the
    // splits above leave it; the root's is the points' bounding box) is widest.
    int BuildNode(int begin, int end, double* cellLo, double* cellHi) {
        const int self = static_cast<int>(nodes_.size());
        nodes_.push_back({begin, end});
        if (end - begin <= kLeafSize || dims_ == 0) return self;
        int dim = 0;
        for (int d = 1; d < dims_; ++d)
            if (cellHi[d] - cellLo[d] > cellHi[dim] - cellLo[dim]) dim = d;
        const int mid = begin + (end - begin) / 2;
        std::nth_element(points_.begin() + begin, points_.begin() + mid, points_.begin() + end,
                         [dim](const Point& a, const Point& b) { return a.c[dim] < b.c[dim]; });
        const double split = static_cast<double>(points_[static_cast<size_t>(mid)].c[dim]);
        const double hi = cellHi[dim], lo = cellLo[dim];
        cellHi[dim] = split;
        const int left = BuildNode(begin, mid, cellLo, cellHi);
        cellHi[dim] = hi;
        cellLo[dim] = split;
        const int right = BuildNode(mid, end, cellLo, cellHi);
        cellLo[dim] = lo;
        Node& node = nodes_[static_cast<size_t>(self)];
        node.left = left;
        node.right = right;
        node.dim = dim;
        node.split = split;
        return self;
    }

    template <typename Visit>
    bool FindIn(int index, const double* lo, const double* hi, const double* centre, Visit& visit) const {
        const Node& node = nodes_[static_cast<size_t>(index)];
        if (node.left < 0) {
            for (int i = node.begin; i < node.end; ++i) {
                const Point& p = points_[static_cast<size_t>(i)];
                bool inside = true;
                for (int d = 0; d < dims_ && inside; ++d) {
                    const double x = static_cast<double>(p.c[d]);
                    inside = x >= lo[d] && x <= hi[d];
                }
                if (inside && visit(p.id)) return true;
            }
            return false;
        }
        // Points left of the split are at most the split value, points right at least.
        const bool left = lo[node.dim] <= node.split, right = hi[node.dim] >= node.split;
        if (centre[node.dim] <= node.split) {
            if (left && FindIn(node.left, lo, hi, centre, visit)) return true;
            return right && FindIn(node.right, lo, hi, centre, visit);
        }
        if (right && FindIn(node.right, lo, hi, centre, visit)) return true;
        return left && FindIn(node.left, lo, hi, centre, visit);
    }

    int dims_ = 0;
    std::vector<Node> nodes_;
    std::vector<Point> points_;  // in leaf order
};

}  // namespace selection_detail
