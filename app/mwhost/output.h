// What mwhost writes into its output folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

class MNMesh;

// Creates `dir` (with its parents) when missing and writes into it `mesh` as mesh.obj (see
// WriteObjMesh), the active viewport's window as viewport.png, then every bitmap shown in a
// frame-buffer window, in the order the windows were opened, as bitmap1.png, bitmap2.png, ...
// Each file is written under a staging name (".part-NAME") and all are renamed into place at the
// end, so a failure or a stop leaves none of them behind. `stop`, when given, is asked between
// files: true ends the writing with nothing written. `written` gets one line per file
// ("DIR/mesh.obj", "DIR/viewport.png", "DIR/bitmap1.png (title)"). False with a message when the
// folder cannot be made, a file cannot be written, or `stop` said so.
bool WriteOutputs(const std::string& dir, const MNMesh& mesh, std::vector<std::string>* written,
                  std::string* error, const std::function<bool()>& stop = nullptr);
