// Quadrify: pairs of triangles turned into quads. Every edge between two triangles is scored by
// the corner angles of the quad its removal would make; edges are picked greedily from the best
// score down so that no triangle is used twice, then removed or only selected.
#include "quadrify.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame.h"
#include "mesh_reads.h"
#include "loops.h"
#include "toolkit.h"

#include "host/script/value.h"

using namespace loops_detail;

namespace {

// The angle at X between the directions to Y and to Z, in degrees. The dot product of two unit
// vectors can round just outside [-1, 1]; it is clamped so the arc cosine stays a number.
float CornerAngle(const Point3& X, const Point3& Y, const Point3& Z) {
    float dot = Normalize(Y - X) % Normalize(Z - X);
    dot = std::min(1.0f, std::max(-1.0f, dot));
    return std::acos(dot) * 57.29578f;
}

// The negated distance from a right angle.
float OffRight(float x) { return x < 90.0f ? x - 90.0f : (x > 90.0f ? 90.0f - x : 0.0f); }

bool LiveTriangle(const MNMesh& m, int f) {
    if (!ValidFace(m, f)) return false;
    const MNFace& face = *m.F(f);
    return !face.GetFlag(MN_DEAD) && face.deg == 3 && face.vtx.Count() >= 3 && face.edg.Count() >= 3;
}

// The corner of triangle `f` that is neither p nor q.
int ThirdCorner(const MNMesh& m, int f, int p, int q) {
    const MNFace& face = *m.F(f);
    for (int k = 0; k < 3; ++k)
        if (face.vtx[k] != p && face.vtx[k] != q) return face.vtx[k];
    return -1;
}

// A candidate: its score and its edge, kept as an integer.
struct Candidate {
    float score;
    int edge;
};

}  // namespace

bool loops_detail::QuadrifyScore(const MNMesh& m, int e, float& score) {
    if (!ValidEdge(m, e)) return false;
    const MNEdge& ed = *m.E(e);
    if (ed.GetFlag(MN_DEAD) || ed.f2 < 0 || !LiveTriangle(m, ed.f1) || !LiveTriangle(m, ed.f2)) return false;
    const int P = ed.v1, Q = ed.v2;
    const int G = ThirdCorner(m, ed.f1, P, Q), H = ThirdCorner(m, ed.f2, P, Q);
    if (G < 0 || H < 0) return false;
    const Point3 p = m.P(P), q = m.P(Q), g = m.P(G), h = m.P(H);
    const float AP = CornerAngle(p, q, g) + CornerAngle(p, q, h);
    const float AQ = CornerAngle(q, p, g) + CornerAngle(q, p, h);
    score = OffRight(AQ) + OffRight(AQ + AP);
    return true;
}

Value* MeshWQuadrify(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const bool withinSelection = ArgBool(args, count, 0, "MeshWQuadrify");
    const bool selectOnly = ArgBool(args, count, 1, "MeshWQuadrify");

    BitArray C(m.nume);
    if (!withinSelection) C.SetAll();
    else if (m.selLevel == 1) C = VertsToEdges(m, CurrentSelection(m, 1));
    else if (m.selLevel == 2) C = CurrentSelection(m, 2);
    else if (m.selLevel == 3) C = FacesToEdges(m, CurrentSelection(m, 3));

    std::vector<Candidate> records;
    for (int e = C.NextSet(0); e >= 0 && e < m.nume; e = C.NextSet(e + 1)) {
        float score = 0.0f;
        if (QuadrifyScore(m, e, score)) records.push_back({score, e});
    }
    // Best score first; a score that is not a number sorts last; equal scores keep edge order.
    std::stable_sort(records.begin(), records.end(), [](const Candidate& a, const Candidate& b) {
        return CompareFloatsDescending(&a, &b) < 0;
    });

    BitArray chosen(m.nume), used(m.nume);
    for (const Candidate& r : records) {
        if (used[r.edge]) continue;
        chosen.Set(r.edge);
        const MNEdge& ed = *m.E(r.edge);
        for (int f : {ed.f1, ed.f2}) {
            const MNFace& face = *m.F(f);
            for (int k = 0; k < face.deg; ++k) {
                const int side = face.edg[k];
                if (ValidEdge(m, side)) used.Set(side);
            }
        }
    }

    if (!selectOnly) {
        RemoveEdgesOp(t, chosen);
    } else {
        SelectionWriteBack(t, 2, chosen);
        RefreshEditTarget(t);
    }
    return &ok;
}
