#include "interaction/framePass.h"

#include <chrono>
#include <limits>

#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "interaction/keyCommands.h"
#include "interaction/windowClose.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"
#include "view/frameRenderer.h"
#include "view/shownFrame.h"

namespace {

void showNothing(const cv::Mat&) {}

int noKey(int)
{
    return -1;
}

// A window that says it is shown, and so is never taken for closed.
bool shownWindow()
{
    return windowClosedFrom(1, std::numeric_limits<double>::quiet_NaN());
}

// How often, at most, a pass that shows nothing asks the window whether it
// was closed. The toolkit answers through a property lookup by the window's
// name that costs an idle pass more than all its own work; a close is still
// seen within a blink. A frame about to be shown always asks first.
constexpr std::chrono::milliseconds closeCheckInterval(40);
std::chrono::steady_clock::time_point lastCloseCheck;

bool closeCheckDue()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - lastCloseCheck < closeCheckInterval)
        return false;
    lastCloseCheck = now;
    return true;
}

bool windowClosedNow()
{
    lastCloseCheck = std::chrono::steady_clock::now();
    return windowWasClosed();
}

}  // namespace

void (*showInWindow)(const cv::Mat& frame) = showNothing;
int (*waitForKey)(int milliseconds) = noKey;
bool (*windowWasClosed)() = shownWindow;

bool framePass()
{
    if (linkUp && !editActive)
        readAllServos();
    poseChangedFigure();
    // Where the toolkit cannot tell a closed window, every frame is shown, so
    // that such a window comes back and a quit key can still reach the program.
    if (frameMustBeShown() || !windowStateKnown()) {
        renderFrame();
        // The toolkit also handles events while it creates the window, so a
        // close can come before the first key wait.
        if (windowClosedNow())
            return true;
        showInWindow(frameCanvas);
    } else {
        settleCurrentEdge();
    }
    const int key = waitForKey(keyWaitMilliseconds);
    return handleKey(key) || (closeCheckDue() && windowWasClosed());
}
