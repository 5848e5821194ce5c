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

}  // namespace
