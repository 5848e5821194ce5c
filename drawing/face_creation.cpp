// Face creation of the drawing panels: one polygon over picked vertices, ordered into a cycle that
// faces the viewer, made in its own undo transaction (the toolkit's CreateFaceFromVerts).
#include "drawing.h"
#include "frame.h"
#include "toolkit.h"

#include "host/script/value.h"

Value* MeshWCreateFace(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const BitArray verts = ArgBitArray(args, count, 0, "MeshWCreateFace");
    const int face = CreateFaceFromVerts(t, verts);
    return face < 0 ? &undefined : IndexResult(face);
}
