// What mwhost writes into its output folder.
#pragma once

#include <string>
#include <vector>

class MNMesh;

// Creates `dir` (with its parents) when missing and writes `mesh` into it as mesh.obj (see
// WriteObjMesh), then every bitmap shown in a frame-buffer window, in the order the windows were
// opened, as bitmap1.png, bitmap2.png, ... `written` gets one line per file ("DIR/mesh.obj",
// "DIR/bitmap1.png (title)"). False with a message when the folder cannot be made or a file
// cannot be written.
bool WriteOutputs(const std::string& dir, const MNMesh& mesh, std::vector<std::string>* written,
                  std::string* error);
