// Random selection: distinct random elements by percentage or number, and the random roughening
// of a selection's border; the draws themselves for generators of any range.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/random.h"
#include "host/script/execute.h"
#include "selection/random_draw.h"
#include "selection/selection.h"
#include "shell/frame.h"
#include "shell/toolkit.h"
#include "support/mesh/builders.h"
#include "tests/selection/edit_scene_fixture.h"
#include "host_trace_scope.h"

namespace {

using namespace seltest;
using selection_detail::DrawDistinct;
using selection_detail::DrawIndex;

// Subtracting b from a leaves the bits of a that b lacks, so a is a subset exactly when none
// remain. An empty a passes too, which is why the tests check the count next to this.
bool SubsetOf(const BitArray& a, const BitArray& b) { return SubtractSelection(a, b).NumberSet() == 0; }

class RandomTest : public EditSceneTest {
protected:
    // The base fixture is set up first, then the master seed is fixed, so each test starts at the
    // same point of the host's random sequence and its draws do not depend on which tests ran
    // before.
    void SetUp() override {
        EditSceneTest::SetUp();
        HostSetRandomMasterSeed(20260101);
    }
    Value* RandomSelect(int percent, int number, int mode, bool within) {
        return Call(MeshWRandomSelect, {Int(percent), Int(number), Int(mode), Bool(within)});
    }
};

// ---- MeshWRandomSelect --------------------------------------------------------------------------

TEST_P(RandomTest, RandomSelectCountsAndTheAvailableSet) {
    // Each test here that reads SelectionWrites, Refreshes or TraceCount holds one of these
    // scopes; a new test that counts host calls should do the same.
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int level;
        // The rows with mode 1 are sized by percent, those with modes 2 and 5 by number; the value
        // not in use is passed as 0.
        int percent, number, mode;
        bool within;
        std::vector<int> selected;
        int expectedCount;
    };
    // A 10 x 1 grid: 10 faces, 22 vertices, 31 edges.
    const std::vector<Case> cases = {
        {"25 % of 10 faces: 2.5 rounds up to 3", 3, 25, 0, 1, false, {}, 3},
        {"100 %: every face", 3, 100, 0, 1, false, {}, 10},
        {"250 %: no more than there are", 3, 250, 0, 1, false, {}, 10},
        {"0 %: none, the selection cleared", 3, 0, 0, 1, false, {1, 2}, 0},
        {"-50 %: none", 3, -50, 0, 1, false, {1, 2}, 0},
        {"50 % of 5 selected: 3 of them", 3, 50, 0, 1, true, {0, 2, 4, 6, 8}, 3},
        {"count 4 within 3 selected: those 3", 3, 0, 4, 2, true, {1, 5, 9}, 3},
        {"count 4 of the level", 3, 0, 4, 2, false, {}, 4},
        {"count 20: every face", 3, 0, 20, 5, false, {}, 10},
        {"count 0: none", 3, 0, 0, 2, false, {3}, 0},
        {"count -3: none", 3, 0, -3, 2, false, {3}, 0},
        {"vertices, 50 % of 22: 11", 1, 50, 0, 1, false, {}, 11},
        {"edges, count 7 within 10 selected", 2, 0, 7, 2, true, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27}, 7},
        {"edges, 10 % of 31: 3.1 rounds up to 4", 2, 10, 0, 1, false, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(10, 1), c.level);
        // An empty set of the level's size; the row's indices are then set in a copy of it, so one
        // loop serves vertices, edges and faces.
        const BitArray before = MakeBits(LevelCount(mesh(), c.level), {});
        BitArray sel = before;
        for (int i : c.selected) sel.Set(i);
        Select(c.level, sel);
        EXPECT_EQ(RandomSelect(c.percent, c.number, c.mode, c.within), &ok);
        const BitArray got = Selected(c.level);
        EXPECT_EQ(got.NumberSet(), c.expectedCount) << Indices(got);
        // Without the switch the draw may land anywhere in the level, so the subset check applies
        // only to the rows that draw from the old selection.
        if (c.within) {
            EXPECT_TRUE(SubsetOf(got, sel)) << Indices(got);
        }
        // A result of none is written like any other, once. That write is what clears {1,2} in the
        // 0 % row.
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(RandomTest, OneSeedRepeatsAndEachCallDrawsAfresh) {
    // Rebuilds the mesh and sets the seed right before the call, so neither an earlier selection
    // nor earlier draws can influence the result.
    auto draw = [&](uint32_t seed) {
        Build(MakeQuadGrid(10, 10), 3);
        HostSetRandomMasterSeed(seed);
        EXPECT_EQ(RandomSelect(50, 0, 1, false), &ok);
        return Selected(3);
    };
    const BitArray first = draw(7);
    EXPECT_EQ(first.NumberSet(), 50);
    EXPECT_EQ(Indices(draw(7)), Indices(first));
    // The next call takes a new generator of the host's sequence.
    ASSERT_EQ(RandomSelect(50, 0, 1, false), &ok);
    EXPECT_EQ(Selected(3).NumberSet(), 50);
    // The count is again 50 of 100 faces, so only the indices can tell the two draws apart. The
    // seed is fixed, so the comparison comes out the same on every run.
    EXPECT_NE(Indices(Selected(3)), Indices(first));
}

TEST_P(RandomTest, RandomSelectAtObjectLevelHandsOverAVertexSetWithLevelZero) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        bool within;
    };
    const std::vector<Case> cases = {
        {"from the whole vertex count", false},
        {"within: nothing is available", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(4, 1), 0);  // 10 vertices
        // Vertex 2 serves as a marker: if the object-level call stored its drawn set at vertex
        // level, or cleared that level, {2} would change.
        Select(1, MakeBits(mesh().numv, {2}));
        EXPECT_EQ(RandomSelect(50, 0, 1, c.within), &ok);
        EXPECT_EQ(Indices(Selected(1)), "{2}");
        // The two kinds of edited object report the call through different host functions, so the
        // trace line to count depends on the kind under test.
        EXPECT_EQ(TraceCount(IsModifier() ? "SetModifierSelection 0" : "NotifyPolyChanged 16"), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

// ---- the draws ----------------------------------------------------------------------------------

// A generator of 15-bit values.
struct ShortGenerator {
    uint32_t state = 12345;
    int rand() {
        // Unsigned arithmetic wraps modulo 2^32, so the overflow of this product is well defined
        // and the sequence is the same on every platform.
        state = state * 1103515245u + 12345u;
        // Keeps bits 16 to 30, giving 0 to 32767. The range handed to the draws is therefore
        // 32768, one more than the largest value.
        return static_cast<int>((state >> 16) & 0x7fff);
    }
};
// A generator stuck at one value.
struct StuckGenerator {
    // Redrawing never brings anything new here, so a loop that waits for a fresh element would not
    // end.
    int rand() { return 0; }
};

TEST(RandomDraws, AShortGeneratorStillReachesEveryElement) {
    ShortGenerator gen;
    const int n = 100000;
    bool high = false;
    // Stops at the first index of 32768 or more, which a single 15-bit value cannot reach. About
    // two thirds of the 100000 indices lie there, so 2000 tries are ample for an even draw.
    for (int k = 0; k < 2000 && !high; ++k) {
        const int h = DrawIndex(gen, n, 32768);
        ASSERT_GE(h, 0);
        ASSERT_LT(h, n);
        high = h >= 32768;
    }
    EXPECT_TRUE(high);

    // Only the top tenth of the level is available: beyond the generator's own range.
    BitArray available(n);
    for (int i = 90000; i < n; ++i) available.Set(i);
    // The fifth argument is the number of bits set in available (90000 to 99999), and the last is
    // a count of elements, not a percentage: 50.0 gives 50.
    const BitArray drawn = DrawDistinct(gen, 32768, n, available, 10000, 50.0f);
    EXPECT_EQ(drawn.NumberSet(), 50);
    EXPECT_TRUE(SubsetOf(drawn, available));
}

TEST(RandomDraws, AStuckGeneratorEndsWithTheCountInsideTheAvailableSet) {
    struct Case {
        const char* name;
        // A count that may have a fraction: 2.5 rounds up to 3, and 500 is capped at the 100
        // available elements.
        float target;
        int expected;
    };
    const std::vector<Case> cases = {{"30 of 100", 30.0f, 30}, {"more than there are", 500.0f, 100}, {"2.5", 2.5f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StuckGenerator gen;
        BitArray available(1000);
        for (int i = 500; i < 600; ++i) available.Set(i);
        // The range is built in 64 bits because 2^31 does not fit a 32-bit int. With a constant
        // generator the expected counts are met only if the draw completes the set without waiting
        // for new values.
        const BitArray drawn = DrawDistinct(gen, uint64_t(1) << 31, 1000, available, 100, c.target);
        EXPECT_EQ(drawn.NumberSet(), c.expected);
        EXPECT_TRUE(SubsetOf(drawn, available));
    }
}

TEST(RandomDraws, WithTheHostRangeADrawIsOneValueModuloTheCount) {
    // Both generators start from one seed and must stay in step: a draw that took two values, or
    // none, from a would shift the later comparisons. This holds for n = 1 as well, where the
    // result is 0 either way.
    Random a(99), b(99);
    // Widened before adding 1, so the sum cannot overflow if the maximum is the largest int.
    const uint64_t range = static_cast<uint64_t>(Random::s_rand_max) + 1;
    for (int n : {1, 7, 1000, 1000003, 0x7fffffff}) {
        for (int k = 0; k < 50; ++k) EXPECT_EQ(DrawIndex(a, n, range), b.rand() % n) << n;
    }
}

// ---- MeshWRandomGrowShrink ----------------------------------------------------------------------

TEST_P(RandomTest, GrowShrinkStaysWithinTheTwoRings) {
    HostTraceScope hostTrace;
    for (int level = 1; level <= 3; ++level) {
        for (bool grow : {true, false}) {
            SCOPED_TRACE("level " + std::to_string(level) + (grow ? " grow" : " shrink"));
            Build(MakeQuadGrid(12, 12), level);
            // A block of faces in the middle, at the level.
            const BitArray block = GridFaceSet(mesh(), 12, [](int i, int j) { return i >= 3 && i < 9 && j >= 3 && j < 9; });
            const BitArray s = level == 1 ? FacesToVerts(mesh(), block)
                                          : (level == 2 ? FacesToEdges(mesh(), block) : block);
            Select(level, s);
            EXPECT_EQ(Call(MeshWRandomGrowShrink, {Bool(grow)}), &ok);
            const BitArray got = Selected(level);
            if (grow) {
                // Two full growths bound the result from outside. The strict comparisons below
                // demand a ragged border: something was added, but not both whole rings.
                const BitArray outer = GrowSelection(level, mesh(), GrowSelection(level, mesh(), s));
                EXPECT_TRUE(SubsetOf(s, got));
                EXPECT_TRUE(SubsetOf(got, outer));
                EXPECT_GT(got.NumberSet(), s.NumberSet());
                EXPECT_LT(got.NumberSet(), outer.NumberSet());
            } else {
                // The mirror case: two full shrinks give the core that must survive, and the
                // result must lie strictly between core and s.
                const BitArray core = ShrinkSelection(level, mesh(), ShrinkSelection(level, mesh(), s));
                EXPECT_TRUE(SubsetOf(core, got));
                EXPECT_TRUE(SubsetOf(got, s));
                EXPECT_GT(got.NumberSet(), core.NumberSet());
                EXPECT_LT(got.NumberSet(), s.NumberSet());
            }
            EXPECT_EQ(Refreshes(), 1);
        }
    }
}

TEST_P(RandomTest, GrowShrinkOnTinyLevelsMakesNoDraw) {
    struct Case {
        const char* name;
        bool grow;
        // A function of the mesh, because the expected set has to be sized by a mesh that is built
        // only inside the loop.
        std::function<BitArray(const MNMesh&)> expected;
    };
    // One quad: 1 face, fewer than 4 (grow) and fewer than 2 (shrink), so no draw.
    const std::vector<Case> cases = {
        {"grow leaves the selection", true, [](const MNMesh& m) { return MakeBits(m.numf, {0}); }},
        {"shrink leaves the twice-shrunk selection", false,
         [](const MNMesh& m) { return ShrinkSelection(3, m, ShrinkSelection(3, m, MakeBits(m.numf, {0}))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(1, 1), 3);
        Select(3, MakeBits(mesh().numf, {0}));
        EXPECT_EQ(Call(MeshWRandomGrowShrink, {Bool(c.grow)}), &ok);
        EXPECT_EQ(Indices(Selected(3)), Indices(c.expected(mesh())));
    }
}

TEST_P(RandomTest, GrowShrinkAtObjectLevelOnlyRefreshes) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(3, 3), 0);
    Select(3, MakeBits(mesh().numf, {4}));
    EXPECT_EQ(Call(MeshWRandomGrowShrink, {Bool(true)}), &ok);
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Refreshes(), 1);
    EXPECT_EQ(Indices(Selected(3)), "{4}");
    // The argument is converted even at object level, so a wrong type raises although no selection
    // would be touched.
    EXPECT_THROW(Call(MeshWRandomGrowShrink, {new String("x")}), ConversionError);
}

TEST_P(RandomTest, NoEditedObjectAndWrongArguments) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(3, 3), 3);
    Select(3, MakeBits(mesh().numf, {4}));
    // Every argument is read before the level is looked at.
    EXPECT_THROW(Call(MeshWRandomSelect, {Int(50), Int(0), Int(1), new String("x")}), ConversionError);
    EXPECT_EQ(Indices(Selected(3)), "{4}");
    EXPECT_EQ(SelectionWrites(), 0);
    // Without an edited object both functions return undefined before converting anything, so the
    // strings do not raise.
    HostCtlSetEditObject(nullptr);
    Value* wrong = new String("x");
    EXPECT_EQ(Call(MeshWRandomSelect, {wrong, wrong, wrong, wrong}), &undefined);
    EXPECT_EQ(Call(MeshWRandomGrowShrink, {wrong}), &undefined);
    EXPECT_EQ(Refreshes(), 0);
}

TEST_P(RandomTest, ThroughScriptText) {
    Build(MakeQuadGrid(10, 2), 3);
    Value* result = nullptr;
    // 25 % of 20 faces is exactly 5, so no rounding is involved.
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWRandomSelect 25 0 1 false", false, &result));
    EXPECT_EQ(result, &ok);
    EXPECT_EQ(Selected(3).NumberSet(), 5);
}

// The TEST_P bodies run only for the object kinds supplied to the fixture; the plain TEST cases on
// the draws do not depend on this line.
SELTEST_BOTH_KINDS(RandomTest);

}  // namespace
