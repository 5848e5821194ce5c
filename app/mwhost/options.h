// The command line of mwhost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/geom.h"

struct ScriptSource {
    bool isFile = true;   // a script file, else script text given with -e
    std::string value;    // the path or the text
};

struct CameraOptions {
    bool hasEye = false, hasTarget = false;
    Point3 eye, target;
    float fovDegrees = 45.0f;    // perspective field of view across the width
    float orthoWidth = 0.0f;     // > 0: an orthographic camera this many world units across
    int width = 640, height = 480;
};

struct Options {
    bool help = false;
    std::string dlx;             // the plug-in to load
    bool info = false, list = false;
    std::string objPath;         // mesh from an OBJ file, or
    std::string sample;          // a built-in sample ("torus", "grid:20,20")
    bool modifier = false;       // edit through an Edit Poly modifier
    int level = -1;              // mesh selection level 0..3 (-1: not given)
    std::string select;          // initial selection at `level`, 1-based ("3,7-9", "all")
    std::vector<ScriptSource> scripts;  // run in the order given
    int undo = 0;
    std::string outDir;
    CameraOptions camera;
    bool hasCursor = false;      // cursor in the active viewport's client pixels
    int cursorX = 0, cursorY = 0;
    std::string eventsPath;      // mouse and key messages for the message loop (events.h)
    std::string backgroundPath;  // image for the viewport's background
    double timeoutSeconds = 0;   // > 0: the host's interrupt is raised after this long
    bool hasSeed = false;
    std::uint32_t seed = 0;

    bool HasMesh() const { return !objPath.empty() || !sample.empty(); }
};

// Reads argv into `out`. False with a message for an unknown option, a missing or bad value, or
// options that do not go together.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error);

std::string UsageText();

// Parses an index list such as "3,7-9" (1-based, ranges inclusive, any order, repeats allowed)
// or "all" against `count` elements into 0-based flags. False with a message for a bad item or
// an index outside 1..count.
bool ParseIndexList(const std::string& text, int count, std::vector<bool>* selected, std::string* error);
