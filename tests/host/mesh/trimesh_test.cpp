// The triangle Mesh of evaluated states, and the integrity check's own fault finding.
#include <functional>
#include <string>

#include "mesh_testing.h"

namespace {

// Two triangles of a unit square plus a lone vertex 4, with a map channel 1 of 5 map vertices
// of which map vertex 3 is unused.
Mesh Square() {
    Mesh m;
    m.setNumVerts(5);
    m.verts = {Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f),
               Point3(9.0f, 9.0f, 9.0f)};
    m.setNumFaces(2);
    // The two faces share the diagonal 0-2, and both run counterclockwise seen from +Z.
    m.faces[0].setVerts(0, 1, 2);
    m.faces[1].setVerts(0, 2, 3);
    m.setMapSupport(1);
    m.setNumMapVerts(1, 5);
    // Map vertex i sits at x = i, so a position still tells which map vertex it was after
    // renumbering.
    for (int i = 0; i < 5; ++i) m.mapVerts(1)[i] = Point3(static_cast<float>(i), 0.0f, 0.0f);
    m.mapFaces(1)[0].setTVerts(0, 1, 2);
    // Uses map vertex 4 where face 1 uses vertex 3, so map indices and vertex indices cannot be
    // mixed up unnoticed.
    m.mapFaces(1)[1].setTVerts(0, 2, 4);
    return m;
}

}  // namespace

TEST(TriMesh, DeleteFaceSetRenumbersFacesAndMapFaces) {
    Mesh m = Square();
    // Selects the face that survives; its bit has to move from 1 to 0 along with the face.
    m.faceSel.Set(1);
    m.DeleteFaceSet(MakeBits(5, {0, 3}));  // bits beyond the face count are ignored
    ASSERT_EQ(m.getNumFaces(), 1);
    // Face 0 was (0, 1, 2) and face 1 was (0, 2, 3), so a 3 in the last corner proves that face 1
    // is the one left.
    EXPECT_EQ(m.faces[0].v[2], 3);
    EXPECT_EQ(m.mapFaces(1)[0].t[2], 4);
    EXPECT_TRUE(m.faceSel[0]);
    EXPECT_EQ(m.getNumVerts(), 5);  // vertices stay
    // A set with no bit on deletes nothing.
    m.DeleteFaceSet(BitArray(1));
    EXPECT_EQ(m.getNumFaces(), 1);
}

TEST(TriMesh, DeleteIsoVertsAndMapVertsRemapInOrder) {
    Mesh m = Square();
    m.DeleteFaceSet(MakeBits(2, {0}));  // vertex 1 and map vertices 1, 3 fall out of use
    m.DeleteIsoVerts();
    ASSERT_EQ(m.getNumVerts(), 3);
    // Vertices 0, 2 and 3 stay in use and become 0, 1 and 2 in that order, so slot 1 now holds the
    // old vertex 2.
    EXPECT_EQ(m.verts[1], Point3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(m.faces[0].v[0], 0);
    EXPECT_EQ(m.faces[0].v[1], 1);
    EXPECT_EQ(m.faces[0].v[2], 2);
    EXPECT_EQ(m.getNumMapVerts(1), 5);  // map vertices are separate
    m.DeleteIsoMapVerts();
    ASSERT_EQ(m.getNumMapVerts(1), 3);
    // Map vertices 0, 2 and 4 survive as 0, 1 and 2; x = 4 marks the last one as the old map
    // vertex 4.
    EXPECT_EQ(m.mapVerts(1)[2], Point3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(m.mapFaces(1)[0].t[2], 2);
}

TEST(TriMesh, MapSupportAndCaches) {
    Mesh m = Square();
    EXPECT_TRUE(m.mapSupport(1));
    EXPECT_FALSE(m.mapSupport(0));
    EXPECT_FALSE(m.mapSupport(7));
    // Asking for a channel that is off, or for a negative one, gives null rather than an empty
    // array.
    EXPECT_EQ(m.mapFaces(0), nullptr);
    EXPECT_EQ(m.mapVerts(-1), nullptr);
    EXPECT_EQ(m.tVerts(), m.mapVerts(1));
    m.setNumFaces(3);  // a used channel keeps one map face per face
    EXPECT_NE(m.mapFaces(1), nullptr);
    EXPECT_EQ(m.Map(1)->fnum, 3);
    m.setMapSupport(1, false);
    EXPECT_EQ(m.mapFaces(1), nullptr);
    // Neither the face count change nor the map channel changes above raise this count; the
    // explicit call below does.
    EXPECT_EQ(m.TopologyInvalidationCount(), 0);
    m.InvalidateTopologyCache();
    EXPECT_EQ(m.TopologyInvalidationCount(), 1);
    // Sides (1,0,0) and (0,1,0) of face 0 have the cross product (0,0,1).
    EXPECT_EQ(m.FaceNormal(0, true), Point3(0.0f, 0.0f, 1.0f));
    // An index past the last face gives the zero vector.
    EXPECT_EQ(m.FaceNormal(9, true), Point3(0.0f, 0.0f, 0.0f));
}

TEST(MeshIntegrity, FindsBrokenReferences) {
    const struct {
        const char* name;
        std::function<void(MNMesh&)> breakIt;
        const char* expect;
    } cases[] = {
        {"edge names a face that does not hold it", [](MNMesh& m) { m.E(0)->f1 = 3; }, "edge 0"},
        {"side runs the wrong way", [](MNMesh& m) { std::swap(m.E(1)->v1, m.E(1)->v2); }, "does not run"},
        {"dead face still referenced", [](MNMesh& m) { m.F(1)->SetFlag(MN_DEAD); }, "not a live face"},
        {"edge missing from a vertex list", [](MNMesh& m) { m.vedg[4].Delete(0, 1); }, "edge list of vertex 4"},
        {"face listed twice at a vertex", [](MNMesh& m) { m.vfac[4].Append(0); }, "face list of vertex 4"},
        {"degree and lists disagree", [](MNMesh& m) { m.F(2)->deg = 5; }, "face 2"},
        {"repeated corner", [](MNMesh& m) { m.F(3)->vtx[1] = m.F(3)->vtx[0]; }, "repeated"},
        {"count out of step", [](MNMesh& m) { m.numv = 3; }, "numv"},
        {"dead vertex with edges", [](MNMesh& m) { m.V(0)->SetFlag(MN_DEAD); }, "vertex 0"},
        {"map face of the wrong size", [](MNMesh& m) { m.InitMap(1); m.MF(1, 0)->deg = 3; }, "channel 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new grid, so one case's damage never reaches the next.
        MNMesh m = MakeQuadGrid(2, 2);
        // The mesh must pass before it is broken; otherwise the report could stem from the builder
        // and not from the case.
        ASSERT_SOUND(m);
        c.breakIt(m);
        const std::string report = MeshIntegrityReport(m);
        // Looks for a fragment only, because one break may lead to several messages.
        EXPECT_NE(report.find(c.expect), std::string::npos) << report;
    }
}
