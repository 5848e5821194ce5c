// Index selection: every k-th element of the current level, and the face selection shifted by
// a number of face indices.
#include <cstdint>

#include "selection.h"

#include "frame.h"
#include "host/script/value.h"
#include "toolkit.h"

Value* MeshWEvenOdd(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int parity = ArgInt(args, count, 0, "MeshWEvenOdd");
    const int step = ArgInt(args, count, 1, "MeshWEvenOdd");
    const bool within = ArgBool(args, count, 2, "MeshWEvenOdd");
    const MNMesh& m = *t.mesh;
    const int level = m.selLevel;
    // Edges and faces at their levels; the vertex count at every other level, object included.
    const int c = (level == 2 || level == 3) ? LevelCount(m, level) : LevelCount(m, 1);

    BitArray result(c);
    // 64-bit arithmetic: step + 1 and the running index cannot overflow for any step.
    const int64_t stride = static_cast<int64_t>(step) + 1;
    const int64_t start = parity != 0 ? 0 : 1;
    if (stride == 0) {
        // A zero stride would select the start index on every pass: select it once.
        if (start < c) result.Set(static_cast<int>(start));
    } else {
        const int64_t passes = static_cast<int64_t>(c) / stride + 1;
        int64_t index = start;
        for (int64_t pass = 0; pass < passes; ++pass) {
            if (index >= c) {
                if (stride > 0) break;  // a positive stride only moves further out
            } else if (index >= 0) {
                result.Set(static_cast<int>(index));
            }
            index += stride;
        }
    }
    // At object level the selection read is empty, so the result is cleared.
    if (within) result = IntersectSelections(result, CurrentSelection(m, level));
    SelectionWriteBack(t, level, result);
    RefreshEditTarget(t);
    return &ok;
}

Value* MeshWNthselect(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int n = ArgInt(args, count, 0, "MeshWNthselect");
    const bool backward = ArgBool(args, count, 1, "MeshWNthselect");
    const bool moveOnly = ArgBool(args, count, 2, "MeshWNthselect");
    const MNMesh& m = *t.mesh;
    if (m.selLevel != 3) return &ok;  // nothing written, nothing refreshed

    const int nf = LevelCount(m, 3);
    const BitArray faces = CurrentSelection(m, 3);
    BitArray result(nf);
    for (int j = faces.NextSet(0); j >= 0 && j < nf; j = faces.NextSet(j + 1)) {
        if (!moveOnly) result.Set(j);
        // Targets come from the selection read, never from the result, and in 64 bits so that
        // no shift overflows; a target outside the faces is skipped.
        const int64_t target = backward ? static_cast<int64_t>(j) - n : static_cast<int64_t>(j) + n;
        if (target >= 0 && target < nf) result.Set(static_cast<int>(target));
    }
    SelectionWriteBack(t, 3, result);
    RefreshEditTarget(t);
    return &ok;
}
