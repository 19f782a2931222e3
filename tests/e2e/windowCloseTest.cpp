// Closing the window through its frame, as a window manager passes on the
// user's click on the close button, ends the program like a quit key.
#include <chrono>
#include <thread>

#include "programTest.h"
#include "xInput.h"

namespace {

using windowCloseTest = programTest;

TEST_F(windowCloseTest, closingTheWindowEndsTheProgramWithExitCode0)
{
    startServer();
    startProgram();
    ASSERT_TRUE(firstFrameIs({}));
    EXPECT_TRUE(windowTakesCloseRequest(window)) << "a window manager would have to kill the program instead";

    askWindowToClose(window);
    EXPECT_TRUE(endsWithExitCode0());
    EXPECT_EQ(output(), helpText + connectedLine);
    for (const std::string& line : linesSent())
        EXPECT_EQ(line, readAllCommand);
    EXPECT_TRUE(sentWholeLines());
    EXPECT_TRUE(eventually([] { return lastConnectionEnded(); })) << "the connection was not closed";
}

// Wherever in its pass the program is when the toolkit handles the request
// (starting up, showing its first frame, waiting for a key), and wherever the
// pointer is, the close ends it.
TEST_F(windowCloseTest, closingTheWindowAtAnyMomentEndsTheProgram)
{
    const struct {
        int milliseconds;  // after the window appeared
        bool pointerInside;
    } closes[] = {{0, false},  {0, true},    {20, false},  {50, true},  {100, false},  {150, false},
                  {250, true}, {400, false}, {600, false}, {900, true}, {1300, false}, {2000, false}};
    for (const auto& close : closes) {
        SCOPED_TRACE("closed " + std::to_string(close.milliseconds) + " ms after the window appeared, pointer " +
                     (close.pointerInside ? "inside" : "outside"));
        startProgram();
        if (close.pointerInside)
            pointAt(window, emptySpot);
        std::this_thread::sleep_for(std::chrono::milliseconds(close.milliseconds));
        askWindowToClose(window);
        ASSERT_TRUE(endsWithExitCode0());
        EXPECT_EQ(output(), helpText + notConnectedLine);
        pointAtScreen({1000, 760});
    }
}

}  // namespace
