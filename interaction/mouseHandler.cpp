#include "interaction/mouseHandler.h"

#include <cmath>

#include "figure/jointTables.h"
#include "interaction/interactionState.h"
#include "interaction/jointStep.h"
#include "link/servoLink.h"
#include "view/projection.h"

namespace {

// How far from a line, in pixels, the pointer may be and still be over it.
constexpr int hitTolerance = 6;

// The edge under the pointer at (x, y), or -1. Runs on every mouse event, so
// it only reads the tables: no allocation, no matrix header built. Points are
// truncated toward zero, and the lowest-numbered matching edge wins.
int edgeUnderPointer(int x, int y)
{
    for (int i = 0; i < edgeCount; i++) {
        if (edgeJoint[i] == -1)
            continue;
        const double* a = screenPoints.ptr<double>(edgeEnds[i][0]);
        const double* b = screenPoints.ptr<double>(edgeEnds[i][1]);
        const int ax = static_cast<int>(a[0]);
        const int ay = static_cast<int>(a[1]);
        const int bx = static_cast<int>(b[0]);
        const int by = static_cast<int>(b[1]);

        const bool inX =
            (x >= ax - hitTolerance && x <= bx + hitTolerance) || (x >= bx - hitTolerance && x <= ax + hitTolerance);
        const bool inY =
            (y >= ay - hitTolerance && y <= by + hitTolerance) || (y >= by - hitTolerance && y <= ay + hitTolerance);
        if (!inX || !inY)
            continue;

        // A near-vertical line is decided by its widened bounding box alone.
        const int dx = bx - ax;
        if (dx >= -hitTolerance && dx <= hitTolerance)
            return i;

        // Otherwise the vertical distance to the line, in single precision and
        // in exactly this order, so that borderline pixels decide the same way
        // on every build.
        const float slope = static_cast<float>(by - ay) / static_cast<float>(dx);
        const float lineY = (static_cast<float>(ay) - static_cast<float>(ax) * slope) + static_cast<float>(x) * slope;
        if (std::fabs(static_cast<float>(y) - lineY) <= static_cast<float>(hitTolerance))
            return i;
    }
    return -1;
}

}  // namespace

void onMouse(int event, int x, int y, int, void*)
{
    // While an edit is in progress the edge stays the one being edited,
    // wherever the pointer goes.
    if (!editActive)
        activeEdge = edgeUnderPointer(x, y);
    const int e = activeEdge;
    const int j = e >= 0 ? edgeJoint[e] : -1;

    switch (event) {
        case cv::EVENT_LBUTTONDOWN:
            // The press neither steps the joint nor records x: the next move
            // is compared with the last move before it.
            if (e >= 0)
                editActive = true;
            break;
        case cv::EVENT_MOUSEMOVE:
            // One unit per event, whatever the distance; only x counts.
            if (editActive && j != -1 && x != lastMouseX)
                stepJoint(e, x > lastMouseX);
            lastMouseX = x;
            break;
        case cv::EVENT_LBUTTONUP:
            if (editActive && j != -1)
                writeServo(j, jointAngle[j]);
            editActive = false;
            keyboardSelect = false;
            break;
        default:
            break;
    }
}
