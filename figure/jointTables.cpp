/*
 * Fills the integer tables that describe the figure: which points its edges join, which pivots
 * move each point, and each joint's start angle and limits. initJointTables copies the constant
 * tables into the process-wide arrays and builds the rest by writing a default for every entry and
 * then the exceptions, so the order of its loops matters. Running it again puts every joint back
 * to its start angle.
 */
#include "figure/jointTables.h"

#include <initializer_list>
#include <iterator>

int edgeEnds[edgeCount][2];
int edgeJoint[edgeCount];
int jointChain[pointCount][chainColumns];
int jointAngle[pointCount];
int jointLow[pointCount];
int jointHigh[pointCount];

namespace {

// One row per edge: the compiler counts them, so that a row left out cannot
// be filled with zeros unseen.
const int edgeTable[][2] = {
    {1, 0},   {19, 1},  {20, 2},  {21, 3},  {3, 4},   {4, 5},   {5, 6},   {2, 7},   {7, 8},
    {8, 9},   {22, 12}, {12, 13}, {13, 14}, {23, 16}, {16, 17}, {17, 18}, {24, 25}, {25, 26},
    {26, 27}, {27, 24}, {24, 28}, {28, 29}, {29, 25}, {29, 30}, {30, 26}, {0, 19},  {19, 31},
    {31, 32}, {32, 0},  {8, 33},  {5, 34},  {35, 36}, {35, 37}, {35, 38},
};
static_assert(std::size(edgeTable) == edgeCount, "one row of edgeTable per edge");

// Chains of the moving points, each ended by -1.
const int chainTable[20][6] = {
    {1, 19, -1},          {0, 1, 19, -1},       {2, 20, -1},          {3, 21, -1},           {4, 3, 21, -1},
    {5, 4, 3, 21, -1},    {6, 5, 4, 3, 21, -1}, {7, 2, 20, -1},       {8, 7, 2, 20, -1},     {9, 8, 7, 2, 20, -1},
    {12, 22, -1},         {13, 12, 22, -1},     {14, 13, 12, 22, -1}, {16, 23, -1},          {17, 16, 23, -1},
    {18, 17, 16, 23, -1}, {31, 1, 19, -1},      {32, 19, -1},         {34, 5, 4, 3, 21, -1}, {33, 8, 7, 2, 20, -1},
};

}  // namespace

void initJointTables()
{
    for (int e = 0; e < edgeCount; e++) {
        edgeEnds[e][0] = edgeTable[e][0];
        edgeEnds[e][1] = edgeTable[e][1];
    }

    // Rows 20 to 38 stay all -1, which poseFigure skips. The longest chain has 5 points, so each
    // row keeps a -1 behind its chain.
    for (int r = 0; r < pointCount; r++)
        for (int c = 0; c < chainColumns; c++)
            jointChain[r][c] = -1;
    // Short rows of chainTable are padded with zeros, and 0 is a real point, so the copy must stop
    // at the first -1.
    for (int r = 0; r < 20; r++)
        for (int c = 0; chainTable[r][c] != -1; c++)
            jointChain[r][c] = chainTable[r][c];

    // Start positions; every joint without one starts at position 0.
    const int startPosition[][2] = {
        {0, 90},  {1, 90},  {2, 1},   {3, 180}, {4, 150}, {5, 120}, {6, 90},  {7, 30},  {8, 60},  {9, 90},
        {12, 90}, {13, 90}, {14, 90}, {16, 90}, {17, 90}, {18, 90}, {24, 90}, {25, 90}, {26, 90},
    };
    for (int j = 0; j < pointCount; j++)
        jointAngle[j] = 0;
    for (const auto& start : startPosition)
        jointAngle[start[0]] = start[1];
    // Converting after the defaults are in gives an unlisted joint 0 - 90 = -90, joint 3 180 - 90
    // = 90, and the view joints 0, which is no turn.
    for (int j = 0; j < pointCount; j++)
        jointAngle[j] = angleFromPosition(jointAngle[j]);

    for (int j = 0; j < pointCount; j++) {
        jointLow[j] = 1;
        jointHigh[j] = 180;
    }
    jointLow[1] = 70;
    jointLow[6] = jointLow[9] = 30;
    jointLow[14] = jointLow[18] = 60;
    for (int j : {10, 11, 15, 19, 20, 21, 22, 23})
        jointLow[j] = 0;
    // Positions 90 to 449 are stored angles 0 to 359: one full turn.
    for (int j = firstViewJoint; j < firstViewJoint + viewJointCount; j++) {
        jointLow[j] = 90;
        jointHigh[j] = 449;
    }
    jointHigh[6] = jointHigh[9] = 90;
    jointHigh[14] = jointHigh[18] = 120;
    jointHigh[10] = jointHigh[11] = jointHigh[15] = 0;

    // A servo edge edits the joint numbered like its second point. Joints 10, 11 and 15 have no
    // edge, so edge 10 edits joint 12.
    const int servoEdgeJoint[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 16, 17, 18};
    static_assert(std::size(servoEdgeJoint) == servoEdgeCount, "one joint per servo edge");
    for (int e = 0; e < edgeCount; e++)
        edgeJoint[e] = -1;
    for (int e = 0; e < servoEdgeCount; e++)
        edgeJoint[e] = servoEdgeJoint[e];
    for (int k = 0; k < viewJointCount; k++)
        edgeJoint[firstViewEdge + k] = firstViewJoint + k;
}
