// Projection of the viewport canvas into a texture: every canvas pixel that differs from the
// reference is cast through the snapshot mesh into texture space and written into the texture
// (and a mask of the written texels), after a texel-driven pass has filled the texels along the
// poly mesh's UV seams; the result is saved to the image files or shown.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "baking.h"
#include "canvas_internal.h"
#include "frame.h"
#include "mesh_reads.h"
#include "host/bitmap/bitmap.h"
#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/core.h"
#include "host/scene/node.h"
#include "host/script/value.h"
#include "host/view/viewport.h"
#include "texture.h"
#include "toolkit.h"

using namespace texture_detail;

namespace {

int Trunc(float v) { return static_cast<int>(v); }
int Trunc(double v) { return static_cast<int>(v); }

// Whether a float may become an int pixel or texel number (finite and far inside the range).
bool Convertible(double v) { return std::isfinite(v) && v > -1e9 && v < 1e9; }

const BMM_Color_64 kMaskTexel(65535, 65535, 65535, 0);

// The texture or mask loaded from its file and opened for output; deleted on the way out unless
// handed to a frame-buffer window.
struct OutputImage {
    BitmapInfo info;
    Bitmap* bm = nullptr;
    OutputImage() = default;
    OutputImage(const OutputImage&) = delete;
    OutputImage& operator=(const OutputImage&) = delete;
    ~OutputImage() {
        if (bm) bm->DeleteThis();
    }
    bool Load(const std::string& file) {
        info.SetName(file.c_str());
        int status = kBitmapStatusSuccess;
        bm = TheManager->LoadBitmapFile(info, &status);
        if (status != kBitmapStatusSuccess && bm) {
            bm->DeleteThis();
            bm = nullptr;
        }
        if (!bm) return false;
        bm->OpenOutput(info);
        return true;
    }
    int Width() const { return bm ? bm->Width() : 0; }
    int Height() const { return bm ? bm->Height() : 0; }
    void Put(int x, int y, const BMM_Color_64& px) {
        if (x >= 0 && y >= 0 && x < Width() && y < Height()) bm->PutPixels(x, y, 1, &px);
    }
    void Put(int x, int y, const BMM_Color_fl& px) {
        if (x >= 0 && y >= 0 && x < Width() && y < Height()) bm->PutPixels(x, y, 1, &px);
    }
    // Saves and closes the file, or shows the bitmap (which then stays with its window).
    void Finish(bool save, const char* title) {
        if (!bm) return;
        if (save) {
            bm->Write(info, kBitmapSingleFrame);
            bm->Close(info);
            return;  // deleted by the destructor
        }
        bm->Display(title, 5, false, true, nullptr, nullptr);
        bm = nullptr;
    }
};

// The texel of a map coordinate: x = floor(TW u + 0.5), y = floor((1 - v) TH + 0.5).
Point2 TexelOf(double u, double v, int TW, int TH) {
    return Point2(static_cast<float>(std::floor(TW * u + 0.5)), static_cast<float>(std::floor((1.0 - v) * TH + 0.5)));
}

// ---- preparing the snapshot mesh -----------------------------------------------------------------

// 2D segment crossing of a face edge (f0 -> f1) and a rectangle segment (r0 -> r1), interiors only.
bool SegmentsCross(const Point2& f0, const Point2& f1, const Point2& r0, const Point2& r1) {
    if (std::max(f0.x, f1.x) < std::min(r0.x, r1.x) || std::min(f0.x, f1.x) > std::max(r0.x, r1.x) ||
        std::max(f0.y, f1.y) < std::min(r0.y, r1.y) || std::min(f0.y, f1.y) > std::max(r0.y, r1.y))
        return false;
    const double dFx = f1.x - f0.x, dFy = f1.y - f0.y, dRx = r1.x - r0.x, dRy = r1.y - r0.y;
    const double rx = f0.x - r0.x, ry = f0.y - r0.y;
    const double den = dRy * dFx - dFy * dRx;
    if (den == 0.0) return false;  // parallel
    const double s = (ry * dRx - dRy * rx) / den, q = (ry * dFx - dFy * rx) / den;
    return s > 0.0 && s < 1.0 && q > 0.0 && q < 1.0;
}

bool FaceInside(const Mesh& mesh, const Face& f) {
    for (int k = 0; k < 3; ++k)
        if (f.v[k] < 0 || f.v[k] >= mesh.numVerts) return false;
    return true;
}

// Deletes from the snapshot mesh every face that cannot reach the painted rectangle: kept are the
// hit faces, faces with a projected corner in the rectangle (grown by a pixel), faces that a ray
// through a rectangle corner hits, and faces whose projected edges cross the rectangle's sides or
// diagonals.
void CullMeshToDirtyRect(Mesh& mesh, SceneNode* node) {
    ActiveView view;
    ViewportGraphics& gw = *view.graphics();
    gw.SetDrawTransform(Matrix3());
    const CanvasState& c = Canvas();
    const Matrix3 objTM = node->NodeObjectTransform(ScriptCurrentTime());
    const Matrix3 toObject = Inverse(objTM);
    Matrix3 rotation = toObject;
    rotation.NoTrans();

    const Box2 box(Trunc(c.minX - 1.0f), Trunc(c.minY - 1.0f), Trunc(c.maxX + 1.0f), Trunc(c.maxY + 1.0f));
    const Point2 rc[4] = {{c.minX, c.minY}, {c.maxX, c.minY}, {c.minX, c.maxY}, {c.maxX, c.maxY}};
    Point3 ro[4], rd[4];
    for (int k = 0; k < 4; ++k) {
        const WorldRay ray = view.viewport()->ViewportRayAt(rc[k].x, rc[k].y);
        ro[k] = ray.p * toObject;
        rd[k] = rotation.VectorTransform(ray.dir);
    }

    BitArray remove(mesh.numFaces);
    remove.SetAll();
    std::vector<IPoint2> screen(static_cast<size_t>(mesh.numVerts));
    std::vector<char> projected(static_cast<size_t>(mesh.numVerts), 0);
    auto project = [&](int v) -> const IPoint2& {
        if (!projected[static_cast<size_t>(v)]) {
            const IPoint3 s = gw.WorldToScreen(mesh.getVert(v) * objTM);
            screen[static_cast<size_t>(v)] = IPoint2(s.x, s.y);
            projected[static_cast<size_t>(v)] = 1;
        }
        return screen[static_cast<size_t>(v)];
    };
    for (int i = 0; i < mesh.numFaces; ++i) {
        const Face& f = mesh.faces[static_cast<size_t>(i)];
        if (!FaceInside(mesh, f)) continue;
        bool keep = c.hitFaces.Test(i);
        for (int k = 0; k < 3 && !keep; ++k) keep = box.Contains(project(f.v[k]));
        const Point3& c0 = mesh.getVert(f.v[0]);
        const Point3& c1 = mesh.getVert(f.v[1]);
        const Point3& c2 = mesh.getVert(f.v[2]);
        float dist = 0.0f;
        for (int k = 0; k < 4 && !keep; ++k) keep = CanvasRayHit(ro[k], rd[k], c0, c1, c2, dist);
        for (int k = 0; k < 3 && !keep; ++k) {
            const IPoint2& a = project(f.v[k]);
            const IPoint2& b = project(f.v[(k + 2) % 3]);
            const Point2 fa(static_cast<float>(a.x), static_cast<float>(a.y)), fb(static_cast<float>(b.x), static_cast<float>(b.y));
            for (int s = 0; s < 4 && !keep; ++s) keep = SegmentsCross(fa, fb, rc[s], rc[(s + 1) % 4]);
        }
        if (keep) remove.Clear(i);
    }
    DeleteFacesInPlace(mesh, remove);
}

// With a whole image projected: the painted rectangle becomes the screen bounds of the mesh, whose
// back faces are deleted.
void FitDirtyRectToMesh(Mesh& mesh, SceneNode* node) {
    ActiveView view;
    ViewportGraphics& gw = *view.graphics();
    CanvasState& c = Canvas();
    c.ResetDirtyRect();
    gw.SetDrawTransform(Matrix3());
    const Matrix3 objTM = node->NodeObjectTransform(ScriptCurrentTime());
    for (int v = 0; v < mesh.numVerts; ++v) {
        const IPoint3 s = gw.WorldToScreen(mesh.getVert(v) * objTM);
        c.minX = std::min(c.minX, static_cast<float>(s.x));
        c.minY = std::min(c.minY, static_cast<float>(s.y));
        c.maxX = std::max(c.maxX, static_cast<float>(s.x));
        c.maxY = std::max(c.maxY, static_cast<float>(s.y));
    }
    DeleteBackFaces(mesh, ViewAxisInObjectSpace(view.viewport()->ViewportViewMatrix(), objTM));
}

// ---- seam fill -------------------------------------------------------------------------------------

bool PixelChanged(const Bitmap* canvas, const Bitmap* reference, int x, int y, BMM_Color_fl& px) {
    if (x < 0 || y < 0 || x >= canvas->Width() || y >= canvas->Height()) return false;
    if (x >= reference->Width() || y >= reference->Height()) return false;  // no reference pixel
    BMM_Color_fl ref;
    canvas->GetPixels(x, y, 1, &px);
    reference->GetPixels(x, y, 1, &ref);
    return px.r != ref.r || px.g != ref.g || px.b != ref.b;
}

// Writes the texels within 3 texels of the UV seams of the poly mesh's front faces from the
// canvas pixel where each texel's surface point shows, when that pixel was painted.
void FillSeamTexels(SceneNode* polyNode, MNMesh& mesh, OutputImage& texture, OutputImage* mask) {
    ActiveView view;
    ViewportGraphics& gw = *view.graphics();
    gw.SetDrawTransform(Matrix3());
    const CanvasState& c = Canvas();
    const Matrix3 tm = polyNode->NodeObjectTransform(ScriptCurrentTime());
    const Point3 axis = ViewAxisInObjectSpace(view.viewport()->ViewportViewMatrix(), tm);
    mesh.SetMapSeamFlags();
    const MapChannel map(mesh, 1);
    const int TW = texture.Width(), TH = texture.Height();
    Tab<int> tris;
    InterruptCheck interrupt;
    for (int i = 0; i < mesh.numf; ++i) {
        interrupt.Step();
        const MNFace& face = *mesh.F(i);
        const int* corners = map.Corners(i);
        if (face.GetFlag(MN_DEAD) || !corners || face.edg.Count() < face.deg ||
            !(mesh.GetFaceNormal(i, true) % axis >= 0.0f))
            continue;
        for (int j = 0; j < face.deg; ++j) {
            const int e = face.edg[j];
            if (!ValidEdge(mesh, e) || !mesh.E(e)->GetFlag(MN_EDGE_MAP_SEAM)) continue;
            const Point3& a = map.UV(corners[j]);
            const Point3& b = map.UV(corners[(j + 1) % face.deg]);
            const float ua = a.x, va = a.y, ub = b.x, vb = b.y;
            const double fxs = TW * std::min(ua, ub) - 3.0f;
            const double fys = (1.0 - std::max(va, vb)) * TH - 3.0;
            if (!Convertible(fxs) || !Convertible(fys) || !Convertible(TW * std::max(ua, ub)) ||
                !Convertible((1.0 - std::min(va, vb)) * TH))
                continue;
            const int xs = Trunc(static_cast<float>(fxs));
            const int nx = Trunc(static_cast<float>(TW * std::max(ua, ub) - static_cast<float>(xs) + 3.0f));
            const int ys = Trunc(fys);
            const int ny = Trunc((1.0 - std::min(va, vb)) * TH - ys + 3.0);
            const Point2 e1(TW * ua, static_cast<float>((1.0 - va) * TH)), e2(TW * ub, static_cast<float>((1.0 - vb) * TH));
            const Point2 dir = e2 - e1;
            const float len = dir.Length();
            if (!(len > 0.0f)) continue;  // a seam side of zero length in UV

            // The last triangle of the face holding both ends of the seam side.
            const MNEdge& edge = *mesh.E(e);
            face.GetTriangles(tris);
            int tri = -1;
            for (int t = 0; t + 2 < tris.Count(); t += 3) {
                bool hasA = false, hasB = false;
                for (int k = 0; k < 3; ++k) {
                    const int v = face.vtx[tris[t + k]];
                    hasA = hasA || v == edge.v1;
                    hasB = hasB || v == edge.v2;
                }
                if (hasA && hasB) tri = t;
            }
            if (tri < 0) continue;
            int mt[3], pv[3];
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                mt[k] = corners[tris[tri + k]];
                pv[k] = face.vtx[tris[tri + k]];
                ok = ok && ValidVert(mesh, pv[k]);
            }
            if (!ok) continue;
            const Point3 t0 = map.UV(mt[0]), t1 = map.UV(mt[1]), t2 = map.UV(mt[2]);
            const Point2 g1(t1.x - t0.x, t1.y - t0.y), g2(t2.x - t0.x, t2.y - t0.y);
            const double d11 = g1.x * g1.x + g1.y * g1.y, d12 = g1.x * g2.x + g1.y * g2.y, d22 = g2.x * g2.x + g2.y * g2.y;
            const double gram = d11 * d22 - d12 * d12;
            if (!(gram != 0.0) || !std::isfinite(gram)) continue;  // zero-area UV triangle
            const Point3& p0 = mesh.P(pv[0]);
            const Point3& p1 = mesh.P(pv[1]);
            const Point3& p2 = mesh.P(pv[2]);

            const int x1 = std::max(xs, 0), x2 = std::min(xs + nx, TW);
            const int y1 = std::max(ys, 0), y2 = std::min(ys + ny, TH);
            for (int y = y1; y < y2; ++y) {
                interrupt.Step(x2 - x1);
                for (int x = x1; x < x2; ++x) {
                    const Point2 cc(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    const Point2 r = cc - e1;
                    const float dist = std::fabs(r.x * dir.y - r.y * dir.x) / len;
                    if (!(dist < 3.0f)) continue;
                    const double pu = cc.x / TW, pvv = 1.0 - static_cast<double>(cc.y) / TH;
                    const double rx = pu - t0.x, ry = pvv - t0.y;
                    const double r1 = rx * g1.x + ry * g1.y, r2 = rx * g2.x + ry * g2.y;
                    const double b1 = (d22 * r1 - d12 * r2) / gram, b2 = (d11 * r2 - d12 * r1) / gram;
                    const double b0 = 1.0 - b1 - b2;
                    const Point3 obj(b0 * p0.x + b1 * p1.x + b2 * p2.x, b0 * p0.y + b1 * p1.y + b2 * p2.y,
                                     b0 * p0.z + b1 * p1.z + b2 * p2.z);
                    const IPoint3 s = gw.WorldToScreen(obj * tm);
                    BMM_Color_fl px;
                    if (!PixelChanged(c.canvasBitmap, c.referenceBitmap, s.x, s.y, px)) continue;
                    texture.Put(x, y, px);
                    if (mask) mask->Put(x, y, kMaskTexel);
                }
            }
        }
    }
}

// ---- pixel projection --------------------------------------------------------------------------

// One face of the snapshot mesh as the projection needs it (world space).
struct FaceEntry {
    Point3 P2, A, B;  // A = P0 - P2, B = P1 - P2
    double AA, AB, BB, invDen;
    float minX, maxX, minY, maxY;  // screen box of the corners
    Point3 t0, t1, t2;            // map coordinates of the corners
};

// The faces of the snapshot mesh with a screen grid of their boxes (grown by a pixel), so that a
// pixel's search looks only at the faces whose boxes reach it. Faces without a usable triangle or
// map face are left out.
class FaceTable {
public:
    FaceTable(const Mesh& mesh, const Matrix3& objTM, ViewportGraphics& gw, int W, int H) : W_(W), H_(H) {
        const TVFace* tf = mesh.mapFaces(1);
        const UVVert* tv = mesh.mapVerts(1);
        const int ntv = mesh.getNumMapVerts(1);
        entries_.resize(static_cast<size_t>(mesh.numFaces));
        // Cells of 4 pixels when the faces are small (under 16 pixels a face on average), so that
        // a search tries few faces; otherwise of 8, so that large faces fill fewer cells. A cell
        // lists every face whose box reaches its pixels, so the size changes no result.
        cell_ = static_cast<long long>(mesh.numFaces) * 16 > static_cast<long long>(W) * H ? 4 : 8;
        cols_ = (W + cell_ - 1) / cell_ + 2;
        rows_ = (H + cell_ - 1) / cell_ + 2;
        std::vector<std::pair<int, int>> cellItem;
        // World positions and screen pixels of the vertices, each projected once.
        std::vector<Point3> world(static_cast<size_t>(mesh.numVerts));
        std::vector<IPoint3> screen(static_cast<size_t>(mesh.numVerts));
        for (int v = 0; v < mesh.numVerts; ++v) {
            world[static_cast<size_t>(v)] = mesh.getVert(v) * objTM;
            screen[static_cast<size_t>(v)] = gw.WorldToScreen(world[static_cast<size_t>(v)]);
        }
        for (int i = 0; i < mesh.numFaces; ++i) {
            const Face& f = mesh.faces[static_cast<size_t>(i)];
            if (!FaceInside(mesh, f) || !tf || !tv) continue;
            bool mapOk = true;
            for (int k = 0; k < 3; ++k) mapOk = mapOk && tf[i].t[k] >= 0 && tf[i].t[k] < ntv;
            if (!mapOk) continue;
            FaceEntry& e = entries_[static_cast<size_t>(i)];
            Point3 P[3];
            for (int k = 0; k < 3; ++k) P[k] = world[static_cast<size_t>(f.v[k])];
            e.P2 = P[2];
            e.A = P[0] - P[2];
            e.B = P[1] - P[2];
            e.AA = e.A % e.A;
            e.AB = e.A % e.B;
            e.BB = e.B % e.B;
            const double den = e.BB * e.AA - e.AB * e.AB;
            if (!(den != 0.0) || !std::isfinite(den)) continue;  // degenerate: never a source of texels
            e.invDen = 1.0 / den;
            e.t0 = tv[tf[i].t[0]];
            e.t1 = tv[tf[i].t[1]];
            e.t2 = tv[tf[i].t[2]];
            e.minX = e.minY = std::numeric_limits<float>::max();
            e.maxX = e.maxY = -std::numeric_limits<float>::max();
            for (int k = 0; k < 3; ++k) {
                const IPoint3& s = screen[static_cast<size_t>(f.v[k])];
                e.minX = std::min(e.minX, static_cast<float>(s.x));
                e.maxX = std::max(e.maxX, static_cast<float>(s.x));
                e.minY = std::min(e.minY, static_cast<float>(s.y));
                e.maxY = std::max(e.maxY, static_cast<float>(s.y));
            }
            // The pixels (x, y) whose search takes this face: x in [minX - 1, maxX + 1], likewise y.
            const int cl = CellX(e.minX - 1.0f), cr = CellX(e.maxX + 1.0f);
            const int ct = CellY(e.minY - 1.0f), cb = CellY(e.maxY + 1.0f);
            for (int cy = ct; cy <= cb; ++cy)
                for (int cx = cl; cx <= cr; ++cx) cellItem.emplace_back(cy * cols_ + cx, i);
        }
        start_.assign(static_cast<size_t>(cols_ * rows_) + 1, 0);
        for (const auto& ci : cellItem) ++start_[static_cast<size_t>(ci.first) + 1];
        for (int k = 0; k < cols_ * rows_; ++k) start_[static_cast<size_t>(k) + 1] += start_[static_cast<size_t>(k)];
        items_.resize(cellItem.size());
        std::vector<int> fill(start_.begin(), start_.end() - 1);
        for (const auto& ci : cellItem) items_[static_cast<size_t>(fill[static_cast<size_t>(ci.first)]++)] = ci.second;
    }

    // The ray test of one face: the distance when hit.
    bool Hit(int face, const Point3& o, const Point3& d, float& distance) const {
        const FaceEntry& e = entries_[static_cast<size_t>(face)];
        RayTriangleHit hit;
        if (!RayHitsTriangleEdges(o, d, e.P2, e.B, e.A, std::numeric_limits<float>::denorm_min(), hit)) return false;
        distance = hit.t;
        return std::isfinite(distance);
    }

    // The nearest face hit by the ray among those whose box reaches pixel (x, y), tried in face
    // order (a cell lists its faces in ascending order) with a later face taken only when strictly
    // nearer. -1 for none.
    int Search(int x, int y, const Point3& o, const Point3& d, float& distance) const {
        int best = -1;
        float nearest = 1000000.0f;
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const int cell = CellIndex(x, y);
        if (cell < 0) return -1;
        for (int k = start_[static_cast<size_t>(cell)]; k < start_[static_cast<size_t>(cell) + 1]; ++k) {
            const int j = items_[static_cast<size_t>(k)];
            const FaceEntry& e = entries_[static_cast<size_t>(j)];
            if (!(fy + 1.0f >= e.minY && fy - 1.0f <= e.maxY && fx + 1.0f >= e.minX && fx - 1.0f <= e.maxX)) continue;
            float dist = 0.0f;
            if (Hit(j, o, d, dist) && dist < nearest) {
                nearest = dist;
                best = j;
            }
        }
        distance = nearest;
        return best;
    }

    const FaceEntry& Entry(int face) const { return entries_[static_cast<size_t>(face)]; }

private:
    // Cell columns cover x from -cell_; anything left or right of the canvas lands in the border
    // cells, which no canvas pixel reads.
    int CellX(float x) const {
        if (!(x < static_cast<float>(W_ + cell_))) return cols_ - 1;
        if (!(x >= -static_cast<float>(cell_))) return 0;
        return std::min(cols_ - 1, static_cast<int>(std::floor(x / static_cast<float>(cell_))) + 1);
    }
    int CellY(float y) const {
        if (!(y < static_cast<float>(H_ + cell_))) return rows_ - 1;
        if (!(y >= -static_cast<float>(cell_))) return 0;
        return std::min(rows_ - 1, static_cast<int>(std::floor(y / static_cast<float>(cell_))) + 1);
    }
    int CellIndex(int x, int y) const {
        if (x < 0 || y < 0 || x >= W_ || y >= H_) return -1;
        return (y / cell_ + 1) * cols_ + (x / cell_ + 1);
    }
    int W_, H_, cell_ = 8, cols_ = 0, rows_ = 0;
    std::vector<FaceEntry> entries_;
    std::vector<int> start_, items_;
};

// The quadrilateral order of the four footprint positions with the shortest perimeter among
// (0,1,2,3), (0,1,3,2) and (0,2,1,3); on equal perimeters the earlier order.
void OrderQuad(const Point2 in[4], Point2 out[4]) {
    static const int kOrders[3][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}};
    int bestOrder = 0;
    float best = 0.0f;
    for (int o = 0; o < 3; ++o) {
        float perimeter = 0.0f;
        for (int k = 0; k < 4; ++k) perimeter += (in[kOrders[o][(k + 1) % 4]] - in[kOrders[o][k]]).Length();
        if (o == 0 || perimeter < best) {
            best = perimeter;
            bestOrder = o;
        }
    }
    for (int k = 0; k < 4; ++k) out[k] = in[kOrders[bestOrder][k]];
}

// Writes the texels of one changed canvas pixel's footprint.
void WriteFootprint(const Point2 texel[4], const BMM_Color_64& px, OutputImage& texture, OutputImage* mask) {
    int minU = Trunc(texel[0].x), maxU = minU, minV = Trunc(texel[0].y), maxV = minV;
    for (int k = 1; k < 4; ++k) {
        minU = std::min(minU, Trunc(texel[k].x));
        maxU = std::max(maxU, Trunc(texel[k].x));
        minV = std::min(minV, Trunc(texel[k].y));
        maxV = std::max(maxV, Trunc(texel[k].y));
    }
    if (minU == maxU && minV == maxV) {
        texture.Put(minU, minV, px);
        if (mask) mask->Put(minU, minV, kMaskTexel);
        return;
    }
    if (maxU - minU > 18 || maxV - minV > 18) return;
    Point2 q[4];
    OrderQuad(texel, q);
    const int TW = texture.Width(), TH = texture.Height();
    for (int ty = std::max(minV, 0); ty < std::min(maxV, TH); ++ty)
        for (int tx = std::max(minU, 0); tx < std::min(maxU, TW); ++tx) {
            bool write = false;
            int sign = 0;
            bool same = true;
            for (int k = 0; k < 4 && !write; ++k) {
                const Point2& a = q[k];
                const Point2& prev = q[(k + 3) % 4];
                const float c = (static_cast<float>(ty) - a.y) * (prev.x - a.x) - (prev.y - a.y) * (static_cast<float>(tx) - a.x);
                if (c == 0.0f) {
                    write = true;
                    break;
                }
                const int s = c > 0.0f ? 1 : -1;
                if (sign == 0) sign = s;
                else if (s != sign) same = false;
            }
            if (write || same) {
                texture.Put(tx, ty, px);
                if (mask) mask->Put(tx, ty, kMaskTexel);
            }
        }
}

// The poly node's Editable Poly mesh with map channel 1 in use, or null.
MNMesh* SeamMesh(SceneNode* polyNode) {
    PolyEditTarget t;
    if (!FindEditTargetOfNode(polyNode, t)) return nullptr;
    return MapChannel(*t.mesh, 1).Usable() ? t.mesh : nullptr;
}

}  // namespace

Value* MeshWVCSetMap(Value** args, int count) {
    const char* fn = "MeshWVCSetMap";
    SceneNode* snapshotNode = ArgNode(args, count, 0, fn);
    const std::string textureFile = ArgString(args, count, 1, fn);
    const bool maskOn = ArgBool(args, count, 2, fn);
    const bool save = ArgBool(args, count, 3, fn);
    const std::string maskFile = maskOn ? ArgString(args, count, 4, fn) : std::string();
    const int useImage = ArgInt(args, count, 5, fn);
    const std::string imageFile = useImage != 0 ? ArgString(args, count, 6, fn) : std::string();
    SceneNode* polyNode = ArgNode(args, count, 7, fn);

    CanvasState& c = Canvas();
    if (!c.referenceBitmap || !c.canvasBitmap) return &undefined;
    // Both meshes and their channels are checked before anything is loaded or culled.
    Mesh* mesh = SnapshotMesh(snapshotNode);
    MNMesh* seamMesh = SeamMesh(polyNode);
    if (!mesh || !mesh->mapSupport(1) || !seamMesh) return &undefined;

    ActiveView view;
    ViewportGraphics& gw = *view.graphics();
    gw.SetDrawTransform(Matrix3());
    const Matrix3 objTM = snapshotNode->NodeObjectTransform(ScriptCurrentTime());

    OutputImage texture;
    if (!texture.Load(textureFile)) return &undefined;
    if (useImage != 0) {
        BitmapInfo info(imageFile.c_str());
        int status = kBitmapStatusSuccess;
        Bitmap* image = TheManager->LoadBitmapFile(info, &status);
        if (image && status != kBitmapStatusSuccess) {
            image->DeleteThis();
            image = nullptr;
        }
        if (!image) return &undefined;
        ReplaceBitmap(c.canvasBitmap, image);
        FitDirtyRectToMesh(*mesh, snapshotNode);
    } else {
        CullMeshToDirtyRect(*mesh, snapshotNode);
    }

    const int W = c.canvasBitmap->Width(), H = c.canvasBitmap->Height();
    c.maxX += 1.0f;
    c.maxY += 1.0f;
    if (c.minX < 0.0f) c.minX = 0.0f;
    if (c.minY < 0.0f) c.minY = 0.0f;
    if (c.maxX > static_cast<float>(W)) c.maxX = static_cast<float>(W);
    if (c.maxY > static_cast<float>(H)) c.maxY = static_cast<float>(H);
    if (W != c.referenceBitmap->Width()) return &undefined;

    OutputImage mask;
    if (maskOn && !mask.Load(maskFile)) return &undefined;
    OutputImage* maskOut = maskOn ? &mask : nullptr;

    FillSeamTexels(polyNode, *seamMesh, texture, maskOut);

    const FaceTable faces(*mesh, objTM, gw, W, H);
    const int TW = texture.Width(), TH = texture.Height();
    const float step = 100.0f / (c.maxY - c.minY);
    float value = 0.0f;
    int rowCounter = 0;
    const int refH = c.referenceBitmap->Height();
    std::vector<BMM_Color_64> canvasRow(static_cast<size_t>(W)), refRow(static_cast<size_t>(W));
    HostViewport& vp = *view.viewport();
    int lastHit = -1;
    // The corner rays of a row's pixels, along its top and bottom edges, made once per row (the
    // bottom line becomes the next row's top line).
    const int xFirst = std::max(Trunc(c.minX), 0);
    std::vector<WorldRay> topRays, bottomRays;
    int raysRow = -2;
    auto raysFor = [&](int y) {
        if (raysRow == y) return;
        const std::size_t n = static_cast<size_t>(std::max(W - xFirst + 1, 0));
        if (raysRow == y - 1) {
            topRays.swap(bottomRays);
        } else {
            topRays.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                topRays[i] = vp.ViewportRayAt(static_cast<float>(xFirst + static_cast<int>(i)), static_cast<float>(y));
        }
        bottomRays.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            bottomRays[i] = vp.ViewportRayAt(static_cast<float>(xFirst + static_cast<int>(i)), static_cast<float>(y + 1));
        raysRow = y;
    };
    // Nothing is saved or shown before the last row, so an interrupt between rows leaves the
    // texture files as they were.
    InterruptCheck interrupt;
    for (int y = Trunc(c.minY); static_cast<float>(y) < c.maxY; ++y) {
        interrupt.Step(W);
        // Rows beyond the reference count as unchanged.
        const bool rowRead = y >= 0 && y < H && y < refH && c.canvasBitmap->GetPixels(0, y, W, canvasRow.data()) &&
                             c.referenceBitmap->GetPixels(0, y, W, refRow.data());
        for (int x = Trunc(c.minX); rowRead && static_cast<float>(x) < c.maxX; ++x) {
            if (x < 0 || x >= W) continue;
            const BMM_Color_64& px = canvasRow[static_cast<size_t>(x)];
            const BMM_Color_64& ref = refRow[static_cast<size_t>(x)];
            if (px.r == ref.r && px.g == ref.g && px.b == ref.b) continue;
            raysFor(y);
            // Corners (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1).
            const std::size_t at = static_cast<size_t>(x - xFirst);
            const WorldRay* corners[4] = {&topRays[at], &topRays[at + 1], &bottomRays[at + 1], &bottomRays[at]};
            Point2 texel[4];
            int hits = 0;
            for (int k = 0; k < 4; ++k) {
                const WorldRay& ray = *corners[k];
                float dist = 0.0f;
                int face = -1;
                if (lastHit >= 0) {
                    if (faces.Hit(lastHit, ray.p, ray.dir, dist)) face = lastHit;
                    else lastHit = -1;
                }
                if (face < 0) {
                    face = faces.Search(x, y, ray.p, ray.dir, dist);
                    lastHit = face;
                }
                if (face < 0) continue;
                const FaceEntry& e = faces.Entry(face);
                const Point3 Hp = ray.p + ray.dir * dist;
                const Point3 R = Hp - e.P2;
                const double RA = R % e.A, RB = R % e.B;
                const double w0 = (RA * e.BB - RB * e.AB) * e.invDen, w1 = (RB * e.AA - RA * e.AB) * e.invDen;
                const double u = e.t2.x + w0 * (e.t0.x - e.t2.x) + w1 * (e.t1.x - e.t2.x);
                const double v = e.t2.y + w0 * (e.t0.y - e.t2.y) + w1 * (e.t1.y - e.t2.y);
                const Point2 t = TexelOf(u, v, TW, TH);
                if (!Convertible(t.x) || !Convertible(t.y)) continue;
                texel[hits++] = t;
            }
            if (hits == 4) WriteFootprint(texel, px, texture, maskOut);
        }
        value += step;
        if (rowCounter == 10) {
            rowCounter = 0;
            RunScriptText(FormatScriptText("VDmainroll.VDprog.value = %f", static_cast<double>(value)).c_str());
        } else {
            ++rowCounter;
        }
    }

    texture.Finish(save, "Viewport Canvas");
    if (maskOn) mask.Finish(save, "Viewport Canvas - Mask");
    return &ok;
}
