// Closing the window through its frame, as a window manager passes on the
// user's click on the close button, ends the program like a quit key.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "programTest.h"
#include "xInput.h"

namespace {

using windowCloseTest = programTest;

figureState dragging()
{
    figureState state;
    state.activeEdge = state.currentEdge = 13;  // the left thigh, servo d16
    state.positions[16] = 92;
    return state;
}

figureState editingByKeys()
{
    figureState state;
    state.activeEdge = state.currentEdge = 0;  // the head pan, servo d0
    state.keyboardSelect = true;
    state.positions[0] = 91;
    return state;
}

// Closed while idle, during a drag (the button still held) and during a
// keyboard edit: the program ends, and an edit in progress is not sent.
TEST_F(windowCloseTest, closingTheWindowEndsTheProgramWithExitCode0)
{
    // Each input waited for on the screen: the toolkit merges pointer moves
    // that come together, and the key wait keeps only the last key.
    const struct {
        const char* name;
        std::function<void()> enter;
        figureState shown;  // once the state is entered
        bool buttonHeld;
    } states[] = {
        {"idle", [] {}, {}, false},
        {"during a drag",
         [this] {
             const cv::Point middle = edgeMiddle({}, 13);
             pointAt(window, middle);
             figureState state = dragging();
             state.positions[16] = 90;
             ASSERT_TRUE(showsFrame(state));
             pressLeftButton();
             for (int k = 1; k <= 2; k++) {
                 pointAt(window, {middle.x + k, middle.y});
                 state.positions[16] = 90 + k;
                 ASSERT_TRUE(showsFrame(state));
             }
         },
         dragging(), true},
        {"during a keyboard edit",
         [this] {
             clickEmptySpot();
             typeKey("plus");
         },
         editingByKeys(), false},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(std::string("closed ") + s.name);
        startServer();
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_TRUE(firstFrameIs({}));
        EXPECT_TRUE(windowTakesCloseRequest(window)) << "a window manager would have to kill the program instead";
        ASSERT_NO_FATAL_FAILURE(s.enter());
        ASSERT_TRUE(showsFrame(s.shown));

        askWindowToClose(window);
        EXPECT_TRUE(endsWithExitCode0());
        if (s.buttonHeld)
            releaseLeftButton();
        EXPECT_EQ(output(), helpText + connectedLine);
        for (const std::string& line : linesSent())
            EXPECT_EQ(line, readAllCommand);
        EXPECT_TRUE(sentWholeLines());
        EXPECT_TRUE(eventually([] { return lastConnectionEnded(); })) << "the connection was not closed";
        stopServer();
        forgetScriptServerRecords();
        pointAtScreen({1000, 760});  // away from where the next window opens
    }
}

// Wherever in its pass the program is when the toolkit handles the request
// (starting up, showing its first frame, waiting for a key), and wherever the
// pointer is, the close ends it. A close that is missed only now and then
// needs many tries: POSELING_CLOSES=N makes N closes, the table's and then
// closes with the pointer outside at moments spread over the first second.
TEST_F(windowCloseTest, closingTheWindowAtAnyMomentEndsTheProgram)
{
    struct closeMoment {
        int milliseconds;  // after the window appeared
        bool pointerInside;
    };
    std::vector<closeMoment> closes = {{0, false},   {0, true},    {20, false},   {50, true},
                                       {100, false}, {150, false}, {250, true},   {400, false},
                                       {600, false}, {900, true},  {1300, false}, {2000, false}};
    const char* asked = std::getenv("POSELING_CLOSES");
    const int more = (asked != nullptr ? std::atoi(asked) : 0) - static_cast<int>(closes.size());
    for (int i = 0; i < more; i++)
        closes.push_back({i * 1000 / more, false});

    int missed = 0;
    for (const closeMoment& close : closes) {
        SCOPED_TRACE("closed " + std::to_string(close.milliseconds) + " ms after the window appeared, pointer " +
                     (close.pointerInside ? "inside" : "outside"));
        ASSERT_NO_FATAL_FAILURE(startProgram());
        if (close.pointerInside)
            pointAt(window, emptySpot);
        std::this_thread::sleep_for(std::chrono::milliseconds(close.milliseconds));
        askWindowToClose(window);
        const bool ended = endsWithExitCode0();
        EXPECT_TRUE(ended);
        if (ended) {
            EXPECT_EQ(output(), helpText + notConnectedLine);
        } else if (!program.exited) {
            // Left running. Whether the window is still shown tells a close
            // that the program did not see from a program that saw it but
            // did not end. End it, and go on to the next close.
            missed++;
            ADD_FAILURE() << (captureWindow(window).empty() ? "the window is gone or hidden, yet the program still runs"
                                                            : "the window is still shown");
            stopProcess(program, SIGKILL);
            endWinePrograms();
        }
        pointAtScreen({1000, 760});
    }
    std::printf("%d of %zu closes left the program running\n", missed, closes.size());
}

// The user's click on the close button a moment after the window appeared,
// as a script would make it that knows the window only by its title: the
// pointer parked outside where the window will be, the window found as soon
// as it exists (shown or not, as `xdotool search --name` finds it), and once
// it lists WM_DELETE_WINDOW, the request sent half a second later, plus 0,
// 0.2, 0.4 or 0.6 s in turn. Without POSELING_CLOSES=N (N closes), two: the
// first and the last of those moments (each close under wine takes seconds).
TEST_F(windowCloseTest, closingTheWindowSoonAfterItIsFoundByTitleEndsTheProgram)
{
    const char* asked = std::getenv("POSELING_CLOSES");
    const int closes = asked != nullptr ? std::atoi(asked) : 2;
    int missed = 0;
    for (int i = 0; i < closes; i++) {
        const int milliseconds = asked != nullptr ? 500 + 200 * (i % 4) : 500 + 600 * i;
        SCOPED_TRACE("close " + std::to_string(i + 1) + ", " + std::to_string(milliseconds) +
                     " ms after the window was found");
        pointAtScreen({1020, 760});
        ASSERT_NO_FATAL_FAILURE(startProgram({}, false));
        ASSERT_TRUE(eventually([this] { return windowTakesCloseRequest(window); }, 20))
            << "the window never listed WM_DELETE_WINDOW";
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        askWindowToClose(window);
        if (endsWithExitCode0(5)) {
            EXPECT_EQ(output(), helpText + notConnectedLine);
            continue;
        }
        if (program.exited) {
            ADD_FAILURE() << "the program ended, but not with exit code 0";
            continue;
        }
        // Left running: the window as it is now, and whether a second
        // request ends it.
        missed++;
        const bool shown = !captureWindow(window).empty();
        askWindowToClose(window);
        const bool secondEnds = endsWithExitCode0();
        ADD_FAILURE() << "still running 5 s after the close; the window is "
                      << (shown ? "still shown" : "gone or hidden") << "; a second close "
                      << (secondEnds ? "ended it" : "did not end it either");
        stopProcess(program, SIGKILL);
        endWinePrograms();
    }
    std::printf("%d of %d closes left the program running\n", missed, closes);
}

}  // namespace
