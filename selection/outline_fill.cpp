// Outline and fill selection: the rim or outline of the selection, the region that two selected
// elements span between the loops or rings through them, and the holes that a selected wall
// encloses around lone selected seeds.
//
// The floods grow from their frontier through the mesh's incident lists: each element is
// reached once, so a flood costs the size of the region it fills rather than one pass over the
// whole mesh per step of its width. The sets they reach are those of growing one step at a time
// (the shared growth, minus the wall) until nothing changes.
#include <algorithm>
#include <vector>

#include "selection.h"

#include "frame.h"
#include "host/scene/poly.h"
#include "host/script/value.h"
#include "mesh_reads.h"
#include "toolkit.h"

namespace {

// Number of distinct entries of `items` that are set in `s`.
int DistinctSetCount(std::vector<int>& items, const BitArray& s) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    int n = 0;
    for (int i : items) n += s.Test(i) ? 1 : 0;
    return n;
}

// ---- floods -------------------------------------------------------------------------------------
// Each gives the set that "F = grown F minus the wall, until its count stays the same" ends with.
// The first step may drop a start element that lies on the wall (the count can then stay the same
// by chance, which ends the flood there); from then on the flood only grows, so it ends with
// everything the first step reaches through elements off the wall.

// Calls `visit(u)` for every vertex joined to `v` by an edge.
template <typename Visit>
void ForEachNeighbourVert(const MNMesh& m, int v, Visit&& visit) {
    const Tab<int>* edges = VertEdgeList(m, v);
    if (!edges) return;
    for (int k = 0; k < edges->Count(); ++k) {
        const int e = (*edges)[k];
        if (!ValidEdge(m, e)) continue;
        const MNEdge& ed = *m.E(e);
        visit(ed.OtherVert(v));
    }
}

// Calls `visit(g)` for every face sharing a corner with face `f` (f itself included).
template <typename Visit>
void ForEachCornerNeighbourFace(const MNMesh& m, int f, std::vector<char>& scannedCorner, Visit&& visit) {
    const MNFace& face = *m.F(f);
    for (int k = 0, n = CornerCount(face); k < n; ++k) {
        const int c = face.vtx[k];
        const Tab<int>* faces = VertFaceList(m, c);
        // A corner's faces need looking at once: all of them are taken or on the wall after.
        if (!faces || scannedCorner[static_cast<size_t>(c)]) continue;
        scannedCorner[static_cast<size_t>(c)] = 1;
        for (int i = 0; i < faces->Count(); ++i) visit((*faces)[i]);
    }
}

// Vertex flood over edges (grown by the vertex growth).
BitArray FloodVerts(const MNMesh& m, const BitArray& start, const BitArray& wall) {
    const int nv = LevelCount(m, 1);
    BitArray flood(nv);
    std::vector<int> frontier;
    auto take = [&](int u) {
        if (u < 0 || u >= nv || flood[u] || wall.Test(u)) return;
        flood.Set(u);
        frontier.push_back(u);
    };
    // First step, from the start as given.
    int startCount = 0;
    for (int v = start.NextSet(0); v >= 0 && v < nv; v = start.NextSet(v + 1)) {
        ++startCount;
        take(v);
        ForEachNeighbourVert(m, v, take);
    }
    if (static_cast<int>(frontier.size()) == startCount) return flood;
    for (size_t i = 0; i < frontier.size(); ++i) ForEachNeighbourVert(m, frontier[i], take);
    return flood;
}

// Face flood over shared corners (grown by the face growth).
BitArray FloodFaces(const MNMesh& m, const BitArray& start, const BitArray& wall) {
    const int nf = LevelCount(m, 3);
    BitArray flood(nf);
    std::vector<int> frontier;
    auto take = [&](int g) {
        if (!ValidFace(m, g) || flood[g] || wall.Test(g)) return;
        flood.Set(g);
        frontier.push_back(g);
    };
    int startCount = 0;
    {
        // The first step looks at every corner of the start faces.
        std::vector<char> scanned(static_cast<size_t>(LevelCount(m, 1)), 0);
        for (int f = start.NextSet(0); f >= 0 && f < nf; f = start.NextSet(f + 1)) {
            ++startCount;
            take(f);
            ForEachCornerNeighbourFace(m, f, scanned, take);
        }
    }
    if (static_cast<int>(frontier.size()) == startCount) return flood;
    std::vector<char> scanned(static_cast<size_t>(LevelCount(m, 1)), 0);
    for (size_t i = 0; i < frontier.size(); ++i) ForEachCornerNeighbourFace(m, frontier[i], scanned, take);
    return flood;
}

// Edge flood across faces: every face beside a flooded edge lets the flood on to its sides that
// are not on the wall.
BitArray FloodEdgesAcrossFaces(const MNMesh& m, const BitArray& seeds, const BitArray& wall) {
    const int ne = LevelCount(m, 2);
    BitArray flood(ne);
    std::vector<char> usedFace(static_cast<size_t>(LevelCount(m, 3)), 0);
    std::vector<int> frontier;
    for (int e = seeds.NextSet(0); e >= 0 && e < ne; e = seeds.NextSet(e + 1)) {
        flood.Set(e);
        frontier.push_back(e);
    }
    for (size_t i = 0; i < frontier.size(); ++i) {
        const MNEdge& ed = *m.E(frontier[i]);
        const int faces[2] = {ed.f1, ed.f2};
        for (int f : faces) {
            if (!ValidFace(m, f) || usedFace[static_cast<size_t>(f)]) continue;
            usedFace[static_cast<size_t>(f)] = 1;
            const MNFace& face = *m.F(f);
            for (int k = 0, n = SideCount(face); k < n; ++k) {
                const int s = face.edg[k];
                if (!ValidEdge(m, s) || flood[s] || wall.Test(s)) continue;
                flood.Set(s);
                frontier.push_back(s);
            }
        }
    }
    return flood;
}

// ---- outline ------------------------------------------------------------------------------------

// Vertices: the selected vertices with an unselected neighbour, and those on an open edge.
BitArray OutlineVerts(const MNMesh& m) {
    const BitArray s = CurrentSelection(m, 1);
    const BitArray open = EdgesToVerts(m, GetOpenEdges(m));
    const BitArray rim = SubtractSelection(s, ShrinkSelection(1, m, s));
    return CombineSelections(rim, IntersectSelections(s, open));
}

// Edges: the outline of the faces beside the selected edges.
BitArray OutlineEdges(const MNMesh& m) {
    const BitArray faces = EdgesToFaces(m, CurrentSelection(m, 2));
    return SubtractSelection(FacesToEdges(m, faces), ConvertSelectionStrict(3, 2, m, faces));
}

// Faces as edges: every side of a selected face that is not shared by two selected faces.
BitArray OutlineFacesAsEdges(const MNMesh& m) {
    const BitArray s = CurrentSelection(m, 3);
    return SubtractSelection(FacesToEdges(m, s), ConvertSelectionStrict(3, 2, m, s));
}

// Faces: the selected faces with an open side or a corner shared with an unselected face.
BitArray OutlineFaces(const MNMesh& m) {
    const BitArray s = CurrentSelection(m, 3);
    const BitArray border = IntersectSelections(s, EdgesToFaces(m, GetOpenEdges(m)));
    const BitArray rim = SubtractSelection(s, ShrinkSelection(3, m, s));
    return CombineSelections(border, rim);
}

// ---- fill ---------------------------------------------------------------------------------------

// Where no candidate lies nearer than this to the midpoint, element 0 seeds the flood.
constexpr float kFarthestSeed = 500000.0f;

// Mean of a face's corners, as the sum times one over the degree; false for a face without
// corners (it has no centre).
bool FaceCentre(const MNMesh& m, int f, Point3& centre) {
    if (!ValidFace(m, f)) return false;
    const MNFace& face = *m.F(f);
    const int n = CornerCount(face);
    if (n == 0 || face.deg <= 0) return false;
    Point3 sum(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < n; ++k) {
        const int c = face.vtx[k];
        if (ValidVert(m, c)) sum += m.P(c);
    }
    centre = sum * (1.0f / static_cast<float>(face.deg));
    return true;
}

// Vertices: the region between the loops through the two selected vertices, flooded from the
// vertex of the first one's element nearest their midpoint, with the faces around it.
bool FillVerts(const MNMesh& m, BitArray& result) {
    const BitArray s = CurrentSelection(m, 1);
    if (s.NumberSet() != 2) return false;
    // Without faces there is no element to take the seed from and no face to take corners of.
    if (m.numf <= 0) return false;
    const int a = s.NextSet(0), b = s.NextSet(a + 1);

    BitArray loops = VertsToEdges(m, s);
    m.SelectEdgeLoop(loops);
    const BitArray wall = EdgesToVerts(m, loops);
    const Point3 mid = (m.P(a) + m.P(b)) * 0.5f;

    int startFace = 0;  // face 0 when the vertex has no face
    if (const Tab<int>* faces = VertFaceList(m, a); faces && faces->Count() > 0)
        startFace = *std::min_element(faces->begin(), faces->end());
    BitArray element(m.numf);
    m.ElementFromFace(startFace, element);
    const BitArray candidates = FacesToVerts(m, element);

    float best = kFarthestSeed;
    int seed = 0;
    for (int j = candidates.NextSet(0); j >= 0 && j < m.numv; j = candidates.NextSet(j + 1)) {
        if (wall[j]) continue;
        const float d = (mid - m.P(j)).Length();
        if (d < best) {
            best = d;
            seed = j;
        }
    }
    BitArray start(LevelCount(m, 1));
    start.Set(seed);
    result = FacesToVerts(m, VertsToFaces(m, FloodVerts(m, start, wall)));
    return true;
}

// Faces: the region between the rings through the two selected faces, flooded from the face of
// the first one's element nearest their midpoint, with the faces around it.
bool FillFaces(const MNMesh& m, BitArray& result) {
    const BitArray s = CurrentSelection(m, 3);
    if (s.NumberSet() != 2) return false;
    const int a = s.NextSet(0), b = s.NextSet(a + 1);

    BitArray rings = FacesToEdges(m, s);
    m.SelectEdgeRing(rings);
    const BitArray wall = EdgesToFaces(m, rings);
    // A selected face without corners has no centre, so no face is nearer than any other.
    Point3 ca, cb;
    const bool haveMid = FaceCentre(m, a, ca) && FaceCentre(m, b, cb);
    const Point3 mid = haveMid ? (ca + cb) * 0.5f : Point3();

    BitArray element(m.numf);
    m.ElementFromFace(a, element);
    float best = kFarthestSeed;
    int seed = 0;
    for (int j = element.NextSet(0); haveMid && j >= 0 && j < m.numf; j = element.NextSet(j + 1)) {
        Point3 c;
        if (wall[j] || !FaceCentre(m, j, c)) continue;
        const float d = (mid - c).Length();
        if (d < best) {
            best = d;
            seed = j;
        }
    }
    BitArray start(LevelCount(m, 3));
    start.Set(seed);
    result = GrowSelection(3, m, FloodFaces(m, start, wall));
    return true;
}

// ---- fill hole ----------------------------------------------------------------------------------

// Vertices: a selected vertex with no selected vertex joined to it by an edge is a seed.
BitArray FillHoleVerts(const MNMesh& m) {
    const BitArray s = CurrentSelection(m, 1);
    BitArray seeds(s.GetSize());
    std::vector<int> ends;
    for (int v = s.NextSet(0); v >= 0; v = s.NextSet(v + 1)) {
        ends.clear();
        if (const Tab<int>* edges = VertEdgeList(m, v)) {
            for (int k = 0; k < edges->Count(); ++k) {
                const int e = (*edges)[k];
                if (!ValidEdge(m, e)) continue;
                ends.push_back(m.E(e)->v1);
                ends.push_back(m.E(e)->v2);
            }
        }
        if (DistinctSetCount(ends, s) == 1) seeds.Set(v);
    }
    const BitArray wall = SubtractSelection(s, seeds);
    return CombineSelections(FloodVerts(m, seeds, wall), s);
}

// Edges: a selected edge that shares no end vertex with another selected edge is a seed.
BitArray FillHoleEdges(const MNMesh& m) {
    const BitArray s = CurrentSelection(m, 2);
    BitArray seeds(s.GetSize());
    std::vector<int> around;
    for (int e = s.NextSet(0); e >= 0 && e < m.nume; e = s.NextSet(e + 1)) {
        around.clear();
        const MNEdge& ed = *m.E(e);
        const int ends[2] = {ed.v1, ed.v2};
        for (int v : ends) {
            if (const Tab<int>* edges = VertEdgeList(m, v)) around.insert(around.end(), edges->begin(), edges->end());
        }
        if (DistinctSetCount(around, s) == 1) seeds.Set(e);
    }
    const BitArray wall = SubtractSelection(s, seeds);
    return CombineSelections(FloodEdgesAcrossFaces(m, seeds, wall), s);
}

// Faces: a selected face that shares no corner with another selected face is a seed.
BitArray FillHoleFaces(const MNMesh& m) {
    const BitArray s = CurrentSelection(m, 3);
    BitArray seeds(s.GetSize());
    std::vector<int> around;
    for (int f = s.NextSet(0); f >= 0 && f < m.numf; f = s.NextSet(f + 1)) {
        around.clear();
        const MNFace& face = *m.F(f);
        for (int k = 0, n = CornerCount(face); k < n; ++k) {
            if (const Tab<int>* faces = VertFaceList(m, face.vtx[k]))
                around.insert(around.end(), faces->begin(), faces->end());
        }
        if (DistinctSetCount(around, s) == 1) seeds.Set(f);
    }
    const BitArray wall = SubtractSelection(s, seeds);
    return CombineSelections(FloodFaces(m, seeds, wall), s);
}

}  // namespace

Value* MeshWOutline(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool facesToEdges = ArgBool(args, count, 0, "MeshWOutline");
    const MNMesh& m = *t.mesh;
    switch (m.selLevel) {
        case 1: SelectionWriteBack(t, 1, OutlineVerts(m)); break;
        case 2: SelectionWriteBack(t, 2, OutlineEdges(m)); break;
        case 3:
            if (facesToEdges) {
                // The outline becomes the edge selection and the object goes to edge level; the
                // face selection stays as it was.
                SelectionWriteBack(t, 2, OutlineFacesAsEdges(m));
                if (t.isModifier)
                    t.epolyMod->SetModifierSelectionLevel(2);
                else
                    t.epoly->SetPolySelectionLevel(2);
            } else {
                SelectionWriteBack(t, 3, OutlineFaces(m));
            }
            break;
        default: break;
    }
    RefreshEditTarget(t);
    return &ok;
}

Value* MeshWSelectFill(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const int level = m.selLevel;
    BitArray result;
    if ((level == 1 && FillVerts(m, result)) || (level == 3 && FillFaces(m, result)))
        SelectionWriteBack(t, level, result);
    RefreshEditTarget(t);
    return &ok;
}

Value* MeshWSelectFillHole(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    switch (m.selLevel) {
        case 1: SelectionWriteBack(t, 1, FillHoleVerts(m)); break;
        case 2: SelectionWriteBack(t, 2, FillHoleEdges(m)); break;
        case 3: SelectionWriteBack(t, 3, FillHoleFaces(m)); break;
        default: break;
    }
    RefreshEditTarget(t);
    return &ok;
}
