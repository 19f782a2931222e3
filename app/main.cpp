// Poseling JD: a posable wire-frame figure of the JD humanoid robot, and a
// live remote panel for the robot when EZ-Builder's script server runs.

#include <iostream>
#include <limits>
#include <opencv2/highgui.hpp>

#include "app/commandLine.h"
#include "app/helpText.h"
#include "app/programIcon.h"
#include "app/windowDisplay.h"
#include "figure/figureTables.h"
#include "interaction/framePass.h"
#include "interaction/keyCommands.h"
#include "interaction/mouseHandler.h"
#include "interaction/posesPlace.h"
#include "interaction/windowClose.h"
#include "link/scriptLink.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"
#include "view/startState.h"

namespace {

const char* const windowTitle = "Poseling JD";
highguiBackend backend;  // the one whose key codes the key wait returns, found at start-up

void showFrame(const cv::Mat& frame)
{
    cv::imshow(windowTitle, frame);
}

int waitForWindowKey(int milliseconds)
{
    return keyFromWaitCode(cv::waitKeyEx(milliseconds), backend);
}

// A property of the window, or NaN where the toolkit cannot answer it: the
// Win32 backend throws for a window that no longer exists.
double windowProperty(int property)
{
    try {
        return cv::getWindowProperty(windowTitle, property);
    } catch (const cv::Exception&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// Closing the window through its frame ends the program like a quit key.
// The toolkit hides or destroys such a window at once (and the next imshow
// would bring it back), so it reads as closed until a frame is shown again.
// Where visibility cannot tell, whether the window still exists can.
bool windowClosed()
{
    const double visible = windowProperty(cv::WND_PROP_VISIBLE);
    return windowClosedFrom(visible, visibilityTells(visible) ? std::numeric_limits<double>::quiet_NaN()
                                                              : windowProperty(cv::WND_PROP_AUTOSIZE));
}

// Says that the window cannot open, as the program's last line: exit code 1.
int displayMissing()
{
    std::cout << displayMissingLine() << std::endl;
    return 1;
}

// Gives back what enterStartState made.
void releaseStartState()
{
    frameCanvas.release();
    releaseFloorGrid();
    releaseFigureTables();
}

}  // namespace

int main(int argc, char** argv)
{
    // The command line: --help, --version and a bad option end here, before
    // any window; the rest chooses the script server and the poses file.
    const commandLine options = readCommandLine(argc, argv);
    const int answered = answerCommandLine(options, defaultPosesPath().u8string());
    if (answered >= 0)
        return answered;
    chooseScriptServer(options.host, options.port);
    choosePosesFile(options.posesFile);

    // Start-up. The canvases, the grid, the interaction state and the figure
    // are ready before the window opens; none of them needs it or the link.
    printHelpText();
    if (!displayReachable())
        return displayMissing();
    enterStartState();
    // GUI_NORMAL keeps the Qt backend from adding a toolbar and status bar,
    // which would enlarge the window and take the Tab key. A toolkit that
    // cannot open its display after all (GTK on a Wayland display that is not
    // there) throws here.
    try {
        cv::namedWindow(windowTitle, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
    } catch (const cv::Exception&) {
        releaseStartState();
        return displayMissing();
    }
    cv::setMouseCallback(windowTitle, onMouse);
    showProgramIcon(windowTitle);
    // The keys beyond the help text, once the window is there to take them.
    printKeysLine();
    connectLink();
    // The frame pass reaches the window through these.
    backend = highguiBackendOf(cv::getBuildInformation());
    showInWindow = showFrame;
    waitForKey = waitForWindowKey;
    windowWasClosed = windowClosed;

    // Frame loop, until a quit key or a closed window.
    bool quit = false;
    while (!quit)
        quit = framePass();

    // Shutdown: an edit still in progress is not sent.
    closeLink();
    cv::destroyAllWindows();
    releaseStartState();
    return 0;
}
