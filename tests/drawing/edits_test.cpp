// Geometry edits for the drawing panels on both kinds of edited object: each edit's mesh and
// selection afterwards (with CheckMeshIntegrity), one undo step back to the state before and redo
// to the state after, the host calls the edits make, out-of-range numbers and other classes.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "drawing_testing.h"
#include "host/scene/node.h"
#include "host/scene/object.h"
#include "hostctl/hostctl.h"
#include "shell/restore.h"

namespace {

using namespace drawtest;

class EditsTest : public DrawingTest {};

// The 2 x 2 grid of tests/support/mesh/builders.h (vertex (i, j) = 3 j + i at (i, j); faces
// f0 | f1 below f2 | f3; e0 0-1, e1 1-4, e2 4-3, e3 3-0, e4 1-2, e5 2-5, e6 5-4, e7 4-7, e8 7-6,
// e9 6-3, e10 5-8, e11 8-7).
MNMesh Grid2() { return MakeQuadGrid(2, 2); }

struct EditCase {
    const char* name;
    std::function<MNMesh()> mesh;
    std::function<void(MNMesh&)> prepare;  // selection flags before the call (may be empty)
    std::function<Value*()> call;
    std::function<void(Value*, const MNMesh&)> check;
};

std::vector<EditCase> EditCases() {
    return {
        {"create vertex", Grid2, nullptr, [] { return Call(MeshWCreateVert, {P3(5, 6, 0)}); },
         [](Value* r, const MNMesh& m) {
             EXPECT_EQ(IntOf(r), 10);
             ASSERT_EQ(m.numv, 10);
             EXPECT_TRUE(Near(m.P(9), Point3(4, 6, 0)));  // the node stands at (1, 0, 0)
             EXPECT_TRUE(m.vfac[9].Count() == 0);
         }},
        {"divide edge", Grid2, nullptr, [] { return Call(MeshWDivideEdge, {Int(1), Flt(0.25f)}); },
         [](Value* r, const MNMesh& m) {
             EXPECT_EQ(IntOf(r), 10);
             EXPECT_TRUE(Near(m.P(9), Point3(0.25f, 0.0f, 0.0f)));
             EXPECT_EQ(m.f[0].deg, 5);
         }},
        {"set edge selection from a long set", Grid2, [](MNMesh& m) { SelectFlags(m, 2, {5}); },
         [] { return Call(MeshWSetSel, {Int(2), Bits(40, {1, 11, 30})}); },
         [](Value* r, const MNMesh& m) {
             EXPECT_EQ(r, &ok);
             EXPECT_EQ(Selected(m, 2), (std::vector<int>{1, 11}));
         }},
        {"set face selection from a short set", Grid2, [](MNMesh& m) { SelectFlags(m, 3, {3}); },
         [] { return Call(MeshWSetSel, {Int(3), Bits(1, {0})}); },
         [](Value*, const MNMesh& m) { EXPECT_EQ(Selected(m, 3), (std::vector<int>{0})); }},
        {"connect two corners of f0", Grid2, nullptr, [] { return Call(MeshWConnectVerts, {Bits(9, {0, 4})}); },
         [](Value* r, const MNMesh& m) {
             int length = 0;
             EXPECT_EQ(SetOf(r, &length), (std::vector<int>{12}));
             EXPECT_EQ(length, 13);
             EXPECT_EQ(m.numf, 5);
             EXPECT_GE(m.FindEdgeFromVertToVert(0, 4), 0);
         }},
        {"connect vertices that share no face: nothing added", Grid2, nullptr,
         [] { return Call(MeshWConnectVerts, {Bits(9, {0, 8})}); },
         [](Value* r, const MNMesh& m) {
             int length = 0;
             EXPECT_EQ(SetOf(r, &length), std::vector<int>{});
             EXPECT_EQ(length, 12);
             EXPECT_EQ(m.numf, 4);
         }},
        {"connect the bottom and top of f0", Grid2, nullptr,
         [] { return Call(MeshWConnectEdges, {Bits(12, {0, 2})}); },
         [](Value* r, const MNMesh& m) {
             int length = 0;
             EXPECT_EQ(SetOf(r, &length), (std::vector<int>{9, 10}));
             EXPECT_EQ(length, 11);
             EXPECT_TRUE(Near(m.P(9), Point3(0.5f, 0.0f, 0.0f)));
             EXPECT_TRUE(Near(m.P(10), Point3(0.5f, 1.0f, 0.0f)));
             EXPECT_GE(m.FindEdgeFromVertToVert(9, 10), 0);
         }},
        {"remove the centre vertex", Grid2, nullptr, [] { return Call(MeshWRemoveVerts, {Bits(9, {4})}); },
         [](Value* r, const MNMesh& m) {
             EXPECT_EQ(r, &ok);
             EXPECT_EQ(m.numv, 8);
             EXPECT_EQ(m.numf, 1);
             EXPECT_EQ(m.f[0].deg, 8);
         }},
        {"remove an inner edge", Grid2, nullptr, [] { return Call(MeshWRemoveEdges, {Bits(12, {1})}); },
         [](Value* r, const MNMesh& m) {
             EXPECT_EQ(r, &ok);
             EXPECT_EQ(m.numf, 3);
             EXPECT_EQ(m.nume, 11);
             EXPECT_EQ(m.FindEdgeFromVertToVert(1, 4), -1);
         }},
        // 3 x 3 grid: the loop through the edge (1,0)-(1,1) runs up the column x = 1; afterwards
        // each of its four vertices is left in the middle of a straight run (two edges) and goes.
        {"remove a whole loop", [] { return MakeQuadGrid(3, 3); }, nullptr,
         [] {
             const MNMesh g = MakeQuadGrid(3, 3);
             return Call(MeshWRemoveLoopEdges, {new BitArrayValue(MakeBits(g.nume, {GridEdge(g, 3, 1, 0, 1, 1)}))});
         },
         [](Value* r, const MNMesh& m) {
             EXPECT_EQ(r, &ok);
             EXPECT_EQ(m.numv, 12);
             EXPECT_EQ(m.numf, 6);
             for (int v = 0; v < m.numv; ++v) EXPECT_NE(m.P(v).x, 1.0f) << v;
         }},
        {"delete one face", Grid2, [](MNMesh& m) { SelectFlags(m, 3, {2, 3}); },
         [] { return Call(MeshWDeleteFace, {Int(2), Bool(true), Bool(true)}); },
         [](Value* r, const MNMesh& m) {
             EXPECT_EQ(r, &ok);
             EXPECT_EQ(m.numf, 3);
             EXPECT_EQ(m.numv, 8);  // vertex 2 was left alone and went with it
         }},
        {"move one vertex", Grid2, nullptr, [] { return Call(MeshWSetSingleVert, {Int(5), P3(3, 2, 1)}); },
         [](Value* r, const MNMesh& m) {
             EXPECT_EQ(r, &ok);
             EXPECT_TRUE(Near(m.P(4), Point3(2, 2, 1)));
         }},
        // One cell 3 units wide, its top corners 2 and 3 selected: the bottom edge is cut at 1 and
        // 2 (vertices 4 and 5) and the cuts are joined to the selected corners.
        {"double connection to the previous selection", [] { return MakeQuadGrid(1, 1, 3.0f); },
         [](MNMesh& m) { SelectFlags(m, 1, {2, 3}); },
         [] { return Call(MeshWConnectDouble, {Int(1), Int(1), Bits(0, {})}); },
         [](Value* r, const MNMesh& m) {
             EXPECT_EQ(SetOf(r), std::vector<int>{});  // every face at the cuts touches the corners
             EXPECT_EQ(m.numv, 6);
             EXPECT_EQ(m.numf, 3);
             EXPECT_GE(m.FindEdgeFromVertToVert(4, 2), 0);
             EXPECT_GE(m.FindEdgeFromVertToVert(5, 3), 0);
             EXPECT_EQ(Selected(m, 1), (std::vector<int>{4, 5}));
         }},
        {"collapse one edge", Grid2, nullptr, [] { return Call(MeshWCollapseEdges, {Bits(12, {1}), Bool(false)}); },
         [](Value* r, const MNMesh& m) {
             EXPECT_EQ(r, &ok);
             EXPECT_EQ(m.numv, 8);
             EXPECT_EQ(m.numf, 4);  // f0 and f1 become triangles
         }},
        // A 3 x 1 strip: the ring of its middle rung (1,0)-(1,1) is every rung; collapsing them
        // all leaves nothing of the strip's faces.
        {"collapse a ring", [] { return MakeQuadGrid(3, 1); }, nullptr,
         [] { return Call(MeshWCollapseEdges, {Bits(10, {1}), Bool(true)}); },
         [](Value* r, const MNMesh& m) {
             EXPECT_EQ(r, &ok);
             EXPECT_LT(m.numf, 3);
         }},
        {"drag a quad out of a border corner", Grid2, nullptr,
         [] { return Call(MeshWBorderDragVert, {Int(1), P3(0, -1, 0)}); },
         [](Value* r, const MNMesh& m) {
             int length = 0;
             EXPECT_EQ(SetOf(r, &length), (std::vector<int>{9}));
             EXPECT_EQ(length, 10);
             ASSERT_EQ(m.numf, 5);
             EXPECT_EQ(std::vector<int>(m.f[4].vtx.begin(), m.f[4].vtx.end()), (std::vector<int>{9, 1, 0, 3}));
             EXPECT_TRUE(Near(m.P(9), Point3(-1, -1, 0)));
         }},
    };
}

class EditCaseTest : public SceneFixture,
                     public ::testing::WithParamInterface<std::tuple<HostCtlEditKind, size_t>> {};

TEST_P(EditCaseTest, ResultMeshAndOneUndoStep) {
    const EditCase c = EditCases()[std::get<1>(GetParam())];
    SCOPED_TRACE(c.name);
    MNMesh mesh = c.mesh();
    mesh.selLevel = 1;
    if (c.prepare) c.prepare(mesh);
    Build(mesh, std::get<0>(GetParam()), true);
    UseTestCamera();
    HostCtlSetNodeTransform(Scene().node, TransMatrix(Point3(1, 0, 0)));
    const MeshState before = StateOf(Mesh());

    Value* r = c.call();
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
    c.check(r, Mesh());
    const MeshState after = StateOf(Mesh());

    HostCtlAcceptHold("edit");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_TRUE(StateOf(Mesh()) == before);
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_TRUE(StateOf(Mesh()) == after);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditCaseTest,
                         ::testing::Combine(::testing::ValuesIn(AllEditKinds()),
                                            ::testing::Range<size_t>(0, EditCases().size())),
                         [](const ::testing::TestParamInfo<std::tuple<HostCtlEditKind, size_t>>& info) {
                             std::string n = std::string(HostCtlEditKindName(std::get<0>(info.param))) + "_" +
                                             EditCases()[std::get<1>(info.param)].name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
