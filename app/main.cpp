// Poseling JD: a posable wire-frame figure of the JD humanoid robot, and a
// live remote panel for the robot when EZ-Builder's script server runs.

#include <iostream>
#include <limits>
#include <opencv2/highgui.hpp>

#include "app/helpText.h"
#include "app/programIcon.h"
#include "app/windowDisplay.h"
#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "interaction/keyCommands.h"
#include "interaction/mouseHandler.h"
#include "interaction/windowClose.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"
#include "view/shownFrame.h"
#include "view/startState.h"

namespace {

const char* const windowTitle = "Poseling JD";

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

int main()
{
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
    connectLink();
    const highguiBackend backend = highguiBackendOf(cv::getBuildInformation());

    // Frame loop.
    for (;;) {
        if (linkUp && !editActive)
            readAllServos();
        refreshDerivedJoints();
        poseFigure();
        // Only a frame that differs from the one on the screen is shown: the
        // window repaints its last image by itself. Where the toolkit cannot
        // tell a closed window, every frame is, so that such a window comes
        // back and a quit key can still reach the program.
        const bool showFrame = frameMustBeShown() || !windowStateKnown();
        renderFrame();
        if (showFrame) {
            // The toolkit also handles events while it creates the window, so
            // a close can come before the first key wait.
            if (windowClosed())
                break;
            cv::imshow(windowTitle, frameCanvas);
        }
        const int key = keyFromWaitCode(cv::waitKeyEx(10), backend);
        if (handleKey(key) || windowClosed())
            break;
    }

    // Shutdown: an edit still in progress is not sent.
    closeLink();
    cv::destroyAllWindows();
    releaseStartState();
    return 0;
}
