// Spinner adjustments: an init call records which vertices move and how (the spinner state),
// each later call steps them forward or back as a preview written straight into the mesh, and
// MeshWAdjustUndo makes the whole adjustment one undoable change from the recorded start.
#include <algorithm>
#include <vector>

#include "drag.h"
#include "flow.h"
#include "loops.h"
#include "tool_state.h"
#include "toolkit.h"

#include "host/core/tab.h"
#include "host/script/value.h"

using namespace loops_detail;

namespace {

// The state shared by the three adjustments. It belongs to no object: it is applied by vertex
// index to whatever object is being edited when a spinner call or the commit comes.
struct SpinnerState {
    // The vertices that spinner calls move and the commit writes; its length is the vertex count
    // at the last init call.
    BitArray affectedVerts;
    // Per vertex (same count): the position at the init call.
    Tab<Point3> originalPos;
    // Per vertex: the move direction (flow spinner) or the target point (the two adjusters).
    Tab<Point3> moveVector;
    // The spinner value of the previous spinner call.
    float lastSpinnerValue = 0.0f;
    // The adjustment as a drag: the init call starts it, spinner calls preview, the commit ends it.
    DragSession drag;
};

SpinnerState spinnerState;

ToolStateResetRegistrar resetSpinnerState([] { spinnerState = SpinnerState(); });

// The first step of every init call; the last spinner value is kept. Previews still pending are
// put back first.
void ResetForInit(const PolyEditTarget& t) {
    spinnerState.drag.Begin(t);
    const int numv = t.mesh->numv;
    spinnerState.affectedVerts.SetSize(numv);
    spinnerState.affectedVerts.ClearAll();
    spinnerState.originalPos.ZeroCount();
    spinnerState.originalPos.SetCount(numv);
    spinnerState.moveVector.ZeroCount();
    spinnerState.moveVector.SetCount(numv);
}

void Record(const MNMesh& m, int v, const Point3& moveVector) {
    if (v < 0 || v >= spinnerState.affectedVerts.GetSize()) return;
    spinnerState.originalPos[v] = m.P(v);
    spinnerState.moveVector[v] = moveVector;
    spinnerState.affectedVerts.Set(v);
}

// Calls `fn(i)` for every affected vertex that the current mesh and the state both hold, in
// index order.
template <typename Fn>
void ForEachAffected(const MNMesh& m, Fn&& fn) {
    const BitArray& A = spinnerState.affectedVerts;
    const int n = std::min(m.numv, std::min(spinnerState.originalPos.Count(), spinnerState.moveVector.Count()));
    for (int i = A.NextSet(0); i >= 0 && i < n; i = A.NextSet(i + 1)) fn(i);
}

// Edge-level flow init: loop vertices move along their flow direction.
void InitFlowAtEdges(const PolyEditTarget& t, bool selectLoop) {
    MNMesh& m = *t.mesh;
    ResetForInit(t);
    BitArray L = CurrentSelection(m, 2);
    m.SelectEdgeLoop(L);
    if (selectLoop) WriteLoopSelection(t, L);
    const BitArray V = EdgesToVerts(m, CurrentSelection(m, 2));
    for (int k = V.NextSet(0); k >= 0; k = V.NextSet(k + 1)) {
        FlowTarget ft;
        if (LoopFlowTarget(m, k, L, true, ft)) Record(m, k, (ft.target - ft.mid) * 0.1f);
    }
}

// Vertex-level flow init: selected vertices move along the mean normal of their faces. A vertex
// without faces has no normal; its move vector is zero, so it stays where it is.
void InitFlowAtVerts(const PolyEditTarget& t) {
    ResetForInit(t);
    const MNMesh& m = *t.mesh;
    const BitArray S = CurrentSelection(m, 1);
    for (int j = S.NextSet(0); j >= 0 && j < m.numv; j = S.NextSet(j + 1)) {
        Point3 N;
        const Tab<int>* F = VertFaceList(m, j);
        if (F && F->Count() > 0) {
            Point3 sum;
            for (int f : *F) sum += m.GetFaceNormal(f, true);
            N = Normalize(sum * (1.0f / static_cast<float>(F->Count())));
        }
        Record(m, j, N);
    }
}

// The step of a spinner call: forward when the value rose strictly above the last one, else back.
bool Forward(float value) { return value > spinnerState.lastSpinnerValue; }

// One flow step of `s` along each move vector, written as a preview (nothing on a mesh changed by
// another call since the init).
void FlowStep(const PolyEditTarget& t, float value, float s) {
    const MNMesh& m = *t.mesh;
    const bool forward = Forward(value);
    spinnerState.lastSpinnerValue = value;
    if (!spinnerState.drag.Current(t)) return;
    DragWrites moves;
    ForEachAffected(m, [&](int i) {
        const Point3 d = spinnerState.moveVector[i] * s;
        moves.Add(i, forward ? m.P(i) + d : m.P(i) - d);
    });
    spinnerState.drag.Preview(t, moves);
}

// One percentage step towards (or away from) each target point, written as a preview.
void PercentStep(const PolyEditTarget& t, float value, float percent) {
    const MNMesh& m = *t.mesh;
    const bool forward = Forward(value);
    // The fraction percent / 100 of the remaining way; a zero percentage moves nothing.
    const float fraction = percent != 0.0f ? 1.0f / (100.0f / percent) : 0.0f;
    spinnerState.lastSpinnerValue = value;
    if (!spinnerState.drag.Current(t)) return;
    DragWrites moves;
    ForEachAffected(m, [&](int i) {
        const Point3 step = (spinnerState.moveVector[i] - m.P(i)) * fraction;
        moves.Add(i, forward ? m.P(i) + step : m.P(i) - step);
    });
    spinnerState.drag.Preview(t, moves);
}

// The loop vertices of the edge set as a sorted list.
std::vector<int> VertsOf(const MNMesh& m, const BitArray& edges) {
    const BitArray V = EdgesToVerts(m, edges);
    std::vector<int> out;
    for (int v = V.NextSet(0); v >= 0; v = V.NextSet(v + 1)) out.push_back(v);
    return out;
}

}  // namespace

Value* MeshWSetFlowSpinner(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int level = t.mesh->selLevel;
    if (level != 1 && level != 2) return &ok;
    const int init = ArgInt(args, count, 3, "MeshWSetFlowSpinner");
    if (init != 0) {
        if (level == 2) {
            const bool selectLoop = ArgBool(args, count, 0, "MeshWSetFlowSpinner");
            InitFlowAtEdges(t, selectLoop);
        } else {
            InitFlowAtVerts(t);
        }
        spinnerState.drag.Stamp(t);
        return &ok;
    }
    const float value = ArgFloat(args, count, 1, "MeshWSetFlowSpinner");
    const int step = ArgInt(args, count, 2, "MeshWSetFlowSpinner");
    const float s = static_cast<float>(step * (level == 2 ? 0.25 : 0.02));
    FlowStep(t, value, s);
    return &ok;
}

Value* MeshWAdjustSpinner1(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int init = ArgInt(args, count, 3, "MeshWAdjustSpinner1");
    if (init == 0) {
        const float value = ArgFloat(args, count, 1, "MeshWAdjustSpinner1");
        const float percent = ArgFloat(args, count, 2, "MeshWAdjustSpinner1");
        PercentStep(t, value, percent);
        return &ok;
    }
    const bool selectLoop = ArgBool(args, count, 0, "MeshWAdjustSpinner1");
    ResetForInit(t);
    BitArray E = CurrentSelection(m, 2);
    if (selectLoop) {
        m.SelectEdgeLoop(E);
        WriteLoopSelection(t, E);
    }
    // Rungs: edges off E at a loop vertex whose two ends are both loop vertices, in index order.
    const std::vector<int> V = VertsOf(m, E);
    auto isLoopVert = [&](int v) { return std::binary_search(V.begin(), V.end(), v); };
    std::vector<int> rungs;
    for (int v : V)
        if (const Tab<int>* Ev = VertEdgeList(m, v))
            for (int e : *Ev)
                if (ValidEdge(m, e) && !E.Test(e) && isLoopVert(OtherEnd(m, e, v))) rungs.push_back(e);
    std::sort(rungs.begin(), rungs.end());
    rungs.erase(std::unique(rungs.begin(), rungs.end()), rungs.end());
    // Both ends move towards the rung's midpoint; a vertex on several rungs keeps the midpoint of
    // the highest-numbered one.
    for (int e : rungs) {
        const MNEdge& ed = *m.E(e);
        const Point3 mid = (m.P(ed.v2) + m.P(ed.v1)) * 0.5f;
        Record(m, ed.v1, mid);
        Record(m, ed.v2, mid);
    }
    spinnerState.drag.Stamp(t);
    return &ok;
}

Value* MeshWAdjustSpinner2(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int init = ArgInt(args, count, 3, "MeshWAdjustSpinner2");
    if (init == 0) {
        const float value = ArgFloat(args, count, 1, "MeshWAdjustSpinner2");
        const float percent = ArgFloat(args, count, 2, "MeshWAdjustSpinner2");
        PercentStep(t, value, percent);
        return &ok;
    }
    const bool selectLoops = ArgBool(args, count, 0, "MeshWAdjustSpinner2");
    ResetForInit(t);
    BitArray B = CurrentSelection(m, 2);
    BitArray A = B;
    m.SelectEdgeLoop(A);
    if (selectLoops) {
        m.SelectEdgeLoop(B);
        WriteLoopSelection(t, B);
    }
    const std::vector<int> V = VertsOf(m, B);
    auto isLoopVert = [&](int v) { return std::binary_search(V.begin(), V.end(), v); };
    std::vector<int> X;
    for (int i : V) {
        const Tab<int>* Ei = VertEdgeList(m, i);
        if (!Ei || (Ei->Count() != 3 && Ei->Count() != 4)) continue;
        // The far ends of i's edges off the loops, without the loop vertices; the first two in
        // index order move towards i.
        X.clear();
        for (int e : *Ei) {
            if (!ValidEdge(m, e) || A.Test(e)) continue;
            const int o = OtherEnd(m, e, i);
            if (o >= 0 && !isLoopVert(o)) X.push_back(o);
        }
        std::sort(X.begin(), X.end());
        X.erase(std::unique(X.begin(), X.end()), X.end());
        if (X.size() < 2) continue;
        Record(m, X[0], m.P(i));
        Record(m, X[1], m.P(i));
    }
    spinnerState.drag.Stamp(t);
    return &ok;
}

Value* MeshWAdjustUndo(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    // The start positions go back into the mesh first, so that the record (or the modifier's own
    // undo) sees the whole change from the init call to now.
    DragWrites writes;
    ForEachAffected(m, [&](int i) { writes.Add(i, spinnerState.originalPos[i], m.P(i)); });
    spinnerState.drag.Commit(t, writes);
    return &ok;
}
