#include "tests/app/mwhost_testing.h"

#include "hostctl/hostctl.h"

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

extern char** environ;

std::vector<std::string> ProgramRun::OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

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
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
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
            const pid_t got = waitpid(pid, &status, WNOHANG);
            if (got == pid) {
                done = true;
                ADD_FAILURE() << program << " ended before it printed \"" << interruptAfter << "\"";
                break;
            }
            if (ReadFileText(outPath).find(interruptAfter) != std::string::npos) {
                kill(pid, SIGINT);
                break;
            }
            usleep(10000);
        }
    }
    while (!done && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadFileText(outPath);
    run.err = ReadFileText(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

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
                std::vector<int>& list = d.lists[key];
                int i = 0;
                while (ls >> i) list.push_back(i);
            }
        }
    }
    return d;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void ScratchTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mwhost-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr) << std::strerror(errno);
    scratch_ = pattern;
}

void ScratchTest::TearDown() {
    if (scratch_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
}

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
