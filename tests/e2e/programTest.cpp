/*
 * Runs the program under test in a real window and checks what a user and the script server would
 * see of it. SetUp opens the display, fills the expected console texts and makes a fresh work
 * directory; a test then starts the server if it needs one, starts the program, and drives it
 * through the window handle that startProgram keeps. Frames are checked by capturing that window
 * and comparing it with a picture drawn from a figureState, and the traffic by splitting the
 * recorded bytes into lines. Nearly all waiting goes through eventually, which polls until a
 * deadline. TearDown stops everything and keeps the work directory only after a failure.
 */
#include "programTest.h"

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>

#include "tools/support/pixelDifference.h"
#include "xInput.h"

namespace {

// Joins the 24 reads d0 to d23 with quoted commas. The two forms differ in the first join as well
// as the ending: the label has " + " with spaces before d1 and none later, and ends in " caused:".
// Both are matched byte for byte.
std::string readAllText(bool label)
{
    std::string text = "GetServo(d0)";
    for (int port = 1; port < 24; port++)
        text += (label && port == 1 ? " + \",\"+GetServo(d" : "+\",\"+GetServo(d") + std::to_string(port) + ")";
    return label ? text + " caused:" : text;
}

using pollClock = std::chrono::steady_clock;

pollClock::time_point after(double seconds)
{
    // The clock counts in whole ticks, so the fractional seconds need an explicit cast.
    return pollClock::now() + std::chrono::duration_cast<pollClock::duration>(std::chrono::duration<double>(seconds));
}

// Whether a frame has been painted into the window: the window holds at
// least three colours. Before that, each toolkit shows one or two: its empty
// window, and once the first frame has resized it, the part not yet painted
// black beside what the empty window showed.
bool painted(const cv::Mat& image)
{
    // Two slots are enough: a pixel that matches neither of two filled slots is the third colour,
    // and the scan stops there.
    cv::Vec3b colours[2];
    int seen = 0;
    for (int y = 0; y < image.rows; y++)
        for (const cv::Vec3b* p = image.ptr<cv::Vec3b>(y); p != image.ptr<cv::Vec3b>(y) + image.cols; p++) {
            // The tests on seen keep an unfilled slot from matching. A cv::Vec3b starts out black,
            // so without them black would never be counted.
            if ((seen > 0 && *p == colours[0]) || (seen > 1 && *p == colours[1]))
                continue;
            if (seen == 2)
                return true;
            colours[seen++] = *p;
        }
    return false;
}

}  // namespace

// These texts are empty until SetUp fills them, so they can be used inside a test but not to
// initialise a global.
std::string helpText;
std::string connectedLine;
std::string reconnectedLine;
std::string notConnectedLine;
std::string connectionClosedLine;
std::string noAnswerLine;
std::string notScriptServerLine;
const std::string readAllCommand = readAllText(false);
const std::string readAllErrorLabel = readAllText(true);

// Keeps order and duplicates, so a test can compare the result with the exact list of edits sent.
// A from at or past the end gives an empty list.
std::vector<std::string> otherThanReadAll(const std::vector<std::string>& lines, std::size_t from)
{
    std::vector<std::string> others;
    for (std::size_t i = from; i < lines.size(); i++)
        if (lines[i] != readAllCommand)
            others.push_back(lines[i]);
    return others;
}

// The line comes without its CR LF, as linesSent returns it: port 16 and position 95 give
// "Servo(d16,95)".
std::string servoLine(int port, int position)
{
    return "Servo(d" + std::to_string(port) + "," + std::to_string(position) + ")";
}

// The state is taken by value, so the caller's figure stays free of the highlight and can be
// reused for the next step.
figureState keyboardEdit(figureState state, int edge)
{
    state.activeEdge = edge;
    state.currentEdge = edge;
    state.keyboardSelect = true;
    return state;
}

void programTest::SetUp()
{
    const std::string problem = openTestDisplay();
    ASSERT_EQ(problem, "");
    const std::string help = readWholeFile(HELP_TEXT_PATH);
    // The exact size catches a help text that is missing, cut or edited; a change to that text
    // needs this number changed too.
    ASSERT_EQ(help.size(), 1592u) << "cannot read " HELP_TEXT_PATH;
    const std::string keys = readWholeFile(KEYS_LINE_PATH);
    ASSERT_FALSE(keys.empty()) << "cannot read " KEYS_LINE_PATH;
    helpText = consoleText(help + keys);
    connectedLine = consoleText("Connected to the EZ-Builder.\n");
    reconnectedLine = consoleText("Connected to EZ-Builder.\n");
    notConnectedLine = consoleText("Not Connected to EZ-Builder.   Error Code: -1\n");
    connectionClosedLine =
        consoleText("Disconnected from EZ-Builder: the connection was closed. Press C to reconnect.\n");
    noAnswerLine = consoleText("Disconnected from EZ-Builder: it does not answer. Press C to reconnect.\n");
    notScriptServerLine =
        consoleText("The server on 127.0.0.1:8080 does not answer like EZ-Builder's script server.\n");
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/poselingE2e.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    workDir = pattern;
    forgetScriptServerRecords();
    endWinePrograms();  // nothing of an earlier run may hold the display or the port
    // The pointer rests outside where the window will open, so that no
    // line is under it until a test moves it there.
    Display* display = testDisplay();
    pointAtScreen(
        {DisplayWidth(display, DefaultScreen(display)) - 2, DisplayHeight(display, DefaultScreen(display)) - 2});
}

// GoogleTest calls this even when SetUp stopped early, and workDir may then still be unset. That
// case counts as a failure, so the return below comes before the removal.
void programTest::TearDown()
{
    stopProcess(program, SIGKILL);
    stopScriptServer();
    endWinePrograms();
    if (HasFailure()) {
        std::printf("Output of the program, the simulator and the failed frames are kept in %s\n", workDir.c_str());
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(workDir, ignored);
}

void programTest::startProgram(const std::vector<std::string>& arguments, bool shown)
{
    // The two streams go to separate files, so toolkit warnings on standard error can't upset the
    // exact comparisons made on output().
    program =
        startProcess(commandFor(underTest().program, arguments), workDir + "/program.out", workDir + "/program.err");
    ASSERT_GT(program.pid, 0) << "cannot start " << underTest().program;
    window = findWindow("Poseling JD", program.pid, 20, shown);
    ASSERT_NE(window, 0u) << "no window titled Poseling JD; standard error:\n"
                          << readWholeFile(workDir + "/program.err");
}

void programTest::startServer(const std::vector<std::string>& simulatorOptions)
{
    const std::string problem = startScriptServer(simulatorOptions, workDir);
    ASSERT_EQ(problem, "");
}

void programTest::stopServer()
{
    stopScriptServer();
}

std::string programTest::output() const
{
    return readWholeFile(workDir + "/program.out");
}

::testing::AssertionResult programTest::frameMismatch(const cv::Mat& shown, const cv::Mat& expected,
                                                      const std::string& what)
{
    // The counter gives each mismatch of a test its own set of pictures, frame1, frame2 and so on.
    const std::string name = workDir + "/frame" + std::to_string(++savedPictures);
    cv::imwrite(name + "Expected.png", expected);
    if (shown.empty())
        return ::testing::AssertionFailure() << what << ": the window could not be read (" << name << ")";
    cv::imwrite(name + "Shown.png", shown);
    // Sizes are compared first because cv::absdiff throws on images of unequal size.
    if (shown.size() != expected.size())
        return ::testing::AssertionFailure() << what << ": the window is " << shown.cols << " x " << shown.rows
                                             << ", the frame " << expected.cols << " x " << expected.rows;
    cv::Mat difference;
    cv::absdiff(shown, expected, difference);
    cv::Mat differs;
    cv::cvtColor(difference, differs, cv::COLOR_BGR2GRAY);
    // Each grey value above 0 becomes 255, so a difference of 1 shows as plain white in the saved
    // picture.
    differs = differs > 0;
    cv::imwrite(name + "Difference.png", differs);
    return ::testing::AssertionFailure() << what << ": " << cv::countNonZero(differs) << " pixels differ, within "
                                         << cv::boundingRect(differs) << "; see " << name << "*.png";
}

::testing::AssertionResult programTest::showsFrame(const figureState& state, double seconds)
{
    const cv::Mat expected = expectedFrame(state);
    cv::Mat shown;
    // Each try overwrites shown, so on a timeout the report holds the last picture captured. One
    // matching capture is enough to pass, even if the window changes right after it.
    const auto showsIt = [&] {
        shown = captureWindow(window);
        return sameImage(shown, expected);
    };
    if (eventually(showsIt, seconds, std::chrono::milliseconds(3)))
        return ::testing::AssertionSuccess();
    return frameMismatch(shown, expected, "the expected frame did not show");
}

::testing::AssertionResult programTest::firstFrameIs(const figureState& state, double seconds)
{
    // Until the first frame is shown the toolkit shows a small empty window
    // of its own. The first frame gives the window the frame's size, and
    // for a while (as long as a loaded machine makes it) the window can show
    // its resized area not yet painted, or painted in part: Win32 copies a
    // bitmap bottom up, and wine can show the rows copied so far. The first
    // frame is the first picture of the frame's size that is painted, with
    // its top and bottom rows as the frame has them.
    const cv::Mat expected = expectedFrame(state);
    const cv::Rect topRow(0, 0, expected.cols, 1), bottomRow(0, expected.rows - 1, expected.cols, 1);
    cv::Mat shown;
    const auto paintedAFrame = [&] {
        shown = captureWindow(window);
        // The size test has to come first: cutting the bottom row out of a smaller capture would
        // throw.
        return shown.size() == expected.size() && painted(shown) && sameImage(shown(topRow), expected(topRow)) &&
               sameImage(shown(bottomRow), expected(bottomRow));
    };
    if (!eventually(paintedAFrame, seconds, std::chrono::milliseconds(2))) {
        if (shown.size() != expected.size())
            return ::testing::AssertionFailure()
                   << "no frame was painted; the window stayed " << shown.cols << " x " << shown.rows;
        return frameMismatch(shown, expected, "no first frame painted whole; the last picture");
    }
    // The whole frame is judged once, without polling, so a wrong first frame fails even if a
    // right one follows.
    return sameImage(shown, expected) ? ::testing::AssertionSuccess()
                                      : frameMismatch(shown, expected, "the first frame");
}

::testing::AssertionResult programTest::keepsShowing(const figureState& state, double seconds)
{
    const cv::Mat expected = expectedFrame(state);
    cv::Mat shown;
    const auto changed = [&] {
        shown = captureWindow(window);
        return !sameImage(shown, expected);
    };
    // The polling is turned round: success means a differing picture was captured. Passing
    // therefore takes the full time, and the frame must already be showing when this is called.
    if (eventually(changed, seconds, std::chrono::milliseconds(10)))
        return frameMismatch(shown, expected, "the frame changed");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult programTest::endsWithExitCode0(double seconds)
{
    // The exit code is read only once the process is known to have ended.
    if (!waitForExit(program, seconds))
        return ::testing::AssertionFailure() << "the program still runs after " << seconds << " s";
    if (program.exitCode != 0)
        return ::testing::AssertionFailure()
               << "the program ended with exit code " << program.exitCode << "; standard error:\n"
               << readWholeFile(workDir + "/program.err");
    return ::testing::AssertionSuccess();
}

void programTest::clickEmptySpot()
{
    // The button calls take no position and act where the pointer is, so the move comes first.
    pointAt(window, emptySpot);
    pressLeftButton();
    releaseLeftButton();
}

// Splits the whole record anew at each call. Connections are split one by one, so a line cut off
// at the end of one is never joined to the start of the next.
std::vector<std::string> programTest::linesSent()
{
    std::vector<std::string> lines;
    for (const std::string& bytes : bytesSentPerConnection()) {
        std::size_t start = 0;
        std::size_t end;
        // A line still on its way at the end is left for later.
        while ((end = bytes.find("\r\n", start)) != std::string::npos) {
            const std::string line = bytes.substr(start, end - start);
            // A lone CR or LF fails the test here, but the line is still returned.
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a stray CR or LF in " << line;
            lines.push_back(line);
            start = end + 2;
        }
    }
    return lines;
}

::testing::AssertionResult programTest::sentWholeLines()
{
    // A connection that sent nothing passes. The min keeps the start index from wrapping below
    // zero when a single byte was sent; that byte then compares unequal and is reported.
    for (const std::string& bytes : bytesSentPerConnection())
        if (!bytes.empty() && bytes.compare(bytes.size() - std::min<std::size_t>(2, bytes.size()), 2, "\r\n") != 0)
            return ::testing::AssertionFailure() << "a connection ended in the middle of a line: " << bytes;
    return ::testing::AssertionSuccess();
}

// Each new byte restarts the quiet time: with 0.5 s, bytes seen at 0.3 s move the end to 0.8 s.
// After five seconds the count is returned even if bytes still arrive.
std::size_t programTest::settledLineCount(double quietSeconds)
{
    std::size_t bytes = bytesSent().size();
    auto quietUntil = after(quietSeconds);
    const auto end = after(5);
    while (pollClock::now() < quietUntil && pollClock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::size_t now = bytesSent().size();
        if (now != bytes) {
            bytes = now;
            quietUntil = after(quietSeconds);
        }
    }
    return linesSent().size();
}

// The condition is tested before the clock, so it runs at least once even with zero seconds, and
// once more after the last pause. A slow condition can overrun the deadline.
bool programTest::eventually(const std::function<bool()>& condition, double seconds, std::chrono::milliseconds pause)
{
    const auto end = after(seconds);
    for (;;) {
        if (condition())
            return true;
        if (pollClock::now() >= end)
            return false;
        std::this_thread::sleep_for(pause);
    }
}
