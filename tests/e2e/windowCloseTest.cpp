// Closing the window through its frame, as a window manager passes on the
// user's click on the close button, ends the program like a quit key.
#include "programTest.h"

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

}  // namespace
