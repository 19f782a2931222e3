/*
 * Holds the figure's geometry as shared matrices of doubles, filled from constant tables. Points
 * and axes take one row each, with x, y and z in the columns. The matrices are empty until
 * initFigureTables runs and again after releaseFigureTables, so element access belongs between the
 * two calls.
 */
#include "figure/figureTables.h"

#include "figure/mirrorTable.h"

cv::Mat restPoints;
cv::Mat posedPoints;
cv::Mat jointAxis;
cv::Mat viewCentre;
cv::Mat indicatorOrigin;

namespace {

// The row number is the point's index, so reordering rows renumbers the points.
const double restTable[pointCount][3] = {
    {350, 0, 0},   {300, 0, 0},   {250, 70, 0},   {350, 70, 0},   {400, 70, 0},   {450, 70, 0},    {475, 70, 0},
    {200, 70, 0},  {150, 70, 0},  {125, 70, 0},   {0, 0, 0},      {0, 0, 0},      {325, 200, 0},   {325, 250, 0},
    {375, 250, 0}, {0, 0, 0},     {275, 200, 0},  {275, 250, 0},  {225, 250, 0},  {300, 50, 0},    {250, 80, 0},
    {350, 80, 0},  {325, 150, 0}, {275, 150, 0},  {255, 55, -10}, {345, 55, -10}, {345, 145, -10}, {255, 145, -10},
    {255, 55, 10}, {345, 55, 10}, {345, 145, 10}, {250, 0, 0},    {300, -50, 0},  {125, 70, 0},    {475, 70, 0},
    {100, -40, 0}, {120, -40, 0}, {100, -20, 0},  {100, -40, 20},
};

// Joints with an axis of their own; every other row stays (0, 0, 0).
const struct {
    int joint;
    double x, y, z;
} axisTable[] = {
    {0, 0, -1, 0}, {1, -1, 0, 0}, {2, 1, 0, 0},  {3, -1, 0, 0}, {4, 0, 1, 0},   {5, 0, 1, 0},
    {6, 0, 1, 0},  {7, 0, 1, 0},  {8, 0, 1, 0},  {9, 0, -1, 0}, {12, -1, 0, 0}, {13, -1, 0, 0},
    {14, 0, 0, 1}, {16, 1, 0, 0}, {17, 1, 0, 0}, {18, 0, 0, 1},
};

}  // namespace

void initFigureTables()
{
    initJointTables();

    restPoints = cv::Mat(pointCount, 3, CV_64F);
    for (int p = 0; p < pointCount; p++)
        for (int c = 0; c < 3; c++)
            restPoints.at<double>(p, c) = restTable[p][c];
    // A deep copy, since plain assignment would share one buffer between rest and posed points.
    posedPoints = restPoints.clone();

    // Zeroed first because axisTable names only some rows: joint 10 keeps (0, 0, 0).
    jointAxis = cv::Mat::zeros(pointCount, 3, CV_64F);
    for (const auto& a : axisTable) {
        jointAxis.at<double>(a.joint, 0) = a.x;
        jointAxis.at<double>(a.joint, 1) = a.y;
        jointAxis.at<double>(a.joint, 2) = a.z;
    }

    viewCentre = (cv::Mat_<double>(1, 3) << 300, 100, 0);
    // Same coordinates as row 35 of restTable.
    indicatorOrigin = (cv::Mat_<double>(1, 3) << 100, -40, 0);

    buildMirrorTable();
}

void releaseFigureTables()
{
    restPoints.release();
    posedPoints.release();
    jointAxis.release();
    viewCentre.release();
    indicatorOrigin.release();
}
