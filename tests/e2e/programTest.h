// The fixture of the end-to-end tests: one run of the real program on the
// test display, its standard output in a file, its window found by title,
// and the checks that poll the window's pixels until the expected frame shows.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "childProcess.h"
#include "expectedFrames.h"
#include "programUnderTest.h"
#include "scriptServer.h"
#include "xDisplay.h"

// What the program prints and sends, written out here on their own. The
// printed lines end as the program under test ends them on its console; they
// are set when a test starts.
extern std::string helpText;  // the help text (28 lines, 19 of them text) and the keys line
extern std::string connectedLine;
extern std::string reconnectedLine;
extern std::string notConnectedLine;
extern std::string connectionClosedLine;     // the server ended the connection
extern std::string noAnswerLine;             // the server answers no more
extern std::string notScriptServerLine;      // the server on the port answers like no script server
extern const std::string readAllCommand;     // the 24 GetServo terms
extern const std::string readAllErrorLabel;  // printed before an error answer to it

// The lines, from the one numbered from on, other than the read-all command.
std::vector<std::string> otherThanReadAll(const std::vector<std::string>& lines, std::size_t from = 0);
// The command that sets the servo on the port to the position.
std::string servoLine(int port, int position);
// A keyboard edit of the edge: its line and label red and large.
figureState keyboardEdit(figureState state, int edge);

// A pixel of the window on no line, label or grid point: a click there
// gives the window the keyboard focus and touches nothing.
const cv::Point emptySpot(540, 10);

class programTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with the arguments and finds its window: once it is
    // shown, or with shown false from the moment it exists.
    void startProgram(const std::vector<std::string>& arguments = {}, bool shown = true);
    // The simulator behind the wire tap, with these options.
    void startServer(const std::vector<std::string>& simulatorOptions = {});
    void stopServer();

    std::string output() const;  // the program's standard output so far

    // Polls the window until it shows the frame of that state; on failure the
    // last capture, the expected frame and their difference are kept as PNGs.
    ::testing::AssertionResult showsFrame(const figureState& state, double seconds = 5);
    // The first frame painted into the window is the one of that state.
    ::testing::AssertionResult firstFrameIs(const figureState& state, double seconds = 10);
    // The window shows that state's frame all through the time given.
    ::testing::AssertionResult keepsShowing(const figureState& state, double seconds);
    // The program ends by itself within seconds with exit code 0.
    ::testing::AssertionResult endsWithExitCode0(double seconds = secondsToEnd());

    // A click on emptySpot, for the keyboard focus; sends nothing.
    void clickEmptySpot();

    // The command lines that the program sent, each ended by CR LF, without
    // it; a stray CR or LF inside a line fails the test.
    std::vector<std::string> linesSent();
    // Every connection's bytes end with a whole line.
    ::testing::AssertionResult sentWholeLines();
    // How many of them there are, waiting until the count has been the same
    // for the given time (the program is between exchanges).
    std::size_t settledLineCount(double quietSeconds = 0.15);

    // Polls until the condition holds, a pause between two tries; false
    // when it does not within seconds.
    static bool eventually(const std::function<bool()>& condition, double seconds = 5,
                           std::chrono::milliseconds pause = std::chrono::milliseconds(5));

    // Keeps both pictures and their difference in the work folder, and says where.
    ::testing::AssertionResult frameMismatch(const cv::Mat& shown, const cv::Mat& expected, const std::string& what);

    std::string workDir;
    childProcess program;
    Window window = 0;

private:
    int savedPictures = 0;
};
