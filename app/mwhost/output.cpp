// The output folder: the mesh as OBJ and the frame-buffer windows' bitmaps as PNG.
#include "output.h"

#include <filesystem>

#include "hostctl/view.h"
#include "obj_file.h"

bool WriteOutputs(const std::string& dir, const MNMesh& mesh, std::vector<std::string>* written,
                  std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        *error = dir + ": cannot create the output folder" + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    const std::string objPath = (std::filesystem::path(dir) / "mesh.obj").string();
    if (!WriteObjMesh(mesh, objPath, error)) return false;
    written->push_back(objPath);
    const std::vector<HostCtlShownBitmap> shown = HostCtlShownBitmaps();
    for (size_t i = 0; i < shown.size(); ++i) {
        const std::string png = (std::filesystem::path(dir) / ("bitmap" + std::to_string(i + 1) + ".png")).string();
        if (!HostCtlSaveShownBitmap(static_cast<int>(i), png)) {
            *error = png + ": write failed";
            return false;
        }
        written->push_back(png + " (" + shown[i].title + ")");
    }
    return true;
}
