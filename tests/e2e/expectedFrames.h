// What the window must show: the frame that the renderer draws, in this test
// process, for a given state of the figure and of the interaction, and where
// the figure's points and labels lie on the screen in that state.
#pragma once

#include <map>
#include <opencv2/core.hpp>
#include <string>

struct figureState {
    std::map<int, int> positions;   // servo port -> position; the start pose for the rest
    std::map<int, int> viewAngles;  // view joint 24, 25 or 26 -> stored angle; 0 for the rest
    int activeEdge = -1;
    bool keyboardSelect = false;
    int currentEdge = 0;  // as the frame loop holds it before the frame is drawn
    bool gridShown = true;
    int gridMovesUp = 0;  // U presses less D presses
};

// The frame that stays on the screen in that state: drawn, then drawn again
// once the label pass has moved currentEdge, as the frame loop does.
cv::Mat expectedFrame(const figureState& state);
// currentEdge after that frame.
int currentEdgeAfter(const figureState& state);
// Where the point lies in the window in that state, unrounded.
cv::Point2d screenPointOf(const figureState& state, int point);
// A pixel halfway along the edge, truncated as the mouse hit test truncates.
cv::Point edgeMiddle(const figureState& state, int edge);
// The rectangle that the edge's large (highlighted) label covers.
cv::Rect largeLabelBox(const figureState& state, int edge);

// The position of a servo port in that state (start pose unless given).
int positionOf(const figureState& state, int port);
// The servo port that an edge edits, or -1.
int jointOfEdge(int edge);

// Positions of the 24 ports as the script server answers the read-all
// expression ("90,90,1,...").
std::map<int, int> positionsFromAnswer(const std::string& answer);
