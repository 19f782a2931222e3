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

namespace {

const char* const windowTitle = "Poseling JD";

// Closing the window through its frame ends the program like a quit key.
// The window toolkit destroys such a window at once (and would bring it back
// at the next imshow), so it reads as not visible right after the key wait.
bool windowClosed()
{
    return cv::getWindowProperty(windowTitle, cv::WND_PROP_VISIBLE) < 1;
}

// The key pressed during the 10-millisecond wait, or -1. On X11 the window
// toolkit reports a key that stands for no character (Insert, Select, a
// keyboard's Search key, ...) by its key symbol, 0xff63 for Insert, whose low
// byte would read as c; cv::waitKey keeps only that byte, so the full code is
// taken and such a key counts as none. Backspace, Tab, Enter and Esc, which
// some toolkits report by their key symbols too, keep their control codes.
// Characters keep their code, and bits above the second byte stay for the key
// dispatch to ignore.
int waitForKey()
{
    const int key = cv::waitKeyEx(10);
    if (key == -1 || (key & 0xff00) == 0)
        return key;
    switch (key) {
        case 0xff08:  // BackSpace
        case 0xff09:  // Tab
        case 0xff0d:  // Return
        case 0xff1b:  // Escape
            return key & 0xff;
        default:
            return -1;
    }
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
        renderFrame();
        cv::imshow(windowTitle, frameCanvas);
        const int key = waitForKey();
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
