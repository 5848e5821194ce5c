// The command-line host's OBJ reading (errors by line, polygons kept, nothing half-loaded) and
// writing (dead elements skipped, selection comments in the file's own numbering).
#include "app/mwhost/obj_file.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "host/mesh/mnmesh.h"
#include "hostctl/mesh.h"
#include "support/mesh/builders.h"
#include "tests/app/mwhost_testing.h"

namespace {

// Reads OBJ text through a real file. The cube put in the mesh first makes both outcomes visible:
// a failed read must leave it alone, and a successful one must replace it.
class ObjReadTest : public ScratchTest {
protected:
    // Writes `text` as t.obj and reads it into a mesh that holds a cube beforehand.
    bool Read(const std::string& text, std::string* error) {
        path_ = ScratchPath("t.obj");
        WriteFileText(path_, text);
        mesh_ = MakeCube();
        return ReadObjMesh(path_, &mesh_, error);
    }
    const std::string& Path() const { return path_; }
    MNMesh& Mesh() { return mesh_; }

private:
    std::string path_;
    MNMesh mesh_;
};

// One faulty OBJ text and the error expected for it.
struct BadObjCase {
    // Becomes part of the test's name, so it must be unique and hold only characters that
    // GoogleTest accepts there.
    const char* name;
    const char* text;
    int line;            // 0: the message names the file only
    // Only a part of the message, looked for anywhere in it.
    const char* message;
};

// Three vertices and no face, for tests that add their own lines after them.
const char kTri[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

const BadObjCase kBadObj[] = {
    {"ZeroIndex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", 4, "face corner \"0\" is not a vertex index"},
    {"WordIndex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 a\n", 4, "face corner \"a\" is not a vertex index"},
    {"EmptyTexturePart", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/ 2 3\n", 4, "face corner \"1/\" is not a vertex index"},
    {"IndexPastLastVertex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", 4, "vertex index 9 is past the last vertex (the file has 3)"},
    {"IndexBeyondInt", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999\n", 4, "is not a vertex index"},
    {"RelativeBeforeFirst", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -5\n", 4, "reaches before the first vertex"},
    {"TwoCorners", "v 0 0 0\nv 1 0 0\n\nf 1 2\n", 4, "a face needs at least 3 corners, this one has 2"},
    {"RepeatedCorner", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3 2\n", 5, "vertex 2 is used twice by the face"},
    {"SameDirection", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\n# x\nf 1 2 4\n", 7,
     "the edge from vertex 1 to vertex 2 is already used in that direction by the face on line 5"},
    {"ThirdFaceOnEdge", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 -1 0\nv 1 1 1\nf 1 2 3\nf 2 1 4\nf 1 2 5\n", 8,
     "the edge from vertex 1 to vertex 2 is already used in that direction by the face on line 6"},
    {"TwoCoordinates", "v 0 0 0\nv 1 0\nv 0 1 0\nf 1 2 3\n", 2, "a vertex line needs three coordinates"},
    {"WordCoordinate", "v 0 0 0\nv 1 0 zz\nv 0 1 0\nf 1 2 3\n", 2, "vertex coordinate \"zz\" is not a number"},
    {"HexCoordinate", "v 0 0 0\nv 0x1 0 0\nv 0 1 0\nf 1 2 3\n", 2, "vertex coordinate \"0x1\" is not a number"},
    {"NanCoordinate", "v 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n", 2, "vertex coordinate \"nan\" is not a number"},
    {"HugeCoordinate", "v 0 0 0\nv 1e999 0 0\nv 0 1 0\nf 1 2 3\n", 2, "vertex coordinate out of range"},
    {"CrLfLines", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 4\r\n", 4, "vertex index 4 is past the last vertex"},
    {"LoneCrLines", "v 0 0 0\rv 1 0 0\rv 0 1 0\r\rf 1 2 4\r", 5, "vertex index 4 is past the last vertex"},
    {"TexIndexPastLast", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nf 1/1 2/2 3/3\n", 6,
     "texture coordinate index 3 is past the last texture coordinate (the file has 2)"},
    {"TexRelativeBeforeFirst", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/-1 2/-1 3/-2\n", 5,
     "relative texture coordinate index of corner 3 reaches before the first texture coordinate"},
    {"TexIndexWithoutTexLines", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1/1 2/1/1 3/1/1\n", 4,
     "texture coordinate index 1 is past the last texture coordinate (the file has 0)"},
    {"WordTexCoordinate", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 x\nf 1 2 3\n", 4, "texture coordinate \"x\" is not a number"},
    {"EmptyTexLine", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt\t\nf 1 2 3\n", 4, "a texture coordinate line needs u, v"},
    {"FourTexCoordinates", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0 0 0\nf 1 2 3\n", 4, "a texture coordinate line needs u, v"},
    {"HugeTexCoordinate", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1e999 0\nf 1/1 2/2 3/1\n", 5,
     "texture coordinate out of range"},
    {"NoFaces", "v 0 0 0\nv 1 0 0\n", 0, "no faces"},
    {"Empty", "", 0, "no faces"},
};

// Adds the case parameter to the reading fixture, so the tests keep Read, Path and Mesh.
class BadObjTest : public ObjReadTest, public ::testing::WithParamInterface<BadObjCase> {};

// Each bad text must fail with the place at the very start of the message, the reason somewhere in
// it, and the mesh left as it was.
TEST_P(BadObjTest, NamesTheLineAndLoadsNothing) {
    const BadObjCase& c = GetParam();
    std::string error;
    EXPECT_FALSE(Read(c.text, &error));
    const std::string where = c.line > 0 ? Path() + ":" + std::to_string(c.line) + ": " : Path() + ": ";
    EXPECT_EQ(error.compare(0, where.size(), where), 0) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The cube read into beforehand is untouched.
    EXPECT_EQ(Mesh().numv, 8);
    EXPECT_EQ(Mesh().numf, 6);
}

// Names each test after its case, as in Cases/BadObjTest.NamesTheLineAndLoadsNothing/ZeroIndex, so
// a failure shows which text caused it.
INSTANTIATE_TEST_SUITE_P(Cases, BadObjTest, ::testing::ValuesIn(kBadObj),
                         [](const ::testing::TestParamInfo<BadObjCase>& i) { return std::string(i.param.name); });

// A folder exists and can often be opened like a file, so it needs an error of its own, apart from
// the one for a missing path.
TEST_F(ObjReadTest, MissingFileAndFolderAreErrors) {
    MNMesh mesh;
    std::string error;
    EXPECT_FALSE(ReadObjMesh(ScratchPath("none.obj"), &mesh, &error));
    EXPECT_NE(error.find("none.obj: No such file or directory"), std::string::npos) << error;
    EXPECT_FALSE(ReadObjMesh(Scratch(), &mesh, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST_F(ObjReadTest, KeepsPolygonsAndIgnoresWhatIsNotGeometry) {
    std::string error;
    // Mixes lines that must be skipped (materials, objects, groups, normals, a line element) with
    // four vertices and two faces. With four vertices, -4, -1 and -2 mean vertices 1, 4 and 3,
    // which are 0, 3 and 2 when counted from 0. One face line ends in CR LF while the others end
    // in LF.
    const std::string text = std::string("mtllib missing.mtl\no first\n") + kTri +
                             "v 1 1 0 # corner\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
                             "usemtl none\ng second\nf 1/1/1 2/2/1 4/3/1\r\n"
                             "o third\nf -4//1 -1//1 -2//1\nl 1 2\n";
    ASSERT_TRUE(Read(text, &error)) << error;
    ASSERT_EQ(Mesh().numv, 4);
    // Two faces only: the "l 1 2" line must not become one.
    ASSERT_EQ(Mesh().numf, 2);
    EXPECT_EQ(Mesh().P(3), Point3(1.0f, 1.0f, 0.0f));
    // Faces in file order across the groups, relative indices resolved.
    const int want[2][3] = {{0, 1, 3}, {0, 3, 2}};
    for (int f = 0; f < 2; ++f) {
        ASSERT_EQ(Mesh().F(f)->deg, 3);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Mesh().F(f)->vtx[k], want[f][k]) << "face " << f;
    }
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
    // The first face's texture coordinates are channel 1; the second face's corners have none and
    // share the extra map vertex at the origin.
    const MNMap* map = Mesh().M(1);
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->GetFlag(MN_DEAD));
    // Three "vt" lines plus the extra vertex for corners without a texture index, which comes
    // last, at index 3.
    ASSERT_EQ(map->numv, 4);
    EXPECT_EQ(map->V(2), Point3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(map->V(3), Point3(0.0f, 0.0f, 0.0f));
    const int wantTex[2][3] = {{0, 1, 2}, {3, 3, 3}};
    for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Mesh().MF(1, f)->tv[k], wantTex[f][k]) << "face " << f;
}

// Two unit squares side by side sharing the edge from vertex 2 to vertex 5:
//   4 --- 5 --- 6
//   |  1  |  2  |
//   1 --- 2 --- 3
struct TexCase {
    // Also serves as the test's name suffix.
    const char* name;
    // Placed between the vertex lines and the face lines; may hold "vn" lines too.
    const char* texLines;
    const char* faces;
    // Empty when no map channel is expected at all.
    std::vector<std::vector<int>> mapFaces;  // expected, 0-based
    // Includes the extra vertex at the origin where a face has no texture indices.
    int mapVerts;
    bool seam;                               // the shared edge is a map seam
};

// A seam means that the two faces use different map vertices along the shared edge. In the first
// case both have 2 and 5 at its ends; in OwnCoordinatesPerFaceSeam the first face has 2 and 3
// there and the second has 1 and 4. The untextured face uses map vertex 4 at all its corners,
// which makes 5 map vertices and a seam as well. With six vertices, -5 stands for vertex 2 and -1
// for vertex 6. In the last case a "vt" line is present, but no corner refers to it, so no channel
// is made.
const TexCase kTexCases[] = {
    {"SharedCoordinatesNoSeam", "vt 0 0\nvt .5 0\nvt 1 0\nvt 0 1\nvt .5 1\nvt 1 1\n", "f 1/1 2/2 5/5 4/4\nf 2/2 3/3 6/6 5/5\n",
     {{0, 1, 4, 3}, {1, 2, 5, 4}}, 6, false},
    {"OwnCoordinatesPerFaceSeam", "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n", "f 1/1 2/2 5/3 4/4\nf 2/1 3/2 6/3 5/4\n",
     {{0, 1, 2, 3}, {0, 1, 2, 3}}, 4, true},
    {"WithNormalsAndRelative", "vt 0 0\nvt .5 0\nvt 1 0\nvt 0 1\nvt .5 1\nvt 1 1\nvn 0 0 1\n",
     "f 1/1/1 2/2/1 5/5/1 4/4/1\nf -5/-5/1 -4/-4/1 -1/-1/1 -2/-2/1\n", {{0, 1, 4, 3}, {1, 2, 5, 4}}, 6, false},
    {"UntexturedFaceSharesTheOrigin", "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n", "f 1/1 2/2 5/3 4/4\nf 2//1 3//1 6//1 5//1\nvn 0 0 1\n",
     {{0, 1, 2, 3}, {4, 4, 4, 4}}, 5, true},
    {"NoTextureCoordinatesNoChannel", "vt 0 0\n", "f 1 2 5 4\nf 2 3 6 5\n", {}, 0, false},
};

class TexCoordTest : public ObjReadTest, public ::testing::WithParamInterface<TexCase> {};

// Checks the map faces and the seam after reading, then writes the mesh, reads it and writes it
// again to show that nothing drifts.
TEST_P(TexCoordTest, CornersBecomeMapChannelOne) {
    const TexCase& c = GetParam();
    const std::string text = std::string("v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\n") + c.texLines + c.faces;
    std::string error;
    ASSERT_TRUE(Read(text, &error)) << error;
    ASSERT_EQ(Mesh().numf, 2);
    const MNMap* map = Mesh().M(1);
    // A channel that is absent and one that is marked dead both count as none. The round trip
    // below needs a channel, so this case ends here.
    if (c.mapFaces.empty()) {
        EXPECT_TRUE(map == nullptr || map->GetFlag(MN_DEAD));
        return;
    }
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->GetFlag(MN_DEAD));
    EXPECT_EQ(map->numv, c.mapVerts);
    for (int f = 0; f < 2; ++f) {
        const MNMapFace* mf = Mesh().MF(1, f);
        ASSERT_NE(mf, nullptr);
        ASSERT_EQ(mf->deg, 4);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(mf->tv[k], c.mapFaces[static_cast<size_t>(f)][static_cast<size_t>(k)]) << f << "," << k;
    }
    // Vertices 2 and 5 of the drawing, counted from 0. The assertion on the next line guards the
    // use of the result as an index.
    const int shared = Mesh().FindEdgeFromVertToVert(1, 4);
    ASSERT_GE(shared, 0);
    EXPECT_EQ(Mesh().E(shared)->GetFlag(MN_EDGE_MAP_SEAM), c.seam);
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");

    // Written and read again, the channel comes back the same; written again, the same file.
    const std::string out = ScratchPath("out.obj"), again = ScratchPath("again.obj");
    // The channel must keep its map vertices in the same order and number, the extra one at the
    // origin included.
    ASSERT_TRUE(WriteObjMesh(Mesh(), out, &error)) << error;
    MNMesh back;
    ASSERT_TRUE(ReadObjMesh(out, &back, &error)) << error;
    const MNMap* backMap = back.M(1);
    ASSERT_NE(backMap, nullptr);
    ASSERT_EQ(backMap->numv, map->numv);
    for (int t = 0; t < map->numv; ++t) EXPECT_EQ(backMap->V(t), map->V(t)) << "map vertex " << t;
    for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(back.MF(1, f)->tv[k], Mesh().MF(1, f)->tv[k]);
    // Uses the edge index found in the first mesh, which holds because the faces come back in the
    // same order and so create their edges in the same order.
    EXPECT_EQ(back.E(shared)->GetFlag(MN_EDGE_MAP_SEAM), c.seam);
    ASSERT_TRUE(WriteObjMesh(back, again, &error)) << error;
    // Comparing the text also catches differences that the checks above do not look at, such as
    // coordinates printed differently the second time.
    EXPECT_EQ(ReadFileText(again), ReadFileText(out));
}

INSTANTIATE_TEST_SUITE_P(Cases, TexCoordTest, ::testing::ValuesIn(kTexCases),
                         [](const ::testing::TestParamInfo<TexCase>& i) { return std::string(i.param.name); });

// A count of 300 cut down to a byte would be 44, so the reader must not lose the rest of the face
// or misplace the face after it.
TEST_F(ObjReadTest, FacesOfMoreThan255CornersStayWhole) {
    // A 300-sided disk and a triangle after it: the reader keeps corner counts in a byte.
    const int n = 300;
    // Vertex 1 lies off the disk, and the rim takes 2 to 301. Rim corner k is therefore k + 2 in
    // the file and k + 1 in the mesh.
    std::string text = "v 0 0 -1\n";
    for (int k = 0; k < n; ++k)
        text += "v " + std::to_string(std::cos(2.0 * kPi * k / n)) + " " + std::to_string(std::sin(2.0 * kPi * k / n)) + " 0\n";
    text += "f";
    for (int k = 0; k < n; ++k) text += " " + std::to_string(k + 2);
    // Runs from 3 back to 2, against the disk's 2 to 3, so the two faces may share that edge.
    text += "\nf 2 1 3\n";
    std::string error;
    ASSERT_TRUE(Read(text, &error)) << error;
    ASSERT_EQ(Mesh().numf, 2);
    EXPECT_EQ(Mesh().F(0)->deg, n);
    // The last rim corner is 301 in the file, which is 300 in the mesh and so equal to n.
    EXPECT_EQ(Mesh().F(0)->vtx[n - 1], n);
    ASSERT_EQ(Mesh().F(1)->deg, 3);
    // Corners 2 and 1 of the file, counted from 0. They would be wrong if the long face had
    // shifted where the next one starts.
    EXPECT_EQ(Mesh().F(1)->vtx[0], 1);
    EXPECT_EQ(Mesh().F(1)->vtx[1], 0);
    EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
}

class ObjWriteTest : public ScratchTest {};

// Compares the file with a copy of the mesh whose dead elements have been removed, because the
// file's numbers must match that compact numbering and not the indices in the original.
TEST_F(ObjWriteTest, SkipsDeadElementsAndNumbersTheSelectionAsTheFileDoes) {
    MNMesh mesh = MakeGridWithDeadElements();
    // Select a few live elements of each level, the last live ones among them.
    std::vector<int> liveV, liveE, liveF;
    for (int i = 0; i < mesh.numv; ++i)
        if (!mesh.V(i)->GetFlag(MN_DEAD)) liveV.push_back(i);
    for (int i = 0; i < mesh.nume; ++i)
        if (!mesh.E(i)->GetFlag(MN_DEAD)) liveE.push_back(i);
    for (int i = 0; i < mesh.numf; ++i)
        if (!mesh.F(i)->GetFlag(MN_DEAD)) liveF.push_back(i);
    // Makes sure that there are dead vertices, edges and faces; without them the old and new
    // numbers would agree and the test would show nothing.
    ASSERT_LT(liveV.size(), static_cast<size_t>(mesh.numv));
    ASSERT_LT(liveE.size(), static_cast<size_t>(mesh.nume));
    ASSERT_LT(liveF.size(), static_cast<size_t>(mesh.numf));
    // No live vertex has more dead ones before it than the last, so a number that is not shifted
    // is most likely to show there.
    for (int i : {liveV.front(), liveV[5], liveV.back()}) mesh.V(i)->SetFlag(MN_SEL);
    for (int i : {liveE[2], liveE[7], liveE.back()}) mesh.E(i)->SetFlag(MN_SEL);
    // Both flags are set on the same faces, so the selected and hidden lists can be checked
    // separately against them.
    for (int i : {liveF.front(), liveF.back()}) mesh.F(i)->SetFlag(MN_SEL | MN_HIDDEN);
    mesh.selLevel = MNM_SL_EDGE;

    const std::string path = ScratchPath("m.obj");
    std::string error;
    ASSERT_TRUE(WriteObjMesh(mesh, path, &error)) << error;
    // No file with the ".part" suffix may be left beside the finished one.
    EXPECT_FALSE(FileExists(path + ".part"));

    // Works on a copy, since collapsing renumbers the elements in place.
    MNMesh compact = mesh;
    compact.CollapseDeadStructs();
    const ObjData d = ReadObjData(path);
    ASSERT_EQ(d.verts.size(), static_cast<size_t>(compact.numv));
    ASSERT_EQ(d.faces.size(), static_cast<size_t>(compact.numf));
    for (int i = 0; i < compact.numv; ++i) EXPECT_EQ(d.verts[static_cast<size_t>(i)], compact.P(i)) << "vertex " << i;
    for (int f = 0; f < compact.numf; ++f) {
        ASSERT_EQ(d.faces[static_cast<size_t>(f)].size(), static_cast<size_t>(compact.F(f)->deg));
        // Corners must match one by one, so a face that starts at another corner counts as
        // different.
        for (int k = 0; k < compact.F(f)->deg; ++k) EXPECT_EQ(d.faces[static_cast<size_t>(f)][static_cast<size_t>(k)], compact.F(f)->vtx[k]);
    }
    EXPECT_EQ(d.selectionLevel, "edge");

    // Vertices and faces: the compact mesh's selection, 1-based.
    auto selected = [](const std::vector<unsigned>& flags, unsigned bit) {
        std::vector<int> out;
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i] & bit) out.push_back(static_cast<int>(i) + 1);
        return out;
    };
    // The flags are copied out so that one helper can serve vertices and faces alike.
    std::vector<unsigned> vf, ff;
    for (int i = 0; i < compact.numv; ++i) vf.push_back(compact.V(i)->flags);
    for (int i = 0; i < compact.numf; ++i) ff.push_back(compact.F(i)->flags);
    EXPECT_EQ(d.lists.at("selected-vertices"), selected(vf, MN_SEL));
    EXPECT_EQ(d.lists.at("selected-faces"), selected(ff, MN_SEL));
    EXPECT_EQ(d.lists.at("hidden-faces"), selected(ff, MN_HIDDEN));
    // No vertex is hidden, so the comment line itself must be missing, not just empty.
    EXPECT_EQ(d.lists.count("hidden-vertices"), 0u);

    // Edges: each listed file edge joins the ends of a selected edge of the compact mesh.
    const auto fileEdges = d.Edges();
    // The file has no lines for edges; they follow from its faces alone. Equal counts are needed
    // before the numbers can be compared.
    ASSERT_EQ(fileEdges.size(), static_cast<size_t>(compact.nume));
    // File and mesh may number edges differently and run them in opposite directions, so edges are
    // compared as sets of end pairs, smaller index first.
    std::set<std::pair<int, int>> want, got;
    for (int i = 0; i < compact.nume; ++i)
        if (compact.E(i)->GetFlag(MN_SEL))
            want.emplace(std::min(compact.E(i)->v1, compact.E(i)->v2), std::max(compact.E(i)->v1, compact.E(i)->v2));
    for (int n : d.lists.at("selected-edges")) {
        // Checked before n - 1 is used as an index; a failure ends the test here.
        ASSERT_GE(n, 1);
        ASSERT_LE(static_cast<size_t>(n), fileEdges.size());
        const auto& e = fileEdges[static_cast<size_t>(n - 1)];
        got.emplace(std::min(e.first, e.second), std::max(e.first, e.second));
    }
    EXPECT_EQ(got, want);
    // Rules out a match between two empty sets and shows that all three selected edges survived
    // the collapse.
    EXPECT_EQ(want.size(), 3u);

    // And the file reads back as the compact mesh.
    MNMesh back;
    ASSERT_TRUE(ReadObjMesh(path, &back, &error)) << error;
    EXPECT_EQ(back.numv, compact.numv);
    EXPECT_EQ(back.nume, compact.nume);
    EXPECT_EQ(back.numf, compact.numf);
}

TEST_F(ObjWriteTest, MapChannelOneKeepsOnlyWhatLiveFacesUse) {
    // A 2 x 1 grid, its own map vertex per corner (8), then face 0 deleted: the file keeps face
    // 1's four map vertices, renumbered in order.
    MNMesh mesh = MakeQuadGrid(2, 1);
    ASSERT_EQ(mesh.numf, 2);
    std::vector<Point3> uvs;
    std::vector<std::vector<int>> mapFaces;
    for (int f = 0; f < 2; ++f) {
        std::vector<int> corners;
        for (int k = 0; k < 4; ++k) {
            corners.push_back(static_cast<int>(uvs.size()));
            // u gives the corner (0, 0.25, 0.5, 0.75) and v the face, so a value in the file shows
            // where it came from. These numbers are exact in binary, which allows the exact
            // comparisons below.
            uvs.emplace_back(0.25f * static_cast<float>(k), static_cast<float>(f), 0.0f);
        }
        mapFaces.push_back(corners);
    }
    ASSERT_TRUE(mesh.SetMapChannel(1, uvs, mapFaces));
    // One bit per face; only face 0 is marked for deletion.
    BitArray gone(mesh.numf);
    gone.Set(0);
    mesh.DeleteFaceSet(gone, true);
    const std::string path = ScratchPath("m.obj");
    std::string error;
    ASSERT_TRUE(WriteObjMesh(mesh, path, &error)) << error;
    const ObjData d = ReadObjData(path);
    ASSERT_EQ(d.faces.size(), 1u);
    ASSERT_EQ(d.uvs.size(), 4u);
    // Face 1 had map vertices 4 to 7, which must be 0 to 3 in the file. A v of 1 on each shows
    // that none came from the deleted face.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d.uvs[static_cast<size_t>(k)].x, 0.25f * static_cast<float>(k));
        EXPECT_EQ(d.uvs[static_cast<size_t>(k)].y, 1.0f);
        EXPECT_EQ(d.faceUvs[0][static_cast<size_t>(k)], k);
    }

    // A channel whose map face no longer fits its face is left out, with a note.
    MNMesh broken = MakeQuadGrid(1, 1);
    ASSERT_TRUE(broken.SetMapChannel(1, {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)}, {{0, 1, 2, 3}}));
    // The channel is valid when set; only now does its face claim 3 corners while the mesh face
    // still has 4.
    broken.MF(1, 0)->deg = 3;
    // Writing must still succeed: a channel that does not fit costs the texture coordinates, not
    // the file.
    ASSERT_TRUE(WriteObjMesh(broken, path, &error)) << error;
    const std::string text = ReadFileText(path);
    EXPECT_NE(text.find("# map channel 1 left out"), std::string::npos) << text;
    EXPECT_EQ(text.find("vt "), std::string::npos) << text;
    // All four corners are written without a texture part, which ReadObjData gives as -1.
    EXPECT_EQ(ReadObjData(path).faceUvs, (std::vector<std::vector<int>>{{-1, -1, -1, -1}}));
}

// The folder "missing" is never made, so the file cannot be created. The error must still name it,
// and neither the file nor a ".part" file may appear.
TEST_F(ObjWriteTest, FailedWriteLeavesNoFile) {
    const std::string path = ScratchPath("missing/m.obj");
    std::string error;
    EXPECT_FALSE(WriteObjMesh(MakeCube(), path, &error));
    EXPECT_NE(error.find("m.obj"), std::string::npos) << error;
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(FileExists(path + ".part"));
}

// CountMesh must leave dead elements out of the totals and out of the selected counts alike; the
// expected totals are worked out here by counting the dead ones.
TEST(MeshCountsTest, CountsLiveElementsAndTheirSelection) {
    MNMesh mesh = MakeGridWithDeadElements();
    int deadV = 0, deadE = 0, deadF = 0;
    for (int i = 0; i < mesh.numv; ++i) deadV += mesh.V(i)->GetFlag(MN_DEAD);
    for (int i = 0; i < mesh.nume; ++i) deadE += mesh.E(i)->GetFlag(MN_DEAD);
    for (int i = 0; i < mesh.numf; ++i) deadF += mesh.F(i)->GetFlag(MN_DEAD);
    // Without a dead edge, the selected count below would be the same whether or not dead ones
    // were left out.
    ASSERT_GT(deadE, 0);
    // Selection flags on dead elements are not counted.
    for (int i = 0; i < mesh.nume; ++i) mesh.E(i)->SetFlag(MN_SEL);
    // The expected count of 1 relies on vertex 0 being live in this grid.
    mesh.V(0)->SetFlag(MN_SEL);
    const MeshCounts c = CountMesh(mesh);
    EXPECT_EQ(c.verts, mesh.numv - deadV);
    EXPECT_EQ(c.edges, mesh.nume - deadE);
    EXPECT_EQ(c.faces, mesh.numf - deadF);
    EXPECT_EQ(c.selVerts, 1);
    // Every edge carries the flag, so the right answer is the number of live edges, not nume.
    EXPECT_EQ(c.selEdges, mesh.nume - deadE);
    EXPECT_EQ(c.selFaces, 0);
    // The edge count appears twice because all live edges are selected. The wording stays plural
    // even for one: "1 verts".
    EXPECT_EQ(SummaryLine(c), "mesh: " + std::to_string(c.verts) + " verts, " + std::to_string(c.edges) +
                                  " edges, " + std::to_string(c.faces) + " faces; selected: 1 verts, " +
                                  std::to_string(c.edges) + " edges, 0 faces");
}

}  // namespace
