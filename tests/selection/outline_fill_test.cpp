// Outline and fill selection: MeshWOutline, MeshWSelectFill and MeshWSelectFillHole on grids,
// a cylinder, a torus, two separate pieces and a mesh with dead elements, on both kinds of edited
// object; the floods are also checked against growing one whole step at a time.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/execute.h"
#include "selection/selection.h"
#include "shell/frame.h"
#include "shell/restore.h"
#include "shell/toolkit.h"
#include "support/mesh/builders.h"
#include "tests/selection/edit_scene_fixture.h"
#include "tests/selection/walk_meshes.h"
#include "host_trace_scope.h"

namespace {

using namespace seltest;
using namespace walkmesh;

using GridPred = std::function<bool(int, int)>;
using EdgePred = std::function<bool(int, int, bool)>;

class OutlineFillTest : public EditSceneTest {
protected:
    // Number of MeshWSelectRestore records in the open transaction.
    static int SelectRecords() {
        int n = 0;
        for (RestoreObj* r : HostCtlHeldRecords())
            if (dynamic_cast<MeshWSelectRestore*>(r)) ++n;
        return n;
    }
};

// ---- MeshWOutline -------------------------------------------------------------------------------

TEST_P(OutlineFillTest, OutlineAtVertexLevel) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        std::function<MNMesh()> make;
        std::function<BitArray(const MNMesh&)> selected, expected;
    };
    const std::vector<Case> cases = {
        {"a lone vertex of a closed mesh stays", [] { return MakeTorus(6, 5); },
         [](const MNMesh& m) { return Bits(m.numv, {7}); }, [](const MNMesh& m) { return Bits(m.numv, {7}); }},
        {"every vertex of a closed mesh: none", [] { return MakeTorus(6, 5); },
         [](const MNMesh& m) { BitArray s(m.numv); s.SetAll(); return s; },
         [](const MNMesh& m) { return BitArray(m.numv); }},
        {"every vertex of an open grid: the border", [] { return MakeQuadGrid(4, 3); },
         [](const MNMesh& m) { BitArray s(m.numv); s.SetAll(); return s; },
         [](const MNMesh& m) { return GridVertSet(m, 4, [](int i, int j) { return i == 0 || i == 4 || j == 0 || j == 3; }); }},
        {"a 3 x 3 block of vertices inside a grid: its rim", [] { return MakeQuadGrid(6, 6); },
         [](const MNMesh& m) { return GridVertSet(m, 6, [](int i, int j) { return i >= 2 && i <= 4 && j >= 2 && j <= 4; }); },
         [](const MNMesh& m) {
             return GridVertSet(m, 6, [](int i, int j) {
                 return i >= 2 && i <= 4 && j >= 2 && j <= 4 && !(i == 3 && j == 3);
             });
         }},
        {"a block at the border keeps its border vertices", [] { return MakeQuadGrid(6, 6); },
         [](const MNMesh& m) { return GridVertSet(m, 6, [](int i, int j) { return i <= 2 && j <= 2; }); },
         [](const MNMesh& m) { return GridVertSet(m, 6, [](int i, int j) { return i <= 2 && j <= 2 && !(i == 1 && j == 1); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.make(), 1);
        Select(1, c.selected(mesh()));
        EXPECT_EQ(Call(MeshWOutline, {Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(1)), Indices(c.expected(mesh())));
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(OutlineFillTest, OutlineAtEdgeLevel) {
    HostTraceScope hostTrace;
    constexpr int W = 6;
    struct Case {
        const char* name;
        EdgePred selected, expected;
    };
    const std::vector<Case> cases = {
        // The edge between faces (2, 2) and (2, 3): the six outer sides of the two quads.
        {"one edge between two quads", [](int i, int j, bool h) { return h && i == 2 && j == 3; },
         [](int i, int j, bool h) { return (h && i == 2 && (j == 2 || j == 4)) || (!h && (i == 2 || i == 3) && (j == 2 || j == 3)); }},
        // A border edge has one face: its four sides, the edge itself included.
        {"a border edge", [](int i, int j, bool h) { return h && i == 1 && j == 0; },
         [](int i, int j, bool h) { return (h && i == 1 && (j == 0 || j == 1)) || (!h && (i == 1 || i == 2) && j == 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(W, W), 2);
        Select(2, GridEdgeSet(mesh(), W, c.selected));
        EXPECT_EQ(Call(MeshWOutline, {Bool(true)}), &ok);
        EXPECT_EQ(Indices(Selected(2)), Indices(GridEdgeSet(mesh(), W, c.expected)));
        EXPECT_EQ(mesh().selLevel, 2);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(OutlineFillTest, OutlineOfFacesAsEdgesSwitchesToEdgeLevel) {
    HostTraceScope hostTrace;
    constexpr int W = 6;
    Build(MakeQuadGrid(W, W), 3);
    const BitArray block = GridFaceSet(mesh(), W, [](int i, int j) { return i >= 2 && i <= 3 && j >= 2 && j <= 3; });
    Select(3, block);
    Select(2, GridEdgeSet(mesh(), W, [](int i, int j, bool h) { return h && i == 0 && j == 0; }));
    EXPECT_EQ(Call(MeshWOutline, {Bool(true)}), &ok);
    // The eight boundary edges of the 2 x 2 block replace the edge selection.
    const BitArray outline = GridEdgeSet(mesh(), W, [](int i, int j, bool h) {
        return h ? (i >= 2 && i <= 3 && (j == 2 || j == 4)) : ((i == 2 || i == 4) && j >= 2 && j <= 3);
    });
    EXPECT_EQ(Indices(Selected(2)), Indices(outline));
    EXPECT_EQ(Indices(Selected(3)), Indices(block));
    EXPECT_EQ(mesh().selLevel, 2);
    // The write, then the level switch, then the refresh.
    const std::string write = IsModifier() ? "SetModifierSelection 2" : "NotifyPolyChanged 16";
    const std::string level = IsModifier() ? "SetModifierSelectionLevel 2" : "SetPolySelectionLevel 2";
    const std::string refresh = IsModifier() ? "RefreshPolyModifier" : "RefreshPolyObject";
    std::vector<std::string> order;
    for (const std::string& r : HostTraceRecords()) {
        if (r.rfind(write, 0) == 0)
            order.push_back(write);
        else if (r == level || r == refresh)
            order.push_back(r);
    }
    EXPECT_EQ(order, (std::vector<std::string>{write, level, refresh}));
    // A later call sees edge level: the outline of the faces beside the written edges, the
    // block and the eight faces that touch it across a side (a cross of twelve faces).
    EXPECT_EQ(Call(MeshWOutline, {Bool(true)}), &ok);
    EXPECT_EQ(Indices(Selected(3)), Indices(block));
    const BitArray cross = GridFaceSet(mesh(), W, [](int i, int j) {
        const bool rows = i >= 2 && i <= 3 && j >= 1 && j <= 4, columns = j >= 2 && j <= 3 && i >= 1 && i <= 4;
        return rows || columns;
    });
    EXPECT_EQ(Indices(Selected(2)),
              Indices(SubtractSelection(FacesToEdges(mesh(), cross), ConvertSelectionStrict(3, 2, mesh(), cross))));
    EXPECT_EQ(Selected(2).NumberSet(), 16);
}

TEST_P(OutlineFillTest, OutlineOfFacesKeepsTheRimAndTheBorder) {
    constexpr int W = 6;
    struct Case {
        const char* name;
        GridPred selected, expected;
    };
    const std::vector<Case> cases = {
        {"a 3 x 3 block inside: the eight outer faces",
         [](int i, int j) { return i >= 1 && i <= 3 && j >= 1 && j <= 3; },
         [](int i, int j) { return i >= 1 && i <= 3 && j >= 1 && j <= 3 && !(i == 2 && j == 2); }},
        // In the corner block the faces on the open border stay although no unselected face
        // touches them; the centre face is dropped.
        {"a 3 x 3 block in the corner", [](int i, int j) { return i <= 2 && j <= 2; },
         [](int i, int j) { return i <= 2 && j <= 2 && !(i == 1 && j == 1); }},
        {"every face: the border ring", [](int, int) { return true; },
         [](int i, int j) { return i == 0 || j == 0 || i == W - 1 || j == W - 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(W, W), 3);
        Select(3, GridFaceSet(mesh(), W, c.selected));
        EXPECT_EQ(Call(MeshWOutline, {Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(3)), Indices(GridFaceSet(mesh(), W, c.expected)));
        EXPECT_EQ(mesh().selLevel, 3);
    }
}

TEST_P(OutlineFillTest, OutlineOnAMeshWithDeadElements) {
    // 3 x 3 grid with the centre face and the corner face (2, 2) deleted: every live face has an
    // open side, so the selected ones stay; the selected dead face 4 has neither sides nor
    // corners, so it is neither on the border nor on the rim and drops out.
    Build(MakeGridWithDeadElements(), 3);
    Select(3, Bits(mesh().numf, {0, 1, 3, 4}));
    EXPECT_EQ(Call(MeshWOutline, {Bool(false)}), &ok);
    EXPECT_EQ(Indices(Selected(3)), "{0,1,3}");
    ExpectSound();
}

// ---- MeshWSelectFill ----------------------------------------------------------------------------

TEST_P(OutlineFillTest, FillBetweenTwoElementsOfAGrid) {
    HostTraceScope hostTrace;
    constexpr int W = 9;
    struct Case {
        const char* name;
        int level;
        std::vector<int> selected;
        std::function<BitArray(const MNMesh&)> expected;
    };
    const std::vector<Case> cases = {
        {"vertices (2, 2) and (6, 6): the 25 vertices of their square", 1,
         {GridVert(W, 2, 2), GridVert(W, 6, 6)},
         [](const MNMesh& m) { return GridVertSet(m, W, [](int i, int j) { return i >= 2 && i <= 6 && j >= 2 && j <= 6; }); }},
        {"faces (2, 2) and (6, 6): the 25 faces of their square", 3, {2 * W + 2, 6 * W + 6},
         [](const MNMesh& m) { return GridFaceSet(m, W, [](int i, int j) { return i >= 2 && i <= 6 && j >= 2 && j <= 6; }); }},
        {"vertices (1, 6) and (5, 2): the square they span", 1, {GridVert(W, 1, 6), GridVert(W, 5, 2)},
         [](const MNMesh& m) { return GridVertSet(m, W, [](int i, int j) { return i >= 1 && i <= 5 && j >= 2 && j <= 6; }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(W, W), c.level);
        Select(c.level, Bits(LevelCount(mesh(), c.level), c.selected));
        EXPECT_EQ(Call(MeshWSelectFill), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(OutlineFillTest, FillBetweenLoopsOfACylinder) {
    // Open cylinder of 12 sides and 6 rows: the loops through the two vertices are the rows 1
    // and 5 round the cylinder and the columns 2 and 6; the fill takes the near side only.
    constexpr int S = 12;
    Build(MakeCylinder(S, 6, false), 1);
    Select(1, Bits(mesh().numv, {CylVert(S, 2, 1), CylVert(S, 6, 5)}));
    EXPECT_EQ(Call(MeshWSelectFill), &ok);
    BitArray want(mesh().numv);
    for (int r = 1; r <= 5; ++r)
        for (int k = 2; k <= 6; ++k) want.Set(CylVert(S, k, r));
    EXPECT_EQ(Indices(Selected(1)), Indices(want));

    // Faces (2, 1) and (6, 4): rings along columns 2 and 6 and round rows 1 and 4.
    Build(MakeCylinder(S, 6, false), 3);
    Select(3, Bits(mesh().numf, {CylFace(S, 2, 1), CylFace(S, 6, 4)}));
    EXPECT_EQ(Call(MeshWSelectFill), &ok);
    BitArray faces(mesh().numf);
    for (int r = 1; r <= 4; ++r)
        for (int k = 2; k <= 6; ++k) faces.Set(CylFace(S, k, r));
    EXPECT_EQ(Indices(Selected(3)), Indices(faces));
}

TEST_P(OutlineFillTest, FillWritesNothingWithoutTwoElements) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int level;
        std::vector<int> selected;
    };
    const std::vector<Case> cases = {
        {"one vertex", 1, {10}}, {"three vertices", 1, {10, 12, 30}}, {"no vertex", 1, {}},
        {"one face", 3, {4}},    {"three faces", 3, {4, 5, 20}},     {"edge level", 2, {3, 9}},
        {"object level", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(6, 6), c.level);
        const int level = c.level == 0 ? 1 : c.level;
        Select(level, Bits(LevelCount(mesh(), level), c.selected));
        EXPECT_EQ(Call(MeshWSelectFill), &ok);
        EXPECT_EQ(Indices(Selected(level)), Indices(Bits(LevelCount(mesh(), level), c.selected)));
        EXPECT_EQ(SelectionWrites(), 0);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(OutlineFillTest, FillSeedsAtElementZeroWhenTheElementIsAllWall) {
    HostTraceScope hostTrace;
    // The two opposite corners of the lone quad: every vertex of its element lies on the wall,
    // so vertex 0, in the other piece, seeds the flood, which fills that piece.
    Build(TwoPieces(), 1);
    Select(1, Bits(mesh().numv, {9, 11}));
    EXPECT_EQ(Call(MeshWSelectFill), &ok);
    EXPECT_EQ(Indices(Selected(1)), "{0,1,2,3,4,5,6,7,8}");

    // On a single quad the seed itself lies on the wall: the flood is empty.
    Build(MakeQuadGrid(1, 1), 1);
    Select(1, Bits(mesh().numv, {0, 3}));
    EXPECT_EQ(Call(MeshWSelectFill), &ok);
    EXPECT_EQ(Indices(Selected(1)), "{}");
    EXPECT_EQ(SelectionWrites(), 1);
}

TEST_P(OutlineFillTest, FillSeedsAtVertexZeroWhenNoCandidateIsNear) {
    // On a grid of cells 1e6 wide the midpoint of the two vertices lies on the wall and every
    // vertex off the wall is 1e6 away, beyond the 500000 the seed search starts from.
    constexpr int W = 6;
    constexpr float kCell = 1.0e6f;
    struct Case {
        const char* name;
        std::vector<int> selected;
        GridPred expected;
    };
    const std::vector<Case> cases = {
        // Vertex 0 is off the wall (rows 2, columns 2 and 4): its corner region fills.
        {"vertex 0 off the wall", {GridVert(W, 2, 2), GridVert(W, 4, 2)}, [](int i, int j) { return i <= 2 && j <= 2; }},
        // Vertex 0 is on the wall (the border column 0): the first step keeps only (1, 0), one
        // vertex as the seed was, so the flood ends there with the faces around it.
        {"vertex 0 on the wall", {GridVert(W, 0, 2), GridVert(W, 2, 2)}, [](int i, int j) { return i <= 2 && j <= 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(W, W, kCell), 1);
        Select(1, Bits(mesh().numv, c.selected));
        EXPECT_EQ(Call(MeshWSelectFill), &ok);
        EXPECT_EQ(Indices(Selected(1)), Indices(GridVertSet(mesh(), W, c.expected)));
    }
}

TEST_P(OutlineFillTest, FillOnAMeshWithoutFacesWritesNothing) {
    HostTraceScope hostTrace;
    Build(VerticesOnly(4), 1);
    Select(1, Bits(mesh().numv, {1, 2}));
    EXPECT_EQ(Call(MeshWSelectFill), &ok);
    EXPECT_EQ(Indices(Selected(1)), "{1,2}");
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Refreshes(), 1);
}

// ---- MeshWSelectFillHole ------------------------------------------------------------------------

TEST_P(OutlineFillTest, FillHoleInsideAWall) {
    HostTraceScope hostTrace;
    constexpr int W = 9;
    struct Case {
        const char* name;
        int level;
        std::function<BitArray(const MNMesh&)> selected, expected;
    };
    auto inSquare = [](int i, int j, int lo, int hi) { return i >= lo && i <= hi && j >= lo && j <= hi; };
    const std::vector<Case> cases = {
        // The closed loop of edges round the square (2..6, 2..6) and one edge inside it: every
        // edge inside is added and the loop kept.
        {"edges: a loop round a square and one edge inside", 2,
         [&](const MNMesh& m) {
             return GridEdgeSet(m, W, [&](int i, int j, bool h) {
                 const bool loop = h ? (i >= 2 && i <= 5 && (j == 2 || j == 6)) : ((i == 2 || i == 6) && j >= 2 && j <= 5);
                 return loop || (h && i == 4 && j == 4);
             });
         },
         [&](const MNMesh& m) {
             return GridEdgeSet(m, W, [&](int i, int j, bool h) {
                 return h ? (i >= 2 && i <= 5 && j >= 2 && j <= 6) : (i >= 2 && i <= 6 && j >= 2 && j <= 5);
             });
         }},
        {"vertices: a loop round a square and one vertex inside", 1,
         [&](const MNMesh& m) {
             return GridVertSet(m, W, [&](int i, int j) {
                 return (inSquare(i, j, 2, 6) && !inSquare(i, j, 3, 5)) || (i == 4 && j == 4);
             });
         },
         [&](const MNMesh& m) { return GridVertSet(m, W, [&](int i, int j) { return inSquare(i, j, 2, 6); }); }},
        {"faces: a ring of faces and one face inside", 3,
         [&](const MNMesh& m) {
             return GridFaceSet(m, W, [&](int i, int j) {
                 return (inSquare(i, j, 1, 7) && !inSquare(i, j, 2, 6)) || (i == 4 && j == 4);
             });
         },
         [&](const MNMesh& m) { return GridFaceSet(m, W, [&](int i, int j) { return inSquare(i, j, 1, 7); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(W, W), c.level);
        Select(c.level, c.selected(mesh()));
        EXPECT_EQ(Call(MeshWSelectFillHole), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(OutlineFillTest, FillHoleBetweenLoopsOfACylinder) {
    // Rows 1 and 5 selected round an open cylinder, one vertex of row 3 between them (no
    // selected neighbour, so a seed): the band between the two loops fills, the rest of the
    // cylinder does not.
    constexpr int S = 10;
    Build(MakeCylinder(S, 6, false), 1);
    BitArray sel(mesh().numv);
    for (int k = 0; k < S; ++k) {
        sel.Set(CylVert(S, k, 1));
        sel.Set(CylVert(S, k, 5));
    }
    sel.Set(CylVert(S, 3, 3));
    Select(1, sel);
    EXPECT_EQ(Call(MeshWSelectFillHole), &ok);
    BitArray want(mesh().numv);
    for (int r = 1; r <= 5; ++r)
        for (int k = 0; k < S; ++k) want.Set(CylVert(S, k, r));
    EXPECT_EQ(Indices(Selected(1)), Indices(want));
}

TEST_P(OutlineFillTest, FillHoleFromLoneSeedsFloodsTheirPiece) {
    struct Case {
        const char* name;
        int level;
        std::vector<int> selected;
        std::function<BitArray(const MNMesh&)> expected;
    };
    const std::vector<Case> cases = {
        {"a vertex of the grid piece", 1, {4}, [](const MNMesh& m) { return Bits(m.numv, {0, 1, 2, 3, 4, 5, 6, 7, 8}); }},
        {"a vertex of each piece", 1, {0, 10},
         [](const MNMesh& m) { BitArray s(m.numv); s.SetAll(); return s; }},
        {"a face of the lone quad", 3, {4}, [](const MNMesh& m) { return Bits(m.numf, {4}); }},
        {"a face of the grid piece", 3, {3}, [](const MNMesh& m) { return Bits(m.numf, {0, 1, 2, 3}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(TwoPieces(), c.level);
        Select(c.level, Bits(LevelCount(mesh(), c.level), c.selected));
        EXPECT_EQ(Call(MeshWSelectFillHole), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
    }
    // An edge of the lone quad floods its four sides and nothing of the grid piece.
    Build(TwoPieces(), 2);
    Select(2, EdgesByVerts(mesh(), {{9, 10}}));
    EXPECT_EQ(Call(MeshWSelectFillHole), &ok);
    EXPECT_EQ(Indices(Selected(2)), Indices(EdgesByVerts(mesh(), {{9, 10}, {10, 11}, {11, 12}, {12, 9}})));
}

TEST_P(OutlineFillTest, FillHoleWithoutSeedsRewritesTheSelection) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int level;
        std::vector<int> selected;
    };
    // Faces (1, 1) and (2, 2) share only a corner; vertices 8 and 9 and edges 1 and 2 are
    // neighbours: none is a seed.
    const std::vector<Case> cases = {
        {"two faces sharing a corner", 3, {6 + 1, 2 * 6 + 2}},
        {"two joined vertices", 1, {GridVert(6, 1, 1), GridVert(6, 2, 1)}},
        {"two edges at one vertex", 2, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(MakeQuadGrid(6, 6), c.level);
        HostCtlBeginHold();
        const BitArray before = Bits(LevelCount(mesh(), c.level), c.selected);
        Select(c.level, before);
        EXPECT_EQ(Call(MeshWSelectFillHole), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(before));
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(SelectRecords(), IsModifier() ? 0 : 1);
        HostCtlAcceptHold("Fill hole");
    }
}

// ---- common paths -------------------------------------------------------------------------------

TEST_P(OutlineFillTest, NoEditedObjectGivesUndefinedWithoutReadingArguments) {
    HostTraceScope hostTrace;
    using Fn = Value* (*)(Value**, int);
    const std::vector<std::pair<const char*, Fn>> fns = {
        {"MeshWOutline", MeshWOutline}, {"MeshWSelectFill", MeshWSelectFill}, {"MeshWSelectFillHole", MeshWSelectFillHole}};
    for (auto [name, fn] : fns) {
        SCOPED_TRACE(name);
        Build(MakeQuadGrid(4, 4), 1);
        Select(1, Bits(mesh().numv, {6, 8}));
        HostCtlSelectNodes({node(), HostCtlAddPolyNode("Other", MakeQuadGrid(2, 2))});
        HostTraceClear();
        EXPECT_EQ(Call(fn, {new String("not a Boolean")}), &undefined);
        EXPECT_EQ(Indices(Selected(1)), "{6,8}");
        EXPECT_EQ(Refreshes(), 0);
    }
}

TEST_P(OutlineFillTest, OutlineArgumentIsConvertedAtEveryLevel) {
    HostTraceScope hostTrace;
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        Build(MakeQuadGrid(4, 4), level);
        Select(3, Bits(mesh().numf, {5}));
        EXPECT_THROW(Call(MeshWOutline, {Int(1)}), ConversionError);
        EXPECT_EQ(Indices(Selected(3)), "{5}");
        EXPECT_EQ(mesh().selLevel, level);
        EXPECT_EQ(SelectionWrites(), 0);
        EXPECT_EQ(Refreshes(), 0);
    }
}

TEST_P(OutlineFillTest, ObjectLevelOnlyRefreshes) {
    HostTraceScope hostTrace;
    using Fn = Value* (*)(Value**, int);
    const std::vector<std::pair<const char*, Fn>> fns = {
        {"MeshWOutline", MeshWOutline}, {"MeshWSelectFillHole", MeshWSelectFillHole}};
    for (auto [name, fn] : fns) {
        SCOPED_TRACE(name);
        Build(MakeQuadGrid(4, 4), 0);
        for (int level = 1; level <= 3; ++level) Select(level, Bits(LevelCount(mesh(), level), {3}));
        EXPECT_EQ(Call(fn, {Bool(true)}), &ok);
        for (int level = 1; level <= 3; ++level) EXPECT_EQ(Indices(Selected(level)), "{3}") << level;
        EXPECT_EQ(mesh().selLevel, 0);
        EXPECT_EQ(SelectionWrites(), 0);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(OutlineFillTest, UndoRestoresTheSelection) {
    constexpr int W = 9;
    Build(MakeQuadGrid(W, W), 3);
    HostCtlBeginHold();
    const BitArray before = Bits(mesh().numf, {2 * W + 2, 6 * W + 6});
    Select(3, before);
    EXPECT_EQ(Call(MeshWSelectFill), &ok);
    EXPECT_EQ(SelectRecords(), IsModifier() ? 0 : 1);
    HostCtlAcceptHold("Fill");
    EXPECT_EQ(Selected(3).NumberSet(), 25);
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Indices(Selected(3)), Indices(before));
}

TEST_P(OutlineFillTest, ThroughScriptText) {
    constexpr int W = 9;
    Build(MakeQuadGrid(W, W), 1);
    Select(1, Bits(mesh().numv, {GridVert(W, 2, 2), GridVert(W, 6, 6)}));
    Value* result = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWSelectFill(); MeshWOutline false", false, &result));
    EXPECT_EQ(result, &ok);
    // The outline of the filled 5 x 5 square: its 16 rim vertices.
    EXPECT_EQ(Indices(Selected(1)), Indices(GridVertSet(mesh(), W, [](int i, int j) {
                  return i >= 2 && i <= 6 && j >= 2 && j <= 6 && (i == 2 || i == 6 || j == 2 || j == 6);
              })));
}

// ---- the floods against whole steps -------------------------------------------------------------
// The fills as the plain rules state them: each flood step grows the whole set by one step and
// takes the wall away, until the count stays the same.

BitArray PlainFlood(int level, const MNMesh& m, BitArray f, const BitArray& wall) {
    for (;;) {
        const int n = f.NumberSet();
        f = SubtractSelection(GrowSelection(level, m, f), wall);
        if (f.NumberSet() == n) return f;
    }
}

BitArray PlainFillHole(const MNMesh& m, int level) {
    BitArray s = CurrentSelection(m, level);
    BitArray seeds(s.GetSize());
    for (int i = s.NextSet(0); i >= 0; i = s.NextSet(i + 1)) {
        BitArray around;
        if (level == 1) around = EdgesToVerts(m, GetVertEdges(m, i));
        if (level == 2) around = VertsToEdges(m, GetEdgeVerts(m, i));
        if (level == 3) around = VertsToFaces(m, GetFaceVerts(m, i));
        if (IntersectSelections(around, s).NumberSet() == 1) seeds.Set(i);
    }
    const BitArray wall = SubtractSelection(s, seeds);
    if (level != 2) return CombineSelections(PlainFlood(level, m, seeds, wall), s);
    BitArray f = seeds;
    BitArray used(m.numf);
    for (;;) {
        const int n = used.NumberSet();
        const BitArray t = EdgesToFaces(m, f);
        for (int i = 0; i < m.numf; ++i) {
            if (!t[i] || used[i]) continue;
            f = CombineSelections(f, SubtractSelection(GetFaceEdges(m, i), wall));
            used.Set(i);
        }
        if (used.NumberSet() == n) break;
    }
    return CombineSelections(f, s);
}

BitArray PlainFillVerts(const MNMesh& m) {
    const BitArray s = CurrentSelection(m, 1);
    const int a = s.NextSet(0), b = s.NextSet(a + 1);
    BitArray loops = VertsToEdges(m, s);
    m.SelectEdgeLoop(loops);
    const BitArray wall = EdgesToVerts(m, loops);
    const Point3 mid = (m.P(a) + m.P(b)) * 0.5f;
    const BitArray around = GetVertFaces(m, a);
    BitArray element(m.numf);
    m.ElementFromFace(around.NextSet(0) >= 0 ? around.NextSet(0) : 0, element);
    const BitArray c = FacesToVerts(m, element);
    float best = 500000.0f;
    int seed = 0;
    for (int j = 0; j < m.numv; ++j) {
        if (!c[j] || wall[j]) continue;
        const float d = (mid - m.P(j)).Length();
        if (d < best) {
            best = d;
            seed = j;
        }
    }
    BitArray start(m.numv);
    start.Set(seed);
    return FacesToVerts(m, VertsToFaces(m, PlainFlood(1, m, start, wall)));
}

std::vector<std::pair<const char*, std::function<MNMesh()>>> FloodMeshes() {
    return {
        {"grid", [] { return MakeQuadGrid(7, 6); }},
        {"capped cylinder", [] { return MakeCylinder(8, 4, true); }},
        {"torus", [] { return MakeTorus(7, 5); }},
        {"two pieces", TwoPieces},
        {"dead elements", MakeGridWithDeadElements},
        {"mixed patch", MakeMixedPatch},
    };
}

TEST_P(OutlineFillTest, FillHoleMatchesWholeStepGrowth) {
    for (const auto& [name, make] : FloodMeshes()) {
        for (int level = 1; level <= 3; ++level) {
            for (unsigned percent : {5u, 15u, 35u}) {
                SCOPED_TRACE(std::string(name) + " level " + std::to_string(level) + " " + std::to_string(percent) + "%");
                Build(make(), level);
                Lcg lcg(percent * 31u + static_cast<unsigned>(level));
                Select(level, lcg.Sample(LevelCount(mesh(), level), percent));
                const BitArray want = PlainFillHole(mesh(), level);
                EXPECT_EQ(Call(MeshWSelectFillHole), &ok);
                EXPECT_EQ(Indices(Selected(level)), Indices(want));
            }
        }
    }
}

TEST_P(OutlineFillTest, VertexFillMatchesWholeStepGrowth) {
    for (const auto& [name, make] : FloodMeshes()) {
        const MNMesh probe = make();
        Lcg lcg(7u);
        for (int trial = 0; trial < 6; ++trial) {
            const int a = static_cast<int>(lcg.Next() % static_cast<unsigned>(probe.numv));
            int b = static_cast<int>(lcg.Next() % static_cast<unsigned>(probe.numv));
            if (b == a) b = (a + 1) % probe.numv;
            SCOPED_TRACE(std::string(name) + " vertices " + std::to_string(a) + ", " + std::to_string(b));
            Build(probe, 1);
            Select(1, Bits(mesh().numv, {a, b}));
            const BitArray want = PlainFillVerts(mesh());
            EXPECT_EQ(Call(MeshWSelectFill), &ok);
            EXPECT_EQ(Indices(Selected(1)), Indices(want));
        }
    }
}

SELTEST_BOTH_KINDS(OutlineFillTest);

}  // namespace
