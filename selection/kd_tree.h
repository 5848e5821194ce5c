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
    // `coords` holds dims coordinates per point (finite numbers), `ids` one payload per point.
    void Build(int dims, const std::vector<double>& coords, const std::vector<int>& ids) {
        dims_ = dims;
        const int n = static_cast<int>(ids.size());
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
        nodes_.clear();
        if (n > 0) BuildNode(order, coords, 0, n);
        coords_.resize(static_cast<size_t>(n) * static_cast<size_t>(dims));
        ids_.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const size_t from = static_cast<size_t>(order[static_cast<size_t>(i)]);
            ids_[static_cast<size_t>(i)] = ids[from];
            for (int d = 0; d < dims; ++d)
                coords_[static_cast<size_t>(i) * static_cast<size_t>(dims) + static_cast<size_t>(d)] =
                    coords[from * static_cast<size_t>(dims) + static_cast<size_t>(d)];
        }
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

    double At(const std::vector<double>& coords, int point, int d) const {
        return coords[static_cast<size_t>(point) * static_cast<size_t>(dims_) + static_cast<size_t>(d)];
    }

    int BuildNode(std::vector<int>& order, const std::vector<double>& coords, int begin, int end) {
        const int self = static_cast<int>(nodes_.size());
        nodes_.push_back({begin, end});
        if (end - begin <= kLeafSize) return self;
        // Split at the median of the widest dimension; points that all coincide stay one leaf.
        int dim = -1;
        double widest = 0.0;
        for (int d = 0; d < dims_; ++d) {
            double lo = At(coords, order[static_cast<size_t>(begin)], d), hi = lo;
            for (int i = begin + 1; i < end; ++i) {
                const double x = At(coords, order[static_cast<size_t>(i)], d);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            if (hi - lo > widest) {
                widest = hi - lo;
                dim = d;
            }
        }
        if (dim < 0) return self;
        const int mid = begin + (end - begin) / 2;
        std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end,
                         [&](int a, int b) { return At(coords, a, dim) < At(coords, b, dim); });
        const double split = At(coords, order[static_cast<size_t>(mid)], dim);
        const int left = BuildNode(order, coords, begin, mid);
        const int right = BuildNode(order, coords, mid, end);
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
                // No coordinates at all when dims is 0: every point is inside.
                const double* x = coords_.data() + static_cast<size_t>(i) * static_cast<size_t>(dims_);
                bool inside = true;
                for (int d = 0; d < dims_ && inside; ++d) inside = x[d] >= lo[d] && x[d] <= hi[d];
                if (inside && visit(ids_[static_cast<size_t>(i)])) return true;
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
    std::vector<double> coords_;  // in leaf order
    std::vector<int> ids_;        // in leaf order
};

}  // namespace selection_detail
