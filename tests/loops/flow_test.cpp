// Flow tools: MeshWSetFlow on a cylinder, flat grids, a pole and a border loop; MeshWSetFlowVertex
// on a grid, a box corner, an isolated vertex and a vertex whose neighbours share an edge off its
// faces; selection writes, undo records and the vertex write-back on both kinds of object.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "flow_testing.h"
#include "hostctl/hostctl.h"
#include "loops/loops.h"
#include "host_trace_scope.h"

namespace {

using namespace flowtest;

class SetFlowTest : public FlowToolTest {};

// A cylinder of 12 sides (30 degrees apart) and 2 rows: the loop of vertical edges at angle 0
// runs through vertices 0, 12 and 24. Their cross neighbours lie 30 degrees either side and the
// next vertices round at 60 degrees: mid is at 0.866 from the axis, the mean prediction P at 1.220
// and the target 0.35 of the way from mid to P.
TEST_P(SetFlowTest, CylinderLoopMovesOutToTheFlowRadius) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeCylinder(12, 2, false), 2, true);
    SelectFlags(m, 2, {EdgeOf(m, 0, 12)});
    const std::vector<Point3> before = Positions(m);
    EXPECT_EQ(Call(MeshWSetFlow, {Bool(true), Bool(false)}), &ok);

    const double mid = std::cos(kPi / 6), q = std::sin(kPi / 6);
    const double P = mid + q * std::sqrt(0.5);  // each prediction continues the 60-30 chord by q
    const double radius = mid + 0.35 * (P - mid);
    EXPECT_NEAR(radius, 0.990, 5e-4);
    for (int v : {0, 12, 24}) {
        const Point3 p = m.P(v);
        EXPECT_NEAR(std::hypot(p.x, p.y), radius, 1e-5) << v;
        EXPECT_NEAR(p.y, 0.0f, 1e-6) << v;
        EXPECT_FLOAT_EQ(p.z, before[static_cast<size_t>(v)].z) << v;
    }
    EXPECT_EQ(Moved(before, Positions(m)), (std::vector<int>{0, 12, 24}));
    EXPECT_EQ(Selected(m, 2), (std::vector<int>{EdgeOf(m, 0, 12), EdgeOf(m, 12, 24)}));
    // The Editable Poly puts its own select record and ApplySelection's, then the vertex record;
    // the modifier puts none of the plug-in's.
    EXPECT_EQ(SelectRecords(), IsModifier() ? 0 : 2);
    EXPECT_EQ(VertRecords(), IsModifier() ? 0 : 1);
    std::vector<std::string> protocol = ExpectedWriteBack(IsModifier(), 3, true);
    if (!IsModifier()) protocol.insert(protocol.begin(), {"Put", "Put"});  // the two select records
    EXPECT_EQ(WriteProtocol(), protocol);
    ExpectSound();
}

// A 4 x 4 grid with column 2 pushed off the plane and sideways: each loop vertex goes back to the
// midpoint of its cross neighbours, the border ones included.
TEST_P(SetFlowTest, FlatGridLoopReturnsToTheMidpoints) {
    struct Case {
        const char* name;
        bool selectLoops;
        std::vector<int> movedRows;  // rows j whose column-2 vertex moves
    };
    const std::vector<Case> cases = {
        {"whole loop", true, {0, 1, 2, 3, 4}},
        {"one edge: only its two ends, cross edges off the whole loop", false, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh g = MakeQuadGrid(4, 4);
        for (int j = 0; j <= 4; ++j) SetPos(g, GridVert(4, 2, j), Point3(2.3f, float(j), 0.4f));
        MNMesh& m = BuildAt(g, 2);
        const int edge = EdgeOf(m, GridVert(4, 2, 1), GridVert(4, 2, 2));
        SelectFlags(m, 2, {edge});
        const std::vector<Point3> before = Positions(m);
        EXPECT_EQ(Call(MeshWSetFlow, {Bool(c.selectLoops), Bool(false)}), &ok);
        std::vector<int> want;
        for (int j : c.movedRows) want.push_back(GridVert(4, 2, j));
        EXPECT_EQ(Moved(before, Positions(m)), want);
        for (int j : c.movedRows) EXPECT_TRUE(Near(m.P(GridVert(4, 2, j)), Point3(2.0f, float(j), 0.0f), 1e-5f)) << j;
        EXPECT_EQ(Selected(m, 2), c.selectLoops ? GridColumnEdges(m, 4, 4, 2) : std::vector<int>{edge});
    }
}

// Vertices without two cross edges stay: a loop along an open border (one cross edge each) and a
// pole (four cross edges); the other end of the pole's spoke still moves.
TEST_P(SetFlowTest, BorderLoopsAndPolesStay) {
    {
        SCOPED_TRACE("border loop");
        MNMesh& m = BuildAt(MakeQuadGrid(3, 3), 2);
        SelectFlags(m, 2, {EdgeOf(m, GridVert(3, 1, 0), GridVert(3, 2, 0))});
        const std::vector<Point3> before = Positions(m);
        EXPECT_EQ(Call(MeshWSetFlow, {Bool(true), Bool(false)}), &ok);
        EXPECT_EQ(Positions(m), before);
        EXPECT_EQ(Selected(m, 2), GridRowEdges(m, 3, 0));
    }
    {
        SCOPED_TRACE("pole");
        // MakePole(5): centre 0, spoke ends 1, 3, ..., 9, quad corners 2, 4, ..., 10; the spoke
        // 0-1 stops at the pole and at the border. Vertex 1's cross neighbours are corners 2
        // and 10, which have nothing beyond them: the prediction is their midpoint.
        MNMesh& m = BuildAt(MakePole(5), 2);
        SelectFlags(m, 2, {EdgeOf(m, 0, 1)});
        const std::vector<Point3> before = Positions(m);
        EXPECT_EQ(Call(MeshWSetFlow, {Bool(false), Bool(false)}), &ok);
        EXPECT_EQ(Moved(before, Positions(m)), (std::vector<int>{1}));
        EXPECT_TRUE(Near(m.P(1), (before[2] + before[10]) * 0.5f));
    }
}

// A 2 x 2 grid with both edges of the middle column selected as the loop; the loop vertex (1, 1),
// pushed off its place, has the border vertices (0, 1) and (2, 1) as cross neighbours, three
// edges each. With quads only, every edge at a cross neighbour is a side of a cross face: no
// continuation edge, no face beyond, so both predictions are mid and the vertex goes back to
// mid. When the lower left cross face is a pentagon (an extra vertex 9 on the bottom border),
// its side (0, 0)-(0, 1) stays a candidate: the prediction at (0, 1) continues that side by Q to
// (0, 2), so P is halfway between (0, 2) and mid and the vertex ends 0.35 of the way there. The
// bottom vertex (1, 0) then has the extra vertex and (2, 0) as cross neighbours and goes to their
// midpoint; the top one is at the midpoint of its cross neighbours already.
TEST_P(SetFlowTest, CrossFacesOfFiveSidesKeepTheirEdgesAsCandidates) {
    struct Case {
        const char* name;
        bool pentagon;
        Point3 centre;  // where the loop vertex (1, 1) goes
        Point3 bottom;  // where the loop vertex (1, 0) goes
        std::vector<int> moved;
    };
    const Point3 mid(1.0f, 1.0f, 0.0f);
    const Point3 pentagonP = (Point3(0.0f, 2.0f, 0.0f) + mid) * 0.5f;
    const std::vector<Case> cases = {
        {"quads only", false, mid, Point3(1.0f, 0.0f, 0.0f), {4}},
        {"pentagon cross face", true, mid + (pentagonP - mid) * 0.35f, Point3(1.25f, 0.0f, 0.0f), {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 0 (0,0) 1 (1,0) 2 (2,0) / 3 (0,1) 4 (1,1) 5 (2,1) / 6 (0,2) 7 (1,2) 8 (2,2); 9 (0.5,0).
        std::vector<Point3> pts;
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) pts.emplace_back(float(i), float(j), 0.0f);
        pts.emplace_back(0.5f, 0.0f, 0.0f);
        pts[4] = Point3(1.3f, 0.8f, 0.2f);
        std::vector<std::vector<int>> faces = {{1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
        faces.insert(faces.begin(), c.pentagon ? std::vector<int>{0, 9, 1, 4, 3} : std::vector<int>{0, 1, 4, 3});
        MNMesh g;
        ASSERT_TRUE(g.Build(pts, faces));
        MNMesh& m = BuildAt(g, 2);
        SelectFlags(m, 2, {EdgeOf(m, 1, 4), EdgeOf(m, 4, 7)});
        const std::vector<Point3> before = Positions(m);
        EXPECT_EQ(Call(MeshWSetFlow, {Bool(false), Bool(false)}), &ok);
        EXPECT_TRUE(Near(m.P(4), c.centre, 1e-6f));
        EXPECT_TRUE(Near(m.P(1), c.bottom, 1e-6f));
        EXPECT_EQ(Moved(before, Positions(m)), c.moved);
    }
}

// A 2 x 2 grid with a face F beyond its left border, (0,0), (0,1), (0,2) and (-1,1,1), which lies
// in the plane of normal (1, 0, 1) / sqrt 2; the loop is the middle column. At the loop vertex
// (1, 1) the cross neighbour (0, 1) has three edges, all sides of its cross faces: no
// continuation edge, so its prediction follows F's plane from (0, 1) towards the other cross
// neighbour (2, 1), by Q * 1.15: t = d - (d . N) N = (0.5, 0, -0.5). The right cross neighbour has
// nothing beyond its cross faces and predicts mid. At the top vertex (1, 2) the cross neighbour
// (0, 2) has the side to (-1, 1, 1) as its continuation edge and predicts along it by Q.
TEST_P(SetFlowTest, TangentAndContinuationPredictionsThroughATiltedFace) {
    std::vector<Point3> pts;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i) pts.emplace_back(float(i), float(j), 0.0f);
    pts.emplace_back(-1.0f, 1.0f, 1.0f);
    MNMesh g;
    ASSERT_TRUE(g.Build(pts, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}, {0, 3, 6, 9}}));
    MNMesh& m = BuildAt(g, 2);
    SelectFlags(m, 2, {EdgeOf(m, 4, 7)});
    EXPECT_EQ(Call(MeshWSetFlow, {Bool(false), Bool(false)}), &ok);

    // Vertex 4: mid (1, 1, 0), Q = 1.
    const double tangentX = 0.5 * 1.15, tangentZ = -0.5 * 1.15;
    const double Px4 = (0.0 + tangentX + 1.0) * 0.5, Pz4 = tangentZ * 0.5;
    EXPECT_TRUE(Near(m.P(4), Point3(float(1.0 + 0.35 * (Px4 - 1.0)), 1.0f, float(0.35 * Pz4)), 1e-6f));
    // Vertex 7: mid (1, 2, 0), Q = 1; (0, 2) continues the line from (-1, 1, 1) by 1.
    const double r = 1.0 / std::sqrt(3.0);
    const double Px7 = (r + 1.0) * 0.5, Py7 = (2.0 + r + 2.0) * 0.5, Pz7 = -r * 0.5;
    EXPECT_TRUE(Near(m.P(7), Point3(float(1.0 + 0.35 * (Px7 - 1.0)), float(2.0 + 0.35 * (Py7 - 2.0)), float(0.35 * Pz7)), 1e-6f));
}

// Two quads under a pentagon: the edges 3-4 and 4-5 both lie between a quad and the pentagon and
// meet at vertex 4. Only across n-gons does the loop of 3-4 reach on to 4-5; with selectLoops
// true the loops become the edge selection.
TEST_P(SetFlowTest, AcrossNgonsChoosesTheLoops) {
    struct Case {
        bool acrossNgons;
        std::vector<std::pair<int, int>> loops;
    };
    const std::vector<Case> cases = {{false, {{3, 4}}}, {true, {{3, 4}, {4, 5}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acrossNgons);
        MNMesh g;
        ASSERT_TRUE(g.Build({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {2, 2, 0}},
                            {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 5, 7, 6}}));
        MNMesh& m = BuildAt(g, 2);
        SelectFlags(m, 2, {EdgeOf(m, 3, 4)});
        EXPECT_EQ(Call(MeshWSetFlow, {Bool(true), Bool(c.acrossNgons)}), &ok);
        std::vector<int> want;
        for (auto [a, b] : c.loops) want.push_back(EdgeOf(m, a, b));
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Selected(m, 2), want);
    }
}

TEST_P(SetFlowTest, NoSuitableObjectReadsNoArgument) {
    BuildAt(MakeQuadGrid(2, 2), 2);
    HostCtlSelectNodes({});
    EXPECT_EQ(Call(MeshWSetFlow, {Text("x"), Text("y")}), &undefined);
}

TEST_P(SetFlowTest, AcrossNgonsIsConvertedFirst) {
    BuildAt(MakeQuadGrid(2, 2), 2);
    try {
        Call(MeshWSetFlow, {P3(1, 2, 3), Text("zebra")});
        FAIL() << "no conversion error";
    } catch (const ConversionError& e) {
        EXPECT_NE(e.message().find("zebra"), std::string::npos) << e.message();
    }
}

FLOWTEST_BOTH_KINDS(SetFlowTest);

class SetFlowVertexTest : public FlowToolTest {};

TEST_P(SetFlowVertexTest, GridVertexGoesToItsNeighboursCentroid) {
    HostTraceScope hostTrace;
    MNMesh g = MakeQuadGrid(4, 4);
    const int v = GridVert(4, 2, 2);
    SetPos(g, v, Point3(2.4f, 1.7f, 0.9f));
    MNMesh& m = BuildAt(g, 1, true);
    SelectFlags(m, 1, {v});
    const std::vector<Point3> before = Positions(m);
    EXPECT_EQ(Call(MeshWSetFlowVertex), &ok);
    EXPECT_TRUE(Near(m.P(v), Point3(2.0f, 2.0f, 0.0f), 1e-5f));
    EXPECT_EQ(Moved(before, Positions(m)), (std::vector<int>{v}));
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 1, true));
}

// Vertices with nothing to follow keep their positions, finite, and are not written.
TEST_P(SetFlowVertexTest, VerticesWithoutPredictionStay) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        MNMesh mesh;
        int vert;
    };
    MNMesh withIsolated = MakeQuadGrid(1, 1);
    const int isolated = withIsolated.NewVert(Point3(5.0f, 5.0f, 5.0f));
    std::vector<Case> cases;
    cases.push_back({"box corner: no edge beyond its faces", MakeCube(2.0f), 0});
    cases.push_back({"isolated vertex: no neighbours", withIsolated, isolated});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildAt(c.mesh, 1);
        SelectFlags(m, 1, {c.vert});
        const std::vector<Point3> before = Positions(m);
        EXPECT_EQ(Call(MeshWSetFlowVertex), &ok);
        EXPECT_EQ(Positions(m), before);
        EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 0, false));
    }
}

// Vertex 0 with neighbours 1 (-1,0,0), 2 (1,0,0) and 3 (0,-1,0) on its two faces; the face
// (1, 2, 4) beyond adds the edge 1-2 between two neighbours (no outer end: it predicts nothing)
// and the edges 1-4 and 2-4 to vertex 4 at (0,1,0), which predict along 4->1 and 4->2.
TEST_P(SetFlowVertexTest, EdgeBetweenTwoNeighboursPredictsNothing) {
    MNMesh g;
    ASSERT_TRUE(g.Build({{0, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}}, {{0, 3, 2}, {0, 1, 3}, {1, 2, 4}}));
    MNMesh& m = BuildAt(g, 1);
    SelectFlags(m, 1, {0});
    EXPECT_EQ(Call(MeshWSetFlowVertex), &ok);
    const double cy = -1.0 / 3.0;
    const double reach = std::sqrt(1.0 + cy * cy);                // |neighbour 1 - centroid|
    const double py = -reach * std::sqrt(0.5);                    // both predictions' y
    const double y = cy + 0.35 * (py - cy);
    EXPECT_TRUE(Finite(m.P(0)));
    EXPECT_TRUE(Near(m.P(0), Point3(0.0, y, 0.0), 1e-5f));
}

FLOWTEST_BOTH_KINDS(SetFlowVertexTest);

}  // namespace
