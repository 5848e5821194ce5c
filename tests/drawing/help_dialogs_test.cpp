// Quick-info dialogs: each text is one line of tab-separated statements that the interpreter
// turns into the listed dialog; errors are shown; Close destroys only its own dialog.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "host/core/trace.h"
#include "host/script/value.h"
#include "hostctl/script.h"
#include "support/script/script_support.h"
#include "host_trace_scope.h"

namespace {

// Compares what twelve help functions run and open against a table of expected dialogs. Dialogs()
// builds that table from the Link, Text, Rule and Close helpers, and QuickInfoTest takes its
// entries as parameters. An entry is checked twice: first as script text, which ScriptRuns takes
// from the host trace and SplitAtTabs cuts into statements, then as the live dialog the host
// reports, down to the properties of its controls. The QuickInfoDialogs tests cover what a single
// entry cannot show: many dialogs open together, a repeated call and a failing run. The trace has
// to be cleared before the call under test, because ScriptRuns returns whatever runs are on
// record.
struct Rgb {
    int r, g, b;
};
// Green is used for the links that name a mouse action, blue for those that head a note or a
// section of the dialog.
constexpr Rgb kGreen{0, 115, 20};
constexpr Rgb kBlue{0, 0, 255};

// One control as the dialog must show it.
struct Control {
    // Selects the branch of checks in OpensTheListedDialog: "hyperlink" reads colour and align,
    // "label" reads the offset fields, and "button" is compared with fixed values written in the
    // test itself.
    const char* kind;
    const char* name;
    std::string text;
    Rgb colour;         // hyperlinks
    // Null for labels and buttons, whose checks do not read it.
    const char* align;  // hyperlinks
    // False means more than a zero offset: the label must then carry no properties at all. A label
    // with an explicit offset of (2, 0) still has this set to true.
    bool hasOffset;     // labels
    int dx, dy;
};

// The caption is compared character by character, blanks included, so "Click: " in the SwiftLoop
// entry and "Click : " in the Build entry are different expectations.
Control Link(const char* name, const char* text, Rgb colour, const char* align) {
    return {"hyperlink", name, text, colour, align, false, 0, 0};
}
// A label that directly follows a link has dy -20, which lifts it back up beside that link. A
// label that continues the text of the label before it has dy 0 and keeps its own row, as cohlab10
// does after cohlab9.
Control Text(const char* name, const char* text, int dx, int dy) {
    return {"label", name, text, {}, nullptr, true, dx, dy};
}
// The separator is an ordinary label of 63 dashes without an offset, so a rule that is one dash
// longer or has any property fails the test.
Control Rule(const char* name) { return {"label", name, std::string(63, '-'), {}, nullptr, false, 0, 0}; }
// Has to be the last control of an entry: both the handler check and the button presses take the
// button's name from controls.back().
Control Close(const char* name) { return {"button", name, "Close", {}, nullptr, false, 0, 0}; }

using ScriptFn = Value* (*)(Value**, int);

// Expected values for one help function. Adding a dialog means adding one entry to the table; the
// parameterized test and the test that opens them all pick it up from there.
struct Dialog {
    const char* function;
    ScriptFn fn;
    // Identifies the dialog when the host is asked to find it or to press its button, so two
    // entries must not share it. The tests that hold several dialogs open tell them apart by this
    // name alone.
    const char* rollout;
    const char* title;
    // Differs from entry to entry, while the width of 320 and the background colour are the same
    // for all and stand in the test body.
    int height;
    // True when a blank stands before each tab of the text. It applies to the whole text: with
    // true, the opening, the controls, the Close handler and the closing statement must all end in
    // a blank; with false, none of them may.
    bool blankBeforeTab;
    // In the order of the script, which is also the order in which the host must list them. Names
    // need to be distinct within one dialog only: borhyp48 occurs in both the Border and the Move
    // entry.
    std::vector<Control> controls;
};

// Returns the same table on every call, built on the first one. The reference therefore stays
// valid, and an index means the same dialog wherever the tests use it.
const std::vector<Dialog>& Dialogs() {
    static const std::vector<Dialog> dialogs = {
        {"MeshWHelpBuild", MeshWHelpBuild, "PDbuhelproll", "Build tool quick info", 200, true,
         {
             Link("buhyp", "Click : ", kGreen, "left"),
             Text("buhlab1", "Create vertices on grid or surface", -34, -20),
             Link("buhyp2", "Click-Drag+Shift : ", kGreen, "left"),
             Text("buhlab2", "Fill in gaps with quad polygons", 12, -20),
             Link("buhyp3", "Click+Ctrl+Shift : ", kGreen, "left"),
             Text("buhlab3", "Create polygons step by step", 5, -20),
             Link("buhyp4", "Drag+Shift+Alt : ", kGreen, "left"),
             Text("buhlab4", "Select vertices. Click to create polygon", 26, -20),
             Link("buhyp5", "Click+Ctrl : ", kGreen, "left"),
             Text("buhlab5", "Delete polygon", -54, -20),
             Link("buhyp6", "Click+Alt : ", kGreen, "left"),
             Text("buhlab6", "Remove vertex", -56, -20),
             Link("buhyp7", "Click+Ctrl+Alt : ", kGreen, "left"),
             Text("buhlab7", "Remove edge", -38, -20),
             Link("buhyp8", "Click-Drag+Ctrl+Alt+Shift : ", kGreen, "left"),
             Text("buhlab8", "Move vertices", 14, -20),
             Rule("buhlab"),
             Close("buhbutt"),
         }},
        {"MeshWHelpConnect", MeshWHelpConnect, "PDcohelproll", "Connect tool quick info", 252, false,
         {
             Link("cohyp", "Click-Drag : ", kGreen, "left"),
             Text("cohlab1", "Draw connections between edges", -3, -20),
             Link("cohyp2", "Click-Drag+Shift : ", kGreen, "left"),
             Text("cohlab2", "Draw connections in the middle of edges", 38, -20),
             Link("cohyp3", "Click-Drag+Ctrl : ", kGreen, "left"),
             Text("cohlab3", "Draw connections between vertices", 22, -20),
             Link("cohyp4", "Click-Drag+Shift+Alt : ", kGreen, "left"),
             Text("cohlab4", "Draw double connection between edges", 56, -20),
             Link("cohyp5", "Click+Alt : ", kGreen, "left"),
             Text("cohlab5", "Remove vertex", -56, -20),
             Link("cohyp6", "Click+Ctrl+Alt : ", kGreen, "left"),
             Text("cohlab6", "Remove edge", -38, -20),
             Link("cohyp7", "Click+Ctrl+Shift : ", kGreen, "left"),
             Text("cohlab7", "Remove edgeloop", -20, -20),
             Link("cohyp8", "Click-Drag+Ctrl+Alt+Shift : ", kGreen, "left"),
             Text("cohlab8", "Move vertices", 14, -20),
             Rule("cohlab"),
             Link("cohyp9", "Note : ", kBlue, "left"),
             Text("cohlab9", "If SetFlow is on, the connections will be", -16, -20),
             Text("cohlab10", "automatically set to follow the meshflow", -18, 0),
             Rule("cohlab11"),
             Close("cohbutt"),
         }},
        {"MeshWHelpSwiftLoop", MeshWHelpSwiftLoop, "PDlupshelproll", "SwiftLoop tool quick info", 180, false,
         {
             Link("lupshyp", "Click: ", kGreen, "left"),
             Text("lupshlab1", "Insert loop on edgering", -58, -20),
             Link("lupshyp2", "Click+Shift : ", kGreen, "left"),
             Text("lupshlab2", "Insert loop on edgering and fit to meshflow", 14, -20),
             Link("lupshyp3", "Click+Ctrl : ", kGreen, "left"),
             Text("lupshlab3", "Select edgeloop", -54, -20),
             Link("lupshyp4", "Click-Drag+Alt : ", kGreen, "left"),
             Text("lupshlab4", "Slide selected edges/edgeloop", 6, -20),
             Link("lupshyp5", "Click-Drag+Alt+Ctrl : ", kGreen, "left"),
             Text("lupshlab5", "Slide selected edges/edgeloop - make the", 53, -20),
             Text("lupshlab6", "the distance to sides the same for all verts in loop", 38, 0),
             Link("lupshyp6", "Click+Ctrl+Shift : ", kGreen, "left"),
             Text("lupshlab7", "Remove edgeloop", -20, -20),
             Rule("lupshlab"),
             Close("lupshbutt"),
         }},
        {"MeshWHelpBorder", MeshWHelpBorder, "PDborhelproll", "Border tool quick info", 214, false,
         {
             Link("borhyp", "Click-Drag : ", kGreen, "left"),
             Text("borhlab1", "Create polygon by dragging from vertex", 8, -20),
             Link("borhyp2", "Click-Drag+Shift : ", kGreen, "left"),
             Text("borhlab2", "Create polygon by dragging from edge", 32, -20),
             Link("borhyp3", "Click-Drag+Shift+Ctrl : ", kGreen, "left"),
             Text("borhlab3", "Create polygon between 2 edges", 42, -20),
             Link("borhyp4", "Click+Ctrl : ", kGreen, "left"),
             Text("borhlab4", "Delete polygon and its isolated vertices", 0, -20),
             Link("borhyp8", "Click-Drag+Ctrl+Alt+Shift : ", kGreen, "left"),
             Text("borhlab8", "Move vertices", 14, -20),
             Link("borhyp48", "Working in screenspace : ", kBlue, "center"),
             Link("borhyp5", "Click+Drag+Alt : ", kGreen, "left"),
             Text("borhlab5", "Create polygon by dragging from vertex", 30, -20),
             Link("borhyp52", "Click+Drag+Alt+Shift : ", kGreen, "left"),
             Text("borhlab52", "Create polygon by dragging from edge", 54, -20),
             Link("borhyp88", "Click-Drag+Alt+Ctrl : ", kGreen, "left"),
             Text("borhlab88", "Move vertices", -10, -20),
             Rule("borhlab"),
             Close("borhbutt"),
         }},
        {"MeshWHelpMove", MeshWHelpMove, "PDmohelproll", "Move tool quick info", 218, false,
         {
             Link("mohyp", "Click-Drag : ", kGreen, "left"),
             Text("mohlab1", "Move vertex", -54, -20),
             Link("mohyp2", "Click-Drag+Shift : ", kGreen, "left"),
             Text("mohlab2", "Move edge", -30, -20),
             Link("mohyp3", "Click-Drag+Ctrl : ", kGreen, "left"),
             Text("mohlab3", "Move polygon", -30, -20),
             Link("mohyp7", "Click-Drag+Shift+Ctrl : ", kGreen, "left"),
             Text("mohlab7", "Move edgeloop", 2, -20),
             Link("mohyp8", "Click-Drag+Shift+Ctrl+Alt : ", kGreen, "left"),
             Text("mohlab8", "Move element", 14, -20),
             Link("borhyp48", "Working in screenspace : ", kBlue, "center"),
             Link("mohyp4", "Click-Drag+Alt : ", kGreen, "left"),
             Text("mohlab4", "Move vertex", -36, -20),
             Link("mohyp5", "Click-Drag+Alt+Shift : ", kGreen, "left"),
             Text("mohlab5", "Move edge", -11, -20),
             Link("mohyp6", "Click-Drag+Alt+Ctrl : ", kGreen, "left"),
             Text("mohlab6", "Move face", -16, -20),
             Rule("mohlab"),
             Close("mohbutt"),
         }},
        {"MeshWHelpOptimizer", MeshWHelpOptimizer, "PDoptihelproll", "Optimizer tool quick info", 200, false,
         {
             Link("optihyp", "Click : ", kGreen, "left"),
             Text("optihlab1", "Collapse edges", -76, -20),
             Link("optihyp2", "Click+Ctrl+Shift : ", kGreen, "left"),
             Text("optihlab2", "Remove edgeloop", -20, -20),
             Link("optihyp3", "Click-Drag+Shift : ", kGreen, "left"),
             Text("optihlab3", "Target weld vertices", -12, -20),
             Link("optihyp4", "Click+Shift+Alt : ", kGreen, "left"),
             Text("optihlab4", "Collapse edgerings", -22, -20),
             Link("optihyp5", "Click+Alt : ", kGreen, "left"),
             Text("optihlab5", "Remove vertex", -56, -20),
             Link("optihyp6", "Click+Ctrl+Alt : ", kGreen, "left"),
             Text("optihlab6", "Remove edge", -38, -20),
             Link("optihyp7", "Click-Drag+Ctrl : ", kGreen, "left"),
             Text("optihlab7", "Draw connections between vertices", 21, -20),
             Link("optihyp8", "Click-Drag+Ctrl+Alt+Shift : ", kGreen, "left"),
             Text("optihlab8", "Move vertices", 14, -20),
             Rule("optihlab"),
             Close("optihbutt"),
         }},
        {"MeshWHelpPolyTopo", MeshWHelpPolyTopo, "PDtopohelproll", "PolyTopo tool quick info", 178, false,
         {
             Link("topohyp", "Click-Drag : ", kGreen, "left"),
             Text("topohlab1", "Draw topology lines", -38, -20),
             Link("topohyp2", "Click-Drag+Shift : ", kGreen, "left"),
             Text("topohlab2", "Continue line from closest endpoint", 24, -20),
             Link("topohyp3", "Click+Ctrl : ", kGreen, "left"),
             Text("topohlab3", "Delete line", -66, -20),
             Link("topohyp4", "Right-Click : ", kGreen, "left"),
             Text("topohlab4", "Exit tool and create polygon mesh", -6, -20),
             Rule("topohlab"),
             Link("topohyp5", "Note : ", kBlue, "left"),
             Text("topohlab5", "If autoweld is on the created mesh will be", -12, -20),
             Text("topohlab6", "automatically welded to the selected poly object", 2, 0),
             Rule("topohlab7"),
             Close("topohbutt"),
         }},
        {"MeshWHelpPolySurf", MeshWHelpPolySurf, "PDsurfhelproll", "PolySurf tool quick info", 144, false,
         {
             Link("surfhyp", "Click-Drag : ", kGreen, "left"),
             Text("surfhlab1", "Paint surface", -54, -20),
             Link("surfhyp2", "Click-Drag+Shift : ", kGreen, "left"),
             Text("surfhlab2", "Continue surface from exsisting border", 30, -20),
             Link("surfhyp3", "Click+Ctrl : ", kGreen, "left"),
             Text("surfhlab3", "Delete polygon", -56, -20),
             Rule("surfhlab"),
             Link("surfhyp4", "Note : ", kBlue, "left"),
             Text("surfhlab4", "This tool always works with unit distance", -16, -20),
             Rule("surfhlab5"),
             Close("surfhbutt"),
         }},
        {"MeshWHelpPolyShapes", MeshWHelpPolyShapes, "PDdrawhelproll", "PolyShapes tool quick info", 114, false,
         {
             Link("drawhyp", "Click-Drag : ", kGreen, "left"),
             Text("drawhlab1", "Draw polygon shape", -36, -20),
             Link("drawhyp2", "Click+Ctrl : ", kGreen, "left"),
             Text("drawhlab2", "Delete polygon", -56, -20),
             Link("drawhyp3", "Click-Drag+Ctrl+Alt+Shift : ", kGreen, "left"),
             Text("drawhlab3", "Move polygon", 14, -20),
             Rule("drawhlab"),
             Close("drawhbutt"),
         }},
        {"MeshWHelpPolyStrips", MeshWHelpPolyStrips, "PDstriphelproll", "PolyStrips tool quick info", 144, false,
         {
             Link("striphyp", "Click-Drag : ", kGreen, "left"),
             Text("striphlab1", "Draw polygon strips", -40, -20),
             Link("striphyp2", "Click-Drag+Shift : ", kGreen, "left"),
             Text("striphlab2", "Start strip from exsisting edge", 10, -20),
             Link("striphyp3", "Click-Drag+Alt : ", kGreen, "left"),
             Text("striphlab3", "Close active strip by dragging to edge", 20, -20),
             Link("striphyp4", "Click+Ctrl : ", kGreen, "left"),
             Text("striphlab4", "Delete strip", -64, -20),
             Link("striphyp5", "Click-Drag+Ctrl+Alt+Shift : ", kGreen, "left"),
             Text("striphlab5", "Move strip", 4, -20),
             Rule("striphlab"),
             Close("striphbutt"),
         }},
        {"MeshWHelpPolyBranch", MeshWHelpPolyBranch, "PDbranchhelproll", "PolyBranch tool quick info", 130, false,
         {
             Link("branchhyp", "Click-Drag : ", kGreen, "left"),
             Text("branchhlab1", "Draw extrusions from polygons", -16, -20),
             Link("branchhyp2", "Click-Drag+Shift : ", kGreen, "left"),
             Text("branchhlab2", "Draw extrusions from selected polygons", 36, -20),
             Link("branchhyp3", "Click+Ctrl : ", kGreen, "left"),
             Text("branchhlab3", "Select polygon", -54, -20),
             Link("branchhyp4", "Click+Ctrl+Alt : ", kGreen, "left"),
             Text("branchhlab4", "Select/deselect additional polygons", 12, -20),
             Rule("branchhlab"),
             Close("branchhbutt"),
         }},
        {"MeshWHelpSplines", MeshWHelpSplines, "PDsplinhelproll", "Draw splines tool quick info", 114, false,
         {
             Link("splinhyp", "Click-Drag : ", kGreen, "left"),
             Text("splinhlab1", "Draw spline", -58, -20),
             Link("splinhyp2", "Click+Ctrl : ", kGreen, "left"),
             Text("splinhlab2", "Delete spline", -60, -20),
             Link("splinhyp3", "Click-Drag+Ctrl+Alt+Shift : ", kGreen, "left"),
             Text("splinhlab3", "Move spline", 10, -20),
             Rule("splinhlab"),
             Close("splinhbutt"),
         }},
    };
    return dialogs;
}

// Returns the script texts handed to the interpreter since the trace was last cleared, in trace
// order and without the record's prefix.
std::vector<std::string> ScriptRuns() {
    std::vector<std::string> texts;
    const std::string prefix = "ExecuteMAXScriptScript ";
    // The prefix ends in a blank, so a record whose name merely starts with the same letters does
    // not match. A record shorter than the prefix compares unequal, and substr is reached only
    // after a match.
    for (const std::string& r : HostTraceRecords())
        if (r.compare(0, prefix.size(), prefix) == 0) texts.push_back(r.substr(prefix.size()));
    return texts;
}

// Keeps empty parts, so n tabs always give n + 1 parts: "a\tb" gives "a" and "b", while "a\t\tb"
// gives "a", an empty part and "b". A doubled tab in a text thus shows up as a wrong count instead
// of being swallowed.
std::vector<std::string> SplitAtTabs(const std::string& text) {
    // Starts with one empty part so that back() is valid for the first character; an empty text
    // comes back as a single empty part.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '\t') parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

// GoogleTest finds this overload through the parameter's namespace and uses it to name the entry
// in failure messages. Without it the struct would be printed as raw bytes.
void PrintTo(const Dialog& d, std::ostream* os) { *os << d.function; }

class QuickInfoTest : public ScriptTest, public ::testing::WithParamInterface<Dialog> {};

TEST_P(QuickInfoTest, OpensTheListedDialog) {
    HostTraceScope hostTrace;
    const Dialog& want = GetParam();
    // Must come before the call, since the test counts the recorded runs and expects exactly one.
    HostTraceClear();
    // The functions take no arguments, hence the null array with a count of 0.
    EXPECT_EQ(want.fn(nullptr, 0), &ok);
    // Errors are shown in the listener, so an empty listener means the text ran without one. The
    // test does not clear it first and relies on starting with an empty listener.
    EXPECT_EQ(HostCtlListenerText(), "");

    // One text, on one line, its statements separated by tabs: the rollout's opening, every
    // control, the Close handler, the rollout's end and the createDialog call.
    const std::vector<std::string> runs = ScriptRuns();
    // Fatal, because the lines below index runs[0].
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].find_first_of("\r\n"), std::string::npos);
    const std::vector<std::string> statements = SplitAtTabs(runs[0]);
    // The 4 are the opening, the Close handler, the end of the rollout and the createDialog call.
    // The Splines entry has 8 controls and so needs 12 statements. The assertion is fatal because
    // later checks count back from the end of the list.
    ASSERT_EQ(statements.size(), want.controls.size() + 4);
    // Leaves out the last statement, which has no tab after it and is compared as a whole further
    // down.
    for (size_t i = 0; i + 1 < statements.size(); ++i) {
        const std::string& s = statements[i];
        // Guards back() and front() below, which are undefined on an empty string.
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.back() == ' ', want.blankBeforeTab) << "before tab " << i << ": " << s;
        // Blanks may stand before a tab but not after it, so a statement never begins with one.
        EXPECT_NE(s.front(), ' ') << s;
    }
    // For the Splines entry this is: rollout PDsplinhelproll "Draw splines tool quick info" ( and
    // nothing after the bracket. The Build entry has one more blank there.
    EXPECT_EQ(statements[0], std::string("rollout ") + want.rollout + " \"" + want.title + "\" (" +
                                 (want.blankBeforeTab ? " " : ""));
    EXPECT_EQ(statements.back(), std::string("createDialog ") + want.rollout + " 320 " +
                                     std::to_string(want.height) + " bgcolor:(color 197 190 180)");

    // From here on the same values are read back from the open dialog, which shows that the
    // interpreter understood the text and not just that the text was spelled as expected.
    HostCtlDialog d;
    ASSERT_TRUE(HostCtlFindDialog(want.rollout, &d));
    EXPECT_EQ(d.rollout, want.rollout);
    EXPECT_EQ(d.title, want.title);
    EXPECT_EQ(d.width, 320);
    EXPECT_EQ(d.height, want.height);
    ASSERT_TRUE(d.has_bgcolor);
    EXPECT_EQ(d.bgcolor, Point3(197, 190, 180));
    // Fatal, because the loop reads d.controls with the indices of the expected list.
    ASSERT_EQ(d.controls.size(), want.controls.size());
    for (size_t i = 0; i < want.controls.size(); ++i) {
        const Control& w = want.controls[i];
        const HostCtlDialogControl& c = d.controls[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(c.kind, w.kind);
        EXPECT_EQ(c.name, w.name);
        EXPECT_EQ(c.caption, w.text);
        // The property names are collected in the order the host reports them and compared as a
        // whole list, so a missing, extra or reordered property fails even when the values looked
        // up afterwards are right.
        std::vector<std::string> keys;
        for (const auto& p : c.props) keys.push_back(p.first);
        if (c.kind == "hyperlink") {
            EXPECT_EQ(keys, (std::vector<std::string>{"enabled", "align", "color"}));
            // The links are disabled: they show coloured text and cannot be clicked.
            EXPECT_FALSE(c.enabled);
            // Compares pointers, not text; it relies on intern giving the same object for the same
            // name.
            EXPECT_EQ(c.Prop("align"), Name::intern(w.align));
            ASSERT_NE(c.Prop("color"), nullptr);
            // An exact comparison works here because the colour parts are small whole numbers,
            // which float holds without rounding.
            EXPECT_EQ(c.Prop("color")->to_point3(),
                      Point3(static_cast<float>(w.colour.r), static_cast<float>(w.colour.g),
                             static_cast<float>(w.colour.b)));
        } else if (c.kind == "label") {
            if (w.hasOffset) {
                EXPECT_EQ(keys, std::vector<std::string>{"offset"});
                ASSERT_NE(c.Prop("offset"), nullptr);
                EXPECT_EQ(c.Prop("offset")->to_point2(),
                          Point2(static_cast<float>(w.dx), static_cast<float>(w.dy)));
            } else {
                // Labels without an offset are the dashed rules.
                EXPECT_TRUE(keys.empty());
            }
        } else {
            // What is left is the Close button, whose size and alignment are the same in all
            // dialogs.
            EXPECT_EQ(keys, (std::vector<std::string>{"height", "width", "align"}));
            EXPECT_EQ(c.Prop("height")->to_int(), 20);
            EXPECT_EQ(c.Prop("width")->to_int(), 60);
            EXPECT_EQ(c.Prop("align"), Name::intern("center"));
        }
    }
    // The Close handler destroys this dialog.
    const std::string closeName = want.controls.back().name;
    // Counting back from the end: createDialog is last, the rollout's closing statement comes
    // before it and the handler before that. With the 12 statements of the Splines entry this is
    // index 9, after the opening at 0 and the controls at 1 to 8.
    EXPECT_EQ(statements[statements.size() - 3],
              "on " + closeName + " pressed do destroyDialog " + want.rollout + (want.blankBeforeTab ? " " : ""));
    // Runs the handler for real, so the text checked above is also shown to work. Asserted, since
    // the next check would mean little if the press had failed.
    ASSERT_TRUE(HostCtlPressDialogButton(want.rollout, closeName));
    EXPECT_FALSE(HostCtlFindDialog(want.rollout));
}

INSTANTIATE_TEST_SUITE_P(EveryTool, QuickInfoTest, ::testing::ValuesIn(Dialogs()),
                         [](const ::testing::TestParamInfo<Dialog>& info) {
                             // GoogleTest needs test names that are unique and made of letters,
                             // digits and underscores; the function names meet both conditions.
                             return std::string(info.param.function);
                         });

// Separate from QuickInfoTest because these tests take no parameter and choose their dialogs
// themselves.
class QuickInfoDialogs : public ScriptTest {};

// All twelve open side by side; each Close removes its own dialog and leaves the others open.
TEST_F(QuickInfoDialogs, CloseDestroysThatDialogOnly) {
    // Opens them in table order, which the comparison of the two lists below depends on.
    for (const Dialog& d : Dialogs()) ASSERT_EQ(d.fn(nullptr, 0), &ok);
    std::vector<std::string> open;
    for (const HostCtlDialog& d : HostCtlDialogs()) open.push_back(d.rollout);
    std::vector<std::string> expected;
    for (const Dialog& d : Dialogs()) expected.push_back(d.rollout);
    // Compares order as well as content, and is fatal because the presses below need all the
    // dialogs to be open.
    ASSERT_EQ(open, expected);

    // Close them from the middle outwards, checking the rest after each press.
    std::vector<size_t> order;
    // With 12 dialogs this gives 6, 11, 4, 9, 2, 7, 0, 5, 10, 3, 8, 1. Each index comes up once
    // because 5 and 12 share no factor. With a table size divisible by 5 the indices would repeat
    // and leave some dialogs open: for 15 they run 6, 11, 1 and then 6 again.
    for (size_t k = 0; k < expected.size(); ++k) order.push_back((k * 5 + 6) % expected.size());
    // The expected state, updated after each press. Indices match the table, not the closing
    // order.
    std::vector<bool> closed(expected.size(), false);
    for (size_t i : order) {
        const Dialog& d = Dialogs()[i];
        ASSERT_TRUE(HostCtlPressDialogButton(d.rollout, d.controls.back().name)) << d.rollout;
        closed[i] = true;
        // Looks up all the dialogs after each press, closed ones included, so a handler that
        // destroyed the wrong dialog is caught at the press that did it.
        for (size_t j = 0; j < expected.size(); ++j)
            EXPECT_EQ(HostCtlFindDialog(Dialogs()[j].rollout), !closed[j]) << "after " << d.rollout;
    }
    EXPECT_TRUE(HostCtlDialogs().empty());
}

// Calling one again while it is open shows the one dialog, not a second copy.
TEST_F(QuickInfoDialogs, ReopeningKeepsOneDialog) {
    ASSERT_EQ(MeshWHelpMove(nullptr, 0), &ok);
    // The second call runs the whole text again, defining the rollout anew while its dialog is
    // still open, and must succeed like the first.
    ASSERT_EQ(MeshWHelpMove(nullptr, 0), &ok);
    ASSERT_EQ(HostCtlDialogs().size(), 1u);
    EXPECT_EQ(HostCtlDialogs()[0].rollout, "PDmohelproll");
}

// Without a dialog facility the run fails: the error reaches the listener (errors are shown) and
// the function still returns ok with no dialog open.
TEST_F(QuickInfoDialogs, ErrorsAreShownAndTheResultIsOk) {
    Value* createDialog = GlobalLookup("createDialog");
    // Leaves the test before the global is touched, so a null pointer is never written back as
    // createDialog.
    ASSERT_NE(createDialog, nullptr);
    // Makes the failure come at the very end of the text: the rollout is still defined, and the
    // createDialog call then finds a value that cannot be called.
    GlobalSet("createDialog", &undefined);
    // Anything written earlier must not be mistaken for the error this run is expected to report.
    HostCtlListenerClear();
    Value* r = MeshWHelpSplines(nullptr, 0);
    // Copied before createDialog is put back, so the text holds what the failing call left behind.
    const std::string listener = HostCtlListenerText();
    // Restored before any check is made, so the global is back in place whatever the checks find.
    GlobalSet("createDialog", createDialog);
    EXPECT_EQ(r, &ok);
    // Looks for the "-- " that starts the listener's error lines and leaves the wording of the
    // message open.
    EXPECT_NE(listener.find("-- "), std::string::npos) << listener;
    EXPECT_TRUE(HostCtlDialogs().empty());
}

}  // namespace
