// Event files of mwhost: every form of line becomes its messages, queued in order for the
// active viewport; bad lines name their line and give nothing.
#include "app/mwhost/events.h"

#include <gtest/gtest.h>

#include "hostctl/hostctl.h"
#include "hostctl/view.h"
#include "hostctl/win.h"

namespace {

// Checks how event-file text turns into host messages, from two tables of cases run through one
// fixture that resets the host around each test. Accepted text is parsed into events, queued, then
// read back from the host's pending messages and compared entry by entry. Rejected text stops at
// the parser, where the error text and the untouched output vector are checked. The viewport must
// be active and have its screen origin before events are queued, because queueing takes no
// viewport argument.
struct GoodEventCase {
    const char* name;
    const char* text;
    std::vector<std::vector<int>> messages;  // {message, x, y, wParam} or {message, key} or {WM_QUIT, code}
};

// A button-down carries its own button flag in wParam, while the matching up expects 0. In
// TypedKeyWithModifiers the line names ctrl first, yet shift is expected down first and up last.
const GoodEventCase kGood[] = {
    {"MouseForms", "move 1 2\nldown 3 4 shift\nlup 5 6\nrdown -7 8 ctrl alt\nrup 32767 -32768\n",
     {{WM_MOUSEMOVE, 1, 2, 0},
      {WM_LBUTTONDOWN, 3, 4, MK_LBUTTON | MK_SHIFT},
      {WM_LBUTTONUP, 5, 6, 0},
      {WM_RBUTTONDOWN, -7, 8, MK_RBUTTON | MK_CONTROL | MK_ALT},
      {WM_RBUTTONUP, 32767, -32768, 0}}},
    {"CommentsBlanksAndCase", "# a stroke\n\n   \nMOVE 1 2 Shift\r\n  # indented comment\n",
     {{WM_MOUSEMOVE, 1, 2, MK_SHIFT}}},
    {"KeyUpAndDown", "keydown ctrl\nkeydown z\nkeyup z\nkeyup ctrl\nkeyup escape\nkeydown f4\nkeydown 7\n",
     {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'Z'}, {WM_KEYUP, 'Z'}, {WM_KEYUP, VK_CONTROL}, {WM_KEYUP, VK_ESCAPE},
      {WM_KEYDOWN, VK_F4}, {WM_KEYDOWN, '7'}}},
    // A typed key: its modifiers pressed around it, released in reverse.
    {"TypedKeyWithModifiers", "key a ctrl shift\n",
     {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}, {WM_KEYUP, VK_CONTROL},
      {WM_KEYUP, VK_SHIFT}}},
    {"Quits", "quit\nquit 3\n", {{WM_QUIT, 0}, {WM_QUIT, 3}}},
    {"Empty", "", {}},
};

class EventFileTest : public ::testing::Test {
protected:
    void SetUp() override { HostCtlReset(); }
    void TearDown() override { HostCtlReset(); }
};

// The parameter interface is mixed in separately because TestWithParam already derives from Test,
// which would give this class two Test bases.
class GoodEventTest : public EventFileTest, public ::testing::WithParamInterface<GoodEventCase> {};

TEST_P(GoodEventTest, QueuesTheMessagesInOrder) {
    const GoodEventCase& c = GetParam();
    // A second viewport, active, at a screen origin: mouse messages are addressed to it.
    HostCtlCamera cam;
    const int vp = HostCtlAddViewport(cam, 320, 200);
    ASSERT_TRUE(HostCtlSetActiveViewport(vp));
    // A non-zero origin keeps client and screen positions apart: "move 1 2" must give 1, 2 in
    // lParam but 1001, 502 in pt.
    ASSERT_TRUE(HostCtlSetViewportScreenOrigin(vp, 1000, 500));
    std::vector<HostEvent> events;
    std::string error;
    ASSERT_TRUE(ParseEvents("e.txt", c.text, &events, &error)) << error;
    QueueEvents(events);
    const std::vector<MSG> queued = HostCtlPendingMessages();
    // Fatal on mismatch, since the loop below indexes the expected rows by queue position.
    ASSERT_EQ(queued.size(), c.messages.size());
    for (size_t i = 0; i < queued.size(); ++i) {
        SCOPED_TRACE(i);
        const MSG& m = queued[i];
        const std::vector<int>& want = c.messages[i];
        EXPECT_EQ(m.message, static_cast<UINT>(want[0]));
        // The message kind decides how many entries the row has: quit and key rows stop at
        // want[1], so want[2] and want[3] may be read only in the mouse branch.
        if (want[0] == WM_QUIT) {
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(want[1]));
        } else if (want[0] == WM_KEYDOWN || want[0] == WM_KEYUP) {
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(want[1]));
        } else {
            EXPECT_EQ(m.hwnd, HostCtlViewportWindow(vp));
            // These macros sign-extend the 16-bit halves, so -7 reads back as -7 rather than
            // 65529.
            EXPECT_EQ(GET_X_LPARAM(m.lParam), want[1]);
            EXPECT_EQ(GET_Y_LPARAM(m.lParam), want[2]);
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(want[3]));
            EXPECT_EQ(m.pt.x, 1000 + want[1]);
            EXPECT_EQ(m.pt.y, 500 + want[2]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoodEventTest, ::testing::ValuesIn(kGood),
                         [](const ::testing::TestParamInfo<GoodEventCase>& i) { return std::string(i.param.name); });

// The line number counts from 1 and includes blank lines, so BadModifier expects 3 after two empty
// ones. The message needs to be only a part of the error.
struct BadEventCase {
    const char* name;
    const char* text;
    int line;
    const char* message;
};

const BadEventCase kBad[] = {
    {"UnknownVerb", "move 1 1\nclick 3 4\n", 2, "unknown event \"click\""},
    {"MissingY", "ldown 3\n", 1, "ldown needs the cursor position X Y"},
    {"FractionalX", "move 1.5 2\n", 1, "move needs the cursor position X Y"},
    {"PositionOutOfRange", "move 32768 0\n", 1, "whole client pixels in -32768..32767"},
    {"BadModifier", "\n\nlup 1 2 super\n", 3, "\"super\" is not a modifier (shift, ctrl or alt)"},
    {"UnknownKey", "keydown pageup\n", 1, "keydown needs a key: a letter"},
    {"MissingKey", "key\n", 1, "key needs a key"},
    {"KeyDownWithModifier", "keydown a ctrl\n", 1, "keydown takes one key"},
    {"FunctionKeyPastTwelve", "keydown f13\n", 1, "keydown needs a key"},
    {"QuitWithWord", "quit now\n", 1, "quit takes at most an exit code"},
};

class BadEventTest : public EventFileTest, public ::testing::WithParamInterface<BadEventCase> {};

TEST_P(BadEventTest, NamesTheLineAndGivesNothing) {
    const BadEventCase& c = GetParam();
    // Starts with one element so that the final size check catches both clearing and appending.
    // UnknownVerb has a valid first line, whose event must not leak out either.
    std::vector<HostEvent> events(1);
    std::string error;
    EXPECT_FALSE(ParseEvents("e.txt", c.text, &events, &error));
    const std::string where = "e.txt:" + std::to_string(c.line) + ": ";
    EXPECT_EQ(error.compare(0, where.size(), where), 0) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadEventTest, ::testing::ValuesIn(kBad),
                         [](const ::testing::TestParamInfo<BadEventCase>& i) { return std::string(i.param.name); });

}  // namespace
