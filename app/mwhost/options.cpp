// Command-line parsing of mwhost: strict numbers, clear messages, nothing guessed.
#include "options.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "samples.h"

#ifndef MW_DEFAULT_DLX
// The #ifndef lets a build supply its own plug-in path. This value is only where parsing starts,
// and a --dlx option on the command line replaces it.
#define MW_DEFAULT_DLX ""
#endif

namespace {

// Accepts a whole decimal string within lo..hi, both ends included. The character check comes
// first because strtoll alone would skip leading blanks and accept a plus sign: " 5" and "+5" are
// refused here. `out` is written only on success.
bool ParseInt(const std::string& text, long long lo, long long hi, long long* out) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])) && !(i == 0 && text[i] == '-')) return false;
    // strtoll sets errno on overflow but doesn't clear it on success, so an old value left by some
    // other call would otherwise make a good number fail.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // A lone "-" gets past the character check above. strtoll then converts nothing and leaves
    // `end` at the start of the text, which is what the third test catches.
    if (errno != 0 || *end != '\0' || end == text.c_str() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Accepts whatever strtod reads in full, so "+1.5", ".5" and "1e3" all pass. Leading blanks are
// refused by hand because strtod would skip them, and trailing characters fail the `*end` test.
bool ParseFloat(const std::string& text, float* out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also understands "inf" and "nan", hence the isfinite test. The 3.0e38 limit lies just
    // below the largest float, so the narrowing cast that follows can't overflow.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 3.0e38) return false;
    *out = static_cast<float>(v);
    return true;
}

// Splits "X,Y,Z" into exactly three numbers. They are gathered in `c` first, so `out` keeps its
// old value if a later coordinate is bad.
bool ParsePoint(const std::string& text, Point3* out) {
    float c[3];
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',', pos);
        // The first two coordinates must be followed by a comma and the third must not, so both
        // "1,2" and "1,2,3,4" fail here.
        if ((i < 2) != (comma != std::string::npos)) return false;
        if (!ParseFloat(text.substr(pos, i < 2 ? comma - pos : std::string::npos), &c[i])) return false;
        // On the last round `comma` is npos and this wraps to 0, which does no harm because the
        // loop ends before `pos` is read again.
        pos = comma + 1;
    }
    *out = Point3(c[0], c[1], c[2]);
    return true;
}

// The level number is the position in `names`, so their order matters: "edge" gives 2, and
// ParseOptions relies on "object" being 0. The match is exact and case-sensitive.
bool ParseLevel(const std::string& text, int* level) {
    static const char* const names[] = {"object", "vertex", "edge", "face"};
    for (int i = 0; i < 4; ++i)
        if (text == names[i]) {
            *level = i;
            return true;
        }
    return false;
}

// Options that take a value.
const char* const kValueOptions[] = {"--dlx", "--obj", "--sample", "--level", "--select", "--script", "-e",
                                     "--undo", "--out", "--camera-eye", "--camera-target", "--camera-fov",
                                     "--camera-ortho", "--viewport", "--view-size", "--seed", "--cursor", "--events",
                                     "--background", "--timeout"};
// These options stand alone and refuse "=value". The flag branch in ParseOptions ends in a plain
// else that sets `modifier`, so a name added here needs its own test before that else.
const char* const kFlagOptions[] = {"--help", "-h", "--info", "--list", "--modifier"};

// Compares whole names, so a shortened option such as "--cam" is unknown rather than matched to a
// longer one.
bool Known(const std::string& name, const char* const* names, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (name == names[i]) return true;
    return false;
}

}  // namespace

// The text is joined at run time because the sample list comes from SampleNames(), the same source
// as the --sample error message. The option names here are typed separately from the two tables
// above, so a new option has to be added in both places.
std::string UsageText() {
    return std::string(
               "usage: mwhost [options] [SCRIPT.ms]\n"
               "Loads the plug-in, builds a scene around a mesh, runs scripts against it and writes\n"
               "the result.\n"
               "\n"
               "plug-in:\n"
               "  --dlx FILE             plug-in to load (default: the one built with mwhost)\n"
               "  --info                 print the plug-in's description and number of functions\n"
               "  --list                 print the registered script functions, one a line\n"
               "scene:\n"
               "  --obj FILE             mesh from an OBJ file (polygons kept, texture coordinates as map\n"
               "                         channel 1)\n"
               "  --sample NAME[:A,B]    built-in mesh: ") +
           SampleNames() +
           "\n"
           "                         (torus:RING,TUBE box:N cylinder:SIDES,ROWS grid:W,H)\n"
           "  --modifier             edit through an Edit Poly modifier over the Editable Poly\n"
           "  --level LEVEL          sub-object level: object, vertex, edge or face\n"
           "  --select LIST          initial selection at that level, 1-based: 3,7-9 or all\n"
           "  --camera-eye X,Y,Z     camera position (default: looking at the mesh's bounds)\n"
           "  --camera-target X,Y,Z  point the camera looks at (default: the bounds' centre)\n"
           "  --camera-fov DEG       perspective field of view across the width (default 45)\n"
           "  --camera-ortho WIDTH   orthographic camera, WIDTH world units across\n"
           "  --view-size WxH        viewport client size (default 640x480; also --viewport)\n"
           "  --background FILE      image shown as the viewport's background (resized to fit)\n"
           "  --seed N               master seed of the host's random numbers\n"
           "mouse and keys:\n"
           "  --cursor X,Y           cursor position in the viewport's client pixels before the\n"
           "                         scripts (scripts move it with hostSetCursor [x, y])\n"
           "  --events FILE          mouse and key messages for the tracking loop, one a line:\n"
           "                         move|ldown|lup|rdown|rup X Y [shift] [ctrl] [alt],\n"
           "                         keydown KEY, keyup KEY, key KEY [MODS], quit [CODE]\n"
           "scripts (run in the order given, each top-level statement in its own undo step):\n"
           "  SCRIPT.ms              a script file (more than one may be given)\n"
           "  --script FILE          a script file\n"
           "  -e TEXT                script text\n"
           "  --undo N               undo N steps after the scripts\n"
           "  --timeout SECONDS      interrupt the scripts after that long, as Ctrl+C does (the\n"
           "                         running statement stops, nothing is written, exit code 130)\n"
           "output:\n"
           "  --out DIR              write mesh.obj, viewport.png (the viewport as it stands after\n"
           "                         the scripts) and every shown bitmap (bitmapN.png) into DIR\n"
           "A summary of the mesh and its selection is printed last.\n";
}

// Works in two stages: the loop reads each argument by itself, then the checks after it compare
// options with each other, so their order on the command line doesn't matter. A repeated option
// overwrites its earlier value, while scripts accumulate in the order given.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error) {
    // Results are collected in a local copy and assigned to `out` only on the successful returns,
    // so an error leaves the caller's options as they were.
    Options o;
    o.dlx = MW_DEFAULT_DLX;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Arguments that don't look like options are script files, and so is everything after
        // "--", which allows a script whose name starts with a dash. The first member of a script
        // entry is true for a file and false for literal text given with -e.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            o.scripts.push_back({true, arg});
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        const size_t eq = arg.find('=');
        // Only double-dash options can carry a value after "=", and the split is at the first one:
        // "--obj=a=b.obj" gives the value "a=b.obj". `hasValue` is kept apart from `value` so that
        // "--obj=" counts as an empty value and doesn't consume the next argument.
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        const size_t nValue = sizeof kValueOptions / sizeof kValueOptions[0];
        const size_t nFlag = sizeof kFlagOptions / sizeof kFlagOptions[0];
        if (Known(arg, kFlagOptions, nFlag)) {
            if (hasValue) {
                *error = "option " + arg + " takes no value";
                return false;
            }
            if (arg == "--help" || arg == "-h") o.help = true;
            else if (arg == "--info") o.info = true;
            else if (arg == "--list") o.list = true;
            else o.modifier = true;
            continue;
        }
        // Each name in kValueOptions needs a branch in the chain below. The chain has no final
        // else, so a name without one would be accepted and its value dropped.
        if (!Known(arg, kValueOptions, nValue)) {
            *error = "unknown option " + arg;
            return false;
        }
        // Just a double dash marks a missing value, so negative numbers still work: "--cursor
        // -5,10" is read as a position. A value that does begin with two dashes can be given in
        // the "=" form.
        if (!hasValue) {
            // Another option in the value's place means the value was left out (script text may
            // start with a dash, so -e takes what follows as it is).
            if (i + 1 >= argc || (arg != "-e" && std::strncmp(argv[i + 1], "--", 2) == 0)) {
                *error = "option " + arg + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        // Returns false so that a branch can report and leave in one statement. It captures by
        // reference and so quotes the current `arg` and `value`.
        auto bad = [&](const std::string& what) {
            *error = "option " + arg + ": " + what + ", got \"" + value + "\"";
            return false;
        };
        long long n = 0;
        if (arg == "--dlx") {
            if (value.empty()) return bad("expected a file");
            o.dlx = value;
        } else if (arg == "--obj") {
            if (value.empty()) return bad("expected a file");
            o.objPath = value;
        } else if (arg == "--sample") {
            if (value.empty()) return bad(std::string("expected ") + SampleNames());
            o.sample = value;
        } else if (arg == "--level") {
            if (!ParseLevel(value, &o.level)) return bad("expected object, vertex, edge or face");
        } else if (arg == "--select") {
            if (value.empty()) return bad("expected indices such as 3,7-9");
            o.select = value;
        } else if (arg == "--script") {
            if (value.empty()) return bad("expected a file");
            o.scripts.push_back({true, value});
        } else if (arg == "-e") {
            o.scripts.push_back({false, value});
        } else if (arg == "--undo") {
            if (!ParseInt(value, 0, 1000000, &n)) return bad("expected a number of steps 0..1000000");
            o.undo = static_cast<int>(n);
        } else if (arg == "--out") {
            if (value.empty()) return bad("expected a folder");
            o.outDir = value;
        } else if (arg == "--camera-eye") {
            if (!ParsePoint(value, &o.camera.eye)) return bad("expected X,Y,Z");
            o.camera.hasEye = true;
        } else if (arg == "--camera-target") {
            if (!ParsePoint(value, &o.camera.target)) return bad("expected X,Y,Z");
            o.camera.hasTarget = true;
        } else if (arg == "--camera-fov") {
            float f = 0;
            // The range is tested on the float, after narrowing, so a tiny positive input that
            // rounds to 0 is refused as well.
            if (!ParseFloat(value, &f) || !(f > 0.0f && f < 180.0f)) return bad("expected degrees between 0 and 180");
            o.camera.fovDegrees = f;
        } else if (arg == "--camera-ortho") {
            float w = 0;
            if (!ParseFloat(value, &w) || !(w > 0.0f)) return bad("expected a width above 0");
            o.camera.orthoWidth = w;
        } else if (arg == "--background") {
            if (value.empty()) return bad("expected an image file");
            o.backgroundPath = value;
        } else if (arg == "--timeout") {
            float t = 0;
            if (!ParseFloat(value, &t) || !(t > 0.0f && t <= 1.0e6f)) return bad("expected seconds above 0, at most 1000000");
            o.timeoutSeconds = static_cast<double>(t);
        } else if (arg == "--viewport" || arg == "--view-size") {
            // "640x480" splits at index 3 into "640" and "480". A second "x" stays in the height
            // part, where ParseInt refuses it.
            const size_t x = value.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(value.substr(0, x), 1, 8192, &w) ||
                !ParseInt(value.substr(x + 1), 1, 8192, &h))
                return bad("expected WIDTHxHEIGHT, each 1..8192");
            o.camera.width = static_cast<int>(w);
            o.camera.height = static_cast<int>(h);
        } else if (arg == "--cursor") {
            const size_t comma = value.find(',');
            long long x = 0, y = 0;
            if (comma == std::string::npos || !ParseInt(value.substr(0, comma), -32768, 32767, &x) ||
                !ParseInt(value.substr(comma + 1), -32768, 32767, &y))
                return bad("expected X,Y, whole client pixels in -32768..32767");
            o.hasCursor = true;
            o.cursorX = static_cast<int>(x);
            o.cursorY = static_cast<int>(y);
        } else if (arg == "--events") {
            if (value.empty()) return bad("expected a file");
            o.eventsPath = value;
        } else if (arg == "--seed") {
            if (!ParseInt(value, 0, 4294967295LL, &n)) return bad("expected a number 0..4294967295");
            o.hasSeed = true;
            o.seed = static_cast<std::uint32_t>(n);
        }
    }
    // Help skips the checks between options, so it works beside an incomplete command line. An
    // unknown option or a bad value anywhere still fails first, inside the loop.
    if (o.help) {
        *out = o;
        return true;
    }
    if (!o.objPath.empty() && !o.sample.empty()) {
        *error = "give either --obj or --sample, not both";
        return false;
    }
    // A negative level means that --level wasn't given. An empty `select` likewise means no
    // --select, since the loop refuses an empty list.
    if (!o.select.empty() && o.level < 0) {
        *error = "--select needs --level (vertex, edge or face)";
        return false;
    }
    if (!o.select.empty() && o.level == 0) {
        *error = "--select needs a sub-object level (vertex, edge or face), not object";
        return false;
    }
    // Without a mesh, only --info and --list have something to do. Options that need a mesh are
    // refused even beside those two: "--info --level edge" fails, while "--info --seed 5" passes.
    // "--undo 0" counts as not given.
    if (!o.HasMesh()) {
        const bool sceneOptions = o.modifier || o.level >= 0 || !o.scripts.empty() || o.undo > 0 ||
                                  !o.outDir.empty() || o.camera.hasEye || o.camera.hasTarget || o.hasCursor ||
                                  !o.eventsPath.empty() || !o.backgroundPath.empty();
        if (sceneOptions) {
            *error = "no mesh: give --obj FILE or --sample NAME";
            return false;
        }
        if (!o.info && !o.list) {
            *error = "nothing to do: give a mesh and a script, or --info or --list";
            return false;
        }
    }
    *out = o;
    return true;
}

// Turns a 1-based list into one flag per element, `count` in all, which must not be negative.
// "3,7-9" with a count of 10 sets flags 2, 6, 7 and 8. Repeated or overlapping items are harmless,
// "all" works even for a count of 0, and `selected` is untouched on an error.
bool ParseIndexList(const std::string& text, int count, std::vector<bool>* selected, std::string* error) {
    std::vector<bool> set(static_cast<size_t>(count), false);
    if (text == "all") {
        set.assign(static_cast<size_t>(count), true);
        *selected = set;
        return true;
    }
    size_t pos = 0;
    while (true) {
        const size_t comma = text.find(',', pos);
        // An empty text or a stray comma, as in "3,", yields an empty item, which ParseInt
        // refuses.
        const std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        const size_t dash = item.find('-');
        long long a = 0, b = 0;
        bool good;
        if (dash == std::string::npos) {
            good = ParseInt(item, 1, INT32_MAX, &a);
            b = a;
        } else {
            // Splitting at the first dash makes "-3" fail on its empty left part and "7-9-11" on
            // its right part "9-11". "7-7" is a valid range of one, but "9-7" is refused.
            good = ParseInt(item.substr(0, dash), 1, INT32_MAX, &a) && ParseInt(item.substr(dash + 1), 1, INT32_MAX, &b) &&
                   a <= b;
        }
        if (!good) {
            *error = "bad selection item \"" + item + "\" (expected an index or a range such as 7-9, from 1)";
            return false;
        }
        // Checking `b` is enough, because 1 <= a <= b holds by now. It must come before the loop
        // below, which writes to the flags without a bounds check.
        if (b > count) {
            *error = "selection index " + std::to_string(b) + " is out of range 1.." + std::to_string(count);
            return false;
        }
        for (long long k = a; k <= b; ++k) set[static_cast<size_t>(k - 1)] = true;
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    *selected = set;
    return true;
}
