// mwhost run as a program: plug-in information, OBJ round trips, built-in samples, the initial
// and scripted selection on both kinds of edited object, undo, and its errors.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/bitmap/bitmap.h"
#include "host/loader/loader.h"
#include "hostctl/view.h"
#include "tests/app/mwhost_testing.h"

namespace {

using Args = std::vector<std::string>;

// "mesh: V verts, E edges, F faces; selected: a verts, b edges, c faces"
std::string Summary(size_t v, size_t e, size_t f, size_t sv, size_t se, size_t sf) {
    return "mesh: " + std::to_string(v) + " verts, " + std::to_string(e) + " edges, " + std::to_string(f) +
           " faces; selected: " + std::to_string(sv) + " verts, " + std::to_string(se) + " edges, " +
           std::to_string(sf) + " faces";
}

std::string LastLine(const ProgramRun& run) {
    const auto lines = run.OutLines();
    return lines.empty() ? std::string() : lines.back();
}

// Counts every undirected edge's faces and every directed side.
struct Sidedness {
    bool consistent = true;  // no directed side twice
    bool closed = true;      // every edge has two faces
};
Sidedness CheckSides(const ObjData& d) {
    std::map<std::pair<int, int>, int> directed;
    for (const auto& f : d.faces)
        for (size_t k = 0; k < f.size(); ++k) ++directed[{f[k], f[(k + 1) % f.size()]}];
    Sidedness s;
    for (const auto& kv : directed) {
        if (kv.second != 1) s.consistent = false;
        if (!directed.count({kv.first.second, kv.first.first})) s.closed = false;
    }
    return s;
}

// Six times the enclosed volume (positive when the faces wind outwards), by fans from corner 0.
double SignedVolume6(const ObjData& d) {
    double v = 0;
    for (const auto& f : d.faces)
        for (size_t k = 1; k + 1 < f.size(); ++k) {
            const Point3& a = d.verts[static_cast<size_t>(f[0])];
            const Point3& b = d.verts[static_cast<size_t>(f[k])];
            const Point3& c = d.verts[static_cast<size_t>(f[k + 1])];
            v += static_cast<double>(a % (b ^ c));
        }
    return v;
}

class MwhostTest : public ScratchTest {
protected:
    std::string Out() const { return ScratchPath("out"); }
    std::string OutObj() const { return ScratchPath("out/mesh.obj"); }
    ProgramRun Run(const Args& args) { return RunMwhost(args, Scratch()); }
};

// ---- plug-in information --------------------------------------------------------------------

class PluginInfoTest : public MwhostTest {
protected:
    void SetUp() override {
        MwhostTest::SetUp();
        std::unique_ptr<DlxModule> dlx = DlxModule::Load(MW_DLX_PATH);
        description_ = dlx->description();
        functions_ = dlx->functions();
        dlx->Unload();
        ASSERT_FALSE(functions_.empty());
    }
    std::string description_;
    std::vector<std::string> functions_;
};

TEST_F(PluginInfoTest, InfoGivesTheDescriptionAndFunctionCount) {
    const ProgramRun run = Run({"--info"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("  description:      " + description_ + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  script functions: " + std::to_string(functions_.size()) + "\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
}

TEST_F(PluginInfoTest, ListGivesTheNamesInRegistrationOrder) {
    const ProgramRun run = Run({"--list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.OutLines(), functions_);
    // An explicit --dlx of the same library lists the same.
    const ProgramRun again = Run({"--dlx", MW_DLX_PATH, "--list"});
    EXPECT_EQ(again.OutLines(), functions_);
}

// ---- meshes in and out ----------------------------------------------------------------------

class SampleFileTest : public MwhostTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleFileTest, RoundTripKeepsVerticesAndFaces) {
    const std::string sample = SamplePath(GetParam());
    const ObjData in = ReadObjData(sample);
    ASSERT_FALSE(in.faces.empty());
    const ProgramRun run = Run({"--obj", sample, "--out", Out()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ObjData out = ReadObjData(OutObj());
    EXPECT_EQ(out.verts, in.verts);
    EXPECT_EQ(out.faces, in.faces);
    EXPECT_EQ(out.uvs, in.uvs);
    EXPECT_EQ(out.faceUvs, in.faceUvs);
    EXPECT_EQ(out.selectionLevel, "object");
    for (const char* key : {"selected-vertices", "selected-edges", "selected-faces"}) {
        ASSERT_EQ(out.lists.count(key), 1u) << key;
        EXPECT_TRUE(out.lists.at(key).empty()) << key;
    }
    EXPECT_EQ(LastLine(run), Summary(in.verts.size(), in.Edges().size(), in.faces.size(), 0, 0, 0));
    // The bundled samples are closed, consistently oriented, their faces winding outwards.
    const Sidedness s = CheckSides(out);
    EXPECT_TRUE(s.consistent);
    EXPECT_TRUE(s.closed);
    EXPECT_GT(SignedVolume6(out), 0.0);

    // Reading what was written writes the same file again.
    const std::string again = ScratchPath("again");
    const ProgramRun second = Run({"--obj", OutObj(), "--out", again});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(ReadFileText(again + "/mesh.obj"), ReadFileText(OutObj()));
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleFileTest, ::testing::Values("torus.obj", "box_ngon.obj", "cylinder.obj", "cube_uv.obj"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             std::string n = i.param;
                             return n.substr(0, n.find('.'));
                         });

struct BuiltInCase {
    const char* name;
    const char* spec;
    size_t verts, edges, faces;
    bool closed;
    size_t maxDegree;
};

// Counts from each shape's construction: torus r x t; box n (6n^2 quads); cylinder s x r with
// two s-gon caps; grid w x h.
const BuiltInCase kBuiltIns[] = {
    {"TorusDefault", "torus", 24 * 12, 2 * 24 * 12, 24 * 12, true, 4},
    {"Torus", "torus:6,4", 24, 48, 24, true, 4},
    {"Box", "box:2", 26, 48, 24, true, 4},
    {"BoxOne", "box:1", 8, 12, 6, true, 4},
    {"Cylinder", "cylinder:5,2", 15, 25, 12, true, 5},
    {"Grid", "grid:3,2", 12, 17, 6, false, 4},
};

class BuiltInSampleTest : public MwhostTest, public ::testing::WithParamInterface<BuiltInCase> {};

TEST_P(BuiltInSampleTest, BuildsTheShape) {
    const BuiltInCase& c = GetParam();
    const ProgramRun run = Run({"--sample", c.spec, "--out", Out()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ObjData d = ReadObjData(OutObj());
    EXPECT_EQ(d.verts.size(), c.verts);
    EXPECT_EQ(d.faces.size(), c.faces);
    EXPECT_EQ(d.Edges().size(), c.edges);
    size_t maxDegree = 0;
    for (const auto& f : d.faces) maxDegree = std::max(maxDegree, f.size());
    EXPECT_EQ(maxDegree, c.maxDegree);
    const Sidedness s = CheckSides(d);
    EXPECT_TRUE(s.consistent);
    EXPECT_EQ(s.closed, c.closed);
    if (c.closed) {
        EXPECT_GT(SignedVolume6(d), 0.0);
    }
    EXPECT_EQ(LastLine(run), Summary(c.verts, c.edges, c.faces, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Shapes, BuiltInSampleTest, ::testing::ValuesIn(kBuiltIns),
                         [](const ::testing::TestParamInfo<BuiltInCase>& i) { return std::string(i.param.name); });

// Map seams as a file shows them: edges whose two faces give an end different texture indices.
size_t SeamCount(const ObjData& d) {
    // (a, b) directed side -> texture indices at a and b.
    std::map<std::pair<int, int>, std::pair<int, int>> sides;
    for (size_t f = 0; f < d.faces.size(); ++f)
        for (size_t k = 0; k < d.faces[f].size(); ++k) {
            const size_t k1 = (k + 1) % d.faces[f].size();
            sides[{d.faces[f][k], d.faces[f][k1]}] = {d.faceUvs[f][k], d.faceUvs[f][k1]};
        }
    size_t seams = 0;
    for (const auto& kv : sides) {
        const auto back = sides.find({kv.first.second, kv.first.first});
        if (back == sides.end() || kv.first.first > kv.first.second) continue;
        if (kv.second.first != back->second.second || kv.second.second != back->second.first) ++seams;
    }
    return seams;
}

struct SampleMapCase {
    const char* name;
    const char* spec;
    size_t uvs, seams;
};

// Seams from each layout: the torus's two wraps (4 + 6 edges); every cube edge (12, two mesh
// edges each at box:2); the cylinder's cap rims (2 x 5) with its one side seam (2 rows); the
// bundled cross-mapped cube's 7.
const SampleMapCase kSampleMaps[] = {
    {"Grid", "grid:3,2", 12, 0},
    {"Torus", "torus:6,4", 7 * 5, 4 + 6},
    {"Box", "box:2", 6 * 9, 12 * 2},
    {"Cylinder", "cylinder:5,2", 3 * 6 + 2 * 5, 2 * 5 + 2},
    {"CubeUvFile", "cube_uv.obj", 14, 7},
};

TEST_F(MwhostTest, SamplesCarryMapChannelOne) {
    for (const SampleMapCase& c : kSampleMaps) {
        SCOPED_TRACE(c.name);
        const std::string dir = ScratchPath(c.name);
        const std::string spec = c.spec;
        const bool file = spec.find(".obj") != std::string::npos;
        const ProgramRun run = Run({file ? "--obj" : "--sample", file ? SamplePath(spec) : spec, "--out", dir});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const ObjData d = ReadObjData(dir + "/mesh.obj");
        EXPECT_EQ(d.uvs.size(), c.uvs);
        EXPECT_EQ(SeamCount(d), c.seams);
        for (const Point2& uv : d.uvs) {
            EXPECT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f) << uv.x << "," << uv.y;
        }
        // Every face's map polygon winds like the face (positive area seen from outside).
        for (size_t f = 0; f < d.faces.size(); ++f) {
            double area = 0;
            const auto& t = d.faceUvs[f];
            for (size_t k = 0; k < t.size(); ++k) {
                ASSERT_GE(t[k], 0);
                const Point2& a = d.uvs[static_cast<size_t>(t[k])];
                const Point2& b = d.uvs[static_cast<size_t>(t[(k + 1) % t.size()])];
                area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
            }
            EXPECT_GT(area, 0.0) << "face " << f + 1;
        }
    }
    // The grid is planar: vertex (i, j) at (i / 3, j / 2).
    const ObjData grid = ReadObjData(ScratchPath("Grid/mesh.obj"));
    for (size_t f = 0; f < grid.faces.size(); ++f)
        for (size_t k = 0; k < grid.faces[f].size(); ++k) {
            const Point3& p = grid.verts[static_cast<size_t>(grid.faces[f][k])];
            const Point2& uv = grid.uvs[static_cast<size_t>(grid.faceUvs[f][k])];
            EXPECT_EQ(uv, Point2(p.x / 3.0f, p.y / 2.0f));
        }
}

TEST_F(MwhostTest, BuiltInBoxIsExactlySymmetric) {
    for (const char* spec : {"box:1", "box:3", "box:7"}) {
        SCOPED_TRACE(spec);
        const ProgramRun run = Run({"--sample", spec, "--out", Out()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const ObjData d = ReadObjData(OutObj());
        std::set<std::tuple<float, float, float>> points, mirrored;
        for (const Point3& p : d.verts) {
            points.emplace(p.x, p.y, p.z);
            mirrored.emplace(-p.x, -p.y, -p.z);
            EXPECT_LE(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 5.0f);
        }
        EXPECT_EQ(points, mirrored);
        EXPECT_EQ(points.count({5.0f, 5.0f, 5.0f}), 1u);
    }
}

// ---- selection on both kinds of edited object --------------------------------------------------

class EditedObjectRunTest : public MwhostTest, public ::testing::WithParamInterface<bool> {
protected:
    // The arguments with --modifier added for the modifier kind.
    ProgramRun RunKind(Args args) {
        if (GetParam()) args.push_back("--modifier");
        return Run(args);
    }
};

std::string KindName(const ::testing::TestParamInfo<bool>& i) { return i.param ? "EditPolyModifier" : "EditablePoly"; }

TEST_P(EditedObjectRunTest, TheModifyPanelShowsTheChosenKind) {
    const ProgramRun run = RunKind({"--sample", "grid:2,2", "-e", "print (modpanel.getcurrentobject())"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.OutLines().front(), GetParam() ? "Edit_Poly:Edit Poly" : "Editable_Poly:Editable Poly");
}

struct InitialSelectionCase {
    const char* name;
    const char* level;
    const char* select;
    const char* key;
    std::vector<int> expected;
};

TEST_P(EditedObjectRunTest, InitialSelectionIsWrittenAtItsLevel) {
    // grid:2,2 has 9 vertices, 12 edges, 4 faces.
    const InitialSelectionCase cases[] = {
        {"vertices", "vertex", "3,7-9", "selected-vertices", {3, 7, 8, 9}},
        {"edges in any order", "edge", "12,2,5,2", "selected-edges", {2, 5, 12}},
        {"all faces", "face", "all", "selected-faces", {1, 2, 3, 4}},
    };
    for (const InitialSelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunKind({"--sample", "grid:2,2", "--level", c.level, "--select", c.select, "--out", Out()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const ObjData d = ReadObjData(OutObj());
        EXPECT_EQ(d.selectionLevel, c.level);
        EXPECT_EQ(d.lists.at(c.key), c.expected);
        const size_t n = c.expected.size();
        const std::string level = c.level;
        EXPECT_EQ(LastLine(run), Summary(9, 12, 4, level == "vertex" ? n : 0, level == "edge" ? n : 0,
                                         level == "face" ? n : 0));
    }
}

TEST_P(EditedObjectRunTest, ScriptedLoopShowsInTheFileAndTheSummary) {
    // A 4 x 4 grid: edge 1 runs from vertex 1 (0,0) to vertex 2 (1,0); its loop is the bottom
    // border, the 4 edges along y = 0.
    const ProgramRun run = RunKind({"--sample", "grid:4,4", "--level", "edge", "--select", "1", "-e",
                                    "MeshWLoop false", "--out", Out()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ObjData d = ReadObjData(OutObj());
    const auto edges = d.Edges();
    const std::vector<int>& sel = d.lists.at("selected-edges");
    ASSERT_EQ(sel.size(), 4u);
    for (int n : sel) {
        const auto& e = edges[static_cast<size_t>(n - 1)];
        EXPECT_EQ(d.verts[static_cast<size_t>(e.first)].y, 0.0f) << "edge " << n;
        EXPECT_EQ(d.verts[static_cast<size_t>(e.second)].y, 0.0f) << "edge " << n;
    }
    EXPECT_EQ(LastLine(run), Summary(25, 40, 16, 0, 4, 0));
}

TEST_P(EditedObjectRunTest, ListenerTextComesBeforeTheSummary) {
    const std::string script = ScratchPath("s.ms");
    WriteFileText(script, "print 6\nformat \"% faces\\n\" (polyop.getNumFaces $)\n");
    // polyop reads the Editable Poly under the modifier too.
    const ProgramRun run = RunKind({"--sample", "grid:2,3", script, "-e", "print \"second\""});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.OutLines(), (std::vector<std::string>{"6", "6 faces", "\"second\"", Summary(12, 17, 6, 0, 0, 0)}));
}

// Undo: each top-level statement that changed something is one step.
TEST_P(EditedObjectRunTest, UndoStepsBackOneStatementAtATime) {
    const std::string torus = SamplePath("torus.obj");
    const Args base = {"--obj", torus, "--level", "edge", "--select", "1"};
    auto edgesAfter = [&](const Args& extra, const std::string& dir) {
        Args args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("--out");
        args.push_back(ScratchPath(dir));
        const ProgramRun run = RunKind(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadObjData(ScratchPath(dir + "/mesh.obj")).lists["selected-edges"];
    };
    const Args loopThenRing = {"-e", "MeshWLoop false; print 1", "-e", "MeshWRing()"};
    const std::vector<int> start = edgesAfter({}, "start");
    const std::vector<int> loop = edgesAfter({"-e", "MeshWLoop false"}, "loop");
    const std::vector<int> all = edgesAfter(loopThenRing, "all");
    ASSERT_EQ(start, std::vector<int>{1});
    ASSERT_GT(loop.size(), start.size());
    ASSERT_GT(all.size(), loop.size());

    struct Case {
        const char* undo;
        const std::vector<int>* expected;
    };
    const Case cases[] = {{"0", &all}, {"1", &loop}, {"2", &start}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("--undo ") + c.undo);
        Args extra = loopThenRing;
        extra.push_back("--undo");
        extra.push_back(c.undo);
        EXPECT_EQ(edgesAfter(extra, std::string("undo") + c.undo), *c.expected);
    }

    Args tooMany = base;
    tooMany.insert(tooMany.end(), loopThenRing.begin(), loopThenRing.end());
    tooMany.insert(tooMany.end(), {"--undo", "3", "--out", Out()});
    const ProgramRun run = RunKind(tooMany);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("--undo 3: only 2 steps to undo"), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(OutObj()));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, EditedObjectRunTest, ::testing::Bool(), KindName);

// ---- the bundled scripts ----------------------------------------------------------------------

struct BundledScriptCase {
    const char* name;
    Args args;                  // mesh and selection options, before the script
    const char* script;
    const char* printed;        // a line the script prints
    // The mesh's faces keep the triangulation that a reader of the written file works out from
    // the positions (see ShapeLoop).
    bool fileKeepsTriangles = true;
};

class BundledScriptTest : public MwhostTest, public ::testing::WithParamInterface<BundledScriptCase> {};

TEST_P(BundledScriptTest, RunsOnItsSampleOnBothKinds) {
    const BundledScriptCase& c = GetParam();
    std::string objects[2];
    for (int kind = 0; kind < 2; ++kind) {
        Args args = c.args;
        args.push_back(SamplePath(c.script));
        const std::string dir = ScratchPath(kind ? "modifier" : "poly");
        args.insert(args.end(), {"--out", dir});
        if (kind) args.push_back("--modifier");
        const ProgramRun run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        EXPECT_EQ(run.err, "");
        const auto lines = run.OutLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.printed), lines.end()) << run.out;
        objects[kind] = ReadFileText(dir + "/mesh.obj");
    }
    // Both kinds of edited object end with the same mesh and selection.
    EXPECT_EQ(objects[0], objects[1]);
}

// viewport.png shows the script's result, on both kinds of edited object: exactly what a redraw
// asked for at the end shows, and the picture a redraw makes of the mesh written beside it with
// its level, selection and hidden elements.
TEST_P(BundledScriptTest, ViewportShowsTheResult) {
    const BundledScriptCase& c = GetParam();
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind ? "modifier" : "editable poly");
        Args args = c.args;
        args.push_back(SamplePath(c.script));
        if (kind) args.push_back("--modifier");
        const std::string dir = ScratchPath(kind ? "modifier" : "poly");
        const std::string redrawn = dir + "-redrawn";
        for (const bool redraw : {false, true}) {
            Args run = args;
            if (redraw) run.insert(run.end(), {"-e", "redrawViews()"});
            run.insert(run.end(), {"--out", redraw ? redrawn : dir});
            const ProgramRun ran = Run(run);
            ASSERT_EQ(ran.exitCode, 0) << ran.err << ran.out;
        }
        const RgbPicture shown = ReadPngPicture(dir + "/viewport.png");
        ASSERT_GT(shown.width, 0);
        const RgbPicture atEnd = ReadPngPicture(redrawn + "/viewport.png");
        EXPECT_TRUE(shown == atEnd) << DifferingPixels(shown, atEnd) << " pixels differ";
        if (!c.fileKeepsTriangles) continue;
        const RgbPicture fresh = FreshViewportPicture(args, dir + "/mesh.obj");
        EXPECT_TRUE(shown == fresh) << DifferingPixels(shown, fresh) << " pixels differ";
    }
}

// The printed lines follow from each sample's shape: the torus has 12 x 8 quads, so an edge loop
// around the ring has 12 edges and the rings through it make 12 x 8; the box's middle belt has
// 8 edges; the cylinder has two caps; the 12 x 12 grid's 264 inner edges each become the diagonal
// of a turned quad, beside 48 border triangles.
const BundledScriptCase kBundled[] = {
    {"Tour", {"--obj", SamplePath("torus.obj"), "--level", "edge", "--select", "1"}, "tour.ms",
     "whole rings through the loop: 96 edges"},
    {"GrowShrink", {"--obj", SamplePath("torus.obj"), "--level", "edge", "--select", "1"}, "grow_shrink.ms",
     "loop grown twice: 5 edges"},
    {"Patterns", {"--sample", "grid:9,9", "--level", "face", "--select", "41"}, "patterns.ms", "dots: 4 faces"},
    // Laying the belt on a circle bends the box's n-gons, which keep the triangulation they were
    // built with (the one rays and picks see); a reader of the written file triangulates them
    // anew from the bent positions.
    {"ShapeLoop", {"--obj", SamplePath("box_ngon.obj"), "--level", "edge", "--select", "14"}, "shape_loop.ms",
     "belt: 8 edges", false},
    {"Topology", {"--obj", SamplePath("cylinder.obj")}, "topology.ms",
     "faces of more than 4 sides (the caps): 2"},
    // The stroke crosses the grid's rows 4 and 5 from x = 1.25 to 8.75 (53 pixels to a unit).
    {"Stroke",
     {"--sample", "grid:10,10", "--camera-ortho", "12", "--camera-eye", "5,4.999,10", "--camera-target", "5,5,0",
      "--events", SamplePath("stroke.events")},
     "stroke.ms", "faces under the stroke: #{42, 49, 54, 56..57}"},
    // The drag slides the middle loop 21/45 of the way down to the row below (the camera shows
    // one row as 45 pixels; the release is 22 pixels below the anchor).
    {"Slide",
     {"--sample", "grid:6,4", "--level", "edge", "--select", "21,24,26,28,30,32", "--camera-eye", "3,-6,8",
      "--camera-target", "3,2,0", "--camera-ortho", "10", "--events", SamplePath("slide.events")},
     "slide.ms", "loop middle now at [3.0,1.53333,0.0]"},
    {"Generators", {"--sample", "grid:12,12", "--seed", "5"}, "generators.ms", "turned: 312 faces"},
    // Whole strips merged first, so the crosses and the simplification find long planks between
    // the strips of quads left.
    {"Planks", {"--sample", "grid:16,16", "--seed", "3"}, "planks.ms", "crosses: 22 edges removed"},
    // Picks under cursor positions on the 4 x 4 grid seen from straight above, then cuts, connects,
    // deletes and drags: 25 + 1 cut - 1 corner left alone by the deleted face + 1 dragged vertex.
    {"Drawing", {"--sample", "grid:4,4", "--level", "edge", "--camera-ortho", "8", "--camera-eye", "2,1.999,10",
                 "--camera-target", "2,2,0"}, "drawing.ms", "dragged out: #{26}"},
    {"Picture", {"--obj", SamplePath("torus.obj"), "--level", "edge", "--select", "1", "--view-size", "320x240"},
     "picture.ms", "selected for the picture: 96 edges"},
    {"Bakes",
     {"--sample", "torus:48,24", "--level", "face", "--select", "1-240", "-e",
      "global tilesImage = \"" + SamplePath("tiles.png") + "\""},
     "bakes.ms", "baked: density, cavity, dust, subsurface, selection and texture wrap"},
    // Rays from above hit the 4 x 4 grid's front; the row of nine meets it at x = 0.5 .. 3.5.
    {"Rays", {"--sample", "grid:4,4"}, "rays.ms", "rays across the grid that hit: 4 of 9"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, BundledScriptTest, ::testing::ValuesIn(kBundled),
                         [](const ::testing::TestParamInfo<BundledScriptCase>& i) { return std::string(i.param.name); });

// ---- cursor and events ----------------------------------------------------------------------

TEST_F(MwhostTest, CursorOptionAndScriptsPlaceTheCursor) {
    const ProgramRun run = Run({"--sample", "grid", "--cursor", "5,-6", "-e", "print mouse.pos", "-e",
                                "hostSetCursor [70, 80]; print mouse.pos"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = run.OutLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[5.0,-6.0]");
    EXPECT_EQ(lines[1], "[70.0,80.0]");
    // Without the option the cursor starts at the client origin.
    const ProgramRun plain = Run({"--sample", "grid", "-e", "print mouse.pos"});
    EXPECT_EQ(plain.OutLines().front(), "[0.0,0.0]");
}

// A callback that prints each event with the cursor and the modifier keys and goes on, except
// that the second #mousePoint ends the tracking.
const char kTrackScript[] =
    "global points = 0\n"
    "fn track ev shift ctrl alt = (\n"
    "  format \"% % % % %\\n\" ev mouse.pos shift ctrl alt\n"
    "  if ev == #mousePoint do points = points + 1\n"
    "  if points == 2 then #stop else #continue\n"
    ")\n"
    "MWStartTrack track\n"
    "print \"after\"\n";

struct TrackCase {
    const char* name;
    const char* events;
    int exitCode;
    std::vector<std::string> lines;  // standard output before the summary
};

const TrackCase kTracks[] = {
    {"StrokeEndsAtTheRelease", "move 1 2\nldown 3 4 shift\nmove 5 6 ctrl alt\nlup 7 8\nmove 9 9\n", 0,
     {"#freeMove [1.0,2.0] false false false", "#mousePoint [3.0,4.0] true false false",
      "#mouseMove [5.0,6.0] false true true", "#mousePoint [7.0,8.0] false false false", "\"after\""}},
    // Escape released ends the tracking without a callback; the right button aborts.
    {"EscapeEndsTracking", "ldown 3 4\nrdown 5 5\nkey escape\nmove 1 1\n", 0,
     {"#mousePoint [3.0,4.0] false false false", "#mouseAbort [5.0,5.0] false false false", "\"after\""}},
    // Messages that run out while tracking read as a quit: the host's interrupt stops the script.
    {"RunningOutInterrupts", "move 10 10\n", 1, {"#freeMove [10.0,10.0] false false false", "-- ** interrupted **"}},
    {"QuitInterrupts", "quit 4\nmove 10 10\n", 1, {"-- ** interrupted **"}},
};

class TrackEventsTest : public MwhostTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(TrackEventsTest, EventsDriveTheTrackedCallback) {
    const TrackCase& c = GetParam();
    WriteFileText(ScratchPath("track.ms"), kTrackScript);
    WriteFileText(ScratchPath("track.events"), c.events);
    const ProgramRun run = Run({"--sample", "grid", ScratchPath("track.ms"), "--events", ScratchPath("track.events"),
                                "--out", Out()});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    std::vector<std::string> lines = run.OutLines();
    if (c.exitCode == 0) {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().compare(0, 5, "mesh:"), 0);
        lines.pop_back();
        while (!lines.empty() && lines.back().compare(0, 6, "wrote ") == 0) lines.pop_back();
        EXPECT_TRUE(FileExists(OutObj()));
    } else {
        EXPECT_NE(run.err.find("script error in: MWStartTrack track"), std::string::npos) << run.err;
        EXPECT_FALSE(FileExists(OutObj()));
    }
    EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackEventsTest, ::testing::ValuesIn(kTracks),
                         [](const ::testing::TestParamInfo<TrackCase>& i) { return std::string(i.param.name); });

TEST_F(MwhostTest, EventsNoLoopTakesAreReported) {
    WriteFileText(ScratchPath("e.events"), "move 1 1\nmove 2 2\n");
    const ProgramRun run = Run({"--sample", "grid", "--events", ScratchPath("e.events"), "-e", "print 1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("warning: 2 queued event messages were left unread"), std::string::npos) << run.err;
}

// ---- interrupt and time limit ---------------------------------------------------------------

// Each script prints "running" in a statement of its own before the one that runs on, so a
// Ctrl+C sent once it shows finds a statement to stop.
struct InterruptCase {
    const char* name;
    Args args;          // script options; "@" stands for the scratch folder
    bool ctrlC;         // Ctrl+C once "running" is printed, else the --timeout in the arguments
    const char* cause;  // expected in standard error
};

// A callback that never returns: the tracking loop absorbs the interrupt raised inside it, and
// the next check after the loop raises it again.
const char kStuckCallback[] =
    "print \"running\"\nfn stuck ev shift ctrl alt = (while true do (); #continue)\nMWStartTrack stuck\nprint \"after\"\n";

const InterruptCase kInterrupts[] = {
    {"WhileLoopTimeout", {"-e", "print \"running\"\nMeshWLoop false; while true do ()", "--timeout", "0.3"}, false,
     "the --timeout of 0.3 s ran out; nothing was written"},
    {"HugeBitArrayTimeout", {"-e", "print \"running\"\nb = #{1..2147483647}", "--timeout", "1"}, false,
     "the --timeout of 1 s ran out"},
    {"WhileLoopCtrlC", {"-e", "print \"running\"\nMeshWLoop false; while true do ()"}, true, "interrupted (Ctrl+C)"},
    {"HugeBitArrayCtrlC", {"-e", "print \"running\"\nfor i in #{1..2147483647} do ()"}, true,
     "interrupted (Ctrl+C)"},
    {"StuckTrackingCallback", {"@/stuck.ms", "--events", "@/stuck.events", "--timeout", "0.3"},
     false, "the --timeout of 0.3 s ran out"},
    // Tool loops whose length the caller gives: sweeps over no vertex, and Tatter's relaxation.
    {"RelaxSweepsTimeout", {"-e", "print \"running\"\nMeshWTopoRelax 2147483647", "--timeout", "0.3"}, false,
     "the --timeout of 0.3 s ran out"},
    {"TatterRelaxCtrlC", {"-e", "print \"running\"\nMeshWTopoTatter false 1 1 2147483647"}, true,
     "interrupted (Ctrl+C)"},
};

class InterruptTest : public MwhostTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptTest, StopsTheStatementWritesNothingAndExits130) {
    const InterruptCase& c = GetParam();
    WriteFileText(ScratchPath("stuck.ms"), kStuckCallback);
    WriteFileText(ScratchPath("stuck.events"), "move 5 5\nmove 6 6\n");
    Args args = {"--sample", "grid", "--level", "edge", "--select", "1"};
    for (std::string a : c.args) {
        if (!a.empty() && a[0] == '@') a = Scratch() + a.substr(1);
        args.push_back(a);
    }
    args.insert(args.end(), {"--out", Out()});
    const ProgramRun run = RunMwhost(args, Scratch(), c.ctrlC ? "running" : "");
    EXPECT_EQ(run.exitCode, 130) << run.err;
    const auto lines = run.OutLines();
    EXPECT_EQ(lines.front(), "\"running\"");
    // The listener says so; the run stops there, without a summary.
    EXPECT_EQ(lines.back(), "-- ** interrupted **") << run.out;
    EXPECT_EQ(run.out.find("\"after\""), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(std::string("mwhost: ") + (c.ctrlC ? "" : "interrupted: ") + c.cause), std::string::npos)
        << run.err;
    EXPECT_FALSE(FileExists(Out()));
}

INSTANTIATE_TEST_SUITE_P(Cases, InterruptTest, ::testing::ValuesIn(kInterrupts),
                         [](const ::testing::TestParamInfo<InterruptCase>& i) { return std::string(i.param.name); });

TEST_F(MwhostTest, AScriptThatEndsInTimeIsNotInterrupted) {
    const ProgramRun run = Run({"--sample", "grid", "-e", "for i = 1 to 1000 do ()", "--timeout", "60", "--out", Out()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(FileExists(OutObj()));
}

// ---- the viewport picture ---------------------------------------------------------------------

// Writes a W x H PNG whose pixel (x, y) is (40 x, 30 y, 200).
void WriteGradientPng(const std::string& path, int w, int h) {
    BitmapInfo info(w, h, kBitmapType32);
    Bitmap* bm = TheManager->CreateHostBitmap(info);
    ASSERT_NE(bm, nullptr);
    for (int y = 0; y < h; ++y) {
        std::vector<BMM_Color_64> row;
        for (int x = 0; x < w; ++x)
            row.emplace_back(static_cast<unsigned short>(40 * x * 257), static_cast<unsigned short>(30 * y * 257),
                             static_cast<unsigned short>(200 * 257), 65535);
        ASSERT_EQ(bm->PutPixels(0, y, w, row.data()), 1);
    }
    ASSERT_TRUE(HostCtlSaveBitmapPng(bm, path));
    bm->DeleteThis();
}

// The drawing sample on both kinds of object: each pick names the element under its cursor
// position, and the edits follow from them (the cut at the picked edge's fraction, the picked
// face gone with its lone corner, the dragged vertex numbered after that), written out with the
// viewport picture.
TEST_F(MwhostTest, DrawingSamplePicksUnderTheCursorAndEdits) {
    for (const bool modifier : {false, true}) {
        SCOPED_TRACE(modifier ? "modifier" : "editable poly");
        Args args = {"--sample", "grid:4,4", "--level", "edge", "--camera-ortho", "8", "--camera-eye", "2,1.999,10",
                     "--camera-target", "2,2,0", SamplePath("drawing.ms"), "--out", Out()};
        if (modifier) args.push_back("--modifier");
        const ProgramRun run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        const auto lines = run.OutLines();
        for (const char* line : {"vertex under the cursor: 14.0 at 4.0 pixels", "edge under the cursor: 29.0 at 0.75",
                                 "new vertex 26: [2.25,3.0,0.0]", "new edges: #{42}", "face under the cursor: 4",
                                 "dragged out: #{26}"})
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << run.out;
        const ObjData obj = ReadObjData(Out() + "/mesh.obj");
        EXPECT_EQ(obj.verts.size(), 26u);
        EXPECT_EQ(obj.faces.size(), 17u);
        EXPECT_EQ(ReadPngPicture(Out() + "/viewport.png").width, 640);
    }
}

TEST_F(MwhostTest, ViewportPictureHasTheViewSizeAndTheBackground) {
    struct Case {
        const char* name;
        Args args;
        int width, height;
    };
    const Case cases[] = {
        {"Default", {}, 640, 480},
        {"ViewSize", {"--view-size", "64x48"}, 64, 48},
        {"ViewportOption", {"--viewport", "30x20"}, 30, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Args args = {"--sample", "box", "--out", Out()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("wrote " + Out() + "/viewport.png\n"), std::string::npos) << run.out;
        const RgbPicture p = ReadPngPicture(Out() + "/viewport.png");
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        // The corners lie outside the framed mesh: the host's grey background.
        for (const auto& xy : {std::make_pair(0, 0), std::make_pair(c.width - 1, c.height - 1)})
            EXPECT_EQ(p.At(xy.first, xy.second), (std::vector<int>{96, 96, 96}));
    }

    // A background image of the view size shows as it is; another size is resized to fit.
    WriteGradientPng(ScratchPath("bg.png"), 6, 5);
    for (const char* size : {"6x5", "12x10"}) {
        SCOPED_TRACE(size);
        const ProgramRun run = Run({"--sample", "box", "--background", ScratchPath("bg.png"), "--view-size", size, "--out", Out()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const RgbPicture p = ReadPngPicture(Out() + "/viewport.png");
        ASSERT_EQ(p.width, std::string(size) == "6x5" ? 6 : 12);
        EXPECT_EQ(p.At(0, 0), (std::vector<int>{0, 0, 200}));
        const std::vector<int> far = p.At(p.width - 1, p.height - 1);
        EXPECT_NEAR(far[0], 200, 20);
        EXPECT_NEAR(far[1], 120, 15);
        EXPECT_EQ(far[2], 200);
    }
}

// viewport.png shows the scene as the host draws it: the 4 x 4 grid seen from straight above at
// 80 pixels to a unit (world (x, y) at client pixel (320 + 80 (x - 2), 240 - 80 (y - 2))), face 6
// (the cell from (1, 1) to (2, 2)) selected. Just inside each corner of that cell the selection
// colour, just inside the corners of the unselected cell (2, 1) the face colour, the wire on the
// shared corners, the background beyond the grid; on both kinds of edited object.
TEST_F(MwhostTest, ViewportPictureShowsTheSceneAtTheProjectedCorners) {
    const auto pixel = [](float x, float y) {
        return std::make_pair(static_cast<int>(std::lround(320 + 80 * (x - 2))),
                              static_cast<int>(std::lround(240 - 80 * (y - 2))));
    };
    const std::vector<int> face(kHostCtlSceneFaceColor, kHostCtlSceneFaceColor + 3);
    const std::vector<int> selected(kHostCtlSceneSelectionColor, kHostCtlSceneSelectionColor + 3);
    const std::vector<int> wire(kHostCtlSceneWireColor, kHostCtlSceneWireColor + 3);
    for (const bool modifier : {false, true}) {
        SCOPED_TRACE(modifier ? "modifier" : "editable poly");
        Args args = {"--sample", "grid:4,4", "--level", "face", "--select", "6", "--camera-ortho", "8",
                     "--camera-eye", "2,1.999,10", "--camera-target", "2,2,0", "-e", "redrawViews()", "--out", Out()};
        if (modifier) args.push_back("--modifier");
        const ProgramRun run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        const RgbPicture p = ReadPngPicture(Out() + "/viewport.png");
        ASSERT_EQ(p.width, 640);
        ASSERT_EQ(p.height, 480);
        struct Cell {
            float x0, y0;
            const std::vector<int>* colour;
        };
        for (const Cell& c : {Cell{1, 1, &selected}, Cell{2, 1, &face}}) {
            for (const auto& corner : {std::make_pair(0, 0), std::make_pair(1, 0), std::make_pair(1, 1), std::make_pair(0, 1)}) {
                const auto at = pixel(c.x0 + corner.first, c.y0 + corner.second);
                // Six pixels from the corner towards the cell's middle.
                const int x = at.first + (corner.first ? -6 : 6);
                const int y = at.second + (corner.second ? 6 : -6);
                EXPECT_EQ(p.At(x, y), *c.colour) << "cell " << c.x0 << "," << c.y0 << " pixel " << x << "," << y;
            }
        }
        for (const auto& corner : {std::make_pair(1.0f, 1.0f), std::make_pair(2.0f, 2.0f), std::make_pair(3.0f, 1.0f)}) {
            const auto at = pixel(corner.first, corner.second);
            EXPECT_EQ(p.At(at.first, at.second), wire) << at.first << "," << at.second;
        }
        EXPECT_EQ(p.At(20, 20), (std::vector<int>{96, 96, 96}));
        EXPECT_EQ(p.At(pixel(4.5f, 2).first, pixel(4.5f, 2).second), (std::vector<int>{96, 96, 96}));
    }
}

// The slide sample writes the slid mesh (the middle row at y = 2 - 21/45) and the viewport.
TEST_F(MwhostTest, SlideSampleWritesTheSlidMeshAndTheViewport) {
    const ProgramRun run = Run({"--sample", "grid:6,4", "--level", "edge", "--select", "21,24,26,28,30,32",
                                "--camera-eye", "3,-6,8", "--camera-target", "3,2,0", "--camera-ortho", "10",
                                SamplePath("slide.ms"), "--events", SamplePath("slide.events"), "--out", Out()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const RgbPicture p = ReadPngPicture(Out() + "/viewport.png");
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    std::istringstream obj(ReadFileText(OutObj()));
    int middleRow = 0;
    for (std::string line; std::getline(obj, line);)
        if (line.rfind("v ", 0) == 0 && line.find(" 1.5333333 ") != std::string::npos) ++middleRow;
    EXPECT_EQ(middleRow, 7);
}

// ---- errors ---------------------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    Args args;           // "@" in an argument stands for the scratch folder
    int exitCode;
    const char* message; // expected in standard error
};

const char kBadObj[] = "v 0 0 0\nv 1 0 0\nv 0 1 zz\nf 1 2 3\n";
const char kOutOfRangeObj[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n";
const char kFailingScript[] = "print 1\n\nMeshWNoSuchTool 2\nprint 3\n";

const ErrorCase kErrors[] = {
    {"MissingObj", {"--obj", "@/none.obj"}, 1, "@/none.obj: No such file or directory"},
    {"BadObjLine", {"--obj", "@/bad.obj"}, 1, "@/bad.obj:3: vertex coordinate \"zz\" is not a number"},
    {"ObjIndexOutOfRange", {"--obj", "@/range.obj"}, 1, "@/range.obj:4: vertex index 9 is past the last vertex"},
    {"ScriptError", {"--sample", "grid:2,2", "-e", "print 1; MeshWLoop \"x\""}, 1,
     "-e:1: script error in: MeshWLoop \"x\"\n  -- Runtime error: Unable to convert: \"x\" to type: Boolean"},
    {"UnknownFunction", {"--sample", "grid:2,2", "@/fail.ms"}, 1,
     "@/fail.ms:3: script error in: MeshWNoSuchTool 2\n  -- Runtime error: Unknown name: MeshWNoSuchTool"},
    {"SyntaxError", {"--sample", "grid:2,2", "-e", "MeshWLoop ("}, 1, "-e: syntax error, nothing was run\n  -- Syntax error"},
    {"MissingScript", {"--sample", "grid:2,2", "@/none.ms"}, 1, "@/none.ms: No such file or directory"},
    {"UnknownOption", {"--sample", "grid:2,2", "--frobnicate"}, 2, "unknown option --frobnicate"},
    {"MissingValue", {"--sample", "grid:2,2", "--level"}, 2, "option --level needs a value"},
    {"BadLevel", {"--sample", "grid:2,2", "--level", "corner"}, 2, "option --level: expected object, vertex, edge or face"},
    {"SelectOutOfRange", {"--sample", "grid:1,1", "--level", "face", "--select", "1,2"}, 1,
     "--select: selection index 2 is out of range 1..1"},
    {"BadSelectItem", {"--sample", "grid:1,1", "--level", "vertex", "--select", "3-1"}, 1, "--select: bad selection item \"3-1\""},
    {"SelectWithoutLevel", {"--sample", "grid:1,1", "--select", "1"}, 2, "--select needs --level"},
    {"UnknownSample", {"--sample", "teapot"}, 1, "unknown sample \"teapot\""},
    {"BadSampleSize", {"--sample", "torus:2,8"}, 1, "sample \"torus:2,8\": size 1 must be 3..4096"},
    {"ObjAndSample", {"--sample", "grid", "--obj", "@/bad.obj"}, 2, "give either --obj or --sample, not both"},
    {"ScriptWithoutMesh", {"-e", "print 1"}, 2, "no mesh: give --obj FILE or --sample NAME"},
    {"NothingToDo", {}, 2, "nothing to do"},
    {"BadUndoCount", {"--sample", "grid", "--undo", "-1"}, 2, "option --undo: expected a number of steps"},
    {"NotAPlugin", {"--dlx", "@/bad.obj", "--info"}, 1, "cannot load the plug-in"},
    {"BadCameraEye", {"--sample", "grid", "--camera-eye", "1,2"}, 2, "option --camera-eye: expected X,Y,Z, got \"1,2\""},
    {"BadFieldOfView", {"--sample", "grid", "--camera-fov", "180"}, 2, "option --camera-fov: expected degrees between 0 and 180"},
    {"BadViewport", {"--sample", "grid", "--viewport", "0x10"}, 2, "option --viewport: expected WIDTHxHEIGHT, each 1..8192"},
    {"OutputFolderIsAFile", {"--sample", "grid", "--out", "@/bad.obj"}, 1, "@/bad.obj: cannot create the output folder"},
    {"BadEventLine", {"--sample", "grid", "--events", "@/bad.events", "-e", "print 1"}, 1,
     "@/bad.events:2: unknown event \"click\""},
    {"MissingEventFile", {"--sample", "grid", "--events", "@/none.events"}, 1, "@/none.events: No such file or directory"},
    {"EventsWithoutMesh", {"--events", "@/bad.events"}, 2, "no mesh: give --obj FILE or --sample NAME"},
    {"BadCursor", {"--sample", "grid", "--cursor", "3"}, 2, "option --cursor: expected X,Y, whole client pixels"},
    {"CursorOutOfRange", {"--sample", "grid", "--cursor", "1,40000"}, 2, "option --cursor: expected X,Y"},
    {"UnreadableBackground", {"--sample", "grid", "--background", "@/fail.ms"}, 1, "--background: @/fail.ms: not a readable image"},
    {"MissingBackground", {"--sample", "grid", "--background", "@/none.png"}, 1,
     "--background: @/none.png: No such file or directory"},
    {"BackgroundIsAFolder", {"--sample", "grid", "--background", "@"}, 1, "--background: @: not a regular file"},
    {"BadTimeout", {"--sample", "grid", "--timeout", "0"}, 2, "option --timeout: expected seconds above 0"},
    {"WordTimeout", {"--sample", "grid", "--timeout", "soon"}, 2, "option --timeout: expected seconds above 0"},
    {"BadViewSize", {"--sample", "grid", "--view-size", "10"}, 2, "option --view-size: expected WIDTHxHEIGHT"},
    {"BadCursorScript", {"--sample", "grid", "-e", "hostSetCursor 3"}, 1,
     "-e:1: script error in: hostSetCursor 3\n  -- Runtime error: Unable to convert: 3 to type: Point2"},
};

class MwhostErrorTest : public MwhostTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(MwhostErrorTest, FailsClearlyAndWritesNothing) {
    const ErrorCase& c = GetParam();
    WriteFileText(ScratchPath("bad.obj"), kBadObj);
    WriteFileText(ScratchPath("range.obj"), kOutOfRangeObj);
    WriteFileText(ScratchPath("fail.ms"), kFailingScript);
    WriteFileText(ScratchPath("bad.events"), "move 1 1\nclick 2 2\n");
    auto expand = [&](std::string s) {
        for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at + Scratch().size()))
            s.replace(at, 1, Scratch());
        return s;
    };
    Args args;
    for (const std::string& a : c.args) args.push_back(expand(a));
    // Runs that reach the scene are asked to write their output; none may.
    const bool hasMesh = std::find(args.begin(), args.end(), "--sample") != args.end() ||
                         std::find(args.begin(), args.end(), "--obj") != args.end();
    if (hasMesh && std::find(args.begin(), args.end(), "--out") == args.end()) args.insert(args.end(), {"--out", Out()});
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find("mwhost: " + expand(c.message)), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(OutObj()));
    EXPECT_EQ(run.out.find("mesh: "), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, MwhostErrorTest, ::testing::ValuesIn(kErrors),
                         [](const ::testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

TEST_F(MwhostTest, FailingStatementStopsTheScriptAfterItsListenerOutput) {
    WriteFileText(ScratchPath("fail.ms"), kFailingScript);
    const ProgramRun run = Run({"--sample", "grid:2,2", ScratchPath("fail.ms")});
    EXPECT_EQ(run.exitCode, 1);
    // The first statement printed; the one after the failure never ran.
    EXPECT_EQ(run.OutLines(), (std::vector<std::string>{"1", "-- Runtime error: Unknown name: MeshWNoSuchTool"}));
}

TEST_F(MwhostTest, HelpListsTheOptions) {
    const ProgramRun run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--dlx", "--info", "--list", "--obj", "--sample", "--modifier", "--level", "--select",
                               "--script", "-e", "--undo", "--out", "--camera-eye", "--cursor", "--events", "--view-size",
                               "--background", "--timeout"})
        EXPECT_NE(run.out.find(std::string("  ") + option + " "), std::string::npos) << option;
}

}  // namespace
