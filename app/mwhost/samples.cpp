// Built-in sample meshes, numbered so that a script can rely on their indices.
#include "samples.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "host/core/geom.h"
#include "host/mesh/mnmesh.h"

namespace {

constexpr long kMaxFaces = 4194304L;
// The box's squares in map channel 1: side 1/3 - 2/60, inset by 1/60 in their cells.
constexpr float kBoxMapInset = 1.0f / 60.0f;
constexpr float kBoxMapSquare = 1.0f / 3.0f - 2.0f / 60.0f;

using Faces = std::vector<std::vector<int>>;

// Splits "name:a,b" into the name and up to `maxSizes` positive integers.
bool ParseSpec(const std::string& spec, std::string* name, std::vector<long>* sizes, std::string* error) {
    const size_t colon = spec.find(':');
    *name = spec.substr(0, colon);
    sizes->clear();
    if (colon == std::string::npos) return true;
    const std::string rest = spec.substr(colon + 1);
    size_t pos = 0;
    while (true) {
        const size_t comma = rest.find(',', pos);
        const std::string part = rest.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        char* end = nullptr;
        const long value = part.empty() ? 0 : std::strtol(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0' || part[0] == '-' || part[0] == '+') {
            *error = "sample \"" + spec + "\": sizes must be whole numbers, as in " + *name + ":8,4";
            return false;
        }
        sizes->push_back(value);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return true;
}

// Checks the number of sizes and their ranges, filling defaults for the sizes not given.
bool TakeSizes(const std::string& spec, std::vector<long> sizes, const std::vector<long>& defaults,
               const std::vector<long>& lo, const std::vector<long>& hi, std::vector<int>* out,
               std::string* error) {
    if (sizes.size() > defaults.size()) {
        *error = "sample \"" + spec + "\": at most " + std::to_string(defaults.size()) + " sizes";
        return false;
    }
    out->clear();
    for (size_t i = 0; i < defaults.size(); ++i) {
        const long v = i < sizes.size() ? sizes[i] : defaults[i];
        if (v < lo[i] || v > hi[i]) {
            *error = "sample \"" + spec + "\": size " + std::to_string(i + 1) + " must be " +
                     std::to_string(lo[i]) + ".." + std::to_string(hi[i]);
            return false;
        }
        out->push_back(static_cast<int>(v));
    }
    return true;
}

// Map channel 1 of a sample: map vertices and one corner list per face.
struct SampleMap {
    std::vector<Point3> verts;
    Faces faces;
};

float Frac(int a, int n) { return static_cast<float>(a) / static_cast<float>(n); }

void Torus(int ring, int tube, std::vector<Point3>* pts, Faces* faces, SampleMap* map) {
    const float R = 10.0f, r = 3.0f;
    for (int i = 0; i < ring; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(ring);
        for (int j = 0; j < tube; ++j) {
            const float b = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(tube);
            const float d = R + r * std::cos(b);
            pts->emplace_back(d * std::cos(a), d * std::sin(a), r * std::sin(b));
        }
    }
    for (int i = 0; i < ring; ++i) {
        const int i1 = (i + 1) % ring;
        for (int j = 0; j < tube; ++j) {
            const int j1 = (j + 1) % tube;
            faces->push_back({i * tube + j, i1 * tube + j, i1 * tube + j1, i * tube + j1});
        }
    }
    // Wrapped once each way: (ring + 1) x (tube + 1) map vertices, u around the ring and v around
    // the tube, with seams along i = 0 and j = 0.
    for (int i = 0; i <= ring; ++i)
        for (int j = 0; j <= tube; ++j) map->verts.emplace_back(Frac(i, ring), Frac(j, tube), 0.0f);
    const int col = tube + 1;
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j)
            map->faces.push_back({i * col + j, (i + 1) * col + j, (i + 1) * col + j + 1, i * col + j + 1});
}

// Cube lattice points on the surface of [0, n]^3: layer k = 0 and k = n are full grids, the
// layers between are rings of 4n points walked counter-clockwise from (0, 0).
struct BoxLattice {
    int n;
    int Index(int i, int j, int k) const {
        const int full = (n + 1) * (n + 1);
        if (k == 0) return j * (n + 1) + i;
        if (k == n) return full + (n - 1) * 4 * n + j * (n + 1) + i;
        int p;
        if (j == 0 && i < n) p = i;
        else if (i == n && j < n) p = n + j;
        else if (j == n && i > 0) p = 2 * n + (n - i);
        else p = 3 * n + (n - j);
        return full + (k - 1) * 4 * n + p;
    }
};

void Box(int n, std::vector<Point3>* pts, Faces* faces, SampleMap* map) {
    const BoxLattice lat{n};
    const int count = 2 * (n + 1) * (n + 1) + (n - 1) * 4 * n;
    pts->assign(static_cast<size_t>(count), Point3());
    // 5 (2c - n) / n: lattice points c and n - c get exactly opposite coordinates.
    auto coord = [n](int c) { return 5.0f * static_cast<float>(2 * c - n) / static_cast<float>(n); };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                if (k != 0 && k != n && i != 0 && i != n && j != 0 && j != n) continue;
                (*pts)[static_cast<size_t>(lat.Index(i, j, k))] = Point3(coord(i), coord(j), coord(k));
            }
    // Each side: the fixed axis and value, then the axes u and v with u x v pointing outwards.
    struct Side { int axis, value, u, v; };
    const Side sides[6] = {{2, 0, 1, 0}, {2, n, 0, 1}, {1, 0, 0, 2}, {0, n, 1, 2}, {1, n, 2, 0}, {0, 0, 2, 1}};
    for (int si = 0; si < 6; ++si) {
        const Side& s = sides[si];
        // The side's square in map channel 1: cell (si % 3, si / 3) of side 1/3, inset by 1/60.
        const int base = static_cast<int>(map->verts.size());
        const float u0 = static_cast<float>(si % 3) / 3.0f + kBoxMapInset;
        const float v0 = static_cast<float>(si / 3) / 3.0f + kBoxMapInset;
        for (int b = 0; b <= n; ++b)
            for (int a = 0; a <= n; ++a)
                map->verts.emplace_back(u0 + kBoxMapSquare * Frac(a, n), v0 + kBoxMapSquare * Frac(b, n), 0.0f);
        for (int b = 0; b < n; ++b)
            for (int a = 0; a < n; ++a) {
                const int m = base + b * (n + 1) + a;
                map->faces.push_back({m, m + 1, m + n + 2, m + n + 1});
            }
        auto at = [&](int a, int b) {
            int c[3];
            c[s.axis] = s.value;
            c[s.u] = a;
            c[s.v] = b;
            return lat.Index(c[0], c[1], c[2]);
        };
        for (int b = 0; b < n; ++b)
            for (int a = 0; a < n; ++a) faces->push_back({at(a, b), at(a + 1, b), at(a + 1, b + 1), at(a, b + 1)});
    }
}

void Cylinder(int sides, int rows, std::vector<Point3>* pts, Faces* faces, SampleMap* map) {
    for (int r = 0; r <= rows; ++r)
        for (int k = 0; k < sides; ++k) {
            const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(sides);
            pts->emplace_back(5.0f * std::cos(a), 5.0f * std::sin(a),
                              10.0f * static_cast<float>(r) / static_cast<float>(rows));
        }
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < sides; ++k) {
            const int k1 = (k + 1) % sides;
            faces->push_back({r * sides + k, r * sides + k1, (r + 1) * sides + k1, (r + 1) * sides + k});
        }
    std::vector<int> bottom, top;
    for (int k = sides - 1; k >= 0; --k) bottom.push_back(k);
    for (int k = 0; k < sides; ++k) top.push_back(rows * sides + k);
    faces->push_back(bottom);
    faces->push_back(top);
    // The side unrolled into u in [0, 1], v in [0, 1/2] with one seam at k = 0; the caps as discs
    // of radius 1/4 above it, the bottom centred at (1/4, 3/4), the top at (3/4, 3/4).
    const int col = sides + 1;
    for (int r = 0; r <= rows; ++r)
        for (int k = 0; k <= sides; ++k) map->verts.emplace_back(Frac(k, sides), 0.5f * Frac(r, rows), 0.0f);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < sides; ++k)
            map->faces.push_back({r * col + k, r * col + k + 1, (r + 1) * col + k + 1, (r + 1) * col + k});
    for (int cap = 0; cap < 2; ++cap) {
        const int base = static_cast<int>(map->verts.size());
        const float cu = cap == 0 ? 0.25f : 0.75f;
        for (int k = 0; k < sides; ++k) {
            const float a = 2.0f * kPi * Frac(k, sides);
            // Seen from outside: the bottom is mirrored so that both discs keep the faces' winding.
            map->verts.emplace_back(cu + 0.25f * std::cos(a) * (cap == 0 ? -1.0f : 1.0f), 0.75f + 0.25f * std::sin(a),
                                    0.0f);
        }
        std::vector<int> corners;
        if (cap == 0)
            for (int k = sides - 1; k >= 0; --k) corners.push_back(base + k);
        else
            for (int k = 0; k < sides; ++k) corners.push_back(base + k);
        map->faces.push_back(corners);
    }
}

void Grid(int w, int h, std::vector<Point3>* pts, Faces* faces, SampleMap* map) {
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i) {
            pts->emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
            // Planar: the grid spans [0, 1]^2, one map vertex per vertex, no seam.
            map->verts.emplace_back(Frac(i, w), Frac(j, h), 0.0f);
        }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int a = j * (w + 1) + i;
            faces->push_back({a, a + 1, a + w + 2, a + w + 1});
        }
    map->faces = *faces;
}

}  // namespace

const char* SampleNames() { return "torus|box|cylinder|grid"; }

bool BuildSample(const std::string& spec, MNMesh* mesh, std::string* error) {
    std::string name;
    std::vector<long> sizes;
    if (!ParseSpec(spec, &name, &sizes, error)) return false;
    std::vector<int> s;
    std::vector<Point3> pts;
    Faces faces;
    long faceCount = 0;
    if (name == "torus") {
        if (!TakeSizes(spec, sizes, {24, 12}, {3, 3}, {4096, 4096}, &s, error)) return false;
        faceCount = static_cast<long>(s[0]) * s[1];
    } else if (name == "box") {
        if (!TakeSizes(spec, sizes, {3}, {1}, {2048}, &s, error)) return false;
        faceCount = 6L * s[0] * s[0];
    } else if (name == "cylinder") {
        if (!TakeSizes(spec, sizes, {16, 4}, {3, 1}, {4096, 4096}, &s, error)) return false;
        faceCount = static_cast<long>(s[0]) * s[1] + 2;
    } else if (name == "grid") {
        if (!TakeSizes(spec, sizes, {10, 10}, {1, 1}, {4096, 4096}, &s, error)) return false;
        faceCount = static_cast<long>(s[0]) * s[1];
    } else {
        *error = "unknown sample \"" + name + "\" (samples: " + SampleNames() + ")";
        return false;
    }
    if (faceCount > kMaxFaces) {
        *error = "sample \"" + spec + "\": " + std::to_string(faceCount) + " faces, more than the " +
                 std::to_string(kMaxFaces) + " allowed";
        return false;
    }
    faces.reserve(static_cast<size_t>(faceCount));
    SampleMap map;
    map.faces.reserve(static_cast<size_t>(faceCount));
    if (name == "torus") Torus(s[0], s[1], &pts, &faces, &map);
    else if (name == "box") Box(s[0], &pts, &faces, &map);
    else if (name == "cylinder") Cylinder(s[0], s[1], &pts, &faces, &map);
    else Grid(s[0], s[1], &pts, &faces, &map);
    std::string why;
    MNMesh built;
    if (!built.Build(pts, faces, &why) || !built.SetMapChannel(1, map.verts, map.faces, &why)) {
        *error = "sample \"" + spec + "\" could not be built: " + why;
        return false;
    }
    built.SetMapSeamFlags();
    *mesh = std::move(built);
    return true;
}
