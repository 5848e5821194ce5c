// Loop centring and rotation: the vertices of the selected edge loops slid to the midpoint of
// their two cross neighbours, and the selected vertices turned about their centroid.
#include <algorithm>
#include <cmath>
#include <vector>

#include "flow.h"
#include "loops.h"
#include "toolkit.h"

#include "host/script/value.h"

using namespace loops_detail;

namespace {

// A loop vertex to centre and its two cross neighbours.
struct Candidate {
    int vert;
    int a;
    int b;
};

}  // namespace

Value* MeshWCenterLoop(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const bool selectLoops = ArgBool(args, count, 0, "MeshWCenterLoop");
    BitArray E = CurrentSelection(m, 2);
    BitArray L = E;
    m.SelectEdgeLoop(L);
    if (selectLoops) {
        E = L;
        WriteLoopSelection(t, L);
    }

    // Loop vertices with exactly two edges off the loops ending at two different vertices; a
    // border vertex (one), a pole (three or more) and a vertex whose two cross edges meet the
    // same vertex stay where they are.
    const BitArray V = EdgesToVerts(m, E);
    std::vector<Candidate> candidates;
    for (int v = V.NextSet(0); v >= 0; v = V.NextSet(v + 1)) {
        Candidate c{v, -1, -1};
        if (CrossNeighbours(m, v, L, c.a, c.b)) candidates.push_back(c);
    }

    // Each position is computed just before its own write. The Editable Poly takes the writes at
    // once, so a cross neighbour centred earlier in this call counts at its new position; the
    // modifier applies them only at its commit, so every position is read as it was.
    std::vector<VertexMove> moves;
    moves.reserve(candidates.size());
    auto current = [&](int x, int upTo) {
        if (!t.isModifier) {
            auto it = std::lower_bound(moves.begin(), moves.begin() + upTo, x,
                                       [](const VertexMove& mv, int v) { return mv.vert < v; });
            if (it != moves.begin() + upTo && it->vert == x) return it->pos;
        }
        return m.P(x);
    };
    for (const Candidate& c : candidates) {
        const int done = static_cast<int>(moves.size());
        moves.push_back({c.vert, (current(c.a, done) + current(c.b, done)) * 0.5f});
    }
    VertexWriteBack(t, moves);
    return &ok;
}

Value* MeshWRotateSel(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    Matrix3 toObject = Inverse(NodeTransformNow(t.node));
    toObject.NoTrans();
    float angle = ArgFloat(args, count, 0, "MeshWRotateSel");
    const int axisMode = ArgInt(args, count, 1, "MeshWRotateSel");
    const Point3 direction = ArgPoint3(args, count, 2, "MeshWRotateSel");

    const int level = m.selLevel;
    BitArray S;
    if (level == 1) S = CurrentSelection(m, 1);
    else if (level == 2) S = EdgesToVerts(m, CurrentSelection(m, 2));
    else if (level == 3) S = FacesToVerts(m, CurrentSelection(m, 3));
    std::vector<int> verts;
    for (int v = S.NextSet(0); v >= 0 && v < m.numv; v = S.NextSet(v + 1)) verts.push_back(v);
    if (verts.empty()) return &undefined;

    // The axis in object space. A zero axis gives no turn at all.
    Point3 A = Normalize(direction * toObject);
    if (axisMode == 1) {
        // The world axis of the direction's largest component; a negative one turns the other way.
        int axis = 0;
        if (std::fabs(direction.y) > std::fabs(direction.x)) axis = 1;
        if (std::fabs(direction.z) > std::fabs(direction[axis])) axis = 2;
        if (direction[axis] < 0.0f) angle = -angle;
        Point3 world;
        world[axis] = 1.0f;
        A = Normalize(world * toObject);
    } else if (axisMode == 2) {
        BitArray F;
        if (level == 1) F = VertsToFaces(m, S);
        else if (level == 2) F = EdgesToFaces(m, CurrentSelection(m, 2));
        else F = CurrentSelection(m, 3);
        Point3 sum;
        int faces = 0;
        for (int f = F.NextSet(0); f >= 0 && f < m.numf; f = F.NextSet(f + 1)) {
            sum += m.GetFaceNormal(f, true);
            ++faces;
        }
        if (faces > 0) A = Normalize(sum * (1.0f / static_cast<float>(faces)));
    }

    Point3 C;
    for (int v : verts) C += m.P(v);
    C = C * (1.0f / static_cast<float>(verts.size()));
    Matrix3 R;
    Quat(AngAxis(A, angle * 0.017453292f)).MakeMatrix(R);
    const Matrix3 turn = TransMatrix(-C) * R * TransMatrix(C);

    std::vector<VertexMove> moves;
    moves.reserve(verts.size());
    for (int v : verts) moves.push_back({v, m.P(v) * turn});
    VertexWriteBack(t, moves);
    return &ok;
}
