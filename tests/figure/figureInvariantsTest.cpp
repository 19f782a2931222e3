// What the figure's tables must agree on among themselves: chains that run
// along the edges to a fixed root, one pivot per joint, edges that end at
// their joint's point, start angles within their limits, and the two halves
// of the figure mirroring each other. A typo copied into a table and into a
// test of its values passes that test; it breaks one of these.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "figure/figureTables.h"

namespace {

// The entries of chain row r before its first -1.
std::vector<int> chainRow(int r)
{
    std::vector<int> row;
    for (int c = 0; c < chainColumns && jointChain[r][c] >= 0; c++)
        row.push_back(jointChain[r][c]);
    return row;
}

// The chain row whose moving point is p, or -1 for a point that no joint moves.
int rowOf(int p)
{
    for (int r = 0; r < pointCount; r++)
        if (jointChain[r][0] == p)
            return r;
    return -1;
}

// The point that joint j turns about, or -1 for a joint that moves nothing.
int pivotOf(int j)
{
    const int r = rowOf(j);
    return r < 0 ? -1 : jointChain[r][1];
}

// The edge from point first to point second, or -1.
int edgeFrom(int first, int second)
{
    for (int e = 0; e < edgeCount; e++)
        if (edgeEnds[e][0] == first && edgeEnds[e][1] == second)
            return e;
    return -1;
}

cv::Vec3d restPoint(int p)
{
    return restPoints.at<cv::Vec3d>(p);
}

cv::Vec3d axisOf(int j)
{
    return jointAxis.at<cv::Vec3d>(j);
}

// Whether a is a unit vector along one coordinate axis.
bool alongOneCoordinateAxis(const cv::Vec3d& a)
{
    int ones = 0, zeros = 0;
    for (int c = 0; c < 3; c++) {
        ones += a[c] == 1 || a[c] == -1;
        zeros += a[c] == 0;
    }
    return ones == 1 && zeros == 2;
}

// The left and right halves of the figure, point for point (left first).
// Points 1, 19 and 32 lie on the centre line; the torso lacks the corner
// that would mirror point 30, and the axis indicator stands apart.
const std::pair<int, int> mirroredPoints[] = {
    {2, 3},   {7, 4},   {8, 5},   {9, 6},  {33, 34}, {20, 21}, {16, 12},
    {17, 13}, {18, 14}, {23, 22}, {31, 0}, {24, 25}, {27, 26}, {28, 29},
};
const int centreLinePoints[] = {1, 19, 32};

// The mirror image of point p, or -1 where the figure is not symmetric.
int mirrorOf(int p)
{
    for (int c : centreLinePoints)
        if (c == p)
            return p;
    for (const auto& [left, right] : mirroredPoints) {
        if (left == p)
            return right;
        if (right == p)
            return left;
    }
    return -1;
}

class FigureInvariants : public ::testing::Test {
protected:
    void SetUp() override { initFigureTables(); }
};

TEST_F(FigureInvariants, EachMovingPointHasOneChainRowThatEndsInsideItself)
{
    std::map<int, int> rowsOfPoint;
    for (int r = 0; r < pointCount; r++) {
        const std::vector<int> row = chainRow(r);
        EXPECT_NE(row.size(), 1u) << "row " << r << " names a point but no pivot";
        EXPECT_LT(row.size(), std::size_t{chainColumns}) << "row " << r << " fills its last column";
        for (int c = static_cast<int>(row.size()); c < chainColumns; c++)
            EXPECT_EQ(jointChain[r][c], -1) << "row " << r << " goes on after its first -1, column " << c;
        for (int p : row) {
            EXPECT_GE(p, 0) << "row " << r;
            EXPECT_LT(p, pointCount) << "row " << r;
        }
        if (!row.empty())
            rowsOfPoint[row[0]]++;
    }
    for (const auto& [point, rows] : rowsOfPoint)
        EXPECT_EQ(rows, 1) << "point " << point << " heads several rows";
}

TEST_F(FigureInvariants, EachChainIsItsPointFollowedByItsPivotsChainDownToAFixedRoot)
{
    for (int r = 0; r < pointCount; r++) {
        const std::vector<int> row = chainRow(r);
        if (row.size() < 2)
            continue;
        EXPECT_LT(rowOf(row.back()), 0) << "row " << r << " ends at " << row.back() << ", which a joint moves";
        const int pivotRow = rowOf(row[1]);
        if (pivotRow < 0)
            EXPECT_EQ(row.size(), 2u) << "row " << r << " goes on past the fixed point " << row[1];
        else
            EXPECT_EQ(std::vector<int>(row.begin() + 1, row.end()), chainRow(pivotRow))
                << "row " << r << " after its point is not the chain of its pivot " << row[1];
    }
}

TEST_F(FigureInvariants, AJointHasTheSamePivotInEveryRow)
{
    std::map<int, int> pivot;
    for (int r = 0; r < pointCount; r++) {
        const std::vector<int> row = chainRow(r);
        for (std::size_t c = 0; c + 1 < row.size(); c++) {
            const auto known = pivot.emplace(row[c], row[c + 1]).first;
            EXPECT_EQ(known->second, row[c + 1]) << "joint " << row[c] << " in row " << r;
        }
    }
}

TEST_F(FigureInvariants, EachChainStepRunsAlongAnEdgeFromThePivot)
{
    for (int r = 0; r < pointCount; r++) {
        const std::vector<int> row = chainRow(r);
        for (std::size_t c = 0; c + 1 < row.size(); c++) {
            // The head outline's side corners turn with the head about its
            // centre and about the neck, with no line from either to them.
            if (row[c] == headLeftCornerJoint || row[c] == headTopJoint)
                continue;
            EXPECT_GE(edgeFrom(row[c + 1], row[c]), 0)
                << "row " << r << ": no edge from pivot " << row[c + 1] << " to " << row[c];
        }
    }
}

TEST_F(FigureInvariants, ServoEdgesRunFromTheirJointsPivotToTheJointsOwnPoint)
{
    std::map<int, int> edgesOfJoint;
    for (int e = 0; e < servoEdgeCount; e++) {
        const int j = edgeJoint[e];
        ASSERT_GE(j, 0) << "edge " << e;
        EXPECT_LT(j, servoCount) << "edge " << e << " edits a joint that is no servo port";
        EXPECT_EQ(edgeEnds[e][1], j) << "edge " << e;
        EXPECT_EQ(edgeEnds[e][0], pivotOf(j)) << "edge " << e;
        edgesOfJoint[j]++;
    }
    for (int e = servoEdgeCount; e < firstViewEdge; e++)
        EXPECT_EQ(edgeJoint[e], -1) << "edge " << e;
    for (const auto& [joint, edges] : edgesOfJoint)
        EXPECT_EQ(edges, 1) << "joint " << joint << " is edited by several edges";
}

TEST_F(FigureInvariants, ViewEdgesAreTheIndicatorsLinesAlongXYAndZ)
{
    EXPECT_EQ(cv::norm(indicatorOrigin, restPoints.row(indicatorOriginPoint), cv::NORM_INF), 0);
    const int tips[viewJointCount] = {indicatorXTip, indicatorYTip, indicatorZTip};
    for (int k = 0; k < viewJointCount; k++) {
        const int e = firstViewEdge + k;
        EXPECT_EQ(edgeJoint[e], firstViewJoint + k) << "edge " << e;
        EXPECT_EQ(edgeEnds[e][0], indicatorOriginPoint) << "edge " << e;
        EXPECT_EQ(edgeEnds[e][1], tips[k]) << "edge " << e;
        cv::Vec3d along;
        along[k] = 20;
        EXPECT_EQ(restPoint(tips[k]) - restPoint(indicatorOriginPoint), along) << "edge " << e;
    }
}

TEST_F(FigureInvariants, EveryEdgeJoinsTwoDistinctPointsAndNoTwoEdgesTheSamePair)
{
    for (int e = 0; e < edgeCount; e++) {
        const int a = edgeEnds[e][0], b = edgeEnds[e][1];
        ASSERT_TRUE(a >= 0 && a < pointCount && b >= 0 && b < pointCount) << "edge " << e;
        EXPECT_NE(restPoint(a), restPoint(b)) << "edge " << e << " has no length";
        for (int other = 0; other < e; other++)
            EXPECT_FALSE((edgeEnds[other][0] == a && edgeEnds[other][1] == b) ||
                         (edgeEnds[other][0] == b && edgeEnds[other][1] == a))
                << "edges " << other << " and " << e;
    }
}

// The rest pose is drawn square: every line runs along one coordinate axis,
// but for the head outline, a square turned 45 degrees in the plane z = 0.
TEST_F(FigureInvariants, RestLinesRunAlongOneAxisButTheHeadOutlinesDiagonals)
{
    const int headOutline[] = {headPanJoint, 19, headLeftCornerJoint, headTopJoint};
    const auto onOutline = [&](int p) {
        return std::find(std::begin(headOutline), std::end(headOutline), p) != std::end(headOutline);
    };
    for (int e = 0; e < edgeCount; e++) {
        const cv::Vec3d d = restPoint(edgeEnds[e][1]) - restPoint(edgeEnds[e][0]);
        if (onOutline(edgeEnds[e][0]) && onOutline(edgeEnds[e][1])) {
            EXPECT_EQ(std::abs(d[0]), std::abs(d[1])) << "edge " << e << ": " << d;
            EXPECT_EQ(d[2], 0) << "edge " << e;
        } else {
            EXPECT_EQ((d[0] != 0) + (d[1] != 0) + (d[2] != 0), 1) << "edge " << e << ": " << d;
        }
    }
}

// The servo slots that the figure lacks have no line, and their limits pin
// them at position 0; every other point is on some line.
TEST_F(FigureInvariants, APointWithoutALineIsAServoSlotPinnedAtPositionZero)
{
    for (int p = 0; p < pointCount; p++) {
        bool onALine = false;
        for (int e = 0; e < edgeCount; e++)
            onALine = onALine || edgeEnds[e][0] == p || edgeEnds[e][1] == p;
        const bool pinned = p < servoCount && jointLow[p] == 0 && jointHigh[p] == 0;
        EXPECT_NE(onALine, pinned) << "point " << p;
    }
}

TEST_F(FigureInvariants, JointsThatEditsOrTheServoReadReachStartWithinTheirLimits)
{
    for (int j = 0; j < pointCount; j++)
        EXPECT_LE(jointLow[j], jointHigh[j]) << "joint " << j;
    // The servo joints and the view joints; the others' limits are never read.
    for (int j = 0; j < firstViewJoint + viewJointCount; j++) {
        EXPECT_GE(positionFromAngle(jointAngle[j]), jointLow[j]) << "joint " << j;
        EXPECT_LE(positionFromAngle(jointAngle[j]), jointHigh[j]) << "joint " << j;
    }
    // A view joint's stored angle wraps round the 360 whole degrees.
    for (int j = firstViewJoint; j < firstViewJoint + viewJointCount; j++)
        EXPECT_EQ(jointHigh[j] - jointLow[j] + 1, 360) << "joint " << j;
}

TEST_F(FigureInvariants, ServoJointsOfTheFigureTurnAboutOneCoordinateAxisAndNoOtherJointHasAnAxis)
{
    for (int j = 0; j < pointCount; j++) {
        if (j < servoCount && rowOf(j) >= 0)
            EXPECT_TRUE(alongOneCoordinateAxis(axisOf(j))) << "joint " << j << ": " << axisOf(j);
        else  // the derived joints' axes come with the first frame
            EXPECT_EQ(axisOf(j), cv::Vec3d()) << "joint " << j;
    }
}

TEST_F(FigureInvariants, DerivedJointsTurnAboutThePivotOfTheJointTheyFollow)
{
    const std::pair<int, int> followers[] = {{headLeftCornerJoint, headPanJoint},
                                             {headTopJoint, headTiltJoint},
                                             {leftSecondJawJoint, leftGripperJoint},
                                             {rightSecondJawJoint, rightGripperJoint}};
    for (const auto& [derived, followed] : followers) {
        EXPECT_GE(pivotOf(derived), 0) << "joint " << derived;
        EXPECT_EQ(pivotOf(derived), pivotOf(followed)) << "joint " << derived;
    }
    // At rest the two jaws of each gripper coincide.
    EXPECT_EQ(restPoint(leftSecondJawJoint), restPoint(leftGripperJoint));
    EXPECT_EQ(restPoint(rightSecondJawJoint), restPoint(rightGripperJoint));
}

TEST_F(FigureInvariants, TheTwoHalvesRestAsMirrorImagesAboutTheCentreLine)
{
    const double centreX = viewCentre.at<double>(0);
    for (int p : centreLinePoints)
        EXPECT_EQ(restPoint(p)[0], centreX) << "point " << p;
    for (const auto& [left, right] : mirroredPoints) {
        const cv::Vec3d l = restPoint(left), r = restPoint(right);
        EXPECT_LT(l[0], centreX) << "point " << left;
        EXPECT_EQ(cv::Vec3d(2 * centreX - l[0], l[1], l[2]), r) << "points " << left << " and " << right;
    }
}

TEST_F(FigureInvariants, MirroredPointsHangFromMirroredChainsAndEdges)
{
    for (int r = 0; r < pointCount; r++) {
        const std::vector<int> row = chainRow(r);
        if (row.empty())
            continue;
        std::vector<int> mirrored;
        for (int p : row) {
            EXPECT_GE(mirrorOf(p), 0) << "row " << r << ": point " << p << " has no mirror image";
            mirrored.push_back(mirrorOf(p));
        }
        const int mirrorRow = rowOf(mirrored[0]);
        ASSERT_GE(mirrorRow, 0) << "row " << r << ": the mirror image of point " << row[0] << " does not move";
        EXPECT_EQ(chainRow(mirrorRow), mirrored) << "rows " << r << " and " << mirrorRow;
    }
    for (int e = 0; e < servoEdgeCount; e++) {
        const int mirroredJoint = mirrorOf(edgeJoint[e]);
        if (mirroredJoint < 0 || mirroredJoint >= servoCount)
            continue;  // the head pan line: its mirror image is part of the head outline
        const int image = edgeFrom(mirrorOf(edgeEnds[e][0]), mirrorOf(edgeEnds[e][1]));
        ASSERT_GE(image, 0) << "edge " << e << " has no mirror image";
        EXPECT_EQ(edgeJoint[image], mirroredJoint) << "edges " << e << " and " << image;
        EXPECT_EQ(jointLow[mirroredJoint], jointLow[edgeJoint[e]]) << "joint " << edgeJoint[e];
        EXPECT_EQ(jointHigh[mirroredJoint], jointHigh[edgeJoint[e]]) << "joint " << edgeJoint[e];
    }
}

TEST_F(FigureInvariants, MirroredJointsTurnAboutOppositeOrSharedAxes)
{
    const cv::Vec3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // Shoulders, hips and knees about opposite x axes, the grippers about
    // opposite y axes; upper arms and elbows share (0, 1, 0), the ankles (0, 0, 1).
    const struct {
        int left, right;
        cv::Vec3d leftAxisUpToSign;
        double rightFromLeft;
    } pairs[] = {{2, 3, x, -1}, {16, 12, x, -1}, {17, 13, x, -1}, {9, 6, y, -1},
                 {7, 4, y, 1},  {8, 5, y, 1},    {18, 14, z, 1}};
    for (const auto& p : pairs) {
        EXPECT_TRUE(axisOf(p.left) == p.leftAxisUpToSign || axisOf(p.left) == -p.leftAxisUpToSign)
            << "joint " << p.left << ": " << axisOf(p.left);
        EXPECT_EQ(axisOf(p.right), p.rightFromLeft * axisOf(p.left)) << "joints " << p.left << " and " << p.right;
        EXPECT_EQ(mirrorOf(p.left), p.right);
    }
    EXPECT_EQ(axisOf(7), y);
    EXPECT_EQ(axisOf(8), y);
    EXPECT_EQ(axisOf(18), z);
}

}  // namespace
