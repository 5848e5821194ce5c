// MNMesh: data model, building, flags and selection, queries, map channels, triangulation.
#include "host/mesh/mnmesh.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "host/mesh/mesh.h"
#include "mesh/mnmesh_internal.h"

// ---- faces ----------------------------------------------------------------------------------

int MNFace::VertIndex(int vert) const {
    // Only the first deg entries are read. A vertex that is not a corner gives -1, so the result
    // has to be tested before it is used as a position.
    for (int k = 0; k < deg; ++k)
        if (vtx[k] == vert) return k;
    return -1;
}

// Returns a corner position, not an edge number: side k runs from vtx[k] to vtx[(k + 1) % deg],
// the pairing Build sets up. The seam test and the edge division use the position to find both
// ends of the side.
int MNFace::EdgeIndex(int edge) const {
    for (int k = 0; k < deg; ++k)
        if (edg[k] == edge) return k;
    return -1;
}

// The triples put into `out` are corner positions within the face, not vertex numbers, so the same
// triples index vtx and a map face's tv alike. A face with fewer than three corners gives an empty
// list.
void MNFace::GetTriangles(Tab<int>& out) const {
    out.ZeroCount();
    if (deg < 3) return;
    // A stored list counts only when it has the exact length for this degree; any other length,
    // empty included, falls through to the fan. With deg 5 and nothing stored the result is
    // (0,1,2), (0,2,3), (0,3,4).
    if (tri.Count() == 3 * (deg - 2)) {
        out = tri;
        return;
    }
    out.SetCount(3 * (deg - 2));
    for (int k = 0; k < deg - 2; ++k) {
        out[3 * k] = 0;
        out[3 * k + 1] = k + 1;
        out[3 * k + 2] = k + 2;
    }
}

// Map faces may name one map vertex at several corners, since SetMapChannel does not refuse
// repeats; the first such position is returned.
int MNMapFace::VertIndex(int mv) const {
    for (int k = 0; k < deg; ++k)
        if (tv[k] == mv) return k;
    return -1;
}

int MNMap::NewVert(const Point3& uvw) {
    v.push_back(uvw);
    // numv repeats v.size() as an int and has to follow each change of the vector, because range
    // checks and loops elsewhere read numv.
    numv = static_cast<int>(v.size());
    return numv - 1;
}

void MNMap::Clear() {
    v.clear();
    f.clear();
    numv = numf = 0;
}

// ---- building -------------------------------------------------------------------------------

void MNMesh::Clear() {
    v.clear();
    e.clear();
    f.clear();
    vedg.clear();
    vfac.clear();
    maps_.clear();
    numv = nume = numf = 0;
    selLevel = MNM_SL_OBJECT;
}

// Builds everything in the local mesh `m` and moves it over this one only at the end, so a refused
// face leaves the current mesh as it was. Points that no face uses stay as vertices with empty
// lists. `error` may be null; it is emptied on success.
bool MNMesh::Build(const std::vector<Point3>& points, const std::vector<std::vector<int>>& faces,
                   std::string* error) {
    MNMesh m;
    const int nv = static_cast<int>(points.size());
    m.v.resize(points.size());
    m.vedg.resize(points.size());
    m.vfac.resize(points.size());
    for (int i = 0; i < nv; ++i) m.v[static_cast<size_t>(i)].p = points[static_cast<size_t>(i)];
    m.numv = nv;
    // stamp[a] holds the last face that used vertex a, which finds a vertex repeated within one
    // face without clearing anything between faces. The start value -1 equals no face index.
    std::vector<int> stamp(points.size(), -1);
    auto fail = [&](int fi, const std::string& why) {
        if (error) *error = "face " + std::to_string(fi) + ": " + why;
        return false;
    };
    m.f.reserve(faces.size());
    // A closed mesh of quads has two edges per face, 4 sides each shared by 2 faces; other meshes
    // merely make the vector grow.
    m.e.reserve(faces.size() * 2 + 4);
    for (size_t fs = 0; fs < faces.size(); ++fs) {
        const int fi = static_cast<int>(fs);
        const std::vector<int>& c = faces[fs];
        const int deg = static_cast<int>(c.size());
        if (deg < 3) return fail(fi, "fewer than 3 corners");
        for (int k = 0; k < deg; ++k) {
            const int a = c[static_cast<size_t>(k)];
            if (a < 0 || a >= nv) return fail(fi, "corner index " + std::to_string(a) + " out of range");
            if (stamp[static_cast<size_t>(a)] == fi) return fail(fi, "vertex " + std::to_string(a) + " repeated");
            stamp[static_cast<size_t>(a)] = fi;
        }
        MNFace face;
        face.deg = deg;
        face.vtx.SetCount(deg);
        face.edg.SetCount(deg);
        for (int k = 0; k < deg; ++k) {
            const int a = c[static_cast<size_t>(k)];
            const int b = c[static_cast<size_t>((k + 1) % deg)];
            face.vtx[k] = a;
            // Works on the half-built mesh because m.numv was set before the loop and vedg is
            // extended with each new edge. nume is still unset here, so nothing called from this
            // loop may depend on it.
            int ed = m.FindEdgeFromVertToVert(a, b);
            if (ed < 0) {
                MNEdge edge;
                // The first face to reach an edge fixes its direction: v1 to v2 is the way f1 runs
                // along it.
                edge.v1 = a;
                edge.v2 = b;
                edge.f1 = fi;
                ed = static_cast<int>(m.e.size());
                m.e.push_back(edge);
                m.vedg[static_cast<size_t>(a)].Append(ed);
                m.vedg[static_cast<size_t>(b)].Append(ed);
            } else {
                MNEdge& edge = m.e[static_cast<size_t>(ed)];
                // Neighbours with matching winding run along their shared edge in opposite
                // directions, so a second face must come from v2. If face 0 runs 3 to 4, face 1
                // has to run 4 to 3; another 3 to 4 is refused.
                if (edge.v1 == a)
                    return fail(fi, "runs along edge " + std::to_string(a) + "-" + std::to_string(b) +
                                        " in the same direction as face " + std::to_string(edge.f1));
                if (edge.f2 >= 0)
                    return fail(fi, "edge " + std::to_string(a) + "-" + std::to_string(b) +
                                        " would get a third face");
                // f2 stays negative for an edge with a single face; that is how other code tells a
                // border edge.
                edge.f2 = fi;
            }
            face.edg[k] = ed;
        }
        m.f.push_back(face);
        // Faces are added in ascending order, so each vfac list comes out sorted by face index.
        for (int k = 0; k < deg; ++k) m.vfac[static_cast<size_t>(c[static_cast<size_t>(k)])].Append(fi);
    }
    m.nume = static_cast<int>(m.e.size());
    m.numf = static_cast<int>(m.f.size());
    // Has to follow the assignment of numf, which bounds the loop inside, and needs the positions
    // and corners in place.
    m.RetriangulateAll();
    *this = std::move(m);
    if (error) error->clear();
    return true;
}

// Rebuilds both incidence lists from the edge and face arrays alone, dropping whatever they held.
// Dead elements are left out and the entries run in ascending index order. Live elements must hold
// valid vertex numbers, as these index the lists unchecked.
void MNMesh::FillInVertexLists() {
    vedg.assign(v.size(), Tab<int>());
    vfac.assign(v.size(), Tab<int>());
    for (int i = 0; i < nume; ++i) {
        const MNEdge& ed = e[static_cast<size_t>(i)];
        if (ed.GetFlag(MN_DEAD)) continue;
        vedg[static_cast<size_t>(ed.v1)].Append(i);
        vedg[static_cast<size_t>(ed.v2)].Append(i);
    }
    for (int i = 0; i < numf; ++i) {
        const MNFace& fc = f[static_cast<size_t>(i)];
        if (fc.GetFlag(MN_DEAD)) continue;
        for (int k = 0; k < fc.deg; ++k) vfac[static_cast<size_t>(fc.vtx[k])].Append(i);
    }
}

// ---- flags and selection --------------------------------------------------------------------

namespace {

// An element matches when its bits under `mask` equal `flag` exactly. With mask 0 it needs all
// bits of `flag`; with flag MN_SEL and mask MN_SEL | MN_DEAD it must be selected and not dead.
// Dead elements are not skipped otherwise. The set is resized to `count`, and the result tells
// whether anything matched.
template <typename Elems>
bool GetByFlag(const Elems& elems, int count, BitArray& set, unsigned flag, unsigned mask) {
    if (mask == 0) mask = flag;
    set.SetSize(count);  // all clear
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if ((elems[static_cast<size_t>(i)].flags & mask) == flag) {
            set.SetIfInside(i);
            any = true;
        }
    }
    return any;
}

// Replaces the selection rather than adding to it. Elements past the end of a short set are
// deselected, and bits past `count` are ignored: with 10 elements and a set of 6, elements 6 to 9
// lose MN_SEL.
template <typename Elems>
void WriteSelection(Elems& elems, int count, const BitArray& set) {
    const int n = std::min(count, set.GetSize());
    for (int i = 0; i < n; ++i) elems[static_cast<size_t>(i)].SetFlag(MN_SEL, set.Test(i));
    for (int i = n; i < count; ++i) elems[static_cast<size_t>(i)].ClearFlag(MN_SEL);
}

}  // namespace

bool MNMesh::getVerticesByFlag(BitArray& set, unsigned flag, unsigned mask) const {
    return GetByFlag(v, numv, set, flag, mask);
}
bool MNMesh::getEdgesByFlag(BitArray& set, unsigned flag, unsigned mask) const {
    return GetByFlag(e, nume, set, flag, mask);
}
bool MNMesh::getFacesByFlag(BitArray& set, unsigned flag, unsigned mask) const {
    return GetByFlag(f, numf, set, flag, mask);
}

void MNMesh::VertexSelect(const BitArray& set) { WriteSelection(v, numv, set); }
void MNMesh::EdgeSelect(const BitArray& set) { WriteSelection(e, nume, set); }
void MNMesh::FaceSelect(const BitArray& set) { WriteSelection(f, numf, set); }

// Touches dead and hidden elements too. A level other than vertex, edge or face changes nothing.
void MNMesh::SetAllFlags(int level, unsigned flag, bool val) {
    if (level == MNM_SL_VERTEX)
        for (MNVert& x : v) x.SetFlag(flag, val);
    else if (level == MNM_SL_EDGE)
        for (MNEdge& x : e) x.SetFlag(flag, val);
    else if (level == MNM_SL_FACE)
        for (MNFace& x : f) x.SetFlag(flag, val);
}

void MNMesh::SelectAll(int level) {
    // The flag is written either way, so an element that is dead or hidden also loses a selection
    // it still had.
    auto pick = [](MNFlagged& x) { x.SetFlag(MN_SEL, !x.GetFlag(MN_DEAD) && !x.GetFlag(MN_HIDDEN)); };
    if (level == MNM_SL_VERTEX)
        for (MNVert& x : v) pick(x);
    else if (level == MNM_SL_EDGE)
        for (MNEdge& x : e) pick(x);
    else if (level == MNM_SL_FACE)
        for (MNFace& x : f) pick(x);
}

void MNMesh::ClearSelection(int level) { SetAllFlags(level, MN_SEL, false); }

// ---- queries --------------------------------------------------------------------------------

int MNMesh::FindEdgeFromVertToVert(int a, int b) const {
    // Bad indices and a == b give -1 here, so callers may pass unchecked vertex numbers.
    if (a < 0 || b < 0 || a >= numv || b >= numv || a == b) return -1;
    // Walks the shorter of the two lists, which matters at hub vertices: between a vertex with 500
    // edges and one with 3, only 3 are looked at. Each edge is listed at both its ends, so either
    // list will do.
    const bool shortA = vedg[static_cast<size_t>(a)].Count() <= vedg[static_cast<size_t>(b)].Count();
    const int from = shortA ? a : b;
    const int to = shortA ? b : a;
    const Tab<int>& list = vedg[static_cast<size_t>(from)];
    for (int k = 0; k < list.Count(); ++k) {
        const MNEdge& ed = e[static_cast<size_t>(list[k])];
        if (ed.GetFlag(MN_DEAD)) continue;
        if ((ed.v1 == from && ed.v2 == to) || (ed.v2 == from && ed.v1 == to)) return list[k];
    }
    return -1;
}

// Without `normalize` the length is twice the area of a planar face. An index out of range or
// fewer than three corners gives the zero vector. The normal points to the side from which the
// corners run counter-clockwise.
Point3 MNMesh::GetFaceNormal(int face, bool normalize) const {
    if (face < 0 || face >= numf) return Point3(0.0f, 0.0f, 0.0f);
    const MNFace& fc = f[static_cast<size_t>(face)];
    if (fc.deg < 3) return Point3(0.0f, 0.0f, 0.0f);
    const Point3 p0 = v[static_cast<size_t>(fc.vtx[0])].p;
    Point3 n(0.0f, 0.0f, 0.0f);
    // Newell's sum taken about the first corner: exact twice-area vector for planar faces.
    for (int k = 1; k + 1 < fc.deg; ++k) {
        const Point3 a = v[static_cast<size_t>(fc.vtx[k])].p - p0;
        const Point3 b = v[static_cast<size_t>(fc.vtx[k + 1])].p - p0;
        n += a ^ b;
    }
    return normalize ? n.Normalize() : n;
}

// The mean of the corners, not the centroid of the area, so closely spaced corners pull it towards
// them. A face without corners gives the origin instead of a division by zero.
Point3 MNMesh::GetFaceCenter(int face) const {
    if (face < 0 || face >= numf) return Point3(0.0f, 0.0f, 0.0f);
    const MNFace& fc = f[static_cast<size_t>(face)];
    if (fc.deg <= 0) return Point3(0.0f, 0.0f, 0.0f);
    Point3 c(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < fc.deg; ++k) c += v[static_cast<size_t>(fc.vtx[k])].p;
    return c / static_cast<float>(fc.deg);
}

Point3 MNMesh::GetVertexNormal(int vert) const {
    if (vert < 0 || vert >= numv) return Point3(0.0f, 0.0f, 0.0f);
    const Tab<int>& list = vfac[static_cast<size_t>(vert)];
    if (list.Count() == 0) return Point3(0.0f, 0.0f, 0.0f);
    Point3 sum(0.0f, 0.0f, 0.0f);
    // Each face counts equally because its normal is brought to unit length first; neither its
    // area nor its angle at the vertex matters. ComputeVertexNormals uses the same sum and
    // scaling, and the two have to change together to keep agreeing.
    for (int k = 0; k < list.Count(); ++k) sum += GetFaceNormal(list[k], true);
    return (sum * (1.0f / static_cast<float>(list.Count()))).Normalize();
}

void MNMesh::ComputeFaceNormals(std::vector<Point3>& out) const {
    out.resize(static_cast<size_t>(numf));
    for (int i = 0; i < numf; ++i) out[static_cast<size_t>(i)] = GetFaceNormal(i, true);
}

// Computes each face normal once and shares it among the corners, where calling GetVertexNormal
// per vertex would compute a quad's normal four times. Vertices without faces keep the zero
// vector.
void MNMesh::ComputeVertexNormals(std::vector<Point3>& out) const {
    std::vector<Point3> fn;
    ComputeFaceNormals(fn);
    out.assign(static_cast<size_t>(numv), Point3(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < numv; ++i) {
        const Tab<int>& list = vfac[static_cast<size_t>(i)];
        if (list.Count() == 0) continue;
        Point3 sum(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < list.Count(); ++k) sum += fn[static_cast<size_t>(list[k])];
        out[static_cast<size_t>(i)] = (sum * (1.0f / static_cast<float>(list.Count()))).Normalize();
    }
}

// ---- map channels ---------------------------------------------------------------------------

void MNMesh::SetMapNum(int n) {
    if (n < 0) n = 0;
    const size_t old = maps_.size();
    maps_.resize(static_cast<size_t>(n));
    // Channels added here start dead, so growing from 1 to 4 does not put channels 1 to 3 in use.
    // Lowering the number drops the channels above it with their contents.
    for (size_t i = old; i < maps_.size(); ++i) maps_[i].SetFlag(MN_DEAD);
}

// Gives a dead channel as well, so callers have to test MN_DEAD themselves. The pointer leads into
// maps_ and must not be kept across a call that changes the number of channels.
MNMap* MNMesh::M(int ch) {
    if (ch < 0 || ch >= MNum()) return nullptr;
    return &maps_[static_cast<size_t>(ch)];
}

const MNMap* MNMesh::M(int ch) const {
    if (ch < 0 || ch >= MNum()) return nullptr;
    return &maps_[static_cast<size_t>(ch)];
}

// Unlike M, treats a dead channel as absent; a null result covers that case, a missing channel and
// a face index out of range.
MNMapFace* MNMesh::MF(int ch, int face) {
    MNMap* map = M(ch);
    if (!map || map->GetFlag(MN_DEAD) || face < 0 || face >= map->numf) return nullptr;
    return map->F(face);
}

const MNMapFace* MNMesh::MF(int ch, int face) const {
    const MNMap* map = M(ch);
    if (!map || map->GetFlag(MN_DEAD) || face < 0 || face >= map->numf) return nullptr;
    return map->F(face);
}

// Puts the channel in use with one map vertex per mesh vertex, its coordinate taken from the
// position, and map faces that reuse the vertex numbers. The result has no seams. Earlier contents
// of the channel are lost.
void MNMesh::InitMap(int ch) {
    if (ch < 0) return;
    if (ch >= MNum()) SetMapNum(ch + 1);
    MNMap& map = maps_[static_cast<size_t>(ch)];
    map.Clear();
    map.ClearFlag(MN_DEAD);
    map.v.resize(static_cast<size_t>(numv));
    for (int i = 0; i < numv; ++i) map.v[static_cast<size_t>(i)] = v[static_cast<size_t>(i)].p;
    map.f.resize(static_cast<size_t>(numf));
    for (int i = 0; i < numf; ++i) {
        const MNFace& fc = f[static_cast<size_t>(i)];
        MNMapFace& mf = map.f[static_cast<size_t>(i)];
        mf.deg = fc.deg;
        mf.tv = fc.vtx;
    }
    map.numv = numv;
    map.numf = numf;
}

// The slot stays in maps_ so that higher channels keep their numbers.
void MNMesh::ClearMap(int ch) {
    MNMap* map = M(ch);
    if (!map) return;
    map->Clear();
    map->SetFlag(MN_DEAD);
}

// Every check comes before the first write, so a refusal leaves the mesh and its channels alone.
// `mapFaces` needs one entry per face index, dead faces included, with as many corners as that
// face's deg.
bool MNMesh::SetMapChannel(int ch, const std::vector<Point3>& mapVerts,
                           const std::vector<std::vector<int>>& mapFaces, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (ch < 0) return fail("negative map channel");
    if (static_cast<int>(mapFaces.size()) != numf) return fail("map face count differs from the face count");
    const int nmv = static_cast<int>(mapVerts.size());
    for (int i = 0; i < numf; ++i) {
        const std::vector<int>& c = mapFaces[static_cast<size_t>(i)];
        const MNFace& fc = f[static_cast<size_t>(i)];
        if (static_cast<int>(c.size()) != fc.deg)
            return fail("map face " + std::to_string(i) + " has another corner count than its face");
        for (int t : c)
            if (t < 0 || t >= nmv) return fail("map face " + std::to_string(i) + " refers to a missing map vertex");
    }
    // Must come before the reference below is taken, since growing maps_ can move its elements.
    if (ch >= MNum()) SetMapNum(ch + 1);
    MNMap& map = maps_[static_cast<size_t>(ch)];
    map.Clear();
    map.ClearFlag(MN_DEAD);
    map.v = mapVerts;
    map.f.resize(static_cast<size_t>(numf));
    for (int i = 0; i < numf; ++i) {
        const std::vector<int>& c = mapFaces[static_cast<size_t>(i)];
        MNMapFace& mf = map.f[static_cast<size_t>(i)];
        mf.deg = static_cast<int>(c.size());
        mf.tv.SetCount(mf.deg);
        for (int k = 0; k < mf.deg; ++k) mf.tv[k] = c[static_cast<size_t>(k)];
    }
    map.numv = nmv;
    map.numf = numf;
    if (error) error->clear();
    return true;
}

void MNMesh::SetMapSeamFlags() {
    for (int i = 0; i < nume; ++i) {
        MNEdge& ed = e[static_cast<size_t>(i)];
        // Cleared before the skips below, so dead edges and edges with one face also lose a flag
        // left from an earlier run.
        ed.ClearFlag(MN_EDGE_MAP_SEAM);
        if (ed.GetFlag(MN_DEAD) || ed.f2 < 0) continue;
        const MNFace& fa = f[static_cast<size_t>(ed.f1)];
        const MNFace& fb = f[static_cast<size_t>(ed.f2)];
        const int ka = fa.EdgeIndex(i);
        const int kb = fb.EdgeIndex(i);
        if (ka < 0 || kb < 0) continue;
        for (int ch = 0; ch < MNum(); ++ch) {
            const MNMapFace* ma = MF(ch, ed.f1);
            const MNMapFace* mb = MF(ch, ed.f2);
            // A channel where either map face is missing or has another degree says nothing about
            // this edge; the check also keeps ka and kb within tv.
            if (!ma || !mb || ma->deg != fa.deg || mb->deg != fb.deg) continue;
            // The faces run along the edge in opposite directions.
            const int a0 = ma->tv[ka], a1 = ma->tv[(ka + 1) % fa.deg];
            const int b0 = mb->tv[kb], b1 = mb->tv[(kb + 1) % fb.deg];
            // Map vertices are compared by number, not by coordinate. If the first face holds
            // (5,6) along the edge the second must hold (6,5); (6,9) makes a seam, even when 9
            // lies at the same place as 5. One differing channel is enough.
            if (a0 != b1 || a1 != b0) {
                ed.SetFlag(MN_EDGE_MAP_SEAM);
                break;
            }
        }
    }
}

// ---- triangulation --------------------------------------------------------------------------

void MNMesh::RetriangulateFace(int face) {
    if (face < 0 || face >= numf) return;
    MNFace& fc = f[static_cast<size_t>(face)];
    mnmesh_internal::Triangulate(*this, fc, fc.tri);
}

void MNMesh::RetriangulateAll() {
    for (int i = 0; i < numf; ++i) RetriangulateFace(i);
}

namespace mnmesh_internal {

// Ear clipping in the plane of the face's normal. Strictly convex faces (the usual case) store
// nothing: GetTriangles then gives the fan from corner 0, which is what ear clipping from corner 1
// gives. Ears need a strictly convex tip, so straight corners never make flat triangles.
void Triangulate(const MNMesh& mesh, const MNFace& fc, Tab<int>& tri) {
    // Emptied first, because each early return below means "read this face as the fan from corner
    // 0".
    tri.ZeroCount();
    const int n = fc.deg;
    if (n <= 3) return;
    // Working arrays: on the stack for the usual small faces, else kept between calls (faces
    // are triangulated one after another, millions of them in one operation).
    constexpr int kSmall = 16;
    double pxSmall[kSmall], pySmall[kSmall];
    int prevSmall[kSmall], nextSmall[kSmall];
    double *px = pxSmall, *py = pySmall;
    int *prev = prevSmall, *next = nextSmall;
    if (n > kSmall) {
        // These buffers are shared by all calls on a thread, so each call has to fill its first n
        // entries before reading them.
        thread_local std::vector<double> pxBig, pyBig;
        thread_local std::vector<int> prevBig, nextBig;
        pxBig.resize(static_cast<size_t>(n));
        pyBig.resize(static_cast<size_t>(n));
        prevBig.resize(static_cast<size_t>(n));
        nextBig.resize(static_cast<size_t>(n));
        px = pxBig.data();
        py = pyBig.data();
        prev = prevBig.data();
        next = nextBig.data();
    }
    Point3 nrm(0.0f, 0.0f, 0.0f);
    auto pos = [&](int k) -> const Point3& { return mesh.v[static_cast<size_t>(fc.vtx[k])].p; };
    for (int k = 1; k + 1 < n; ++k) nrm += (pos(k) - pos(0)) ^ (pos(k + 1) - pos(0));
    // No plane can be chosen without a normal, so such a face keeps the fan.
    if (nrm.LengthSquared() == 0.0f) return;
    // Project onto the plane that drops the normal's largest component, keeping the winding
    // counter-clockwise.
    const float ax = std::fabs(nrm.x), ay = std::fabs(nrm.y), az = std::fabs(nrm.z);
    // The kept axes come in cyclic order, (y,z), (z,x) or (x,y), so the projected winding has the
    // sign of the dropped component. When that is negative the second coordinate is negated: a
    // face with normal (0,0,-1) is clockwise in x,y and counter-clockwise in x,-y.
    int u = 0, w = 1;
    float sign = nrm.z;
    if (ax >= ay && ax >= az) { u = 1; w = 2; sign = nrm.x; }
    else if (ay >= az) { u = 2; w = 0; sign = nrm.y; }
    for (int k = 0; k < n; ++k) {
        px[k] = pos(k)[u];
        py[k] = sign < 0 ? -static_cast<double>(pos(k)[w]) : static_cast<double>(pos(k)[w]);
    }
    // Twice the signed area of triangle a, b, c: positive for a left turn, zero when the three are
    // in line. The tests below rely on the counter-clockwise projection for this sign.
    auto cross = [&](int a, int b, int c) {
        return (px[b] - px[a]) * (py[c] - py[a]) - (py[b] - py[a]) * (px[c] - px[a]);
    };
    // Strictly convex faces fan; a reflex or straight corner (whose fan triangle could be flat)
    // needs clipping.
    bool convex = true;
    for (int k = 0; k < n && convex; ++k)
        if (cross((k + n - 1) % n, k, (k + 1) % n) <= 0) convex = false;
    if (convex) return;

    // A doubly linked ring of the corners not yet cut off; removing one changes only its two
    // neighbours.
    for (int k = 0; k < n; ++k) {
        prev[k] = (k + n - 1) % n;
        next[k] = (k + 1) % n;
    }
    // Points on the triangle's border count as inside, so a corner touching the would-be diagonal
    // also blocks the ear.
    auto inside = [&](int p, int a, int b, int c) {
        return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
    };
    tri.Resize(3 * (n - 2));
    int remaining = n;
    // Starting at corner 1 cuts (0,1,2), then (0,2,3) and so on while each tip is an ear, in the
    // same order as the fan.
    int cur = 1;
    int misses = 0;
    while (remaining > 3) {
        const int a = prev[cur], c = next[cur];
        bool ear = cross(a, cur, c) > 0;
        if (ear) {
            for (int q = next[c]; q != a; q = next[q]) {
                const int qp = prev[q], qn = next[q];
                // Testing the reflex and straight corners is enough: if any corner of a simple
                // polygon lies in the candidate ear, one of these does.
                if (cross(qp, q, qn) <= 0 && inside(q, a, cur, c)) { ear = false; break; }
            }
        }
        // Once more misses than remaining corners have piled up, a full round found no ear, and
        // the current corner is cut anyway. This bounds the loop for self-crossing or flat
        // outlines: with 5 corners left, the cut is forced after 6 misses.
        if (ear || misses > remaining) {
            tri.Append(a);
            tri.Append(cur);
            tri.Append(c);
            next[a] = c;
            prev[c] = a;
            --remaining;
            cur = c;
            misses = 0;
        } else {
            cur = c;
            ++misses;
        }
    }
    // The last three corners bring the count to n - 2 triangles, the exact length that
    // GetTriangles and OutToTri require of a stored list.
    const int a = prev[cur], c = next[cur];
    tri.Append(a);
    tri.Append(cur);
    tri.Append(c);
}

}  // namespace mnmesh_internal

// ---- output ---------------------------------------------------------------------------------

void MNMesh::OutToTri(Mesh& out) const {
    // Written over the output in place: every element is rewritten, and the arrays keep their
    // room, so a node's evaluated mesh brought up to date after an edit allocates (and faults in)
    // nothing new. The faces are read in one pass: the output starts at its earlier triangle
    // count (an empty one at the exact count), grows as the pass needs and is cut to what it
    // wrote.
    out.setNumVerts(numv);
    Point3* verts = out.verts.data();
    for (int i = 0; i < numv; ++i) verts[i] = v[static_cast<size_t>(i)].p;
    const int nmaps = MNum();
    out.setNumMaps(nmaps);
    for (int ch = 0; ch < nmaps; ++ch) {
        const MNMap& map = maps_[static_cast<size_t>(ch)];
        // A dead channel is switched off in the output too, so data from an earlier conversion
        // does not linger there.
        if (map.GetFlag(MN_DEAD)) {
            if (out.mapSupport(ch)) out.setMapSupport(ch, false);
            continue;
        }
        if (!out.mapSupport(ch)) out.setMapSupport(ch, true);
        out.setNumMapVerts(ch, map.numv);
        std::copy(map.v.begin(), map.v.begin() + map.numv, out.mapVerts(ch));
    }
    int room = out.numFaces;
    if (room == 0) {
        for (int i = 0; i < numf; ++i) {
            const MNFace& fc = f[static_cast<size_t>(i)];
            if (!fc.GetFlag(MN_DEAD) && fc.deg >= 3) room += fc.deg - 2;
        }
    }
    // The output's faces and the channels in use with their map faces, fetched again after the
    // output grows.
    Face* faces = nullptr;
    std::vector<std::pair<int, TVFace*>> channels;
    // The face and map face pointers lead into the output's arrays, which may move when they grow;
    // resizing only through this lambda keeps them current.
    const auto resize = [&](int n) {
        out.setNumFaces(n);
        faces = out.faces.data();
        channels.clear();
        for (int ch = 0; ch < nmaps; ++ch)
            if (TVFace* tvf = out.mapFaces(ch)) channels.emplace_back(ch, tvf);
    };
    resize(room);
    out.faceSel.ClearAll();
    int t = 0;
    for (int i = 0; i < numf; ++i) {
        const MNFace& fc = f[static_cast<size_t>(i)];
        const int deg = fc.deg;
        if (fc.GetFlag(MN_DEAD) || deg < 3) continue;
        if (t + deg - 2 > room) {
            // Leaves slack of an eighth, at least 64, so that regrowth stays rare. With room 800,
            // t 798 and a face of 5 corners, 801 are needed and 901 are made.
            room = t + deg - 2 + std::max(64, room / 8);
            resize(room);
        }
        // The stored triangulation when it is complete, else the fan from corner 0 (as
        // GetTriangles gives it).
        const bool stored = fc.tri.Count() == 3 * (deg - 2);
        // Corner position j (0..2) of triangle k.
        const auto corner = [&](int k, int j) { return stored ? fc.tri[3 * k + j] : (j == 0 ? 0 : k + j); };
        const int first = t;
        // Only these two flags pass to the triangles; each triangle of a face gets the same ones.
        const unsigned flags = fc.flags & (MN_SEL | MN_HIDDEN);
        for (int k = 0; k < deg - 2; ++k, ++t) {
            Face& tf = faces[t];
            tf.setVerts(fc.vtx[corner(k, 0)], fc.vtx[corner(k, 1)], fc.vtx[corner(k, 2)]);
            tf.smGroup = fc.smGroup;
            tf.flags = flags;
            if (flags & MN_SEL) out.faceSel.Set(t);
        }
        for (const auto& [ch, tvf] : channels) {
            const MNMapFace* mf = MF(ch, i);
            const bool matches = mf && mf->deg == deg;
            for (int k = 0, tk = first; k < deg - 2; ++k, ++tk) {
                if (!matches) {
                    // The slot may hold a triangle of the previous conversion, so it is reset
                    // rather than skipped when the channel has no fitting map face.
                    tvf[tk] = TVFace();
                    continue;
                }
                tvf[tk].setTVerts(mf->tv[corner(k, 0)], mf->tv[corner(k, 1)], mf->tv[corner(k, 2)]);
            }
        }
    }
    if (t != room) out.setNumFaces(t);
}
