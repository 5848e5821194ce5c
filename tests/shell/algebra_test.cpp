// Selection algebra and the touching level conversions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mesh/builders.h"
#include "shell/toolkit.h"

namespace {

// Runs the set operations and the level conversions over tables of small cases and compares the
// length of each result as well as its set bit numbers. A case keeps its operands as a length plus
// a list of bit numbers, and Make turns them into a BitArray just before the call, so no case
// shares a set with another. The conversions run on a 2 x 2 quad grid built anew for each test;
// the one-element cases add a vertex that no edge or face uses. Length is checked apart from the
// bits because a set of the wrong length can still hold the right bit numbers.
struct Bits {
    // Independent of the bits listed, so that a case can pass a set shorter or longer than the
    // element count of its level.
    int size;
    std::vector<int> set;
};

BitArray Make(const Bits& b) {
    // Each listed number has to be below the length. That is why the over-long inputs further down
    // state a length of 40 or 9 instead of putting extra bits into a set of the mesh's own size.
    BitArray out(b.size);
    for (int i : b.set) out.Set(i);
    return out;
}

// ---- set algebra --------------------------------------------------------------------------------

struct AlgebraCase {
    // Becomes part of the test's name through the generator lambda, so it must be unique within
    // the table and hold nothing but letters, digits and underscores.
    const char* name;
    std::function<BitArray(const BitArray&, const BitArray&)> op;
    Bits a, b, expected;
};

class SetAlgebra : public ::testing::TestWithParam<AlgebraCase> {};

TEST_P(SetAlgebra, ResultLengthIsTheLongerAndBitsFollowTheRule) {
    const AlgebraCase& c = GetParam();
    const BitArray a = Make(c.a), b = Make(c.b);
    const BitArray r = c.op(a, b);
    EXPECT_EQ(r.GetSize(), c.expected.size);
    // Compared as vectors, so order counts: the tables list their expected numbers in ascending
    // order.
    EXPECT_EQ(BitIndices(r), c.expected.set);
    // The operands are left as they were.
    EXPECT_EQ(a, Make(c.a));
    EXPECT_EQ(b, Make(c.b));
}

// In SubtractShortFirstHasLongLength the first set has 4 bits, {0, 2, 3}, and the second has 10,
// {2, 7, 9}. Bit 2 is taken out, 7 and 9 find nothing to take out, and {0, 3} remains at length
// 10. In the opposite order of lengths, bits 5 and 9 lie past the end of the 4-bit second set and
// so survive.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetAlgebra,
    ::testing::Values(
        AlgebraCase{"CombineLongFirst", CombineSelections, {10, {2, 9}}, {4, {1}}, {10, {1, 2, 9}}},
        AlgebraCase{"CombineShortFirst", CombineSelections, {4, {1}}, {10, {2, 9}}, {10, {1, 2, 9}}},
        AlgebraCase{"SubtractShortSecondKeepsTail", SubtractSelection, {10, {1, 2, 5, 9}},
                    {4, {1, 3}}, {10, {2, 5, 9}}},
        AlgebraCase{"SubtractShortFirstHasLongLength", SubtractSelection, {4, {0, 2, 3}},
                    {10, {2, 7, 9}}, {10, {0, 3}}},
        AlgebraCase{"IntersectNothingBeyondShort", IntersectSelections, {10, {1, 2, 5, 9}},
                    {4, {1, 2, 3}}, {10, {1, 2}}},
        AlgebraCase{"IntersectShortFirst", IntersectSelections, {4, {0, 3}}, {10, {0, 3, 4, 9}},
                    {10, {0, 3}}},
        AlgebraCase{"EqualLengthsNotResized", CombineSelections, {70, {0, 64, 69}}, {70, {1, 65}},
                    {70, {0, 1, 64, 65, 69}}},
        // Operands spanning several words, the shorter ending just past a word boundary.
        AlgebraCase{"CombineAcrossWords", CombineSelections, {65, {64}}, {130, {0, 129}},
                    {130, {0, 64, 129}}},
        AlgebraCase{"SubtractAcrossWords", SubtractSelection, {130, {0, 63, 64, 127, 129}},
                    {65, {63, 64}}, {130, {0, 127, 129}}},
        AlgebraCase{"IntersectAcrossWords", IntersectSelections, {65, {0, 64}}, {200, {64, 150}},
                    {200, {64}}},
        AlgebraCase{"BothEmpty", IntersectSelections, {0, {}}, {0, {}}, {0, {}}}),
    [](const ::testing::TestParamInfo<AlgebraCase>& info) { return std::string(info.param.name); });

// ---- whole-set conversions ----------------------------------------------------------------------
// The 2 x 2 grid of MakeQuadGrid (vertex, edge and face numbers in tests/support/mesh/builders.h):
//
//      6 --e8-- 7 --e11- 8
//      e9  f2   e7  f3   e10
//      3 --e2-- 4 --e6-- 5
//      e3  f0   e1  f1   e5
//      0 --e0-- 1 --e4-- 2

using Conversion = BitArray (*)(const MNMesh&, const BitArray&);

struct ConversionCase {
    const char* name;
    Conversion fn;
    Bits input;
    int targetLevel;  // 1 vertex, 2 edge, 3 face
    std::vector<int> expected;
};

// Any level other than 1 or 2 is counted as faces, so a wrong level in a table row shows up as a
// length mismatch and not as an error of its own.
int CountOf(const MNMesh& m, int level) { return level == 1 ? m.numv : level == 2 ? m.nume : m.numf; }

class Conversions : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversions, SetsTheTouchingElementsAtTheTargetCount) {
    const ConversionCase& c = GetParam();
    const MNMesh grid = MakeQuadGrid(2, 2);
    const BitArray r = c.fn(grid, Make(c.input));
    // The length follows the target level and not the input: ShortInput passes a single bit and
    // still has to get a set of 12 edges.
    EXPECT_EQ(r.GetSize(), CountOf(grid, c.targetLevel));
    EXPECT_EQ(BitIndices(r), c.expected);
}

// EdgesToVertsOfTheStar can be read off the drawing: edges 1, 2, 6 and 7 meet in vertex 4, and
// their other ends are 1, 3, 5 and 7, which gives {1, 3, 4, 5, 7} with the shared vertex set once.
// In LongInputReadToCount the grid has edges 0 to 11, so bits 12 and 30 are passed over and edge 1
// alone yields faces 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Grid, Conversions,
    ::testing::Values(
        ConversionCase{"VertsToEdgesValenceFour", VertsToEdges, {9, {4}}, 2, {1, 2, 6, 7}},
        ConversionCase{"EdgesToVertsOfTheStar", EdgesToVerts, {12, {1, 2, 6, 7}}, 1, {1, 3, 4, 5, 7}},
        ConversionCase{"EdgesToFacesOpenEdgeOneFace", EdgesToFaces, {12, {0}}, 3, {0}},
        ConversionCase{"EdgesToFacesInnerEdgeTwoFaces", EdgesToFaces, {12, {1}}, 3, {0, 1}},
        ConversionCase{"FacesToVerts", FacesToVerts, {4, {3}}, 1, {4, 5, 7, 8}},
        ConversionCase{"FacesToEdges", FacesToEdges, {4, {0}}, 2, {0, 1, 2, 3}},
        ConversionCase{"VertsToFacesCentre", VertsToFaces, {9, {4}}, 3, {0, 1, 2, 3}},
        ConversionCase{"VertsToFacesCorner", VertsToFaces, {9, {0}}, 3, {0}},
        // An empty input still gives a result of the target count.
        ConversionCase{"EmptyInput", EdgesToVerts, {0, {}}, 1, {}},
        ConversionCase{"ShortInput", VertsToEdges, {1, {0}}, 2, {0, 3}},
        // Bits beyond the level's count are not read.
        ConversionCase{"LongInputReadToCount", EdgesToFaces, {40, {1, 12, 30}}, 3, {0, 1}},
        ConversionCase{"LongFaceInput", FacesToVerts, {9, {0, 4, 8}}, 1, {0, 1, 3, 4}}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// ---- one-element conversions --------------------------------------------------------------------

using ElementConversion = BitArray (*)(const MNMesh&, int);

struct ElementCase {
    const char* name;
    ElementConversion fn;
    // Zero-based, and allowed to lie outside the mesh; the last rows of the table rely on that.
    int index;
    int targetLevel;
    std::vector<int> expected;
};

class ElementConversions : public ::testing::TestWithParam<ElementCase> {};

// The 2 x 2 grid with one isolated vertex (9) appended.
MNMesh GridWithIsolatedVertex() {
    MNMesh m = MakeQuadGrid(2, 2);
    // The grid's own vertices are 0 to 8, so this one gets number 9 and the count rises to 10. The
    // first vertex number outside this mesh is therefore 10, the one VertOutside uses.
    m.NewVert(Point3(5.0f, 5.0f, 0.0f));
    return m;
}

TEST_P(ElementConversions, SetsTheElementsNeighbours) {
    const ElementCase& c = GetParam();
    const MNMesh m = GridWithIsolatedVertex();
    const BitArray r = c.fn(m, c.index);
    EXPECT_EQ(r.GetSize(), CountOf(m, c.targetLevel));
    EXPECT_EQ(BitIndices(r), c.expected);
}

// Edge 7 joins vertices 4 and 7 and lies between faces 2 and 3, whereas edge 11 is on the border
// and has face 3 alone. The isolated vertex gives an empty result although its index is valid.
INSTANTIATE_TEST_SUITE_P(
    Grid, ElementConversions,
    ::testing::Values(
        ElementCase{"FaceVerts", GetFaceVerts, 3, 1, {4, 5, 7, 8}},
        ElementCase{"FaceEdges", GetFaceEdges, 3, 2, {6, 7, 10, 11}},
        ElementCase{"VertEdges", GetVertEdges, 4, 2, {1, 2, 6, 7}},
        ElementCase{"VertFaces", GetVertFaces, 1, 3, {0, 1}},
        ElementCase{"EdgeVerts", GetEdgeVerts, 7, 1, {4, 7}},
        ElementCase{"EdgeFacesInner", GetEdgeFaces, 7, 3, {2, 3}},
        ElementCase{"EdgeFacesOpen", GetEdgeFaces, 11, 3, {3}},
        ElementCase{"IsolatedVertEdges", GetVertEdges, 9, 2, {}},
        ElementCase{"IsolatedVertFaces", GetVertFaces, 9, 3, {}},
        // An index outside the mesh gives an all-clear set of the target count.
        ElementCase{"FaceOutside", GetFaceVerts, 4, 1, {}},
        ElementCase{"NegativeEdge", GetEdgeFaces, -1, 3, {}},
        ElementCase{"VertOutside", GetVertFaces, 10, 3, {}}),
    [](const ::testing::TestParamInfo<ElementCase>& info) { return std::string(info.param.name); });

// The conversions follow the stored topology whatever the flags say, so a caller that wants live
// elements only has to filter the result itself.
TEST(Conversions, DeadFlagsAreNotTested) {
    MNMesh m = MakeQuadGrid(2, 2);
    m.f[3].SetFlag(MN_DEAD);
    m.e[1].SetFlag(MN_DEAD);
    EXPECT_EQ(BitIndices(FacesToVerts(m, Make({4, {3}}))), (std::vector<int>{4, 5, 7, 8}));
    EXPECT_EQ(BitIndices(EdgesToFaces(m, Make({12, {1}}))), (std::vector<int>{0, 1}));
    // Vertex 8 is a corner of face 3 and of no other face, so skipping dead faces would leave this
    // result empty.
    EXPECT_EQ(BitIndices(VertsToFaces(m, Make({9, {8}}))), (std::vector<int>{3}));
}

}  // namespace
