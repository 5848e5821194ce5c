// The edge-chain framework of the loop-shaping tools: chain vertex order, segment lengths, the
// proposal accumulator, and the shared skeleton (frame, selection growth, chains, vertex
// write-back with its failure report, undo) through the six tools.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/execute.h"
#include "host/undo/hold.h"
#include "hostctl/hostctl.h"
#include "hostctl/script.h"
#include "loops/chains.h"
#include "loops/chain_testing.h"
#include "loops/loops.h"
#include "host_trace_scope.h"

using namespace loops_detail;

namespace {

using namespace chaintest;

// ---- OrderChainVertices -----------------------------------------------------------------------

// The 2 x 2 grid (MakeQuadGrid(2, 2)):
//
//      6 --e8-- 7 --e11- 8
//      |        |        |
//      e9       e7       e10
//      |        |        |
//      3 --e2-- 4 --e6-- 5
//      |        |        |
//      e3       e1       e5
//      |        |        |
//      0 --e0-- 1 --e4-- 2
//
// MakeCylinder(4, 2, false), middle ring 4..7: edges 4-5 e2, 5-6 e6, 6-7 e9, 7-4 e11.
struct OrderCase {
    const char* name;
    std::function<MNMesh()> mesh;
    std::vector<int> edges;
    std::vector<int> want;
    int closed;
};

class OrderChainVerticesTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderChainVerticesTest, WalksTheChain) {
    const OrderCase& c = GetParam();
    const MNMesh m = c.mesh();
    int closed = -1;
    const Tab<int> list = OrderChainVertices(m, EdgeSet(m, c.edges), closed);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.want);
    EXPECT_EQ(closed, c.closed);
}

MNMesh Grid22() { return MakeQuadGrid(2, 2); }
MNMesh Ring4() { return MakeCylinder(4, 2, false); }

INSTANTIATE_TEST_SUITE_P(
    Chains, OrderChainVerticesTest,
    ::testing::Values(
        // Open run 2-1-4-3: from its lowest-index end to the other end.
        OrderCase{"OpenRunFromLowestEnd", Grid22, {4, 1, 2}, {2, 1, 4, 3}, 0},
        // Closed loop: starts at 4 and leaves along its higher-index chain edge (e11 to 7).
        OrderCase{"ClosedLoopLeavesByHigherEdge", Ring4, {2, 6, 9, 11}, {4, 7, 6, 5}, 1},
        OrderCase{"SingleEdge", Grid22, {7}, {4, 7}, 0},
        // Vertex 4 has three chain edges: the walk takes e7 and stops at 7, which fills the list.
        OrderCase{"BranchEndsInRepetitions", Grid22, {2, 6, 7}, {3, 4, 7, 7}, 0},
        // A loop with a tail has one end only: walked as closed from its lowest vertex; vertex 1
        // is never reached.
        OrderCase{"LoopWithTailCountsAsClosed", Grid22, {0, 1, 2, 3, 6}, {0, 3, 4, 5, 5}, 1},
        OrderCase{"EmptyChain", Grid22, {}, {}, 1}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// ---- ChainSegmentLengths ----------------------------------------------------------------------

// Bottom row 0..3 of MakeQuadGrid(3, 1) moved to x = 0, 1, 3, 6.
struct LengthCase {
    const char* name;
    int halfSpan;
    std::vector<int> marked;
    float totalIn;
    std::vector<float> want;
    float wantTotal;
};

class ChainSegmentLengthsTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ChainSegmentLengthsTest, MeasuresSegments) {
    const LengthCase& c = GetParam();
    MNMesh m = MakeQuadGrid(3, 1);
    const float xs[4] = {0.0f, 1.0f, 3.0f, 6.0f};
    for (int i = 0; i < 4; ++i) SetPos(m, i, Point3(xs[i], 0.0f, 0.0f));
    BitArray marked(m.numv);
    for (int v : c.marked) marked.Set(v);
    Tab<int> list;
    for (int v : {0, 1, 2, 3}) list.Append(v);
    float total = c.totalIn;
    const Tab<float> got = ChainSegmentLengths(m, list, total, marked, c.halfSpan);
    ASSERT_EQ(got.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(got[i], c.want[static_cast<size_t>(i)]) << "segment " << i;
    EXPECT_FLOAT_EQ(total, c.wantTotal);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ChainSegmentLengthsTest,
    ::testing::Values(
        // Both segments beside the marked vertex 1 take half the chord 0..3.
        LengthCase{"HalfSpanBesideMarked", 1, {1}, 0.0f, {1.5f, 1.5f, 3.0f}, 6.0f},
        LengthCase{"PlainWithoutHalfSpan", 0, {1}, 0.0f, {1.0f, 2.0f, 3.0f}, 6.0f},
        LengthCase{"HalfSpanBesideMarkedTwo", 1, {2}, 0.0f, {1.0f, 2.5f, 2.5f}, 6.0f},
        // Both ends of segment 1 marked: the rule of its first vertex comes first (the chord
        // 0..3 around vertex 1, not the chord 1..6 around vertex 2).
        LengthCase{"FirstVertexRuleComesFirst", 1, {1, 2}, 0.0f, {1.5f, 1.5f, 2.5f}, 5.5f},
        // The chain's first and last entries never trigger the rule.
        LengthCase{"MarkedEndsArePlain", 1, {0, 3}, 0.0f, {1.0f, 2.0f, 3.0f}, 6.0f},
        LengthCase{"TotalIsAddedTo", 0, {}, 10.0f, {1.0f, 2.0f, 3.0f}, 16.0f}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST(ChainSegmentLengthsTest, ShortListsHaveNoSegments) {
    const MNMesh m = MakeQuadGrid(1, 1);
    Tab<int> one;
    one.Append(2);
    float total = 0.0f;
    EXPECT_EQ(ChainSegmentLengths(m, one, total, BitArray(), 1).Count(), 0);
    EXPECT_EQ(ChainSegmentLengths(m, Tab<int>(), total, BitArray(), 0).Count(), 0);
    EXPECT_EQ(total, 0.0f);
}

// ---- PositionAccumulator ----------------------------------------------------------------------

TEST(PositionAccumulatorTest, AveragesFiniteProposalsOfChainVertices) {
    const MNMesh m = MakeQuadGrid(2, 2);
    PositionAccumulator acc(m, MakeBits(m.numv, {1, 2, 5}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    acc.Propose(1, Point3(1.0f, 0.0f, 0.0f));
    acc.Propose(1, Point3(3.0f, 0.0f, 0.0f));
    acc.Propose(2, Point3(nan, 0.0f, 0.0f));   // dropped: vertex 2 keeps its place
    acc.Propose(5, Point3(0.0f, inf, 0.0f));   // dropped
    acc.Propose(5, Point3(0.0f, 1.0f, 0.0f));
    acc.Propose(7, Point3(9.0f, 9.0f, 9.0f));  // not a chain vertex
    ASSERT_NE(acc.Find(1), nullptr);
    EXPECT_EQ(acc.Find(1)->count, 2.0f);
    EXPECT_EQ(acc.Find(2)->count, 0.0f);
    EXPECT_EQ(acc.Find(7), nullptr);
    const std::vector<VertexMove> moves = acc.Means();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].vert, 1);
    EXPECT_TRUE(Near(moves[0].pos, Point3(2.0f, 0.0f, 0.0f), 0.0f));
    EXPECT_EQ(moves[1].vert, 5);
    EXPECT_TRUE(Near(moves[1].pos, Point3(0.0f, 1.0f, 0.0f), 0.0f));
}

// ---- the skeleton through the tools -----------------------------------------------------------

struct Tool {
    const char* name;
    PrimitiveFn fn;
    bool takesEven;
};
const Tool kTools[] = {
    {"MeshWSpaceLoop", MeshWSpaceLoop, false},   {"MeshWCurveLoop", MeshWCurveLoop, true},
    {"MeshWStraightLoop", MeshWStraightLoop, true}, {"MeshWCircleLoop", MeshWCircleLoop, false},
    {"MeshWRelaxLoop", MeshWRelaxLoop, false},   {"MeshWSmoothLoop", MeshWSmoothLoop, false},
};

std::vector<Value*> ToolArgs(const Tool& t, bool acrossNgons, bool expandFirst) {
    std::vector<Value*> a = {Bool(acrossNgons), Bool(expandFirst)};
    if (t.takesEven) a.push_back(Bool(true));
    return a;
}

class ChainSkeletonTest : public ChainToolTest {};

TEST_P(ChainSkeletonTest, NoEditedObjectGivesUndefinedBeforeAnyArgument) {
    HostTraceScope hostTrace;
    BuildWith(MakeQuadGrid(4, 2), PathEdges(MakeQuadGrid(4, 2), GridRow(4, 1)));
    HostCtlSetEditObject(nullptr);
    const std::vector<Point3> before = Positions(Mesh());
    for (const Tool& t : kTools) {
        SCOPED_TRACE(t.name);
        // Wrong types everywhere: no conversion error without an object.
        std::vector<Value*> bad = {new String("x"), new String("y"), new String("z")};
        EXPECT_EQ(Call(t.fn, bad), &undefined);
    }
    EXPECT_EQ(Positions(Mesh()), before);
    EXPECT_EQ(VertexWrites(), 0);
}

TEST_P(ChainSkeletonTest, WrongArgumentTypeIsTheHostsConversionError) {
    HostTraceScope hostTrace;
    const MNMesh grid = MakeQuadGrid(4, 2);
    BuildWith(grid, PathEdges(grid, GridRow(4, 1)));
    for (const Tool& t : kTools) {
        SCOPED_TRACE(t.name);
        std::vector<Value*> badFirst = {new String("x"), Bool(false), Bool(true)};
        EXPECT_THROW(Call(t.fn, badFirst), ConversionError);
        std::vector<Value*> badSecond = {Bool(false), new String("y"), Bool(true)};
        EXPECT_THROW(Call(t.fn, badSecond), ConversionError);
    }
    EXPECT_EQ(VertexWrites(), 0);
}

TEST_P(ChainSkeletonTest, NoSelectedEdgeGivesUndefinedAndWritesNothing) {
    HostTraceScope hostTrace;
    BuildWith(MakeQuadGrid(3, 3), {}, {5}, /*openHold=*/true);
    for (const Tool& t : kTools) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(Call(t.fn, ToolArgs(t, false, false)), &undefined);
    }
    EXPECT_EQ(VertexWrites(), 0);
    EXPECT_EQ(SelectRecords(), 0);
    EXPECT_EQ(VertRecords(), 0);
}

TEST_P(ChainSkeletonTest, NoSelectedEdgeWithExpandFirstWritesTheEmptySelection) {
    HostTraceScope hostTrace;
    BuildWith(MakeQuadGrid(3, 3), {}, {}, /*openHold=*/true);
    EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(false), Bool(true)}), &undefined);
    EXPECT_EQ(VertexWrites(), 0);
    if (IsModifier()) {
        EXPECT_EQ(TraceCount("SetModifierSelection 2"), 1);
        EXPECT_EQ(SelectRecords(), 0);
    } else {
        EXPECT_EQ(SelectRecords(), 2);  // the tool's own and ApplySelection's
    }
    EXPECT_EQ(VertRecords(), 0);
}

// A 4 x 4 grid with row 2 and column 2 selected, crossing at vertex (2, 2). The row's vertex
// (1, 2) is lifted to z = 1. Relax proposals from the positions before the call:
//   (1, 2) on the row: 0.25 (0,2,0) + 0.5 (1,2,1) + 0.25 (2,2,0) = (1, 2, 0.5);
//   (2, 2) on the row: 0.25 (1,2,1) + 0.5 (2,2,0) + 0.25 (3,2,0) = (2, 2, 0.25);
//   (2, 2) on the column: its neighbours are flat, (2, 2, 0);
// so the crossing vertex lands at the mean, (2, 2, 0.125).
TEST_P(ChainSkeletonTest, CrossingChainsAverageTheSharedVertex) {
    MNMesh grid = MakeQuadGrid(4, 4);
    SetPos(grid, GridVert(4, 1, 2), Point3(1.0f, 2.0f, 1.0f));
    std::vector<int> edges = PathEdges(grid, GridRow(4, 2));
    for (int e : PathEdges(grid, GridColumn(4, 4, 2))) edges.push_back(e);
    MNMesh& m = BuildWith(grid, edges);
    EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(false), Bool(false)}), &ok);
    EXPECT_TRUE(Near(m.P(GridVert(4, 2, 2)), Point3(2.0f, 2.0f, 0.125f)));
    EXPECT_TRUE(Near(m.P(GridVert(4, 1, 2)), Point3(1.0f, 2.0f, 0.5f)));
    EXPECT_TRUE(Near(m.P(GridVert(4, 2, 1)), Point3(2.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(Near(m.P(GridVert(4, 0, 2)), Point3(0.0f, 2.0f, 0.0f)));  // an open end
    ExpectSound();
}

TEST_P(ChainSkeletonTest, ExpandFirstGrowsToLoopsAndWritesWithoutRefresh) {
    HostTraceScope hostTrace;
    const MNMesh grid = MakeQuadGrid(4, 2);
    MNMesh& m = BuildWith(grid, {EdgeOf(grid, GridVert(4, 1, 1), GridVert(4, 2, 1))}, {}, true);
    EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(false), Bool(true)}), &ok);
    EXPECT_EQ(SelectedEdges(m), EdgeSet(m, PathEdges(m, GridRow(4, 1))));
    if (IsModifier()) {
        EXPECT_EQ(TraceCount("SetModifierSelection 2"), 1);
        EXPECT_EQ(TraceCount("RefreshPolyModifier"), 0);
        EXPECT_EQ(SelectRecords() + VertRecords(), 0);
    } else {
        EXPECT_EQ(SelectRecords(), 2);
        EXPECT_EQ(VertRecords(), 1);
        // The only refresh ends the vertex write-back.
        EXPECT_EQ(TraceWithPrefix("RefreshPolyObject").size(), 1u);
        EXPECT_LT(TraceIndexOf("NotifyPolyChanged 16"), TraceIndexOf("NotifyPolyChanged 2"));
    }
}

// A 4 x 2 grid whose cells are merged in pairs into hexagons: vertex (i, j) = 5 j + i. Every
// inner edge (the row y = 1 and the column x = 2) lies between two hexagons, so the host's loop
// of any of them stops at once.
int HexVert(int i, int j) { return 5 * j + i; }
MNMesh HexPairs() {
    std::vector<Point3> pts;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 4; ++i) pts.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; i += 2)
            faces.push_back({HexVert(i, j), HexVert(i + 1, j), HexVert(i + 2, j), HexVert(i + 2, j + 1),
                             HexVert(i + 1, j + 1), HexVert(i, j + 1)});
    MNMesh hex;
    EXPECT_TRUE(hex.Build(pts, faces));
    return hex;
}

// From the edge (0, 1)-(1, 1) the host's loop stops at once (vertex (1, 1) has two edges);
// across n-gons it spreads over all six inner edges.
TEST_P(ChainSkeletonTest, ExpandFirstAcrossNgonsFollowsTheNgonRegion) {
    const MNMesh hex = HexPairs();
    auto vid = HexVert;
    const int seed = EdgeOf(hex, vid(0, 1), vid(1, 1));
    const std::vector<int> region = {seed,
                                     EdgeOf(hex, vid(1, 1), vid(2, 1)),
                                     EdgeOf(hex, vid(2, 1), vid(3, 1)),
                                     EdgeOf(hex, vid(3, 1), vid(4, 1)),
                                     EdgeOf(hex, vid(2, 0), vid(2, 1)),
                                     EdgeOf(hex, vid(2, 1), vid(2, 2))};
    for (bool across : {false, true}) {
        SCOPED_TRACE(across ? "across n-gons" : "host loops");
        MNMesh& m = BuildWith(hex, {seed});
        EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(across), Bool(true)}), &ok);
        EXPECT_EQ(SelectedEdges(m), EdgeSet(m, across ? region : std::vector<int>{seed}));
        ExpectSound();
    }
}

// The selected row y = 1 of the hexagon pairs, its inner vertices at heights 1, 0, 1. With the
// host's loops every edge is a chain of its own, two ends that stay; across n-gons the row is
// one chain of five, and relax pulls each inner vertex to height 0.5.
TEST_P(ChainSkeletonTest, AcrossNgonsAlsoSplitsTheChains) {
    MNMesh hex = HexPairs();
    const float z[5] = {0, 1, 0, 1, 0};
    for (int i = 0; i <= 4; ++i) SetPos(hex, HexVert(i, 1), Point3(static_cast<float>(i), 1.0f, z[i]));
    std::vector<int> row;
    for (int i = 0; i <= 4; ++i) row.push_back(HexVert(i, 1));
    for (bool across : {false, true}) {
        SCOPED_TRACE(across ? "across n-gons" : "host loops");
        MNMesh& m = BuildWith(hex, PathEdges(hex, row));
        EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(across), Bool(false)}), &ok);
        for (int i = 0; i <= 4; ++i) {
            const bool inner = i > 0 && i < 4;
            const float want = across && inner ? 0.5f : z[i];
            EXPECT_TRUE(Near(m.P(HexVert(i, 1)), Point3(static_cast<float>(i), 1.0f, want))) << i;
        }
    }
}

// No level test: the selected edges are shaped whatever the mesh's selection level.
TEST_P(ChainSkeletonTest, ShapesTheSelectedEdgesAtEveryLevel) {
    MNMesh grid = MakeQuadGrid(4, 2);
    const float z[5] = {0, 1, 0, 1, 0};
    for (int i = 0; i <= 4; ++i) SetPos(grid, GridVert(4, i, 1), Point3(static_cast<float>(i), 1.0f, z[i]));
    for (int level : {MNM_SL_OBJECT, MNM_SL_VERTEX, MNM_SL_FACE}) {
        SCOPED_TRACE(level);
        MNMesh& m = BuildWith(grid, PathEdges(grid, GridRow(4, 1)));
        m.selLevel = level;
        EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(false), Bool(false)}), &ok);
        for (int i = 1; i < 4; ++i)
            EXPECT_TRUE(Near(m.P(GridVert(4, i, 1)), Point3(static_cast<float>(i), 1.0f, 0.5f))) << i;
    }
}

TEST_P(ChainSkeletonTest, WithoutExpandFirstTheSelectionStays) {
    HostTraceScope hostTrace;
    const MNMesh grid = MakeQuadGrid(4, 2);
    const std::vector<int> one = {EdgeOf(grid, GridVert(4, 1, 1), GridVert(4, 2, 1))};
    MNMesh& m = BuildWith(grid, one, {}, true);
    EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(false), Bool(false)}), &ok);
    EXPECT_EQ(SelectedEdges(m), EdgeSet(m, one));
    EXPECT_EQ(TraceCount("SetModifierSelection"), 0);
    EXPECT_EQ(SelectRecords(), 0);
    EXPECT_EQ(VertRecords(), IsModifier() ? 0 : 1);
}

// Relax of the evenly spaced row 1 of a 4 x 2 grid proposes every vertex's own place: five
// writes, in increasing vertex order.
TEST_P(ChainSkeletonTest, VertexWriteBackProtocol) {
    HostTraceScope hostTrace;
    const MNMesh grid = MakeQuadGrid(4, 2);
    HostCtlSetVertexWriteModeSetting(7);
    BuildWith(grid, PathEdges(grid, GridRow(4, 1)), {}, true);
    EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(false), Bool(false)}), &ok);
    if (IsModifier()) {
        const std::vector<std::string> writes = TraceWithPrefix("SetModifierVertexPosition");
        ASSERT_EQ(writes.size(), 5u);
        const char* want[] = {"#{6}", "#{7}", "#{8}", "#{9}", "#{10}"};  // 1-based 5..9
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(writes[i].find(std::string("SetModifierVertexPosition ") + want[i] + " "), 0u) << writes[i];
            EXPECT_NE(writes[i].find(" mode 4"), std::string::npos) << writes[i];
        }
        // Suspended just before the second write, resumed just before the last.
        const int w1 = TraceIndexOf(writes[1]), w4 = TraceIndexOf(writes[4]);
        const int suspend = TraceIndexOf("Hold::Suspend"), resume = TraceIndexOf("Hold::Resume");
        EXPECT_EQ(suspend, w1 - 1);
        EXPECT_EQ(resume, w4 - 1);
        EXPECT_GT(TraceIndexOf("CommitPolyModifier 0"), w4);
        EXPECT_EQ(TraceCount("RefreshPolyModifier"), 0);
        EXPECT_EQ(HostCtlVertexWriteModeSetting(), 7);
        EXPECT_EQ(VertRecords(), 0);
    } else {
        EXPECT_EQ(VertRecords(), 1);
        const int notify = TraceIndexOf("NotifyPolyChanged 2");
        ASSERT_GE(notify, 0);
        EXPECT_GT(TraceIndexOf("RefreshPolyObject", notify), notify);
    }
    EXPECT_FALSE(theHold.IsSuspended());
}

// Only the modifier's writes can fail.
class ChainWriteFailureTest : public ChainToolTest {};

// The square loop of MakeCylinder(4, 2) at (+-1, +-1, 1): relax halves each corner's distance
// from the centre. The modifier's second write fails.
TEST_P(ChainWriteFailureTest, FailingModifierWriteIsReportedAndTheCallGoesOn) {
    HostTraceScope hostTrace;
    MNMesh ring = MakeCylinder(4, 2, false);
    const Point3 corners[4] = {{1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}};
    for (int k = 0; k < 4; ++k) SetPos(ring, 4 + k, corners[k]);
    HostCtlSetVertexWriteModeSetting(3);
    MNMesh& m = BuildWith(ring, PathEdges(ring, CylinderRing(4, 1), true), {}, true);
    HostCtlListenerClear();
    HostCtlFailModifierVertexWrite(2);
    EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(false), Bool(false)}), &ok);
    EXPECT_EQ(HostCtlListenerText(), "Error in setvert\n");
    EXPECT_EQ(HostCtlVertexWriteModeSetting(), 3);
    EXPECT_FALSE(theHold.IsSuspended());
    EXPECT_EQ(TraceCount("SetModifierVertexPosition"), 2);  // the failing one is the last made
    EXPECT_EQ(TraceCount("CommitPolyModifier"), 0);
    EXPECT_EQ(TraceCount("CancelPolyModifier"), 1);
    // The first write is dropped with the failure: every corner keeps its place.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(m.P(4 + k), corners[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(ModifierOnly, ChainWriteFailureTest,
                         ::testing::Values(HostCtlEditKind::kEditPolyModifier), EditKindParamName);

TEST_P(ChainSkeletonTest, UndoRestoresAShapingCallAndRedoRepeatsIt) {
    MNMesh ring = MakeCylinder(4, 2, false);
    const Point3 corners[4] = {{1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}};
    for (int k = 0; k < 4; ++k) SetPos(ring, 4 + k, corners[k]);
    MNMesh& m = BuildWith(ring, PathEdges(ring, CylinderRing(4, 1), true), {}, true);
    const std::vector<Point3> before = Positions(m);
    EXPECT_EQ(Call(MeshWRelaxLoop, {Bool(false), Bool(false)}), &ok);
    HostCtlAcceptHold("Relax Loop");
    const std::vector<Point3> after = Positions(m);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Near(after[static_cast<size_t>(4 + k)], corners[k] * 0.5f + Point3(0.0f, 0.0f, 0.5f)));
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Positions(m), before);
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(Positions(m), after);
}

TEST_P(ChainSkeletonTest, RunsFromScriptText) {
    MNMesh ring = MakeCylinder(4, 2, false);
    const Point3 corners[4] = {{1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}};
    for (int k = 0; k < 4; ++k) SetPos(ring, 4 + k, corners[k]);
    MNMesh& m = BuildWith(ring, PathEdges(ring, CylinderRing(4, 1), true));
    Value* result = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWRelaxLoop false false", false, &result));
    EXPECT_EQ(result, &ok);
    EXPECT_TRUE(Near(m.P(6), Point3(-0.5f, -0.5f, 1.0f)));
    // The line tools refuse a closed chain: undefined, nothing moves.
    const std::vector<Point3> relaxed = Positions(m);
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWStraightLoop false false true", false, &result));
    EXPECT_EQ(result, &undefined);
    EXPECT_EQ(Positions(m), relaxed);
    // A wrong argument type reaches the script as an error.
    EXPECT_FALSE(ExecuteMAXScriptScript("MeshWRelaxLoop \"no\" false", true, &result));
}

CHAINTEST_BOTH_KINDS(ChainSkeletonTest);

}  // namespace
