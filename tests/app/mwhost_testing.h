// Helpers of the command-line host tests: a scratch folder per test, running the built mwhost with
// fixed arguments, and reading back the OBJ files it writes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "files/scratch_folder.h"
#include "host/core/geom.h"

// What one run of a program gave.
struct ProgramRun {
    int exitCode = -1;   // the exit status, or 128 + signal
    std::string out;     // standard output
    std::string err;     // standard error
    // Standard output split into lines (without their newlines).
    std::vector<std::string> OutLines() const;
};

// Runs `program` with `args` (no shell: the arguments go to the program as they are), standard
// input from /dev/null, outputs captured through files in `scratch`. With `interruptAfter`
// non-empty, sends SIGINT (as Ctrl+C does) once the program's standard output holds that text.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                      const std::string& interruptAfter = std::string());

// An OBJ file as a reader sees it: positions, faces (0-based corners), and the comment lines
// "# key n n n" as lists of numbers (or words, for selection-level).
struct ObjData {
    std::vector<Point3> verts;
    std::vector<std::vector<int>> faces;
    std::vector<Point2> uvs;                  // "vt u v" lines
    std::vector<std::vector<int>> faceUvs;    // per face, 0-based texture indices (-1: none)
    std::map<std::string, std::vector<int>> lists;
    std::string selectionLevel;
    // Edge ends (0-based) numbered as the file numbers edges: first appearance, face by face,
    // corner by corner.
    std::vector<std::pair<int, int>> Edges() const;
};
ObjData ReadObjData(const std::string& path);

std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);

// A fresh scratch folder per test, removed afterwards.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::string& Scratch() const { return scratch_.Dir(); }
    std::string ScratchPath(const std::string& name) const { return scratch_.Path(name); }

private:
    ScratchFolder scratch_;
};

// A scratch folder per test with the host reset before and after it, for tests that run the
// command-line host's code in-process.
class HostScratchTest : public ScratchTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// An RGB picture, top row first (3 bytes a pixel).
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    // The pixel at (x, y) as {r, g, b}.
    std::vector<int> At(int x, int y) const {
        const size_t i = static_cast<size_t>(y * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    bool operator==(const RgbPicture& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};
// The number of pixels in which two pictures of the same size differ (all of them for sizes that
// differ).
size_t DifferingPixels(const RgbPicture& a, const RgbPicture& b);
// A PNG file through the host's bitmap files, 8 bits a channel; a file that does not load is a
// test failure and gives an empty picture.
RgbPicture ReadPngPicture(const std::string& path);
// The picture a redraw at once shows of the mesh that a run of mwhost with `args` wrote to
// `objPath` (level, selection and hidden elements as the file gives them), with the view size,
// camera and background that those arguments set up (the camera framing the mesh the run
// started from). Runs in-process and resets the host before and after.
RgbPicture FreshViewportPicture(const std::vector<std::string>& args, const std::string& objPath);

// Runs the built mwhost (see RunProgram for `interruptAfter`).
ProgramRun RunMwhost(const std::vector<std::string>& args, const std::string& scratch,
                     const std::string& interruptAfter = std::string());
std::string SamplePath(const std::string& name);
