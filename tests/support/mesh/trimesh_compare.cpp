/*
 * Compares two triangle meshes and returns a description of the first mismatch, or an empty string
 * when none is found. Counts and array sizes are checked first, which lets the loops index both
 * meshes with one number. Vertices, faces, the face selection and the map channels follow in that
 * order, and nothing after the first mismatch is looked at.
 */
#include "mesh/trimesh_compare.h"

#include <sstream>

#include "host/mesh/mesh.h"

namespace {

std::string Pt(const Point3& p) {
    std::ostringstream o;
    o << "[" << p.x << "," << p.y << "," << p.z << "]";
    return o.str();
}

// Reads exactly three indices, so it serves both a face's corners and a map face's.
std::string Corners(const int* v) {
    return "(" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + ")";
}

}  // namespace

std::string TriMeshDifference(const Mesh& a, const Mesh& b) {
    if (a.numVerts != b.numVerts || a.numFaces != b.numFaces)
        return "counts " + std::to_string(a.numVerts) + "/" + std::to_string(a.numFaces) + " vs " +
               std::to_string(b.numVerts) + "/" + std::to_string(b.numFaces);
    if (a.verts.size() != b.verts.size() || a.faces.size() != b.faces.size()) return "array sizes";
    // Positions are compared exactly, without a tolerance.
    for (size_t i = 0; i < a.verts.size(); ++i)
        if (a.verts[i] != b.verts[i]) return "vertex " + std::to_string(i) + " at " + Pt(a.verts[i]) + " vs " + Pt(b.verts[i]);
    for (size_t i = 0; i < a.faces.size(); ++i) {
        const Face &x = a.faces[i], &y = b.faces[i];
        // The starting corner counts: (0,1,2) and (1,2,0) are the same triangle but are reported
        // as different.
        if (x.v[0] != y.v[0] || x.v[1] != y.v[1] || x.v[2] != y.v[2])
            return "face " + std::to_string(i) + " " + Corners(x.v) + " vs " + Corners(y.v);
        if (x.smGroup != y.smGroup || x.flags != y.flags) return "face " + std::to_string(i) + " group or flags";
    }
    if (a.faceSel != b.faceSel) return "face selection";
    if (a.getNumMaps() != b.getNumMaps())
        return "map count " + std::to_string(a.getNumMaps()) + " vs " + std::to_string(b.getNumMaps());
    for (int ch = 0; ch < a.getNumMaps(); ++ch) {
        const MeshMap *x = a.Map(ch), *y = b.Map(ch);
        // A channel absent from both meshes is equal and skipped, and one absent from a single
        // mesh is a difference. Past this block both pointers can be followed.
        if (!x || !y) {
            if (x || y) return "map " + std::to_string(ch) + " in use in one only";
            continue;
        }
        // The array sizes are checked beside the stored counts because the loops below run over
        // x's arrays and index y's.
        if (x->vnum != y->vnum || x->fnum != y->fnum || x->tv.size() != y->tv.size() || x->tf.size() != y->tf.size())
            return "map " + std::to_string(ch) + " counts";
        for (size_t i = 0; i < x->tv.size(); ++i)
            if (x->tv[i] != y->tv[i]) return "map " + std::to_string(ch) + " vertex " + std::to_string(i);
        for (size_t i = 0; i < x->tf.size(); ++i)
            if (x->tf[i].t[0] != y->tf[i].t[0] || x->tf[i].t[1] != y->tf[i].t[1] || x->tf[i].t[2] != y->tf[i].t[2])
                return "map " + std::to_string(ch) + " face " + std::to_string(i) + " " + Corners(x->tf[i].t) + " vs " +
                       Corners(y->tf[i].t);
    }
    return "";
}
