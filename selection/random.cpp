// Random selection: a random set of distinct elements, by percentage or by number, from the level
// or from the selection; and a random roughening of the selection's border.
#include <algorithm>

#include "frame.h"
#include "host/core/random.h"
#include "host/script/value.h"
#include "random_draw.h"
#include "selection.h"
#include "toolkit.h"

using namespace selection_detail;

namespace {

// The number of values the host generator gives.
constexpr uint64_t kRandomRange = static_cast<uint64_t>(Random::s_rand_max) + 1;

}  // namespace

Value* MeshWRandomSelect(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int percent = ArgInt(args, count, 0, "MeshWRandomSelect");
    const int number = ArgInt(args, count, 1, "MeshWRandomSelect");
    const int mode = ArgInt(args, count, 2, "MeshWRandomSelect");
    const bool within = ArgBool(args, count, 3, "MeshWRandomSelect");
    const MNMesh& m = *t.mesh;
    const int level = m.selLevel;

    Random gen;
    // Vertices at any level but edges and faces, object level included.
    const int n = level == 2 ? m.nume : (level == 3 ? m.numf : m.numv);
    BitArray available(n);
    if (!within) {
        available.SetAll();
    } else if (level >= 1 && level <= 3) {
        available = CutToCount(CurrentSelection(m, level), n);
    }
    const int a = available.NumberSet();

    // The target count, in single precision; a percent of 0 gives 0 (100 / 0 is left undone).
    float target = 0.0f;
    if (mode == 1) {
        if (percent != 0) {
            const float divisor = 100.0f / static_cast<float>(percent);
            target = within ? static_cast<float>(a) / divisor
                            : static_cast<float>(static_cast<double>(n) / static_cast<double>(divisor));
        }
    } else {
        target = static_cast<float>(number <= 0 ? number : std::min(number, a));
    }

    const BitArray drawn = DrawDistinct(gen, kRandomRange, n, available, a, target);
    // At object level the set is handed over with level 0.
    SelectionWriteBack(t, level, drawn);
    RefreshEditTarget(t);
    return &ok;
}

Value* MeshWRandomGrowShrink(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool grow = ArgBool(args, count, 0, "MeshWRandomGrowShrink");
    const MNMesh& m = *t.mesh;
    Random gen;
    const int every = grow ? 4 : 2;
    const int level = m.selLevel;
    if (level >= 1 && level <= 3) {
        const int n = LevelCount(m, level);
        BitArray sel = CurrentSelection(m, level);
        BitArray band;
        if (grow) {
            // The two rings just outside the selection.
            band = SubtractSelection(GrowSelection(level, m, GrowSelection(level, m, sel)), sel);
        } else {
            // The two outer rings of the selection; the twice-shrunk core stays.
            const BitArray core = ShrinkSelection(level, m, ShrinkSelection(level, m, sel));
            band = SubtractSelection(sel, core);
            sel = core;
        }
        // Picks over the whole level, repeats allowed.
        BitArray picks(n);
        for (int k = 0; k < n / every; ++k) picks.Set(DrawIndex(gen, n, kRandomRange));
        SelectionWriteBack(t, level, CombineSelections(sel, IntersectSelections(band, picks)));
    }
    RefreshEditTarget(t);
    return &ok;
}
