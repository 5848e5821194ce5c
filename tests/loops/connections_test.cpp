// Connecting and inserting on both kinds of edited object, against meshes worked out by hand.
#include <cmath>

#include "recipe_testing.h"

#include "host/core/random.h"
#include "host/scene/poly.h"
#include "loops/loops.h"
#include "restore.h"
#include "host_trace_scope.h"

namespace {

using namespace recipetest;

// ---- MeshWDistanceConnect ---------------------------------------------------------------------

class DistanceConnectTest : public RecipeTest {};

// The column of MakeColumnWithEnds connected from 8 (bottom) to 9 (top): the rings leaving the
// two five-sided end faces cross at the column's two inner sides, which are halved (10 at
// (0.5, 1), 11 at (0.5, 2)); the cut 8-10-11-9 splits every face into two quads.
void ExpectColumnConnected(const MNMesh& m) {
    EXPECT_EQ(MeshIntegrityReport(m), "");
    EXPECT_EQ(m.numv, 12);
    EXPECT_EQ(Degrees(m), std::vector<int>(6, 4));
    EXPECT_EQ(m.P(10), Point3(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(m.P(11), Point3(0.5f, 2.0f, 0.0f));
    for (const std::vector<int>& f : {std::vector<int>{0, 2, 8, 10}, {1, 3, 8, 10}, {2, 4, 10, 11}, {3, 5, 10, 11},
                                      {4, 6, 9, 11}, {5, 7, 9, 11}})
        EXPECT_TRUE(HasFace(m, f));
    // The connection leaves its vertices and its new edges selected.
    EXPECT_EQ(SelectedOf(m, 1), (std::vector<int>{8, 9, 10, 11}));
    std::vector<int> cut = {EdgeBetween(m, 8, 10), EdgeBetween(m, 10, 11), EdgeBetween(m, 9, 11)};
    std::sort(cut.begin(), cut.end());
    EXPECT_EQ(SelectedOf(m, 2), cut);
}

TEST_P(DistanceConnectTest, ConnectsTwoVerticesAcrossTheBand) {
    HostTraceScope hostTrace;
    Make(MakeColumnWithEnds(), 1);
    Select(1, {8, 9});
    EXPECT_EQ(Call(MeshWDistanceConnect), &ok);
    ExpectColumnConnected(Mesh());
    if (IsModifier()) {
        EXPECT_EQ(LastTrace(), "SetModifierSelectionLevel 1");
    } else {
        EXPECT_EQ(LastTrace(), "RefreshPolyObject");
    }
}

TEST_P(DistanceConnectTest, TwoEdgesAreHalvedFirst) {
    // The plain 1 x 3 column with its bottom (0-1) and top (6-7) sides selected: their middles
    // become 8 and 9, and the result is the same as above.
    Make(MakeQuadGrid(1, 3), 2, /*openHold=*/true);
    Select(1, {3});
    Select(2, {EdgeBetween(Mesh(), 0, 1), EdgeBetween(Mesh(), 6, 7)});
    EXPECT_EQ(Call(MeshWDistanceConnect), &ok);
    EXPECT_EQ(Mesh().P(8), Point3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(Mesh().P(9), Point3(0.5f, 3.0f, 0.0f));
    ExpectColumnConnected(Mesh());
    // Editable Poly: the vertices cleared first, then edges and vertices cleared before the
    // connection, each write with its record.
    EXPECT_EQ(SelectRecordLevels(), IsModifier() ? std::vector<int>{} : (std::vector<int>{1, 2, 1}));
}

TEST_P(DistanceConnectTest, WithoutFiveSidedFacesOnlyTheTwoAreConnected) {
    Make(MakeQuadGrid(2, 1), 1);
    Select(1, {0, 4});
    EXPECT_EQ(Call(MeshWDistanceConnect), &ok);
    ExpectSound();
    EXPECT_EQ(Mesh().numv, 6);
    EXPECT_EQ(Degrees(Mesh()), (std::vector<int>{3, 3, 4}));
    EXPECT_GE(EdgeBetween(Mesh(), 0, 4), 0);
}

struct DistanceRefusal {
    const char* name;
    int level;
    std::vector<int> verts, edges;
    bool vertsCleared;  // the vertex selection is cleared before the refusal
};

TEST_P(DistanceConnectTest, RefusesOtherSelections) {
    HostTraceScope hostTrace;
    const DistanceRefusal cases[] = {
        {"face level", 3, {8, 9}, {}, false},
        {"object level", 0, {8, 9}, {}, false},
        {"one vertex", 1, {8}, {}, false},
        {"three vertices", 1, {3, 8, 9}, {}, false},
        {"one edge", 2, {8}, {0}, true},
        {"three edges", 2, {8}, {0, 3, 9}, true},
    };
    for (const DistanceRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        Make(MakeColumnWithEnds(), c.level);
        MNMesh& m = Mesh();
        for (int v : c.verts) m.v[static_cast<size_t>(v)].SetFlag(MN_SEL);
        for (int e : c.edges) m.e[static_cast<size_t>(e)].SetFlag(MN_SEL);
        const Shape before = ShapeOf(m);
        EXPECT_EQ(Call(MeshWDistanceConnect), &undefined);
        EXPECT_EQ(ShapeOf(m), before);
        EXPECT_EQ(Selected(1), c.vertsCleared ? std::vector<int>{} : c.verts);
        EXPECT_EQ(Refreshes(), 0);
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, DistanceConnectTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- MeshWRandomConnect -----------------------------------------------------------------------

class RandomConnectTest : public RecipeTest {
protected:
    // The 3 x 1 strip with its inner side x = 1 selected; its ring is the four vertical sides.
    void MakeStrip() {
        Make(MakeQuadGrid(3, 1), 2);
        Select(2, {GridEdge(Mesh(), 3, 1, 0, 1, 1)});
    }
    // The vertical sides in index order, with where along each (from its first vertex) the
    // vertex made for it lies: vertex numv0 + k for the k-th cut.
    std::vector<float> CutFractions(const MNMesh& before, const MNMesh& after) {
        std::vector<float> out;
        int k = 0;
        for (int e = 0; e < before.nume; ++e) {
            const MNEdge& ed = before.e[static_cast<size_t>(e)];
            if (before.P(ed.v1).x != before.P(ed.v2).x) continue;  // horizontal
            const float y1 = before.P(ed.v1).y, y2 = before.P(ed.v2).y;
            const Point3 p = after.P(before.numv + k++);
            EXPECT_EQ(p.x, before.P(ed.v1).x);
            out.push_back((p.y - y1) / (y2 - y1));
        }
        return out;
    }
};

TEST_P(RandomConnectTest, NoSpreadCutsTheMiddlesOfTheRing) {
    HostTraceScope hostTrace;
    struct RingCase {
        bool ring, ring2;
        int cuts;
    };
    for (const RingCase c : {RingCase{true, false, 4}, RingCase{false, true, 4}, RingCase{false, false, 1}}) {
        SCOPED_TRACE(testing::Message() << c.ring << c.ring2);
        MakeStrip();
        EXPECT_EQ(Call(MeshWRandomConnect, {Flt(0.0f), Bool(c.ring), Bool(c.ring2)}), &ok);
        ExpectSound();
        EXPECT_EQ(Mesh().numv, 8 + c.cuts);
        for (int v = 8; v < Mesh().numv; ++v) EXPECT_EQ(Mesh().P(v).y, 0.5f);
        // Four cuts connect into a loop across the strip; a single cut connects nothing.
        EXPECT_EQ(Degrees(Mesh()), c.cuts == 4 ? std::vector<int>(6, 4) : (std::vector<int>{4, 5, 5}));
        EXPECT_EQ(Refreshes(), IsModifier() ? 0 : 1);
        TearDown();
        SetUp();
    }
}

TEST_P(RandomConnectTest, FractionsFollowTheSeededGenerator) {
    const float spread = 0.25f;
    // The fractions the host generator gives after this seed, one draw per cut edge in order.
    HostSetRandomMasterSeed(20261231);
    std::vector<float> expected;
    {
        Random reference;
        for (int k = 0; k < 4; ++k) {
            const float r = static_cast<float>(reference.rand()) / 2147483648.0f;
            expected.push_back((0.5f + spread) + r * ((0.5f - spread) - (0.5f + spread)));
        }
    }
    MakeStrip();
    const MNMesh before = Mesh();
    HostSetRandomMasterSeed(20261231);
    EXPECT_EQ(Call(MeshWRandomConnect, {Flt(spread), Bool(true), Bool(false)}), &ok);
    ExpectSound();
    const std::vector<float> got = CutFractions(before, Mesh());
    ASSERT_EQ(got.size(), expected.size());
    bool allMiddle = true;
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k], expected[k], 1e-5f) << k;
        EXPECT_GT(got[k], 0.5f - spread - 1e-6f);
        EXPECT_LE(got[k], 0.5f + spread + 1e-6f);
        allMiddle = allMiddle && std::fabs(got[k] - 0.5f) < 1e-6f;
    }
    EXPECT_FALSE(allMiddle);
    EXPECT_EQ(Degrees(Mesh()), std::vector<int>(6, 4));
}

TEST_P(RandomConnectTest, CutsStayOnTheEdgeWhateverTheSpread) {
    // A spread beyond half the edge counts as half (its sign kept), so every cut lies on the
    // edge; within that range the fraction is the plain formula, also right beside an end. After
    // this seed the second and third draws lie within 0.001 of 1 and of 0.
    const uint32_t seed = 52965;
    struct SpreadCase {
        float spread, effective;
    };
    const SpreadCase cases[] = {{0.5f, 0.5f}, {2.0f, 0.5f}, {1e30f, 0.5f}, {-0.5f, -0.5f}, {-3.0f, -0.5f}, {0.4999f, 0.4999f}};
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.spread);
        HostSetRandomMasterSeed(seed);
        std::vector<float> expected;
        {
            Random reference;
            for (int k = 0; k < 4; ++k) {
                const float r = static_cast<float>(reference.rand()) / 2147483648.0f;
                expected.push_back((0.5f + c.effective) + r * ((0.5f - c.effective) - (0.5f + c.effective)));
            }
        }
        bool besideAnEnd = false;
        for (float f : expected) besideAnEnd = besideAnEnd || f < 0.001f || f > 0.999f;
        ASSERT_TRUE(besideAnEnd) << "the seed no longer reaches the ends of the edge";

        MakeStrip();
        const MNMesh before = Mesh();
        HostSetRandomMasterSeed(seed);
        EXPECT_EQ(Call(MeshWRandomConnect, {Flt(c.spread), Bool(true), Bool(true)}), &ok);
        ExpectSound();
        const std::vector<float> got = CutFractions(before, Mesh());
        ASSERT_EQ(got.size(), expected.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k], expected[k], 1e-6f) << k;
            EXPECT_GE(got[k], 0.0f);
            EXPECT_LE(got[k], 1.0f);
        }
        TearDown();
        SetUp();
    }
}

TEST_P(RandomConnectTest, OtherLevelsCutNothingButStillEnd) {
    HostTraceScope hostTrace;
    MakeStrip();
    Mesh().selLevel = 1;
    const Shape before = ShapeOf(Mesh());
    EXPECT_EQ(Call(MeshWRandomConnect, {Flt(0.1f), Bool(true), Bool(false)}), &ok);
    EXPECT_EQ(ShapeOf(Mesh()), before);
    EXPECT_EQ(LastTrace(), IsModifier() ? "SetModifierSelectionLevel 1" : "RefreshPolyObject");
    EXPECT_THROW(Call(MeshWRandomConnect, {Flt(0.1f), new String("x"), Bool(false)}), ConversionError);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, RandomConnectTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- MeshWInsertVert --------------------------------------------------------------------------

class InsertVertTest : public RecipeTest {};

TEST_P(InsertVertTest, InsertsEvenlySpacedSelectedVertices) {
    HostTraceScope hostTrace;
    struct InsertCase {
        int count;
        std::vector<float> xs;  // where the new vertices lie along the bottom side 0-1
    };
    const InsertCase cases[] = {
        {1, {0.5f}},
        {2, {1.0f / 3.0f, 2.0f / 3.0f}},
        {3, {0.25f, 0.5f, 0.75f}},
        {5, {1.0f / 6.0f, 2.0f / 6.0f, 3.0f / 6.0f, 4.0f / 6.0f, 5.0f / 6.0f}},
        {0, {}},
        {-2, {}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.count);
        Make(MakeQuadGrid(1, 1), 2);
        Select(1, {3});
        Select(2, {0});
        EXPECT_EQ(Call(MeshWInsertVert, {Int(c.count)}), &ok);
        ExpectSound();
        const MNMesh& m = Mesh();
        ASSERT_EQ(m.numv, 4 + static_cast<int>(c.xs.size()));
        std::vector<float> xs;
        for (int v = 4; v < m.numv; ++v) {
            EXPECT_EQ(m.P(v).y, 0.0f);
            xs.push_back(m.P(v).x);
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(xs[k], c.xs[k], 1e-6f);
        EXPECT_EQ(m.f[0].deg, 4 + static_cast<int>(c.xs.size()));
        // The old vertex selection is cleared; the new vertices end selected.
        std::vector<int> made;
        for (int v = 4; v < m.numv; ++v) made.push_back(v);
        EXPECT_EQ(Selected(1), made);
        // The object is left at vertex level.
        EXPECT_EQ(m.selLevel, 1);
        if (IsModifier()) {
            EXPECT_EQ(LastTrace(), "SetModifierSelectionLevel 1");
        } else {
            EXPECT_EQ(TraceCount("SetPolySelectionLevel 1"), 1);
            EXPECT_EQ(LastTrace(), "RefreshPolyObject");
        }
        TearDown();
        SetUp();
    }
}

TEST_P(InsertVertTest, EverySelectedEdgeGetsItsVertices) {
    Make(MakeQuadGrid(2, 1), 2);
    Select(2, {1, 4});  // the middle side 1-4 and the bottom side 1-2
    EXPECT_EQ(Call(MeshWInsertVert, {Int(2)}), &ok);
    ExpectSound();
    EXPECT_EQ(Mesh().numv, 10);
    EXPECT_EQ(Degrees(Mesh()), (std::vector<int>{6, 8}));
}

TEST_P(InsertVertTest, OtherLevelsChangeNothing) {
    HostTraceScope hostTrace;
    Make(MakeQuadGrid(1, 1), 3);
    Select(1, {3});
    Select(2, {0});
    const Shape before = ShapeOf(Mesh());
    EXPECT_EQ(Call(MeshWInsertVert, {Int(2)}), &ok);
    EXPECT_EQ(ShapeOf(Mesh()), before);
    EXPECT_EQ(Selected(1), std::vector<int>{3});
    EXPECT_EQ(Mesh().selLevel, 3);
    EXPECT_EQ(Refreshes(), 0);
}

// Counts whose new elements would pass the largest index are refused before any change.
TEST_P(InsertVertTest, CountsBeyondTheMeshIndicesAreRefusedUnchanged) {
    const struct {
        int count;
        std::vector<int> edges;
    } cases[] = {{2147483647, {0}}, {1073741824, {0, 2}}, {2147483647 - 3, {0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Make(MakeQuadGrid(1, 1), 2);
        Select(1, {3});
        if (c.edges.size() == 1) Select(2, {0});
        else Select(2, {0, 2});
        const Shape before = ShapeOf(Mesh());
        EXPECT_THROW(Call(MeshWInsertVert, {Int(c.count)}), ScriptError);
        EXPECT_EQ(ShapeOf(Mesh()), before);
        EXPECT_EQ(Selected(1), std::vector<int>{3});
        EXPECT_EQ(Selected(2), c.edges);
        EXPECT_EQ(Mesh().selLevel, 2);
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, InsertVertTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

// ---- MeshWPaintConnect ------------------------------------------------------------------------

class PaintConnectTest : public RecipeTest {
protected:
    // The 3 x 1 strip at edge level; its inner sides are x = 1 and x = 2.
    void MakeStrip() { Make(MakeQuadGrid(3, 1), 2); }
    int Side(int x) { return GridEdge(Mesh(), 3, x, 0, x, 1); }

    // One painting step: `edge` joins the edge selection, which otherwise holds `previous`.
    BitArray Step(bool doubleCut, const BitArray& previous, int edge) {
        BitArray sel = CutToCount(previous, Mesh().nume);
        if (edge >= 0) sel.Set(edge);
        Mesh().EdgeSelect(sel);
        Value* r = Call(MeshWPaintConnect, {Bool(doubleCut), new BitArrayValue(previous)});
        EXPECT_NE(dynamic_cast<BitArrayValue*>(r), nullptr);
        return r->to_bitarray();
    }
    static BitArray CutToCount(BitArray b, int n) {
        b.SetSize(n, 1);
        return b;
    }
    // Every set edge touches one of the given vertices, and every edge at them is set.
    void ExpectEdgesAt(const BitArray& edges, std::initializer_list<int> verts) {
        const MNMesh& m = Mesh();
        BitArray at(m.nume);
        for (int v : verts)
            for (int e : m.vedg[static_cast<size_t>(v)]) at.Set(e);
        EXPECT_EQ(edges, at);
    }
};

TEST_P(PaintConnectTest, EachStepCutsTheNewEdgeAndConnectsThePreviousCut) {
    MakeStrip();
    // First step: the middle of x = 1 (vertex 8) becomes the vertex selection, its two pieces the
    // edge selection and the result.
    const BitArray first = Step(false, BitArray(Mesh().nume), Side(1));
    EXPECT_EQ(Mesh().P(8), Point3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(first.NumberSet(), 2);
    ExpectEdgesAt(first, {8});
    EXPECT_EQ(Selected(1), std::vector<int>{8});
    EXPECT_EQ(Selected(2), BitIndices(first));
    EXPECT_EQ(Degrees(Mesh()), (std::vector<int>{4, 5, 5}));

    // Second step: x = 2 is cut (9) and connected with 8 across the middle face.
    const BitArray second = Step(false, first, Side(2));
    ExpectSound();
    EXPECT_EQ(Mesh().P(9), Point3(2.0f, 0.5f, 0.0f));
    EXPECT_GE(EdgeBetween(Mesh(), 8, 9), 0);
    EXPECT_EQ(Degrees(Mesh()), (std::vector<int>{4, 4, 5, 5}));
    EXPECT_EQ(second.NumberSet(), 3);
    ExpectEdgesAt(second, {9});
    EXPECT_EQ(Selected(1), std::vector<int>{9});

    // Handing the result back with nothing new selected changes nothing.
    const Shape before = ShapeOf(Mesh());
    const BitArray third = Step(false, second, -1);
    EXPECT_EQ(third.GetSize(), Mesh().nume);
    EXPECT_TRUE(third.IsEmpty());
    EXPECT_EQ(ShapeOf(Mesh()), before);
}

TEST_P(PaintConnectTest, DoubleCutsMakeTwoParallelLoops) {
    MakeStrip();
    const BitArray first = Step(true, BitArray(Mesh().nume), Side(1));
    // 8 at 0.33333 up x = 1, 9 halving the longer piece above it.
    EXPECT_NEAR(Mesh().P(8).y, 0.33333f, 1e-6f);
    EXPECT_NEAR(Mesh().P(9).y, 0.5f * (0.33333f + 1.0f), 1e-6f);
    ExpectEdgesAt(first, {8, 9});
    const BitArray second = Step(true, first, Side(2));
    ExpectSound();
    // The middle face is cut into three quads by 8-10 and 9-11.
    EXPECT_EQ(Degrees(Mesh()), (std::vector<int>{4, 4, 4, 6, 6}));
    EXPECT_GE(EdgeBetween(Mesh(), 8, 10), 0);
    EXPECT_GE(EdgeBetween(Mesh(), 9, 11), 0);
    EXPECT_EQ(second.NumberSet(), 5);
    ExpectEdgesAt(second, {10, 11});
    EXPECT_EQ(Selected(1), (std::vector<int>{10, 11}));
}

TEST_P(PaintConnectTest, OnlyTheLowestNewEdgeIsCut) {
    MakeStrip();
    BitArray sel(Mesh().nume);
    sel.Set(Side(1));
    sel.Set(Side(2));
    Mesh().EdgeSelect(sel);
    Call(MeshWPaintConnect, {Bool(false), Bits(Mesh().nume, {})});
    EXPECT_EQ(Mesh().numv, 9);
    EXPECT_EQ(Mesh().P(8), Point3(1.0f, 0.5f, 0.0f));
}

TEST_P(PaintConnectTest, PreviousIsCutToTheEdgeCountAndTypeChecked) {
    MakeStrip();
    const int n = Mesh().nume;
    Mesh().EdgeSelect(MakeBits(n, {Side(1)}));
    const Shape before = ShapeOf(Mesh());
    // A longer previous set: its bits past the edge count are ignored.
    BitArray longer = MakeBits(n + 8, {Side(1), n + 3});
    Value* r = Call(MeshWPaintConnect, {Bool(false), new BitArrayValue(longer)});
    EXPECT_EQ(r->to_bitarray(), BitArray(n));
    EXPECT_EQ(ShapeOf(Mesh()), before);
    // Another type is the host's conversion error, with nothing changed.
    EXPECT_THROW(Call(MeshWPaintConnect, {Bool(false), Int(5)}), ConversionError);
    EXPECT_EQ(ShapeOf(Mesh()), before);
    // Another level: an empty set of the edge count.
    Mesh().selLevel = 1;
    r = Call(MeshWPaintConnect, {Bool(false), Bits(n, {})});
    EXPECT_EQ(r->to_bitarray(), BitArray(n));
    EXPECT_EQ(ShapeOf(Mesh()), before);
}

TEST_P(PaintConnectTest, WritesTheSelectionAsEachObjectTakesIt) {
    HostTraceScope hostTrace;
    Make(MakeQuadGrid(3, 1), 2, /*openHold=*/true);
    Mesh().EdgeSelect(MakeBits(Mesh().nume, {Side(1)}));
    Call(MeshWPaintConnect, {Bool(false), Bits(Mesh().nume, {})});
    const std::vector<std::string>& trace = HostTraceRecords();
    if (IsModifier()) {
        // The cut as the vertex selection, the edges at it as the edge selection, one refresh.
        const std::vector<std::string> writes = TraceWithPrefix("SetModifierSelection ");
        ASSERT_GE(writes.size(), 2u);
        EXPECT_EQ(writes[writes.size() - 2], "SetModifierSelection 1 #{9}");
        EXPECT_EQ(writes.back().rfind("SetModifierSelection 2 ", 0), 0u);
        EXPECT_GT(TraceIndexOf("RefreshPolyModifier"), TraceIndexOf(writes.back()));
        EXPECT_EQ(Refreshes(), 1);
    } else {
        // Flags written directly, each level recorded first (so one undo brings the selection
        // back), a selection notice, no refresh.
        EXPECT_EQ(trace.back(), "NotifyPolyChanged 16");
        EXPECT_EQ(Refreshes(), 0);
        EXPECT_EQ(SelectRecordLevels(), (std::vector<int>{1, 1, 2}));
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, PaintConnectTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
