// The viewport camera of mwhost's scene.
#pragma once

#include <string>

#include "options.h"

class MNMesh;

// Sizes viewport 0 and points its camera at the mesh (object space taken as world space: the
// node has no transform). By default a perspective camera from the front right, above the mesh,
// looking at the centre of the bounds of the live vertices from far enough back that their
// bounding sphere fits the view; --camera-eye and --camera-target replace either end, and
// --camera-ortho makes it orthographic (the eye then defaults to twice the sphere's diameter
// away). False with a message when the viewport refuses the camera.
bool SetUpCamera(const CameraOptions& camera, const MNMesh& mesh, std::string* error);
