// Element numbers outside the mesh, down to the most negative and up to the largest integer, for
// every drawing tool that takes a vertex, edge or face number: each answers its "no element"
// result and changes nothing on either kind of object. (The sanitizer build also checks that no
// number overflows on its way to an index.)
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "drawing_testing.h"
#include "hostctl/hostctl.h"

namespace {

using namespace drawtest;

class ElementNumbersTest : public DrawingTest {};

enum class Level { kVertex, kEdge, kFace };

struct NumberedTool {
    const char* name;
    PrimitiveFn fn;
    Level level;
    std::vector<Value*> (*args)(int number);  // the call's arguments around the number
    Value* none;                              // the result for a number naming no element
};

// The 2 x 2 grid: 9 vertices, 12 edges, 4 faces; the node stands at (1, 0, 0).
int CountOf(const MNMesh& m, Level level) {
    return level == Level::kVertex ? m.numv : level == Level::kEdge ? m.nume : m.numf;
}

TEST_P(ElementNumbersTest, NumbersNamingNoElementChangeNothing) {
    const std::vector<NumberedTool> tools = {
        {"GetSingleVert", MeshWGetSingleVert, Level::kVertex, [](int n) { return std::vector<Value*>{Int(n)}; },
         &undefined},
        {"GetEdgeVerts", MeshWGetEdgeVerts, Level::kEdge, [](int n) { return std::vector<Value*>{Int(n)}; },
         &undefined},
        {"GetElement", MeshWGetElement, Level::kFace, [](int n) { return std::vector<Value*>{Int(n)}; },
         &undefined},
        {"SetPaintFlow", MeshWSetPaintFlow, Level::kEdge, [](int n) { return std::vector<Value*>{Int(n)}; },
         &undefined},
        {"DivideEdge", MeshWDivideEdge, Level::kEdge,
         [](int n) { return std::vector<Value*>{Int(n), Flt(0.5f)}; }, &undefined},
        {"DeleteFace", MeshWDeleteFace, Level::kFace,
         [](int n) { return std::vector<Value*>{Int(n), Bool(true), Bool(false)}; }, &undefined},
        {"SetSingleVert", MeshWSetSingleVert, Level::kVertex,
         [](int n) { return std::vector<Value*>{Int(n), P3(1, 1, 0)}; }, &undefined},
        {"ConnectDouble", MeshWConnectDouble, Level::kEdge,
         [](int n) { return std::vector<Value*>{Int(n), Int(1), Bits(0, {})}; }, &undefined},
        {"BorderDragVert", MeshWBorderDragVert, Level::kVertex,
         [](int n) { return std::vector<Value*>{Int(n), P3(0, -1, 0)}; }, &undefined},
        {"PlaceLoop", MeshWPlaceLoop, Level::kEdge,
         [](int n) { return std::vector<Value*>{Int(n), P3(1.5f, 0, 0)}; }, &ok},
        {"PolySurf", MeshWPolySurf, Level::kEdge,
         [](int n) { return std::vector<Value*>{Int(n), Int(2), Int(2), Flt(45.0f), Int(0)}; }, &ok},
    };
    Build(MakeQuadGrid(2, 2), true);
    MouseAt(1.5f, 0.5f);
    const MeshState before = StateOf(Mesh());
    for (const NumberedTool& tool : tools) {
        const int count = CountOf(Mesh(), tool.level);
        for (int number : {INT_MIN, INT_MIN + 1, -1, 0, count + 1, INT_MAX - 1, INT_MAX}) {
            SCOPED_TRACE(std::string(tool.name) + " " + std::to_string(number));
            EXPECT_EQ(Call(tool.fn, tool.args(number)), tool.none);
            EXPECT_TRUE(StateOf(Mesh()) == before);
            EXPECT_TRUE(HostCtlHeldRecords().empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ElementNumbersTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
