// The viewport camera of mwhost's scene.
#include "camera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "host/mesh/mnmesh.h"
#include "hostctl/view.h"

namespace {

// The eye is kept where its differences to every vertex stay inside the float range.
constexpr double kMaxCoordinate = 3.0e38;

Point3 ToPoint(const double p[3]) {
    return Point3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

}  // namespace

bool SetUpCamera(const CameraOptions& c, const MNMesh& mesh, std::string* error) {
    // The framing is worked out in double precision, so that a mesh of any finite extent gets a
    // finite centre, radius and distance (in float the squared extent overflows above 1e19).
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (int i = 0; i < mesh.numv; ++i) {
        if (mesh.V(i)->GetFlag(MN_DEAD)) continue;
        const Point3& p = mesh.P(i);
        const double q[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            if (!any || q[k] < lo[k]) lo[k] = q[k];
            if (!any || q[k] > hi[k]) hi[k] = q[k];
        }
        any = true;
    }
    double centre[3], radius2 = 0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = 0.5 * (lo[k] + hi[k]);
        radius2 += 0.25 * (hi[k] - lo[k]) * (hi[k] - lo[k]);
    }
    double radius = std::sqrt(radius2);
    if (!(radius > 0.0)) radius = 1.0;

    HostCtlCamera cam;
    cam.perspective = c.orthoWidth <= 0.0f;
    cam.fov = c.fovDegrees * kPi / 180.0f;
    if (!cam.perspective) cam.orthoWidth = c.orthoWidth;
    double target[3] = {centre[0], centre[1], centre[2]};
    if (c.hasTarget) {
        target[0] = c.target.x;
        target[1] = c.target.y;
        target[2] = c.target.z;
    }
    double eye[3] = {c.eye.x, c.eye.y, c.eye.z};
    if (!c.hasEye) {
        // The narrower of the two fields of view decides the distance.
        const double aspect = static_cast<double>(c.height) / static_cast<double>(c.width);
        const double half = std::atan(std::tan(cam.fov * 0.5) * std::min(1.0, aspect));
        double distance = cam.perspective ? radius / std::sin(half) * 1.05 : 4.0 * radius;
        const double dir[3] = {1.0, -1.4, 0.9};
        const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        // Near the end of the float range the eye cannot stand that far back: it stands as far
        // as the range allows, and a perspective camera widens its view to keep the mesh in it.
        for (int k = 0; k < 3; ++k) {
            const double room = kMaxCoordinate - std::max({std::fabs(lo[k]), std::fabs(hi[k]), std::fabs(target[k])});
            const double step = std::fabs(dir[k] / len);
            if (step > 0 && distance * step > room) distance = std::max(room, 0.0) / step;
        }
        if (cam.perspective && distance < radius / std::sin(half) && distance > radius) {
            const double wide = 2.0 * std::atan(std::tan(std::asin(radius / distance) * 1.02) / std::min(1.0, aspect));
            cam.fov = static_cast<float>(std::min(wide, 170.0 * kPi / 180.0));
        }
        for (int k = 0; k < 3; ++k) eye[k] = target[k] + dir[k] / len * distance;
    }
    // The camera's axes from the unit direction, its position from the eye (a float difference
    // of far-apart points would overflow when it is normalised).
    double toEye[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
    const double apart = std::sqrt(toEye[0] * toEye[0] + toEye[1] * toEye[1] + toEye[2] * toEye[2]);
    if (apart > 0)
        for (double& d : toEye) d /= apart;
    cam.cameraTM = HostCtlLookAt(ToPoint(toEye), Point3(0.0f, 0.0f, 0.0f), Point3(0.0f, 0.0f, 1.0f));
    cam.cameraTM.SetRow(3, ToPoint(eye));
    if (!HostCtlSetViewportSize(0, c.width, c.height) || !HostCtlSetViewportCamera(0, cam)) {
        *error = "the viewport refused the camera";
        return false;
    }
    return true;
}
