// The command-mode stack and the host's dispatch of viewport mouse messages.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/trace.h"
#include "host/win/command_mode.h"
#include "host/win/message.h"
#include "hostctl/hostctl.h"
#include "hostctl/view.h"
#include "hostctl/win.h"
#include "host_trace_scope.h"

namespace {

struct Call {
    int msg, point, flags, x, y;
    bool operator==(const Call& o) const {
        return msg == o.msg && point == o.point && flags == o.flags && x == o.x && y == o.y;
    }
};
std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << "{" << c.msg << ", " << c.point << ", " << c.flags << ", " << c.x << ", " << c.y
              << "}";
}

class RecordingCallBack : public MouseCallBack {
public:
    int proc(HWND, int msg, int point, int flags, IPoint2 m) override {
        calls.push_back({msg, point, flags, m.x, m.y});
        const int answer = stopAfter >= 0 && static_cast<int>(calls.size()) > stopAfter ? 0 : 1;
        return answer;
    }
    std::vector<Call> calls;
    int stopAfter = -1;  // answer 0 once more calls than this were made
};

// A mode that logs its enter and exit into a shared log.
class LoggingMode : public CommandMode {
public:
    LoggingMode(std::string name, std::vector<std::string>* log, int points = 1)
        : name_(std::move(name)), log_(log), points_(points) {}
    int Class() override { return 1; }
    int ID() override { return 0x42; }
    MouseCallBack* MouseProc(int* numPoints) override {
        *numPoints = points_;
        return &callback;
    }
    ChangeForegroundCallback* ForegroundProc() override { return nullptr; }
    BOOL ChangeForeground(CommandMode*) override { return FALSE; }
    void EnterMode() override { log_->push_back("enter " + name_); }
    void ExitMode() override { log_->push_back("exit " + name_); }
    RecordingCallBack callback;

private:
    std::string name_;
    std::vector<std::string>* log_;
    int points_;
};

class CommandModeTest : public ::testing::Test {
protected:
    void SetUp() override { HostCtlReset(); }
    void TearDown() override { HostCtlReset(); }
    std::vector<std::string> log;
};

TEST_F(CommandModeTest, PushAndDeleteEnterAndExitModes) {
    LoggingMode a("a", &log), b("b", &log);
    WinPushCommandMode(&a);
    WinPushCommandMode(&a);  // already on top: nothing
    WinPushCommandMode(&b);
    EXPECT_EQ(HostCtlCommandModeStack(), (std::vector<CommandMode*>{&a, &b}));
    EXPECT_EQ(WinActiveCommandMode(), &b);
    WinDeleteCommandMode(&b);  // the one beneath becomes active again
    EXPECT_EQ(WinActiveCommandMode(), &a);
    WinDeleteCommandMode(&b);  // not on the stack: ignored
    WinDeleteCommandMode(nullptr);
    WinDeleteCommandMode(&a);
    EXPECT_EQ(WinActiveCommandMode(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b", "enter a",
                                             "exit a"}));
}

TEST_F(CommandModeTest, DeletingALowerModeTellsNoMode) {
    LoggingMode a("a", &log), b("b", &log);
    WinPushCommandMode(&a);
    WinPushCommandMode(&b);
    log.clear();
    WinDeleteCommandMode(&a);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(HostCtlCommandModeStack(), (std::vector<CommandMode*>{&b}));
    // Pushing a mode that is lower on the stack moves it to the top.
    WinPushCommandMode(&a);
    WinPushCommandMode(&b);
    EXPECT_EQ(HostCtlCommandModeStack(), (std::vector<CommandMode*>{&a, &b}));
}

TEST_F(CommandModeTest, PushAndDeleteAreTraced) {
    HostTraceScope hostTrace;
    LoggingMode a("a", &log);
    HostTraceClear();
    WinPushCommandMode(&a);
    WinDeleteCommandMode(&a);
    EXPECT_EQ(HostTraceRecords(), (std::vector<std::string>{"HostPushCommandMode 0x42",
                                                            "HostDeleteCommandMode 0x42"}));
}

// One scripted mouse sequence to a viewport window and the callback calls it must give.
struct MouseStep {
    UINT message;
    int x, y, modifiers;
};
struct DispatchCase {
    const char* name;
    int points;
    std::vector<MouseStep> steps;
    std::vector<Call> expected;
    bool sequenceAfter;
};

TEST_F(CommandModeTest, ViewportMouseMessagesBecomeMouseProcCalls) {
    const DispatchCase cases[] = {
        {"free moves carry flags and position",
         1,
         {{WM_MOUSEMOVE, 3, 4, 0}, {WM_MOUSEMOVE, 5, 6, kHostCtlShift | kHostCtlAlt}},
         {{MOUSE_FREEMOVE, 0, 0, 3, 4}, {MOUSE_FREEMOVE, 0, MOUSE_SHIFT | MOUSE_ALT, 5, 6}},
         false},
        {"click and drag of a one-point mode",
         1,
         {{WM_LBUTTONDOWN, 1, 1, kHostCtlCtrl},
          {WM_MOUSEMOVE, 2, 2, 0},
          {WM_LBUTTONUP, 3, 3, 0},
          {WM_MOUSEMOVE, 4, 4, 0}},
         {{MOUSE_POINT, 0, MOUSE_CTRL, 1, 1},
          {MOUSE_MOVE, 1, 0, 2, 2},
          {MOUSE_POINT, 1, 0, 3, 3},
          {MOUSE_FREEMOVE, 0, 0, 4, 4}},
         false},
        {"two-point mode: a press inside the sequence sends nothing",
         2,
         {{WM_LBUTTONDOWN, 0, 0, 0},
          {WM_LBUTTONUP, 1, 0, 0},
          {WM_MOUSEMOVE, 2, 0, 0},
          {WM_LBUTTONDOWN, 3, 0, 0},
          {WM_LBUTTONUP, 4, 0, 0}},
         {{MOUSE_POINT, 0, 0, 0, 0},
          {MOUSE_POINT, 1, 0, 1, 0},
          {MOUSE_MOVE, 2, 0, 2, 0},
          {MOUSE_POINT, 2, 0, 4, 0}},
         false},
        {"right press outside a sequence is a right click; its release nothing",
         1,
         {{WM_RBUTTONDOWN, 7, 8, 0}, {WM_RBUTTONUP, 7, 8, 0}},
         {{MOUSE_RIGHTCLICK, 0, 0, 7, 8}},
         false},
        {"right press during a sequence aborts it",
         1,
         {{WM_LBUTTONDOWN, 0, 0, 0}, {WM_RBUTTONDOWN, 1, 1, 0}, {WM_MOUSEMOVE, 2, 2, 0}},
         {{MOUSE_POINT, 0, 0, 0, 0}, {MOUSE_ABORT, 1, 0, 1, 1}, {MOUSE_FREEMOVE, 0, 0, 2, 2}},
         false},
        {"a release without a press sends nothing",
         1,
         {{WM_LBUTTONUP, 0, 0, 0}},
         {},
         false},
        {"a sequence still open",
         1,
         {{WM_LBUTTONDOWN, 0, 0, 0}, {WM_MOUSEMOVE, 9, 9, 0}},
         {{MOUSE_POINT, 0, 0, 0, 0}, {MOUSE_MOVE, 1, 0, 9, 9}},
         true},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostCtlReset();  // a reset makes new viewport windows
        const HWND viewport = HostCtlViewportWindow(0);
        ASSERT_NE(viewport, nullptr);
        LoggingMode mode("m", &log, c.points);
        WinPushCommandMode(&mode);
        for (const MouseStep& s : c.steps)
            ASSERT_TRUE(HostCtlQueueMouse(viewport, s.message, s.x, s.y, s.modifiers));
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) == 1) WinDispatchMessage(&m);
        EXPECT_EQ(mode.callback.calls, c.expected);
        EXPECT_EQ(HostCtlMouseSequenceActive(), c.sequenceAfter);
        WinDeleteCommandMode(&mode);
    }
}

TEST_F(CommandModeTest, AStopAnswerEndsTheSequence) {
    LoggingMode mode("m", &log);
    mode.callback.stopAfter = 1;  // the first move answers 0
    WinPushCommandMode(&mode);
    const HWND viewport = HostCtlViewportWindow(0);
    MSG m;
    m.hwnd = viewport;
    for (UINT code : {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_MOUSEMOVE}) {
        m.message = code;
        WinDispatchMessage(&m);
    }
    ASSERT_EQ(mode.callback.calls.size(), 3u);
    EXPECT_EQ(mode.callback.calls[1].msg, MOUSE_MOVE);
    EXPECT_EQ(mode.callback.calls[2].msg, MOUSE_FREEMOVE);  // the release found no sequence
    WinDeleteCommandMode(&mode);
}

TEST_F(CommandModeTest, OnlyViewportMouseMessagesOfAnActiveModeReachACallback) {
    LoggingMode mode("m", &log);
    static char otherWindow;
    MSG m;
    m.message = WM_MOUSEMOVE;
    m.hwnd = HostCtlViewportWindow(0);
    WinDispatchMessage(&m);  // no mode yet
    WinPushCommandMode(&mode);
    m.hwnd = &otherWindow;
    WinDispatchMessage(&m);  // not a viewport
    m.hwnd = nullptr;
    WinDispatchMessage(&m);
    m.hwnd = HostCtlViewportWindow(0);
    m.message = WM_KEYDOWN;
    WinDispatchMessage(&m);  // not a mouse message
    WinDispatchMessage(nullptr);
    EXPECT_TRUE(mode.callback.calls.empty());
    m.message = WM_MOUSEMOVE;
    WinDispatchMessage(&m);
    EXPECT_EQ(mode.callback.calls.size(), 1u);
    WinDeleteCommandMode(&mode);
}

TEST_F(CommandModeTest, ChangingTheActiveModeEndsASequence) {
    LoggingMode a("a", &log), b("b", &log);
    WinPushCommandMode(&a);
    MSG m;
    m.hwnd = HostCtlViewportWindow(0);
    m.message = WM_LBUTTONDOWN;
    WinDispatchMessage(&m);
    EXPECT_TRUE(HostCtlMouseSequenceActive());
    WinPushCommandMode(&b);
    EXPECT_FALSE(HostCtlMouseSequenceActive());
    m.message = WM_LBUTTONUP;
    WinDispatchMessage(&m);
    EXPECT_TRUE(b.callback.calls.empty());
}

TEST_F(CommandModeTest, ResetEmptiesTheStackWithoutTellingModes) {
    LoggingMode a("a", &log);
    WinPushCommandMode(&a);
    log.clear();
    HostCtlReset();
    EXPECT_TRUE(HostCtlCommandModeStack().empty());
    EXPECT_TRUE(log.empty());
}

}  // namespace
