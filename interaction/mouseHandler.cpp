#include "interaction/mouseHandler.h"

#include <cmath>

#include "figure/jointTables.h"
#include "interaction/editCommit.h"
#include "interaction/interactionState.h"
#include "interaction/jointStep.h"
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

// Ends the edit in progress, as the left button's release does: the edit
// is committed, the flags cleared, and activeEdge left for the next mouse
// event's hit test to replace.
void endEditOnRelease()
{
    if (editActive)
        commitEdit();
    editActive = false;
    keyboardSelect = false;
}

}  // namespace

void onMouse(int event, int x, int y, int flags, void*)
{
    // While an edit is in progress the edge stays the one being edited,
    // wherever the pointer goes.
    if (!editActive)
        activeEdge = edgeUnderPointer(x, y);
    const int e = activeEdge;
    const int j = e >= 0 ? edgeJoint[e] : -1;

    switch (event) {
        case cv::EVENT_LBUTTONDOWN:
        case cv::EVENT_LBUTTONDBLCLK:
            // A quick second press comes as a double click (Win32 sends it
            // instead of the press, Qt and GTK beside it): it begins a drag
            // all the same. The press neither steps the joint nor records x:
            // the next move is compared with the last move before it.
            if (!editActive && e >= 0) {
                beginEdit(e);
                editActive = true;
            }
            break;
        case cv::EVENT_MOUSEMOVE:
            // A mouse edit whose button is no longer held lost its release
            // (it came outside the window, or never, as after Alt+Tab): the
            // move ends the edit as the release would have. A keyboard edit
            // follows the bare pointer.
            if (editActive && !keyboardSelect && (flags & cv::EVENT_FLAG_LBUTTON) == 0)
                endEditOnRelease();
            // One unit per event, whatever the distance; only x counts.
            else if (editActive && j != -1 && x != lastMouseX)
                stepJoint(e, x > lastMouseX);
            lastMouseX = x;
            break;
        case cv::EVENT_LBUTTONUP:
            endEditOnRelease();
            break;
        default:
            break;
    }
}
