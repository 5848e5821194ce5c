// Interactive move and shift: a named set of vertices dragged to the world positions the script
// sends, and a soft brush that drags the vertices under it by an offset scaled by a weight falling
// off from an inner to an outer radius. Both preview every step straight into the mesh and commit
// the drag as one undoable change.
#include <algorithm>
#include <vector>

#include "drag.h"
#include "drawing.h"
#include "mesh_reads.h"
#include "pick_session.h"
#include "tool_state.h"
#include "toolkit.h"

#include "host/core/tab.h"
#include "host/script/value.h"

namespace {

// The vertices of a move between setup and apply; it records no object.
struct MoveState {
    BitArray movedVerts;          // vertex count at setup
    Tab<Point3> startPositions;   // per moved vertex, ascending: object position at setup
    Tab<Point3> dragPositions;    // per moved vertex: object position of the last drag step
    DragSession drag;
};

// The brush of a shift between collect and apply or reset; every table is indexed by vertex and
// has the vertex count at collect. It records no object.
struct ShiftState {
    Tab<int> vertexSlot;        // the vertex's own index when weighted, -1 otherwise
    Tab<float> weights;         // weight of a weighted vertex
    Tab<Point3> startWorld;     // world position at collect of a weighted vertex
    Tab<Point3> startObject;    // object position at collect of every vertex of the collect set
    BitArray brushVerts;        // the weighted vertices
    Tab<Point3> lastPositions;  // object position last written by a shift step
    DragSession drag;
};

MoveState moveState;
ShiftState shiftState;

ToolStateResetRegistrar resetMoveState([] {
    moveState = MoveState();
    shiftState = ShiftState();
});

// The table count every per-vertex walk of the shift stays below.
int ShiftTableCount(const MNMesh& m) {
    const ShiftState& S = shiftState;
    return std::min({m.numv, S.vertexSlot.Count(), S.weights.Count(), S.startWorld.Count(),
                     S.startObject.Count(), S.lastPositions.Count()});
}

}  // namespace

// ---- move -----------------------------------------------------------------------------------

Value* MeshWMoveSetup(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const Matrix3 toObject = Inverse(NodeTransformNow(t.node));
    const bool setup = ArgBool(args, count, 1, "MeshWMoveSetup");
    const BitArray verts = ArgBitArrayCut(args, count, 0, m.numv, "MeshWMoveSetup");
    MoveState& S = moveState;

    if (setup) {
        S.drag.Begin(t);
        S.movedVerts = verts;
        const int n = verts.NumberSet();
        S.startPositions.SetCount(n);
        S.dragPositions.SetCount(n);
        int k = 0;
        verts.ForEachSetBelow(m.numv, [&](int v) {
            S.startPositions[k] = m.P(v);
            S.dragPositions[k] = m.P(v);
            ++k;
        });
        S.drag.Stamp(t);
        return &ok;
    }

    // A drag step: the elements of the Array go, in order, to the vertices that are both moved
    // and named by the argument set; an element with x at -4900000 or below leaves its vertex.
    Array* positions = ArgArray(args, count, 2, "MeshWMoveSetup");
    // Every element is converted before anything is kept, so a bad element changes nothing.
    struct Step {
        int k, vert;
        Point3 pos;
    };
    std::vector<Step> steps;
    const int limit = std::min(m.numv, S.movedVerts.GetSize());
    int mi = 0, ei = 0;
    S.movedVerts.ForEachSetBelow(limit, [&](int v) {
        const int k = mi++;
        if (!verts.Test(v) || ei >= positions->size()) return;
        const Point3 p = positions->data[static_cast<size_t>(ei++)]->to_point3();
        if (p.x > -4900000.0f && k < S.dragPositions.Count()) steps.push_back({k, v, p * toObject});
    });
    if (!S.drag.Current(t)) return &ok;
    DragWrites writes;
    writes.Reserve(steps.size());
    for (const Step& s : steps) {
        S.dragPositions[s.k] = s.pos;
        writes.Add(s.vert, s.pos);
    }
    S.drag.Preview(t, writes);
    return &ok;
}

Value* MeshWMoveApply(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    MoveState& S = moveState;
    DragWrites writes;
    const int n = std::min(S.startPositions.Count(), S.dragPositions.Count());
    int k = 0;
    S.movedVerts.ForEachSetBelow(S.movedVerts.GetSize(), [&](int v) {
        const int i = k++;
        if (i < n && v < m.numv) writes.Add(v, S.startPositions[i], S.dragPositions[i]);
    });
    S.drag.Commit(t, writes);
    return &ok;
}

// ---- shift ----------------------------------------------------------------------------------

Value* MeshWShiftGetVerts(Value** args, int count) {
    const drawing_detail::PickSession view;
    if (!view.Valid()) return &undefined;
    const MNMesh& m = view.Mesh();
    const bool selectedOnly = ArgBool(args, count, 0, "MeshWShiftGetVerts");
    const bool frontOnly = ArgBool(args, count, 1, "MeshWShiftGetVerts");
    BitArray candidates(m.numv);
    if (selectedOnly) m.getVerticesByFlag(candidates, MN_SEL);
    else candidates.SetAll();
    if (frontOnly) {
        // A candidate goes when every face in its list looks away (a vertex without faces too).
        // Faces are tested only as candidates reach them, each at most once.
        std::vector<signed char> away(static_cast<size_t>(m.numf), -1);
        std::vector<int> gone;
        candidates.ForEachSetBelow(m.numv, [&](int v) {
            if (static_cast<size_t>(v) < m.vfac.size())
                for (int f : VertFaces(m, v)) {
                    if (!ValidFace(m, f)) return;
                    signed char& a = away[static_cast<size_t>(f)];
                    if (a < 0) a = view.LooksAway(f) ? 1 : 0;
                    if (!a) return;
                }
            gone.push_back(v);
        });
        for (int v : gone) candidates.Clear(v);
    }
    for (int v = 0; v < m.numv; ++v)
        if (m.V(v)->GetFlag(MN_HIDDEN)) candidates.Clear(v);
    return SetResult(candidates);
}

Value* MeshWShiftCollect(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const BitArray verts = ArgBitArray(args, count, 0, "MeshWShiftCollect");
    const float inner = ArgFloat(args, count, 1, "MeshWShiftCollect");
    const float outer = ArgFloat(args, count, 2, "MeshWShiftCollect");
    const float strength = ArgFloat(args, count, 3, "MeshWShiftCollect");
    const Matrix3 TM = NodeTransformNow(t.node);
    const Matrix3 brushTM = ArgMatrix3(args, count, 4, "MeshWShiftCollect");

    ShiftState& S = shiftState;
    S.drag.Begin(t);
    const int numv = m.numv;
    S.startWorld.SetCount(numv);
    S.weights.SetCount(numv);
    S.vertexSlot.SetCount(numv);
    S.lastPositions.SetCount(numv);
    S.startObject.SetCount(numv);
    S.brushVerts.SetSize(numv);
    S.brushVerts.ClearAll();

    Point3 nearest;
    float best = 500000.0f;
    for (int i = 0; i < numv; ++i) {
        S.vertexSlot[i] = -1;
        if (!verts.Test(i)) continue;
        const Point3 p = m.P(i);
        S.startObject[i] = p;
        S.lastPositions[i] = p;
        const Point3 w = p * TM;
        Point3 q = w * brushTM;
        q.z = 0.0f;
        const float D = Length(q);
        if (D < best) {
            nearest = w;
            best = D;
        }
        if (D < inner) {
            S.weights[i] = strength;
        } else if (D >= outer) {
            continue;
        } else {
            const float tw = (1.0f - (D - inner) / (outer - inner)) * strength;
            S.weights[i] = tw + 0.5f * tw * tw * (1.0f - tw);
        }
        S.vertexSlot[i] = i;
        S.brushVerts.Set(i);
        S.startWorld[i] = w;
    }
    S.drag.Stamp(t);
    return Point3Result(nearest);
}

Value* MeshWShiftMove(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const Matrix3 TM = NodeTransformNow(t.node);
    const Matrix3 toObject = Inverse(TM);
    const Point3 offset = ArgPoint3(args, count, 0, "MeshWShiftMove");
    bool lock[3], selLock[3];
    for (int a = 0; a < 3; ++a) lock[a] = ArgBool(args, count, 1 + a, "MeshWShiftMove");
    for (int a = 0; a < 3; ++a) selLock[a] = ArgBool(args, count, 4 + a, "MeshWShiftMove");
    const BitArray sel = ArgBitArray(args, count, 7, "MeshWShiftMove");

    ShiftState& S = shiftState;
    if (!S.drag.Current(t)) return &ok;
    DragWrites writes;
    const int n = ShiftTableCount(m);
    S.brushVerts.ForEachSetBelow(n, [&](int i) {
        if (S.vertexSlot[i] == -1) return;
        const Point3 start = S.startWorld[i];
        Point3 p = start + offset * S.weights[i];
        const bool inSel = sel.Test(i);
        for (int a = 0; a < 3; ++a)
            if (lock[a] || (inSel && selLock[a])) p[a] = start[a];
        const Point3 o = p * toObject;
        S.lastPositions[i] = o;
        writes.Add(i, o);
    });
    S.drag.Preview(t, writes);
    return &ok;
}

Value* MeshWShiftReset(Value** /*args*/, int /*count*/) {
    ShiftState& S = shiftState;
    S.drag.Abandon();
    S.startWorld.ZeroCount();
    S.weights.ZeroCount();
    S.vertexSlot.ZeroCount();
    S.lastPositions.ZeroCount();
    S.startObject.ZeroCount();
    S.brushVerts.ClearAll();
    return &ok;
}

Value* MeshWShiftApply(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    ShiftState& S = shiftState;
    DragWrites writes;
    const int n = std::min({m.numv, S.startObject.Count(), S.lastPositions.Count()});
    S.brushVerts.ForEachSetBelow(n, [&](int i) { writes.Add(i, S.startObject[i], S.lastPositions[i]); });
    S.drag.Commit(t, writes);
    return &ok;
}
