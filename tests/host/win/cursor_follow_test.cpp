// The cursor as scripts and the message loop move it: a viewport mouse message taken from the
// queue brings the cursor to its place; hostSetCursor places it from script text and mouse.pos
// reads it back, both in the active viewport's client pixels.
#include <gtest/gtest.h>

#include "host/script/value.h"
#include "host/view/cursor.h"
#include "host/win/message.h"
#include "hostctl/hostctl.h"
#include "hostctl/view.h"
#include "hostctl/win.h"
#include "script/script_support.h"

namespace {

class CursorFollowTest : public ScriptTest {
protected:
    // A second viewport at screen origin (300, 200), made active.
    int AddOffsetViewport() {
        const int vp = HostCtlAddViewport(HostCtlCamera(), 320, 240);
        EXPECT_TRUE(HostCtlSetViewportScreenOrigin(vp, 300, 200));
        EXPECT_TRUE(HostCtlSetActiveViewport(vp));
        return vp;
    }
    static POINT Cursor() {
        POINT p{-1, -1};
        GetCursorPos(&p);
        return p;
    }
};

TEST_F(CursorFollowTest, TakingAViewportMouseMessageMovesTheCursor) {
    const int vp = AddOffsetViewport();
    static char other;
    ASSERT_TRUE(HostCtlQueueMouse(HostCtlViewportWindow(vp), WM_MOUSEMOVE, 10, 20));
    ASSERT_TRUE(HostCtlQueueMouse(&other, WM_LBUTTONDOWN, 50, 60));  // not a viewport's window
    ASSERT_TRUE(HostCtlQueueKey(WM_KEYDOWN, 'A'));
    ASSERT_TRUE(HostCtlQueueMouse(HostCtlViewportWindow(0), WM_RBUTTONUP, -4, 5));
    HostCtlSetCursorPos(1, 1);
    // Queuing alone moves nothing.
    EXPECT_EQ(Cursor().x, 1);

    MSG m;
    struct Step {
        int x, y;  // cursor after the take, screen pixels
    };
    const Step steps[] = {{310, 220}, {310, 220}, {310, 220}, {-4, 5}};
    for (const Step& s : steps) {
        ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
        EXPECT_EQ(Cursor().x, s.x) << m.message;
        EXPECT_EQ(Cursor().y, s.y) << m.message;
    }
}

TEST_F(CursorFollowTest, ScriptsPlaceAndReadTheCursorInClientPixels) {
    AddOffsetViewport();
    struct Case {
        const char* text;
        int screenX, screenY;
        const char* printed;
    };
    const Case cases[] = {
        {"hostSetCursor [12, 34]; mouse.pos", 312, 234, "[12.0,34.0]"},
        {"hostSetCursor [7.9, -2.9]; mouse.pos", 307, 198, "[7.0,-2.0]"},  // truncated toward zero
        {"hostSetCursor [5, 6, 99]; mouse.pos", 305, 206, "[5.0,6.0]"},
        {"hostSetCursor [-32768, 32767]; mouse.POS", 300 - 32768, 200 + 32767, "[-32768.0,32767.0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScriptRun run = RunScript(c.text);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.printed, c.printed);
        EXPECT_EQ(Cursor().x, c.screenX);
        EXPECT_EQ(Cursor().y, c.screenY);
    }
}

TEST_F(CursorFollowTest, BadCursorArgumentsAreScriptErrorsAndMoveNothing) {
    HostCtlSetCursorPos(3, 4);
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"hostSetCursor 5", "Unable to convert: 5 to type: Point2"},
        {"hostSetCursor [40000, 0]", "hostSetCursor: position out of range"},
        {"hostSetCursor [0, -32769]", "hostSetCursor: position out of range"},
        {"hostSetCursor()", "Wrong number of arguments"},
        {"hostSetCursor [1, 2] [3, 4]", "Wrong number of arguments"},
        {"mouse.where", "Unknown property"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScriptRun run = RunScript(c.text);
        EXPECT_FALSE(run.ok);
        EXPECT_NE(run.error.find(c.error), std::string::npos) << run.error;
        EXPECT_EQ(Cursor().x, 3);
        EXPECT_EQ(Cursor().y, 4);
    }
}

}  // namespace
