// Regular polygon: every selected face rebuilt as a regular polygon about its own centre, its
// corners at equal angles about the face normal in corner-list order. A vertex shared by several
// selected faces takes the mean of the positions its faces give it.
#include <algorithm>
#include <vector>

#include "frame.h"
#include "loops.h"
#include "toolkit.h"

#include "host/script/value.h"

namespace {

// The last position of vertex `v` in the face's corner list, or -1.
int LastCorner(const MNFace& face, int deg, int v) {
    for (int l = deg - 1; l >= 0; --l)
        if (face.vtx[l] == v) return l;
    return -1;
}

// One corner position proposed by one face.
struct Proposal {
    int vert;
    Point3 pos;
};

// The positions face `fi` gives its corners, appended to `out` in corner order. Faces with fewer
// than three corners (a dead face has none) propose nothing.
void ProposeRegularFace(const MNMesh& m, int fi, std::vector<Proposal>& out) {
    const MNFace& face = *m.F(fi);
    const int n = face.deg;
    if (face.GetFlag(MN_DEAD) || n < 3 || face.vtx.Count() < n || face.edg.Count() < n) return;
    const float inv = 1.0f / static_cast<float>(n);

    // Each end moves along each of its sides by the side's excess over the mean side length.
    float total = 0.0f;
    for (int k = 0; k < n; ++k) {
        const MNEdge& ed = *m.E(face.edg[k]);
        total += Length(m.P(ed.v2) - m.P(ed.v1));
    }
    const float L = total * inv;
    std::vector<Point3> acc(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const MNEdge& ed = *m.E(face.edg[k]);
        const Point3 pu = m.P(ed.v1), pw = m.P(ed.v2);
        const float G = Length(pw - pu) - L;
        const int cu = LastCorner(face, n, ed.v1), cw = LastCorner(face, n, ed.v2);
        if (cu >= 0) acc[static_cast<size_t>(cu)] += pu + Normalize(pw - pu) * G;
        if (cw >= 0) acc[static_cast<size_t>(cw)] += pw + Normalize(pu - pw) * G;
    }
    std::vector<Point3> P(static_cast<size_t>(n)), Q(static_cast<size_t>(n));
    for (int l = 0; l < n; ++l) P[static_cast<size_t>(l)] = acc[static_cast<size_t>(l)] * 0.5f;

    // First circle through the averaged proposals, then its centre and radius again.
    Point3 C1;
    for (const Point3& p : P) C1 += p;
    C1 = C1 * inv;
    float R1 = 0.0f;
    for (const Point3& p : P) R1 += Length(p - C1);
    R1 = R1 * inv;
    for (int l = 0; l < n; ++l)
        Q[static_cast<size_t>(l)] = C1 + Normalize(P[static_cast<size_t>(l)] - C1) * R1;
    Point3 C2;
    for (const Point3& q : Q) C2 += q;
    C2 = C2 * inv;
    float r = 0.0f;
    for (const Point3& q : Q) r += Length(q - C2);
    r = inv * r;

    // Corner l: the start direction turned about the normal by l steps of 360 / n degrees, in
    // the frame of the face (counter-clockwise seen from the side the normal points to, so the
    // corners keep their order round the face and the face keeps its normal).
    const Point3 d0 = Normalize(P[0] - C2);
    const Point3 N = m.GetFaceNormal(fi, true);
    const float step = static_cast<float>(360.0 / n);
    Matrix3 frame;
    MatrixFromNormal(N, frame);
    frame.SetTrans(C2);
    const Matrix3 toFace = Inverse(frame);
    Matrix3 start;
    MatrixFromNormal(d0, start);
    for (int l = 0; l < n; ++l) {
        Matrix3 turn = start * toFace;
        turn.RotateZ(static_cast<float>(l) * step * 0.017453292f);
        turn = turn * frame;
        out.push_back({face.vtx[l], C2 + turn.GetRow(2) * r});
    }
}

}  // namespace

Value* MeshWGeoPoly(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const BitArray S = CurrentSelection(m, 3);
    std::vector<Proposal> proposals;
    for (int f = S.NextSet(0); f >= 0 && f < m.numf; f = S.NextSet(f + 1)) ProposeRegularFace(m, f, proposals);

    // Mean of each vertex's proposals, summed in face order.
    std::stable_sort(proposals.begin(), proposals.end(),
                     [](const Proposal& a, const Proposal& b) { return a.vert < b.vert; });
    std::vector<VertexMove> moves;
    for (size_t i = 0; i < proposals.size();) {
        const int v = proposals[i].vert;
        Point3 sum;
        float n = 0.0f;
        for (; i < proposals.size() && proposals[i].vert == v; ++i) {
            sum += proposals[i].pos;
            n += 1.0f;
        }
        moves.push_back({v, sum / n});
    }
    VertexWriteBack(t, moves);
    return &ok;
}
