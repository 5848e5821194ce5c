// Viewport, ray and sorting utilities: the mouse position in the active viewport, float
// comparators, the one-sided ray test on a node's evaluated mesh, the maximum search and the
// faces turned away from the viewer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frame.h"
#include "toolkit.h"
#include "toolkit_internal.h"
#include "viewport_internal.h"

#include "host/mesh/mesh.h"
#include "host/scene/core.h"
#include "host/scene/node.h"
#include "host/view/cursor.h"
#include "host/view/viewport.h"

using namespace shell_detail;

// The result is in client pixels of the active viewport's window. With no active viewport the
// conversion is skipped and the cursor's screen coordinates come back as they are.
Point2 GetViewportMousePos() {
    Interface* ip = GetCOREInterface();
    POINT pt{0, 0};
    GetCursorPos(&pt);
    HostViewport* vp = ip->HostActiveViewport();
    if (vp) {
        ScreenToClient(vp->ViewportWindow(), &pt);
        ip->HostReleaseViewport(vp);
    }
    ip->HostReleaseInterface();
    return Point2(static_cast<float>(pt.x), static_cast<float>(pt.y));
}

// ---- comparators --------------------------------------------------------------------------------
// A key that is not a number sorts after every number in both orders; two such keys are equal.
// This keeps the comparison a consistent order for the sort routine.

namespace {

// Reads the sort key from the first bytes of a record, so a record may be larger than a float as
// long as the float comes first.
float KeyOf(const void* record) { return *static_cast<const float*>(record); }

// A return of 0 is ambiguous on its own: with decided true both keys are NaN and equal, with
// decided false both are numbers and the caller must still compare them.
int CompareNaN(float a, float b, bool& decided) {
    const bool na = std::isnan(a), nb = std::isnan(b);
    decided = na || nb;
    if (na && nb) return 0;
    if (na) return 1;
    if (nb) return -1;
    return 0;
}

}  // namespace

// A negative result puts ra first: keys 5 and 2 give -1, so 5 precedes 2. The NaN result is
// returned before the direction matters, which is why it is the same in both comparators.
int CompareFloatsDescending(const void* ra, const void* rb) {
    const float a = KeyOf(ra), b = KeyOf(rb);
    bool decided = false;
    const int n = CompareNaN(a, b, decided);
    if (decided) return n;
    if (a < b) return 1;
    if (a > b) return -1;
    return 0;
}

int CompareFloatsAscending(const void* ra, const void* rb) {
    const float a = KeyOf(ra), b = KeyOf(rb);
    bool decided = false;
    const int n = CompareNaN(a, b, decided);
    if (decided) return n;
    if (a > b) return 1;
    if (a < b) return -1;
    return 0;
}

// ---- ray casting --------------------------------------------------------------------------------

namespace {

// Upper limit for the ray parameter t, counted in lengths of the direction vector; a hit at
// exactly this value is already dropped.
constexpr float kRayFarthest = 1000000.0f;

// Tests one triangle of vertex indices a, b, c (positions read through `pos`) and keeps it in
// `best` when strictly nearer.
template <typename Positions>
inline void TryTriangle(const Positions& pos, int a, int b, int c, const Point3& o, const Point3& d,
                        double epsilon, int face, int triangle, RayMeshHit& best) {
    RayTriangleHit h;
    if (!RayHitsTriangle(o, d, pos(a), pos(b), pos(c), epsilon, h)) return;
    // Written as a negated less-than so that a NaN t is rejected too. On equal t the earlier
    // triangle stays.
    if (!(h.t < best.at.t)) return;
    best.face = face;
    best.triangle = triangle;
    best.corner[0] = a;
    best.corner[1] = b;
    best.corner[2] = c;
    best.at = h;
}

// Seeding t with the limit lets the first accepted hit pass the same "nearer" test as later ones.
RayMeshHit NoHitYet() {
    RayMeshHit r;
    r.at.t = kRayFarthest;
    return r;
}

// A negative face marks a miss. The record is then reset, so the search limit left in t does not
// reach the caller as a distance.
void Finish(RayMeshHit& r, const Point3& o, const Point3& d) {
    if (r.face < 0) {
        r = RayMeshHit();
        return;
    }
    r.point = o + d * r.at.t;
}

}  // namespace

RayMeshHit CastRayAtTriMesh(const Mesh& mesh, const Point3& o, const Point3& d, double epsilon) {
    RayMeshHit best = NoHitYet();
    // The smaller of the stated count and the real array size bounds each loop and index check, so
    // a count larger than its array cannot cause a read past the end.
    const int nv = std::min(mesh.numVerts, static_cast<int>(mesh.verts.size()));
    const int nf = std::min(mesh.numFaces, static_cast<int>(mesh.faces.size()));
    const Point3* verts = mesh.verts.data();
    const auto pos = [verts](int i) -> const Point3& { return verts[i]; };
    for (int f = 0; f < nf; ++f) {
        const Face& face = mesh.faces[static_cast<size_t>(f)];
        if (face.v[0] < 0 || face.v[0] >= nv || face.v[1] < 0 || face.v[1] >= nv ||
            face.v[2] < 0 || face.v[2] >= nv)
            continue;
        TryTriangle(pos, face.v[0], face.v[1], face.v[2], o, d, epsilon, f, 0, best);
    }
    Finish(best, o, d);
    return best;
}

RayMeshHit CastRayAtPolyMesh(const MNMesh& mesh, const Point3& o, const Point3& d, double epsilon) {
    RayMeshHit best = NoHitYet();
    const int nv = std::min(mesh.numv, static_cast<int>(mesh.v.size()));
    const int nf = std::min(mesh.numf, static_cast<int>(mesh.f.size()));
    // Positions are read in place and each face's triangles where they are stored (or as the fan
    // from corner 0 that MNFace::GetTriangles gives without them): nothing is copied per call or
    // per face.
    const MNVert* verts = mesh.v.data();
    const auto pos = [verts](int i) -> const Point3& { return verts[i].p; };
    for (int f = 0; f < nf; ++f) {
        const MNFace& face = *mesh.F(f);
        const int n = CornerCount(face);
        if (n < 3) continue;
        const Tab<int>& vtx = face.vtx;
        bool inside = true;
        // Each corner is checked up front because the triangles below reach vertices only through
        // vtx; one bad index drops the whole face.
        for (int k = 0; k < n && inside; ++k) inside = vtx[k] >= 0 && vtx[k] < nv;
        if (!inside) continue;
        const int deg = face.deg;
        const Tab<int>& tri = face.tri;
        // Stored triangles are used only when their number fits the degree: a quad needs 3 * (4 -
        // 2) = 6 entries. Any other count falls back to the fan.
        if (tri.Count() == 3 * (deg - 2)) {
            for (int k = 0; k + 2 < tri.Count(); k += 3) {
                // These entries are corner positions within the face, not mesh vertex indices,
                // hence the check against n and the lookup through vtx. Entry k = 3 starts
                // triangle 1.
                const int a = tri[k], b = tri[k + 1], c = tri[k + 2];
                if (a < 0 || a >= n || b < 0 || b >= n || c < 0 || c >= n) continue;
                TryTriangle(pos, vtx[a], vtx[b], vtx[c], o, d, epsilon, f, k / 3, best);
            }
        } else {
            // For five corners this gives (0,1,2), (0,2,3) and (0,3,4).
            for (int k = 0; k + 2 < std::min(deg, n); ++k)
                TryTriangle(pos, vtx[0], vtx[k + 1], vtx[k + 2], o, d, epsilon, f, k, best);
        }
    }
    Finish(best, o, d);
    return best;
}

// Moves the ray into object space instead of transforming the mesh, then brings the answer back to
// world space. Returns 1 with a point or unit normal in out; on a miss it returns 0 and leaves out
// untouched.
int shell_detail::IntersectRayWithTriMesh(const Mesh& mesh, const Matrix3& objToWorld, const WorldRay& ray,
                            int wantNormal, Point3& out) {
    const Matrix3 worldToObj = Inverse(objToWorld);
    const Point3 o = ray.p * worldToObj;
    // The direction is not renormalized here, so t measures the same step along the ray in both
    // spaces even when the node is scaled.
    const Point3 d = worldToObj.VectorTransform(ray.dir);
    const RayMeshHit hit = CastRayAtTriMesh(mesh, o, d, 0.0001);
    if (hit.face < 0) return 0;
    if (wantNormal) {
        const Point3& v0 = mesh.verts[static_cast<size_t>(hit.corner[0])];
        const Point3& v1 = mesh.verts[static_cast<size_t>(hit.corner[1])];
        const Point3& v2 = mesh.verts[static_cast<size_t>(hit.corner[2])];
        // For v0 (0,0,0), v1 (1,0,0), v2 (0,1,0) the cross product is (0,0,-1), negated to
        // (0,0,1): counterclockwise faces point at the viewer. Normalizing comes last because the
        // transform can change the length.
        out = objToWorld.VectorTransform(-((v1 - v2) ^ (v0 - v2))).Normalize();
    } else {
        out = hit.point * objToWorld;
    }
    return 1;
}

int IntersectRayWithNode(SceneNode* node, const WorldRay& ray, int wantNormal, Point3& out) {
    if (!node) return 0;
    // One time serves both the evaluated mesh and the transform, so shape and placement belong
    // together.
    const TimeValue t0 = ScriptCurrentTime();
    ObjectState os = node->NodeWorldState(t0);
    const Mesh* mesh = os.TriMesh();
    if (!mesh) return 0;
    return IntersectRayWithTriMesh(*mesh, node->NodeObjectTransform(t0), ray, wantNormal, out);
}

// ---- maximum search -----------------------------------------------------------------------------

int FindMaxIndex(const Tab<float>& values) {
    // Ties keep the first index: 3, 7, 7 gives 1. An empty table also gives 0, so check the count
    // before indexing with the result.
    int result = 0;
    float best = -100000.0f;
    for (int i = 0; i < values.Count(); ++i) {
        if (values[i] > best) {
            result = i;
            best = values[i];
        }
    }
    return result;
}

// ---- view axis and back faces --------------------------------------------------------------------

Point3 ViewAxisInObjectSpace(const Matrix3& viewMatrix, const Matrix3& objToWorld) {
    // Row 2 of the inverted view matrix is the view's z axis expressed in world space.
    const Point3 axisWorld = Inverse(viewMatrix).GetRow(2);
    return Inverse(objToWorld).VectorTransform(axisWorld);
}

Point3 GetViewAxisInObjectSpace(SceneNode* node) {
    Interface* ip = GetCOREInterface();
    HostViewport* vp = ip->HostActiveViewport();
    Matrix3 view;
    // The matrix is copied into a local, so the viewport can be released before the axis is
    // computed.
    if (vp) view = vp->ViewportViewMatrix();
    const Matrix3 tm = node ? NodeTransformNow(node) : Matrix3();
    if (vp) ip->HostReleaseViewport(vp);
    ip->HostReleaseInterface();
    return ViewAxisInObjectSpace(view, tm);
}

BitArray shell_detail::BackFacingFaces(const MNMesh& mesh, const Matrix3& viewMatrix, const Matrix3& objToWorld) {
    return BackFacingFacesAlong(mesh, ViewAxisInObjectSpace(viewMatrix, objToWorld));
}

// Only the sign of the dot product counts, so the axis needs no unit length. With axis (0,0,1), a
// normal of (0,0,-1) gives -1 and sets the face's bit; an edge-on face gives 0 and stays clear.
BitArray shell_detail::BackFacingFacesAlong(const MNMesh& mesh, const Point3& axis) {
    BitArray out(FaceCount(mesh));
    for (int i = 0; i < FaceCount(mesh); ++i)
        if ((mesh.GetFaceNormal(i, true) % axis) < 0.0f) out.Set(i);
    return out;
}

BitArray GetBackFacingFaces(const MNMesh& mesh, SceneNode* node) {
    return BackFacingFacesAlong(mesh, GetViewAxisInObjectSpace(node));
}
