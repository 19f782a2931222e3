// Renders the figure for the program's icon and writes it as a square PNG
// file: the figure as the program draws it, waving with its right arm, on
// the black background without the floor grid, cut to the figure.
//
//     iconFigure OUTPUT.png
//
// The labels are taken out again, since an icon shows no text: the renderer
// draws the lines in white and grey and then the labels over them in green
// and red, so the lines under a label are found again from the colours.
// tools/icon/makeIcon.sh makes the icon's sizes from the picture.

#include <algorithm>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"
#include "view/projection.h"
#include "view/startState.h"

namespace {

// The right shoulder stub: edge 3, which edits joint 3 (servo d3).
constexpr int rightShoulderEdge = 3;

// Room around the figure's points: the width of the limbs' lines and a
// border.
constexpr int margin = 12;

// What a pixel was before a label was drawn over it, or -1 where the label
// covered it whole. The lines are grey levels (the three channels equal);
// an antialiased label in green or red mixes its colour into them by its
// coverage a: the channels the colour lacks keep level * (1 - a), the other
// gains 255 * a.
int levelUnderLabel(const cv::Vec3b& p)
{
    const int b = p[0], g = p[1], r = p[2];
    if (b == g && g == r)
        return b;
    int gaining = 0;
    if (b == r && g > b)  // green
        gaining = g;
    else if (b == g && r > b)  // red
        gaining = r;
    else
        return 0;  // labels over each other, or no line under the label
    const int lacking = b;
    const int uncovered = 255 - (gaining - lacking);  // 255 * (1 - a)
    if (uncovered == 0)
        return -1;
    return std::min(255, (255 * lacking + uncovered / 2) / uncovered);
}

// The figure's lines without the labels: each pixel's level before the
// labels were drawn; a pixel that a label covered whole takes the level of
// the line it lies on, where it has line on two opposite sides.
cv::Mat linesOnly(const cv::Mat& frame)
{
    cv::Mat level(frame.size(), CV_32S);
    for (int y = 0; y < frame.rows; y++)
        for (int x = 0; x < frame.cols; x++)
            level.at<int>(y, x) = levelUnderLabel(frame.at<cv::Vec3b>(y, x));
    const auto at = [&](int y, int x) {
        return y < 0 || x < 0 || y >= level.rows || x >= level.cols ? 0 : std::max(0, level.at<int>(y, x));
    };
    cv::Mat lines(frame.size(), CV_8UC3, cv::Scalar::all(0));
    for (int y = 0; y < frame.rows; y++)
        for (int x = 0; x < frame.cols; x++) {
            int v = level.at<int>(y, x);
            if (v < 0) {
                v = 0;
                for (const cv::Point d : {cv::Point(1, 0), cv::Point(0, 1), cv::Point(1, 1), cv::Point(1, -1)})
                    v = std::max(v, std::min(at(y + d.y, x + d.x), at(y - d.y, x - d.x)));
            }
            lines.at<cv::Vec3b>(y, x) = cv::Vec3b::all(static_cast<uchar>(v));
        }
    return lines;
}

// The smallest square around the figure's points (the edges before the
// axis indicator's), centred on them, within the frame where it can be.
cv::Rect figureSquare(const cv::Mat& frame)
{
    cv::Rect box;
    for (int e = 0; e < firstViewEdge; e++)
        for (const int point : edgeEnds[e]) {
            const double* p = screenPoints.ptr<double>(point);
            const cv::Rect dot(cvRound(p[0]) - margin, cvRound(p[1]) - margin, 2 * margin + 1, 2 * margin + 1);
            box = box.empty() ? dot : (box | dot);
        }
    const int side = std::min(std::max(box.width, box.height), std::min(frame.cols, frame.rows));
    const int x = std::clamp(box.x + box.width / 2 - side / 2, 0, frame.cols - side);
    const int y = std::clamp(box.y + box.height / 2 - side / 2, 0, frame.rows - side);
    return cv::Rect(x, y, side, side);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::printf("Usage: iconFigure OUTPUT.png\n");
        return 2;
    }
    enterStartState();
    toggleFloorGrid();
    jointAngle[edgeJoint[rightShoulderEdge]] = angleFromPosition(1);
    refreshDerivedJoints();
    poseFigure();
    renderFrame();

    const cv::Mat figure = linesOnly(frameCanvas(figureSquare(frameCanvas)));
    if (!cv::imwrite(argv[1], figure)) {
        std::printf("Cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
