// The host's polygon mesh: vertices, edges and faces with flag words, per-vertex incident lists,
// map channels, normals, triangulation, loops and rings, and the host's own topology operations.
//
// Data model
// - v[i]  MNVert: position p (object space), flags.
// - e[i]  MNEdge: end vertices v1, v2; faces f1, f2. f1 is the face that runs along the edge from
//         v1 to v2, f2 the face that runs from v2 to v1, or -1 on an open (border) edge. A live
//         edge always has f1 >= 0: when f1 goes, f2 takes its place and the ends swap.
// - f[i]  MNFace: deg corners vtx[0..deg-1] in winding order and sides edg[0..deg-1], where edg[k]
//         joins vtx[k] and vtx[(k+1) % deg]. The front side is the one from which the corners wind
//         counter-clockwise (right-hand rule, see GetFaceNormal).
// - vedg[v], vfac[v]: the live edges and faces at vertex v. Order: creation order. Building adds
//         each edge and face as it is made (ascending indices); an operation appends new
//         incidences at the end of a list and, where an element takes over another's place at a
//         vertex (a divided edge's far piece, a merged face), replaces it at the same position.
//         Dead elements never appear in any list.
// - numv, nume, numf: the array lengths, dead elements included (same as VNum(), ENum(), FNum()).
//   Read them, never write them.
// - selLevel: 0 object, 1 vertex, 2 edge, 3 face.
//
// Orientation: the mesh is kept consistently oriented. Two faces that would run along a shared
// edge in the same direction are refused, as is a face that would give an edge a third face.
//
// Numbering: an operation never renumbers. New elements are appended at the end; removed ones are
// marked MN_DEAD (and leave every incidence list and every live element's references) until
// CollapseDeadStructs compacts the arrays, keeping the survivors' relative order. The mesh's own
// operations never collapse by themselves; the edited objects do it where the modelling host
// compacts: after RemoveEdges, RemoveVertices, DeleteFaces/DeleteFlaggedFaces and CollapseEdges
// (their script and button forms), not after DivideEdge, ConnectVertices, ConnectEdges, NewVert,
// CreateFace, tessellation or hiding (those create no dead elements anyway).
//
// Selection after each operation is documented on the operation. Flags other than MN_SEL are
// never changed by selection writes.
#pragma once

#include <string>
#include <vector>

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/core/tab.h"

class Mesh;

// Element flag bits.
constexpr unsigned MN_SEL = 0x1;
constexpr unsigned MN_DEAD = 0x2;
constexpr unsigned MN_TARG = 0x4;      // scratch mark, free for any operation to use and clear
constexpr unsigned MN_HIDDEN = 0x10;
constexpr unsigned MN_EDGE_MAP_SEAM = 0x400;  // edge: its two faces disagree in some map channel
constexpr unsigned MN_USER = 0x10000;  // first bit free for callers

// Selection levels of selLevel.
constexpr int MNM_SL_OBJECT = 0;
constexpr int MNM_SL_VERTEX = 1;
constexpr int MNM_SL_EDGE = 2;
constexpr int MNM_SL_FACE = 3;

// Flag word shared by all element kinds.
class MNFlagged {
public:
    unsigned flags = 0;
    bool GetFlag(unsigned fl) const { return (flags & fl) != 0; }
    void SetFlag(unsigned fl, bool val = true) { val ? (flags |= fl) : (flags &= ~fl); }
    void ClearFlag(unsigned fl) { flags &= ~fl; }
    void ClearAllFlags() { flags = 0; }
    unsigned ExportFlags() const { return flags; }
    void ImportFlags(unsigned fl) { flags = fl; }
};

class MNVert : public MNFlagged {
public:
    Point3 p;
};

class MNEdge : public MNFlagged {
public:
    int v1 = -1, v2 = -1;
    int f1 = -1, f2 = -1;
    // The end that is not `v` (v1 when `v` is neither end).
    int OtherVert(int v) const { return v == v1 ? v2 : v1; }
    // The face across the edge from `f` (f1 when `f` is neither face); -1 for a border.
    int OtherFace(int f) const { return f == f1 ? f2 : f1; }
    bool IsBorder() const { return f2 < 0; }
    // Direction in which face `f` runs along the edge: 1 from v1 to v2, -1 from v2 to v1, 0 when
    // `f` is not one of its faces.
    int Direction(int f) const { return f == f1 ? 1 : (f == f2 ? -1 : 0); }
};

class MNFace : public MNFlagged {
public:
    int deg = 0;
    Tab<int> vtx;        // corner vertices in winding order
    Tab<int> edg;        // edg[k] joins vtx[k] and vtx[(k+1) % deg]
    Tab<int> tri;        // triangulation: 3 * (deg - 2) corner positions, kept by the mesh
    unsigned smGroup = 0;
    int material = 0;

    // Position of vertex `v` among the corners, or -1.
    int VertIndex(int v) const;
    // Position of edge `e` among the sides, or -1.
    int EdgeIndex(int e) const;
    // The face's triangulation as 3 * (deg - 2) corner positions (0 .. deg - 1), each triangle
    // in the face's winding. It keeps every corner and the corner order: strictly convex faces
    // give the fan (0,1,2), (0,2,3), ...; faces with a reflex or straight corner an ear-clipped
    // set without flat triangles, computed from the positions when the face was last built or
    // changed (ears are clipped from corner 1 onwards). Fewer than three corners give an empty
    // table.
    void GetTriangles(Tab<int>& out) const;
};

class MNMapFace {
public:
    int deg = 0;
    Tab<int> tv;  // tv[k]: map vertex of corner k of the mesh face with the same index
    int VertIndex(int mv) const;
};

// One map channel: its own vertices (UVW as Point3: x = u, y = v) and one map face per mesh face,
// with the same corners in the same order. A channel not in use carries MN_DEAD and no data.
class MNMap : public MNFlagged {
public:
    int numv = 0, numf = 0;
    std::vector<Point3> v;
    std::vector<MNMapFace> f;

    int VNum() const { return numv; }
    int FNum() const { return numf; }
    Point3& V(int i) { return v[static_cast<size_t>(i)]; }
    const Point3& V(int i) const { return v[static_cast<size_t>(i)]; }
    MNMapFace* F(int i) { return &f[static_cast<size_t>(i)]; }
    const MNMapFace* F(int i) const { return &f[static_cast<size_t>(i)]; }
    int NewVert(const Point3& uvw);
    void Clear();
};

class MNMesh {
public:
    std::vector<MNVert> v;
    std::vector<MNEdge> e;
    std::vector<MNFace> f;
    std::vector<Tab<int>> vedg;
    std::vector<Tab<int>> vfac;
    int numv = 0, nume = 0, numf = 0;
    int selLevel = MNM_SL_OBJECT;

    MNMesh() = default;

    // ---- counts and element access ------------------------------------------------------
    int VNum() const { return numv; }
    int ENum() const { return nume; }
    int FNum() const { return numf; }
    MNVert* V(int i) { return &v[static_cast<size_t>(i)]; }
    const MNVert* V(int i) const { return &v[static_cast<size_t>(i)]; }
    MNEdge* E(int i) { return &e[static_cast<size_t>(i)]; }
    const MNEdge* E(int i) const { return &e[static_cast<size_t>(i)]; }
    MNFace* F(int i) { return &f[static_cast<size_t>(i)]; }
    const MNFace* F(int i) const { return &f[static_cast<size_t>(i)]; }
    Point3& P(int i) { return v[static_cast<size_t>(i)].p; }
    const Point3& P(int i) const { return v[static_cast<size_t>(i)].p; }

    // ---- building ----------------------------------------------------------------------
    // Empties the mesh: no elements, no map channels, object level.
    void Clear();
    // Replaces the mesh with `points` and faces given as corner lists. Edges are numbered in
    // order of first appearance, face by face, corner by corner; an edge takes v1/v2 from the
    // face that first uses it. Refuses (returns false, fills `error`, leaves the mesh unchanged)
    // a face with fewer than 3 corners, a corner index outside the points, a repeated corner,
    // an edge that would get a third face, or two faces running along an edge in the same
    // direction. Flags start clear, no map channels.
    bool Build(const std::vector<Point3>& points, const std::vector<std::vector<int>>& faces,
               std::string* error = nullptr);

    // ---- flags and selection -----------------------------------------------------------
    // Sets bit i where element i's flags match: (flags & mask) == flag, where mask 0 means mask
    // = flag (so flag MN_SEL, mask 0 gives the selected elements). Dead and hidden elements are
    // not excluded. The set gets the level's element count. Returns whether any bit is set.
    bool getVerticesByFlag(BitArray& set, unsigned flag, unsigned mask = 0) const;
    bool getEdgesByFlag(BitArray& set, unsigned flag, unsigned mask = 0) const;
    bool getFacesByFlag(BitArray& set, unsigned flag, unsigned mask = 0) const;
    // Whole-level selection writes: element i gets MN_SEL where bit i is set and loses it
    // elsewhere. A set shorter than the count leaves the rest clear; a longer one is read only
    // to the count.
    void VertexSelect(const BitArray& set);
    void EdgeSelect(const BitArray& set);
    void FaceSelect(const BitArray& set);
    // Sets or clears `flag` on every element of a level (1 vertex, 2 edge, 3 face).
    void SetAllFlags(int level, unsigned flag, bool val = true);
    // Selects every live, unhidden element of the level (clearing MN_SEL of the others).
    void SelectAll(int level);
    void ClearSelection(int level);

    // ---- queries -----------------------------------------------------------------------
    // The live edge joining `a` and `b` in either direction, or -1. Walks the shorter of the two
    // vertices' edge lists.
    int FindEdgeFromVertToVert(int a, int b) const;
    // Newell's normal of a face: normalised on request, else a vector whose length is twice the
    // face's area (exact for planar faces). Zero for a degenerate face or a bad index.
    Point3 GetFaceNormal(int face, bool normalize = false) const;
    // Mean of a face's corner positions; zero for a face without corners or a bad index.
    Point3 GetFaceCenter(int face) const;
    void ComputeCenter(int face, Point3& out) const { out = GetFaceCenter(face); }
    // The normalised mean of the unit normals of the vertex's faces (vfac order); zero for a
    // vertex without faces.
    Point3 GetVertexNormal(int vert) const;
    // Sets, in `faces` (resized to numf keeping its bits), every face of the connected element
    // holding `face`: the faces reachable through shared vertices. Nothing for a bad index.
    void ElementFromFace(int face, BitArray& faces) const;
    // Sets, in `edges` (resized to nume keeping its bits), the open edges of the border loop that
    // holds open edge `edge`: the chain of border edges continued at each border vertex by the
    // open edge leaving it. Nothing when `edge` is not a live open edge.
    void BorderFromEdge(int edge, BitArray& edges) const;
    // Live open edges.
    void GetBorderEdges(BitArray& edges) const;
    // Extends every set edge, in place, to its whole edge loop; set edges stay set. From an edge
    // between two faces the loop continues at an end vertex that has exactly four edges, each
    // between two faces, and four quad faces, to the edge that shares no face with it. From an
    // open edge it continues at an end vertex with exactly three edges whose two faces are quads
    // to the other open edge there. It stops anywhere else (poles, borders reached by an inner
    // edge, triangles, n-gons) and when the loop closes. `edges` is resized to nume (bits kept).
    void SelectEdgeLoop(BitArray& edges) const;
    // One step of that loop: the edge that continues the loop of `edge` through its end `vert`,
    // or -1 where the loop stops there (also for a bad or dead edge, or a vertex not its end).
    // Lets a caller follow a single loop locally.
    int EdgeLoopNext(int edge, int vert) const;
    // Extends every set edge, in place, to its whole edge ring: through each of its faces that is
    // a quad to the opposite side, then across that side to the face beyond, and so on. It stops
    // at a face that is not a quad (the side shared with it is included), at an open side, and
    // when the ring closes. `edges` is resized to nume (bits kept).
    void SelectEdgeRing(BitArray& edges) const;
    // One step of that ring: the side opposite `edge` in `face` when `face` is a quad holding
    // `edge`, or -1 where the ring stops there (also for a bad or dead edge or face). The ring
    // goes on across the returned side into its other face. Lets a caller follow a single ring
    // locally.
    int EdgeRingNext(int edge, int face) const;

    // ---- normals -----------------------------------------------------------------------
    // Unit normals of every face and every vertex (vertex: as GetVertexNormal).
    void ComputeFaceNormals(std::vector<Point3>& out) const;
    void ComputeVertexNormals(std::vector<Point3>& out) const;

    // ---- map channels ------------------------------------------------------------------
    // Channels 0 .. MNum() - 1 (channel 1 is the default texture channel). M(ch) is null for a
    // channel outside that range; a channel not in use is present but carries MN_DEAD.
    int MNum() const { return static_cast<int>(maps_.size()); }
    void SetMapNum(int n);
    MNMap* M(int ch);
    const MNMap* M(int ch) const;
    // The map face of face `face` in channel `ch`, or null when either is out of range or the
    // channel is not in use.
    MNMapFace* MF(int ch, int face);
    const MNMapFace* MF(int ch, int face) const;
    // Turns channel `ch` on (growing MNum as needed) with one map vertex per mesh vertex holding
    // the vertex's position, and map faces equal to the faces' corner lists.
    void InitMap(int ch);
    // Turns channel `ch` off (frees its data, marks it MN_DEAD).
    void ClearMap(int ch);
    // Replaces channel `ch` (turning it on) with the given map vertices and one corner list per
    // face (each as long as the face). Returns false and changes nothing on a mismatch.
    bool SetMapChannel(int ch, const std::vector<Point3>& mapVerts,
                       const std::vector<std::vector<int>>& mapFaces, std::string* error = nullptr);
    // Sets MN_EDGE_MAP_SEAM on every live edge between two faces whose map vertices along it
    // differ in any channel in use, and clears it on every other edge (open edges included).
    void SetMapSeamFlags();

    // ---- triangulation and output ------------------------------------------------------
    // Recomputes the stored triangulation of one face, or of all faces, from the current
    // positions (operations keep it up to date for the faces they touch; a caller that moves
    // vertices may refresh it).
    void RetriangulateFace(int face);
    void RetriangulateAll();
    // The triangle mesh of this poly mesh: every vertex (dead ones included) in the same order,
    // so vertex numbers agree; the live faces in index order, each split by its triangulation
    // into deg - 2 triangles in the face's winding; map channels alike. Triangles carry the
    // face's smoothing group and its MN_SEL and MN_HIDDEN flags.
    void OutToTri(Mesh& out) const;

    // ---- topology operations -----------------------------------------------------------
    // Appends a vertex; returns its index. No flags, no edges; map channels unchanged.
    int NewVert(const Point3& p);
    // Appends a face over `count` corner vertices (winding as given). Returns the new face, or -1
    // (and changes nothing) when refused: fewer than 3 corners, a bad or dead vertex, a repeated
    // vertex, an edge that already has two faces, or an existing edge that a face already runs
    // along in the same direction. New edges are appended in corner order. The face and its new
    // edges get no flags. In each map channel in use, a corner reuses the map vertex of the same vertex in the
    // first face of its vfac list that has one, else gets a new map vertex at the origin.
    int CreateFace(int count, const int* corners);
    // Deletes the set faces (bits beyond numf ignored): they become dead, edges left without a
    // face become dead, an edge that loses only f1 swaps ends so that f1 stays its face. With
    // `deleteIsoVerts`, vertices left without a face become dead; otherwise they stay, without
    // edges. Map faces of dead faces are emptied. No selection changes on the survivors.
    void DeleteFaceSet(const BitArray& faces, bool deleteIsoVerts);
    void DeleteFlaggedFaces(unsigned flag, bool deleteIsoVerts);
    // Divides live edge `edge` at `fraction` from v1 (clamped to [0, 1]). The new vertex is
    // appended last at the interpolated position; the piece from v1 keeps the edge's index and
    // flags, the piece to v2 is appended with the same flags; the new vertex's edge list holds
    // the two pieces in that order and its face list f1 then f2; v2's list has the new piece in
    // the old edge's place. Both faces gain the new corner between the edge's ends. Map
    // channels: each face's map corner is interpolated; faces that shared map vertices along the
    // edge share the new map vertex. The new vertex gets no flags (the edited objects select it).
    // Returns the new vertex, or -1 for a bad or dead edge.
    int DivideEdge(int edge, float fraction);
    // Splits faces between set vertices ("connect vertices"). In each live face (ascending
    // index) with two or more set corners s0, s1, ..., s(k-1) (in corner order from corner 0):
    // first a cut between every cyclically consecutive pair that are not neighbours in the face
    // (with k = 2 only the one pair), then, with k >= 4, the middle face over the set corners is
    // cut into triangles by a fan from s0 (s0-s2, s0-s3, ..., s0-s(k-2)). Each cut from corner x
    // to corner y appends, as a new face, the piece that runs forward from x to y; the rest keeps
    // the face's index. So with k = 2 the piece s0..s1 is new; with k >= 3 the outer pieces are
    // new and the face keeps the last middle piece. Every piece keeps the face's flags,
    // smoothing group and material; map corners keep their map vertices. A cut whose edge
    // already exists elsewhere is skipped. New edges are appended in cut order and selected
    // (MN_SEL); no other selection changes. Returns the number of new edges.
    int ConnectVertices(const BitArray& verts);
    // Inserts edge loops across faces between set edges ("connect edges"): every set live edge
    // with a face on which another side is also set gets `segments` (>= 1) new vertices, placed
    // evenly along it (pinch spreads or gathers them about the middle, -100..100 percent;
    // slide shifts them along the edge, -100..100 percent of the space left), appended edge by
    // edge in index order, each edge's vertices from v1 towards v2. In each face with exactly two
    // set sides, matching vertices of the two sides are joined by `segments` parallel cuts; in a
    // face with more set sides, the first new vertex of each set side is joined to the next
    // around the face, as ConnectVertices does. Afterwards the edge selection is exactly the new
    // connecting edges, the vertex selection is unchanged. Returns the number of new vertices.
    int ConnectEdges(const BitArray& edges, int segments = 1, int pinch = 0, int slide = 0);
    // Removes the set edges ("remove edge"), merging the faces on either side. Every connected
    // group of faces joined across removed edges becomes one face over the group's outer
    // boundary; the merged face keeps the group's lowest face index and its flags, and is
    // selected when any face of the group was. Open edges are not removed. An edge whose removal
    // would leave a face with a hole, or a face touching itself at a vertex, is kept. Edges that
    // end up with the same merged face on both sides (spurs) are removed too. Vertices are never
    // removed; a vertex left with no edge stays, isolated. Returns the number of removed edges.
    int RemoveEdges(const BitArray& edges);
    // Removes the set vertices ("remove vertex"). An isolated vertex just dies. A vertex with two
    // edges is dropped from its faces and its two edges become one (the lower-numbered survives,
    // running between the outer ends); refused when a face would keep fewer than three corners.
    // An inner vertex with more edges (its faces forming a closed fan) dies with its edges, and
    // its faces merge into one face (lowest index, flags as RemoveEdges). A border vertex with
    // more than two edges is kept. Faces and the surviving edge keep their flags. Returns the
    // number of removed vertices.
    int RemoveVertices(const BitArray& verts);
    // Collapses the set edges ("collapse"): every connected group of set live edges becomes one
    // vertex (the group's lowest vertex) at the mean position of the group's vertices; the other
    // vertices of the group die, faces that shrink below three corners die, and edges that fold
    // onto each other merge into the lowest-numbered of them. A group whose collapse would leave
    // an unsound mesh (a face touching itself, an edge with three faces) is skipped. The kept
    // vertex, the surviving edges and faces keep their flags. Returns the number of vertices
    // removed.
    int CollapseEdges(const BitArray& edges);
    // Hiding by level (1 vertex, 3 face; other levels do nothing): the selected (or unselected)
    // live elements of the level become MN_HIDDEN and lose MN_SEL; other levels' flags are not
    // touched. UnhideAll clears MN_HIDDEN on the vertices (level 1), the faces (level 3), or
    // both (any other level).
    void HideSelection(int level);
    void HideUnselected(int level);
    void UnhideAll(int level);
    // Tessellation of the set faces ("tessellate"). By face: a new vertex at each face's centre
    // and a fan of triangles around it (the face keeps its index for the triangle on its first
    // side). By edge: a new vertex at the midpoint of every side of a set face and one at its
    // centre, each set face becoming one quad per corner (the first keeps the index); a face that
    // is not set but shares a divided side gains the midpoint as a corner. New vertices are
    // appended: midpoints in edge index order, then centres in face order. Pieces keep the face's
    // flags; new vertices and edges get none (the halves of a divided side keep its flags).
    // Returns the number of new vertices.
    int TessellateByFace(const BitArray& faces);
    int TessellateByEdge(const BitArray& faces);

    // Removes every dead element, renumbering the survivors in their relative order and all
    // references to them (edges, faces, lists, map faces). Map vertices are kept.
    void CollapseDeadStructs();
    // Rebuilds vedg and vfac from the edges and faces (creation order becomes index order).
    void FillInVertexLists();

private:
    std::vector<MNMap> maps_;
};
