// The wire overlay of the canvas: the front faces of a poly node near the brush square, drawn as
// closed polylines over the viewport after each dab.
//
// Which faces are drawn: every front face (unit normal . view axis >= 0) of at most 20 sides that
// has a corner whose projection lies in the brush box, or whose projected corner box, grown by
// one pixel, holds one of five test points (the box's corners and the mouse). Faces are drawn in
// index order. The projections, the face boxes and the facing of a mesh seen from one view are
// kept between dabs in a screen grid of vertices and face boxes, so a dab looks only at the grid
// cells under the brush; the kept data are rebuilt whenever the mesh, its positions, the node's
// transform or the view differ from those it was built for.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "canvas_internal.h"
#include "frame.h"
#include "mesh_reads.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/core.h"
#include "host/scene/node.h"
#include "host/view/viewport.h"
#include "toolkit.h"

using namespace texture_detail;

namespace {

constexpr int kMaxWireDegree = 20;
constexpr int kCell = 16;         // grid cell side in pixels
constexpr int kMargin = 256;      // the grid reaches this far beyond the window
constexpr int kBigFaceCells = 1024;  // faces covering more cells are tested on every dab

struct ScreenBox {
    int l, t, r, b;  // inclusive
    bool Contains(int x, int y) const { return x >= l && x <= r && y >= t && y <= b; }
};

// Cells of a uniform grid with a list of items each, stored as offsets into one array.
struct CellLists {
    std::vector<int> start;  // cells + 1 offsets
    std::vector<int> items;
};

struct WireCache {
    // What the data were built for.
    const MNMesh* mesh = nullptr;
    int numv = -1, nume = -1, numf = -1;
    unsigned revision = 0;    // the object's change count
    std::uint64_t shape = 0;  // hash of the vertex array
    Matrix3 objTM, view;
    WorldRay probe[2];
    int width = 0, height = 0;

    std::vector<IPoint2> screen;      // per vertex
    std::vector<ScreenBox> faceBox;   // per face: corner box grown by one pixel
    std::vector<std::uint8_t> drawable;  // live front face of at most 20 sides
    // Grid over [gx0, gx0 + cols * kCell) x [gy0, gy0 + rows * kCell).
    int gx0 = 0, gy0 = 0, cols = 0, rows = 0;
    CellLists vertCells, faceCells;
    std::vector<int> outsideVerts;  // projected outside the grid
    std::vector<int> outsideFaces;  // box reaching beyond the grid
    std::vector<int> bigFaces;      // box covering very many cells

    bool Inside(int x, int y) const {
        return x >= gx0 && y >= gy0 && x < gx0 + cols * kCell && y < gy0 + rows * kCell;
    }
    int CellOf(int x, int y) const { return ((y - gy0) / kCell) * cols + (x - gx0) / kCell; }
};

WireCache g_wire;

// A hash of the vertex array (positions and flags): positions may be written straight into the
// mesh without a change notice, so they are compared on every dab. Topology changes go through the
// object, whose revision the cache keeps as well.
std::uint64_t VertexHash(const MNMesh& m) {
    static_assert(sizeof(MNVert) % sizeof(std::uint64_t) == 0, "vertex records hash in whole words");
    const std::size_t words = m.v.size() * (sizeof(MNVert) / sizeof(std::uint64_t));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m.v.data());
    std::uint64_t lane[4] = {1469598103934665603ull, 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull};
    for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes + i * sizeof w, sizeof w);
        lane[i & 3] = (lane[i & 3] ^ w) * 0x100000001b3ull;
    }
    return lane[0] ^ (lane[1] << 1) ^ (lane[2] << 2) ^ (lane[3] << 3);
}

bool SameRay(const WorldRay& a, const WorldRay& b) { return a.p == b.p && a.dir == b.dir; }

void BuildLists(CellLists& lists, int cells, const std::vector<std::pair<int, int>>& cellItem) {
    lists.start.assign(static_cast<size_t>(cells) + 1, 0);
    for (const auto& ci : cellItem) ++lists.start[static_cast<size_t>(ci.first) + 1];
    for (int c = 0; c < cells; ++c) lists.start[static_cast<size_t>(c) + 1] += lists.start[static_cast<size_t>(c)];
    lists.items.assign(cellItem.size(), 0);
    std::vector<int> fill(lists.start.begin(), lists.start.end() - 1);
    for (const auto& ci : cellItem) lists.items[static_cast<size_t>(fill[static_cast<size_t>(ci.first)]++)] = ci.second;
}

// Rebuilds the kept data when anything they depend on changed.
void Refresh(const MNMesh& m, unsigned revision, const Matrix3& tm, const Point3& axis, ViewportGraphics& gw, HostViewport& vp) {
    WireCache& c = g_wire;
    const int W = gw.ClientWidth(), H = gw.ClientHeight();
    const WorldRay p0 = vp.ViewportRayAt(0.0f, 0.0f), p1 = vp.ViewportRayAt(static_cast<float>(W), static_cast<float>(H));
    const Matrix3 view = vp.ViewportViewMatrix();
    const std::uint64_t shape = VertexHash(m);
    if (c.mesh == &m && c.revision == revision && c.numv == m.numv && c.nume == m.nume && c.numf == m.numf && c.shape == shape &&
        c.objTM == tm && c.view == view && SameRay(c.probe[0], p0) && SameRay(c.probe[1], p1) && c.width == W &&
        c.height == H)
        return;
    c = WireCache();
    c.mesh = &m;
    c.numv = m.numv;
    c.nume = m.nume;
    c.numf = m.numf;
    c.revision = revision;
    c.shape = shape;
    c.objTM = tm;
    c.view = view;
    c.probe[0] = p0;
    c.probe[1] = p1;
    c.width = W;
    c.height = H;

    c.gx0 = -kMargin;
    c.gy0 = -kMargin;
    c.cols = (W + 2 * kMargin + kCell - 1) / kCell;
    c.rows = (H + 2 * kMargin + kCell - 1) / kCell;
    const int cells = c.cols * c.rows;

    c.screen.assign(static_cast<size_t>(m.numv), IPoint2());
    std::vector<std::pair<int, int>> cellItem;
    for (int i = 0; i < m.numv; ++i) {
        const IPoint3 s = gw.WorldToScreen(m.P(i) * tm);
        c.screen[static_cast<size_t>(i)] = IPoint2(s.x, s.y);
        if (m.V(i)->GetFlag(MN_DEAD)) continue;
        if (c.Inside(s.x, s.y)) cellItem.emplace_back(c.CellOf(s.x, s.y), i);
        else c.outsideVerts.push_back(i);
    }
    BuildLists(c.vertCells, cells, cellItem);

    cellItem.clear();
    c.faceBox.assign(static_cast<size_t>(m.numf), ScreenBox{0, 0, -1, -1});
    c.drawable.assign(static_cast<size_t>(m.numf), 0);
    for (int f = 0; f < m.numf; ++f) {
        const MNFace& face = *m.F(f);
        if (face.GetFlag(MN_DEAD) || face.deg > kMaxWireDegree || face.deg > face.vtx.Count()) continue;
        bool inside = true;
        for (int k = 0; k < face.deg; ++k) inside = inside && face.vtx[k] >= 0 && face.vtx[k] < m.numv;
        if (!inside || !(m.GetFaceNormal(f, true) % axis >= 0.0f)) continue;
        c.drawable[static_cast<size_t>(f)] = 1;
        int minx = 10000, miny = 10000, maxx = -10000, maxy = -10000;
        for (int k = 0; k < face.deg; ++k) {
            const IPoint2& s = c.screen[static_cast<size_t>(face.vtx[k])];
            minx = std::min(minx, s.x);
            miny = std::min(miny, s.y);
            maxx = std::max(maxx, s.x);
            maxy = std::max(maxy, s.y);
        }
        const ScreenBox box{minx - 1, miny - 1, maxx + 1, maxy + 1};
        c.faceBox[static_cast<size_t>(f)] = box;
        const int gl = c.gx0, gt = c.gy0, gr = c.gx0 + c.cols * kCell - 1, gb = c.gy0 + c.rows * kCell - 1;
        if (box.r < gl || box.b < gt || box.l > gr || box.t > gb) {
            c.outsideFaces.push_back(f);
            continue;
        }
        if (box.l < gl || box.t < gt || box.r > gr || box.b > gb) c.outsideFaces.push_back(f);
        const int cl = (std::max(box.l, gl) - gl) / kCell, cr = (std::min(box.r, gr) - gl) / kCell;
        const int ct = (std::max(box.t, gt) - gt) / kCell, cb = (std::min(box.b, gb) - gt) / kCell;
        if ((cr - cl + 1) * (cb - ct + 1) > kBigFaceCells) {
            c.bigFaces.push_back(f);
            continue;
        }
        for (int cy = ct; cy <= cb; ++cy)
            for (int cx = cl; cx <= cr; ++cx) cellItem.emplace_back(cy * c.cols + cx, f);
    }
    BuildLists(c.faceCells, cells, cellItem);
}

}  // namespace

void texture_detail::ResetWireOverlay() { g_wire = WireCache(); }

void texture_detail::DrawWireUnderBrush(SceneNode* polyNode, ViewportGraphics& gw, HostViewport& vp, const Point2& mouse, int size,
                        const Point3& color) {
    PolyEditTarget target;
    if (!FindEditTargetOfNode(polyNode, target)) return;
    const MNMesh& m = *target.mesh;
    const Matrix3 tm = polyNode->NodeObjectTransform(ScriptCurrentTime());
    const Point3 axis = ViewAxisInObjectSpace(vp.ViewportViewMatrix(), tm);
    gw.SetDrawTransform(Matrix3());
    Refresh(m, target.object->Revision(), tm, axis, gw, vp);
    const WireCache& c = g_wire;

    const int h = static_cast<int>(static_cast<float>(size) * 0.5f);
    const float fh = static_cast<float>(h);
    const IPoint2 tests[5] = {
        {static_cast<int>(mouse.x - fh), static_cast<int>(mouse.y - fh)},
        {static_cast<int>(mouse.x + fh), static_cast<int>(mouse.y - fh)},
        {static_cast<int>(mouse.x - fh), static_cast<int>(mouse.y + fh)},
        {static_cast<int>(mouse.x + fh), static_cast<int>(mouse.y + fh)},
        {static_cast<int>(mouse.x), static_cast<int>(mouse.y)},
    };
    const ScreenBox brush{tests[0].x, tests[0].y, tests[3].x, tests[3].y};

    // Faces at a vertex inside the brush box.
    std::vector<int> near;
    auto takeVertex = [&](int v) {
        const IPoint2& s = c.screen[static_cast<size_t>(v)];
        if (!brush.Contains(s.x, s.y)) return;
        const Tab<int>& faces = VertFaces(m, v);
        for (int i = 0; i < faces.Count(); ++i) near.push_back(faces[i]);
    };
    const int gl = c.gx0, gt = c.gy0, gr = c.gx0 + c.cols * kCell - 1, gb = c.gy0 + c.rows * kCell - 1;
    if (brush.r >= brush.l && brush.b >= brush.t) {
        if (brush.l < gl || brush.t < gt || brush.r > gr || brush.b > gb)
            for (int v : c.outsideVerts) takeVertex(v);
        if (!(brush.r < gl || brush.b < gt || brush.l > gr || brush.t > gb)) {
            const int cl = (std::max(brush.l, gl) - gl) / kCell, cr = (std::min(brush.r, gr) - gl) / kCell;
            const int ct = (std::max(brush.t, gt) - gt) / kCell, cb = (std::min(brush.b, gb) - gt) / kCell;
            for (int cy = ct; cy <= cb; ++cy)
                for (int cx = cl; cx <= cr; ++cx) {
                    const int cell = cy * c.cols + cx;
                    for (int i = c.vertCells.start[static_cast<size_t>(cell)];
                         i < c.vertCells.start[static_cast<size_t>(cell) + 1]; ++i)
                        takeVertex(c.vertCells.items[static_cast<size_t>(i)]);
                }
        }
    }
    std::vector<int> candidates = near;
    std::sort(near.begin(), near.end());
    // Faces whose box may hold a test point.
    for (const IPoint2& p : tests) {
        if (c.Inside(p.x, p.y)) {
            const int cell = c.CellOf(p.x, p.y);
            candidates.insert(candidates.end(), c.faceCells.items.begin() + c.faceCells.start[static_cast<size_t>(cell)],
                              c.faceCells.items.begin() + c.faceCells.start[static_cast<size_t>(cell) + 1]);
        } else {
            candidates.insert(candidates.end(), c.outsideFaces.begin(), c.outsideFaces.end());
        }
    }
    candidates.insert(candidates.end(), c.bigFaces.begin(), c.bigFaces.end());
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    gw.SetGraphicsColor(kGraphicsLineColor, color * 0.003921569f);
    std::vector<Point3> corners;
    for (int f : candidates) {
        if (!ValidFace(m, f) || !c.drawable[static_cast<size_t>(f)]) continue;
        bool draw = std::binary_search(near.begin(), near.end(), f);
        const ScreenBox& box = c.faceBox[static_cast<size_t>(f)];
        for (int k = 0; k < 5 && !draw; ++k) draw = box.Contains(tests[k].x, tests[k].y);
        if (!draw) continue;
        const MNFace& face = *m.F(f);
        corners.clear();
        for (int k = 0; k < face.deg; ++k) corners.push_back(m.P(face.vtx[k]) * tm);
        gw.DrawGraphicsPolyline(face.deg, corners.data(), nullptr, true);
    }
}
