// Selection patterns: the five rules on a 9 x 9 grid, the chain functions and the face one-ring.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/execute.h"
#include "selection/pattern_rules.h"
#include "selection/selection.h"
#include "shell/restore.h"
#include "support/mesh/builders.h"
#include "tests/selection/edit_scene_fixture.h"
#include "host_trace_scope.h"

namespace {

using namespace seltest;
using namespace selection_detail;

// Checks the selection patterns in two stages. The five rules are first called directly on a mesh,
// without a scene: a rule takes a level, a mesh and a selection and returns a new selection. The
// MeshWPattern functions then run on an edited object, and their results are compared with the
// same rules applied one after another, so those tests are only as good as the rule tests.
// MeshWPatternOnering is checked against shapes of its own. Shapes are given as conditions on grid
// coordinates, not as indices.
constexpr int N = 9;  // 9 x 9 quads: vertices (0..9, 0..9), faces (0..8, 0..8)

using Rule = BitArray (*)(int, const MNMesh&, const BitArray&);

int Abs(int x) { return x < 0 ? -x : x; }

// ---- the rules ------------------------------------------------------------------------------

TEST(PatternRules, OneInteriorElementOfAGrid) {
    const MNMesh m = MakeQuadGrid(N, N);
    // The seeds: vertex (4, 4), face (4, 4), the horizontal edge from (4, 4) to (5, 4).
    const BitArray vert = GridVertSet(m, N, [](int i, int j) { return i == 4 && j == 4; });
    const BitArray face = GridFaceSet(m, N, [](int i, int j) { return i == 4 && j == 4; });
    // For edges, h is true for the horizontal edge from (i, j) to (i + 1, j) and false for the
    // vertical one from (i, j) to (i, j + 1).
    const BitArray edge = GridEdgeSet(m, N, [](int i, int j, bool h) { return h && i == 4 && j == 4; });

    // Shapes around the seeds. Vertex distances from (4, 4).
    auto manhattan = [](int i, int j) { return Abs(i - 4) + Abs(j - 4); };
    auto chebyshev = [](int i, int j) { return std::max(Abs(i - 4), Abs(j - 4)); };
    const BitArray vNeighbours = GridVertSet(m, N, [&](int i, int j) { return manhattan(i, j) == 1; });
    const BitArray vDiamond = GridVertSet(m, N, [&](int i, int j) { return manhattan(i, j) == 2; });
    const BitArray vDiagonals = GridVertSet(m, N, [&](int i, int j) { return Abs(i - 4) == 1 && Abs(j - 4) == 1; });
    const BitArray vAround = GridVertSet(m, N, [&](int i, int j) { return chebyshev(i, j) == 1; });
    // The plus contains the seed face, 1 + 4 = 5 faces, whereas vNeighbours leaves the seed vertex
    // out. The rules differ in the same way between the levels.
    const BitArray fPlus = GridFaceSet(m, N, [&](int i, int j) { return manhattan(i, j) <= 1; });
    const BitArray fCorners = GridFaceSet(m, N, [&](int i, int j) { return Abs(i - 4) == 1 && Abs(j - 4) == 1; });
    const BitArray fCheck = GridFaceSet(m, N, [&](int i, int j) {
        return (i == 4 && j == 4) || (Abs(i - 4) == 1 && Abs(j - 4) == 1);
    });
    const BitArray fAround = GridFaceSet(m, N, [&](int i, int j) { return chebyshev(i, j) == 1; });
    // The block of six faces around the edge: faces i 3..5, j 3..4; its 17 edges span vertices
    // x 3..6, y 3..5.
    auto inBlock = [](int i, int j, bool h) {
        // Horizontal edges: 3 columns by 3 lines, 9. Vertical edges: 4 lines by 2 rows, 8.
        // Together these are the 17 edges of the block.
        return h ? (i >= 3 && i <= 5 && j >= 3 && j <= 5) : (i >= 3 && i <= 6 && j >= 3 && j <= 4);
    };
    auto onOutline = [&](int i, int j, bool h) {
        // Six horizontal edges on the lines j = 3 and j = 5 and four vertical ones on i = 3 and i
        // = 6, 10 in all. With the seed added, the Dots rule gives 11.
        return inBlock(i, j, h) && (h ? (j == 3 || j == 5) : (i == 3 || i == 6));
    };
    const BitArray eBlockButSeed = GridEdgeSet(m, N, [&](int i, int j, bool h) {
        return inBlock(i, j, h) && !(h && i == 4 && j == 4);
    });
    const BitArray eAtEnds = GridEdgeSet(m, N, [](int i, int j, bool h) {
        // The six edges that share an end with the seed: two that continue it to the left and
        // right, and two vertical ones at each of its ends.
        const bool touches4 = h ? (j == 4 && (i == 3 || i == 5)) : ((i == 4 || i == 5) && (j == 3 || j == 4));
        return touches4;
    });
    const BitArray eOutline = GridEdgeSet(m, N, onOutline);
    const BitArray eDots = GridEdgeSet(m, N, [&](int i, int j, bool h) { return onOutline(i, j, h) || (h && i == 4 && j == 4); });
    // Pattern2 at edge level: the block without the seven sides of the two faces beside the
    // seed (faces (4, 3) and (4, 4)).
    const BitArray eBand = GridEdgeSet(m, N, [&](int i, int j, bool h) {
        // The horizontal test needs no limit on j because inBlock already keeps it to 3 to 5. That
        // takes away 3 horizontal edges, the seed among them, and 4 vertical ones: 17 - 7 = 10.
        const bool sideOfSeedFaces = h ? (i == 4) : ((i == 4 || i == 5) && (j == 3 || j == 4));
        return inBlock(i, j, h) && !sideOfSeedFaces;
    });

    struct Case {
        const char* name;
        Rule rule;
        int level;
        const BitArray* seed;
        const BitArray* expected;
        // Typed in by hand as a check on the conditions above, so that a slip in a shape shows up
        // as a wrong count.
        int count;
    };
    // From a single seed some rules agree: Pattern1 and Checker on vertices, Pattern1 and Pattern2
    // on faces. The other levels tell them apart, so a mix-up of two rules still shows in the
    // table as a whole.
    const std::vector<Case> cases = {
        {"Pattern1 vertex", ApplyPattern1Rule, 1, &vert, &vNeighbours, 4},
        {"Pattern2 vertex", ApplyPattern2Rule, 1, &vert, &vDiamond, 8},
        {"Dots vertex", ApplyDotsRule, 1, &vert, &vDiagonals, 4},
        {"Checker vertex", ApplyCheckerRule, 1, &vert, &vNeighbours, 4},
        {"Growline vertex", ApplyGrowlineRule, 1, &vert, &vAround, 8},
        {"Pattern1 face", ApplyPattern1Rule, 3, &face, &fPlus, 5},
        {"Pattern2 face", ApplyPattern2Rule, 3, &face, &fPlus, 5},
        {"Dots face", ApplyDotsRule, 3, &face, &fCorners, 4},
        {"Checker face", ApplyCheckerRule, 3, &face, &fCheck, 5},
        {"Growline face", ApplyGrowlineRule, 3, &face, &fAround, 8},
        {"Pattern1 edge", ApplyPattern1Rule, 2, &edge, &eBlockButSeed, 16},
        {"Pattern2 edge", ApplyPattern2Rule, 2, &edge, &eBand, 10},
        {"Dots edge", ApplyDotsRule, 2, &edge, &eDots, 11},
        {"Checker edge", ApplyCheckerRule, 2, &edge, &eAtEnds, 6},
        {"Growline edge", ApplyGrowlineRule, 2, &edge, &eOutline, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BitArray r = c.rule(c.level, m, *c.seed);
        // The result keeps the size of its input, which lets it serve as the input of the next
        // rule in a chain.
        EXPECT_EQ(r.GetSize(), c.seed->GetSize());
        EXPECT_EQ(r.NumberSet(), c.count);
        EXPECT_EQ(Indices(r), Indices(*c.expected));
    }
}

// An empty selection has to stay empty but keep its size, and a level outside 1 to 3 has to return
// the input untouched.
TEST(PatternRules, EmptyInputAndObjectLevel) {
    const MNMesh m = MakeQuadGrid(4, 4);
    const std::vector<std::pair<const char*, Rule>> rules = {
        {"Pattern1", ApplyPattern1Rule}, {"Pattern2", ApplyPattern2Rule}, {"Dots", ApplyDotsRule},
        {"Checker", ApplyCheckerRule}, {"Growline", ApplyGrowlineRule}};
    for (auto [name, rule] : rules) {
        SCOPED_TRACE(name);
        // Indexed by level. The loop starts at 1, so the entry for level 0 only fills the place.
        const int counts[4] = {0, m.numv, m.nume, m.numf};
        for (int level = 1; level <= 3; ++level) {
            const BitArray r = rule(level, m, BitArray(counts[level]));
            EXPECT_EQ(r.GetSize(), counts[level]) << level;
            EXPECT_EQ(r.NumberSet(), 0) << level;
        }
        // Object level (and any other level) passes the input through exactly.
        EXPECT_EQ(rule(0, m, BitArray()), BitArray());
        // Seven bits match no element count of this grid, which has 25 vertices, 40 edges and 16
        // faces. A rule that resized its result to the mesh would be caught.
        const BitArray some = MakeBits(7, {1, 6});
        EXPECT_EQ(rule(0, m, some), some);
        EXPECT_EQ(rule(4, m, some), some);
    }
}

// ---- the pattern functions ------------------------------------------------------------------

class PatternTest : public EditSceneTest {};

// Checks which rules a function applies and in which order, at all three element levels. What a
// single rule does is left to the tests above.
TEST_P(PatternTest, ChainsApplyTheirRulesInOrder) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        PrimitiveFn fn;
        std::vector<Rule> rules;
    };
    const std::vector<Case> cases = {
        {"MeshWPattern1", MeshWPattern1, {ApplyPattern1Rule}},
        {"MeshWPattern2", MeshWPattern2, {ApplyPattern2Rule}},
        {"MeshWPattern3", MeshWPattern3,
         {ApplyDotsRule, ApplyGrowlineRule, ApplyPattern1Rule, ApplyPattern1Rule, ApplyGrowlineRule}},
        {"MeshWPattern4", MeshWPattern4, {ApplyDotsRule, ApplyPattern2Rule}},
        {"MeshWPattern5", MeshWPattern5, {ApplyPattern1Rule, ApplyGrowlineRule}},
        {"MeshWPattern6", MeshWPattern6, {ApplyGrowlineRule, ApplyPattern1Rule, ApplyGrowlineRule}},
        {"MeshWPattern7", MeshWPattern7,
         {ApplyDotsRule, ApplyGrowlineRule, ApplyPattern1Rule, ApplyCheckerRule, ApplyPattern1Rule, ApplyGrowlineRule}},
        {"MeshWPattern8", MeshWPattern8,
         {ApplyPattern1Rule, ApplyGrowlineRule, ApplyDotsRule, ApplyGrowlineRule, ApplyPattern1Rule, ApplyGrowlineRule}},
        {"MeshWPatternDots", MeshWPatternDots, {ApplyDotsRule}},
        {"MeshWPatternChecker", MeshWPatternChecker, {ApplyCheckerRule}},
        {"MeshWPatternGrowline", MeshWPatternGrowline, {ApplyGrowlineRule}},
    };
    // A seed away from the border at each level, so that the chains reach well out.
    const MNMesh grid = MakeQuadGrid(16, 16);
    for (const Case& c : cases) {
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(level));
            Build(grid, level);
            // The vertex (8, 8), the face in column 8 of row 8, which is 8 * 16 + 8 = 136, or the
            // edge from (8, 8) to (9, 8). The edge is looked up in the built mesh, so this has to
            // follow Build.
            const int seed = level == 1 ? GridVert(16, 8, 8) : (level == 3 ? 8 * 16 + 8 : GridEdge(mesh(), 16, 8, 8, 9, 8));
            const int n = level == 1 ? mesh().numv : (level == 2 ? mesh().nume : mesh().numf);
            BitArray expected = MakeBits(n, {seed});
            Select(level, expected);
            // Each rule works on the result of the one before, starting from the seed that has
            // just been selected.
            for (Rule r : c.rules) expected = r(level, mesh(), expected);
            // If a chain died out, a function that merely cleared the selection would pass, so an
            // empty expectation stops the test.
            ASSERT_GT(expected.NumberSet(), 0);
            EXPECT_EQ(Call(c.fn), &ok);
            EXPECT_EQ(Indices(Selected(level)), Indices(expected));
            // One write for the whole chain, even with six rules; the selections in between are
            // not written.
            EXPECT_EQ(SelectionWrites(), 1);
            // Only the modifier is refreshed after the write.
            EXPECT_EQ(Refreshes(), IsModifier() ? 1 : 0);
        }
    }
}

// Compares two functions with shapes worked out by hand, independent of the rule functions that
// the chain test uses for its expectation.
TEST_P(PatternTest, WorkedFaceExamples) {
    Build(MakeQuadGrid(N, N), 3);
    Select(3, GridFaceSet(mesh(), N, [](int i, int j) { return i == 4 && j == 4; }));
    EXPECT_EQ(Call(MeshWPattern1), &ok);
    EXPECT_EQ(Indices(Selected(3)), Indices(GridFaceSet(mesh(), N, [](int i, int j) { return Abs(i - 4) + Abs(j - 4) <= 1; })));

    // Pattern5 from the single face: Growline of the plus, the sixteen faces touching it.
    Select(3, GridFaceSet(mesh(), N, [](int i, int j) { return i == 4 && j == 4; }));
    EXPECT_EQ(Call(MeshWPattern5), &ok);
    const BitArray touching = GridFaceSet(mesh(), N, [](int i, int j) {
        // Two crossing rectangles of 5 x 3 and 3 x 5 faces share 9, so they cover 15 + 15 - 9 =
        // 21. The condition on the next line removes the plus of 5 and leaves 16.
        const bool near = (i >= 2 && i <= 6 && j >= 3 && j <= 5) || (i >= 3 && i <= 5 && j >= 2 && j <= 6);
        return near && Abs(i - 4) + Abs(j - 4) > 1;
    });
    EXPECT_EQ(touching.NumberSet(), 16);
    EXPECT_EQ(Indices(Selected(3)), Indices(touching));
}

// An empty selection is no reason to return early: the chain runs, and its empty result is written
// once.
TEST_P(PatternTest, NothingSelectedWritesAnEmptySelection) {
    HostTraceScope hostTrace;
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        Build(MakeQuadGrid(4, 4), level);
        EXPECT_EQ(Call(MeshWPattern7), &ok);
        EXPECT_EQ(Selected(level).NumberSet(), 0);
        EXPECT_EQ(SelectionWrites(), 1);
    }
}

// A pattern function does not stop at object level as MeshWStepLoop does. It still makes its write
// for level 0, which must not disturb the vertex and face selections stored below.
TEST_P(PatternTest, ObjectLevelStillWritesLevelZero) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(4, 4), 0);
    Select(1, MakeBits(mesh().numv, {2}));
    Select(3, MakeBits(mesh().numf, {5}));
    HostCtlBeginHold();
    EXPECT_EQ(Call(MeshWPattern2), &ok);
    int selectRecords = 0;
    // The records are read while the hold is still open, before it is accepted.
    for (RestoreObj* r : HostCtlHeldRecords())
        if (dynamic_cast<MeshWSelectRestore*>(r)) ++selectRecords;
    HostCtlAcceptHold("Pattern");
    // The two kinds of object differ here: the modifier is told of the new selection and
    // refreshed, while the other kind puts an undo record and sends a notification without a
    // refresh.
    if (IsModifier()) {
        EXPECT_EQ(TraceCount("SetModifierSelection 0"), 1);
        EXPECT_EQ(Refreshes(), 1);
        EXPECT_EQ(selectRecords, 0);
    } else {
        EXPECT_EQ(TraceCount("NotifyPolyChanged 16"), 1);
        EXPECT_EQ(selectRecords, 1);  // the record is put at every level while holding
        EXPECT_EQ(Refreshes(), 0);
    }
    EXPECT_EQ(Indices(Selected(1)), "{2}");
    EXPECT_EQ(Indices(Selected(3)), "{5}");
}

// Without an edited object the functions return undefined and write nothing. One function with a
// single rule, one with a chain and the one-ring function stand for the group.
TEST_P(PatternTest, NoEditedObjectGivesUndefined) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(2, 2), 3);
    Select(3, MakeBits(mesh().numf, {0}));
    HostCtlSetEditObject(nullptr);
    // Cleared after the setup, so the write count at the end covers just the three calls.
    HostTraceClear();
    for (PrimitiveFn fn : {MeshWPattern1, MeshWPattern8, MeshWPatternOnering}) {
        EXPECT_EQ(Call(fn), &undefined);
    }
    EXPECT_EQ(Indices(Selected(3)), "{0}");
    EXPECT_EQ(SelectionWrites(), 0);
}

// ---- MeshWPatternOnering --------------------------------------------------------------------

TEST_P(PatternTest, OneringExamples) {
    HostTraceScope hostTrace;
    using Pred = std::function<bool(int, int)>;
    struct Case {
        const char* name;
        Pred selected;
        Pred expected;
        int count;
    };
    // A ring at distance d from the middle face has 8 * d faces, which gives 8, 16 and 24 for d =
    // 1, 2 and 3. The widest spans 1 to 7 and so still fits inside the grid.
    const std::vector<Case> cases = {
        {"one interior face: the eight around it", [](int i, int j) { return i == 4 && j == 4; },
         [](int i, int j) { return std::max(Abs(i - 4), Abs(j - 4)) == 1; }, 8},
        {"3 x 3 block: the sixteen around it", [](int i, int j) { return Abs(i - 4) <= 1 && Abs(j - 4) <= 1; },
         [](int i, int j) { return std::max(Abs(i - 4), Abs(j - 4)) == 2; }, 16},
        // 2 x 2 block in the corner: five faces around it inside the grid, and the three selected
        // faces with an open side stay; face (1, 1) is deselected.
        {"2 x 2 corner block", [](int i, int j) { return i <= 1 && j <= 1; },
         [](int i, int j) { return (std::max(i, j) == 2) || (i <= 1 && j <= 1 && (i == 0 || j == 0)); }, 8},
        // 5 x 5 block with its centre face unselected: every side of the hole lies on a loop
        // through the block's inner vertices, so the hole is not filled.
        {"thick block with a hole: the outer ring only",
         [](int i, int j) { return Abs(i - 4) <= 2 && Abs(j - 4) <= 2 && !(i == 4 && j == 4); },
         [](int i, int j) { return std::max(Abs(i - 4), Abs(j - 4)) == 3; }, 24},
        {"nothing selected: nothing", [](int, int) { return false; }, [](int, int) { return false; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(N, N), 3);
        Select(3, GridFaceSet(mesh(), N, c.selected));
        EXPECT_EQ(Call(MeshWPatternOnering), &ok);
        const BitArray want = GridFaceSet(mesh(), N, c.expected);
        // Checks the condition itself first, so that a mistake in the expected shape is not taken
        // for one in the function.
        EXPECT_EQ(want.NumberSet(), c.count);
        EXPECT_EQ(Indices(Selected(3)), Indices(want));
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(Refreshes(), IsModifier() ? 1 : 0);
    }
}

// At the other levels the function still returns ok, but it neither writes nor refreshes, unlike
// the rule chains, which write even at object level.
TEST_P(PatternTest, OneringOutsideFaceLevelDoesNothing) {
    HostTraceScope hostTrace;
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        Build(MakeQuadGrid(4, 4), level);
        // Faces and edges are both selected, so a write to either of these stored selections would
        // show, whichever level is active.
        Select(3, MakeBits(mesh().numf, {5}));
        Select(2, MakeBits(mesh().nume, {3}));
        EXPECT_EQ(Call(MeshWPatternOnering), &ok);
        EXPECT_EQ(Indices(Selected(3)), "{5}");
        EXPECT_EQ(Indices(Selected(2)), "{3}");
        EXPECT_EQ(SelectionWrites(), 0);
        EXPECT_EQ(Refreshes(), 0);
    }
}

TEST_P(PatternTest, PatternThroughScriptText) {
    Build(MakeQuadGrid(N, N), 1);
    Select(1, GridVertSet(mesh(), N, [](int i, int j) { return i == 4 && j == 4; }));
    Value* result = nullptr;
    // A script function without arguments needs the parentheses; the bare name would give the
    // function itself and not call it.
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWPatternDots()", false, &result));
    EXPECT_EQ(result, &ok);
    EXPECT_EQ(Indices(Selected(1)),
              Indices(GridVertSet(mesh(), N, [](int i, int j) { return Abs(i - 4) == 1 && Abs(j - 4) == 1; })));
}

SELTEST_BOTH_KINDS(PatternTest);

}  // namespace
