// Test meshes built in code.
#include "builders.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Turns a failed Build into an exception carrying its error text, so the builders can return a
// mesh by value. The jittered and dead-element grids also pass through here, by way of
// MakeQuadGrid.
MNMesh BuildOrThrow(const std::vector<Point3>& pts, const std::vector<std::vector<int>>& faces) {
    MNMesh m;
    std::string err;
    if (!m.Build(pts, faces, &err)) throw std::invalid_argument("test mesh: " + err);
    return m;
}

}  // namespace

MNMesh MakeQuadGrid(int w, int h, float size) {
    // Must come before the casts to size_t below: with w = -3, h = 1 the vertex product is -4,
    // which would convert to a huge reserve.
    if (w < 1 || h < 1) throw std::invalid_argument("grid needs at least one cell");
    std::vector<Point3> pts;
    pts.reserve(static_cast<size_t>((w + 1) * (h + 1)));
    // The x index runs fastest, so push order matches GridVert: for w = 2, vertex (1, 2) is pushed
    // eighth and has index 2 * 3 + 1 = 7.
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i)
            pts.emplace_back(static_cast<float>(i) * size, static_cast<float>(j) * size, 0.0f);
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(w * h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            faces.push_back({GridVert(w, i, j), GridVert(w, i + 1, j), GridVert(w, i + 1, j + 1), GridVert(w, i, j + 1)});
    return BuildOrThrow(pts, faces);
}

MNMesh MakeJitteredGrid(int w, int h) {
    MNMesh m = MakeQuadGrid(w, h);
    for (int v = 0; v < m.numv; ++v) {
        // a lies in -2..2 and b in -3..3, so the push is at most 0.2 in x and 0.21 in y. Vertex 4
        // gets a = 1, b = 2 and moves by (0.1, 0.14, 0.1). The amounts are absolute and suit the
        // default cell size of 1.
        const float a = static_cast<float>((v * 7) % 5 - 2), b = static_cast<float>((v * 3) % 7 - 3);
        m.v[static_cast<size_t>(v)].p += Point3(0.1f * a, 0.07f * b, 0.1f * static_cast<float>(v % 3));
    }
    return m;
}

int GridEdge(const MNMesh& grid, int w, int i0, int j0, int i1, int j1) {
    // w must be the width the grid was built with, otherwise GridVert names other vertices.
    return grid.FindEdgeFromVertToVert(GridVert(w, i0, j0), GridVert(w, i1, j1));
}

MNMesh MakeCube(float size) {
    const float h = size * 0.5f;
    std::vector<Point3> pts;
    // Index 5 is binary 101, which gives (h, -h, h).
    for (int i = 0; i < 8; ++i) pts.emplace_back((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h);
    // Corners run counterclockwise seen from outside, so two faces walk their shared side in
    // opposite directions: -Z goes 0 to 2, -X goes 2 to 0.
    const std::vector<std::vector<int>> faces = {
        {0, 2, 3, 1},  // -Z
        {4, 5, 7, 6},  // +Z
        {0, 1, 5, 4},  // -Y
        {1, 3, 7, 5},  // +X
        {3, 2, 6, 7},  // +Y
        {2, 0, 4, 6},  // -X
    };
    return BuildOrThrow(pts, faces);
}

MNMesh MakeCylinder(int sides, int rows, bool capped) {
    if (sides < 3 || rows < 1) throw std::invalid_argument("cylinder needs 3 sides and 1 row");
    std::vector<Point3> pts;
    for (int r = 0; r <= rows; ++r)
        for (int k = 0; k < sides; ++k) {
            const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(sides);
            pts.emplace_back(std::cos(a), std::sin(a), static_cast<float>(r));
        }
    std::vector<std::vector<int>> faces;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < sides; ++k) {
            // The last column wraps to the first, so the seam has no doubled vertices: with 6
            // sides, k = 5 joins to 0.
            const int k1 = (k + 1) % sides;
            faces.push_back({r * sides + k, r * sides + k1, (r + 1) * sides + k1, (r + 1) * sides + k});
        }
    if (capped) {
        std::vector<int> bottom, top;
        // The wall quads walk the bottom ring upwards in k, so this cap walks it downwards (3, 2,
        // 1, 0 for 4 sides) to face -Z. The quads walk the top ring downwards, so the top cap goes
        // upwards.
        for (int k = sides - 1; k >= 0; --k) bottom.push_back(k);
        for (int k = 0; k < sides; ++k) top.push_back(rows * sides + k);
        faces.push_back(bottom);
        faces.push_back(top);
    }
    return BuildOrThrow(pts, faces);
}

MNMesh MakeTriangleFan(int n) {
    if (n < 3) throw std::invalid_argument("fan needs 3 triangles");
    std::vector<Point3> pts{Point3(0.0f, 0.0f, 0.0f)};
    for (int k = 0; k < n; ++k) {
        const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(n);
        pts.emplace_back(std::cos(a), std::sin(a), 0.0f);
    }
    std::vector<std::vector<int>> faces;
    // The modulo closes the fan past the centre vertex: for n = 5, k = 4 pairs rim vertices 4 and
    // 5, and k = 5 pairs 5 and 1.
    for (int k = 1; k <= n; ++k) faces.push_back({0, k, k % n + 1});
    return BuildOrThrow(pts, faces);
}

MNMesh MakeStripWithNgon() {
    std::vector<Point3> pts;
    for (int i = 0; i <= 5; ++i) pts.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    for (int i = 0; i <= 5; ++i) pts.emplace_back(static_cast<float>(i), 1.0f, 0.0f);
    // The midpoints are pushed last so that both rows keep their plain numbering. Only the hexagon
    // uses them, since its quad neighbours share just the sides 2-8 and 3-9.
    pts.emplace_back(2.5f, 0.0f, 0.0f);
    pts.emplace_back(2.5f, 1.0f, 0.0f);
    const std::vector<std::vector<int>> faces = {
        {0, 1, 7, 6}, {1, 2, 8, 7}, {2, 12, 3, 9, 13, 8}, {3, 4, 10, 9}, {4, 5, 11, 10},
    };
    return BuildOrThrow(pts, faces);
}

MNMesh MakePole(int valence) {
    if (valence < 3) throw std::invalid_argument("pole needs valence 3");
    const int n = valence;
    std::vector<Point3> pts{Point3(0.0f, 0.0f, 0.0f)};
    for (int k = 0; k < 2 * n; ++k) {
        const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(2 * n);
        // At valence 4 the first quad corner lands near (0.99, 0.99), which makes the quads almost
        // unit squares.
        const float r = (k % 2 == 0) ? 1.0f : 1.4f;  // spoke ends, then quad corners
        pts.emplace_back(r * std::cos(a), r * std::sin(a), 0.0f);
    }
    std::vector<std::vector<int>> faces;
    // Neighbouring quads share a spoke end, and the last one wraps: for n = 4, k = 3 gives (0, 7,
    // 8, 1).
    for (int k = 0; k < n; ++k)
        faces.push_back({0, 2 * k + 1, 2 * k + 2, (2 * k + 2) % (2 * n) + 1});
    return BuildOrThrow(pts, faces);
}

MNMesh MakeGridWithDeadElements() {
    MNMesh m = MakeQuadGrid(3, 3);
    // Vertex 15 belongs to face 8 alone and so loses its last face; the other corners of faces 4
    // and 8 are still held by living faces.
    m.DeleteFaceSet(MakeBits(m.numf, {4, 8}), true);
    return m;
}

MNMesh MakeTorus(int ring, int tube) {
    if (ring < 3 || tube < 3) throw std::invalid_argument("torus needs 3 x 3");
    std::vector<Point3> pts;
    for (int i = 0; i < ring; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(ring);
        for (int j = 0; j < tube; ++j) {
            const float b = kTwoPi * static_cast<float>(j) / static_cast<float>(tube);
            // The distance from the Z axis stays within 1.5 to 2.5, so the tube never reaches the
            // axis.
            const float r = 2.0f + 0.5f * std::cos(b);
            pts.emplace_back(r * std::cos(a), r * std::sin(a), 0.5f * std::sin(b));
        }
    }
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j) {
            // Both directions wrap, which leaves no border: in a 12 x 8 torus, face (11, 7) has
            // corners 95, 7, 0, 88.
            const int i1 = (i + 1) % ring, j1 = (j + 1) % tube;
            faces.push_back({i * tube + j, i1 * tube + j, i1 * tube + j1, i * tube + j1});
        }
    return BuildOrThrow(pts, faces);
}

MNMesh MakeMixedPatch() {
    const std::vector<Point3> pts = {
        Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(2.0f, 0.0f, 0.0f), Point3(2.0f, 1.0f, 0.0f),
        Point3(1.0f, 1.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f), Point3(1.5f, 2.0f, 0.0f), Point3(-1.0f, 0.5f, 0.0f),
    };
    // Shared sides run in opposite directions: the quad goes 1 to 4 and the pentagon 4 to 1, the
    // quad 5 to 0 and the triangle 0 to 5.
    const std::vector<std::vector<int>> faces = {{0, 1, 4, 5}, {1, 2, 3, 6, 4}, {5, 7, 0}};
    return BuildOrThrow(pts, faces);
}

BitArray MakeBits(int size, std::initializer_list<int> set) {
    BitArray b(size);
    for (int i : set) b.Set(i);
    return b;
}

std::vector<int> BitIndices(const BitArray& bits) {
    std::vector<int> out;
    // The search resumes at i + 1, because starting again at i would find the same bit forever; a
    // negative result ends it.
    for (int i = bits.NextSet(0); i >= 0; i = bits.NextSet(i + 1)) out.push_back(i);
    return out;
}
