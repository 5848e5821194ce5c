// Vertex positions in tests: snapshots, direct writes and a tolerant comparison that prints both
// points when it fails.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/geom.h"
#include "host/mesh/mnmesh.h"

namespace meshtest {

inline std::string Str(const Point3& p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
}

inline ::testing::AssertionResult Near(const Point3& got, const Point3& want, float tol = 1e-4f) {
    const float d = Length(got - want);
    if (std::isfinite(d) && d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Str(got) << ", want " << Str(want) << " (off by " << d << ")";
}

inline std::vector<Point3> Positions(const MNMesh& m) {
    std::vector<Point3> out;
    for (int i = 0; i < m.numv; ++i) out.push_back(m.v[static_cast<size_t>(i)].p);
    return out;
}

inline void SetPos(MNMesh& m, int v, const Point3& p) { m.v[static_cast<size_t>(v)].p = p; }

}  // namespace meshtest
