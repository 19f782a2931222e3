/*
 * Pins the figure's tables, as initFigureTables leaves them, to literal values written out here.
 * The tables are globals indexed by joint, edge, chain row or point, and the fixture builds them
 * anew before each test, so the tests can run in any order. The tables refer to each other by
 * number: an edge names two points and perhaps a joint, and a chain lists what carries a point.
 * Renumbering a point or joint therefore means changing several of these tests together.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "figure/figureTables.h"

namespace {

class FigureTables : public ::testing::Test {
protected:
    void SetUp() override { initFigureTables(); }
};

TEST_F(FigureTables, StartAnglesAreThePositionsLessNinety)
{
    // Joint 2 starts at position 1 and so holds -89; joint 3 starts at 180 and holds 90. A list
    // shorter than pointCount would still compile, with 0 for the values left out.
    const int expected[pointCount] = {0, 0,   -89, 90,  60,  30,  0,   -60, -30, 0,   -90, -90, 0,
                                      0, 0,   -90, 0,   0,   0,   -90, -90, -90, -90, -90, 0,   0,
                                      0, -90, -90, -90, -90, -90, -90, -90, -90, -90, -90, -90, -90};
    for (int j = 0; j < pointCount; j++)
        EXPECT_EQ(jointAngle[j], expected[j]) << "joint " << j;
}

TEST_F(FigureTables, LimitsInPositions)
{
    // low, high per joint, as positions.
    const int expected[pointCount][2] = {
        {1, 180}, {70, 180}, {1, 180}, {1, 180}, {1, 180},  {1, 180},  {30, 90},  {1, 180}, {1, 180},  {30, 90},
        {0, 0},   {0, 0},    {1, 180}, {1, 180}, {60, 120}, {0, 0},    {1, 180},  {1, 180}, {60, 120}, {0, 180},
        {0, 180}, {0, 180},  {0, 180}, {0, 180}, {90, 449}, {90, 449}, {90, 449}, {1, 180}, {1, 180},  {1, 180},
        {1, 180}, {1, 180},  {1, 180}, {1, 180}, {1, 180},  {1, 180},  {1, 180},  {1, 180}, {1, 180},
    };
    // Limits are positions, so 90 comes off before they compare with jointAngle: 90 to 449 for
    // joints 24 to 26 means angles 0 to 359.
    for (int j = 0; j < pointCount; j++) {
        EXPECT_EQ(jointLow[j], expected[j][0]) << "joint " << j;
        EXPECT_EQ(jointHigh[j], expected[j][1]) << "joint " << j;
    }
}

TEST_F(FigureTables, EdgesAndTheirJoints)
{
    // A row holds the two end points, then the joint, or -1 for none. In the first 16 rows the
    // joint has the second end's number, but the last three pair points 36 to 38 with joints 24 to
    // 26.
    const int expected[][3] = {
        {1, 0, 0},    {19, 1, 1},   {20, 2, 2},   {21, 3, 3},   {3, 4, 4},    {4, 5, 5},    {5, 6, 6},
        {2, 7, 7},    {7, 8, 8},    {8, 9, 9},    {22, 12, 12}, {12, 13, 13}, {13, 14, 14}, {23, 16, 16},
        {16, 17, 17}, {17, 18, 18}, {24, 25, -1}, {25, 26, -1}, {26, 27, -1}, {27, 24, -1}, {24, 28, -1},
        {28, 29, -1}, {29, 25, -1}, {29, 30, -1}, {30, 26, -1}, {0, 19, -1},  {19, 31, -1}, {31, 32, -1},
        {32, 0, -1},  {8, 33, -1},  {5, 34, -1},  {35, 36, 24}, {35, 37, 25}, {35, 38, 26},
    };
    // The array takes its length from its rows, so a forgotten row stops the build instead of
    // being compared as zeros.
    static_assert(std::size(expected) == edgeCount, "one expected row per edge");
    for (int e = 0; e < edgeCount; e++) {
        EXPECT_EQ(edgeEnds[e][0], expected[e][0]) << "edge " << e;
        EXPECT_EQ(edgeEnds[e][1], expected[e][1]) << "edge " << e;
        EXPECT_EQ(edgeJoint[e], expected[e][2]) << "edge " << e;
    }
}

TEST_F(FigureTables, AxesOfTheServoJoints)
{
    const double expected[19][3] = {
        {0, -1, 0}, {-1, 0, 0}, {1, 0, 0},  {-1, 0, 0}, {0, 1, 0}, {0, 1, 0},  {0, 1, 0},
        {0, 1, 0},  {0, 1, 0},  {0, -1, 0}, {0, 0, 0},  {0, 0, 0}, {-1, 0, 0}, {-1, 0, 0},
        {0, 0, 1},  {0, 0, 0},  {1, 0, 0},  {1, 0, 0},  {0, 0, 1},
    };
    // The condition keeps the read within the 19 rows above; later joints must have a zero axis.
    for (int j = 0; j < pointCount; j++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(jointAxis.at<double>(j, c), j < 19 ? expected[j][c] : 0.0) << "joint " << j;
}

TEST_F(FigureTables, ChainsRunFromThePointToAFixedRoot)
{
    // A row starts with the point it places and ends with the fixed root. The row index is not the
    // point number: row 13 belongs to point 16.
    const std::vector<std::vector<int>> expected = {
        {1, 19},          {0, 1, 19},       {2, 20},          {3, 21},           {4, 3, 21},
        {5, 4, 3, 21},    {6, 5, 4, 3, 21}, {7, 2, 20},       {8, 7, 2, 20},     {9, 8, 7, 2, 20},
        {12, 22},         {13, 12, 22},     {14, 13, 12, 22}, {16, 23},          {17, 16, 23},
        {18, 17, 16, 23}, {31, 1, 19},      {32, 19},         {34, 5, 4, 3, 21}, {33, 8, 7, 2, 20},
    };
    for (int r = 0; r < pointCount; r++) {
        const std::vector<int> row = r < 20 ? expected[static_cast<std::size_t>(r)] : std::vector<int>{};
        // Unused columns must hold -1, since that is what ends a walk along a chain.
        for (int c = 0; c < chainColumns; c++)
            EXPECT_EQ(jointChain[r][c], c < int(row.size()) ? row[static_cast<std::size_t>(c)] : -1)
                << "row " << r << " column " << c;
    }
}

TEST_F(FigureTables, RestPoseAndCentres)
{
    EXPECT_EQ(restPoints.rows, pointCount);
    EXPECT_EQ(restPoints.cols, 3);
    EXPECT_EQ(restPoints.type(), CV_64F);
    const double expected[pointCount][3] = {
        {350, 0, 0},   {300, 0, 0},   {250, 70, 0},   {350, 70, 0},   {400, 70, 0},   {450, 70, 0},    {475, 70, 0},
        {200, 70, 0},  {150, 70, 0},  {125, 70, 0},   {0, 0, 0},      {0, 0, 0},      {325, 200, 0},   {325, 250, 0},
        {375, 250, 0}, {0, 0, 0},     {275, 200, 0},  {275, 250, 0},  {225, 250, 0},  {300, 50, 0},    {250, 80, 0},
        {350, 80, 0},  {325, 150, 0}, {275, 150, 0},  {255, 55, -10}, {345, 55, -10}, {345, 145, -10}, {255, 145, -10},
        {255, 55, 10}, {345, 55, 10}, {345, 145, 10}, {250, 0, 0},    {300, -50, 0},  {125, 70, 0},    {475, 70, 0},
        {100, -40, 0}, {120, -40, 0}, {100, -20, 0},  {100, -40, 20}};
    for (int p = 0; p < pointCount; p++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(restPoints.at<double>(p, c), expected[p][c]) << "point " << p;
    // The posed points are a copy with data of their own.
    EXPECT_EQ(cv::norm(posedPoints, restPoints, cv::NORM_INF), 0);
    // Assigning one cv::Mat to another shares the data, and posing would then overwrite the rest
    // pose.
    EXPECT_NE(posedPoints.data, restPoints.data);
    EXPECT_EQ(cv::norm(viewCentre, cv::Mat(cv::Matx13d(300, 100, 0)), cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(indicatorOrigin, restPoints.row(35), cv::NORM_INF), 0);
}

}  // namespace
