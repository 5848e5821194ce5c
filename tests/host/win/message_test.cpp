// The per-thread message queue behind GetMessageA.
#include <thread>

#include <gtest/gtest.h>

#include "hostctl/hostctl.h"
#include "hostctl/win.h"
#include "host/win/message.h"

namespace {

// The queue, a posted quit and armed read errors are host state that would outlast a test body on
// the same thread, so the host is reset on both sides of a test.
class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override { HostCtlReset(); }
    void TearDown() override { HostCtlReset(); }
};

// The address of a function-local static makes a handle that stays the same for the whole run and
// differs between A and B. The tests compare these handles and never read through them.
HWND WindowA() { static char a; return &a; }
HWND WindowB() { static char b; return &b; }

TEST_F(MessageQueueTest, MessagesComeOutInOrderThenAQuit) {
    ASSERT_TRUE(HostCtlQueueMouse(WindowA(), WM_MOUSEMOVE, 10, 20, kHostCtlShift));
    ASSERT_TRUE(HostCtlQueueKey(WM_KEYDOWN, 'Z'));
    ASSERT_TRUE(HostCtlQueueMouse(WindowA(), WM_LBUTTONDOWN, -5, 7));

    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(m.hwnd, WindowA());
    EXPECT_EQ(GET_X_LPARAM(m.lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(m.lParam), 20);
    // A move reports the modifier alone; no button bit is added.
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(MK_SHIFT));

    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    // The comparison keeps the low byte, where the key code sits.
    EXPECT_EQ(m.wParam & 0xFFu, static_cast<WPARAM>('Z'));

    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(GET_X_LPARAM(m.lParam), -5);  // negative positions survive the packing
    EXPECT_EQ(GET_Y_LPARAM(m.lParam), 7);
    // No modifiers were passed, so this bit comes from the message itself: a button press reports
    // its own button as down.
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(MK_LBUTTON));

    // An empty queue never blocks: it reads as a quit with exit code 0, again and again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
        EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
        EXPECT_EQ(m.wParam, 0u);
    }
}

TEST_F(MessageQueueTest, ModifiersBecomeKeyStateBits) {
    struct Case {
        UINT message;
        int modifiers;
        WPARAM expected;
    };
    // A press adds the bit of its button to the modifiers, while a release does not:
    // WM_LBUTTONDOWN with Alt gives MK_LBUTTON | MK_ALT, but WM_LBUTTONUP with Shift gives
    // MK_SHIFT alone.
    const Case cases[] = {
        {WM_MOUSEMOVE, 0, 0},
        {WM_MOUSEMOVE, kHostCtlCtrl, MK_CONTROL},
        {WM_MOUSEMOVE, kHostCtlShift | kHostCtlCtrl | kHostCtlAlt, MK_SHIFT | MK_CONTROL | MK_ALT},
        {WM_LBUTTONDOWN, kHostCtlAlt, MK_LBUTTON | MK_ALT},
        {WM_RBUTTONDOWN, 0, MK_RBUTTON},
        {WM_LBUTTONUP, kHostCtlShift, MK_SHIFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifiers);
        ASSERT_TRUE(HostCtlQueueMouse(WindowA(), c.message, 1, 2, c.modifiers));
        MSG m;
        // Taking the message here empties the queue again, so the next row reads its own message.
        ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
        EXPECT_EQ(m.message, c.message);
        EXPECT_EQ(m.wParam, c.expected);
    }
}

TEST_F(MessageQueueTest, InvalidQueueRequestsQueueNothing) {
    // A key message is not a mouse message, and the reverse fails below. A position must fit the
    // signed 16 bits that lParam has for a coordinate, -32768 to 32767, so 40000 and -40000 are
    // refused. Key codes must lie in 0 to 255.
    EXPECT_FALSE(HostCtlQueueMouse(WindowA(), WM_KEYDOWN, 0, 0));
    EXPECT_FALSE(HostCtlQueueMouse(WindowA(), WM_MOUSEMOVE, 40000, 0));
    EXPECT_FALSE(HostCtlQueueMouse(WindowA(), WM_MOUSEMOVE, 0, -40000));
    EXPECT_FALSE(HostCtlQueueKey(WM_MOUSEMOVE, 'A'));
    EXPECT_FALSE(HostCtlQueueKey(WM_KEYDOWN, 256));
    EXPECT_FALSE(HostCtlQueueKey(WM_KEYUP, -1));
    EXPECT_EQ(HostCtlPendingMessageCount(), 0);
}

TEST_F(MessageQueueTest, ErrorsLeaveTheMessageAndTheQueueAlone) {
    ASSERT_TRUE(HostCtlQueueKey(WM_KEYUP, VK_ESCAPE));
    HostCtlInjectGetMessageError(2);
    MSG m;
    // A marker value: if a failing read wrote to the message, the check after the two errors would
    // see it change.
    m.message = 0x7777;
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), -1);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), -1);
    EXPECT_EQ(m.message, 0x7777u);
    EXPECT_EQ(HostCtlPendingMessageCount(), 1);
    // Both armed errors are used up by now, so this -1 comes from the null message pointer. The
    // queued key must survive this failure too.
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
    EXPECT_EQ(HostCtlPendingMessageCount(), 1);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYUP));
}

TEST_F(MessageQueueTest, PostedQuitWaitsForTheOtherMessages) {
    // Posted before the key is queued, yet delivered after it: a posted quit is held back until no
    // other message is waiting.
    PostQuitMessage(7);
    ASSERT_TRUE(HostCtlQueueKey(WM_KEYDOWN, VK_F3));
    int code = 0;
    // Asking for the posted code does not use it up; the second read below still delivers 7.
    ASSERT_TRUE(HostCtlQuitPosted(&code));
    EXPECT_EQ(code, 7);
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(HostCtlQuitPosted());
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 0u);  // taken once; after that only the empty-queue quit
}

TEST_F(MessageQueueTest, QueuedQuitKeepsItsPlace) {
    // Unlike PostQuitMessage, this puts the quit in line with the other messages, so it comes out
    // before the key queued after it. A return of 0 therefore does not mean that the queue is
    // empty.
    HostCtlQueueQuit(3);
    ASSERT_TRUE(HostCtlQueueKey(WM_KEYDOWN, 'A'));
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(HostCtlPendingMessageCount(), 1);
}

TEST_F(MessageQueueTest, FiltersSkipButKeepOtherMessages) {
    ASSERT_TRUE(HostCtlQueueMouse(WindowA(), WM_MOUSEMOVE, 1, 1));
    ASSERT_TRUE(HostCtlQueueKey(WM_KEYDOWN, 'A', WindowB()));
    ASSERT_TRUE(HostCtlQueueMouse(WindowB(), WM_LBUTTONUP, 2, 2));
    MSG m;
    // Window filter: only WindowB's messages.
    ASSERT_EQ(GetMessageA(&m, WindowB(), 0, 0), 1);
    // The older move for WindowA was passed over and stays queued for the next read.
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    // Code range filter: mouse messages only.
    ASSERT_EQ(GetMessageA(&m, nullptr, WM_MOUSEMOVE, WM_RBUTTONUP), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEMOVE));
    // Nothing of WindowA left: a quit, with the rest still queued.
    ASSERT_EQ(GetMessageA(&m, WindowA(), 0, 0), 0);
    // What remains is the button release for WindowB. The quit was made up for the filtered read
    // and took nothing from the queue.
    EXPECT_EQ(HostCtlPendingMessageCount(), 1);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONUP));
}

TEST_F(MessageQueueTest, EachThreadHasItsOwnQueue) {
    ASSERT_TRUE(HostCtlQueueKey(WM_KEYDOWN, 'A'));
    // Neither result can be -2 once the thread has run to its end. If an ASSERT in the lambda
    // fails, it leaves only the lambda, and the -2 left here makes the checks below fail as well.
    int otherResult = -2;
    int otherPendingAfter = -2;
    std::thread other([&] {
        ASSERT_TRUE(HostCtlQueueKey(WM_KEYDOWN, 'B'));
        ASSERT_TRUE(HostCtlQueueKey(WM_KEYDOWN, 'C'));
        MSG m;
        otherResult = GetMessageA(&m, nullptr, 0, 0) == 1 ? static_cast<int>(m.wParam) : -1;
        otherPendingAfter = HostCtlPendingMessageCount();
    });
    // The lambda writes to locals of this test, so they may be read only after the join.
    other.join();
    EXPECT_EQ(otherResult, 'B');
    EXPECT_EQ(otherPendingAfter, 1);
    // One message, not two or none: the other thread neither added to this queue nor took from it.
    EXPECT_EQ(HostCtlPendingMessageCount(), 1);
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
}

TEST_F(MessageQueueTest, ResetEmptiesTheQueue) {
    ASSERT_TRUE(HostCtlQueueKey(WM_KEYDOWN, 'A'));
    PostQuitMessage(4);
    // With the key and the quit above, this sets three separate pieces of state that a reset has
    // to clear.
    HostCtlInjectGetMessageError();
    HostCtlReset();
    EXPECT_EQ(HostCtlPendingMessageCount(), 0);
    EXPECT_FALSE(HostCtlQuitPosted());
    MSG m;
    // A leftover armed error would give -1 here, and a leftover posted quit would give exit code 4
    // below.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 0u);
}

}  // namespace
