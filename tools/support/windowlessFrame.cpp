/*
 * Runs the steps of one frame once, in a fixed order and with no window.
 */
#include "tools/support/windowlessFrame.h"

#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "interaction/keyCommands.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"
#include "view/frameRenderer.h"
#include "view/shownFrame.h"

void windowlessFramePass()
{
    if (linkUp && !editActive)
        readAllServos();
    refreshDerivedJoints();
    poseFigure();
    frameMustBeShown();
    renderFrame();
    // -1 is what OpenCV's waitKey gives when no key is pressed.
    handleKey(-1);
}
