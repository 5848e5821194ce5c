// The geometric cores of the ray and back-face utilities, apart from the scene and viewport that
// feed them (the public forms in toolkit.h read those).
#pragma once

#include "host/core/bitarray.h"
#include "host/core/geom.h"

class Mesh;
class MNMesh;

namespace shell_detail {

// IntersectRayWithNode on a given triangle mesh with object-to-world transform `objToWorld`.
int IntersectRayWithTriMesh(const Mesh& mesh, const Matrix3& objToWorld, const WorldRay& ray,
                            int wantNormal, Point3& out);

// GetBackFacingFaces for a given world-to-view matrix and object-to-world transform.
BitArray BackFacingFaces(const MNMesh& mesh, const Matrix3& viewMatrix, const Matrix3& objToWorld);
// The faces whose unit normal has a strictly negative dot product with an object-space axis.
BitArray BackFacingFacesAlong(const MNMesh& mesh, const Point3& axis);

}  // namespace shell_detail
