// Geometric selection: elements near a world point, elements far from the local origin, faces
// facing a direction, faces by one component of their world normal, and faces on one side of a
// local axis plane.
#include <cmath>

#include "frame.h"
#include "host/script/value.h"
#include "reference_points.h"
#include "selection.h"
#include "toolkit.h"

using namespace selection_detail;

namespace {

// The face's unit normal taken into world space as a direction by `tm` (not normalised again, so
// a scaling transform gives a normal that is not of unit length).
Point3 WorldFaceNormal(const MNMesh& m, int face, const Matrix3& tm) {
    return VectorTransform(tm, m.GetFaceNormal(face, true));
}

// The set of the elements whose reference point passes `keep`: a vertex set at level 1, an edge
// set at level 2, a face set at any other level.
template <typename Keep>
BitArray ElementsByPoint(const MNMesh& m, int level, Keep keep) {
    const int n = ReferenceCount(m, level);
    BitArray set(n);
    Point3 r;
    for (int i = 0; i < n; ++i) {
        if (ReferencePoint(m, level, i, r) && keep(r)) set.Set(i);
    }
    return set;
}

// The component of `p` named by an axis argument counted from 1: 1 x, 2 y, any other value z.
float AxisComponent(const Point3& p, int axis) { return axis == 1 ? p.x : (axis == 2 ? p.y : p.z); }

Value* WriteAndRefresh(const PolyEditTarget& t, int level, const BitArray& set) {
    SelectionWriteBack(t, level, set);
    RefreshEditTarget(t);
    return &ok;
}

}  // namespace

Value* MeshWPerspectiveGrow(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const float grow = ArgFloat(args, count, 0, "MeshWPerspectiveGrow");
    const Point3 point = ArgPoint3(args, count, 1, "MeshWPerspectiveGrow");
    const MNMesh& m = *t.mesh;
    const Point3 p = point * Inverse(NodeTransformNow(t.node));

    float nearest = 5000000.0f;
    for (int i = 0; i < m.numv; ++i) {
        const float d = Length(m.P(i) - p);
        if (d < nearest) nearest = d;
    }
    const float limit = nearest + grow;

    // At object level the face set is handed over with level 0.
    const int level = m.selLevel;
    const BitArray set = ElementsByPoint(m, level, [&](const Point3& r) { return Length(r - p) < limit; });
    return WriteAndRefresh(t, level, set);
}

Value* MeshWDistanceSelect(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const float percent = ArgFloat(args, count, 0, "MeshWDistanceSelect");
    const Point3 a = ArgPoint3(args, count, 1, "MeshWDistanceSelect");
    const Point3 b = ArgPoint3(args, count, 2, "MeshWDistanceSelect");
    const MNMesh& m = *t.mesh;
    // The two points only give a reference length; they are not transformed.
    const float limit = (Length(b - a) * 0.01f) * percent;
    const int level = m.selLevel;
    const BitArray set = ElementsByPoint(m, level, [&](const Point3& r) { return Length(r) > limit; });
    return WriteAndRefresh(t, level, set);
}

Value* MeshWPerspectiveSelect(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const Matrix3 tm = NodeTransformNow(t.node);
    const float maxAngle = ArgFloat(args, count, 0, "MeshWPerspectiveSelect");
    const Point3 dir = ArgPoint3(args, count, 1, "MeshWPerspectiveSelect");
    const bool outlineOnly = ArgBool(args, count, 2, "MeshWPerspectiveSelect");
    const bool within = ArgBool(args, count, 3, "MeshWPerspectiveSelect");
    const MNMesh& m = *t.mesh;
    const int level = m.selLevel;
    const int nf = m.numf;

    BitArray candidates(nf);
    if (!within) {
        candidates.SetAll();
    } else if (level == 1) {
        candidates = VertsToFaces(m, CurrentSelection(m, 1));
    } else if (level == 2) {
        candidates = EdgesToFaces(m, CurrentSelection(m, 2));
    } else {
        m.getFacesByFlag(candidates, MN_SEL);
    }

    BitArray facing(nf);
    for (int i = candidates.NextSet(0); i >= 0 && i < nf; i = candidates.NextSet(i + 1)) {
        const Point3 w = WorldFaceNormal(m, i, tm);
        float dot = w.y * dir.y + w.z * dir.z + dir.x * w.x;
        // Rounding (or a scaled node, or a direction longer than 1) can push the dot product of
        // parallel vectors past 1, where the arc cosine has no value and the most directly
        // facing faces would drop out; clamped, they count as 0 (or 180) degrees away.
        if (dot > 1.0f) dot = 1.0f;
        if (dot < -1.0f) dot = -1.0f;
        const float angle = std::acos(dot) * 57.29578f;
        if (angle < maxAngle) facing.Set(i);
    }

    if (level == 1) {
        BitArray verts = FacesToVerts(m, facing);
        if (outlineOnly) {
            const BitArray border = EdgesToVerts(m, GetOpenEdges(m));
            const BitArray interior = SubtractSelection(ShrinkSelection(1, m, verts), border);
            verts = SubtractSelection(verts, interior);
        }
        SelectionWriteBack(t, 1, verts);
    } else if (level == 2) {
        BitArray edges = FacesToEdges(m, facing);
        if (outlineOnly) {
            // A side shared by two facing faces is inside the region.
            for (int i = 0; i < m.nume; ++i) {
                const MNEdge& e = *m.E(i);
                if (e.f1 >= 0 && e.f1 < nf && e.f2 >= 0 && e.f2 < nf && facing[e.f1] && facing[e.f2])
                    edges.Clear(i);
            }
        }
        SelectionWriteBack(t, 2, edges);
    } else if (level == 3) {
        if (outlineOnly) {
            const BitArray border = EdgesToFaces(m, GetOpenEdges(m));
            const BitArray interior = SubtractSelection(ShrinkSelection(3, m, facing), border);
            facing = SubtractSelection(facing, interior);
        }
        SelectionWriteBack(t, 3, facing);
    }
    RefreshEditTarget(t);
    return &ok;
}

Value* MeshWNormalSelect(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const Matrix3 tm = NodeTransformNow(t.node);
    const int axis = ArgInt(args, count, 0, "MeshWNormalSelect");
    const float angle = ArgFloat(args, count, 1, "MeshWNormalSelect");
    const bool invert = ArgBool(args, count, 2, "MeshWNormalSelect");
    const MNMesh& m = *t.mesh;
    // A linear threshold: 1 at 0 degrees, 0 at 90.
    const float threshold = 1.0f - angle * 0.011111111f;
    BitArray faces(m.numf);
    for (int i = 0; i < m.numf; ++i) {
        const float c = AxisComponent(WorldFaceNormal(m, i, tm), axis);
        if (invert ? c < threshold : c > threshold) faces.Set(i);
    }
    const int level = m.selLevel;
    if (level == 1) return WriteAndRefresh(t, 1, FacesToVerts(m, faces));
    if (level == 2) return WriteAndRefresh(t, 2, FacesToEdges(m, faces));
    // Faces, or at object level the face set handed over with level 0.
    return WriteAndRefresh(t, level, faces);
}

Value* MeshWSelectHalf(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int axis = ArgInt(args, count, 0, "MeshWSelectHalf");
    const bool positive = ArgBool(args, count, 1, "MeshWSelectHalf");
    const bool within = ArgBool(args, count, 2, "MeshWSelectHalf");
    const MNMesh& m = *t.mesh;
    // The object's local axis plane through its origin; a face centred on it is in both halves.
    BitArray faces = ElementsByPoint(m, 3, [&](const Point3& c) {
        const float k = AxisComponent(c, axis);
        return positive ? k >= 0.0f : k <= 0.0f;
    });
    const int level = m.selLevel;
    if (level == 1) {
        BitArray verts = FacesToVerts(m, faces);
        if (within) verts = IntersectSelections(verts, CurrentSelection(m, 1));
        SelectionWriteBack(t, 1, verts);
    } else if (level == 2) {
        BitArray edges = FacesToEdges(m, faces);
        if (within) edges = IntersectSelections(edges, CurrentSelection(m, 2));
        SelectionWriteBack(t, 2, edges);
    } else if (level == 3) {
        if (within) faces = IntersectSelections(faces, CurrentSelection(m, 3));
        SelectionWriteBack(t, 3, faces);
    }
    RefreshEditTarget(t);
    return &ok;
}
