// The host's triangle mesh: the evaluated state of a scene node. Faces of three vertex indices
// (winding v[0], v[1], v[2] defines the front), vertex positions and map channels whose faces run
// parallel to the mesh faces.
#pragma once

#include <vector>

#include "host/core/bitarray.h"
#include "host/core/geom.h"

class MNMesh;

// Triangle face flags.
constexpr unsigned FACE_SEL = 0x1;
constexpr unsigned FACE_HIDDEN = 0x10;

class Face {
public:
    int v[3] = {0, 0, 0};
    unsigned smGroup = 0;
    unsigned flags = 0;
    void setVerts(int a, int b, int c) { v[0] = a; v[1] = b; v[2] = c; }
    int getVert(int k) const { return v[k]; }
    bool Hidden() const { return (flags & FACE_HIDDEN) != 0; }
    void SetHide(bool hide) { hide ? (flags |= FACE_HIDDEN) : (flags &= ~FACE_HIDDEN); }
};

// Map face: the map vertices of the three corners of the mesh face with the same index.
class TVFace {
public:
    int t[3] = {0, 0, 0};
    void setTVerts(int a, int b, int c) { t[0] = a; t[1] = b; t[2] = c; }
    int getTVert(int k) const { return t[k]; }
};

typedef Point3 UVVert;

// One map channel. A channel not in use has no vertices and no faces.
class MeshMap {
public:
    std::vector<UVVert> tv;
    std::vector<TVFace> tf;
    int vnum = 0, fnum = 0;
    bool used = false;
    bool IsUsed() const { return used; }
};

class Mesh {
public:
    std::vector<Point3> verts;
    std::vector<Face> faces;
    int numVerts = 0, numFaces = 0;
    BitArray faceSel;  // resized with the faces

    Mesh() = default;

    int getNumVerts() const { return numVerts; }
    int getNumFaces() const { return numFaces; }
    // Resizing keeps the first elements; new ones are zero. Map channels keep one face per face.
    void setNumVerts(int n);
    void setNumFaces(int n);
    Point3& getVert(int i) { return verts[static_cast<size_t>(i)]; }
    const Point3& getVert(int i) const { return verts[static_cast<size_t>(i)]; }
    void setVert(int i, const Point3& p) { verts[static_cast<size_t>(i)] = p; }
    // Unnormalised face normal (v1 - v0) ^ (v2 - v0), or unit on request; zero for a bad index.
    Point3 FaceNormal(int face, bool normalize = false) const;

    // Map channels 0 .. getNumMaps() - 1 (1 is the default texture channel).
    int getNumMaps() const { return static_cast<int>(maps_.size()); }
    void setNumMaps(int n);
    bool mapSupport(int ch) const;
    // Turns a channel on or off; on gives one (zero) map face per face, no map vertices.
    void setMapSupport(int ch, bool support = true);
    void setNumMapVerts(int ch, int n);
    int getNumMapVerts(int ch) const;
    // Map vertices and faces of a channel, or null for a channel that is not in use.
    UVVert* mapVerts(int ch);
    const UVVert* mapVerts(int ch) const;
    TVFace* mapFaces(int ch);
    const TVFace* mapFaces(int ch) const;
    MeshMap* Map(int ch);
    const MeshMap* Map(int ch) const;
    // Channel 1 under its older names.
    int getNumTVerts() const { return getNumMapVerts(1); }
    UVVert* tVerts() { return mapVerts(1); }
    TVFace* tvFace() { return mapFaces(1); }

    // Deletes the set faces (bits beyond the face count ignored) with their map faces in every
    // channel; the remaining faces keep their relative order and are renumbered compactly.
    // Vertices stay.
    void DeleteFaceSet(const BitArray& set);
    // Deletes the vertices that no face uses, renumbering the rest in order and the faces'
    // vertex indices with them.
    void DeleteIsoVerts();
    // The same for the map vertices of every channel in use.
    void DeleteIsoMapVerts();
    // Drops any cached adjacency; the mesh caches none, so only the counter moves (tests read
    // it to see that the call was made).
    void InvalidateTopologyCache() { ++topologyInvalidations_; }
    int TopologyInvalidationCount() const { return topologyInvalidations_; }
    void InvalidateGeomCache() {}

    // Empties the mesh (no vertices, faces or channels).
    void Clear();

private:
    std::vector<MeshMap> maps_;
    int topologyInvalidations_ = 0;
};
