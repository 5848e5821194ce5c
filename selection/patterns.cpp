// Selection patterns: the pattern rules and the script functions that apply one rule or a fixed
// chain of them to the current selection, plus the one-ring of faces around a face selection.
#include <initializer_list>

#include "pattern_rules.h"
#include "selection.h"

#include "frame.h"
#include "host/script/value.h"
#include "toolkit.h"

namespace {

// Compound neighbourhoods the rules are built from.
BitArray VEV(const MNMesh& m, const BitArray& x) { return EdgesToVerts(m, VertsToEdges(m, x)); }
// Reaches every vertex of the touching faces, where VEV stops at edge neighbours: one vertex
// inside a quad grid gives 9 here and 5 there.
BitArray VFV(const MNMesh& m, const BitArray& x) { return FacesToVerts(m, VertsToFaces(m, x)); }
BitArray EFE(const MNMesh& m, const BitArray& x) { return FacesToEdges(m, EdgesToFaces(m, x)); }
// Crosses shared sides only, so one face inside a quad grid gives 5 faces, while the level 3
// growth goes over shared corners and gives 9.
BitArray FEF(const MNMesh& m, const BitArray& x) { return EdgesToFaces(m, FacesToEdges(m, x)); }
BitArray EVE(const MNMesh& m, const BitArray& x) { return VertsToEdges(m, EdgesToVerts(m, x)); }

using Rule = BitArray (*)(int, const MNMesh&, const BitArray&);

// The pattern write: the selection goes back at `level` (also at object level, where the
// Editable Poly writes no flag but still records and signals); only the modifier is refreshed.
void PatternWriteBack(const PolyEditTarget& t, int level, const BitArray& sel) {
    SelectionWriteBack(t, level, sel);
    if (t.isModifier) RefreshEditTarget(t);
}

// The common body of the chain functions: the rules in order on the current selection.
Value* RunPatternChain(std::initializer_list<Rule> rules) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    // The level is fixed before the rules run, so each rule and the write-back use the same one.
    const int level = m.selLevel;
    BitArray sel = CurrentSelection(m, level);  // empty, length 0, at object level
    // Each rule works on the set the previous one returned, not on the mesh's selection, so the
    // order matters and the whole chain ends in a single write-back.
    for (Rule rule : rules) sel = rule(level, m, sel);
    PatternWriteBack(t, level, sel);
    return &ok;
}

}  // namespace

// ---- rules ------------------------------------------------------------------------------------

namespace selection_detail {

BitArray ApplyPattern1Rule(int level, const MNMesh& m, const BitArray& s) {
    switch (level) {
        case 1: {
            // One vertex inside a quad grid grows to 5; only the centre survives the shrink, so
            // its 4 edge neighbours are returned.
            const BitArray g = VEV(m, s);
            return SubtractSelection(g, ShrinkSelection(1, m, g));
        }
        case 2: {
            const BitArray g = EFE(m, GrowSelection(2, m, s));
            return SubtractSelection(g, ShrinkSelection(2, m, g));
        }
        case 3: {
            // Grows across sides but shrinks by corners. From one face inside a quad grid, each of
            // the 5 faces in g touches an unselected corner neighbour, so nothing survives the
            // shrink and all 5 are returned, the start face included.
            const BitArray g = FEF(m, s);
            return SubtractSelection(g, ShrinkSelection(3, m, g));
        }
        default:
            return s;
    }
}

BitArray ApplyPattern2Rule(int level, const MNMesh& m, const BitArray& s) {
    switch (level) {
        case 1: {
            // Two edge steps: one vertex inside a quad grid gives 13, the shrink keeps the inner
            // 5, and the 8 vertices two edges away remain.
            const BitArray g = VEV(m, VEV(m, s));
            return SubtractSelection(g, ShrinkSelection(1, m, g));
        }
        case 2: {
            const BitArray g = EFE(m, GrowSelection(2, m, s));
            // Widening the shrunken set before subtracting it takes away more of g than Pattern1
            // does, leaving a thinner band.
            return SubtractSelection(g, EFE(m, ShrinkSelection(2, m, g)));
        }
        case 3: {
            const BitArray g = FEF(m, s);
            return SubtractSelection(g, FEF(m, ShrinkSelection(3, m, g)));
        }
        default:
            return s;
    }
}

BitArray ApplyDotsRule(int level, const MNMesh& m, const BitArray& s) {
    switch (level) {
        case 1:
            // Face neighbours minus edge neighbours: 9 - 5 leaves the 4 diagonal vertices around
            // one vertex of a quad grid.
            return SubtractSelection(VFV(m, s), GrowSelection(1, m, s));
        case 2: {
            const BitArray grown = GrowSelection(2, m, s);
            // This is the Growline result at edge level with the input set joined to it.
            return CombineSelections(s, SubtractSelection(EFE(m, grown), grown));
        }
        case 3:
            return SubtractSelection(GrowSelection(3, m, s), FEF(m, s));
        default:
            return s;
    }
}

BitArray ApplyCheckerRule(int level, const MNMesh& m, const BitArray& s) {
    switch (level) {
        case 1:
            return SubtractSelection(GrowSelection(1, m, s), s);
        case 2:
            return SubtractSelection(EVE(m, s), s);
        case 3:
            // The face-level Dots result plus the input: one face inside a quad grid gives itself
            // and its 4 diagonal neighbours.
            return CombineSelections(s, SubtractSelection(GrowSelection(3, m, s), FEF(m, s)));
        default:
            return s;
    }
}

BitArray ApplyGrowlineRule(int level, const MNMesh& m, const BitArray& s) {
    switch (level) {
        case 1:
            return SubtractSelection(VFV(m, s), s);
        case 2: {
            const BitArray grown = GrowSelection(2, m, s);
            return SubtractSelection(EFE(m, grown), grown);
        }
        case 3:
            return SubtractSelection(GrowSelection(3, m, s), s);
        default:
            return s;
    }
}

}  // namespace selection_detail

// ---- script functions -------------------------------------------------------------------------

using namespace selection_detail;

Value* MeshWPattern1(Value**, int) { return RunPatternChain({ApplyPattern1Rule}); }

Value* MeshWPattern2(Value**, int) { return RunPatternChain({ApplyPattern2Rule}); }

// At vertex level, one vertex inside a quad grid becomes 4 diagonals, then the 21 other vertices
// of the 5 by 5 block around it, before the two rim steps.
Value* MeshWPattern3(Value**, int) {
    return RunPatternChain(
        {ApplyDotsRule, ApplyGrowlineRule, ApplyPattern1Rule, ApplyPattern1Rule, ApplyGrowlineRule});
}

Value* MeshWPattern4(Value**, int) { return RunPatternChain({ApplyDotsRule, ApplyPattern2Rule}); }

Value* MeshWPattern5(Value**, int) { return RunPatternChain({ApplyPattern1Rule, ApplyGrowlineRule}); }

// At vertex level, one vertex inside a quad grid gives a ring of 8, then the 12 vertices just
// outside that 3 by 3 block, which the last step surrounds on both sides.
Value* MeshWPattern6(Value**, int) {
    return RunPatternChain({ApplyGrowlineRule, ApplyPattern1Rule, ApplyGrowlineRule});
}

// Pattern3's chain with a Checker step between its two Pattern1 steps.
Value* MeshWPattern7(Value**, int) {
    return RunPatternChain({ApplyDotsRule, ApplyGrowlineRule, ApplyPattern1Rule, ApplyCheckerRule,
                            ApplyPattern1Rule, ApplyGrowlineRule});
}

// Same order as Pattern5, then Dots, then Pattern6, but with one write at the end.
Value* MeshWPattern8(Value**, int) {
    return RunPatternChain({ApplyPattern1Rule, ApplyGrowlineRule, ApplyDotsRule, ApplyGrowlineRule,
                            ApplyPattern1Rule, ApplyGrowlineRule});
}

Value* MeshWPatternDots(Value**, int) { return RunPatternChain({ApplyDotsRule}); }

Value* MeshWPatternChecker(Value**, int) { return RunPatternChain({ApplyCheckerRule}); }

Value* MeshWPatternGrowline(Value**, int) { return RunPatternChain({ApplyGrowlineRule}); }

Value* MeshWPatternOnering(Value**, int) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    if (m.selLevel != 3) return &ok;  // nothing read, written or refreshed

    const BitArray faces = CurrentSelection(m, 3);
    const BitArray sides = FacesToEdges(m, faces);
    const BitArray borderSides = IntersectSelections(sides, GetOpenEdges(m));
    const BitArray ring = SubtractSelection(GrowSelection(3, m, faces), faces);
    // Sides a selected face shares with an unselected one: the selection's inner boundary.
    const BitArray boundary = IntersectSelections(sides, FacesToEdges(m, ring));
    // An open side has a single face, so these are selected faces at the mesh border.
    const BitArray borderFaces = EdgesToFaces(m, borderSides);
    const BitArray borderVerts = EdgesToVerts(m, borderSides);
    // The selection's inner vertices, and the whole loops through every edge at them.
    const BitArray innerVerts =
        SubtractSelection(ShrinkSelection(1, m, FacesToVerts(m, faces)), borderVerts);
    BitArray loops = VertsToEdges(m, innerVerts);
    // Extends the set in place, so loops must be read after this call.
    m.SelectEdgeLoop(loops);
    const BitArray rim = SubtractSelection(CombineSelections(boundary, borderSides), loops);
    // Selected faces are removed before the border faces join; the other order would lose them, as
    // they are selected too. One face inside a quad grid has 4 rim sides with 4 corners, which
    // touch 9 faces, leaving 8 once it is removed.
    const BitArray result = CombineSelections(
        SubtractSelection(VertsToFaces(m, EdgesToVerts(m, rim)), faces), borderFaces);
    PatternWriteBack(t, 3, result);
    return &ok;
}
