// Symmetry selection (mirror matches across a local axis plane) and convexity selection (mean
// cosine to the neighbours).
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/execute.h"
#include "selection/selection.h"
#include "shell/frame.h"
#include "shell/toolkit.h"
#include "support/mesh/builders.h"
#include "support/script/values.h"
#include "tests/selection/edit_scene_fixture.h"
#include "host_trace_scope.h"

namespace {

using namespace seltest;


MNMesh Points(const std::vector<Point3>& pts, const std::vector<std::vector<int>>& faces = {}) {
    MNMesh m;
    std::string err;
    if (!m.Build(pts, faces, &err)) ADD_FAILURE() << err;
    return m;
}

// The reference point of an element, written out as the rule states it.
Point3 Ref(const MNMesh& m, int level, int i) {
    if (level == 1) return m.P(i);
    if (level == 2) return (m.P(m.e[static_cast<size_t>(i)].v1) + m.P(m.e[static_cast<size_t>(i)].v2)) * 0.5f;
    const MNFace& f = m.f[static_cast<size_t>(i)];
    Point3 s(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < f.deg; ++k) s += m.P(f.vtx[k]);
    return s * (1.0f / static_cast<float>(f.deg));
}

// The mirror rule compared pair by pair, sources in index order over the growing selection.
BitArray PlainSymmetry(const MNMesh& m, int level, int axis, BitArray sel) {
    const int n = LevelCount(m, level);
    for (int i = 0; i < n; ++i) {
        if (!sel[i]) continue;
        const Point3 r = Ref(m, level, i);
        for (int j = 0; j < n; ++j) {
            if (sel[j]) continue;
            Point3 q = Ref(m, level, j);
            q[axis] = -q[axis];
            if (static_cast<double>(Length(q - r)) < 0.001) sel.Set(j);
        }
    }
    return sel;
}

// A small deterministic sequence for test data.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

class SymmetryTest : public EditSceneTest {};

// ---- MeshWSymmetrySelect ---------------------------------------------------------------------------

TEST_P(SymmetryTest, MirrorImagesWithinTheMatchDistanceJoin) {
    HostTraceScope hostTrace;
    // Vertex 0 at (1, 2, 3) is selected.
    const MNMesh m = Points({{1.0f, 2.0f, 3.0f},
                             {-1.0f, 2.0f, 3.0f},       // its mirror in x
                             {-1.0005f, 2.0f, 3.0f},    // 0.0005 off the mirror
                             {-1.002f, 2.0f, 3.0f},     // 0.002 off
                             {1.0f, 2.0f, -3.0f},       // its mirror in z
                             {-1.0f, 2.0f, 3.0009f},    // 0.0009 off in another component
                             {1.0f, -2.0f, 3.0f}});     // its mirror in y
    struct Case {
        const char* name;
        int axis;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"axis 0 (x)", 0, "{0,1,2,5}"},
        {"axis 1 (y)", 1, "{0,6}"},
        {"axis 2 (z)", 2, "{0,4}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(m, 1);
        Select(1, MakeBits(mesh().numv, {0}));
        EXPECT_EQ(Call(MeshWSymmetrySelect, {Int(c.axis)}), &ok);
        EXPECT_EQ(Indices(Selected(1)), c.expected);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(SymmetryTest, AddedElementsBecomeSourcesOnlyAfterTheCurrentOne) {
    // A is selected, B matches A's mirror, C matches only B's mirror: C joins when B is scanned
    // as a source after A, that is when B's index is above A's.
    const Point3 a(1.0f, 0.0f, 0.0f), b(-1.0006f, 0.0f, 0.0f), c(1.0011f, 0.0f, 0.0f);
    struct Case {
        const char* name;
        std::vector<Point3> points;
        int selected;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"A 0, B 1, C 2: cascade", {a, b, c}, 0, "{0,1,2}"},
        {"C 0, A 1, B 2: cascade", {c, a, b}, 1, "{0,1,2}"},
        {"C 0, B 1, A 2: B joins below A, no cascade", {c, b, a}, 2, "{1,2}"},
        {"B 0, C 1, A 2: no cascade", {b, c, a}, 2, "{0,2}"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build(Points(k.points), 1);
        Select(1, MakeBits(mesh().numv, {k.selected}));
        EXPECT_EQ(Call(MeshWSymmetrySelect, {Int(0)}), &ok);
        EXPECT_EQ(Indices(Selected(1)), k.expected);
    }
}

TEST_P(SymmetryTest, EdgesAndFacesOfAMirroredGrid) {
    // 4 x 2 grid centred on x = 0: column i mirrors column 3 - i.
    MNMesh grid = MakeQuadGrid(4, 2);
    for (int v = 0; v < grid.numv; ++v) grid.v[static_cast<size_t>(v)].p.x -= 2.0f;
    struct Case {
        const char* name;
        int level;
        std::function<BitArray(const MNMesh&)> selection, expected;
    };
    const std::vector<Case> cases = {
        {"faces: the mirrored face joins", 3, [](const MNMesh& m) { return GridFaceSet(m, 4, [](int i, int j) { return i == 0 && j == 1; }); },
         [](const MNMesh& m) { return GridFaceSet(m, 4, [](int i, int j) { return (i == 0 || i == 3) && j == 1; }); }},
        {"edges: the mirrored edges join, the centre line is its own mirror", 2,
         [](const MNMesh& m) { return GridEdgeSet(m, 4, [](int i, int j, bool h) { return (h && i == 1 && j == 0) || (!h && i == 2 && j == 1); }); },
         [](const MNMesh& m) {
             return GridEdgeSet(m, 4, [](int i, int j, bool h) {
                 return (h && (i == 1 || i == 2) && j == 0) || (!h && i == 2 && j == 1);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(grid, c.level);
        Select(c.level, c.selection(mesh()));
        EXPECT_EQ(Call(MeshWSymmetrySelect, {Int(0)}), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
    }
}

TEST_P(SymmetryTest, NothingOrEverythingSelected) {
    HostTraceScope hostTrace;
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "all" : "none");
        MNMesh grid = MakeQuadGrid(2, 2);
        for (int v = 0; v < grid.numv; ++v) grid.v[static_cast<size_t>(v)].p.x -= 1.0f;
        Build(grid, 3);
        BitArray sel(mesh().numf);
        if (all) sel.SetAll();
        Select(3, sel);
        EXPECT_EQ(Call(MeshWSymmetrySelect, {Int(0)}), &ok);
        EXPECT_EQ(Indices(Selected(3)), Indices(sel));
        EXPECT_EQ(SelectionWrites(), 1);
    }
}

TEST_P(SymmetryTest, AnAxisOutsideTheThreeComponentsChangesNothing) {
    HostTraceScope hostTrace;
    for (int axis : {-1, 3, 1000}) {
        SCOPED_TRACE(axis);
        Build(Points({{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}}), 1);
        Select(1, MakeBits(mesh().numv, {0}));
        EXPECT_EQ(Call(MeshWSymmetrySelect, {Int(axis)}), &undefined);
        EXPECT_EQ(Indices(Selected(1)), "{0}");
        EXPECT_EQ(SelectionWrites(), 0);
        EXPECT_EQ(Refreshes(), 0);
    }
}

TEST_P(SymmetryTest, ObjectLevelOnlyRefreshes) {
    HostTraceScope hostTrace;
    Build(Points({{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}}), 0);
    Select(1, MakeBits(mesh().numv, {0}));
    EXPECT_EQ(Call(MeshWSymmetrySelect, {Int(0)}), &ok);
    EXPECT_EQ(Indices(Selected(1)), "{0}");
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Refreshes(), 1);
}

// Vertices jittered by 0, 0.0004, 0.0008 or 0.003 give mirror pairs on both sides of the match
// distance and chains of matches; the result must equal the pair-by-pair rule at every level.
TEST_P(SymmetryTest, SameResultAsThePairwiseRule) {
    const float jitter[] = {0.0f, 0.0004f, -0.0004f, 0.0008f, -0.0008f, 0.003f};
    MNMesh grid = MakeQuadGrid(12, 6);
    for (int v = 0; v < grid.numv; ++v) {
        Point3& p = grid.v[static_cast<size_t>(v)].p;
        p.x -= 6.0f;
        p.y -= 3.0f;
        for (int k = 0; k < 3; ++k) p[k] += jitter[Hash(static_cast<uint32_t>(v * 3 + k)) % 6];
    }
    for (int level = 1; level <= 3; ++level) {
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE("level " + std::to_string(level) + " axis " + std::to_string(axis));
            Build(grid, level);
            const int n = LevelCount(mesh(), level);
            BitArray sel(n);
            for (int i = 0; i < n; ++i)
                if (Hash(static_cast<uint32_t>(i + 1000 * level)) % 5 == 0) sel.Set(i);
            Select(level, sel);
            const BitArray want = PlainSymmetry(mesh(), level, axis, sel);
            // The data holds matches across the planes x = 0 and y = 0 (none across z = 0: no two
            // elements share their x and y).
            if (axis < 2) {
                ASSERT_GT(want.NumberSet(), sel.NumberSet());
            }
            EXPECT_EQ(Call(MeshWSymmetrySelect, {Int(axis)}), &ok);
            EXPECT_EQ(Indices(Selected(level)), Indices(want));
        }
    }
}

TEST_P(SymmetryTest, ThroughScriptText) {
    Build(Points({{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}), 1);
    Select(1, MakeBits(mesh().numv, {0}));
    Value* result = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWSymmetrySelect 0", false, &result));
    EXPECT_EQ(result, &ok);
    EXPECT_EQ(Indices(Selected(1)), "{0,1}");
}

// ---- MeshWConvexConcave ----------------------------------------------------------------------------

// A pole of four quads around vertex 0, raised (a bump) or lowered (a dip) by `height`.
MNMesh Pyramid(float height) {
    MNMesh m = MakePole(4);
    m.v[0].p.z = height;
    return m;
}

TEST_P(SymmetryTest, ConvexConcaveVertexMeans) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        float threshold;
        int mode;
        std::function<bool(const MNMesh&, const BitArray&)> check;
    };
    auto noVertex = [](const MNMesh&, const BitArray& s) { return s.NumberSet() == 0; };
    auto everyVertex = [](const MNMesh& m, const BitArray& s) { return s.NumberSet() == m.numv; };
    auto tipIn = [](const MNMesh&, const BitArray& s) { return s[0]; };
    auto tipOut = [](const MNMesh&, const BitArray& s) { return !s[0]; };
    // On a flat grid every neighbour lies in the tangent plane: m = 0.
    const std::vector<Case> cases = {
        {"flat, threshold 0, mode 1", [] { return MakeQuadGrid(3, 3); }, 0.0f, 1, noVertex},
        {"flat, threshold 0, mode 2", [] { return MakeQuadGrid(3, 3); }, 0.0f, 2, noVertex},
        {"flat, threshold 0, mode 3", [] { return MakeQuadGrid(3, 3); }, 0.0f, 3, noVertex},
        {"flat, threshold 0.1, mode 1", [] { return MakeQuadGrid(3, 3); }, 0.1f, 1, everyVertex},
        {"flat, threshold 0.1, mode 2", [] { return MakeQuadGrid(3, 3); }, 0.1f, 2, everyVertex},
        {"flat, threshold 0.1, mode 3", [] { return MakeQuadGrid(3, 3); }, 0.1f, 3, noVertex},
        // A raised tip: its neighbours lie below its tangent plane (m about -0.7).
        {"bump tip, mode 3 keeps m < -0.1", [] { return Pyramid(1.0f); }, 0.1f, 3, tipIn},
        {"bump tip, mode 1 keeps m > -0.1", [] { return Pyramid(1.0f); }, 0.1f, 1, tipOut},
        {"bump tip, mode 2 keeps m < 0.1", [] { return Pyramid(1.0f); }, 0.1f, 2, tipIn},
        {"dip bottom, mode 1 keeps m > 0.5", [] { return Pyramid(-1.0f); }, -0.5f, 1, tipIn},
        {"dip bottom, mode 3 keeps m < -0.1", [] { return Pyramid(-1.0f); }, 0.1f, 3, tipOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), 1);
        EXPECT_EQ(Call(MeshWConvexConcave, {Flt(c.threshold), Int(c.mode)}), &ok);
        EXPECT_TRUE(c.check(mesh(), Selected(1))) << Indices(Selected(1));
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(SymmetryTest, ConvexConcaveEdgesAndFaces) {
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        int level;
        float threshold;
        int mode;
        std::function<BitArray(const MNMesh&)> expected;
    };
    auto all = [](int level) {
        return [level](const MNMesh& m) {
            BitArray s(LevelCount(m, level));
            s.SetAll();
            return s;
        };
    };
    auto none = [](int level) { return [level](const MNMesh& m) { return BitArray(LevelCount(m, level)); }; };
    const std::vector<Case> cases = {
        // A cube edge: its ends' other edges run away from the edge normal (m about -0.47).
        {"cube edges are convex: mode 3, threshold 0.3", [] { return MakeCube(); }, 2, 0.3f, 3, all(2)},
        {"cube edges: mode 1, threshold 0.3", [] { return MakeCube(); }, 2, 0.3f, 1, none(2)},
        // A cube face: one spoke at each corner, straight down its normal (m = -1).
        {"cube faces: mode 3, threshold 0.9", [] { return MakeCube(); }, 3, 0.9f, 3, all(3)},
        {"cube faces: mode 2, threshold -0.9", [] { return MakeCube(); }, 3, -0.9f, 2, all(3)},
        {"cube faces: mode 1, threshold 0.9", [] { return MakeCube(); }, 3, 0.9f, 1, none(3)},
        {"a lone quad has no spokes", [] { return MakeQuadGrid(1, 1); }, 3, 0.5f, 2, none(3)},
        // Flat grid: the faces with a spoke anywhere have m = 0.
        {"flat grid faces, threshold 0.1, mode 2", [] { return MakeQuadGrid(3, 3); }, 3, 0.1f, 2, all(3)},
        {"flat grid edges, threshold 0.1, mode 1", [] { return MakeQuadGrid(3, 3); }, 2, 0.1f, 1, all(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), c.level);
        EXPECT_EQ(Call(MeshWConvexConcave, {Flt(c.threshold), Int(c.mode)}), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
    }
}

TEST_P(SymmetryTest, ConvexConcaveSkipsElementsWithoutAMean) {
    // Dead elements and isolated vertices have no neighbours to measure.
    Build(MakeGridWithDeadElements(), 1);
    const int numv = mesh().numv;
    EXPECT_EQ(Call(MeshWConvexConcave, {Flt(0.1f), Int(1)}), &ok);
    const BitArray verts = Selected(1);
    for (int v = 0; v < numv; ++v) {
        if (mesh().vedg[static_cast<size_t>(v)].Count() == 0) {
            EXPECT_FALSE(verts[v]) << v;
        }
    }
    for (int level : {2, 3}) {
        mesh().selLevel = level;
        EXPECT_EQ(Call(MeshWConvexConcave, {Flt(0.1f), Int(1)}), &ok);
        const BitArray s = Selected(level);
        for (int i = 0; i < LevelCount(mesh(), level); ++i) {
            const bool dead = level == 2 ? mesh().e[static_cast<size_t>(i)].GetFlag(MN_DEAD)
                                         : mesh().f[static_cast<size_t>(i)].GetFlag(MN_DEAD);
            if (dead) {
                EXPECT_FALSE(s[i]) << "level " << level << " element " << i;
            }
        }
        EXPECT_GT(s.NumberSet(), 0);
    }
}

TEST_P(SymmetryTest, ConvexConcaveObjectLevelAndArguments) {
    HostTraceScope hostTrace;
    Build(MakeCube(), 0);
    EXPECT_EQ(Call(MeshWConvexConcave, {Flt(0.1f), Int(1)}), &ok);
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Refreshes(), 1);
    // Arguments are read at every level, object level included.
    EXPECT_THROW(Call(MeshWConvexConcave, {Flt(0.1f), new String("x")}), ConversionError);
    HostCtlSetEditObject(nullptr);
    EXPECT_EQ(Call(MeshWConvexConcave, {new String("x"), new String("x")}), &undefined);
}

SELTEST_BOTH_KINDS(SymmetryTest);

}  // namespace
