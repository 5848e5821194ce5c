// Thickness per mesh vertex: the nearest opposite-facing vertices found through a k-d tree over
// the vertex positions whose nodes also bound their normals, so that whole stretches of surface
// facing the same way as the measured vertex are passed over without visiting their vertices.
// The vertices of one leaf are measured together, sharing the walk of the tree. The distances
// found are exactly those that comparing every pair would keep. The top levels of the tree are
// built, and the leaves measured, on worker threads; the calling thread reports the vertices in
// tree order as their leaves are done.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "baking.h"
#include "mesh_reads.h"

using namespace texture_detail;

namespace {

constexpr float kNoDistance = 1000000.0f;  // a slot not filled yet
constexpr int kLeafSize = 16;

// Splitting stops at this depth at the latest (each split halves a node, so only vertices at one
// position could get this deep).
constexpr int kMaxDepth = 60;

// The least number of vertices whose subtree is split between two threads while building (a
// thread takes about as long to start as a few hundred vertices take to build).
constexpr int kThreadedBuildSize = 512;

struct Box {
    float lo[3] = {3.0e38f, 3.0e38f, 3.0e38f};
    float hi[3] = {-3.0e38f, -3.0e38f, -3.0e38f};
};

void Extend(Box& b, const Point3& p) {
    const float c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        b.lo[i] = std::min(b.lo[i], c[i]);
        b.hi[i] = std::max(b.hi[i], c[i]);
    }
}

// A k-d tree over candidate vertices with, per node, the box of the positions and the box of
// the normals beneath it.
class OppositeFacingIndex {
public:
    // The top levels of the tree are built on up to `workers` threads.
    OppositeFacingIndex(const MNMesh& mesh, const std::vector<Point3>& normals, std::vector<int> items, int workers)
        : mesh_(mesh), normals_(normals), items_(std::move(items)) {
        if (items_.empty()) return;
        const int count = static_cast<int>(items_.size());
        nodes_.resize(static_cast<size_t>(SubtreeNodes(count, 0)));
        int splitLevels = 0;
        while (splitLevels < 8 && (1 << splitLevels) < workers) ++splitLevels;
        Build(0, 0, count, 0, splitLevels);
        // The nodes are numbered in depth-first order, the leaves with them.
        for (size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i].left < 0) leaves_.push_back(static_cast<int>(i));
        // Positions and normals in the tree's order, so that a leaf reads them side by side.
        pts_.reserve(items_.size());
        nrms_.reserve(items_.size());
        for (int v : items_) {
            pts_.push_back(mesh_.P(v));
            nrms_.push_back(normals_[static_cast<size_t>(v)]);
        }
    }

    // The leaves in tree order; together they hold every vertex of the index once.
    const std::vector<int>& Leaves() const { return leaves_; }
    // The vertices of a leaf: positions `begin` to `end` of the tree's order.
    int LeafBegin(int leaf) const { return nodes_[static_cast<size_t>(leaf)].begin; }
    int LeafEnd(int leaf) const { return nodes_[static_cast<size_t>(leaf)].end; }
    int VertexAt(int i) const { return items_[static_cast<size_t>(i)]; }

    // Measures every vertex of a leaf at once, sharing one walk of the tree: `slots` holds k
    // slots per vertex of the leaf (in tree order), each a max-heap of the smallest distances
    // so far, filled with kNoDistance at the start. A node is passed over when it lies beyond
    // every vertex's worst slot or none of its normals can face away from any of the leaf's;
    // each vertex then tests the leaves reached on its own.
    void SearchLeaf(int leaf, int k, std::vector<float>& slots) const {
        const Node& L = nodes_[static_cast<size_t>(leaf)];
        const int count = L.end - L.begin;
        auto farthestWorst = [&]() {
            float w = 0.0f;
            for (int i = 0; i < count; ++i) w = std::max(w, slots[static_cast<size_t>(i) * k]);
            return w;
        };
        // The slots change only where a leaf is reached, so the worst of them is found anew there.
        float worst = farthestWorst();
        Pending stack[kMaxDepth + 2];
        int top = 0;
        stack[top++] = Pending{0, BoxReachSquared(L.pos, nodes_[0].pos)};
        while (top > 0) {
            const Pending next = stack[--top];
            const Node& node = nodes_[static_cast<size_t>(next.node)];
            if (!WithinReach(next.reach, worst) || !MayFaceAwayFromAny(L, node)) continue;
            if (node.left < 0) {
                for (int i = 0; i < count; ++i) {
                    const size_t qi = static_cast<size_t>(L.begin + i);
                    const Point3& p = pts_[qi];
                    const Point3& n = nrms_[qi];
                    float* heap = &slots[static_cast<size_t>(i) * k];
                    const float q[3] = {p.x, p.y, p.z};
                    const float nq[3] = {n.x, n.y, n.z};
                    if (!WithinReach(ReachSquared(node.pos, q), heap[0]) || !MayFaceAway(node, nq)) continue;
                    for (int j = node.begin; j < node.end; ++j) Offer(static_cast<size_t>(j), p, n, heap, k);
                }
                worst = farthestWorst();
                continue;
            }
            const double l = BoxReachSquared(L.pos, nodes_[static_cast<size_t>(node.left)].pos);
            const double r = BoxReachSquared(L.pos, nodes_[static_cast<size_t>(node.right)].pos);
            if (l <= r) {
                stack[top++] = Pending{node.right, r};
                stack[top++] = Pending{node.left, l};
            } else {
                stack[top++] = Pending{node.left, l};
                stack[top++] = Pending{node.right, r};
            }
        }
    }

private:
    struct Pending {
        int node;
        double reach;  // squared lower bound of the distance from what is measured into the node
    };
    struct Node {
        Box pos, nrm;
        // The normals' cone: every normal lies within an angle theta of the unit axis. When theta
        // is below a quarter turn, a normal n with n . axis above coneLimit (sin theta and a
        // margin) is within a quarter turn of every normal of the node, less the margin, so none
        // faces away from it; coneLimit 2 prunes nothing.
        Point3 axis;
        double coneLimit = 2.0;
        double coneAngle = 10.0;  // theta in radians (with a margin); 10: no cone
        int begin = 0, end = 0;
        int left = -1, right = -1;
    };

    // The number of nodes of the subtree over `count` vertices at `depth`: its shape depends on
    // nothing else, so every subtree's place in nodes_ is known before it is built.
    static int SubtreeNodes(int count, int depth) {
        if (count <= kLeafSize || depth >= kMaxDepth) return 1;
        return 1 + SubtreeNodes(count / 2, depth + 1) + SubtreeNodes(count - count / 2, depth + 1);
    }

    // Builds the subtree over positions [begin, end) of items_ into nodes_ from `index` on, in
    // depth-first order; for `splitLevels` more levels the left subtree of a node over at least
    // kThreadedBuildSize vertices is built on a thread of its own (the subtrees share no node and
    // no stretch of items_).
    void Build(int index, int begin, int end, int depth, int splitLevels) {
        Node& node = nodes_[static_cast<size_t>(index)];
        Box pos, nrm;
        for (int i = begin; i < end; ++i) {
            const int v = items_[static_cast<size_t>(i)];
            Extend(pos, mesh_.P(v));
            Extend(nrm, normals_[static_cast<size_t>(v)]);
        }
        node.pos = pos;
        node.nrm = nrm;
        Point3 sum(0.0f, 0.0f, 0.0f);
        for (int i = begin; i < end; ++i) sum += normals_[static_cast<size_t>(items_[static_cast<size_t>(i)])];
        const Point3 coneAxis = Normalize(sum);
        if (coneAxis.LengthSquared() > 0.0f) {
            double lowest = 1.0;
            for (int i = begin; i < end; ++i)
                lowest = std::min(lowest, Dot(coneAxis, normals_[static_cast<size_t>(items_[static_cast<size_t>(i)])]));
            lowest = std::max(-1.0, lowest);
            node.axis = coneAxis;
            if (lowest > 0.0) node.coneLimit = std::sqrt(1.0 - lowest * lowest) + 1e-4;
            node.coneAngle = std::acos(lowest) + 1e-6;
        }
        node.begin = begin;
        node.end = end;
        if (end - begin <= kLeafSize || depth >= kMaxDepth) return;
        const float ex = pos.hi[0] - pos.lo[0], ey = pos.hi[1] - pos.lo[1], ez = pos.hi[2] - pos.lo[2];
        const int axis = ex >= ey && ex >= ez ? 0 : (ey >= ez ? 1 : 2);
        const int mid = begin + (end - begin) / 2;
        std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                         [this, axis](int a, int b) { return mesh_.P(a)[axis] < mesh_.P(b)[axis]; });
        node.left = index + 1;
        node.right = index + 1 + SubtreeNodes(mid - begin, depth + 1);
        const int left = node.left, right = node.right;
        std::thread leftBuilder;
        if (splitLevels > 0 && end - begin >= kThreadedBuildSize) {
            try {
                leftBuilder = std::thread(
                    [this, left, begin, mid, depth, splitLevels] { Build(left, begin, mid, depth + 1, splitLevels - 1); });
            } catch (const std::system_error&) {
                // No thread to be had: built here instead.
            }
        }
        if (!leftBuilder.joinable()) Build(left, begin, mid, depth + 1, splitLevels - 1);
        Build(right, mid, end, depth + 1, splitLevels - 1);
        if (leftBuilder.joinable()) leftBuilder.join();
    }

    static double Dot(const Point3& a, const Point3& b) {
        return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
    }

    // The square of a lower bound of the distance from p to any point of the box, in double
    // precision.
    static double ReachSquared(const Box& b, const float (&p)[3]) {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double lo = static_cast<double>(b.lo[i]) - p[i];
            const double hi = static_cast<double>(p[i]) - b.hi[i];
            const double d = std::max({lo, hi, 0.0});
            sum += d * d;
        }
        return sum;
    }

    // The bounds below keep a margin far above the rounding of the single-precision dot products
    // and lengths they stand for, so no vertex that comparing every pair would take is passed
    // over.

    // Whether a point at squared distance `reach` may be nearer than `worst`.
    static bool WithinReach(double reach, float worst) {
        const double w = static_cast<double>(worst) * (1.0 + 1e-5);
        return reach <= w * w;
    }

    // Whether some normal in the node may face away from n (dot product below 0).
    static bool MayFaceAway(const Node& node, const float (&n)[3]) {
        double minDot = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double a = static_cast<double>(n[i]) * node.nrm.lo[i];
            const double b = static_cast<double>(n[i]) * node.nrm.hi[i];
            minDot += std::min(a, b);
        }
        if (minDot > 1e-5) return false;
        // Within the cone the smallest dot product with n is cos(phi + theta), phi being the angle
        // between n and the axis: above 0 exactly when cos phi exceeds sin theta.
        const double c = static_cast<double>(n[0]) * node.axis.x + static_cast<double>(n[1]) * node.axis.y +
                         static_cast<double>(n[2]) * node.axis.z;
        return !(c > node.coneLimit);
    }

    // The square of a lower bound of the distance between any points of two boxes.
    static double BoxReachSquared(const Box& a, const Box& b) {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double d = std::max({static_cast<double>(b.lo[i]) - a.hi[i], static_cast<double>(a.lo[i]) - b.hi[i], 0.0});
            sum += d * d;
        }
        return sum;
    }

    // Whether some normal of `node` may face away from some normal of `leaf`: false when the
    // angle between their cones' axes and both cones' angles stay below a quarter turn, with a
    // margin (the smallest dot product is then the cosine of their sum).
    static bool MayFaceAwayFromAny(const Node& leaf, const Node& node) {
        const double spread = leaf.coneAngle + node.coneAngle;
        if (spread >= 1.5707963267948966) return true;
        const double c = static_cast<double>(leaf.axis.x) * node.axis.x + static_cast<double>(leaf.axis.y) * node.axis.y +
                         static_cast<double>(leaf.axis.z) * node.axis.z;
        const double between = std::acos(std::min(1.0, std::max(-1.0, c)));
        return !(between + spread < 1.5707963267948966 - 1e-4);
    }

    // Offers the vertex at position i of the tree's order to the k-slot max-heap `heap`.
    void Offer(size_t i, const Point3& p, const Point3& n, float* heap, int k) const {
        const Point3 d = pts_[i] - p;
        const float d2 = LengthSquared(d);
        if (!WithinReach(d2, heap[0])) return;
        if (DotProd(n, nrms_[i]) >= 0.0f) return;
        const float dist = std::sqrt(d2);  // Length(d), formed the same way
        if (!(dist < heap[0])) return;
        // The largest slot gives way to dist: sifted down from the top (the same slots as popping
        // the largest and pushing dist, in fewer steps).
        int at = 0;
        for (;;) {
            int child = 2 * at + 1;
            if (child >= k) break;
            if (child + 1 < k && heap[child + 1] > heap[child]) ++child;
            if (!(heap[child] > dist)) break;
            heap[at] = heap[child];
            at = child;
        }
        heap[at] = dist;
    }

    const MNMesh& mesh_;
    const std::vector<Point3>& normals_;
    std::vector<int> items_;
    std::vector<Point3> pts_, nrms_;
    std::vector<Node> nodes_;
    std::vector<int> leaves_;
};

// The mean of the filled slots in [first, last), which it reorders.
float MeanOfSlots(float* first, float* last) {
    last = std::remove(first, last, kNoDistance);
    if (first == last) return 0.0f;
    std::sort(first, last);
    float sum = 0.0f;
    for (const float* d = first; d != last; ++d) sum += *d;
    return sum / static_cast<float>(last - first);
}

// Measures the vertices of leaves [first, last) of Leaves() into `means`, `slots` being scratch.
void MeasureLeaves(const OppositeFacingIndex& index, size_t first, size_t last, int k, std::vector<float>& slots,
                   std::vector<float>& means) {
    for (size_t l = first; l < last; ++l) {
        const int leaf = index.Leaves()[l];
        const int begin = index.LeafBegin(leaf), end = index.LeafEnd(leaf);
        slots.assign(static_cast<size_t>(end - begin) * k, kNoDistance);
        index.SearchLeaf(leaf, k, slots);
        for (int i = begin; i < end; ++i) {
            float* own = &slots[static_cast<size_t>(i - begin) * k];
            means[static_cast<size_t>(index.VertexAt(i))] = MeanOfSlots(own, own + k);
        }
    }
}

// The leaf searches on worker threads. The leaves are cut into runs ("batches") in tree order;
// each worker takes the next batch not yet taken, measures it into `means` (a batch's vertices
// are its own, so no two threads write the same entry) and marks it done. The calling thread
// waits for the batches in order and reports their vertices, so `afterVertex` runs there alone,
// in tree order, while the later batches are measured. The destructor stops and joins the
// workers, also when `afterVertex` throws.
class LeafCrew {
public:
    LeafCrew(const OppositeFacingIndex& index, int k, std::vector<float>& means, size_t batchLeaves)
        : index_(index), k_(k), means_(means), batchLeaves_(batchLeaves),
          batches_((index.Leaves().size() + batchLeaves - 1) / batchLeaves), done_(batches_, 0) {}
    LeafCrew(const LeafCrew&) = delete;
    LeafCrew& operator=(const LeafCrew&) = delete;
    ~LeafCrew() {
        stop_.store(true);
        for (std::thread& t : threads_) t.join();
    }

    size_t Batches() const { return batches_; }
    size_t FirstLeaf(size_t batch) const { return batch * batchLeaves_; }
    size_t EndLeaf(size_t batch) const { return std::min(index_.Leaves().size(), (batch + 1) * batchLeaves_); }

    // Starts up to `count` workers; the number started (fewer when the system refuses a thread).
    int Start(int count) {
        for (int t = 0; t < count; ++t) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        return static_cast<int>(threads_.size());
    }

    // Waits until `batch` is measured; rethrows what a worker failed with.
    void Await(size_t batch) {
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return done_[batch] != 0 || failure_; });
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    void Work() {
        try {
            std::vector<float> slots;
            while (!stop_.load()) {
                const size_t batch = next_.fetch_add(1);
                if (batch >= batches_) break;
                MeasureLeaves(index_, FirstLeaf(batch), EndLeaf(batch), k_, slots, means_);
                {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    done_[batch] = 1;
                }
                finished_.notify_one();
            }
        } catch (...) {
            stop_.store(true);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (!failure_) failure_ = std::current_exception();
            }
            finished_.notify_one();
        }
    }

    const OppositeFacingIndex& index_;
    const int k_;
    std::vector<float>& means_;
    const size_t batchLeaves_, batches_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;  // guards done_ and failure_
    std::condition_variable finished_;
    std::vector<char> done_;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace

float texture_detail::ThicknessMean(std::vector<float> slots) { return MeanOfSlots(slots.data(), slots.data() + slots.size()); }

std::vector<float> texture_detail::ComputeThicknessPerVert(const MNMesh& mesh, int samples, std::vector<char>* measured,
                                           const std::function<void()>& afterVertex, int workers) {
    const int numv = mesh.numv;
    std::vector<Point3> normals;
    mesh.ComputeVertexNormals(normals);
    // A vertex without faces has no normal: it is neither measured nor a candidate.
    std::vector<char> hasFaces(static_cast<size_t>(numv), 0);
    std::vector<int> items;
    for (int v = 0; v < numv; ++v) {
        const Tab<int>* faces = VertFaceList(mesh, v);
        if (faces && faces->Count() > 0 && !mesh.V(v)->GetFlag(MN_DEAD)) {
            hasFaces[static_cast<size_t>(v)] = 1;
            // A zero normal faces no way, so it is never a candidate.
            if (normals[static_cast<size_t>(v)].LengthSquared() > 0.0f) items.push_back(v);
        }
    }
    // Slots beyond the number of candidates would stay unfilled and count for nothing.
    const int slotCount = std::max(1, std::min(samples, static_cast<int>(items.size())));
    const size_t candidates = items.size();
    if (workers <= 0) workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const OppositeFacingIndex index(mesh, normals, std::move(items), workers);
    std::vector<float> means(static_cast<size_t>(numv), 0.0f);
    // The vertices are measured a leaf at a time; the others (no faces, or a zero normal, which
    // has a zero dot product with every normal, so nothing faces away from it) measure 0.
    const size_t leaves = index.Leaves().size();
    // Batches small enough for every worker to get several, at most 32 leaves each.
    const size_t batchLeaves = std::max<size_t>(1, std::min<size_t>(32, leaves / (static_cast<size_t>(workers) * 8)));
    const size_t batches = (leaves + batchLeaves - 1) / batchLeaves;
    const int threads = static_cast<int>(std::min<size_t>(static_cast<size_t>(workers), batches));
    bool searched = false;
    if (threads > 1) {
        LeafCrew crew(index, slotCount, means, batchLeaves);
        if (crew.Start(threads) > 0) {
            for (size_t b = 0; b < crew.Batches(); ++b) {
                crew.Await(b);
                if (!afterVertex) continue;
                for (size_t l = crew.FirstLeaf(b); l < crew.EndLeaf(b); ++l) {
                    const int leaf = index.Leaves()[l];
                    for (int i = index.LeafBegin(leaf); i < index.LeafEnd(leaf); ++i) afterVertex();
                }
            }
            searched = true;
        }
    }
    if (!searched) {
        std::vector<float> slots;
        for (size_t l = 0; l < leaves; ++l) {
            MeasureLeaves(index, l, l + 1, slotCount, slots, means);
            if (!afterVertex) continue;
            const int leaf = index.Leaves()[l];
            for (int i = index.LeafBegin(leaf); i < index.LeafEnd(leaf); ++i) afterVertex();
        }
    }
    for (size_t v = candidates; v < static_cast<size_t>(numv); ++v)
        if (afterVertex) afterVertex();
    if (measured) *measured = std::move(hasFaces);
    return means;
}
