/*
 * Delegates the whole scene set-up to startStandAlone, adding no state of its own.
 */
#include "benchScene.h"

#include <opencv2/core.hpp>

#include "figure/figureTables.h"
#include "interaction/interactionState.h"
#include "tests/support/standAloneStart.h"
#include "view/canvas.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"

void setUpStartScene()
{
    startStandAlone();
}
