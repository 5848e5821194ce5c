// The triangle Mesh of evaluated node states.
#include "host/mesh/mesh.h"

#include <algorithm>

// The channels themselves go too, not just their contents, so a channel has to be turned on again
// through setMapSupport before it can hold map data.
void Mesh::Clear() {
    verts.clear();
    faces.clear();
    maps_.clear();
    numVerts = numFaces = 0;
    faceSel.SetSize(0);
}

// A negative count is taken as zero. Faces are not adjusted, so after shrinking a corner may index
// past the end; FaceNormal and DeleteIsoVerts test for that.
void Mesh::setNumVerts(int n) {
    if (n < 0) n = 0;
    verts.resize(static_cast<size_t>(n));
    numVerts = n;
}

void Mesh::setNumFaces(int n) {
    if (n < 0) n = 0;
    faces.resize(static_cast<size_t>(n));
    numFaces = n;
    // The second argument keeps the selection bits of the faces that remain.
    faceSel.SetSize(n, 1);
    for (MeshMap& m : maps_) {
        // An unused channel holds no faces; setMapSupport sizes its list to the face count when it
        // is turned on.
        if (!m.used) continue;
        m.tf.resize(static_cast<size_t>(n));
        m.fnum = n;
    }
}

// The cross product of the two sides leaving corner 0. Unnormalized, its length is twice the area:
// corners (0,0,0), (2,0,0), (0,3,0) give (0,0,6) for an area of 3. A face or corner out of range
// gives the zero vector.
Point3 Mesh::FaceNormal(int face, bool normalize) const {
    if (face < 0 || face >= numFaces) return Point3(0.0f, 0.0f, 0.0f);
    const Face& fc = faces[static_cast<size_t>(face)];
    for (int k = 0; k < 3; ++k)
        if (fc.v[k] < 0 || fc.v[k] >= numVerts) return Point3(0.0f, 0.0f, 0.0f);
    const Point3& a = verts[static_cast<size_t>(fc.v[0])];
    const Point3 n = (verts[static_cast<size_t>(fc.v[1])] - a) ^ (verts[static_cast<size_t>(fc.v[2])] - a);
    return normalize ? n.Normalize() : n;
}

void Mesh::setNumMaps(int n) {
    if (n < 0) n = 0;
    maps_.resize(static_cast<size_t>(n));
}

bool Mesh::mapSupport(int ch) const { return Map(ch) != nullptr; }

// Either value of support empties the channel, so turning on one already in use discards its map
// vertices and resets its faces. Turning off a channel past the end adds nothing.
void Mesh::setMapSupport(int ch, bool support) {
    if (ch < 0) return;
    if (ch >= getNumMaps()) {
        if (!support) return;
        setNumMaps(ch + 1);
    }
    // Taken only after setNumMaps, since growing maps_ can move its elements.
    MeshMap& m = maps_[static_cast<size_t>(ch)];
    m.tv.clear();
    m.vnum = 0;
    m.used = support;
    m.tf.assign(support ? static_cast<size_t>(numFaces) : 0, TVFace());
    m.fnum = support ? numFaces : 0;
}

// Unlike setNumVerts, a negative count is ignored rather than taken as zero.
void Mesh::setNumMapVerts(int ch, int n) {
    MeshMap* m = Map(ch);
    if (!m || n < 0) return;
    m->tv.resize(static_cast<size_t>(n));
    m->vnum = n;
}

int Mesh::getNumMapVerts(int ch) const {
    const MeshMap* m = Map(ch);
    return m ? m->vnum : 0;
}

// The pointer leads into maps_, so it must not be kept across a call that resizes the channel
// list.
MeshMap* Mesh::Map(int ch) {
    if (ch < 0 || ch >= getNumMaps() || !maps_[static_cast<size_t>(ch)].used) return nullptr;
    return &maps_[static_cast<size_t>(ch)];
}

const MeshMap* Mesh::Map(int ch) const {
    if (ch < 0 || ch >= getNumMaps() || !maps_[static_cast<size_t>(ch)].used) return nullptr;
    return &maps_[static_cast<size_t>(ch)];
}

// Null does not prove the channel is off, because an empty vector's data() may be null too;
// mapSupport tells the two apart.
UVVert* Mesh::mapVerts(int ch) {
    MeshMap* m = Map(ch);
    return m ? m->tv.data() : nullptr;
}
const UVVert* Mesh::mapVerts(int ch) const {
    const MeshMap* m = Map(ch);
    return m ? m->tv.data() : nullptr;
}
TVFace* Mesh::mapFaces(int ch) {
    MeshMap* m = Map(ch);
    return m ? m->tf.data() : nullptr;
}
const TVFace* Mesh::mapFaces(int ch) const {
    const MeshMap* m = Map(ch);
    return m ? m->tf.data() : nullptr;
}

// Keeps the surviving faces in order by sliding them down: deleting 1 and 3 of five faces moves 0,
// 2, 4 to 0, 1, 2. Bits past the face count are ignored, and vertices stay until DeleteIsoVerts.
void Mesh::DeleteFaceSet(const BitArray& set) {
    const int n = std::min(numFaces, set.GetSize());
    std::vector<char> gone(static_cast<size_t>(numFaces), 0);
    bool any = false;
    for (int i = 0; i < n; ++i)
        if (set[i]) gone[static_cast<size_t>(i)] = 1, any = true;
    if (!any) return;
    int w = 0;
    BitArray sel(numFaces);
    for (int i = 0; i < numFaces; ++i) {
        if (gone[static_cast<size_t>(i)]) continue;
        if (faceSel.GetSize() > i && faceSel[i]) sel.Set(w);
        faces[static_cast<size_t>(w)] = faces[static_cast<size_t>(i)];
        // Map faces move in step with the faces. The size test needs the old numFaces, which is
        // therefore lowered only after both channel loops.
        for (MeshMap& m : maps_)
            if (m.used && static_cast<int>(m.tf.size()) == numFaces) m.tf[static_cast<size_t>(w)] = m.tf[static_cast<size_t>(i)];
        ++w;
    }
    for (MeshMap& m : maps_) {
        if (m.used && static_cast<int>(m.tf.size()) == numFaces) {
            m.tf.resize(static_cast<size_t>(w));
            m.fnum = w;
        }
    }
    faces.resize(static_cast<size_t>(w));
    numFaces = w;
    sel.SetSize(w, 1);
    faceSel = sel;
}

// Marks the vertices in use, packs them in order, then renumbers the corners. With four vertices
// and only 1 unused, remap is 0, -1, 1, 2.
void Mesh::DeleteIsoVerts() {
    std::vector<char> used(static_cast<size_t>(numVerts), 0);
    for (const Face& fc : faces)
        for (int k = 0; k < 3; ++k)
            if (fc.v[k] >= 0 && fc.v[k] < numVerts) used[static_cast<size_t>(fc.v[k])] = 1;
    std::vector<int> remap(static_cast<size_t>(numVerts), -1);
    int w = 0;
    for (int i = 0; i < numVerts; ++i) {
        if (!used[static_cast<size_t>(i)]) continue;
        remap[static_cast<size_t>(i)] = w;
        verts[static_cast<size_t>(w++)] = verts[static_cast<size_t>(i)];
    }
    // With nothing dropped, each vertex was copied onto itself and the corners already fit.
    if (w == numVerts) return;
    verts.resize(static_cast<size_t>(w));
    numVerts = w;
    // Corners still hold old indices, so they are tested against remap's size; numVerts is already
    // the smaller count.
    for (Face& fc : faces)
        for (int k = 0; k < 3; ++k)
            if (fc.v[k] >= 0 && fc.v[k] < static_cast<int>(remap.size())) fc.v[k] = remap[static_cast<size_t>(fc.v[k])];
}

void Mesh::DeleteIsoMapVerts() {
    for (MeshMap& m : maps_) {
        if (!m.used) continue;
        // The old count is kept because vnum is lowered before the map corners are renumbered.
        const int nv = m.vnum;
        std::vector<char> used(static_cast<size_t>(nv), 0);
        for (const TVFace& tf : m.tf)
            for (int k = 0; k < 3; ++k)
                if (tf.t[k] >= 0 && tf.t[k] < nv) used[static_cast<size_t>(tf.t[k])] = 1;
        std::vector<int> remap(static_cast<size_t>(nv), -1);
        int w = 0;
        for (int i = 0; i < nv; ++i) {
            if (!used[static_cast<size_t>(i)]) continue;
            remap[static_cast<size_t>(i)] = w;
            m.tv[static_cast<size_t>(w++)] = m.tv[static_cast<size_t>(i)];
        }
        // Moves on rather than returning, as later channels may still have unused map vertices.
        if (w == nv) continue;
        m.tv.resize(static_cast<size_t>(w));
        m.vnum = w;
        for (TVFace& tf : m.tf)
            for (int k = 0; k < 3; ++k)
                if (tf.t[k] >= 0 && tf.t[k] < nv) tf.t[k] = remap[static_cast<size_t>(tf.t[k])];
    }
}
