// Selection transfer between the mesh and a map channel, on a strip with a UV seam, on both kinds
// of edited object.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/node.h"
#include "host/script/value.h"
#include "host/scene/editable_poly.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"
#include "texture/texture.h"

namespace {

// Three unit quads in a row (MakeQuadGrid(3, 1)): vertices 0..3 along the bottom, 4..7 along the
// top; faces f0 (0,1,5,4), f1 (1,2,6,5), f2 (2,3,7,6). Channel 1 holds two islands:
//
//   m3 -- m4 -- m5     m9 -- m8          f0 = [m0 m1 m4 m3]   f1 = [m1 m2 m5 m4]
//   | f0  | f1  |      | f2  |           f2 = [m6 m7 m8 m9]
//   m0 -- m1 -- m2     m6 -- m7
//
// so the edge 2-6 is a seam: vertex 2 owns m2 and m6, vertex 6 owns m5 and m9.
MNMesh SeamStrip() {
    MNMesh m = MakeQuadGrid(3, 1);
    std::vector<Point3> uv;
    for (int i = 0; i < 10; ++i) uv.emplace_back(0.1f * static_cast<float>(i), 0.0f, 0.0f);
    std::string error;
    EXPECT_TRUE(m.SetMapChannel(1, uv, {{0, 1, 4, 3}, {1, 2, 5, 4}, {6, 7, 8, 9}}, &error)) << error;
    return m;
}

// A quad (0,1,2,3) and a triangle (2,0,4) whose side 0-2 is a chord of the quad; channel 1 gives
// the quad map vertices 0..3 and the triangle 4..6.
MNMesh QuadWithChord() {
    MNMesh m;
    std::string error;
    EXPECT_TRUE(m.Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, -1, 0}},
                        {{0, 1, 2, 3}, {2, 0, 4}}, &error))
        << error;
    std::vector<Point3> uv(7);
    EXPECT_TRUE(m.SetMapChannel(1, uv, {{0, 1, 2, 3}, {4, 5, 6}}, &error)) << error;
    return m;
}

Value* Call(Value* (*fn)(Value**, int), int channel, const BitArray& set, int mode) {
    Value* args[] = {new Integer(channel), new BitArrayValue(set), new Integer(mode)};
    return fn(args, 3);
}

BitArray BitsOf(Value* v) {
    auto* b = dynamic_cast<BitArrayValue*>(v);
    EXPECT_NE(b, nullptr) << "not a BitArray";
    return b ? b->bits : BitArray();
}

std::vector<std::pair<int, int>> PairsOf(Value* v) {
    std::vector<std::pair<int, int>> out;
    auto* a = dynamic_cast<Array*>(v);
    EXPECT_NE(a, nullptr) << "not an Array";
    if (!a) return out;
    for (Value* item : a->data) {
        auto* p = dynamic_cast<Point2Value*>(item);
        EXPECT_NE(p, nullptr);
        if (p) out.emplace_back(static_cast<int>(p->value.x), static_cast<int>(p->value.y));
    }
    return out;
}

using Pairs = std::vector<std::pair<int, int>>;

class UVTransferTest : public EditedObjectTest {};

TEST_P(UVTransferTest, VerticesToMapVerticesTakeEverySideOfASeam) {
    Build(SeamStrip());
    const struct {
        std::initializer_list<int> verts;
        std::initializer_list<int> mapVerts;
    } cases[] = {
        {{2}, {2, 6}},                  // seam vertex: one map vertex per island
        {{6}, {5, 9}},
        {{0, 5}, {0, 4}},               // inner vertex of an island: its one shared map vertex
        {{}, {}},                       // empty in, empty out
        {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        const BitArray out = BitsOf(Call(MeshWPolyToUV, 1, MakeBits(8, c.verts), 1));
        EXPECT_EQ(out, MakeBits(10, c.mapVerts)) << "in " << testing::PrintToString(BitIndices(MakeBits(8, c.verts)));
    }
}

TEST_P(UVTransferTest, EdgesToMapPairsGiveOnePairPerSideFace) {
    Build(SeamStrip());
    const MNMesh& m = Mesh();
    const int border = m.FindEdgeFromVertToVert(0, 1);
    const int inner = m.FindEdgeFromVertToVert(1, 5);
    const int seam = m.FindEdgeFromVertToVert(2, 6);
    ASSERT_LT(border, inner);
    ASSERT_LT(inner, seam);
    ASSERT_EQ(m.e[static_cast<size_t>(seam)].f1, 1);

    // Border edge: one pair; inner edge: the same pair on both faces; seam: a different pair on
    // each face, first face first. On f2 the seam runs from corner 3 back to corner 0, so its pair
    // starts with corner 0's map vertex (m6).
    EXPECT_EQ(PairsOf(Call(MeshWPolyToUV, 1, MakeBits(m.nume, {border, inner, seam}), 2)),
              (Pairs{{1, 2}, {2, 5}, {2, 5}, {3, 6}, {7, 10}}));
    EXPECT_TRUE(PairsOf(Call(MeshWPolyToUV, 1, BitArray(m.nume), 2)).empty());
    // A set shorter than the edge count: the edges beyond its end count as clear.
    EXPECT_EQ(PairsOf(Call(MeshWPolyToUV, 1, MakeBits(border + 1, {border}), 2)), (Pairs{{1, 2}}));
}

TEST_P(UVTransferTest, MapVerticesBackToMeshVerticesAndEdges) {
    Build(SeamStrip());
    const MNMesh& m = Mesh();
    EXPECT_EQ(BitsOf(Call(MeshWUVToPoly, 1, MakeBits(10, {6}), 1)), MakeBits(8, {2}));
    EXPECT_EQ(BitsOf(Call(MeshWUVToPoly, 1, MakeBits(10, {6, 7, 8, 9}), 1)), MakeBits(8, {2, 3, 6, 7}));
    BitArray island(m.nume);
    for (auto [a, b] : {std::pair{2, 3}, {3, 7}, {7, 6}, {6, 2}}) island.Set(m.FindEdgeFromVertToVert(a, b));
    EXPECT_EQ(BitsOf(Call(MeshWUVToPoly, 1, MakeBits(10, {6, 7, 8, 9}), 2)), island);
    // A short set: the map vertices beyond its end count as clear.
    EXPECT_EQ(BitsOf(Call(MeshWUVToPoly, 1, MakeBits(3, {2}), 1)), MakeBits(8, {2}));
    EXPECT_EQ(BitsOf(Call(MeshWUVToPoly, 1, BitArray(10), 1)), BitArray(8));
}

TEST_P(UVTransferTest, MapFacesOfAnotherDegreeAreReadUpToTheSmallerDegree) {
    // Face f2 (2, 3, 7, 6) holds map vertices m6 m7 m8 m9; its map face is then cut short,
    // lengthened or given a map vertex beyond the channel. Corners up to the smaller of the two
    // degrees are read; a map vertex beyond the set counts as clear. Both kinds read the base
    // object's mesh.
    const struct {
        const char* what;
        std::vector<int> tv;
        std::initializer_list<int> verts;
    } cases[] = {
        {"three map corners", {6, 7, 8}, {2, 3, 7}},
        {"five map corners", {6, 7, 8, 9, 6}, {2, 3, 6, 7}},
        {"a map vertex beyond the channel", {6, 7, 8, 42}, {2, 3, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build(SeamStrip());
        MNMesh& base = *HostCtlPolyObjectOf(Scene().node)->PolyObjectMeshQuiet();
        MNMapFace& mf = base.M(1)->f[2];
        mf.deg = static_cast<int>(c.tv.size());
        mf.tv.SetCount(mf.deg);
        for (int k = 0; k < mf.deg; ++k) mf.tv[k] = c.tv[static_cast<size_t>(k)];
        EXPECT_EQ(BitsOf(Call(MeshWUVToPoly, 1, MakeBits(10, {6, 7, 8, 9}), 1)), MakeBits(8, c.verts));
    }
}

TEST_P(UVTransferTest, EdgesOfAUVFaceIncludeAChordBetweenItsVertices) {
    Build(QuadWithChord());
    const MNMesh& m = Mesh();
    BitArray expected(m.nume);
    for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}}) expected.Set(m.FindEdgeFromVertToVert(a, b));
    EXPECT_EQ(BitsOf(Call(MeshWUVToPoly, 1, MakeBits(7, {0, 1, 2, 3}), 2)), expected);
}

TEST_P(UVTransferTest, UnusableRequestsGiveUndefinedAndChangeNothing) {
    MNMesh strip = SeamStrip();
    strip.SetMapNum(3);  // channel 2 exists but is not in use
    Build(strip);
    MNMesh& m = Mesh();
    m.v[2].SetFlag(MN_SEL);
    const std::vector<unsigned> before = {m.v[2].flags, m.e[0].flags, m.f[0].flags};
    const BitArray verts = MakeBits(8, {2});
    const struct {
        const char* what;
        Value* (*fn)(Value**, int);
        int channel, mode;
    } cases[] = {
        {"PolyToUV mode 0", MeshWPolyToUV, 1, 0},   {"PolyToUV mode 3", MeshWPolyToUV, 1, 3},
        {"UVToPoly mode 3", MeshWUVToPoly, 1, 3},   {"PolyToUV unused channel", MeshWPolyToUV, 2, 1},
        {"UVToPoly unused channel", MeshWUVToPoly, 2, 1}, {"PolyToUV no channel", MeshWPolyToUV, 9, 1},
        {"UVToPoly no channel", MeshWUVToPoly, 9, 2}, {"UVToPoly negative channel", MeshWUVToPoly, -1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(c.fn, c.channel, verts, c.mode), &undefined) << c.what;
    EXPECT_EQ((std::vector<unsigned>{m.v[2].flags, m.e[0].flags, m.f[0].flags}), before);
    EXPECT_EQ(HostCtlUndoDepth(), 0);
}

TEST_P(UVTransferTest, FirstSelectedNodeIsReadWithoutTheModifyPanel) {
    Build(SeamStrip());
    SceneNode* other = HostCtlAddPolyNode("Other", QuadWithChord());
    HostCtlSetEditObject(nullptr);
    HostCtlSelectNodes({other, Scene().node});
    // Map vertex 4 is the other node's triangle corner at vertex 2 (in the strip it would be
    // vertex 5 of eight).
    EXPECT_EQ(BitsOf(Call(MeshWUVToPoly, 1, MakeBits(7, {4}), 1)), MakeBits(5, {2}));
    HostCtlClearSelection();
    EXPECT_EQ(Call(MeshWUVToPoly, 1, MakeBits(7, {4}), 1), &undefined);
    EXPECT_EQ(Call(MeshWPolyToUV, 1, MakeBits(8, {2}), 1), &undefined);
}

TEST_P(UVTransferTest, NodeWithoutAPolyObjectGivesUndefined) {
    Build(SeamStrip());
    ::Mesh tri;
    SceneNode* node = HostCtlAddTriNode("Tri", tri);
    HostCtlSelectNodes({node});
    EXPECT_EQ(Call(MeshWPolyToUV, 1, MakeBits(8, {2}), 1), &undefined);
    EXPECT_EQ(Call(MeshWUVToPoly, 1, MakeBits(10, {2}), 1), &undefined);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, UVTransferTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
