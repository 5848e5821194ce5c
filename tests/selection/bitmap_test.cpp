// Bitmap selection: elements whose pixel under their UV point has the given colour, from PNG
// files the tests write.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/scratch_folder.h"
#include "host/bitmap/bitmap.h"
#include "host/script/execute.h"
#include "selection/selection.h"
#include "shell/frame.h"
#include "shell/toolkit.h"
#include "support/mesh/builders.h"
#include "scene/scene_fixture.h"
#include "tests/selection/edit_scene_fixture.h"
#include "host_trace_scope.h"

namespace {

using namespace seltest;

using Pixel = std::function<BMM_Color_fl(int x, int y)>;

const BMM_Color_fl kRed(1.0f, 0.0f, 0.0f, 0.5f);  // half alpha: alpha plays no part
const BMM_Color_fl kGreen(0.0f, 1.0f, 0.0f, 1.0f);
// Points outside the image read as this colour too, so a search for black cannot tell a black
// pixel from a miss. Tests that need the difference fill the whole image red.
const BMM_Color_fl kBlack(0.0f, 0.0f, 0.0f, 1.0f);

// A 2 x 2 grid of half-unit quads in [0, 1] x [0, 1] with channel 1 holding the positions as UVs.
MNMesh UnitGrid() {
    // Two cells of 0.5 make the grid exactly one unit wide, so the positions can serve as UVs that
    // span the whole image. Vertex (i, j) is j * 3 + i and sits at UV (i / 2, j / 2).
    MNMesh m = MakeQuadGrid(2, 2, 0.5f);
    m.InitMap(1);
    return m;
}

class BitmapSelectTest : public EditSceneTest {
protected:
    void SetUp() override {
        EditSceneTest::SetUp();
        // The assertion leaves SetUp at once on failure, so dir_ is set only when the folder
        // exists.
        ASSERT_TRUE(scratch_.Create("mw_bitmap_sel"));
        dir_ = scratch_.Dir();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the folder goes first, then the scene the base class built.
        scratch_.Remove();
        EditSceneTest::TearDown();
    }

    // Writes a PNG of w x h pixels through the host's bitmap files (stb inside).
    std::string WritePng(const std::string& name, int w, int h, const Pixel& pixel) {
        // The returned path is what the tests hand to the tool. It builds on dir_, so it can be
        // called only after SetUp has run.
        return WriteTestPng(dir_ + "/" + name, w, h, pixel);
    }

    Value* ToSel(const std::string& file, int channel, float r, float g, float b) {
        // The colour goes in on a 0 to 255 scale, while the pixels are written on 0 to 1; 255 here
        // stands for 1.0 in kRed.
        return Call(MeshWBitmapToSel, {new String(file), Int(channel), new Point3Value(Point3(r, g, b))});
    }

    ScratchFolder scratch_;
    std::string dir_;  // scratch_.Dir()
};

// ---- colours and levels -------------------------------------------------------------------------

TEST_P(BitmapSelectTest, PureRedImageAtEveryLevel) {
    HostTraceScope hostTrace;
    // On a 100 x 100 image, u = 1 and v = 0 fall just outside (pixel 100), which reads black.
    auto vertsInside = [](const MNMesh& m) { return GridVertSet(m, 2, [](int i, int j) { return i < 2 && j > 0; }); };
    // The expected edges are those whose midpoint falls inside the image. Horizontal edge (1, 1)
    // counts although its right end has u = 1, because its midpoint is at u = 0.75; the bottom row
    // (v = 0) and the right column (u = 1) lie on the rim throughout.
    auto edgesInside = [](const MNMesh& m) {
        return GridEdgeSet(m, 2, [](int i, int j, bool h) { return h ? j > 0 : i < 2; });
    };
    auto allFaces = [](const MNMesh& m) {
        BitArray s(m.numf);
        s.SetAll();
        return s;
    };
    // Takes the level now and the mesh later, since each case's mesh is built only inside the
    // loop. The empty set still gets the level's own element count.
    auto none = [](int level) { return [level](const MNMesh& m) { return BitArray(LevelCount(m, level)); }; };
    struct Case {
        const char* name;
        int level;
        float red;
        std::function<BitArray(const MNMesh&)> expected;
    };
    // The cases bracket the colour tolerance: 250 / 255 = 0.980 is close enough to the pixel's
    // 1.0, 230 / 255 = 0.902 is not. The 230 rows expect nothing at all, so they also show that
    // the match does not loosen with the level.
    const std::vector<Case> cases = {
        {"vertices, 255", 1, 255.0f, vertsInside}, {"vertices, 250 (0.0196 away)", 1, 250.0f, vertsInside},
        {"vertices, 230 (0.098 away)", 1, 230.0f, none(1)}, {"edges, 255", 2, 255.0f, edgesInside},
        {"edges, 250", 2, 250.0f, edgesInside},             {"edges, 230", 2, 230.0f, none(2)},
        {"faces, 255", 3, 255.0f, allFaces},                {"faces, 250", 3, 250.0f, allFaces},
        {"faces, 230", 3, 230.0f, none(3)},
    };
    const std::string red = WritePng("red.png", 100, 100, [](int, int) { return kRed; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(UnitGrid(), c.level);
        EXPECT_EQ(ToSel(red, 1, c.red, 0.0f, 0.0f), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
        // These are counts for one case, not running totals: every call loads the image once,
        // deletes it once and refreshes once, even when no element matches.
        EXPECT_EQ(TraceCount("LoadBitmapFile"), 1);
        EXPECT_EQ(TraceCount("DeleteThis"), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(BitmapSelectTest, AFaceCentredAtAQuarterReadsPixelTwentyFive) {
    // Only one pixel is red, so an error of a single pixel in either direction leaves the
    // selection empty. Column 25 comes from u = 0.25; row 25 comes from v = 0.75, because rows
    // count down from the top: (1 - 0.75) * 100 = 25. Face (0, 0), with its centre at v = 0.25,
    // reads row 75 and stays out.
    const std::string dot = WritePng("dot.png", 100, 100, [](int x, int y) { return x == 25 && y == 25 ? kRed : kBlack; });
    Build(UnitGrid(), 3);
    EXPECT_EQ(ToSel(dot, 1, 255.0f, 0.0f, 0.0f), &ok);
    // Face (0, 1) has its UV centre at (0.25, 0.75).
    EXPECT_EQ(Indices(Selected(3)), Indices(GridFaceSet(mesh(), 2, [](int i, int j) { return i == 0 && j == 1; })));
}

// Channel 1 with a seam down the middle column: the left faces map into the image's green left
// half, the right faces into its red right half; the middle vertices have one map vertex on each
// side.
MNMesh SeamGrid() {
    MNMesh m = MakeQuadGrid(2, 2, 0.5f);
    std::vector<Point3> uv;
    // Appends a new map vertex on every call and returns its index. Corners are never shared, not
    // even between faces on the same side, so the four faces give 16 map vertices.
    auto mapVert = [&](int i, int j, bool right) {
        const float x = 0.5f * static_cast<float>(i), y = 0.5f * static_cast<float>(j);
        // The left side maps x = 0 to 0.5 onto u = 0 to 0.2, the right side x = 0.5 to 1 onto u =
        // 0.6 to 0.95. On a 100-pixel image that is columns 0 to 20 and 60 to 95, well clear of
        // the colour change at column 50.
        const float u = right ? 0.6f + 0.7f * (x - 0.5f) : 0.4f * x;
        // Keeps v between 0.1 and 0.9, so that no sample falls on the top or bottom rim, where it
        // could read as outside.
        uv.emplace_back(u, 0.1f + 0.8f * y, 0.0f);
        return static_cast<int>(uv.size()) - 1;
    };
    std::vector<std::vector<int>> faces;
    for (int f = 0; f < m.numf; ++f) {
        // Faces are numbered row by row with two to a row, so odd numbers are the right column.
        const bool right = f % 2 == 1;
        std::vector<int> c;
        for (int k = 0; k < 4; ++k) {
            const int v = m.f[static_cast<size_t>(f)].vtx[k];
            // Turns the vertex number back into its column and row; a row has three vertices. The
            // corner order of the face is kept, so map corner k belongs to geometry corner k.
            c.push_back(mapVert(v % 3, v / 3, right));
        }
        faces.push_back(c);
    }
    std::string err;
    if (!m.SetMapChannel(1, uv, faces, &err)) ADD_FAILURE() << err;
    return m;
}

TEST_P(BitmapSelectTest, SeamElementsAreTestedOnEachSide) {
    struct Case {
        const char* name;
        int level;
        bool red;
        std::function<BitArray(const MNMesh&)> expected;
    };
    // The middle column is expected in both colours: a vertex at i = 1 has samples at u = 0.2
    // (green) and u = 0.6 (red), and one matching sample is enough. The vertical edges at i = 1
    // behave the same way. Horizontal edges and faces lie on one side only, so they appear under
    // one colour.
    const std::vector<Case> cases = {
        {"vertices, green", 1, false, [](const MNMesh& m) { return GridVertSet(m, 2, [](int i, int) { return i <= 1; }); }},
        {"vertices, red", 1, true, [](const MNMesh& m) { return GridVertSet(m, 2, [](int i, int) { return i >= 1; }); }},
        {"edges, green", 2, false,
         [](const MNMesh& m) { return GridEdgeSet(m, 2, [](int i, int, bool h) { return h ? i == 0 : i <= 1; }); }},
        {"edges, red", 2, true,
         [](const MNMesh& m) { return GridEdgeSet(m, 2, [](int i, int, bool h) { return h ? i == 1 : i >= 1; }); }},
        {"faces, green", 3, false, [](const MNMesh& m) { return GridFaceSet(m, 2, [](int i, int) { return i == 0; }); }},
        {"faces, red", 3, true, [](const MNMesh& m) { return GridFaceSet(m, 2, [](int i, int) { return i == 1; }); }},
    };
    const std::string halves = WritePng("halves.png", 100, 100, [](int x, int) { return x < 50 ? kGreen : kRed; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(SeamGrid(), c.level);
        EXPECT_EQ(ToSel(halves, 1, c.red ? 255.0f : 0.0f, c.red ? 0.0f : 255.0f, 0.0f), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
    }
}

// ---- positions outside the image ------------------------------------------------------------------

TEST_P(BitmapSelectTest, PointsOutsideTheImageReadBlack) {
    // Vertex k of a 2 x 1 grid gets the UV of row k: inside, just left of 0 (still pixel 0 by
    // truncation), far out, not a number, infinite.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Point3> uvs = {{0.5f, 0.5f, 0.0f}, {-0.005f, 0.5f, 0.0f}, {1.0e30f, 0.5f, 0.0f},
                                     {nan, 0.5f, 0.0f},  {0.5f, -1.0e30f, 0.0f}, {0.5f, inf, 0.0f}};
    MNMesh m = MakeQuadGrid(2, 1);
    std::vector<std::vector<int>> faces;
    // The map faces reuse the geometry's vertex numbers, which is what ties UV row k to vertex k.
    for (int f = 0; f < m.numf; ++f) {
        std::vector<int> c;
        for (int k = 0; k < 4; ++k) c.push_back(m.f[static_cast<size_t>(f)].vtx[k]);
        faces.push_back(c);
    }
    ASSERT_TRUE(m.SetMapChannel(1, uvs, faces));
    // The image has no black pixel, so whatever the black cases select must have come from a point
    // outside it.
    const std::string red = WritePng("red.png", 10, 10, [](int, int) { return kRed; });
    struct Case {
        const char* name;
        int level;
        float r;
        std::function<BitArray(const MNMesh&)> expected;
    };
    const std::vector<Case> cases = {
        {"red: the two inside", 1, 255.0f, [](const MNMesh& g) { return MakeBits(g.numv, {0, 1}); }},
        {"black: the four outside", 1, 0.0f, [](const MNMesh& g) { return MakeBits(g.numv, {2, 3, 4, 5}); }},
        // Face 0's UV centre is not a number, face 1's lies far out.
        {"faces, black", 3, 0.0f, [](const MNMesh& g) { return MakeBits(g.numf, {0, 1}); }},
        {"faces, red", 3, 255.0f, [](const MNMesh& g) { return BitArray(g.numf); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(m, c.level);
        EXPECT_EQ(ToSel(red, 1, c.r, 0.0f, 0.0f), &ok);
        EXPECT_EQ(Indices(Selected(c.level)), Indices(c.expected(mesh())));
    }
}

TEST_P(BitmapSelectTest, DeadFacesGiveNoSample) {
    MNMesh m = MakeGridWithDeadElements();
    // Scaling has to come before InitMap, which takes the UVs from the positions; done afterwards,
    // it would shrink the mesh and leave the UVs unscaled.
    for (int v = 0; v < m.numv; ++v) m.v[static_cast<size_t>(v)].p *= 1.0f / 3.0f;
    m.InitMap(1);
    const std::string red = WritePng("red.png", 30, 30, [](int, int) { return kRed; });
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        Build(m, level);
        EXPECT_EQ(ToSel(red, 1, 255.0f, 0.0f, 0.0f), &ok);
        const BitArray got = Selected(level);
        // Without this check, a call that selected nothing would pass the loop below.
        EXPECT_GT(got.NumberSet(), 0);
        for (int i = 0; i < LevelCount(mesh(), level); ++i) {
            // The three element types differ, so each branch is cast to their common base to give
            // the conditional one type.
            const MNFlagged& x = level == 1 ? static_cast<const MNFlagged&>(mesh().v[static_cast<size_t>(i)])
                                 : level == 2 ? static_cast<const MNFlagged&>(mesh().e[static_cast<size_t>(i)])
                                              : static_cast<const MNFlagged&>(mesh().f[static_cast<size_t>(i)]);
            if (x.GetFlag(MN_DEAD)) {
                EXPECT_FALSE(got[i]) << i;
            }
        }
    }
}

// ---- failures -------------------------------------------------------------------------------------

TEST_P(BitmapSelectTest, AFileThatCannotBeLoadedChangesNothing) {
    HostTraceScope hostTrace;
    const std::string garbage = dir_ + "/garbage.png";
    {
        FILE* f = fopen(garbage.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Closing the file before the tool runs makes sure the text has reached the disk, so the
        // load meets a real file with unusable content.
        fputs("not an image", f);
        fclose(f);
    }
    for (const std::string& file : {dir_ + "/missing.png", garbage, std::string()}) {
        SCOPED_TRACE(file);
        Build(UnitGrid(), 3);
        // Face 1 is selected beforehand so that a selection wrongly cleared shows up; starting
        // from an empty one, cleared and untouched would look the same.
        Select(3, MakeBits(mesh().numf, {1}));
        EXPECT_EQ(ToSel(file, 1, 255.0f, 0.0f, 0.0f), &undefined);
        EXPECT_EQ(Indices(Selected(3)), "{1}");
        EXPECT_EQ(SelectionWrites(), 0);
        EXPECT_EQ(Refreshes(), 0);
    }
}

TEST_P(BitmapSelectTest, AMapChannelTheMeshLacksChangesNothing) {
    HostTraceScope hostTrace;
    const std::string red = WritePng("red.png", 10, 10, [](int, int) { return kRed; });
    struct Case {
        const char* name;
        int channel;
    };
    // UnitGrid has channel 1 only: channel 0 exists but is not in use.
    const std::vector<Case> cases = {{"channel 0, not in use", 0}, {"channel 2, beyond", 2},
                                     {"channel 99", 99},           {"channel -1", -1}};
    for (const Case& c : cases) {
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(level));
            Build(UnitGrid(), level);
            Select(level, MakeBits(LevelCount(mesh(), level), {1}));
            EXPECT_EQ(ToSel(red, c.channel, 255.0f, 0.0f, 0.0f), &undefined);
            EXPECT_EQ(Indices(Selected(level)), "{1}");
            EXPECT_EQ(SelectionWrites(), 0);
            EXPECT_EQ(Refreshes(), 0);
            // The image is already loaded when the channel is refused, so this path must delete it
            // as well.
            EXPECT_EQ(TraceCount("DeleteThis"), 1);
        }
    }
}

TEST_P(BitmapSelectTest, ObjectLevelLoadsAndDeletesTheImage) {
    HostTraceScope hostTrace;
    const std::string red = WritePng("red.png", 10, 10, [](int, int) { return kRed; });
    // At level 0 there are no elements to select, yet the call succeeds: it loads, deletes and
    // refreshes but writes no selection, and the face picked below stays selected.
    Build(UnitGrid(), 0);
    Select(3, MakeBits(mesh().numf, {2}));
    EXPECT_EQ(ToSel(red, 1, 255.0f, 0.0f, 0.0f), &ok);
    EXPECT_EQ(TraceCount("LoadBitmapFile"), 1);
    EXPECT_EQ(TraceCount("DeleteThis"), 1);
    EXPECT_EQ(SelectionWrites(), 0);
    EXPECT_EQ(Refreshes(), 1);
    EXPECT_EQ(Indices(Selected(3)), "{2}");
    // The image is deleted before the refresh.
    EXPECT_LT(TraceIndexOf("DeleteThis"), TraceIndexOf(IsModifier() ? "RefreshPolyModifier" : "RefreshPolyObject"));
}

TEST_P(BitmapSelectTest, ArgumentsAreConvertedBeforeTheLoad) {
    HostTraceScope hostTrace;
    const std::string red = WritePng("red.png", 10, 10, [](int, int) { return kRed; });
    Build(UnitGrid(), 3);
    // An integer is not accepted as the colour. The file itself is valid, so a load count of 0
    // shows that the conversion failed before the file was opened.
    EXPECT_THROW(Call(MeshWBitmapToSel, {new String(red), Int(1), Int(255)}), ConversionError);
    EXPECT_EQ(TraceCount("LoadBitmapFile"), 0);
    HostCtlSetEditObject(nullptr);
    // With no edit object the same kind of wrong arguments gives undefined instead of an
    // exception, so the object is checked before the arguments are converted.
    EXPECT_EQ(Call(MeshWBitmapToSel, {Int(1), Int(1), Int(1)}), &undefined);
}

TEST_P(BitmapSelectTest, ThroughScriptText) {
    // Face centres lie at u = 0.25 and 0.75, which are columns 2 and 7 of 10; only the left pair
    // of faces reads red.
    const std::string red = WritePng("red.png", 10, 10, [](int x, int) { return x < 5 ? kRed : kBlack; });
    Build(UnitGrid(), 3);
    Value* result = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWBitmapToSel \"" + red + "\" 1 [255,0,0]", false, &result));
    EXPECT_EQ(result, &ok);
    EXPECT_EQ(Indices(Selected(3)), Indices(GridFaceSet(mesh(), 2, [](int i, int) { return i == 0; })));
}

SELTEST_BOTH_KINDS(BitmapSelectTest);

// The Editable Poly's selection record undoes the write.
class BitmapSelectUndoTest : public SceneFixture {};

TEST_F(BitmapSelectUndoTest, UndoRestoresTheFormerSelection) {
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.Create("mw_bitmap_undo"));
    const std::string path = scratch.Path("red.png");
    BitmapInfo info(4, 4, kBitmapType32);
    // This fixture has no WritePng, so the image is made by hand. The bitmap is closed and deleted
    // before the tool loads the file.
    Bitmap* bm = TheManager->CreateHostBitmap(info);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) bm->PutPixels(x, y, 1, &kRed);
    BitmapInfo out(path.c_str());
    ASSERT_EQ(bm->OpenOutput(out), kBitmapStatusSuccess);
    ASSERT_EQ(bm->Write(out), kBitmapStatusSuccess);
    bm->Close(out);
    bm->DeleteThis();

    // The hold opened here stays open across the tool call, and HostCtlAcceptHold below turns it
    // into the single step that is undone.
    SceneFixture::Build(UnitGrid(), HostCtlEditKind::kEditablePoly, /*openHold=*/true);
    Mesh().selLevel = 3;
    SetFlags(Mesh(), 3, MakeBits(Mesh().numf, {3}));
    ASSERT_EQ(Call(MeshWBitmapToSel, {new String(path), Int(1), new Point3Value(Point3(255.0f, 0.0f, 0.0f))}), &ok);
    // All four faces read red, face 3 among them, so the undo has to take away 0, 1 and 2 and keep
    // 3. It returns to the flags as they stood just before the tool ran, not to those at Build.
    EXPECT_EQ(FlagsOf(Mesh(), 3).NumberSet(), 4);
    HostCtlAcceptHold("bitmap");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Indices(FlagsOf(Mesh(), 3)), "{3}");
}

}  // namespace
