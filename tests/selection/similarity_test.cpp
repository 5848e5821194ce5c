// Similar selection: the elements that match at least one selected element under every enabled
// criterion of the level.
#include <algorithm>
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
#include "tests/selection/edit_scene_fixture.h"
#include "host_trace_scope.h"

namespace {

using namespace seltest;

// A failed build is recorded with ADD_FAILURE, which does not leave the function, since the fatal
// ASSERT macros need a void return type. The caller still gets a mesh, and the test is marked
// failed with the builder's message.
MNMesh BuildMesh(const std::vector<Point3>& pts, const std::vector<std::vector<int>>& faces) {
    MNMesh m;
    std::string err;
    if (!m.Build(pts, faces, &err)) ADD_FAILURE() << err;
    return m;
}

// `copies` of a mesh side by side, the k-th moved by k * offset and scaled by scale[k].
MNMesh Copies(const MNMesh& one, const Point3& offset, const std::vector<float>& scale) {
    std::vector<Point3> pts;
    std::vector<std::vector<int>> faces;
    for (size_t k = 0; k < scale.size(); ++k) {
        // Taken before this copy's points are added, so it is the index of the copy's first
        // vertex. Vertices and faces are appended copy by copy: face i of copy k becomes face k *
        // numf + i, the order the twin test relies on.
        const int base = static_cast<int>(pts.size());
        // Scaling comes before the move and is about the origin, so the offset between copies is
        // not scaled.
        for (int v = 0; v < one.numv; ++v) pts.push_back(one.P(v) * scale[k] + offset * static_cast<float>(k));
        for (int f = 0; f < one.numf; ++f) {
            std::vector<int> c;
            for (int i = 0; i < one.f[static_cast<size_t>(f)].deg; ++i) c.push_back(base + one.f[static_cast<size_t>(f)].vtx[i]);
            faces.push_back(c);
        }
    }
    return BuildMesh(pts, faces);
}

// Mixes an index into scattered bits, the same on every run, so the test data is irregular but
// repeatable. The steps are invertible modulo 2^32, so different inputs give different results; 0
// stays 0.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// ---- the criteria written out pair by pair ------------------------------------------------------

int Valence(const MNMesh& m, int v) { return m.vedg[static_cast<size_t>(v)].Count(); }
// Differs from the valence on a border: a grid's border vertex has 3 edges but 2 faces, while an
// inner one has 4 of both.
int FaceCount(const MNMesh& m, int v) { return m.vfac[static_cast<size_t>(v)].Count(); }
// The unnormalised face normal is twice as long as the area, hence the half.
float Area(const MNMesh& m, int f) { return Length(m.GetFaceNormal(f, false)) * 0.5f; }
float EdgeLen(const MNMesh& m, int e) {
    return Length(m.P(m.e[static_cast<size_t>(e)].v1) - m.P(m.e[static_cast<size_t>(e)].v2));
}
// Both bounds are strict and the tolerance is a share of the source value s, not of the candidate
// c. With s = 1 and p = 0.01 the open range is 0.99 to 1.01, so 1.009 passes and 1.02 fails. With
// s = 0 it would need c < 0 and c > 0 at once, so a zero source matches nothing, itself included.
bool Relative(float s, float c, float p) {
    const float tol = s * p;
    return c < tol + s && c > s - tol;
}
bool Normals(const Point3& a, const Point3& b, double k) { return static_cast<double>(a % b) >= k; }

// Averages the unit normals of the faces around the vertex without weighting by area. The vertex
// must have at least one face, otherwise the division is by zero; PlainMatch tests the face count
// first.
Point3 VertNormal(const MNMesh& m, int v) {
    const Tab<int>& fl = m.vfac[static_cast<size_t>(v)];
    Point3 s(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < fl.Count(); ++k) s += m.GetFaceNormal(fl[k], true);
    return Normalize(s * (1.0f / static_cast<float>(fl.Count())));
}
Point3 EdgeNormal(const MNMesh& m, int e) {
    const MNEdge& ed = m.e[static_cast<size_t>(e)];
    Point3 n = m.GetFaceNormal(ed.f1, true);
    // A border edge has f2 = -1 and keeps the normal of its one face; indexing with -1 must be
    // avoided here.
    if (ed.f2 != -1) n = Normalize((n + m.GetFaceNormal(ed.f2, true)) * 0.5f);
    return n;
}

// Checks that the source's corner valences are contained in the candidate's, counting repeats. For
// source 3 2 3 and candidate 3 2 2 2 3, the candidate's corners tick off the first 3, the 2 and
// the second 3, so it matches. The other way round two entries of 2 stay open, so the relation is
// not symmetric.
bool CornerMatch(const MNMesh& m, int s, int c) {
    std::vector<int> marks;
    const MNFace& fs = m.f[static_cast<size_t>(s)];
    for (int k = 0; k < fs.deg; ++k) marks.push_back(Valence(m, fs.vtx[k]));
    const MNFace& fc = m.f[static_cast<size_t>(c)];
    // Needed for a candidate without corners: against a source that has none either, all_of over
    // an empty list would return true.
    if (fc.deg == 0) return false;
    for (int k = 0; k < fc.deg; ++k) {
        const int v = Valence(m, fc.vtx[k]);
        for (int& e : marks)
            if (e == v && e != 50000) {
                // The value 50000 marks an entry as used. A corner whose real valence is 50000
                // therefore counts as matched from the start.
                e = 50000;
                // One candidate corner may use up one entry only; without the break a single 3
                // would tick off every 3 of the source.
                break;
            }
    }
    return std::all_of(marks.begin(), marks.end(), [](int e) { return e == 50000; });
}

// Decides one source and candidate pair. The position in the switch list picks the criterion for
// the level, any nonzero value turns it on, and the first enabled criterion that fails rejects the
// pair. With every switch off nothing can fail, so every pair matches.
bool PlainMatch(const MNMesh& m, int level, const std::vector<int>& on, int s, int c) {
    for (size_t a = 0; a < on.size(); ++a) {
        if (!on[a]) continue;
        bool ok = true;
        if (level == 1) {
            auto sumLen = [&](int v) {
                float t = 0.0f;
                const Tab<int>& el = m.vedg[static_cast<size_t>(v)];
                for (int k = 0; k < el.Count(); ++k) t += EdgeLen(m, el[k]);
                return t;
            };
            auto sumArea = [&](int v) {
                float t = 0.0f;
                const Tab<int>& fl = m.vfac[static_cast<size_t>(v)];
                for (int k = 0; k < fl.Count(); ++k) t += Area(m, fl[k]);
                return t;
            };
            switch (a) {
                case 0: ok = Valence(m, s) == Valence(m, c); break;
                // The summed edge length is held to 0.5 %, tighter than the 1 % used for areas and
                // for single edges.
                case 1: ok = Relative(sumLen(s), sumLen(c), 0.005f); break;
                case 2: ok = FaceCount(m, s) == FaceCount(m, c); break;
                case 3: ok = Relative(sumArea(s), sumArea(c), 0.01f); break;
                default:
                    // The face counts come first so that VertNormal is not called for a vertex
                    // without faces; such a vertex never matches by normal, on either side.
                    ok = FaceCount(m, s) > 0 && FaceCount(m, c) > 0 && Normals(VertNormal(m, s), VertNormal(m, c), 0.988);
            }
        } else if (level == 2) {
            const MNEdge& es = m.e[static_cast<size_t>(s)];
            const MNEdge& ec = m.e[static_cast<size_t>(c)];
            // The area beside an edge: both faces, or the single one of a border edge.
            auto area = [&](const MNEdge& e) { return e.f2 != -1 ? Area(m, e.f1) + Area(m, e.f2) : Area(m, e.f1); };
            switch (a) {
                case 0: ok = Relative(EdgeLen(m, s), EdgeLen(m, c), 0.01f); break;
                case 1: ok = Relative(area(es), area(ec), 0.01f); break;
                case 2: {
                    const int va = Valence(m, es.v1), vb = Valence(m, es.v2);
                    const int ca = Valence(m, ec.v1), cb = Valence(m, ec.v2);
                    // An edge has no preferred direction, so the end valences may agree in either
                    // order: 3 and 4 match 4 and 3. The face counts are compared only as a sum
                    // over both ends.
                    ok = FaceCount(m, es.v1) + FaceCount(m, es.v2) == FaceCount(m, ec.v1) + FaceCount(m, ec.v2) &&
                         ((va == ca && vb == cb) || (va == cb && vb == ca));
                    break;
                }
                default: ok = Normals(EdgeNormal(m, s), EdgeNormal(m, c), 0.988);
            }
        } else {
            switch (a) {
                case 0: ok = m.f[static_cast<size_t>(s)].deg == m.f[static_cast<size_t>(c)].deg; break;
                case 1: ok = Relative(Area(m, s), Area(m, c), 0.01f); break;
                case 2: ok = CornerMatch(m, s, c); break;
                // Faces use the stricter limit of 0.996, where vertices and edges use 0.988.
                default: ok = Normals(m.GetFaceNormal(s, true), m.GetFaceNormal(c, true), 0.996);
            }
        }
        if (!ok) return false;
    }
    return true;
}

// The union of the matches of every selected element. Sources are read from sel and matches go
// into r, so a match found on the way does not become a source itself. A source stays selected
// only if it matches itself, which it fails to do when a relative criterion measures 0.
BitArray PlainSimilar(const MNMesh& m, int level, const std::vector<int>& on, const BitArray& sel) {
    const int n = LevelCount(m, level);
    BitArray r(n);
    for (int s = 0; s < n; ++s) {
        if (!sel[s]) continue;
        for (int c = 0; c < n; ++c)
            if (PlainMatch(m, level, on, s, c)) r.Set(c);
    }
    return r;
}

class SimilarTest : public EditSceneTest {
protected:
    // Calls the tool with the switches of the level (five at vertex level, else four).
    Value* Similar(const std::vector<int>& on) {
        // One integer per switch, in criterion order; the list's length has to suit the level
        // being tested.
        std::vector<Value*> args;
        for (int a : on) args.push_back(Int(a));
        return Call(MeshWSimilarSelect, args);
    }
};

// ---- worked cases ---------------------------------------------------------------------------------

TEST_P(SimilarTest, VertexValenceOnAGrid) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(4, 4), 1);
    // The source is an inner vertex of the 5 x 5 vertex grid, with valence 4. The nine inner
    // vertices share it; the border has 3 and the corners 2.
    Select(1, GridVertSet(mesh(), 4, [](int i, int j) { return i == 1 && j == 2; }));
    EXPECT_EQ(Similar({1, 0, 0, 0, 0}), &ok);
    EXPECT_EQ(Indices(Selected(1)),
              Indices(GridVertSet(mesh(), 4, [](int i, int j) { return i > 0 && i < 4 && j > 0 && j < 4; })));
    EXPECT_EQ(Refreshes(), 1);
}

TEST_P(SimilarTest, EdgeLengthWithinOnePercent) {
    // One row of three cells, 1, 1.009 and 1.02 wide; the source is the first cell's bottom.
    const std::vector<float> xs = {0.0f, 1.0f, 2.009f, 3.029f};
    std::vector<Point3> pts;
    for (int j = 0; j < 2; ++j)
        for (float x : xs) pts.emplace_back(x, static_cast<float>(j), 0.0f);
    // Points 0 to 3 form the bottom row and 4 to 7 the top one, the row-by-row numbering that lets
    // GridEdgeSet address this mesh as a grid of width 3.
    const MNMesh m = BuildMesh(pts, {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}});
    Build(m, 2);
    Select(2, GridEdgeSet(mesh(), 3, [](int i, int j, bool h) { return h && i == 0 && j == 0; }));
    EXPECT_EQ(Similar({1, 0, 0, 0}), &ok);
    // Every edge of length 1 and the 0.9 % longer ones; not the 2 % longer ones.
    EXPECT_EQ(Indices(Selected(2)), Indices(GridEdgeSet(mesh(), 3, [](int i, int, bool h) { return !h || i < 2; })));
}

TEST_P(SimilarTest, AZeroSourceValueMatchesNothing) {
    HostTraceScope hostTrace;
    // An isolated selected vertex: its summed edge length is 0, matched by no vertex, not even
    // itself.
    MNMesh grid = MakeQuadGrid(2, 2);
    std::vector<Point3> pts;
    for (int v = 0; v < grid.numv; ++v) pts.push_back(grid.P(v));
    // No face refers to this last point, so it has no edges and its sum stays 0.
    pts.emplace_back(9.0f, 9.0f, 0.0f);
    std::vector<std::vector<int>> faces;
    for (int f = 0; f < grid.numf; ++f) {
        std::vector<int> c;
        for (int k = 0; k < 4; ++k) c.push_back(grid.f[static_cast<size_t>(f)].vtx[k]);
        faces.push_back(c);
    }
    Build(BuildMesh(pts, faces), 1);
    Select(1, MakeBits(mesh().numv, {mesh().numv - 1}));
    EXPECT_EQ(Similar({0, 1, 0, 0, 0}), &ok);
    // The result replaces the old selection, so the source itself drops out; the empty set is
    // still written once.
    EXPECT_EQ(Indices(Selected(1)), "{}");
    EXPECT_EQ(SelectionWrites(), 1);
}

// The mixed patch: face 0 a quad with corner valences 3 3 3 3, face 1 a pentagon 3 2 2 2 3, face 2
// a triangle 3 2 3.
TEST_P(SimilarTest, CornerValenceContainment) {
    struct Case {
        const char* name;
        int source;
        std::vector<int> on;
        const char* expected;
    };
    // The rows show that containment runs one way: the triangle finds the pentagon, but the
    // pentagon does not find the triangle, which has too few corners to cover three entries of 2.
    const std::vector<Case> cases = {
        {"triangle {2,3,3}: within the pentagon, not the quad", 2, {0, 0, 1, 0}, "{1,2}"},
        {"quad {3,3,3,3}: only itself", 0, {0, 0, 1, 0}, "{0}"},
        {"pentagon: only itself", 1, {0, 0, 1, 0}, "{1}"},
        {"triangle with the degree too: only itself", 2, {1, 0, 1, 0}, "{2}"},
        {"degree alone: only itself", 0, {1, 0, 0, 0}, "{0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeMixedPatch(), 3);
        Select(3, MakeBits(mesh().numf, {c.source}));
        EXPECT_EQ(Similar(c.on), &ok);
        EXPECT_EQ(Indices(Selected(3)), c.expected);
    }
}

TEST_P(SimilarTest, CornerValenceOfFiftyThousandCountsAsMatched) {
    // A fan of 50000 triangles (centre valence 50000, rim corners 3) beside a 2 x 1 grid (corners
    // 2 3 3 2): a fan triangle's entry 50000 counts as matched already, so a grid quad, which
    // holds two corners of valence 3, contains the rest.
    MNMesh fan = MakeTriangleFan(50000);
    MNMesh grid = MakeQuadGrid(2, 1);
    std::vector<Point3> pts;
    std::vector<std::vector<int>> faces;
    for (int v = 0; v < fan.numv; ++v) pts.push_back(fan.P(v));
    for (int f = 0; f < fan.numf; ++f)
        faces.push_back({fan.f[static_cast<size_t>(f)].vtx[0], fan.f[static_cast<size_t>(f)].vtx[1], fan.f[static_cast<size_t>(f)].vtx[2]});
    // The grid's vertex indices start after those of the fan, and its points are moved 5 along x.
    const int base = static_cast<int>(pts.size());
    for (int v = 0; v < grid.numv; ++v) pts.push_back(grid.P(v) + Point3(5.0f, 0.0f, 0.0f));
    for (int f = 0; f < grid.numf; ++f) {
        std::vector<int> c;
        for (int k = 0; k < 4; ++k) c.push_back(base + grid.f[static_cast<size_t>(f)].vtx[k]);
        faces.push_back(c);
    }
    Build(BuildMesh(pts, faces), 3);
    // Guards the premise: vertex 0 must be the centre with exactly 50000 edges, or the case would
    // no longer meet the marker value.
    ASSERT_EQ(mesh().vedg[0].Count(), 50000);
    // Face 7 stands for any fan triangle. Its entries are 50000, 3 and 3; the first counts as used
    // already, and the two others need two corners of valence 3.
    Select(3, MakeBits(mesh().numf, {7}));
    EXPECT_EQ(Similar({0, 0, 1, 0}), &ok);
    // Both kinds of face supply two such corners, so all match: the fan triangles on their rim,
    // the two grid quads on their shared middle edge.
    EXPECT_EQ(Selected(3).NumberSet(), mesh().numf);
}

TEST_P(SimilarTest, FaceNormalsWithinAboutFiveDegrees) {
    // Three separate unit quads: flat, tilted 3 degrees and tilted 7 degrees about X.
    std::vector<Point3> pts;
    std::vector<std::vector<int>> faces;
    const float tilts[] = {0.0f, 3.0f, 7.0f};
    for (int k = 0; k < 3; ++k) {
        const float a = tilts[k] * 3.14159265f / 180.0f;
        const float x = 3.0f * static_cast<float>(k);
        const int b = static_cast<int>(pts.size());
        pts.emplace_back(x, 0.0f, 0.0f);
        pts.emplace_back(x + 1.0f, 0.0f, 0.0f);
        // The far side is turned about the near one, which lies along x, so the quad stays a unit
        // square and only its normal changes.
        pts.emplace_back(x + 1.0f, std::cos(a), std::sin(a));
        pts.emplace_back(x, std::cos(a), std::sin(a));
        faces.push_back({b, b + 1, b + 2, b + 3});
    }
    Build(BuildMesh(pts, faces), 3);
    Select(3, MakeBits(mesh().numf, {0}));
    // The cosine of 3 degrees is about 0.9986, above 0.996; that of 7 degrees is about 0.9925,
    // below it. The latter would pass the 0.988 used for edges and vertices, so this case also
    // tells the two limits apart.
    EXPECT_EQ(Similar({0, 0, 0, 1}), &ok);
    EXPECT_EQ(Indices(Selected(3)), "{0,1}");
}

TEST_P(SimilarTest, SwitchesOffAndEmptySelections) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int level;
        std::vector<int> on;
        // Selects element 1 as the only source. If false, the selection stays as Build leaves it,
        // and the rows expect it to be empty.
        bool selectOne;
        bool expectAll;
    };
    const std::vector<Case> cases = {
        {"vertices, no switch, one selected: every vertex", 1, {0, 0, 0, 0, 0}, true, true},
        {"edges, no switch, one selected: every edge", 2, {0, 0, 0, 0}, true, true},
        {"faces, no switch, one selected: every face", 3, {0, 0, 0, 0}, true, true},
        {"faces, no switch, none selected: none", 3, {0, 0, 0, 0}, false, false},
        {"vertices, every switch, none selected: none", 1, {1, 1, 1, 1, 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeMixedPatch(), c.level);
        if (c.selectOne) Select(c.level, MakeBits(LevelCount(mesh(), c.level), {1}));
        EXPECT_EQ(Similar(c.on), &ok);
        // With no switch on, one source is enough to take the whole level; with no source the
        // result is empty whatever the switches say.
        EXPECT_EQ(Selected(c.level).NumberSet(), c.expectAll ? LevelCount(mesh(), c.level) : 0);
        EXPECT_EQ(SelectionWrites(), 1);
    }
}

TEST_P(SimilarTest, TwinsFindEachOtherAndNotTheScaledCopy) {
    // Two identical mixed patches and one 1.5 times larger: with every switch on, an element's
    // matches in the first copy and in the second are the same, and none lies in the scaled one.
    const MNMesh m = Copies(MakeMixedPatch(), Point3(10.0f, 0.0f, 0.0f), {1.0f, 1.0f, 1.5f});
    const MNMesh one = MakeMixedPatch();
    for (int level = 1; level <= 3; ++level) {
        const int per = LevelCount(one, level);
        const std::vector<int> on(level == 1 ? 5 : 4, 1);
        for (int e = 0; e < per; ++e) {
            SCOPED_TRACE("level " + std::to_string(level) + " element " + std::to_string(e));
            Build(m, level);
            // The loop finds an element's twin at per + e and its scaled copy at 2 * per + e, so
            // the level must hold exactly three equal blocks.
            ASSERT_EQ(LevelCount(mesh(), level), 3 * per);
            Select(level, MakeBits(3 * per, {e}));
            EXPECT_EQ(Similar(on), &ok);
            const BitArray got = Selected(level);
            EXPECT_TRUE(got[e]);
            EXPECT_TRUE(got[per + e]);
            for (int i = 0; i < per; ++i) {
                // Compares the two copies element by element, because a source may also match
                // other elements of its own patch, and their twins must then join as well.
                EXPECT_EQ(got[i], got[per + i]) << i;
                // A scale of 1.5 multiplies lengths by 1.5 and areas by 2.25, so an element's own
                // scaled copy is far outside the tolerances of 0.5 % and 1 %.
                EXPECT_FALSE(got[2 * per + i]) << i;
            }
        }
    }
}

// ---- against the pair-by-pair rule ----------------------------------------------------------------

// A jittered 6 x 6 grid, some cells split into triangles, twice side by side: lengths, areas and
// normals fall on both sides of the tolerances, and every element has a twin.
MNMesh Irregular() {
    const int w = 6;
    std::vector<Point3> pts;
    const float jitter[] = {0.0f, 0.002f, -0.002f, 0.004f, -0.004f};
    for (int j = 0; j <= w; ++j)
        for (int i = 0; i <= w; ++i) {
            // One hash per vertex supplies all three offsets from different bits. Since i stays
            // below 31, j * 31 + i is distinct for each vertex.
            const uint32_t h = Hash(static_cast<uint32_t>(j * 31 + i));
            pts.emplace_back(static_cast<float>(i) + jitter[h % 5], static_cast<float>(j) + jitter[(h >> 8) % 5],
                             0.05f * static_cast<float>(static_cast<int>((h >> 16) % 5) - 2));
        }
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < w; ++i) {
            const int a = GridVert(w, i, j), b = GridVert(w, i + 1, j), c = GridVert(w, i + 1, j + 1), d = GridVert(w, i, j + 1);
            // Splits roughly a quarter of the cells along the diagonal from a to c. Starting at
            // 1000 keeps these hash inputs apart from the vertex ones, which end at 192.
            if (Hash(static_cast<uint32_t>(1000 + j * w + i)) % 4 == 0) {
                faces.push_back({a, b, c});
                faces.push_back({a, c, d});
            } else {
                faces.push_back({a, b, c, d});
            }
        }
    return Copies(BuildMesh(pts, faces), Point3(20.0f, 0.0f, 0.0f), {1.0f, 1.0f});
}

TEST_P(SimilarTest, SameResultAsThePairwiseRuleForEverySwitchSet) {
    const MNMesh m = Irregular();
    for (int level = 1; level <= 3; ++level) {
        const int switches = level == 1 ? 5 : 4;
        // Runs through every combination: 32 at vertex level and 16 each for edges and faces.
        for (int bits = 0; bits < (1 << switches); ++bits) {
            std::vector<int> on;
            // Switch a is passed as 1 + a, so values other than 1 must count as on too. For
            // example bits = 5 at vertex level gives 1 0 3 0 0.
            for (int a = 0; a < switches; ++a) on.push_back((bits >> a) & 1 ? 1 + a : 0);
            SCOPED_TRACE("level " + std::to_string(level) + " switches " + std::to_string(bits));
            Build(m, level);
            const int n = LevelCount(mesh(), level);
            // About one element in nine becomes a source, and the pick changes with the level and
            // the switch set.
            BitArray sel(n);
            for (int i = 0; i < n; ++i)
                if (Hash(static_cast<uint32_t>(i * 7 + level + bits * 131)) % 9 == 0) sel.Set(i);
            Select(level, sel);
            // Worked out from sel before the tool runs, since the call replaces the selection.
            const BitArray want = PlainSimilar(mesh(), level, on, sel);
            EXPECT_EQ(Similar(on), &ok);
            EXPECT_EQ(Indices(Selected(level)), Indices(want));
        }
    }
}

// ---- levels, arguments, script ---------------------------------------------------------------------

TEST_P(SimilarTest, ObjectLevelReadsNoArgument) {
    HostTraceScope hostTrace;
    Build(MakeMixedPatch(), 0);
    Select(3, MakeBits(mesh().numf, {1}));
    // Strings in all five places would raise if any were converted, so the ok result shows that
    // object level returns before reading them.
    Value* wrong = new String("x");
    EXPECT_EQ(Call(MeshWSimilarSelect, {wrong, wrong, wrong, wrong, wrong}), &ok);
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Refreshes(), 1);
    EXPECT_EQ(Indices(Selected(3)), "{1}");
}

TEST_P(SimilarTest, AWrongSwitchTypeRaisesBeforeAnyWrite) {
    HostTraceScope hostTrace;
    Build(MakeMixedPatch(), 3);
    Select(3, MakeBits(mesh().numf, {1}));
    // Two valid switches precede the string, so the untouched selection shows that no write
    // happens until the conversions are done.
    EXPECT_THROW(Call(MeshWSimilarSelect, {Int(1), Int(0), new String("x"), Int(0)}), ConversionError);
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Indices(Selected(3)), "{1}");
    HostCtlSetEditObject(nullptr);
    // A single argument of the wrong type is enough here: without an edited object the call
    // returns undefined before looking at it.
    EXPECT_EQ(Call(MeshWSimilarSelect, {new String("x")}), &undefined);
}

TEST_P(SimilarTest, ThroughScriptText) {
    Build(MakeQuadGrid(4, 4), 1);
    // A vertex in the middle of the left border, with valence 3.
    Select(1, GridVertSet(mesh(), 4, [](int i, int j) { return i == 0 && j == 2; }));
    Value* result = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWSimilarSelect 1 0 0 0 0", false, &result));
    EXPECT_EQ(result, &ok);
    // The border vertices between the corners (valence 3).
    EXPECT_EQ(Indices(Selected(1)), Indices(GridVertSet(mesh(), 4, [](int i, int j) {
                  const bool bi = i == 0 || i == 4, bj = j == 0 || j == 4;
                  // Exactly one coordinate on the border means valence 3; both would be a corner
                  // with 2, neither an inner vertex with 4.
                  return bi != bj;
              })));
}

SELTEST_BOTH_KINDS(SimilarTest);

}  // namespace
