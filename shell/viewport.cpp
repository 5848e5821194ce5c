// Viewport, ray and sorting utilities: the mouse position in the active viewport, float
// comparators, the one-sided ray test on a node's evaluated mesh, the maximum search and the
// faces turned away from the viewer.
#include <cmath>

#include "frame.h"
#include "toolkit.h"
#include "toolkit_internal.h"
#include "viewport_internal.h"

#include "host/mesh/mesh.h"
#include "host/scene/core.h"
#include "host/scene/node.h"
#include "host/view/cursor.h"
#include "host/view/viewport.h"

using namespace toolkit_detail;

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

float KeyOf(const void* record) { return *static_cast<const float*>(record); }

int CompareNaN(float a, float b, bool& decided) {
    const bool na = std::isnan(a), nb = std::isnan(b);
    decided = na || nb;
    if (na && nb) return 0;
    if (na) return 1;
    if (nb) return -1;
    return 0;
}

}  // namespace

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

// ---- ray test -----------------------------------------------------------------------------------

int IntersectRayWithTriMesh(const Mesh& mesh, const Matrix3& objToWorld, const WorldRay& ray,
                            int wantNormal, Point3& out) {
    const Matrix3 worldToObj = Inverse(objToWorld);
    const Point3 o = ray.p * worldToObj;
    const Point3 d = worldToObj.VectorTransform(ray.dir);

    float best = 1000000.0f;
    bool hit = false;
    Point3 hitPoint, hitNormal;
    const int nv = std::min(mesh.numVerts, static_cast<int>(mesh.verts.size()));
    const int nf = std::min(mesh.numFaces, static_cast<int>(mesh.faces.size()));
    for (int f = 0; f < nf; ++f) {
        const Face& face = mesh.faces[static_cast<size_t>(f)];
        if (face.v[0] < 0 || face.v[0] >= nv || face.v[1] < 0 || face.v[1] >= nv ||
            face.v[2] < 0 || face.v[2] >= nv)
            continue;
        const Point3& v0 = mesh.verts[static_cast<size_t>(face.v[0])];
        const Point3& v1 = mesh.verts[static_cast<size_t>(face.v[1])];
        const Point3& v2 = mesh.verts[static_cast<size_t>(face.v[2])];
        // Culling ray-triangle test with v2 as the base vertex: only front sides are hit.
        const Point3 e1 = v1 - v2, e2 = v0 - v2;
        const Point3 p = d ^ e1;
        const float det = p % e2;
        if (!(static_cast<double>(det) >= 0.0001)) continue;
        const Point3 s = o - v2;
        const float u = p % s;
        if (u < 0.0f || u > det) continue;
        const Point3 q = s ^ e2;
        const float v = d % q;
        if (v < 0.0f || u + v > det) continue;
        const float t = (q % e1) / det;
        if (t < best) {
            best = t;
            hit = true;
            hitPoint = o + d * t;
            hitNormal = e1 ^ e2;
        }
    }
    if (!hit) return 0;
    if (wantNormal)
        out = objToWorld.VectorTransform(-hitNormal).Normalize();
    else
        out = hitPoint * objToWorld;
    return 1;
}

int IntersectRayWithNode(SceneNode* node, const WorldRay& ray, int wantNormal, Point3& out) {
    if (!node) return 0;
    const TimeValue t0 = ScriptCurrentTime();
    ObjectState os = node->NodeWorldState(t0);
    const Mesh* mesh = os.TriMesh();
    if (!mesh) return 0;
    return IntersectRayWithTriMesh(*mesh, node->NodeObjectTransform(t0), ray, wantNormal, out);
}

// ---- maximum search -----------------------------------------------------------------------------

int FindMaxIndex(const Tab<float>& values) {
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

// ---- back faces ---------------------------------------------------------------------------------

BitArray BackFacingFaces(const MNMesh& mesh, const Matrix3& viewMatrix, const Matrix3& objToWorld) {
    const Point3 axisWorld = Inverse(viewMatrix).GetRow(2);
    const Point3 axis = Inverse(objToWorld).VectorTransform(axisWorld);
    BitArray out(FaceCount(mesh));
    for (int i = 0; i < FaceCount(mesh); ++i)
        if ((mesh.GetFaceNormal(i, true) % axis) < 0.0f) out.Set(i);
    return out;
}

BitArray GetBackFacingFaces(const MNMesh& mesh, SceneNode* node) {
    Interface* ip = GetCOREInterface();
    HostViewport* vp = ip->HostActiveViewport();
    Matrix3 view;
    if (vp) view = vp->ViewportViewMatrix();
    const Matrix3 tm = node ? NodeTransformNow(node) : Matrix3();
    if (vp) ip->HostReleaseViewport(vp);
    ip->HostReleaseInterface();
    return BackFacingFaces(mesh, view, tm);
}
