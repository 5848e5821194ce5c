// The flow, symmetry, quadrify, rotation and hiding tools called from script text through the
// interpreter: results as the script sees them, and a wrong argument type as a script error that
// changes nothing.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow_testing.h"
#include "script/script_support.h"

namespace {

using namespace flowtest;

class FlowScriptTest : public FlowToolTest {};

TEST_P(FlowScriptTest, ToolsRunFromScriptText) {
    MNMesh g = MakeQuadGrid(4, 2);
    for (auto& v : g.v) v.p = v.p - Point3(2.0f, 1.0f, 0.0f);
    MNMesh& m = BuildAt(g, 3);
    SelectFlags(m, 3, {0});

    // The gather works on the node's Editable Poly: three vertices lie on the plane x = 0.
    ScriptRun gather = RunScript("MeshWSymmetryGather $ 1 0.01");
    ASSERT_TRUE(gather.ok) << gather.error;
    EXPECT_EQ(gather.printed, "3");

    const std::vector<Point3> start = Positions(m);
    ScriptRun poly = RunScript("MeshWGeoPoly()");
    ASSERT_TRUE(poly.ok) << poly.error;
    EXPECT_EQ(poly.printed, "OK");
    // Face 0 is already a unit square: it keeps its corners.
    for (int v = 0; v < m.numv; ++v) EXPECT_TRUE(Near(m.P(v), start[static_cast<size_t>(v)], 1e-5f)) << v;

    SetPos(m, 0, Point3(-2.0f, -1.0f, 0.7f));
    ScriptRun make = RunScript("MeshWSymmetryMake 2 1");
    ASSERT_TRUE(make.ok) << make.error;
    EXPECT_TRUE(Near(m.P(4), Point3(2.0f, -1.0f, 0.7f), 0.0f));

    ScriptRun quad = RunScript("MeshWQuadrify false true");
    ASSERT_TRUE(quad.ok) << quad.error;
    EXPECT_EQ(Selected(m, 2), std::vector<int>{});  // quads only: nothing to pick

    // A quarter turn about z of face 0's corners about their centroid, whichever the sense: each
    // corner keeps its height and its distance from the centroid and turns by 90 degrees; no
    // other vertex moves.
    const std::vector<Point3> unturned = Positions(m);
    const std::vector<int> corners = {0, 1, 5, 6};
    Point3 c;
    for (int v : corners) c += unturned[static_cast<size_t>(v)];
    c = c * 0.25f;
    ScriptRun rotate = RunScript("MeshWRotateSel 90 1 [0,0,1]");
    ASSERT_TRUE(rotate.ok) << rotate.error;
    std::vector<int> turned;
    for (int v : corners) {
        SCOPED_TRACE(v);
        const Point3 from = unturned[static_cast<size_t>(v)] - c, to = m.P(v) - c;
        EXPECT_NEAR(to.z, from.z, 1e-5);
        EXPECT_NEAR(std::hypot(to.x, to.y), std::hypot(from.x, from.y), 1e-5);
        EXPECT_NEAR(from.x * to.x + from.y * to.y, 0.0f, 1e-5);
        if (std::hypot(from.x, from.y) > 0.0f) turned.push_back(v);
    }
    EXPECT_EQ(Moved(unturned, Positions(m)), turned);
    ExpectSound();
}

TEST_P(FlowScriptTest, WrongArgumentTypeIsAScriptErrorAndChangesNothing) {
    MNMesh& m = BuildAt(MakeQuadGrid(3, 3), 1);
    SelectFlags(m, 1, {5, 6});
    const std::vector<Point3> start = Positions(m);
    ScriptRun bad = RunScript("MeshWRotateSel \"ninety\" 1 [0,0,1]");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("ninety"), std::string::npos) << bad.error;
    EXPECT_EQ(Positions(m), start);

    ScriptRun caught = RunScript("try (MeshWMultiHide false true 3) catch (#caught)");
    ASSERT_TRUE(caught.ok) << caught.error;
    EXPECT_EQ(caught.printed, "#caught");
    EXPECT_EQ(Selected(m, 1), (std::vector<int>{5, 6}));

    ScriptRun hide = RunScript("MeshWMultiHide false false false");
    ASSERT_TRUE(hide.ok) << hide.error;
    BitArray hidden;
    m.getVerticesByFlag(hidden, MN_HIDDEN);
    EXPECT_EQ(BitIndices(hidden), (std::vector<int>{5, 6}));
}

FLOWTEST_BOTH_KINDS(FlowScriptTest);

}  // namespace
