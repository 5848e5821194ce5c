// Parsing: every text the system runs parses; malformed texts give a syntax error with the line.
#include <gtest/gtest.h>

#include <string>

#include "host/script/execute.h"

namespace {

// The command texts the system runs through the interpreter, exactly as they are sent.
const char* const kSystemTexts[] = {
    "$.EditablePoly.ConnectVertices ()",
    "$.connectEdgeSegments = 1",
    "$.connectEdgeSegments = 2",
    "try($.connectEdgePinch = 0 ; $.connectEdgeSlide = 0)catch()",
    "$.EditablePoly.ConnectEdges ()",
    "$.remove selLevel:#Edge",
    "$.remove selLevel:#Vertex",
    "(modpanel.getcurrentobject()).connectEdgeSegments = 1",
    "(modpanel.getcurrentobject()).connectEdgeSegments = 2",
    "try((modpanel.getcurrentobject()).connectEdgePinch = 0 ; (modpanel.getcurrentobject()).connectEdgeSlide = 0)catch()",
    "(modpanel.getcurrentobject()).deleteIsolatedverts = off",
    "(modpanel.getcurrentobject()).deleteIsolatedverts = on",
    "MeshWBuildCorner()",
    "MeshWBuildEnd()",
    "max Undo",
    "max Redo",
    "actionMan.executeAction 0 \"369\"",
    "actionMan.executeAction 0 \"272\"",
    "redrawviews()",
    "$.EditablePoly.buttonOp #UnhideAll",
    "$.EditablePoly.buttonOp #HideUnselected",
    "$.EditablePoly.buttonOp #HideSelection",
    "polyop.setVertSelection $.baseobject #all",
    "polyop.setFaceSelection $.baseobject #all",
    "$.EditablePoly.collapse #Edge",
    "cursel = modpanel.getcurrentobject(); cursel.SetOperation #Tessellate; cursel.tessellateByFace = 1; cursel.Commit()",
    "cursel = modpanel.getcurrentobject(); cursel.SetOperation #Tessellate; cursel.tessellateByFace = 0; cursel.Commit()",
    "$.tesselateBy = 1; $.EditablePoly.tessellate #Face",
    "$.tesselateBy = 0; $.EditablePoly.tessellate #Face",
};

// Only the syntax is checked and nothing is run, so the texts need no scene and names such as
// MeshWBuildCorner need not be registered.
TEST(ScriptSyntax, EverySystemTextParses) {
    for (const char* text : kSystemTexts) {
        std::string error;
        EXPECT_TRUE(ScriptCheckSyntax(text, &error)) << text << "\n" << error;
    }
}

// A one-line dialog text shaped like the quick-info dialogs: statements separated by tabs only,
// a rollout followed on the same line by createDialog.
TEST(ScriptSyntax, TabSeparatedRolloutTextParses) {
    // The adjacent literals join into one string without any line break or semicolon, so the
    // parser has to find the end of each clause, and of the whole rollout, from the text alone.
    const std::string text =
        "rollout PDxhelproll \"X tool quick info\" (\thyperlink xhyp \"Click : \" enabled:false "
        "align:#left color:(color 0 115 20)\tlabel xhlab1 \"Do it\" offset:[-34,-20]\tlabel xhlab "
        "\"---\"\tbutton xhbutt \"Close\" height: 20 width: 60 align:#center\ton xhbutt pressed do "
        "destroyDialog PDxhelproll\t)\tcreateDialog PDxhelproll 320 114 bgcolor:(color 197 190 180)";
    std::string error;
    EXPECT_TRUE(ScriptCheckSyntax(text, &error)) << error;
    // The same with a blank before every tab.
    std::string spaced;
    // Puts a blank in front of each tab and keeps the tab, so the two kinds of white space in a
    // row must still act as one gap.
    for (char c : text) {
        if (c == '\t') spaced += ' ';
        spaced += c;
    }
    EXPECT_TRUE(ScriptCheckSyntax(spaced, &error)) << error;
}

struct SyntaxCase {
    const char* text;
    const char* message;  // part of the expected message
    // Counted from 1, and compared with the "(line N)" part of the message.
    int line;
};

// Checks both the wording and the line number of each error, because the message is what tells a
// script's writer where to look.
TEST(ScriptSyntax, MalformedTextsAreSyntaxErrors) {
    const SyntaxCase cases[] = {
        // A closing brace that closes nothing.
        {"bar.prog.value = 33.333332}", "at }", 1},
        {"a = #(1, 2)}", "at }", 1},
        {"1 +", "expected an expression", 1},
        {"(1 + 2", "expected ')'", 1},
        {"x = 1\ny = (2 ; \n)) ", "at )", 3},
        {"\"unterminated", "unterminated string", 1},
        {"a = 1 b = 2", "cannot assign", 1},
        {"#{1, 2", "expected ',' or '}'", 1},
        {"[1]", "expected ','", 1},
        {"if true 3", "expected 'then' or 'do'", 1},
        {"try (1)", "expected 'catch'", 1},
        {"max", "a command name after 'max'", 1},
        {"fn = 3", "expected a function name", 1},
        {"fn f a a = a", "repeated parameter", 1},
        {"rollout r \"t\" ( spinner s \"x\" )", "expected a rollout clause", 1},
        {"3 = 4", "cannot assign", 1},
        {"x = 99999999999", "integer literal out of range", 1},
        {"x = 1e999", "float literal out of range", 1},
        {"x = 12abc", "malformed number", 1},
        {"x = `", "unexpected character", 1},
        {"/* open comment", "unterminated comment", 1},
        {"# 3", "'#' must begin a name", 1},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptCheckSyntax(c.text, &error)) << c.text;
        // Matches part of the message only, so a row need not repeat its full wording.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
        EXPECT_NE(error.find("(line " + std::to_string(c.line) + ")"), std::string::npos) << c.text << " gave: " << error;
    }
}

// A parser that calls itself for each nested level could exhaust the stack on such input. The test
// needs a normal error instead, both for parentheses and for chains of unary operators.
TEST(ScriptSyntax, DeepNestingIsRefusedNotCrashed) {
    const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
    std::string error;
    EXPECT_FALSE(ScriptCheckSyntax(deep, &error));
    EXPECT_NE(error.find("nesting too deep"), std::string::npos) << error;
    std::string minus;
    // The blank after each minus matters: two in a row without it would begin a comment, and
    // nothing would be nested.
    for (int i = 0; i < 5000; ++i) minus += "- ";
    minus += "x";
    EXPECT_FALSE(ScriptCheckSyntax(minus, &error));
    // Moderate nesting is fine.
    EXPECT_TRUE(ScriptCheckSyntax(std::string(50, '(') + "1" + std::string(50, ')')));
}

TEST(ScriptSyntax, LayoutRules) {
    // Accepted layouts and literal forms, the counterpart of the malformed list. For -2147483648
    // the digits alone exceed the largest Integer, 2147483647, so the sign has to be taken into
    // account before the range is judged. Tight forms such as [-1,-20] check that a minus after a
    // bracket or comma is read as a sign.
    const char* const valid[] = {
        "a = 1\nb = 2",                 // line breaks separate statements
        "a = 1;;; b = 2;",              // empty statements
        "x = #(1,\n 2,\n 3)",           // line breaks inside a list
        "f = 1 -- a comment\n/* block\ncomment */ g = 2",
        "y = 3 + \\\n 4",               // backslash continues the line
        "if a then\n(b)\nelse\n(c)",    // else on its own line
        "z = -2147483648",              // the smallest integer
        "n = 0x1F + 1.5e2 + .5",
        "p = [1, -2, 3.5]; q = [-1,-20]",
        "b = #{}; c = #(); d = #{1..3, 7}",
        "fn k a key:10 = a + key",
        "for i = 1 to 10 by 2 do (print i)",
        "for x in #(1,2) collect x",
        "at time 5 (1)",
        "global g1 = 3, g2",
        "rollout r \"t\" width:200 ( progressbar pb color:(color 0 255 0)\n label l\n on r open do (l.text = \"x\") )",
    };
    for (const char* text : valid) {
        std::string error;
        // The text and the parser's message are both printed, so a failing layout can be
        // identified without a debugger.
        EXPECT_TRUE(ScriptCheckSyntax(text, &error)) << text << "\n" << error;
    }
}

}  // namespace
