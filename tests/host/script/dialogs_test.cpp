// Rollouts and dialogs: a quick-info text round trip, closing one dialog of two, progress bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/trace.h"
#include "host/script/execute.h"
#include "host/script/value.h"
#include "hostctl/script.h"
#include "script/script_support.h"
#include "host_trace_scope.h"

namespace {

// One gesture row of a quick-info dialog: a green hyperlink with the keys and a label beside it.
struct Row {
    const char* keys;
    const char* description;
    // Horizontal part of the label's offset; the vertical part is -20 in each row.
    int dx;
};

// The parentheses matter: braces would pick the initializer-list constructor and give a string of
// two characters, not 63 dashes.
const std::string kDashes(63, '-');

// Builds a quick-info text the way the drawing tools send it: one line, statements separated by
// tabs (with a blank before each tab when `blank_before_tab`).
std::string QuickInfoText(const std::string& pre, const std::string& title, const std::vector<Row>& rows, int height,
                          bool blank_before_tab) {
    const std::string tab = blank_before_tab ? " \t" : "\t";
    // The prefix goes into the rollout's name and the control names, so texts with different
    // prefixes can be open together. "bu" gives PDbuhelproll.
    const std::string roll = "PD" + pre + "helproll";
    std::string t = "rollout " + roll + " \"" + title + "\" (";
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        // The first hyperlink has no number while labels count from 1, so with "bu" the rows give
        // buhyp and buhlab1, then buhyp2 and buhlab2.
        const std::string hyp = pre + "hyp" + (i == 0 ? std::string() : n);
        t += tab + "hyperlink " + hyp + " \"" + rows[i].keys +
             "\" enabled:false align:#left color:(color 0 115 20)";
        // The -20 lifts the label from its own line to the height of the hyperlink before it.
        t += tab + "label " + pre + "hlab" + n + " \"" + rows[i].description + "\" offset:[" +
             std::to_string(rows[i].dx) + ",-20]";
    }
    // The separator's name has no number, which keeps it apart from the numbered row labels.
    t += tab + "label " + pre + "hlab \"" + kDashes + "\"";
    t += tab + "button " + pre + "hbutt \"Close\" height: 20 width: 60 align:#center";
    // The last parenthesis closes the rollout opened in the first statement, so createDialog below
    // stands outside it and runs once the rollout is defined.
    t += tab + "on " + pre + "hbutt pressed do destroyDialog " + roll + tab + ")";
    t += tab + "createDialog " + roll + " 320 " + std::to_string(height) + " bgcolor:(color 197 190 180)";
    return t;
}

// The order of the rows decides the control numbers that the round trip test expects.
const std::vector<Row> kBuildRows = {
    {"Click : ", "Create vertices on grid or surface", -34},
    {"Click-Drag+Shift : ", "Fill in gaps with quad polygons", 12},
    {"Click+Ctrl+Shift : ", "Create polygons step by step", 5},
    {"Drag+Shift+Alt : ", "Select vertices. Click to create polygon", 26},
    {"Click+Ctrl : ", "Delete polygon", -54},
    {"Click+Alt : ", "Remove vertex", -56},
    {"Click+Ctrl+Alt : ", "Remove edge", -38},
    {"Click-Drag+Ctrl+Alt+Shift : ", "Move vertices", 14},
};

const std::vector<Row> kShapesRows = {
    {"Click-Drag : ", "Draw polygon shape", -36},
    {"Click+Ctrl : ", "Delete polygon", -56},
    {"Click-Drag+Ctrl+Alt+Shift : ", "Move polygon", 14},
};

class ScriptDialogs : public ScriptTest {};

TEST_F(ScriptDialogs, QuickInfoTextRoundTrip) {
    const std::string text = QuickInfoText("bu", "Build tool quick info", kBuildRows, 200, true);
    // Quiet is off, so an error would show up in the listener text that is printed on failure and
    // compared with the empty string.
    const ScriptRun r = RunScript(text, false);
    ASSERT_TRUE(r.ok) << r.listener;
    EXPECT_EQ(r.listener, "");

    HostCtlDialog d;
    ASSERT_TRUE(HostCtlFindDialog("PDbuhelproll", &d));
    EXPECT_EQ(d.title, "Build tool quick info");
    EXPECT_EQ(d.width, 320);
    EXPECT_EQ(d.height, 200);
    ASSERT_TRUE(d.has_bgcolor);
    EXPECT_EQ(d.bgcolor, Point3(197, 190, 180));
    // Two controls for each row plus the separator and the button: 8 rows give 18. This has to be
    // an ASSERT because the loop below indexes the controls.
    ASSERT_EQ(d.controls.size(), 2 * kBuildRows.size() + 2);
    for (size_t i = 0; i < kBuildRows.size(); ++i) {
        // Row i sits at 2i and 2i + 1, so row 3 is the hyperlink at 6 and the label at 7.
        const HostCtlDialogControl& h = d.controls[2 * i];
        const HostCtlDialogControl& l = d.controls[2 * i + 1];
        EXPECT_EQ(h.kind, "hyperlink");
        EXPECT_EQ(h.name, i == 0 ? std::string("buhyp") : "buhyp" + std::to_string(i + 1));
        EXPECT_EQ(h.caption, kBuildRows[i].keys);
        EXPECT_FALSE(h.enabled);
        // The properties keep the order of the text. The count is asserted first because the next
        // lines use fixed indexes.
        ASSERT_EQ(h.props.size(), 3u);
        EXPECT_EQ(h.props[0].first, "enabled");
        EXPECT_EQ(h.props[1].first, "align");
        EXPECT_EQ(h.props[2].first, "color");
        // Interned names are shared, so comparing the pointers compares the names.
        EXPECT_EQ(h.Prop("align"), Name::intern("left"));
        ASSERT_NE(h.Prop("color"), nullptr);
        EXPECT_EQ(h.Prop("color")->to_point3(), Point3(0, 115, 20));
        EXPECT_EQ(l.kind, "label");
        EXPECT_EQ(l.name, "buhlab" + std::to_string(i + 1));
        EXPECT_EQ(l.caption, kBuildRows[i].description);
        ASSERT_NE(l.Prop("offset"), nullptr);
        EXPECT_EQ(l.Prop("offset")->to_point2(), Point2(static_cast<float>(kBuildRows[i].dx), -20.0f));
    }
    // The separator comes after the rows and before the button, which makes it the last but one.
    const HostCtlDialogControl& sep = d.controls[d.controls.size() - 2];
    EXPECT_EQ(sep.name, "buhlab");
    EXPECT_EQ(sep.caption, kDashes);
    EXPECT_TRUE(sep.props.empty());
    const HostCtlDialogControl& close = d.controls.back();
    EXPECT_EQ(close.kind, "button");
    EXPECT_EQ(close.caption, "Close");
    EXPECT_EQ(close.Prop("height")->to_int(), 20);
    EXPECT_EQ(close.Prop("width")->to_int(), 60);
    EXPECT_EQ(close.Prop("align"), Name::intern("center"));
}

TEST_F(ScriptDialogs, CloseDestroysThatDialogOnly) {
    HostTraceScope hostTrace;
    ASSERT_TRUE(RunScript(QuickInfoText("bu", "Build tool quick info", kBuildRows, 200, true), false).ok);
    // Passing false covers the other statement separator too, a tab with no blank before it.
    ASSERT_TRUE(RunScript(QuickInfoText("draw", "PolyShapes tool quick info", kShapesRows, 114, false), false).ok);
    std::vector<HostCtlDialog> open = HostCtlDialogs();
    ASSERT_EQ(open.size(), 2u);
    // The dialogs are listed in the order in which they were created.
    EXPECT_EQ(open[0].rollout, "PDbuhelproll");
    EXPECT_EQ(open[1].rollout, "PDdrawhelproll");
    EXPECT_EQ(open[1].height, 114);

    // Drops the records of the two runs above, so the comparison below sees just what the button
    // press adds.
    HostTraceClear();
    EXPECT_TRUE(HostCtlPressDialogButton("PDdrawhelproll", "drawhbutt"));
    // The vector is a copy taken earlier, so it has to be fetched again to show the change.
    open = HostCtlDialogs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].rollout, "PDbuhelproll");
    EXPECT_EQ(HostTraceRecords(), std::vector<std::string>{"destroyDialog PDdrawhelproll"});
    // Pressing it again (the dialog is gone), a label, or an unknown control does nothing.
    EXPECT_FALSE(HostCtlPressDialogButton("PDdrawhelproll", "drawhbutt"));
    EXPECT_FALSE(HostCtlPressDialogButton("PDbuhelproll", "buhlab1"));
    EXPECT_FALSE(HostCtlPressDialogButton("PDbuhelproll", "nothing"));
    EXPECT_EQ(HostCtlDialogs().size(), 1u);
    // The control is named buhbutt in the text; the upper-case spelling finds it because the
    // lookup ignores case.
    EXPECT_TRUE(HostCtlPressDialogButton("PDbuhelproll", "BUHBUTT"));
    EXPECT_TRUE(HostCtlDialogs().empty());
}

TEST_F(ScriptDialogs, CreateDialogWithoutRolloutSupportIsAnErrorShownToTheUser) {
    // A text whose dialog call is misspelt shows the error (quiet off) and opens nothing.
    const ScriptRun r =
        RunScript("rollout PDqhelproll \"Q\" ( label qhlab \"x\" )\tcreateDialogg PDqhelproll 320 100", false);
    // This is a runtime error, so the rollout statement before it has already run. The two calls
    // further down can therefore name PDqhelproll, and they fail on the width of 0 and on a
    // bgcolor given as a point instead of a color.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.listener, "-- Runtime error: Unknown name: createDialogg\n");
    EXPECT_TRUE(HostCtlDialogs().empty());
    EXPECT_FALSE(RunScript("createDialog PDqhelproll 0 100").ok);
    EXPECT_FALSE(RunScript("createDialog PDqhelproll 320 100 bgcolor:[1,2,3]").ok);
    EXPECT_TRUE(HostCtlDialogs().empty());
}

TEST_F(ScriptDialogs, RolloutControlsAndHandlers) {
    // The local belongs to the rollout, not to a handler, so bump counts on from press to press
    // and the count can be read from outside as tr.clicks.
    ASSERT_TRUE(RunScript("rollout tr \"Test\" (\n"
                          "  local clicks = 0\n"
                          "  label lbl \"start\"\n"
                          "  button btn \"Go\"\n"
                          "  fn bump = (clicks += 1)\n"
                          "  on btn pressed do (bump(); lbl.caption = \"pressed\")\n"
                          "  on tr open do (lbl.enabled = false)\n"
                          ")\n"
                          "createDialog tr")
                    .ok);
    HostCtlDialog d;
    ASSERT_TRUE(HostCtlFindDialog("tr", &d));
    // createDialog was given no size here, so these are the defaults.
    EXPECT_EQ(d.width, 160);
    EXPECT_EQ(d.height, 0);
    EXPECT_FALSE(d.controls[0].enabled);  // the open handler ran
    EXPECT_TRUE(HostCtlPressDialogButton("tr", "btn"));
    EXPECT_TRUE(HostCtlPressDialogButton("tr", "btn"));
    // Two presses, each adding 1 through bump.
    EXPECT_EQ(RunScript("tr.clicks").printed, "2");
    EXPECT_EQ(RunScript("tr.lbl.caption").printed, "\"pressed\"");
    EXPECT_EQ(RunScript("tr.open").printed, "true");
    ASSERT_TRUE(RunScript("destroyDialog tr").ok);
    EXPECT_EQ(RunScript("tr.open").printed, "false");
    // Destroying a closed dialog does nothing.
    EXPECT_TRUE(RunScript("destroyDialog tr").ok);
    // A handler error is reported and the press fails.
    ASSERT_TRUE(RunScript("rollout bad \"B\" ( button b \"x\"\n on b pressed do (missingName) )\ncreateDialog bad 100 50").ok);
    // Empties the listener so that the comparison below holds the handler's error alone.
    HostCtlListenerClear();
    EXPECT_FALSE(HostCtlPressDialogButton("bad", "b"));
    EXPECT_EQ(HostCtlListenerText(), "-- Runtime error: Unknown name: missingName\n");
    // Handlers must name a control of the rollout; control names are unique.
    EXPECT_FALSE(RunScript("rollout r2 \"x\" ( button b \"x\"\n on c pressed do () )").ok);
    EXPECT_FALSE(RunScript("rollout r3 \"x\" ( button b \"x\"\n label b \"y\" )").ok);
}

TEST_F(ScriptDialogs, ProgressTexts) {
    // A text with a stray brace is a syntax error that changes nothing.
    ASSERT_TRUE(RunScript("rollout MWtexprog \"Progress\" ( progressbar CBprog color:(color 0 200 0) )\n"
                          "createDialog MWtexprog 200 40")
                    .ok);
    EXPECT_FALSE(RunScript("MWtexprog.CBprog.value = 33.333332}").ok);
    // Still the starting value: the assignment stands before the stray brace, yet it did not run.
    EXPECT_EQ(RunScript("MWtexprog.CBprog.value").printed, "0.0");
    // The well-formed text sets the bar.
    EXPECT_TRUE(RunScript("MWtexprog.CBprog.value = 33.333332").ok);
    EXPECT_FLOAT_EQ(RunScript("MWtexprog.CBprog.value").result->to_float(), 33.333332f);
    // The value stays within the bar's range.
    EXPECT_TRUE(RunScript("MWtexprog.CBprog.value = 100.00001").ok);
    EXPECT_EQ(RunScript("MWtexprog.CBprog.value").printed, "100.0");
    // A string is refused as a value for the bar.
    EXPECT_FALSE(RunScript("MWtexprog.CBprog.value = \"half\"").ok);
    // Without the rollout the text fails quietly.
    const ScriptRun r = RunScript("VDmainroll.VDprog.value = 12.5", true);
    // VDmainroll is not defined in this test. The text still fails, but in quiet mode nothing
    // reaches the listener.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.listener, "");
}

}  // namespace
