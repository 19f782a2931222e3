// Poseling JD: a posable wire-frame figure of the JD humanoid robot, and a
// live remote panel for the robot when EZ-Builder's script server runs.

#include <opencv2/highgui.hpp>

#include "app/helpText.h"
#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "interaction/keyCommands.h"
#include "interaction/mouseHandler.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"
#include "view/canvas.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"
#include "view/shownFrame.h"

namespace {

const char* const windowTitle = "Poseling JD";

// Closing the window through its frame ends the program like a quit key.
// The window toolkit destroys such a window at once (and would bring it back
// at the next imshow), so it reads as not visible right after the key wait.
bool windowClosed()
{
    return cv::getWindowProperty(windowTitle, cv::WND_PROP_VISIBLE) < 1;
}

}  // namespace

int main()
{
    // Start-up.
    printHelpText();
    frameCanvas = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);
    gridCanvas = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);
    gridShown = true;
    // GUI_NORMAL keeps the Qt backend from adding a toolbar and status bar,
    // which would enlarge the window and take the Tab key.
    cv::namedWindow(windowTitle, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
    cv::setMouseCallback(windowTitle, onMouse);
    connectLink();
    editActive = false;
    initFigureTables();
    buildFloorGrid();
    currentEdge = 0;

    // Frame loop.
    for (;;) {
        if (linkUp && !editActive)
            readAllServos();
        refreshDerivedJoints();
        poseFigure();
        // Only a frame that differs from the one on the screen is shown; the
        // window repaints its last image by itself.
        const bool showFrame = frameMustBeShown();
        renderFrame();
        if (showFrame)
            cv::imshow(windowTitle, frameCanvas);
        const int key = keyFromWaitCode(cv::waitKeyEx(10));
        if (handleKey(key) || windowClosed())
            break;
    }

    // Shutdown: an edit still in progress is not sent.
    closeLink();
    cv::destroyAllWindows();
    frameCanvas.release();
    releaseFloorGrid();
    releaseFigureTables();
    return 0;
}
