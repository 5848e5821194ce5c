// The viewport camera of mwhost's scene.
#include "camera.h"

#include <algorithm>
#include <cmath>

#include "host/mesh/mnmesh.h"
#include "hostctl/view.h"

bool SetUpCamera(const CameraOptions& c, const MNMesh& mesh, std::string* error) {
    Point3 lo(0.0f, 0.0f, 0.0f), hi(0.0f, 0.0f, 0.0f);
    bool any = false;
    for (int i = 0; i < mesh.numv; ++i) {
        if (mesh.V(i)->GetFlag(MN_DEAD)) continue;
        const Point3& p = mesh.P(i);
        if (!any) lo = hi = p;
        lo = Point3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Point3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        any = true;
    }
    const Point3 centre = (lo + hi) * 0.5f;
    float radius = (hi - lo).Length() * 0.5f;
    if (!(radius > 1e-6f)) radius = 1.0f;

    HostCtlCamera cam;
    cam.perspective = c.orthoWidth <= 0.0f;
    cam.fov = c.fovDegrees * kPi / 180.0f;
    if (!cam.perspective) cam.orthoWidth = c.orthoWidth;
    const Point3 target = c.hasTarget ? c.target : centre;
    Point3 eye = c.eye;
    if (!c.hasEye) {
        // The narrower of the two fields of view decides the distance.
        const float aspect = static_cast<float>(c.height) / static_cast<float>(c.width);
        const float half = std::atan(std::tan(cam.fov * 0.5f) * std::min(1.0f, aspect));
        const float distance = radius / std::sin(half) * 1.05f;
        eye = target + Point3(1.0f, -1.4f, 0.9f).Normalize() * (cam.perspective ? distance : 4.0f * radius);
    }
    cam.cameraTM = HostCtlLookAt(eye, target, Point3(0.0f, 0.0f, 1.0f));
    if (!HostCtlSetViewportSize(0, c.width, c.height) || !HostCtlSetViewportCamera(0, cam)) {
        *error = "the viewport refused the camera";
        return false;
    }
    return true;
}

