// Steps shared by the loop-building recipes, on small meshes of the host.
#include <gtest/gtest.h>

#include "loops/recipe.h"
#include "mesh/builders.h"

namespace {

TEST(RecipeLongerPieceTest, TheFirstPieceOnlyWhenStrictlyLonger) {
    // The unit square's edge 0 divided at a fraction from its first end: the new vertex's edge
    // list holds the piece from that end, then the piece to the other end.
    struct PieceCase {
        float fraction;
        bool first;  // the first entry of the new vertex's edge list is chosen
    };
    for (const PieceCase c : {PieceCase{0.75f, true}, PieceCase{0.5f, false}, PieceCase{0.25f, false}}) {
        SCOPED_TRACE(c.fraction);
        MNMesh m = MakeQuadGrid(1, 1);
        const int v = m.DivideEdge(0, c.fraction);
        ASSERT_GE(v, 0);
        ASSERT_EQ(m.vedg[static_cast<size_t>(v)].Count(), 2);
        const int e0 = m.vedg[static_cast<size_t>(v)][0], e1 = m.vedg[static_cast<size_t>(v)][1];
        EXPECT_NEAR(loops_detail::EdgeLength(m, e0), c.fraction, 1e-6f);
        EXPECT_NEAR(loops_detail::EdgeLength(m, e1), 1.0f - c.fraction, 1e-6f);
        EXPECT_EQ(loops_detail::LongerPiece(m, v), c.first ? e0 : e1);
    }
}

TEST(RecipeLongerPieceTest, NoPieceOutsideTheMeshOrAtAVertexWithoutEdges) {
    MNMesh m = MakeQuadGrid(1, 1);
    EXPECT_EQ(loops_detail::LongerPiece(m, -1), -1);
    EXPECT_EQ(loops_detail::LongerPiece(m, m.numv), -1);
    // Vertex 3 belongs to no face and has no edges.
    MNMesh lone;
    ASSERT_TRUE(lone.Build({Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f),
                            Point3(5.0f, 5.0f, 0.0f)},
                           {{0, 1, 2}}));
    EXPECT_EQ(loops_detail::LongerPiece(lone, 3), -1);
}

}  // namespace
