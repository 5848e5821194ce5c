// Small bounds-safe reads of a poly mesh that every tool shares: element counts, range and live
// checks, a vertex's incident lists, a face's corner and side counts and the other end of an
// edge. An index is inside the mesh when it lies below both the level's count and its stored
// list; nothing here reads outside either. Set bits are read with BitArray's own Test,
// SetIfInside and ForEachSetBelow.
//
// Element reads by a known-good index go through the mesh's own V(i), E(i), F(i) and P(i).
#pragma once

#include <algorithm>

#include "host/core/tab.h"
#include "host/mesh/mnmesh.h"

// Element counts, never negative.
inline int VertCount(const MNMesh& m) { return std::max(0, m.numv); }
inline int EdgeCount(const MNMesh& m) { return std::max(0, m.nume); }
inline int FaceCount(const MNMesh& m) { return std::max(0, m.numf); }

// Whether index i names an element of the mesh (dead ones included).
inline bool ValidVert(const MNMesh& m, int i) { return i >= 0 && i < m.numv && i < static_cast<int>(m.v.size()); }
inline bool ValidEdge(const MNMesh& m, int i) { return i >= 0 && i < m.nume && i < static_cast<int>(m.e.size()); }
inline bool ValidFace(const MNMesh& m, int i) { return i >= 0 && i < m.numf && i < static_cast<int>(m.f.size()); }

// Whether index i names an element of the mesh that is not dead.
inline bool LiveVert(const MNMesh& m, int i) { return ValidVert(m, i) && !m.V(i)->GetFlag(MN_DEAD); }
inline bool LiveEdge(const MNMesh& m, int i) { return ValidEdge(m, i) && !m.E(i)->GetFlag(MN_DEAD); }
inline bool LiveFace(const MNMesh& m, int i) { return ValidFace(m, i) && !m.F(i)->GetFlag(MN_DEAD); }

// The vertex's incident edge and face lists; null for an index outside the mesh or its lists.
inline const Tab<int>* VertEdgeList(const MNMesh& m, int v) {
    return (ValidVert(m, v) && v < static_cast<int>(m.vedg.size())) ? &m.vedg[static_cast<size_t>(v)] : nullptr;
}
inline const Tab<int>* VertFaceList(const MNMesh& m, int v) {
    return (ValidVert(m, v) && v < static_cast<int>(m.vfac.size())) ? &m.vfac[static_cast<size_t>(v)] : nullptr;
}
// The vertex's incident lists by a known-good index.
inline const Tab<int>& VertEdges(const MNMesh& m, int v) { return m.vedg[static_cast<size_t>(v)]; }
inline const Tab<int>& VertFaces(const MNMesh& m, int v) { return m.vfac[static_cast<size_t>(v)]; }

// Number of edges in the vertex's incident-edge list; 0 when it has none.
inline int EdgeCountAt(const MNMesh& m, int v) {
    const Tab<int>* list = VertEdgeList(m, v);
    return list ? list->Count() : 0;
}
// Whether the vertex has both incident lists.
inline bool HasVertLists(const MNMesh& m, int v) { return VertEdgeList(m, v) && VertFaceList(m, v); }

// Degree of a face, 0 for an index outside the mesh.
inline int FaceDegree(const MNMesh& m, int f) { return ValidFace(m, f) ? m.F(f)->deg : 0; }

// Corners and sides of a face, bounded by both the degree and the stored lists.
inline int CornerCount(const MNFace& f) { return std::max(0, std::min(f.deg, f.vtx.Count())); }
inline int SideCount(const MNFace& f) { return std::max(0, std::min(f.deg, f.edg.Count())); }

// The end of edge `e` that is not `v`, or -1 for an edge outside the mesh.
inline int OtherEnd(const MNMesh& m, int e, int v) { return ValidEdge(m, e) ? m.E(e)->OtherVert(v) : -1; }
