// Loop placing and sliding rules that the drag tests leave open: the selection a placed loop
// leaves, and which side the slide collect gives its first side neighbour, on meshes numbered so
// that no lucky order decides.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "drag_testing.h"

namespace {

using namespace dragtest;

class PlaceLoopSelectionTest : public DrawingToolTest {};

// Placing a loop leaves exactly the new loop's edges selected: the host's connect selects the
// edges it adds, and the corner- and end-loop builders read that selection to find the new edges.
TEST_P(PlaceLoopSelectionTest, LeavesTheNewLoopSelected) {
    MNMesh& m = BuildAt(MakeCylinder(8, 1, false), 2);
    SelectFlags(m, 2, {EdgeOf(m, 0, 1), EdgeOf(m, 9, 10)});
    const int numv = m.numv, nume = m.nume;
    const int e = EdgeOf(m, 0, 8);
    const Point3 a = m.P(0), b = m.P(8);
    EXPECT_EQ(Call(MeshWPlaceLoop, {Int(e + 1), new Point3Value(a + (b - a) * 0.5f)}), &ok);
    ASSERT_EQ(m.numv, numv + 8);
    std::vector<int> loop;  // the edges joining two cuts
    for (int i = nume; i < m.nume; ++i) {
        const MNEdge& ed = m.e[static_cast<size_t>(i)];
        if (ed.v1 >= numv && ed.v2 >= numv) loop.push_back(i);
    }
    ASSERT_EQ(loop.size(), 8u);
    EXPECT_EQ(Selected(m, 2), loop);
    ExpectSound();
}

FLOWTEST_BOTH_KINDS(PlaceLoopSelectionTest);

class SlideSideTest : public DrawingToolTest {};

// The 4 x 2 grid of 10-unit quads with its middle row (y = 10) slid, numbered against the
// grain: the top row's vertices are numbered first and the bottom row's last, the columns
// shuffled, and the bottom row's faces listed first. So the anchor's lower-numbered side
// neighbour lies above it, while the first cross edge of the first loop vertex, which seeds the
// first side set, lies below: the first side neighbour's side is the second set.
const int kRowBase[3] = {10, 5, 0};  // bottom, loop, top
const int kColumn[5] = {3, 0, 4, 1, 2};
int ShuffledVert(int i, int j) { return kRowBase[j] + kColumn[i]; }

MNMesh ShuffledGrid() {
    auto vert = ShuffledVert;
    std::vector<Point3> points(15);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i)
            points[static_cast<size_t>(vert(i, j))] = Point3(10.0f * i, 10.0f * j, 0.0f);
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < 2; ++j)
        for (int i : {2, 0, 3, 1}) faces.push_back({vert(i, j), vert(i + 1, j), vert(i + 1, j + 1), vert(i, j + 1)});
    MNMesh m;
    std::string error;
    if (!m.Build(points, faces, &error)) ADD_FAILURE() << error;
    return m;
}

// The mouse above or below the anchor (column 2 of the loop, on screen at (448, 176)) takes
// every loop vertex toward the row on the mouse's side, by the same share of the way.
TEST_P(SlideSideTest, TheLoopFollowsTheMouseOnAShuffledNumbering) {
    MNMesh& m = BuildAt(ShuffledGrid(), 2);
    std::vector<int> loopEdges, loopVerts;
    for (int i = 0; i < 4; ++i) loopEdges.push_back(EdgeOf(m, ShuffledVert(i, 1), ShuffledVert(i + 1, 1)));
    for (int i = 0; i < 5; ++i) loopVerts.push_back(ShuffledVert(i, 1));
    struct Case {
        int mouseY;
        float rowY;  // of every loop vertex after the slide
    };
    // U = |1 - d| / 64 for the pixel distance d of the mouse from the anchor's line.
    for (const Case& c : {Case{150, 10.0f + 10.0f * 25.0f / 64.0f}, Case{208, 10.0f - 10.0f * 31.0f / 64.0f}}) {
        SCOPED_TRACE(c.mouseY);
        SelectFlags(m, 2, loopEdges);
        const std::vector<Point3> start = Positions(m);
        MouseAt(448, 176);
        ASSERT_EQ(Call(MeshWSlideLoopCollect), &true_value);
        EXPECT_EQ(ResultPoint(Call(MeshWGetSlideVert)), Point3(20.0f, 10.0f, 0.0f));
        MouseAt(448, c.mouseY);
        EXPECT_EQ(Call(MeshWSlideLoop, {Bool(false)}), &ok);
        for (int v : loopVerts) EXPECT_TRUE(Near(m.P(v), Point3(start[v].x, c.rowY, 0.0f), 1e-4f)) << v << " " << Str(m.P(v));
        EXPECT_EQ(Call(MeshWSlideReset), &ok);
        for (int v = 0; v < m.numv; ++v) SetPos(m, v, start[static_cast<size_t>(v)]);
    }
    ExpectSound();
}

FLOWTEST_BOTH_KINDS(SlideSideTest);

}  // namespace
