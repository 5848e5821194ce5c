// The local forms of loop placing, the slide collect's side propagation and border-triangle
// cleanup against their literal forms, written here with the toolkit's whole-mesh set algebra
// (one full-length set per step and element), on small meshes including vertex numberings that
// run against the loops.
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "drag_testing.h"
#include "drawing/drawing.h"
#include "drawing/slide_internal.h"
#include "host/view/viewport.h"
#include "host/scene/poly.h"
#include "shell/frame.h"
#include "shell/toolkit.h"

using namespace drawing_detail;

namespace {

using namespace dragtest;

// ---- fixtures -------------------------------------------------------------------------------

// A w x h grid of 10-unit quads whose vertices are renumbered by a fixed shuffle, so loops meet
// their vertices in no particular order. `order[k]` is the new number of grid vertex k.
struct ShuffledGrid {
    MNMesh mesh;
    std::vector<int> order;
};

ShuffledGrid MakeShuffledGrid(int w, int h, unsigned seed) {
    const MNMesh g = MakeQuadGrid(w, h, 10.0f);
    ShuffledGrid out;
    out.order.resize(static_cast<size_t>(g.numv));
    std::iota(out.order.begin(), out.order.end(), 0);
    std::mt19937 rng(seed);
    std::shuffle(out.order.begin(), out.order.end(), rng);
    std::vector<Point3> pts(static_cast<size_t>(g.numv));
    for (int v = 0; v < g.numv; ++v) pts[static_cast<size_t>(out.order[static_cast<size_t>(v)])] = g.P(v);
    std::vector<std::vector<int>> faces;
    for (int f = 0; f < g.numf; ++f) {
        std::vector<int> c;
        for (int v : g.f[static_cast<size_t>(f)].vtx) c.push_back(out.order[static_cast<size_t>(v)]);
        faces.push_back(c);
    }
    EXPECT_TRUE(out.mesh.Build(pts, faces));
    return out;
}

// Every live face's corners in winding order starting at its lowest corner, faces sorted; with
// every vertex position.
struct MeshShape {
    std::vector<Point3> positions;
    std::vector<std::vector<int>> faces;
    bool operator==(const MeshShape& o) const { return positions == o.positions && faces == o.faces; }
};

MeshShape ShapeOf(const MNMesh& m) {
    MeshShape s;
    s.positions = Positions(m);
    for (int f = 0; f < m.numf; ++f) {
        const MNFace& face = m.f[static_cast<size_t>(f)];
        if (face.GetFlag(MN_DEAD)) continue;
        std::vector<int> c(face.vtx.begin(), face.vtx.end());
        std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
        s.faces.push_back(c);
    }
    std::sort(s.faces.begin(), s.faces.end());
    return s;
}

std::vector<int> Bits(const BitArray& b) { return BitIndices(b); }

// The edited object the tools would find now.
PolyEditTarget CurrentTarget() {
    PolyEditTarget t;
    EXPECT_TRUE(FindEditTarget(t));
    return t;
}

class LiteralReferenceTest : public DrawingToolTest {};

// ---- loop placing ---------------------------------------------------------------------------

// The whole-mesh form of the placing: whole-mesh sets for the ring walk, then the same cuts and connection.
void PlaceLoopLiterally(const PolyEditTarget& t, int e, const Point3& point) {
    MNMesh& m = *t.mesh;
    const MNEdge& clicked = m.e[static_cast<size_t>(e)];
    const Point3 p1 = m.P(clicked.v1), p2 = m.P(clicked.v2);
    const float L = Length(p1 - p2);
    const float d1 = Length(point - p1), d2 = Length(point - p2);
    if (d1 >= L || d2 >= L) return;
    const float f = d1 / L;
    BitArray ring(m.nume);
    ring.Set(e);
    m.SelectEdgeRing(ring);
    BitArray side(m.numv), decided(m.nume), walked(m.nume);
    side.Set(clicked.v1);
    decided.Set(e);
    walked.Set(e);
    std::vector<int> sideOf(static_cast<size_t>(m.nume), -1);
    sideOf[static_cast<size_t>(e)] = clicked.v1;
    for (;;) {
        const int c0 = walked.NumberSet();
        const BitArray faceEdges = FacesToEdges(m, EdgesToFaces(m, walked));
        const BitArray grown = SubtractSelection(faceEdges, SubtractSelection(faceEdges, ring));
        const BitArray fresh = SubtractSelection(grown, walked);
        for (int i : Bits(fresh)) {
            for (int c : {m.e[static_cast<size_t>(i)].v1, m.e[static_cast<size_t>(i)].v2}) {
                const BitArray N = EdgesToVerts(m, GetVertEdges(m, c));
                if (!IntersectSelections(N, side).AnyBitSet()) continue;
                side.Set(c);
                decided.Set(i);
                sideOf[static_cast<size_t>(i)] = c;
                break;
            }
        }
        walked = grown;
        if (walked.NumberSet() == c0) break;
    }
    const int nume = m.nume;
    std::vector<int> cuts;
    for (int i : Bits(decided)) {
        if (i >= nume) continue;
        float s = sideOf[static_cast<size_t>(i)] == m.e[static_cast<size_t>(i)].v1 ? f : 1.0f - f;
        if (!(s >= 0.002f)) s = 0.002f;
        else if (s > 0.998f) s = 0.998f;
        const int v = DivideEdgeAt(i, s, t.epoly, t.epolyMod, m, t.isModifier);
        if (v >= 0) cuts.push_back(v);
    }
    BitArray newVerts(m.numv);
    for (int v : cuts) newVerts.Set(v);
    if (t.isModifier) {
        t.epolyMod->SetModifierSelection(2, BitArray(m.nume), nullptr);
    } else {
        for (int i = 0; i < m.nume; ++i) m.e[static_cast<size_t>(i)].ClearFlag(MN_SEL);
        t.epoly->NotifyPolyChanged(16);
    }
    ConnectVertsOp(newVerts, t.epoly, t.epolyMod, m, t.isModifier);
}

TEST_P(LiteralReferenceTest, PlaceLoopMatchesTheLiteralRingWalk) {
    struct Case {
        const char* name;
        MNMesh mesh;
        int a, b;     // the clicked edge's ends
        float along;  // the point's position along it from its first vertex
    };
    const ShuffledGrid sg = MakeShuffledGrid(5, 4, 7);
    auto sgv = [&](int i, int j) { return sg.order[static_cast<size_t>(GridVert(5, i, j))]; };
    const std::vector<Case> cases = {
        {"shuffled grid, vertical edge", sg.mesh, sgv(2, 1), sgv(2, 2), 0.3f},
        {"shuffled grid, horizontal edge", sg.mesh, sgv(0, 3), sgv(1, 3), 0.8f},
        {"cylinder", MakeCylinder(8, 3, true), 3, 11, 0.6f},
        {"torus", MakeTorus(8, 6), 0, 6, 0.45f},
        {"strip with an n-gon", MakeStripWithNgon(), 4, 10, 0.2f},
        {"mixed patch", MakeMixedPatch(), 0, 5, 0.5f},
        {"pole", MakePole(5), 1, 2, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& tool = BuildAt(c.mesh, 2);
        const int e = EdgeOf(tool, c.a, c.b);
        const MNEdge& ed = tool.e[static_cast<size_t>(e)];
        const Point3 point = tool.P(ed.v1) + (tool.P(ed.v2) - tool.P(ed.v1)) * c.along;
        EXPECT_EQ(Call(MeshWPlaceLoop, {Int(e + 1), new Point3Value(point)}), &ok);
        const MeshShape got = ShapeOf(tool);
        EXPECT_GT(tool.numv, c.mesh.numv);

        MNMesh& ref = BuildAt(c.mesh, 2);
        PlaceLoopLiterally(CurrentTarget(), e, point);
        EXPECT_TRUE(ShapeOf(ref) == got);
    }
}

// ---- the slide collect's sides --------------------------------------------------------------

struct LiteralSides {
    std::vector<int> loopVerts;
    BitArray a, b;
};

// The whole-mesh form of the side propagation, with the end of a pass that places no vertex.
LiteralSides SlideSidesLiterally(const MNMesh& m) {
    LiteralSides out;
    BitArray selected;
    m.getEdgesByFlag(selected, MN_SEL);
    const std::vector<BitArray> runs = SplitEdgesIntoLoopRuns(m, selected, 0);
    if (runs.empty()) return out;
    const BitArray& run = runs[0];
    BitArray loop = run;
    m.SelectEdgeLoop(loop);
    BitArray loopSet(m.numv);
    for (int v : Bits(EdgesToVerts(m, run))) {
        const int n = GetVertEdges(m, v).NumberSet();
        if (n == 3 || n == 4) {
            out.loopVerts.push_back(v);
            loopSet.Set(v);
        }
    }
    if (out.loopVerts.empty()) return out;
    out.a.SetSize(m.nume);
    out.b.SetSize(m.nume);
    auto cross = [&](int v) { return SubtractSelection(GetVertEdges(m, v), loop); };
    const std::vector<int> seeds = Bits(cross(out.loopVerts[0]));
    if (seeds.size() >= 1) out.a.Set(seeds[0]);
    if (seeds.size() >= 2) out.b.Set(seeds[1]);
    const BitArray runFaces = EdgesToFaces(m, run);
    BitArray done(m.numv), remaining = loopSet;
    while (done.NumberSet() != static_cast<int>(out.loopVerts.size())) {
        const int before = done.NumberSet();
        remaining = SubtractSelection(remaining, done);
        for (int i : Bits(remaining)) {
            const std::vector<int> X = Bits(cross(i));
            if (X.empty()) {
                done.Set(i);
                continue;
            }
            for (int j : X) {
                const BitArray E = FacesToEdges(m, IntersectSelections(GetEdgeFaces(m, j), runFaces));
                for (int k : Bits(E)) {
                    if (out.a[k]) {
                        out.a.Set(j);
                        done.Set(i);
                        break;
                    }
                    if (out.b[k]) {
                        out.b.Set(j);
                        done.Set(i);
                        break;
                    }
                }
            }
        }
        if (done.NumberSet() == before) break;
    }
    return out;
}

// The cursor over a vertex of the edited node under the active viewport.
void MouseOnVertex(const MNMesh& m, int v, SceneNode* node) {
    ViewportGraphics* gw = HostCtlViewport(0)->ViewportGraphicsOf();
    gw->SetDrawTransform(Matrix3());
    const IPoint3 s = gw->WorldToScreen(m.P(v) * NodeTransformNow(node));
    MouseAt(s.x, s.y);
}

TEST_P(LiteralReferenceTest, SlideSidesMatchTheLiteralPropagation) {
    struct Case {
        const char* name;
        MNMesh mesh;
        std::vector<std::pair<int, int>> selected;  // edges by their ends
        int anchor;                                 // a loop vertex with two side neighbours
    };
    const ShuffledGrid sg = MakeShuffledGrid(5, 4, 11);
    auto sgv = [&](int i, int j) { return sg.order[static_cast<size_t>(GridVert(5, i, j))]; };
    std::vector<std::pair<int, int>> row, column, half;
    for (int i = 0; i < 5; ++i) row.push_back({sgv(i, 2), sgv(i + 1, 2)});
    for (int j = 0; j < 4; ++j) column.push_back({sgv(3, j), sgv(3, j + 1)});
    for (int i = 1; i < 4; ++i) half.push_back({sgv(i, 1), sgv(i + 1, 1)});
    std::vector<std::pair<int, int>> ring, tube;
    for (int k = 0; k < 8; ++k) ring.push_back({8 + k, 8 + (k + 1) % 8});
    for (int j = 0; j < 6; ++j) tube.push_back({2 * 6 + j, 2 * 6 + (j + 1) % 6});
    MNMesh stall;
    stall.Build({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {-10, 0, 0}, {-10, 10, 0}, {-10, -10, 0},
                 {0, -10, 0}, {20, 0, 0}, {20, 10, 0}},
                {{6, 7, 0, 4}, {4, 0, 3, 5}, {0, 1, 2, 3}, {1, 8, 9, 2}});
    const std::vector<Case> cases = {
        {"shuffled grid row", sg.mesh, row, sgv(2, 2)},
        {"shuffled grid column", sg.mesh, column, sgv(3, 2)},
        {"shuffled grid part of a row", sg.mesh, half, sgv(2, 1)},
        {"cylinder ring", MakeCylinder(8, 3, false), ring, 10},
        {"torus tube loop", MakeTorus(8, 6), tube, 13},
        {"unplaceable cross edges", stall, {{0, 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildAt(c.mesh, 2);
        HostCtlSetNodeTransform(Scene().node, ScaleMatrix(Point3(3.0f, 3.0f, 3.0f)));
        std::vector<int> sel;
        for (const auto& p : c.selected) sel.push_back(EdgeOf(m, p.first, p.second));
        SelectFlags(m, 2, sel);
        const LiteralSides want = SlideSidesLiterally(m);
        MouseOnVertex(m, c.anchor, Scene().node);
        ASSERT_EQ(Call(MeshWSlideLoopCollect), &true_value);
        const CollectedSlideLoop got = CollectedSlideLoopForTests();
        EXPECT_EQ(got.loopVerts, want.loopVerts);
        const bool straight = got.sideEdges1 == want.a && got.sideEdges2 == want.b;
        const bool swapped = got.sideEdges1 == want.b && got.sideEdges2 == want.a;
        EXPECT_TRUE(straight || swapped) << "sides " << ::testing::PrintToString(Bits(got.sideEdges1))
                                         << " / " << ::testing::PrintToString(Bits(got.sideEdges2)) << " want "
                                         << ::testing::PrintToString(Bits(want.a)) << " / "
                                         << ::testing::PrintToString(Bits(want.b));
        ResetToolState();
    }
}

// ---- border-triangle cleanup ----------------------------------------------------------------

// The whole-mesh form of the cleanup: a face's open side found by intersecting its sides with the open edges.
void RemTrisLiterally(const PolyEditTarget& t) {
    MNMesh& m = *t.mesh;
    const BitArray open = GetOpenEdges(m);
    BitArray removeEdges(m.nume), processed(m.nume), removeVerts(m.numv);
    auto size = [&](int f) {
        const int deg = m.f[static_cast<size_t>(f)].deg;
        const bool border = IntersectSelections(GetFaceEdges(m, f), open).AnyBitSet();
        return border && (deg == 3 || deg == 4) ? deg : 0;
    };
    auto valence = [&](int v) { return GetVertEdges(m, v).NumberSet(); };
    for (int i = 0; i < m.nume; ++i) {
        const MNEdge& ed = m.e[static_cast<size_t>(i)];
        if (open[i] || processed[i] || ed.GetFlag(MN_DEAD) || ed.f2 < 0) continue;
        const int k = size(ed.f1) + size(ed.f2);
        auto process = [&] {
            removeEdges.Set(i);
            processed = CombineSelections(processed, GetFaceEdges(m, ed.f1));
            processed = CombineSelections(processed, GetFaceEdges(m, ed.f2));
        };
        if (k == 6) {
            process();
        } else if (k == 7) {
            auto w = [&](int v) { return valence(v) == 3 || valence(v) == 4 ? valence(v) : 0; };
            const int sum = w(ed.v1) + w(ed.v2);
            if (sum == 7) {
                removeVerts.Set(valence(ed.v1) == 3 ? ed.v1 : ed.v2);
                process();
            } else if (sum == 8) {
                for (int v : Bits(CombineSelections(GetFaceVerts(m, ed.f1), GetFaceVerts(m, ed.f2))))
                    if (valence(v) == 2) removeVerts.Set(v);
                process();
            }
        }
    }
    RemoveEdgesOp(removeEdges, t.epoly, nullptr, m, 0);
    RemoveVertsOp(removeVerts, t.epoly, nullptr, m, 0);
    const BitArray openAfter = GetOpenEdges(m);
    BitArray collapse(m.nume);
    for (int i : Bits(openAfter))
        if (m.f[static_cast<size_t>(m.e[static_cast<size_t>(i)].f1)].deg == 3) collapse.Set(i);
    m.EdgeSelect(collapse);
    RunScriptText("$.EditablePoly.collapse #Edge");
}

// A grid whose border cells are split into triangle pairs along alternating diagonals, with one
// cell left whole and the corners' valences mixed.
MNMesh BorderTriangleGrid(int w, int h) {
    const MNMesh g = MakeQuadGrid(w, h, 10.0f);
    std::vector<std::vector<int>> faces;
    for (int f = 0; f < g.numf; ++f) {
        const MNFace& face = g.f[static_cast<size_t>(f)];
        const int i = f % w, j = f / w;
        const bool border = i == 0 || j == 0 || i == w - 1 || j == h - 1;
        const int a = face.vtx[0], b = face.vtx[1], c = face.vtx[2], d = face.vtx[3];
        if (!border || f == 2) {
            faces.push_back({a, b, c, d});
        } else if ((i + j) % 2 == 0) {
            faces.push_back({a, b, c});
            faces.push_back({a, c, d});
        } else {
            faces.push_back({a, b, d});
            faces.push_back({b, c, d});
        }
    }
    std::vector<Point3> pts = Positions(g);
    MNMesh m;
    EXPECT_TRUE(m.Build(pts, faces));
    return m;
}

FLOWTEST_BOTH_KINDS(LiteralReferenceTest);

class LiteralRemTrisTest : public DrawingToolTest {};

TEST_P(LiteralRemTrisTest, MatchesTheLiteralOpenSideTest) {
    struct Case {
        const char* name;
        MNMesh mesh;
    };
    MNMesh strip;
    strip.Build({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 3}, {1, 4, 3}, {1, 2, 4}});
    const std::vector<Case> cases = {
        {"border triangles round a grid", BorderTriangleGrid(5, 4)},
        {"border triangles of a long strip", BorderTriangleGrid(7, 2)},
        {"triangle fan", MakeTriangleFan(7)},
        {"mixed patch", MakeMixedPatch()},
        {"three triangles", strip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& tool = BuildAt(c.mesh, 2);
        EXPECT_EQ(Call(MeshWRemTris), &ok);
        const MeshShape got = ShapeOf(tool);
        MNMesh& ref = BuildAt(c.mesh, 2);
        RemTrisLiterally(CurrentTarget());
        EXPECT_TRUE(ShapeOf(ref) == got);
        EXPECT_NE(got.faces.size(), static_cast<size_t>(c.mesh.numf));  // something was merged
    }
}

INSTANTIATE_TEST_SUITE_P(EditablePoly, LiteralRemTrisTest, ::testing::Values(HostCtlEditKind::kEditablePoly),
                         EditKindParamName);

}  // namespace
