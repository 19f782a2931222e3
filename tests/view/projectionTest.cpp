/*
 * Checks projectOblique, which turns rows of x, y, z into rows of two output coordinates. A table
 * of points is compared with the same formula worked out here, then fixed results pin the
 * constants and viewOffset themselves. The last two tests cover what must stay untouched: memory
 * outside the rows and columns asked for, and the whole output when the count is not positive.
 */
#include <gtest/gtest.h>

#include "tools/support/allocationCounter.h"
#include "view/projection.h"

namespace {

// cos and sin of -30 degrees as the C library returns them.
const double c = 0.8660254037844387;
// This is the double next to -0.5 on the side of zero, so a projection using a plain -0.5 would
// fail the exact comparisons.
const double s = -0.49999999999999994;

struct ObliqueCase {
    double x, y, z;
    cv::Point3d offset;
};

// Several of these round differently when the offset is added after the
// projection, or when the sums are taken in another order.
const ObliqueCase obliqueCases[] = {
    {0, 0, 1, {0, 0, 0}},           {0.1, 0.2, 0.3, {-70, 70, 0.7}}, {3, 5, 7.1, {-0.1, 0.2, 0.3}},
    {100, 250, -150, {-70, 70, 0}}, {500, 250, 200, {-70, 70, 0}},   {-12.25, 1e6, -3e-7, {1.5, -2.5, 4.75}},
};

TEST(projectOblique, offsetsEachCoordinateThenLaysDepthAtMinus30Degrees)
{
    for (size_t i = 0; i < std::size(obliqueCases); i++) {
        const ObliqueCase& k = obliqueCases[i];
        const cv::Mat point = (cv::Mat_<double>(1, 3) << k.x, k.y, k.z);
        cv::Mat out(1, 2, CV_64F);
        projectOblique(point, k.offset, 1, out);
        // Exact equality makes the order of operations part of the contract. For case 1, z is 0.3
        // + 0.7 = 1 and x is 0.1 - 70 = -69.9, giving about -69.034.
        EXPECT_EQ(out.at<double>(0), (k.z + k.offset.z) * c + (k.x + k.offset.x)) << "case " << i;
        EXPECT_EQ(out.at<double>(1), (k.z + k.offset.z) * s + (k.y + k.offset.y)) << "case " << i;
    }
}

TEST(projectOblique, usesTheExactConstantsAndTheViewOffset)
{
    const cv::Mat unit = (cv::Mat_<double>(1, 3) << 0, 0, 1);
    cv::Mat out(1, 2, CV_64F);
    projectOblique(unit, cv::Point3d(0, 0, 0), 1, out);
    EXPECT_EQ(out.at<double>(0), 0.8660254037844387);
    EXPECT_EQ(out.at<double>(1), -0.49999999999999994);

    EXPECT_EQ(viewOffset, cv::Point3d(-70, 70, 0));
    const cv::Mat corners = (cv::Mat_<double>(2, 3) << 100, 250, -150, 500, 250, 200);
    cv::Mat screen(2, 2, CV_64F);
    projectOblique(corners, viewOffset, 2, screen);
    // -150 * c is about -129.904, and 100 - 70 adds 30. For the second coordinate, -150 * s is
    // about 75, and 250 + 70 brings it to 395.
    EXPECT_DOUBLE_EQ(screen.at<double>(0, 0), -99.9038105676658);
    EXPECT_EQ(screen.at<double>(0, 1), 395.0);
    EXPECT_DOUBLE_EQ(screen.at<double>(1, 0), 603.2050807568878);
    EXPECT_EQ(screen.at<double>(1, 1), 220.0);
}

// The output is written in place: a view into a wider matrix receives the
// values, rows from count on keep theirs, and nothing is allocated.
TEST(projectOblique, writesInPlaceWithoutAllocating)
{
    cv::Mat points(5, 3, CV_64F);
    cv::randu(points, -300, 300);
    cv::Mat wide(5, 4, CV_64F, cv::Scalar(7));
    // The view's rows are two values wide but four apart, so writing them as one unbroken run
    // would hit the 7s in the outer columns.
    cv::Mat out = wide.colRange(1, 3);
    const uchar* data = out.data;

    const AllocationCount count = countAllocations([&] { projectOblique(points, viewOffset, 3, out); });
    EXPECT_EQ(count.matrices, 0);
    EXPECT_EQ(count.news, 0);
    EXPECT_EQ(out.data, data);
    for (int r = 0; r < 5; r++) {
        const double* p = points.ptr<double>(r);
        const double* w = wide.ptr<double>(r);
        EXPECT_EQ(w[0], 7);
        EXPECT_EQ(w[3], 7);
        EXPECT_EQ(w[1], r < 3 ? p[2] * c + (p[0] - 70) : 7) << "row " << r;
        EXPECT_EQ(w[2], r < 3 ? p[2] * s + (p[1] + 70) : 7) << "row " << r;
    }
}

TEST(projectOblique, zeroOrNegativeCountLeavesTheOutputAlone)
{
    cv::Mat points(2, 3, CV_64F, cv::Scalar(1));
    for (int count : {0, -1}) {
        cv::Mat out(2, 2, CV_64F, cv::Scalar(9));
        projectOblique(points, viewOffset, count, out);
        EXPECT_EQ(cv::countNonZero(out != 9), 0) << "count " << count;
        // An empty input must do as well, since with no rows to project there is nothing to read
        // from it.
        projectOblique(cv::Mat(), viewOffset, count, out);
        EXPECT_EQ(cv::countNonZero(out != 9), 0) << "count " << count;
    }
}

}  // namespace
