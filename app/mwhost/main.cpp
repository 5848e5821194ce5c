// mwhost: the command-line host. Loads the plug-in through the host's loader, builds a scene
// around a mesh (an OBJ file or a built-in sample) as an Editable Poly or an Edit Poly modifier
// over one, runs scripts against it the way a user's script runs (an undo step per top-level
// statement), and writes the resulting mesh with its selection and every shown bitmap.
//
// Exit codes: 0 success, 1 a failure while running (plug-in, file, mesh, script, undo, output),
// 2 a bad command line, 130 interrupted (Ctrl+C or --timeout; nothing written).
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/bitarray.h"
#include "host/core/random.h"
#include "host/loader/loader.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/interface.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/script/execute.h"
#include "host/script/thread.h"
#include "host/script/value.h"
#include "host/undo/hold.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "hostctl/script.h"
#include "camera.h"
#include "events.h"
#include "hostctl/view.h"
#include "hostctl/win.h"
#include "obj_file.h"
#include "options.h"
#include "output.h"
#include "picture.h"
#include "samples.h"
#include "text_file.h"

namespace {

constexpr int kRunFailed = 1;
constexpr int kBadUsage = 2;
constexpr int kInterrupted = 130;

// What raised the interrupt: 0 nothing yet, SIGINT (Ctrl+C) or SIGALRM (--timeout). Written by
// the signal handler only.
volatile std::sig_atomic_t g_stopSignal = 0;
volatile std::sig_atomic_t g_ctrlCs = 0;

// The first Ctrl+C (or the time limit) asks the host to stop at its next check; a second Ctrl+C
// ends the process at once, for a plug-in call that never reaches one (the output is only
// renamed into place at the very end, so nothing is left half-written).
extern "C" void OnStopSignal(int sig) {
    if (sig == SIGINT && ++g_ctrlCs >= 2) _exit(kInterrupted);
    if (g_stopSignal == 0) g_stopSignal = sig;
    HostCtlRequestInterrupt();
}

bool InstallStopHandlers(double timeoutSeconds, std::string* error) {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    if (sigaction(SIGINT, &sa, nullptr) != 0 || sigaction(SIGALRM, &sa, nullptr) != 0) {
        *error = "cannot install the interrupt handler";
        return false;
    }
    if (timeoutSeconds > 0) {
        itimerval timer {};
        const double whole = std::floor(timeoutSeconds);
        timer.it_value.tv_sec = static_cast<time_t>(whole);
        timer.it_value.tv_usec = static_cast<suseconds_t>((timeoutSeconds - whole) * 1e6);
        if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0) timer.it_value.tv_usec = 1;
        if (setitimer(ITIMER_REAL, &timer, nullptr) != 0) {
            *error = "cannot start the --timeout timer";
            return false;
        }
    }
    return true;
}

bool Interrupted() { return HostCtlInterruptRequested(); }

int ReportInterrupt(const Options& opt) {
    if (g_stopSignal == SIGALRM) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", opt.timeoutSeconds);
        std::fprintf(stderr, "mwhost: interrupted: the --timeout of %s s ran out; nothing was written\n", seconds);
    } else {
        std::fprintf(stderr, "mwhost: interrupted (Ctrl+C); nothing was written\n");
    }
    return kInterrupted;
}

void Fail(const std::string& message) { std::fprintf(stderr, "mwhost: %s\n", message.c_str()); }

void PrintText(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Prints what the listener got since the last call and returns it.
std::string FlushListener() {
    std::string text = HostCtlListenerText();
    HostCtlListenerClear();
    PrintText(text);
    return text;
}

// The listener's error lines ("-- Runtime error: ...", "-- Syntax error: ...", "-- In line: ...").
std::string ErrorLines(const std::string& listener) {
    std::string out;
    std::istringstream in(listener);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 3, "-- ") == 0) out += "  " + line + "\n";
    return out;
}

// The first line of a statement, shortened for messages and undo labels.
std::string Excerpt(const std::string& source) {
    std::string s = source.substr(0, source.find('\n'));
    const bool cut = s.size() > 72 || s.size() < source.size();
    if (s.size() > 72) s.resize(72);
    return cut ? s + " ..." : s;
}

// A node name from a file or sample name: letters, digits and underscores, starting with a
// letter, so that scripts can write `$name`.
std::string NodeName(const Options& opt) {
    std::string base = opt.sample.empty() ? std::filesystem::path(opt.objPath).stem().string()
                                          : opt.sample.substr(0, opt.sample.find(':'));
    std::string name;
    for (char c : base)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') name += c;
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return "Object001";
    return name;
}

int LevelCount(const MNMesh& mesh, int level) {
    return level == MNM_SL_VERTEX ? mesh.numv : (level == MNM_SL_EDGE ? mesh.nume : mesh.numf);
}

// Sets the sub-object level and the initial selection, outside any undo step.
bool SetUpSelection(const Options& opt, const HostCtlEditScene& scene, std::string* error) {
    if (opt.level < 0) return true;
    const MNMesh& mesh = *scene.mesh;
    if (!opt.select.empty()) {
        std::vector<bool> flags;
        if (!ParseIndexList(opt.select, LevelCount(mesh, opt.level), &flags, error)) {
            *error = "--select: " + *error;
            return false;
        }
        BitArray set(static_cast<int>(flags.size()));
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i]) set.Set(static_cast<int>(i));
        if (scene.modifier) scene.modifier->SetModifierSelection(opt.level, set);
        else scene.poly->SetSelection(opt.level, set);
    }
    if (scene.modifier) scene.modifier->SetModifierSelectionLevel(opt.level == MNM_SL_FACE ? 4 : opt.level);
    else scene.poly->SetPolySelectionLevel(opt.level);
    return true;
}

// Runs one script (file or text), each top-level statement inside an undo hold of its own: kept
// when the statement succeeds, cancelled (its changes undone) when it fails.
bool RunScript(const ScriptSource& src, std::string* error) {
    std::string text;
    const std::string where = src.isFile ? src.value : std::string("-e");
    if (src.isFile && !ReadTextFile(src.value, &text, error)) return false;
    if (!src.isFile) text = src.value;

    size_t cursor = 0;
    int line = 1;
    std::string current;
    int depth = 0;
    std::string failedListener;
    ScriptStatementHooks hooks;
    hooks.before = [&](int, const std::string& source) {
        // Statements come in source order: the next occurrence is this one.
        const size_t at = text.find(source, cursor);
        if (at != std::string::npos) {
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(cursor),
                                                text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
            cursor = at;
        }
        current = source;
        HostCtlBeginHold();
        depth = theHold.Nesting();
    };
    hooks.after = [&](int, bool good) {
        if (theHold.Nesting() > depth) {
            std::fprintf(stderr, "mwhost: warning: %s:%d: the statement left an undo transaction open\n",
                         where.c_str(), line);
            while (theHold.Nesting() > depth) theHold.Accept("");
        }
        if (good) HostCtlAcceptHold(Excerpt(current));
        else HostCtlCancelHold();
        // As the host's idle time does: a redraw the statement asked for is requested now (the
        // views are drawn when something reads them, at the latest for viewport.png).
        if (good && ScriptRedrawRequested()) {
            Interface* ip = GetCOREInterface();
            ip->HostRedrawViews(ip->HostCurrentTime());
            ScriptThread().redraw_pending = false;
        }
        const std::string printed = FlushListener();
        if (!good) failedListener = printed;
    };
    const bool good = ExecuteScriptStatements(text, false, hooks);
    const std::string rest = FlushListener();
    if (good) return true;
    if (current.empty()) {
        *error = where + ": syntax error, nothing was run\n" + ErrorLines(rest);
    } else {
        *error = where + ":" + std::to_string(line) + ": script error in: " + Excerpt(current) + "\n" +
                 ErrorLines(failedListener + rest);
    }
    while (!error->empty() && error->back() == '\n') error->pop_back();
    return false;
}

// The mesh of the edited object in the Modify panel at the end, or null.
MNMesh* EditedMesh(EditPolyModifier** modifier) {
    BaseObject* edited = HostCtlEditObject();
    if (auto* poly = dynamic_cast<EditablePolyObject*>(edited)) return poly->PolyObjectMeshQuiet();
    if (auto* mod = dynamic_cast<EditPolyModifier*>(edited)) {
        *modifier = mod;
        return mod->MeshQuiet();
    }
    return nullptr;
}

int Run(const Options& opt) {
    std::unique_ptr<DlxModule> dlx;
    try {
        dlx = DlxModule::Load(opt.dlx);
    } catch (const DlxLoadError& e) {
        Fail(std::string("cannot load the plug-in: ") + e.what());
        return kRunFailed;
    }
    // The scene goes before the library that may have left objects in it.
    struct Cleanup {
        DlxModule* dlx;
        ~Cleanup() {
            HostCtlReset();
            dlx->Unload();
        }
    } cleanup{dlx.get()};

    if (opt.info) {
        char version[32];
        std::snprintf(version, sizeof version, "0x%08lx", dlx->version());
        PrintText(dlx->path() + "\n  description:      " + dlx->description() + "\n  version:          " +
                  version + "\n  classes:          " + std::to_string(dlx->class_count()) +
                  "\n  script functions: " + std::to_string(dlx->functions().size()) + "\n");
    }
    if (opt.list)
        for (const std::string& name : dlx->functions()) PrintText(name + "\n");
    if (!opt.HasMesh()) return 0;

    if (opt.hasSeed) HostSetRandomMasterSeed(opt.seed);
    std::string error;
    if (!InstallStopHandlers(opt.timeoutSeconds, &error)) {
        Fail(error);
        return kRunFailed;
    }
    std::vector<HostEvent> events;
    if (!opt.eventsPath.empty() && !ReadEventFile(opt.eventsPath, &events, &error)) {
        Fail(error);
        return kRunFailed;
    }
    HostCtlImage background;
    if (!opt.backgroundPath.empty() &&
        !ReadBackgroundImage(opt.backgroundPath, opt.camera.width, opt.camera.height, &background, &error)) {
        Fail("--background: " + error);
        return kRunFailed;
    }
    MNMesh mesh;
    const bool read = opt.sample.empty() ? ReadObjMesh(opt.objPath, &mesh, &error) : BuildSample(opt.sample, &mesh, &error);
    if (Interrupted()) return ReportInterrupt(opt);
    if (!read) {
        Fail(error);
        return kRunFailed;
    }
    const HostCtlEditScene scene = HostCtlBuildEditScene(
        mesh, opt.modifier ? HostCtlEditKind::kEditPolyModifier : HostCtlEditKind::kEditablePoly, NodeName(opt));
    mesh = MNMesh();  // the scene holds its own copy; a large mesh is not kept twice
    if (!SetUpSelection(opt, scene, &error) || !SetUpCamera(opt.camera, *scene.mesh, &error)) {
        Fail(error);
        return kRunFailed;
    }
    const int view = HostCtlActiveViewportIndex();
    if (!opt.backgroundPath.empty() && !HostCtlSetViewportBackground(view, background)) {
        Fail("--background: the viewport refused the image");
        return kRunFailed;
    }
    // The viewport shows the scene before any script runs (drawn when first read).
    {
        Interface* ip = GetCOREInterface();
        ip->HostRedrawViews(ip->HostCurrentTime());
        ScriptThread().redraw_pending = false;
    }
    if (opt.hasCursor) HostCtlSetCursorClientPos(view, opt.cursorX, opt.cursorY);
    QueueEvents(events);
    if (Interrupted()) return ReportInterrupt(opt);

    for (const ScriptSource& src : opt.scripts) {
        const bool good = RunScript(src, &error);
        if (Interrupted()) return ReportInterrupt(opt);
        if (!good) {
            Fail(error);
            return kRunFailed;
        }
    }
    if (opt.undo > 0) {
        const int depth = HostCtlUndoDepth();
        if (opt.undo > depth) {
            Fail("--undo " + std::to_string(opt.undo) + ": only " + std::to_string(depth) + " step" +
                 (depth == 1 ? "" : "s") + " to undo");
            return kRunFailed;
        }
        for (int i = 0; i < opt.undo; ++i)
            if (!HostCtlUndo()) {
                Fail("--undo: step " + std::to_string(i + 1) + " could not be undone");
                return kRunFailed;
            }
    }

    if (Interrupted()) return ReportInterrupt(opt);
    EditPolyModifier* modifier = nullptr;
    MNMesh* result = EditedMesh(&modifier);
    if (!result) {
        Fail("the Modify panel shows no Editable Poly or Edit Poly modifier at the end");
        return kRunFailed;
    }
    if (const int unread = HostCtlPendingMessageCount())
        std::fprintf(stderr, "mwhost: warning: %d queued event message%s left unread (no tracking loop took %s)\n",
                     unread, unread == 1 ? " was" : "s were", unread == 1 ? "it" : "them");
    if (modifier && modifier->PendingCount() > 0)
        std::fprintf(stderr, "mwhost: warning: %d modifier operations were queued and not committed\n",
                     modifier->PendingCount());
    if (!opt.outDir.empty()) {
        std::vector<std::string> written;
        const bool good = WriteOutputs(opt.outDir, *result, &written, &error, Interrupted);
        for (const std::string& w : written) PrintText("wrote " + w + "\n");
        if (!good && Interrupted()) return ReportInterrupt(opt);
        if (!good) {
            Fail(error);
            return kRunFailed;
        }
    }
    PrintText(SummaryLine(CountMesh(*result)) + "\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::string error;
    if (!ParseOptions(argc, argv, &opt, &error)) {
        Fail(error);
        std::fprintf(stderr, "(mwhost --help lists the options)\n");
        return kBadUsage;
    }
    if (opt.help) {
        PrintText(UsageText());
        return 0;
    }
    try {
        return Run(opt);
    } catch (const std::exception& e) {
        Fail(std::string("error: ") + e.what());
    } catch (const MAXScriptException& e) {
        Fail("error: " + e.message());
    }
    return kRunFailed;
}
