/*
 * Starts programs and captures what they print, reads OBJ files back as plain lists, and makes
 * pictures that tests can compare. RunMwhost goes through RunProgram, which sends the child's
 * output to two files in the scratch folder and reads them once the child has ended. ReadObjData
 * parses the text itself instead of calling ReadObjMesh, so a written file can be checked apart
 * from that reader. FreshViewportPicture needs both: geometry from ReadObjMesh, and level,
 * selection and hiding from ReadObjData. The host's state is shared by the whole process, so code
 * that builds a scene resets it before and after.
 */
#include "tests/app/mwhost_testing.h"

#include "app/mwhost/camera.h"
#include "app/mwhost/obj_file.h"
#include "app/mwhost/options.h"
#include "app/mwhost/picture.h"
#include "app/mwhost/samples.h"
#include "host/bitmap/bitmap.h"
#include "host/mesh/mnmesh.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// POSIX leaves this declaration to the program. It is passed on so that the child gets the same
// environment as the test.
extern char** environ;

// A final newline adds no empty line: "a\nb\n" gives two lines, while "a\n\n" gives "a" and an
// empty one.
std::vector<std::string> ProgramRun::OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Blocks until the program ends, with no time limit. The capture files have fixed names, so runs
// that share a scratch folder must follow one another. If the program cannot start, the test fails
// and the result keeps its exit code of -1.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                      const std::string& interruptAfter) {
    ProgramRun run;
    const std::string outPath = scratch + "/.stdout", errPath = scratch + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, so `all` must not change between here and the
    // spawn. The closing null marks the end of the arguments.
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself and does not report through errno, hence
    // strerror(spawned).
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        return run;
    }
    int status = 0;
    bool done = false;
    if (!interruptAfter.empty()) {
        // Waits for the text (the program has then set up its handler and is running the script),
        // then interrupts it once.
        while (!done) {
            // WNOHANG returns 0 while the child runs. Once it returns the pid, the child is reaped
            // and cannot be waited for again, so `done` skips the wait below.
            const pid_t got = waitpid(pid, &status, WNOHANG);
            if (got == pid) {
                done = true;
                ADD_FAILURE() << program << " ended before it printed \"" << interruptAfter << "\"";
                break;
            }
            // The whole file is read again each round, so text that arrives in several writes is
            // still found. Output that the program has not yet flushed is not seen.
            if (ReadFileText(outPath).find(interruptAfter) != std::string::npos) {
                kill(pid, SIGINT);
                break;
            }
            usleep(10000);
        }
    }
    // A signal handled in the test process can cut the wait short with EINTR; the child is then
    // still to be reaped, so the wait is repeated.
    while (!done && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by SIGINT (2) gives 130; one that handles the signal and exits gives its own
    // status.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadFileText(outPath);
    run.err = ReadFileText(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

// Faces {0,1,2} and {1,0,3} give (0,1), (1,2), (2,0), (0,3), (3,1). The second face's side 1-0 has
// the same sorted key as 0-1 and is dropped, so each edge keeps the direction of its first use.
std::vector<std::pair<int, int>> ObjData::Edges() const {
    std::vector<std::pair<int, int>> edges;
    std::map<std::pair<int, int>, int> seen;
    for (const auto& f : faces)
        for (size_t k = 0; k < f.size(); ++k) {
            const int a = f[k], b = f[(k + 1) % f.size()];
            const std::pair<int, int> key(std::min(a, b), std::max(a, b));
            if (seen.emplace(key, static_cast<int>(edges.size())).second) edges.emplace_back(a, b);
        }
    return edges;
}

// Does no error checking, and expects positive indices, since relative ones are not resolved. A
// file that cannot be opened gives empty lists.
ObjData ReadObjData(const std::string& path) {
    ObjData d;
    std::istringstream in(ReadFileText(path));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string head;
        ls >> head;
        if (head == "v") {
            float x = 0, y = 0, z = 0;
            ls >> x >> y >> z;
            d.verts.emplace_back(x, y, z);
        } else if (head == "vt") {
            float u = 0, v = 0;
            ls >> u >> v;
            d.uvs.emplace_back(u, v);
        } else if (head == "f") {
            std::vector<int> f, t;
            std::string corner;
            while (ls >> corner) {
                const size_t slash = corner.find('/');
                f.push_back(std::atoi(corner.c_str()) - 1);
                // "4/7/1" gives vertex 3 and texture 6; "4//1" and "4" give texture -1. atoi stops
                // at the slash.
                const bool hasTex = slash != std::string::npos && slash + 1 < corner.size() && corner[slash + 1] != '/';
                t.push_back(hasTex ? std::atoi(corner.c_str() + slash + 1) - 1 : -1);
            }
            d.faces.push_back(f);
            d.faceUvs.push_back(t);
        } else if (head == "#") {
            std::string key;
            ls >> key;
            if (key == "selection-level") {
                ls >> d.selectionLevel;
            } else if (key.compare(0, 9, "selected-") == 0 || key.compare(0, 7, "hidden-") == 0) {
                // The entry is made even when no numbers follow, so a missing key means that the
                // file has no such comment line.
                std::vector<int>& list = d.lists[key];
                int i = 0;
                while (ls >> i) list.push_back(i);
            }
        }
    }
    return d;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The assertion returns from this function only; the test is marked as failed but its caller
// carries on.
void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void ScratchTest::SetUp() { ASSERT_TRUE(scratch_.Create("mwhost-test")); }

void ScratchTest::TearDown() { scratch_.Remove(); }

// The reset runs even if the scratch folder could not be made, because a failed assertion leaves
// only the base SetUp.
void HostScratchTest::SetUp() {
    ScratchTest::SetUp();
    HostCtlReset();
}

void HostScratchTest::TearDown() {
    HostCtlReset();
    ScratchTest::TearDown();
}

ProgramRun RunMwhost(const std::vector<std::string>& args, const std::string& scratch,
                     const std::string& interruptAfter) {
    return RunProgram(MW_MWHOST_PATH, args, scratch, interruptAfter);
}

std::string SamplePath(const std::string& name) { return std::string(MW_SAMPLES_DIR) + "/" + name; }

// A pixel counts once however many channels differ. Sizes 4 x 2 and 3 x 3 give 9, the larger area.
size_t DifferingPixels(const RgbPicture& a, const RgbPicture& b) {
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size())
        return static_cast<size_t>(std::max(a.width * a.height, b.width * b.height));
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2] ? 1 : 0;
    return n;
}

RgbPicture ReadPngPicture(const std::string& path) {
    RgbPicture p;
    BitmapInfo info(path.c_str());
    int status = -1;
    Bitmap* bm = TheManager->LoadBitmapFile(info, &status);
    EXPECT_EQ(status, kBitmapStatusSuccess) << path;
    if (!bm) return p;
    p.width = bm->Width();
    p.height = bm->Height();
    std::vector<BMM_Color_64> row(static_cast<size_t>(p.width));
    for (int y = 0; y < p.height; ++y) {
        bm->GetPixels(0, y, p.width, row.data());
        // Dividing by 257 maps 0..65535 onto 0..255 and exactly undoes widening by 257: 128
        // becomes 32896 and comes back as 128.
        for (const BMM_Color_64& c : row)
            for (unsigned short v : {c.r, c.g, c.b}) p.rgb.push_back(static_cast<std::uint8_t>(v / 257));
    }
    bm->DeleteThis();
    return p;
}

RgbPicture FreshViewportPicture(const std::vector<std::string>& args, const std::string& objPath) {
    RgbPicture p;
    // Takes the place of argv[0], the program name, so that the real arguments start at index 1.
    std::vector<std::string> words = {"mwhost"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    Options opt;
    std::string error;
    EXPECT_TRUE(ParseOptions(static_cast<int>(argv.size()), argv.data(), &opt, &error)) << error;
    MNMesh start, written;
    EXPECT_TRUE(opt.sample.empty() ? ReadObjMesh(opt.objPath, &start, &error) : BuildSample(opt.sample, &start, &error))
        << error;
    EXPECT_TRUE(ReadObjMesh(objPath, &written, &error)) << error;
    // The level, selection and hiding from the file's comment lines (1-based numbers).
    const ObjData data = ReadObjData(objPath);
    const char* const levels[] = {"object", "vertex", "edge", "face"};
    for (int i = 0; i < 4; ++i)
        if (data.selectionLevel == levels[i]) written.selLevel = i;
    // Numbers are 1-based, so n marks element n - 1. Zero or a number past the end fails the test
    // and is skipped, and a missing key marks nothing.
    const auto flag = [&](const char* key, unsigned bit, auto& elements) {
        const auto found = data.lists.find(key);
        if (found == data.lists.end()) return;
        for (int n : found->second) {
            EXPECT_TRUE(n >= 1 && static_cast<size_t>(n) <= elements.size()) << key << " " << n;
            if (n >= 1 && static_cast<size_t>(n) <= elements.size()) elements[static_cast<size_t>(n - 1)].SetFlag(bit);
        }
    };
    flag("selected-vertices", MN_SEL, written.v);
    // Using file numbers as indices into written.e relies on ReadObjMesh creating edges in the
    // order in which the file numbers them.
    flag("selected-edges", MN_SEL, written.e);
    flag("selected-faces", MN_SEL, written.f);
    flag("hidden-vertices", MN_HIDDEN, written.v);
    flag("hidden-faces", MN_HIDDEN, written.f);

    HostCtlReset();
    HostCtlBuildEditScene(written, HostCtlEditKind::kEditablePoly);
    // Framed on `start`, not on the mesh being shown, so an edit that changes the mesh's extent
    // does not move the camera.
    EXPECT_TRUE(SetUpCamera(opt.camera, start, &error)) << error;
    const int view = HostCtlActiveViewportIndex();
    if (!opt.backgroundPath.empty()) {
        HostCtlImage background;
        EXPECT_TRUE(ReadBackgroundImage(opt.backgroundPath, opt.camera.width, opt.camera.height, &background, &error))
            << error;
        EXPECT_TRUE(HostCtlSetViewportBackground(view, background));
    }
    // The camera and background must be in place by now, as the framebuffer is read straight after
    // this redraw.
    EXPECT_TRUE(HostCtlRedrawViewport(view));
    const HostCtlImage shown = HostCtlReadFramebuffer(view);
    p.width = shown.width;
    p.height = shown.height;
    p.rgb = shown.rgb;
    HostCtlReset();
    return p;
}
