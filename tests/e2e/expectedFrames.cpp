/*
 * Works out what the window should show by running the renderer inside the test process. The
 * functions that take a whole state to the screen first call drawState, which puts the state into
 * the renderer's global variables and draws, and then read their answer from those globals. Each
 * such call overwrites what the last one left, so results are handed out as copies, and calls must
 * not overlap in several threads.
 */
#include "expectedFrames.h"

#include <cstdlib>
#include <opencv2/imgproc.hpp>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"
#include "view/projection.h"
#include "view/startState.h"

namespace {

// Sets up the figure, the grid and the interaction state as the program
// holds them in that state, and draws the frames that the loop would draw.
void drawState(const figureState& state)
{
    // Has to come first: the grid moves below are steps from where the grid stands, and joints
    // that the state does not name keep their start angles.
    enterStartState();
    for (int i = 0; i < state.gridMovesUp; i++)
        moveFloorGrid(true);
    for (int i = 0; i > state.gridMovesUp; i--)
        moveFloorGrid(false);
    gridShown = state.gridShown;
    // A position beyond the joint's limits is drawn at the nearer limit. View angles, below, are
    // stored as given, with no conversion or limit.
    for (const auto& [port, position] : state.positions)
        jointAngle[port] = angleFromPosition(std::min(std::max(position, jointLow[port]), jointHigh[port]));
    for (const auto& [joint, angle] : state.viewAngles)
        jointAngle[joint] = angle;
    activeEdge = state.activeEdge;
    keyboardSelect = state.keyboardSelect;
    editActive = state.keyboardSelect;
    currentEdge = state.currentEdge;
    // Drawing can change currentEdge, so the second pass shows the labels with the value that the
    // first one left. Within a pass the order matters: derived joints feed the pose, and the pose
    // feeds the frame.
    for (int pass = 0; pass < 2; pass++) {
        refreshDerivedJoints();
        poseFigure();
        renderFrame();
    }
}

}  // namespace

cv::Mat expectedFrame(const figureState& state)
{
    drawState(state);
    // Copying a cv::Mat shares its pixels; without clone the next drawState would change a frame
    // already handed out.
    return frameCanvas.clone();
}

int currentEdgeAfter(const figureState& state)
{
    drawState(state);
    return currentEdge;
}

cv::Point2d screenPointOf(const figureState& state, int point)
{
    drawState(state);
    return {screenPoints.at<double>(point, 0), screenPoints.at<double>(point, 1)};
}

cv::Point edgeMiddle(const figureState& state, int edge)
{
    drawState(state);
    const double* a = screenPoints.ptr<double>(edgeEnds[edge][0]);
    const double* b = screenPoints.ptr<double>(edgeEnds[edge][1]);
    // Ends at x 100 and 105 give 102.5, so 102.
    return {static_cast<int>((a[0] + b[0]) / 2), static_cast<int>((a[1] + b[1]) / 2)};
}

cv::Rect largeLabelBox(const figureState& state, int edge)
{
    drawState(state);
    const double* end = screenPoints.ptr<double>(edgeEnds[edge][1]);
    // The edge must be one that edits a joint, since j indexes jointAngle.
    const int j = edgeJoint[edge];
    std::string text;
    // The text has to equal the drawn label, as its width sets the box. A servo joint gives
    // D12:90, with its position; the view joint after firstViewJoint gives Y:30, with its stored
    // angle.
    if (isViewJoint(j))
        text = std::string(1, static_cast<char>('X' + j - firstViewJoint)) + ":" + std::to_string(jointAngle[j]);
    else
        text = "D" + std::to_string(j) + ":" + std::to_string(positionFromAngle(jointAngle[j]));
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, cv::FONT_HERSHEY_SIMPLEX, 0.8, 2, &baseline);
    const cv::Point origin(cvRound(end[0]) + 8, cvRound(end[1]) + 15);
    // putText's origin is the left end of the baseline, so the box reaches up by the text height
    // and down by baseline, plus 2 pixels on each side. For an edge end at (200, 100) and a text
    // of 100 by 17 with baseline 8, the origin is (208, 115) and the box starts at (206, 96), 104
    // wide and 29 high.
    return cv::Rect(origin.x - 2, origin.y - size.height - 2, size.width + 4, size.height + baseline + 4);
}

int positionOf(const figureState& state, int port)
{
    const auto given = state.positions.find(port);
    // A given position comes back as it is, without the limits that drawState applies.
    if (given != state.positions.end())
        return given->second;
    initJointTables();
    return positionFromAngle(jointAngle[port]);
}

int jointOfEdge(int edge)
{
    initJointTables();
    return edgeJoint[edge];
}

std::map<int, int> positionsFromAnswer(const std::string& answer)
{
    std::map<int, int> positions;
    std::size_t start = 0;
    for (int port = 0; port < servoCount; port++) {
        const std::size_t comma = answer.find(',', start);
        // At the last number comma is npos, and substr cuts the huge length to what is left. Text
        // that is no number counts as 0.
        positions[port] = std::atoi(answer.substr(start, comma - start).c_str());
        // A short answer leaves the later ports out of the map: 90,91 fills ports 0 and 1 only.
        // Numbers beyond servoCount are ignored.
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return positions;
}
