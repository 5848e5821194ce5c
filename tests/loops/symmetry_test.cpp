// Symmetry tools: gathering the mirror map (against a plain scan of every pair), rebuilding a side,
// flipping, the count checks, and the position clipboard, on both kinds of object.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "flow_testing.h"
#include "host/mesh/mesh.h"
#include "host/scene/editable_poly.h"
#include "hostctl/hostctl.h"
#include "loops/loops.h"
#include "loops/symmetry.h"
#include "host_trace_scope.h"

using namespace loops_detail;

namespace {

using namespace flowtest;

// A 4 x 2 grid centred on the origin: x from -2 to 2, y from -1 to 1. Vertex (i, j) is j * 5 + i;
// its mirror across x is (4 - i, j), across y (i, 2 - j).
MNMesh CentredGrid() {
    MNMesh m = MakeQuadGrid(4, 2);
    for (auto& v : m.v) v.p = v.p - Point3(2.0f, 1.0f, 0.0f);
    return m;
}

std::vector<int> MapOf() {
    const Tab<int>& map = SymmetryMirrorMapView();
    return std::vector<int>(map.begin(), map.end());
}

// The partner of every vertex by testing every other vertex in index order.
std::vector<int> PlainScan(const MNMesh& m, int axis, float tol) {
    std::vector<int> out;
    for (int i = 0; i < m.numv; ++i) {
        Point3 q = m.P(i);
        q[axis - 1] = -q[axis - 1];
        int found = -1;
        for (int j = 0; j < m.numv && found < 0; ++j)
            if (j != i && (m.P(j) - q).Length() < tol) found = j;
        out.push_back(found);
    }
    return out;
}

class SymmetryToolTest : public FlowToolTest {
protected:
    Value* Gather(int axis, float tol) {
        return Call(MeshWSymmetryGather, {new NodeValue(Scene().node), Int(axis), Flt(tol)});
    }
    static int IntOf(Value* v) {
        auto* i = dynamic_cast<Integer*>(v);
        EXPECT_NE(i, nullptr);
        return i ? i->value : -1;
    }
    // The vertex selection of the node's Editable Poly, where the gather writes it.
    std::vector<int> GatherSelection() { return Selected(*Scene().poly->PolyObjectMeshQuiet(), 1); }
};

TEST_P(SymmetryToolTest, GatherMatchesMirrorPartnersAndSelectsTheUnmatched) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int axis;
        float tol;
        std::vector<int> unmatched;
    };
    std::vector<int> all;
    for (int v = 0; v < 15; ++v) all.push_back(v);
    const std::vector<Case> cases = {
        {"across x: the middle column lies on the plane", 1, 0.01f, {2, 7, 12}},
        {"across y: the middle row", 2, 0.01f, {5, 6, 7, 8, 9}},
        {"across z: every vertex mirrors onto itself", 3, 0.01f, all},
        {"tolerance 0 matches nothing", 1, 0.0f, all},
        {"a negative tolerance matches nothing", 1, -1.0f, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildAt(CentredGrid(), 1, true);
        EXPECT_EQ(IntOf(Gather(c.axis, c.tol)), static_cast<int>(c.unmatched.size()));
        EXPECT_EQ(GatherSelection(), c.unmatched);
        EXPECT_EQ(SelectRecords(), 1);  // through ApplySelection, on the Editable Poly
        EXPECT_EQ(TraceCount("RefreshPolyObject"), 1);
        const std::vector<int> map = MapOf();
        ASSERT_EQ(map.size(), 15u);
        for (int v = 0; v < 15; ++v) {
            const int i = v % 5, j = v / 5;
            const bool on = std::find(c.unmatched.begin(), c.unmatched.end(), v) != c.unmatched.end();
            const int want = on ? -1 : (c.axis == 1 ? j * 5 + (4 - i) : (2 - j) * 5 + i);
            EXPECT_EQ(map[static_cast<size_t>(v)], want) << v;
        }
        HostCtlCancelHold();
    }
}

// Of two vertices within the tolerance the lower-numbered one is the partner, even when the other
// is nearer; the match need not be mutual.
TEST_P(SymmetryToolTest, LowestIndexWithinTheToleranceWins) {
    MNMesh cloud;
    cloud.NewVert(Point3(1.0f, 0.0f, 0.0f));
    cloud.NewVert(Point3(-1.03f, 0.0f, 0.0f));
    cloud.NewVert(Point3(-1.0f, 0.0f, 0.0f));
    BuildAt(cloud, 1);
    EXPECT_EQ(IntOf(Gather(1, 0.05f)), 0);
    EXPECT_EQ(MapOf(), (std::vector<int>{1, 0, 0}));
}

// The cell hash gives exactly the plain scan's partners: points on a lattice finer than the
// tolerance (many distances near it), duplicates, far outliers and a point that is not finite.
TEST_P(SymmetryToolTest, GatherEqualsThePlainScan) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> cell(-12, 12);
    std::uniform_real_distribution<float> jitter(-0.004f, 0.004f);
    MNMesh cloud;
    for (int i = 0; i < 700; ++i) {
        Point3 p(cell(rng) * 0.05f, cell(rng) * 0.05f, cell(rng) * 0.05f);
        if (i % 3 == 0) p = p + Point3(jitter(rng), jitter(rng), jitter(rng));
        cloud.NewVert(p);
    }
    cloud.NewVert(cloud.P(10));  // an exact duplicate
    cloud.NewVert(Point3(1e6f, -3e5f, 2.0f));
    cloud.NewVert(Point3(-1e6f, -3e5f, 2.0f));
    cloud.NewVert(Point3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f));
    cloud.NewVert(Point3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f));
    const float inf = std::numeric_limits<float>::infinity();
    for (float tol : {0.05f, 0.1f, 0.0713f, 1e-7f, 3.0f, 1e7f, inf}) {
        for (int axis : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(tol) + " axis " + std::to_string(axis));
            BuildAt(cloud, 1);
            Gather(axis, tol);
            EXPECT_EQ(MapOf(), PlainScan(Mesh(), axis, tol));
        }
    }
}

// A node whose object is no Editable Poly, or an axis outside 1-3: undefined, the map kept.
TEST_P(SymmetryToolTest, GatherRefusesWhatItCannotMirror) {
    BuildAt(CentredGrid(), 1);
    EXPECT_EQ(IntOf(Gather(1, 0.01f)), 3);
    const std::vector<int> map = MapOf();
    for (int axis : {0, 4, -1}) {
        SCOPED_TRACE(axis);
        EXPECT_EQ(Gather(axis, 0.01f), &undefined);
        EXPECT_EQ(MapOf(), map);
    }
    ::Mesh tri;
    MakeCube(2.0f).OutToTri(tri);
    SceneNode* other = HostCtlAddTriNode("Box", tri);
    EXPECT_EQ(Call(MeshWSymmetryGather, {new NodeValue(other), Int(1), Flt(0.01f)}), &undefined);
    EXPECT_EQ(MapOf(), map);
    EXPECT_THROW(Call(MeshWSymmetryGather, {Int(3), Int(1), Flt(0.01f)}), ConversionError);
}

// Rebuilding one side from the other after the positive side was edited; vertices on the plane
// and on the chosen source side stay.
TEST_P(SymmetryToolTest, MakeRebuildsOneSide) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int mode;
        std::vector<int> moved;
    };
    const std::vector<Case> cases = {
        {"mode 1: the negative side from the positive", 1, {0, 1, 5, 6, 10, 11}},
        {"mode 2: the positive side from the negative", 2, {3, 4, 8, 9, 13, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildAt(CentredGrid(), 1, true);
        EXPECT_EQ(IntOf(Gather(1, 0.01f)), 3);
        // Edit the positive side (and the plane column) upwards.
        for (int v = 0; v < 15; ++v)
            if (m.P(v).x >= 0.0f) SetPos(m, v, m.P(v) + Point3(0.0f, 0.0f, 0.5f + 0.1f * float(v)));
        const std::vector<Point3> before = Positions(m);
        HostTraceClear();
        EXPECT_EQ(Call(MeshWSymmetryMake, {Int(c.mode), Int(1)}), &ok);
        EXPECT_EQ(Moved(before, Positions(m)), c.moved);
        for (int v : c.moved) {
            const int partner = (v / 5) * 5 + 4 - v % 5;
            const Point3 p = before[static_cast<size_t>(partner)];
            EXPECT_TRUE(Near(m.P(v), Point3(-p.x, p.y, p.z), 0.0f)) << v;
        }
        EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 6, true));
        HostCtlCancelHold();
    }
}

TEST_P(SymmetryToolTest, FlipTwiceGivesBackTheStart) {
    MNMesh g = CentredGrid();
    for (int v = 0; v < 15; ++v) SetPos(g, v, g.P(v) + Point3(0.0f, 0.0f, 0.1f * float(v)));
    MNMesh& m = BuildAt(CentredGrid(), 1);
    EXPECT_EQ(IntOf(Gather(1, 0.01f)), 3);
    for (int v = 0; v < 15; ++v) SetPos(m, v, g.P(v));
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(Call(MeshWSymmetryMake, {Int(3), Int(1)}), &ok);
    for (int v = 0; v < 15; ++v) {
        if (v % 5 == 2) continue;  // the plane column has no partner
        const Point3 p = start[static_cast<size_t>((v / 5) * 5 + 4 - v % 5)];
        EXPECT_TRUE(Near(m.P(v), Point3(-p.x, p.y, p.z), 0.0f)) << v;
    }
    EXPECT_EQ(Call(MeshWSymmetryMake, {Int(5), Int(1)}), &ok);
    EXPECT_EQ(Positions(m), start);
}

// A map that is not mutual: vertex 2 lies just beside vertex 1, so both mirror onto vertex 0,
// while 0 takes the lower-numbered 1. Modes 1 and 2 read each vertex's own partner; the flip
// swaps the pair 0-1 once and leaves 2, whose partner is already changed.
TEST_P(SymmetryToolTest, MakeFollowsAMapThatIsNotMutual) {
    struct Case {
        const char* name;
        int mode;
        std::vector<Point3> want;
    };
    const Point3 p0(-1.0f, 0.0f, 0.1f), p1(1.0f, 0.0f, 0.2f), p2(1.005f, 0.0f, 0.3f), p3(0.0f, 5.0f, 0.0f);
    const std::vector<Case> cases = {
        {"mode 1", 1, {{-1.0f, 0.0f, 0.2f}, p1, p2, p3}},
        {"mode 2", 2, {p0, {1.0f, 0.0f, 0.1f}, {1.0f, 0.0f, 0.1f}, p3}},
        {"flip", 3, {{-1.0f, 0.0f, 0.2f}, {1.0f, 0.0f, 0.1f}, p2, p3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh g;
        ASSERT_TRUE(g.Build({{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.005f, 0.0f, 0.0f}, p3}, {{0, 1, 3}, {1, 2, 3}}));
        MNMesh& m = BuildAt(g, 1);
        EXPECT_EQ(IntOf(Gather(1, 0.01f)), 1);
        EXPECT_EQ(MapOf(), (std::vector<int>{1, 0, 0, -1}));
        SetPos(m, 0, p0);
        SetPos(m, 1, p1);
        SetPos(m, 2, p2);
        EXPECT_EQ(Call(MeshWSymmetryMake, {Int(c.mode), Int(1)}), &ok);
        for (int v = 0; v < 4; ++v) EXPECT_TRUE(Near(m.P(v), c.want[static_cast<size_t>(v)], 0.0f)) << v;
    }
}

// Mode 0 moves nothing but runs the write-back; a vertex count that does not fit the map, or an
// axis outside 1-3, is undefined and moves nothing.
TEST_P(SymmetryToolTest, MakeWithNothingToDoOrAMismatch) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(CentredGrid(), 1, true);
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(Call(MeshWSymmetryMake, {Int(1), Int(1)}), &undefined);  // no gather yet
    EXPECT_EQ(IntOf(Gather(1, 0.01f)), 3);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWSymmetryMake, {Int(0), Int(1)}), &ok);
    EXPECT_EQ(Positions(m), start);
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 0, true));
    for (int axis : {0, 4}) EXPECT_EQ(Call(MeshWSymmetryMake, {Int(1), Int(axis)}), &undefined);

    MNMesh& other = BuildAt(MakeQuadGrid(2, 2), 1);
    const std::vector<Point3> otherStart = Positions(other);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWSymmetryMake, {Int(3), Int(1)}), &undefined);
    EXPECT_EQ(Positions(other), otherStart);
    EXPECT_EQ(WriteProtocol(), std::vector<std::string>{});
}

TEST_P(SymmetryToolTest, MakeIsUndoneInOneStep) {
    MNMesh& m = BuildAt(CentredGrid(), 1);
    EXPECT_EQ(IntOf(Gather(1, 0.01f)), 3);
    SetPos(m, 4, Point3(2.0f, -1.0f, 3.0f));
    const std::vector<Point3> start = Positions(m);
    HostCtlBeginHold();
    EXPECT_EQ(Call(MeshWSymmetryMake, {Int(1), Int(1)}), &ok);
    EXPECT_TRUE(Near(m.P(0), Point3(-2.0f, -1.0f, 3.0f), 0.0f));
    HostCtlAcceptHold("mirror");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Positions(m), start);
}

TEST_P(SymmetryToolTest, CopyAndPasteRoundTrip) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(2, 2), 1);
    SelectFlags(m, 1, {1, 4, 8});
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(Call(MeshWSymmetryCopy), &ok);
    EXPECT_EQ(Positions(m), start);
    for (int v : {1, 4, 8, 0}) SetPos(m, v, m.P(v) + Point3(0.3f, 0.0f, 1.0f));
    const std::vector<Point3> edited = Positions(m);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWSymmetryPaste), &ok);
    for (int v = 0; v < m.numv; ++v) {
        const bool copied = v == 1 || v == 4 || v == 8;
        EXPECT_EQ(m.P(v), copied ? start[static_cast<size_t>(v)] : edited[static_cast<size_t>(v)]) << v;
    }
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 3, false));

    // Another object with the same vertex count takes the positions by vertex index.
    MNMesh g = MakeQuadGrid(2, 2);
    for (auto& v : g.v) v.p = v.p * 10.0f;
    MNMesh& other = BuildAt(g, 1);
    EXPECT_EQ(Call(MeshWSymmetryPaste), &ok);
    for (int v : {1, 4, 8}) EXPECT_EQ(other.P(v), start[static_cast<size_t>(v)]) << v;
    EXPECT_EQ(other.P(0), Point3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(other.P(2), Point3(20.0f, 0.0f, 0.0f));

    // Another vertex count: undefined, nothing written.
    MNMesh& bigger = BuildAt(MakeQuadGrid(3, 2), 1);
    const std::vector<Point3> biggerStart = Positions(bigger);
    EXPECT_EQ(Call(MeshWSymmetryPaste), &undefined);
    EXPECT_EQ(Positions(bigger), biggerStart);
}

TEST_P(SymmetryToolTest, PasteWithoutCopiedPositionsIsUndefined) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(2, 2), 1);
    EXPECT_EQ(Call(MeshWSymmetryPaste), &undefined);  // never copied
    SelectFlags(m, 1, {});
    EXPECT_EQ(Call(MeshWSymmetryCopy), &ok);
    const std::vector<Point3> start = Positions(m);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWSymmetryPaste), &undefined);  // copied with nothing selected
    EXPECT_EQ(Positions(m), start);
    EXPECT_EQ(WriteProtocol(), std::vector<std::string>{});
}

FLOWTEST_BOTH_KINDS(SymmetryToolTest);

}  // namespace
