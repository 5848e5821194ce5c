// Shared topology operations on either kind of edited object: divide an edge, create a vertex,
// connect vertices or edges, remove edges or vertices, and create a face facing the viewer.
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "frame.h"
#include "toolkit.h"
#include "toolkit_internal.h"

#include "host/scene/core.h"
#include "host/scene/node.h"
#include "host/scene/poly.h"
#include "host/undo/hold.h"
#include "host/view/viewport.h"

using namespace shell_detail;

int DivideEdgeAt(int edge, float fraction, PolyObjectInterface* poly, PolyModifierInterface* mod,
                 MNMesh& mesh, int isModifier) {
    SettleDragPreviews(&mesh, poly, mod);
    HostCommandScope command;
    const int before = mesh.numv;
    if (isModifier) {
        if (!mod) return -1;
        mod->SetModifierSelectionLevel(2);
        mod->DivideModifierEdge(edge, fraction, nullptr);
        mod->CommitPolyModifier(0);
    } else {
        if (!poly) return -1;
        poly->DividePolyEdge(edge, fraction, true);
    }
    // The new vertex is the last one; a division the host refused made none.
    return mesh.numv > before ? mesh.numv - 1 : -1;
}

int CreateVertexAt(const Point3& p, PolyObjectInterface* poly, PolyModifierInterface* mod,
                   const Matrix3& worldToObject, int isModifier) {
    SettleDragPreviews(nullptr, poly, mod);
    HostCommandScope command;
    int r = -1;
    if (isModifier) {
        if (!mod) return -1;
        r = mod->CreateModifierVertex(p * worldToObject, nullptr);
        mod->CommitPolyModifier(0);
    } else {
        if (!poly) return -1;
        r = poly->CreatePolyVertex(p, false, true);
        poly->RefreshPolyObject();
    }
    return r;
}

void SelectBeforeHostCommand(int level, const BitArray& set, PolyObjectInterface* poly,
                             PolyModifierInterface* mod, MNMesh& mesh, int isModifier) {
    SettleDragPreviews(&mesh, poly, mod);
    if (isModifier) {
        if (mod) mod->SetModifierSelection(level, set, nullptr);
        return;
    }
    RecordDirectSelectionWrite(mesh, poly, level);
    WriteSelectedFlags(mesh, level, set);
    if (poly) poly->NotifyPolyChanged(16);
}

namespace {

// A set of length `after` with the bits from `before` on set: the elements the host appended.
BitArray AppendedRange(int before, int after) {
    BitArray out(std::max(0, after));
    for (int i = std::max(0, before); i < after; ++i) out.Set(i);
    return out;
}

}  // namespace

BitArray ConnectVertsOp(const BitArray& verts, PolyObjectInterface* poly, PolyModifierInterface* mod,
                        MNMesh& mesh, int isModifier) {
    HostCommandScope command;
    const int e0 = mesh.nume;
    SelectBeforeHostCommand(1, verts, poly, mod, mesh, isModifier);
    if (isModifier) {
        if (mod) mod->ModifierButtonOp(44);
    } else {
        RunScriptText("$.EditablePoly.ConnectVertices ()");
    }
    return AppendedRange(e0, mesh.nume);
}

BitArray ConnectEdgesOp(const BitArray& edges, PolyObjectInterface* poly, PolyModifierInterface* mod,
                        MNMesh& mesh, int isModifier) {
    HostCommandScope command;
    const int v0 = mesh.numv;
    SelectBeforeHostCommand(2, edges, poly, mod, mesh, isModifier);
    if (isModifier) {
        RunScriptText("(modpanel.getcurrentobject()).connectEdgeSegments = 1");
        RunScriptText(
            "try((modpanel.getcurrentobject()).connectEdgePinch = 0 ; "
            "(modpanel.getcurrentobject()).connectEdgeSlide = 0)catch()");
        if (mod) mod->ModifierButtonOp(43);
    } else {
        RunScriptText("$.connectEdgeSegments = 1");
        RunScriptText("try($.connectEdgePinch = 0 ; $.connectEdgeSlide = 0)catch()");
        RunScriptText("$.EditablePoly.ConnectEdges ()");
    }
    return AppendedRange(v0, mesh.numv);
}

void RemoveEdgesOp(const BitArray& edges, PolyObjectInterface* poly, PolyModifierInterface* mod,
                   MNMesh& mesh, int isModifier) {
    HostCommandScope command;
    SelectBeforeHostCommand(2, edges, poly, mod, mesh, isModifier);
    if (isModifier) {
        if (mod) mod->ModifierButtonOp(50);
    } else {
        RunScriptText("$.remove selLevel:#Edge");
    }
}

void RemoveVertsOp(const BitArray& verts, PolyObjectInterface* poly, PolyModifierInterface* mod,
                   MNMesh& mesh, int isModifier) {
    HostCommandScope command;
    SelectBeforeHostCommand(1, verts, poly, mod, mesh, isModifier);
    if (isModifier) {
        if (mod) mod->ModifierButtonOp(49);
    } else {
        RunScriptText("$.remove selLevel:#Vertex");
    }
}

// ---- face creation ------------------------------------------------------------------------------

namespace {

// Sort record of the n-gon ordering: the sweep angle, then the nearest vertex first among equal
// angles, then the entry.
struct SweepRecord {
    double angle;
    bool notNearest;
    int entry;
};

// Angles about the centroid from the unit direction d[0], turning towards d[nearest]. When that
// direction is parallel to d[0], the turning sense is taken from the direction farthest from
// that line.
class SweepFrame {
public:
    SweepFrame(const std::vector<Point3>& d, int nearest) : d0_(d[0]) {
        normal_ = Cross(d0_, d[static_cast<size_t>(nearest)]);
        double best = Norm(normal_);
        for (std::size_t k = 1; best < 1e-9 && k < d.size(); ++k) {
            const Vec n = Cross(d0_, d[k]);
            if (Norm(n) > best) {
                best = Norm(n);
                normal_ = n;
            }
        }
    }
    // Degrees in [0, 360): the angle between d0 and u on the turning side, 360 less it on the
    // other.
    double Angle(const Point3& u) const {
        const Vec x = Cross(d0_, u);
        const double dot = static_cast<double>(d0_.x) * u.x + static_cast<double>(d0_.y) * u.y +
                           static_cast<double>(d0_.z) * u.z;
        const double a = std::atan2(Norm(x), dot) * (180.0 / 3.14159265358979323846);
        const double side = x.x * normal_.x + x.y * normal_.y + x.z * normal_.z;
        return side < 0.0 ? 360.0 - a : a;
    }

private:
    struct Vec {
        double x, y, z;
    };
    static Vec Cross(const Point3& a, const Point3& b) {
        return {static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y,
                static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z,
                static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x};
    }
    static double Norm(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
    Point3 d0_;
    Vec normal_{0.0, 0.0, 0.0};
};

float Perimeter(const MNMesh& mesh, const int* order, int n) {
    float sum = 0.0f;
    for (int k = 0; k < n; ++k) sum += (mesh.P(order[k]) - mesh.P(order[(k + 1) % n])).Length();
    return sum;
}

// True when the face over world points p0, p1 and test point q winds towards the viewer along V:
// V . ((p1 - p0) x (q - p0)) in single precision, at least 1e-4. The product is formed in exactly
// this order, since near the threshold a differently rounded form can decide the other way.
bool KeepsOrder(const Point3& q, const Point3& p0, const Point3& p1, const Point3& viewer) {
    const float s = viewer % ((p1 - p0) ^ (q - p0));
    return static_cast<double>(s) >= 0.0001;
}

// Orders the vertices L (ascending) into a face facing the viewer direction V.
std::vector<int> OrderFaceVertices(const MNMesh& mesh, const std::vector<int>& L, const Point3& c,
                                   const Point3& cw, const Point3& V, const Matrix3& T) {
    const int n = static_cast<int>(L.size());
    std::vector<int> O;
    if (n == 3 || n == 4) {
        if (n == 3) {
            O = L;
        } else {
            const int orders[3][4] = {{L[0], L[1], L[2], L[3]},
                                      {L[0], L[1], L[3], L[2]},
                                      {L[0], L[2], L[1], L[3]}};
            int best = 0;
            float bestPerimeter = Perimeter(mesh, orders[0], 4);
            for (int i = 1; i < 3; ++i) {
                const float p = Perimeter(mesh, orders[i], 4);
                if (p < bestPerimeter) {
                    bestPerimeter = p;
                    best = i;
                }
            }
            O.assign(orders[best], orders[best] + 4);
        }
        const Point3 p0 = mesh.P(O[0]) * T, p1 = mesh.P(O[1]) * T, p2 = mesh.P(O[2]) * T;
        if (!KeepsOrder(p2, p0, p1, V)) std::reverse(O.begin(), O.end());
        return O;
    }
    // More than four: round the centroid, starting at L0 and turning first towards its nearest
    // vertex. Each other vertex is keyed by its angle from L0 about the centroid, measured in
    // that turning sense: the angle itself on the nearest vertex's side of the line through the
    // centroid and L0, 360 less it on the other side. The keys are formed in double precision,
    // so keys that single precision would make equal or swap are told apart by the true angles
    // and the sweep never doubles back (a crossing face); every order that single-precision keys
    // decide is the same.
    std::vector<Point3> d(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) d[static_cast<size_t>(k)] = (mesh.P(L[static_cast<size_t>(k)]) - c).Normalize();
    int m = 1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int k = 1; k < n; ++k) {
        const float dist = (mesh.P(L[static_cast<size_t>(k)]) - mesh.P(L[0])).Length();
        if (dist < bestDistance) {
            bestDistance = dist;
            m = k;
        }
    }
    const SweepFrame sweep(d, m);
    std::vector<SweepRecord> records;
    for (int k = 1; k < n; ++k) records.push_back({sweep.Angle(d[static_cast<size_t>(k)]), k != m, k});
    std::sort(records.begin(), records.end(), [](const SweepRecord& a, const SweepRecord& b) {
        return std::tie(a.angle, a.notNearest, a.entry) < std::tie(b.angle, b.notNearest, b.entry);
    });
    O.push_back(L[0]);
    for (const SweepRecord& r : records) O.push_back(L[static_cast<size_t>(r.entry)]);
    const Point3 p0 = mesh.P(O[0]) * T, p1 = mesh.P(O[1]) * T;
    if (!KeepsOrder(cw, p0, p1, V)) std::reverse(O.begin(), O.end());
    return O;
}

}  // namespace

int CreateFaceFromVerts(const BitArray& verts, MNMesh& mesh, PolyObjectInterface* poly,
                        PolyModifierInterface* mod, SceneNode* node, int isModifier) {
    std::vector<int> L;
    verts.ForEachSetBelow(std::min(VertCount(mesh), static_cast<int>(mesh.v.size())), [&](int i) { L.push_back(i); });
    const int n = static_cast<int>(L.size());
    if (n < 3 || (isModifier ? !mod : !poly)) return -1;

    const Matrix3 T = NodeTransformNow(node);
    Interface* ip = GetCOREInterface();
    HostViewport* vp = ip->HostActiveViewport();
    if (!vp) {
        ip->HostReleaseInterface();
        return -1;
    }
    ViewportGraphics* gw = vp->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());

    Point3 c(0.0f, 0.0f, 0.0f);
    for (int v : L) c += mesh.P(v);
    c = c / static_cast<float>(n);
    const Point3 cw = c * T;
    const IPoint3 screen = gw->WorldToScreen(cw);
    const WorldRay ray = vp->ViewportRayAt(static_cast<float>(screen.x), static_cast<float>(screen.y));
    const Point3 V = -ray.dir;
    ip->HostReleaseViewport(vp);
    ip->HostReleaseInterface();

    const std::vector<int> O = OrderFaceVertices(mesh, L, c, cw, V, T);

    theHold.Begin();
    int r = -1;
    if (isModifier) {
        Tab<int> corners;
        for (int v : O) corners.Append(v);
        const int f0 = mod->ModifierFaceCount(nullptr);
        r = mod->CreateModifierFace(corners, nullptr);
        mod->CommitPolyModifier(0);
        if (mod->ModifierFaceCount(nullptr) == f0) r = -1;
    } else {
        r = poly->CreatePolyFace(O.data(), n, true);
        poly->RefreshPolyObject();
    }
    if (!ValidFace(mesh, r)) {
        theHold.Cancel();
        return -1;
    }

    const Point3 normal = T.VectorTransform(mesh.GetFaceNormal(r, true));
    if (normal % V >= 0.0f) {
        theHold.Accept("Create Face");
        return r;
    }

    // Turned away from the viewer: delete it again.
    BitArray only(mesh.numf);
    only.Set(r);
    if (isModifier) {
        mod->SetModifierSelection(3, only, nullptr);
        RunScriptText("(modpanel.getcurrentobject()).deleteIsolatedverts = off");
        mod->ModifierButtonOp(11);
    } else {
        for (int i = 0; i < FaceCount(mesh); ++i)
            mesh.F(i)->SetFlag(MN_SEL, only[i]);
        poly->NotifyPolyChanged(16);
        poly->DeletePolyFaces(3, MN_SEL, false);
    }
    theHold.Cancel();
    return -1;
}

// ---- bound to the edited object -------------------------------------------------------------

namespace {
int KindFlag(const PolyEditTarget& t) { return t.isModifier ? 1 : 0; }
}  // namespace

void SelectBeforeHostCommand(const PolyEditTarget& t, int level, const BitArray& set) {
    SelectBeforeHostCommand(level, set, t.epoly, t.epolyMod, *t.mesh, KindFlag(t));
}
int DivideEdgeAt(const PolyEditTarget& t, int edge, float fraction) {
    return DivideEdgeAt(edge, fraction, t.epoly, t.epolyMod, *t.mesh, KindFlag(t));
}
int CreateVertexAt(const PolyEditTarget& t, const Point3& p, const Matrix3& worldToObject) {
    return CreateVertexAt(p, t.epoly, t.epolyMod, worldToObject, KindFlag(t));
}
BitArray ConnectVertsOp(const PolyEditTarget& t, const BitArray& verts) {
    return ConnectVertsOp(verts, t.epoly, t.epolyMod, *t.mesh, KindFlag(t));
}
BitArray ConnectEdgesOp(const PolyEditTarget& t, const BitArray& edges) {
    return ConnectEdgesOp(edges, t.epoly, t.epolyMod, *t.mesh, KindFlag(t));
}
void RemoveEdgesOp(const PolyEditTarget& t, const BitArray& edges) {
    RemoveEdgesOp(edges, t.epoly, t.epolyMod, *t.mesh, KindFlag(t));
}
void RemoveVertsOp(const PolyEditTarget& t, const BitArray& verts) {
    RemoveVertsOp(verts, t.epoly, t.epolyMod, *t.mesh, KindFlag(t));
}
int CreateFaceFromVerts(const PolyEditTarget& t, const BitArray& verts) {
    return CreateFaceFromVerts(verts, *t.mesh, t.epoly, t.epolyMod, t.node, KindFlag(t));
}
