// Map bakers through their script functions: density, cavity, dust and thickness bakes on small
// fixture meshes with hand-made UVs, checked pixel by pixel where the value is known; the
// thickness search against comparing every pair of vertices.
#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/mesh/mesh.h"
#include "host/script/execute.h"
#include "host/script/value.h"
#include "hostctl/script.h"
#include "support/mesh/builders.h"
#include "tests/texture/texture_testing.h"
#include "texture/baking.h"
#include "texture/texture.h"
#include "host_trace_scope.h"

using namespace texture_detail;

namespace {

using namespace textest;

Point3 P3(double x, double y, double z = 0.0) {
    return Point3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// Faces over points, with channel 1 given per face corner.
MNMesh MeshWithUVs(const std::vector<Point3>& pts, const std::vector<std::vector<int>>& faces,
                   const std::vector<Point3>& uvs, const std::vector<std::vector<int>>& mapFaces) {
    MNMesh m;
    EXPECT_TRUE(m.Build(pts, faces));
    EXPECT_TRUE(m.SetMapChannel(1, uvs, mapFaces));
    return m;
}

// Each face of `m` gets its own cell of a cols x rows atlas, corners in face order going round
// the cell from its lower-left corner.
void AtlasUVs(MNMesh& m, int cols, int rows) {
    std::vector<Point3> uvs;
    std::vector<std::vector<int>> mapFaces;
    for (int f = 0; f < m.numf; ++f) {
        const float u0 = static_cast<float>(f % cols) / cols, v0 = static_cast<float>(f / cols) / rows;
        const float du = 1.0f / cols, dv = 1.0f / rows;
        const Point3 cell[4] = {P3(u0, v0), P3(u0 + du, v0), P3(u0 + du, v0 + dv), P3(u0, v0 + dv)};
        std::vector<int> mf;
        for (int k = 0; k < m.f[static_cast<size_t>(f)].deg; ++k) {
            mf.push_back(static_cast<int>(uvs.size()));
            uvs.push_back(cell[k % 4]);
        }
        mapFaces.push_back(mf);
    }
    ASSERT_TRUE(m.SetMapChannel(1, uvs, mapFaces));
}

// Open cylinder of `sides` quads around and `rows` up, channel 1 unrolled: map vertex (k, r) at
// UV (k / sides, r / rows), with the seam column k = sides holding a second copy of column 0.
MNMesh UnrolledCylinder(int sides, int rows) {
    MNMesh m = MakeCylinder(sides, rows, false);
    std::vector<Point3> uvs;
    for (int r = 0; r <= rows; ++r)
        for (int k = 0; k <= sides; ++k)
            uvs.emplace_back(static_cast<float>(k) / sides, static_cast<float>(r) / rows, 0.0f);
    std::vector<std::vector<int>> mapFaces;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < sides; ++k) {
            const int w = sides + 1;
            mapFaces.push_back({r * w + k, r * w + k + 1, (r + 1) * w + k + 1, (r + 1) * w + k});
        }
    EXPECT_TRUE(m.SetMapChannel(1, uvs, mapFaces));
    return m;
}

// A 2 x 2 grid over [0, 1]^2 with UVs from the positions, its centre vertex (4) raised by h.
MNMesh BumpedGrid(float h) {
    MNMesh m = MakeQuadGrid(2, 2, 0.5f);
    m.InitMap(1);
    m.P(4).z = h;
    return m;
}

// ---- density --------------------------------------------------------------------------------

TEST_F(TextureTest, DensityShowsShortEdgesLightAndLongEdgesDark) {
    // Two quads over x = 0, 1, 3 and y = 0, 1, UVs (x / 3, y). Mean edge lengths: 1 at x = 0,
    // 4/3 at x = 1, 3/2 at x = 3, so the values are 0, 2/3 and 1.
    const MNMesh m = MeshWithUVs({P3(0, 0), P3(1, 0), P3(3, 0), P3(0, 1), P3(1, 1), P3(3, 1)},
                                 {{0, 1, 4, 3}, {1, 2, 5, 4}},
                                 {P3(0, 0), P3(1 / 3.0, 0), P3(1, 0), P3(0, 1), P3(1 / 3.0, 1), P3(1, 1)},
                                 {{0, 1, 4, 3}, {1, 2, 5, 4}});
    SceneNode* node = PolyNode(m);
    EXPECT_EQ(Call(MeshWDensityMap, {Node(node), Int(6), Int(6), Int(1), Int(0)}), &ok);
    const Levels px = ShownLevels("Density Map");
    ASSERT_EQ(px.width, 6);
    struct Sample {
        int x, y;
        double value;  // the blended density; the grey is 1 - value
    };
    const std::vector<Sample> samples = {
        {0, 0, 0.0},            // UV (0, 1): vertex 3 itself
        {2, 0, 2.0 / 3},        // UV (1/3, 1): vertex 4
        {0, 3, 0.0},            // on the side from vertex 0 to 3
        {2, 3, 2.0 / 3},        // on the shared side from vertex 1 to 4
        {5, 0, 2.0 / 3 + 0.75 / 3},  // three quarters along the top side from vertex 4 to 5
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        EXPECT_NEAR(px.R(s.x, s.y), (1.0 - s.value) * 255.0, 0.51);
        EXPECT_EQ(px.G(s.x, s.y), px.R(s.x, s.y));
        EXPECT_EQ(px.A(s.x, s.y), 255);
    }
    // The faces cover the whole bitmap.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(px.A(x, y), 255) << x << "," << y;
}

TEST_F(TextureTest, DensityOfEqualEdgesIsAConstantWhite) {
    // Every edge of the grid has the same length: the range is zero and every value 0.
    MNMesh m = MakeQuadGrid(2, 2, 0.5f);
    m.InitMap(1);
    EXPECT_EQ(Call(MeshWDensityMap, {Node(PolyNode(m)), Int(8), Int(8), Int(1), Int(0)}), &ok);
    const Levels px = ShownLevels("Density Map");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(px.R(x, y), 255) << x << "," << y;
            EXPECT_EQ(px.A(x, y), 255) << x << "," << y;
        }
}

TEST_F(TextureTest, DensityOfACylinderMarksItsRimsOnBothSidesOfTheSeam) {
    // Four sides of chord sqrt(2), rows of height 1: rim vertices have 3 edges (mean
    // (2 sqrt 2 + 1) / 3, the largest), inner ones 4 (mean (2 sqrt 2 + 2) / 4, the smallest).
    EXPECT_EQ(Call(MeshWDensityMap, {Node(PolyNode(UnrolledCylinder(4, 2))), Int(16), Int(16), Int(1), Int(0)}), &ok);
    const Levels px = ShownLevels("Density Map");
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(px.R(x, 0), 0) << "top rim (V = 1), column " << x;
        EXPECT_EQ(px.R(x, 8), 255) << "inner ring (V = 0.5), column " << x;
    }
}

// ---- cavity ---------------------------------------------------------------------------------

TEST_F(TextureTest, CavityOfAFlatGridIsHalfGrey) {
    MNMesh m = MakeQuadGrid(3, 3, 1.0f / 3);
    m.InitMap(1);
    EXPECT_EQ(Call(MeshWCavityMap, {Node(PolyNode(m)), Int(8), Int(8), Int(1), Int(4), Int(0)}), &ok);
    const Levels px = ShownLevels("Cavity Map");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(px.R(x, y), Level(0.5f)) << x << "," << y;
}

TEST_F(TextureTest, CavityOfABumpMovesAwayFromHalfByContrast) {
    // The centre vertex of a 2 x 2 grid (normal +Z) raised by h: its neighbours lie at
    // (+-0.5, 0, -h) and (0, +-0.5, -h), so J = -h / sqrt(0.25 + h^2); the pixel at UV (0.5, 0.5)
    // takes J itself. A ridge (h > 0) is lighter than 0.5, a hollow darker.
    struct Case {
        float h;
        int contrast;
    };
    for (const Case& c : std::vector<Case>{{0.1f, 0}, {0.1f, 1}, {0.1f, 2}, {-0.1f, 0}, {-0.1f, 1}, {-0.1f, 2}, {0.5f, 1}}) {
        SCOPED_TRACE("h " + std::to_string(c.h) + " contrast " + std::to_string(c.contrast));
        HostCtlReset();
        EXPECT_EQ(Call(MeshWCavityMap, {Node(PolyNode(BumpedGrid(c.h))), Int(8), Int(8), Int(1), Int(c.contrast), Int(0)}), &ok);
        const double j = -c.h / std::sqrt(0.25 + c.h * c.h);
        double k = 1.0 - (j + 1.0) * 0.5;
        k = k > 0.5 ? (k - 0.5) * c.contrast + k : k - (0.5 - k) * c.contrast;
        const double want = std::min(1.0, std::max(0.0, k)) * 255.0;
        const Levels px = ShownLevels("Cavity Map");
        EXPECT_NEAR(px.R(4, 4), want, 0.51);
        EXPECT_EQ(c.h > 0, px.R(4, 4) > 128);
    }
}

TEST_F(TextureTest, CavityOfABoxIsTheSameRidgeAtEveryCorner) {
    // Each corner's normal is (+-1, +-1, +-1) / sqrt 3 and its three edges run back along the
    // axes: J = -1 / sqrt 3 everywhere, a grey of 1 - (1 - 1/sqrt 3) / 2 over all six faces.
    MNMesh m = MakeCube(2.0f);
    AtlasUVs(m, 3, 2);
    EXPECT_EQ(Call(MeshWCavityMap, {Node(PolyNode(m)), Int(6), Int(4), Int(1), Int(0), Int(0)}), &ok);
    const Levels px = ShownLevels("Cavity Map");
    const double want = (1.0 - (1.0 - 1.0 / std::sqrt(3.0)) * 0.5) * 255.0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            EXPECT_NEAR(px.R(x, y), want, 0.51) << x << "," << y;
            EXPECT_EQ(px.A(x, y), 255) << x << "," << y;
        }
}

// ---- dust -----------------------------------------------------------------------------------

TEST_F(TextureTest, DustLightensWhatFacesWorldUp) {
    // Three separate quads facing local +Y, +Z and -Y, each in a third of the UV square.
    const std::vector<Point3> pts = {
        P3(0, 0, 0), P3(0, 0, 1), P3(1, 0, 1), P3(1, 0, 0),  // +Y
        P3(3, 0, 0), P3(4, 0, 0), P3(4, 1, 0), P3(3, 1, 0),  // +Z
        P3(6, 0, 0), P3(7, 0, 0), P3(7, 0, 1), P3(6, 0, 1),  // -Y
    };
    const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}};
    MNMesh m;
    ASSERT_TRUE(m.Build(pts, faces));
    AtlasUVs(m, 3, 1);
    const float quarter = 1.5707963f;
    struct Case {
        const char* name;
        Matrix3 tm;
        int up, top, down;  // levels of the +Y, +Z and -Y quads
    };
    const std::vector<Case> cases = {
        {"unrotated: only +Z faces up", Matrix3(), 0, 255, 0},
        {"rotated 90 degrees about X: local +Y faces world +Z", RotateXMatrix(quarter), 255, 0, 0},
        {"scaled by 2: the up vector is not normalised", ScaleMatrix(P3(2, 2, 2)), 0, Level(0.5f), 0},
        {"moved: translation plays no part", TransMatrix(P3(5, -3, 9)), 0, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostCtlReset();
        SceneNode* node = PolyNode(m);
        HostCtlSetNodeTransform(node, c.tm);
        EXPECT_EQ(Call(MeshWDustMap, {Node(node), Int(6), Int(2), Int(1), Int(0)}), &ok);
        const Levels px = ShownLevels("Dust Map");
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 6; ++x) {
                const int want = x < 2 ? c.up : (x < 4 ? c.top : c.down);
                EXPECT_NEAR(px.R(x, y), want, 1) << x << "," << y;
            }
        }
    }
}

// ---- thickness ------------------------------------------------------------------------------

// Comparing every pair: for each vertex, `samples` slots start at 1000000; every vertex whose
// normal does not face the same way replaces the largest slot (the first of equals) when nearer.
std::vector<float> PairwiseThickness(const MNMesh& m, int samples) {
    std::vector<Point3> n(static_cast<size_t>(m.numv));
    std::vector<bool> faced(static_cast<size_t>(m.numv));
    for (int v = 0; v < m.numv; ++v) {
        n[static_cast<size_t>(v)] = m.GetVertexNormal(v);
        faced[static_cast<size_t>(v)] = m.vfac[static_cast<size_t>(v)].Count() > 0 && !m.v[static_cast<size_t>(v)].GetFlag(MN_DEAD);
    }
    std::vector<float> means(static_cast<size_t>(m.numv), 0.0f);
    for (int a = 0; a < m.numv; ++a) {
        if (!faced[static_cast<size_t>(a)]) continue;
        std::vector<float> slots(static_cast<size_t>(samples), 1000000.0f);
        for (int b = 0; b < m.numv; ++b) {
            if (!faced[static_cast<size_t>(b)] || DotProd(n[static_cast<size_t>(a)], n[static_cast<size_t>(b)]) >= 0.0f) continue;
            size_t worst = 0;
            float worstValue = -100000.0f;
            for (size_t s = 0; s < slots.size(); ++s)
                if (slots[s] > worstValue) {
                    worstValue = slots[s];
                    worst = s;
                }
            const float dist = Length(m.P(b) - m.P(a));
            if (dist < slots[worst]) slots[worst] = dist;
        }
        means[static_cast<size_t>(a)] = ThicknessMean(slots);
    }
    return means;
}

// Two 2 x 2 plates at z = 0 (facing -Z) and z = d (facing +Z), vertices 0..8 and 9..17.
MNMesh Plates(float d) {
    MNMesh lower = MakeQuadGrid(2, 2, 0.5f);
    std::vector<Point3> pts;
    std::vector<std::vector<int>> faces;
    for (int v = 0; v < lower.numv; ++v) pts.push_back(lower.P(v));
    for (int v = 0; v < lower.numv; ++v) pts.push_back(lower.P(v) + P3(0, 0, d));
    for (int f = 0; f < lower.numf; ++f) {
        const Tab<int>& c = lower.f[static_cast<size_t>(f)].vtx;
        faces.push_back({c[3], c[2], c[1], c[0]});
        faces.push_back({c[0] + 9, c[1] + 9, c[2] + 9, c[3] + 9});
    }
    MNMesh m;
    EXPECT_TRUE(m.Build(pts, faces));
    return m;
}

// A torus whose vertices are pushed in and out by a fixed pseudo-random pattern, so that the
// normals vary from vertex to vertex.
MNMesh BumpyTorus(int ring = 16, int tube = 10) {
    MNMesh m = MakeTorus(ring, tube);
    unsigned seed = 12345u;
    for (int v = 0; v < m.numv; ++v) {
        seed = seed * 1103515245u + 12345u;
        const float r = static_cast<float>((seed >> 8) & 0xffff) / 65535.0f - 0.5f;
        m.P(v) = m.P(v) * (1.0f + 0.15f * r);
    }
    return m;
}

TEST_F(TextureTest, ThicknessSearchKeepsTheDistancesOfEveryPairComparison) {
    MNMesh withIsolated = Plates(0.5f);
    withIsolated.NewVert(Point3(0.25f, 0.25f, 0.25f));  // no faces: no normal, never a candidate
    struct Case {
        const char* name;
        MNMesh mesh;
    };
    const std::vector<Case> cases = {
        {"plates", Plates(0.5f)},       {"plates and an isolated vertex", withIsolated},
        {"cube", MakeCube(2.0f)},        {"capped cylinder", MakeCylinder(6, 3, true)},
        {"torus", MakeTorus(12, 8)},     {"bumpy torus", BumpyTorus()},
        {"open plane", MakeQuadGrid(3, 3)},
    };
    for (const Case& c : cases) {
        for (int samples : {1, 3, 8, 500}) {
            SCOPED_TRACE(std::string(c.name) + ", samples " + std::to_string(samples));
            const std::vector<float> want = PairwiseThickness(c.mesh, samples);
            const std::vector<float> got = ComputeThicknessPerVert(c.mesh, samples);
            ASSERT_EQ(got.size(), want.size());
            for (size_t v = 0; v < got.size(); ++v) EXPECT_EQ(got[v], want[v]) << "vertex " << v;
        }
    }
}

// A bumpy torus of 960 vertices (64 leaves of the search, enough to keep many workers busy, and
// enough for the tree's root to be split between two threads) and an isolated vertex, which is
// reported after the measured ones.
MNMesh WorkerTorus() {
    MNMesh m = BumpyTorus(40, 24);
    m.NewVert(Point3(0.1f, 0.2f, 0.3f));
    return m;
}

TEST_F(TextureTest, ThicknessOnWorkerThreadsKeepsTheDistancesOfEveryPairComparison) {
    const MNMesh m = WorkerTorus();
    const std::thread::id caller = std::this_thread::get_id();
    for (int samples : {1, 8}) {
        const std::vector<float> want = PairwiseThickness(m, samples);
        // 0: as many workers as the hardware runs at once.
        for (int workers : {1, 2, 5, 16, 0}) {
            SCOPED_TRACE("samples " + std::to_string(samples) + ", workers " + std::to_string(workers));
            int calls = 0;
            bool elsewhere = false;
            std::vector<char> measured;
            const std::vector<float> got = ComputeThicknessPerVert(m, samples, &measured, [&] {
                ++calls;
                if (std::this_thread::get_id() != caller) elsewhere = true;
            }, workers);
            EXPECT_EQ(got, want);
            EXPECT_EQ(calls, m.numv);
            EXPECT_FALSE(elsewhere) << "afterVertex ran off the calling thread";
            ASSERT_EQ(measured.size(), static_cast<size_t>(m.numv));
            EXPECT_EQ(measured.back(), 0);
            EXPECT_EQ(measured.front(), 1);
        }
    }
}

TEST_F(TextureTest, ThicknessPassesOnWhatAfterVertexThrowsOnceItsWorkersStopped) {
    const MNMesh m = WorkerTorus();
    const std::vector<float> whole = ComputeThicknessPerVert(m, 8, nullptr, {}, 1);
    // The first call, one in the middle of the search and the last (for the isolated vertex).
    for (int workers : {1, 4, 16}) {
        for (int throwAt : {1, 300, m.numv}) {
            SCOPED_TRACE("workers " + std::to_string(workers) + ", throw at call " + std::to_string(throwAt));
            int calls = 0;
            EXPECT_THROW(ComputeThicknessPerVert(m, 8, nullptr, [&] {
                if (++calls == throwAt) throw SignalException();
            }, workers), SignalException);
            EXPECT_EQ(calls, throwAt);  // no call after the throw
            // Nothing of the stopped search lingers: the next one measures the same.
            EXPECT_EQ(ComputeThicknessPerVert(m, 8, nullptr, {}, workers), whole);
        }
    }
}

TEST_F(TextureTest, ThicknessOfPlatesIsTheirDistance) {
    const MNMesh m = Plates(0.5f);
    // One sample: the vertex straight across. Four: the corner vertex (0) sees 0.5, two at
    // sqrt(0.5), one at sqrt(0.75); samples beyond the nine candidates count only those nine.
    const std::vector<float> one = ComputeThicknessPerVert(m, 1);
    for (float mean : one) EXPECT_FLOAT_EQ(mean, 0.5f);
    EXPECT_NEAR(ComputeThicknessPerVert(m, 4)[0], (0.5 + 2 * std::sqrt(0.5) + std::sqrt(0.75)) / 4, 1e-6);
    double all = 0;
    for (int b = 9; b < 18; ++b) all += Length(m.P(b) - m.P(0));
    EXPECT_NEAR(ComputeThicknessPerVert(m, 50)[0], all / 9, 1e-6);
}

// A bake with a real range, worked by hand: two 3 x 3 plates half a unit apart (spacing 0.5),
// four samples. A corner vertex's four nearest opposite vertices lie at 0.5, sqrt 0.5 (two) and
// sqrt 0.75; every other vertex has three at sqrt 0.5. The corners therefore measure the largest
// mean and the rest the smallest, and the normalised map holds 1 at the corners and 0 elsewhere.
TEST_F(TextureTest, ThicknessMapIsNormalisedBetweenTheSmallestAndLargestMean) {
    MNMesh m = Plates(0.5f);
    m.InitMap(1);
    const double cornerMean = (0.5 + 2 * std::sqrt(0.5) + std::sqrt(0.75)) / 4;
    const double otherMean = (0.5 + 3 * std::sqrt(0.5)) / 4;
    const std::vector<float> means = ComputeThicknessPerVert(m, 4);
    const std::vector<int> corners = {0, 2, 6, 8, 9, 11, 15, 17};
    for (int v = 0; v < m.numv; ++v) {
        const bool corner = std::find(corners.begin(), corners.end(), v) != corners.end();
        EXPECT_NEAR(means[static_cast<size_t>(v)], corner ? cornerMean : otherMean, 1e-6) << v;
    }
    const MapChannel map(m, 1);
    std::vector<float> table;
    ComputeThicknessPerMapVert(m, map, 4, table);
    ASSERT_EQ(static_cast<int>(table.size()), map.VertCount());
    int checked = 0;
    for (int f = 0; f < map.FaceCount(); ++f) {
        const int* mv = map.Corners(f);
        ASSERT_NE(mv, nullptr);
        const MNFace& face = m.f[static_cast<size_t>(f)];
        for (int k = 0; k < face.deg; ++k) {
            const int v = face.vtx[static_cast<size_t>(k)];
            const bool corner = std::find(corners.begin(), corners.end(), v) != corners.end();
            EXPECT_NEAR(table[static_cast<size_t>(mv[k])], corner ? 1.0f : 0.0f, 1e-5f) << "vertex " << v;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 32);
}

TEST_F(TextureTest, ThicknessBakeRunsTheProgressTextOncePerVertexBeforeTheBitmap) {
    HostTraceScope hostTrace;
    // A single open plane: nothing faces the other way, every mean is 0 and the range zero, so
    // the map is a constant white, not a value that is not a number.
    MNMesh m = MakeQuadGrid(1, 1);
    m.InitMap(1);
    EXPECT_EQ(Call(MeshWSubSurfaceMap, {Node(PolyNode(m)), Int(4), Int(4), Int(1), Int(2), Int(0)}), &ok);
    const Levels px = ShownLevels("SubSurface Map");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(px.R(x, y), 255) << x << "," << y;
    std::vector<std::string> texts;
    for (const std::string& r : HostTraceRecords())
        if (r.compare(0, 22, "ExecuteMAXScriptScript") == 0) texts.push_back(r);
    const std::vector<std::string> want = {
        "ExecuteMAXScriptScript MWtexprog.CBprog.value = 25.000000",
        "ExecuteMAXScriptScript MWtexprog.CBprog.value = 50.000000",
        "ExecuteMAXScriptScript MWtexprog.CBprog.value = 75.000000",
        "ExecuteMAXScriptScript MWtexprog.CBprog.value = 100.000000",
    };
    EXPECT_EQ(texts, want);
    EXPECT_LT(TraceIndex("ExecuteMAXScriptScript"), TraceIndex("CreateHostBitmap"));
    EXPECT_LT(TraceIndex("CreateHostBitmap"), TraceIndex("Display SubSurface Map"));
}

TEST_F(TextureTest, ThicknessProgressMovesTheOpenPanelsBar) {
    ASSERT_TRUE(ExecuteMAXScriptScript(
        "rollout MWtexprog \"Bake\" (progressbar CBprog)\ncreateDialog MWtexprog", true));
    MNMesh m = Plates(0.5f);
    m.InitMap(1);
    EXPECT_EQ(Call(MeshWSubSurfaceMap, {Node(PolyNode(m)), Int(4), Int(4), Int(1), Int(1), Int(0)}), &ok);
    Value* result = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("MWtexprog.CBprog.value", true, &result));
    EXPECT_NEAR(result->to_float(), 100.0f, 1e-3f);
}

TEST_F(TextureTest, ThicknessBelowOneSampleMeasuresWithOne) {
    MNMesh m = Plates(0.25f);
    AtlasUVs(m, 4, 2);
    std::vector<Levels> bakes;
    for (int samples : {1, 0, -3}) {
        HostCtlReset();
        EXPECT_EQ(Call(MeshWSubSurfaceMap, {Node(PolyNode(m)), Int(8), Int(4), Int(1), Int(samples), Int(1)}), &ok);
        bakes.push_back(ShownLevels("SubSurface Map"));
    }
    EXPECT_EQ(bakes[1].px, bakes[0].px);
    EXPECT_EQ(bakes[2].px, bakes[0].px);
}

// ---- failures -------------------------------------------------------------------------------

TEST_F(TextureTest, BakersRefuseWhatTheyCannotBakeWithoutMakingABitmap) {
    HostTraceScope hostTrace;
    MNMesh grid = MakeQuadGrid(2, 2, 0.5f);
    grid.InitMap(1);
    struct Member {
        PrimitiveFn fn;
        bool extra;
    };
    const std::vector<Member> members = {
        {MeshWDensityMap, false}, {MeshWCavityMap, true}, {MeshWDustMap, false}, {MeshWSubSurfaceMap, true}};
    struct Case {
        const char* name;
        bool triNode;
        int width, height, channel;
    };
    const std::vector<Case> cases = {
        {"node without an Editable Poly", true, 4, 4, 1},
        {"channel not in use", false, 4, 4, 2},
        {"channel beyond the mesh's", false, 4, 4, 99},
        {"width 0", false, 0, 4, 1},
        {"height below 0", false, 4, -2, 1},
        {"larger than any bitmap", false, kBitmapMaxSide + 1, 4, 1},
        {"sides within the largest bitmap, pixels beyond a bake", false, kBitmapMaxSide, kBitmapMaxSide, 1},
        {"one row beyond the most pixels", false, 16384, 16385, 1},
    };
    for (const Member& mem : members) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            HostCtlReset();
            SceneNode* node = c.triNode ? HostCtlAddTriNode("Tri", Mesh()) : PolyNode(grid);
            std::vector<Value*> args = {Node(node), Int(c.width), Int(c.height), Int(c.channel), Int(2)};
            if (mem.extra) args.push_back(Int(0));
            EXPECT_EQ(Call(mem.fn, args), &undefined);
            EXPECT_EQ(HostCtlLiveBitmapCount(), 0);
            EXPECT_TRUE(HostCtlShownBitmaps().empty());
            EXPECT_EQ(TraceCount("ExecuteMAXScriptScript"), 0);
        }
    }
}

TEST_F(TextureTest, BakersGrowTheirBordersByTheGivenPasses) {
    // One quad over the middle of UV space, U and V 0.375 .. 0.625, on an 8 x 8 bitmap. Its scan
    // window is columns 3..5 and rows 3..5; of those a pixel is covered when a corner of it lies
    // inside (left and bottom sides inclusive, right and top exclusive): columns 3..4, rows 3..5.
    // Each pass adds a ring; the rest keeps the base (0.5, 0.5, 0.5, 0).
    const MNMesh m = MeshWithUVs({P3(0, 0), P3(1, 0), P3(1, 1), P3(0, 1)}, {{0, 1, 2, 3}},
                                 {P3(0.375, 0.375), P3(0.625, 0.375), P3(0.625, 0.625), P3(0.375, 0.625)},
                                 {{0, 1, 2, 3}});
    for (int passes : {0, 1, 2}) {
        SCOPED_TRACE(passes);
        HostCtlReset();
        EXPECT_EQ(Call(MeshWDensityMap, {Node(PolyNode(m)), Int(8), Int(8), Int(1), Int(passes)}), &ok);
        const Levels px = ShownLevels("Density Map");
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int ring = std::max(std::max(3 - x, x - 4), std::max(3 - y, y - 5));
                const bool painted = ring <= passes;
                EXPECT_EQ(px.A(x, y), painted ? 255 : 0) << x << "," << y;
                EXPECT_EQ(px.R(x, y), painted ? 255 : Level(0.5f)) << x << "," << y;
            }
        }
    }
}

}  // namespace
