// The output folder: the mesh as OBJ, the viewport and the frame-buffer windows' bitmaps as PNG.
#include "output.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "hostctl/view.h"
#include "obj_file.h"
#include "picture.h"

namespace {

// Files are written under a staging name beside their own and renamed into place together.
std::string Staged(const std::string& dir, const std::string& name) {
    // The prefix goes in front so that the extension survives: "viewport.png" is staged as
    // ".part-viewport.png", still a .png name for WritePng. Staging in the same folder keeps the
    // later rename within one directory.
    return (std::filesystem::path(dir) / (".part-" + name)).string();
}

}  // namespace

bool WriteOutputs(const std::string& dir, const MNMesh& mesh, std::vector<std::string>* written,
                  std::string* error, const std::function<bool()>& stop) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The folder's presence decides, not the result of create_directories, which is also false for
    // a folder that already exists. ec only adds detail to the message.
    if (!std::filesystem::is_directory(dir)) {
        *error = dir + ": cannot create the output folder" + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    // (staged path, final path, line for `written`)
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> lines;
    auto discard = [&] {
        // Removing a path that was never created merely fails, so an entry can be listed before
        // its file is written.
        for (const auto& f : files) std::remove(f.first.c_str());
    };
    auto stopped = [&] {
        // An empty `stop` counts as "go on"; a true answer also removes what is staged so far.
        if (!stop || !stop()) return false;
        discard();
        *error = "interrupted before the output was written";
        return true;
    };

    const std::string objPath = (std::filesystem::path(dir) / "mesh.obj").string();
    files.emplace_back(Staged(dir, "mesh.obj"), objPath);
    if (!WriteObjMesh(mesh, files.back().first, error)) {
        files.pop_back();
        discard();
        return false;
    }
    lines.push_back(objPath);
    if (stopped()) return false;

    const std::string viewPath = (std::filesystem::path(dir) / "viewport.png").string();
    files.emplace_back(Staged(dir, "viewport.png"), viewPath);
    if (!WritePng(HostCtlReadFramebuffer(HostCtlActiveViewportIndex()), files.back().first, error)) {
        // WritePng's message names the staging file, so it is replaced by one with the final path.
        discard();
        *error = viewPath + ": write failed";
        return false;
    }
    lines.push_back(viewPath);

    const std::vector<HostCtlShownBitmap> shown = HostCtlShownBitmaps();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (stopped()) return false;
        const std::string name = "bitmap" + std::to_string(i + 1) + ".png";
        const std::string png = (std::filesystem::path(dir) / name).string();
        files.emplace_back(Staged(dir, name), png);
        // The index counts from 0 but the names from 1: shown[0] becomes bitmap1.png.
        if (!HostCtlSaveShownBitmap(static_cast<int>(i), files.back().first)) {
            discard();
            *error = png + ": write failed";
            return false;
        }
        lines.push_back(png + " (" + shown[i].title + ")");
    }
    // The last time `stop` is asked: the renames below run without a pause between them.
    if (stopped()) return false;
    for (const auto& f : files) {
        std::filesystem::rename(f.first, f.second, ec);
        if (ec) {
            discard();
            *error = f.second + ": write failed: " + ec.message();
            return false;
        }
    }
    // Appended only after every rename has succeeded, so a false return leaves `written`
    // unchanged.
    written->insert(written->end(), lines.begin(), lines.end());
    return true;
}
