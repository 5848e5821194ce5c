// Selection to bitmap: the current sub-object selection of an Editable Poly or an Edit Poly
// modifier painted white into the UV space of a map channel.
#include <vector>

#include "baking.h"
#include "frame.h"
#include "host/script/value.h"
#include "mesh_reads.h"
#include "texture.h"

using namespace texture_detail;

namespace {

const BMM_Color_fl kPaint(1.0f, 1.0f, 1.0f, 0.0f);

// Paints the pixel under UV (u, v): (trunc(width x u), trunc((1 - v) x height)), the first product
// in single precision, 1 - v in single and its product in double precision. Positions outside
// the bitmap (or no number at all) paint nothing; they are tested before they become pixel
// numbers.
void PaintAt(PixelCanvas& canvas, float u, float v) {
    const float fx = static_cast<float>(canvas.Width()) * u;
    const double fy = static_cast<double>(1.0f - v) * static_cast<double>(canvas.Height());
    if (!(fx > -1.0f && fx < static_cast<float>(canvas.Width()) && fy > -1.0 &&
          fy < static_cast<double>(canvas.Height())))
        return;
    canvas.At(static_cast<int>(fx), static_cast<int>(fy)) = kPaint;
}

bool Live(const MNFlagged& element) { return !element.GetFlag(MN_DEAD); }

// Vertex level: each selected vertex at its map vertex in every face of its face list, so a
// vertex on a seam paints one pixel on each side.
void PaintVertices(const MNMesh& mesh, const MapChannel& map, PixelCanvas& canvas) {
    BitArray sel;
    mesh.getVerticesByFlag(sel, MN_SEL, 0);
    for (int v = sel.NextSet(0); v >= 0; v = sel.NextSet(v + 1)) {
        const Tab<int>* list = VertFaceList(mesh, v);
        if (!Live(*mesh.V(v)) || !list) continue;
        const Tab<int>& faces = *list;
        for (int k = 0; k < faces.Count(); ++k) {
            const int mv = map.VertexCorner(faces[k], v);
            if (mv >= 0) PaintAt(canvas, map.UV(mv).x, map.UV(mv).y);
        }
    }
}

// Edge level: on each face of a selected edge, the midpoint between the first and the last of
// the face's corners whose map vertex belongs to one of the edge's ends; an edge on a seam
// paints the midpoint of each of its UV copies. The ends' map vertices are gathered in a short
// list per edge, never in a set of the channel's size.
void PaintEdges(const MNMesh& mesh, const MapChannel& map, PixelCanvas& canvas) {
    BitArray sel;
    mesh.getEdgesByFlag(sel, MN_SEL, 0);
    std::vector<int> marked;
    auto isMarked = [&marked](int mv) {
        for (int m : marked)
            if (m == mv) return true;
        return false;
    };
    for (int e = sel.NextSet(0); e >= 0; e = sel.NextSet(e + 1)) {
        const MNEdge& edge = *mesh.E(e);
        if (!Live(edge)) continue;
        marked.clear();
        for (int end : {edge.v2, edge.v1}) {
            const Tab<int>* faces = VertFaceList(mesh, end);
            if (!faces) continue;
            for (int k = 0; k < faces->Count(); ++k) {
                const int mv = map.VertexCorner((*faces)[k], end);
                if (mv >= 0) marked.push_back(mv);
            }
        }
        for (int side : {edge.f1, edge.f2}) {
            const int* corners = map.Corners(side);
            if (!corners) continue;
            int first = -1, last = -1, found = 0;
            for (int c = 0; c < mesh.F(side)->deg; ++c) {
                if (!isMarked(corners[c])) continue;
                if (found++ == 0) first = corners[c];
                last = corners[c];
            }
            if (found < 2) continue;
            const Point3& a = map.UV(first);
            const Point3& b = map.UV(last);
            PaintAt(canvas, (b.x + a.x) * 0.5f, (b.y + a.y) * 0.5f);
        }
    }
}

// Face level: every pixel a selected face's UV polygon covers (a corner of the pixel inside),
// within its scan window.
void PaintFaces(const MNMesh& mesh, const MapChannel& map, PixelCanvas& canvas) {
    BitArray sel;
    mesh.getFacesByFlag(sel, MN_SEL, 0);
    UVPolygon poly;
    InterruptCheck interrupt;
    for (int f = sel.NextSet(0); f >= 0; f = sel.NextSet(f + 1)) {
        interrupt.Step();
        const int* corners = map.Corners(f);
        if (!corners || !Live(*mesh.F(f))) continue;
        const int d = mesh.F(f)->deg;
        poly.Resize(d);
        for (int i = 0; i < d; ++i) {
            poly.u[static_cast<size_t>(i)] = map.UV(corners[i]).x;
            poly.v[static_cast<size_t>(i)] = map.UV(corners[i]).y;
        }
        const ScanWindow win = PolygonScanWindow(poly, canvas.Width(), canvas.Height());
        for (int y = win.y0; y <= win.y1; ++y) {
            interrupt.Step(win.x1 - win.x0 + 1);
            for (int x = win.x0; x <= win.x1; ++x)
                if (IsPixelInUVPolygon(poly, static_cast<float>(x), static_cast<float>(y), canvas.Width(),
                                       canvas.Height()))
                    canvas.At(x, y) = kPaint;
        }
    }
}

}  // namespace

Value* MeshWSelToBitmap(Value** args, int count) {
    const char* fn = "MeshWSelToBitmap";
    const int useModifier = ArgInt(args, count, 4, fn);
    PolyEditTarget target;
    const bool found = useModifier != 0 ? FindEditTargetOfModifier(ArgModifier(args, count, 5, fn), target)
                                        : FindEditTargetOfNode(ArgNode(args, count, 0, fn), target);
    const int width = ArgInt(args, count, 1, fn);
    const int height = ArgInt(args, count, 2, fn);
    const int channel = ArgInt(args, count, 3, fn);
    if (!found || !BakeSizeValid(width, height)) return &undefined;
    const MNMesh& mesh = *target.mesh;
    const MapChannel map(mesh, channel);
    if (!map.Usable()) return &undefined;

    // The new bitmap is not filled: pixels not painted stay as it was created.
    PixelCanvas canvas(width, height, BMM_Color_fl(0.0f, 0.0f, 0.0f, 0.0f));
    HeldBitmap bitmap(CreateBakeBitmap(width, height, 0));
    canvas.Load(*bitmap.Get());
    switch (mesh.selLevel) {
        case MNM_SL_VERTEX: PaintVertices(mesh, map, canvas); break;
        case MNM_SL_EDGE: PaintEdges(mesh, map, canvas); break;
        case MNM_SL_FACE: PaintFaces(mesh, map, canvas); break;
        default: break;
    }
    canvas.Store(*bitmap.Get());
    ShowBakedBitmap(bitmap, "Selection To Bitmap");
    return &ok;
}
