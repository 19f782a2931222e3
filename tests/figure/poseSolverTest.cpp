/*
 * Checks where the pose solver puts the figure's points for given joint angles, and the rotation
 * matrices it can be checked against by hand. The joint angles, axes and points are shared
 * globals, so a test first rebuilds the tables, then sets angles, calls refreshDerivedJoints and
 * last poseFigure, and reads posedPoints. The frame loop's poseChangedFigure also remembers what
 * it last posed, which forgetPose clears. Some comparisons allow for rounding, while others demand
 * identical bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"

namespace {

// Gives the 30 and 60 degree cases exact forms: 50 * cos 30 is 25 * r3.
const double r3 = std::sqrt(3.0);

// The angle is the stored one, in degrees, not a position: 0 here is position 90.
struct JointSetting {
    int joint;
    int angle;
};
struct PointAt {
    int point;
    double x, y, z;
};
struct PoseCase {
    const char* name;
    bool fromStartAngles;  // otherwise every joint 0-26 starts at stored 0
    std::vector<JointSetting> settings;
    // Only the points listed are checked.
    std::vector<PointAt> expected;
};

// GoogleTest finds this by argument type, so it must stay in PoseCase's namespace; without it a
// failing case is printed as raw bytes.
void PrintTo(const PoseCase& c, std::ostream* os)
{
    *os << c.name;
}

// The order matters: the settings go over the zeroed or starting angles, and the derived joints
// are refreshed after them, or points 31 to 34 would be posed with old angles.
void poseWith(const PoseCase& c)
{
    initFigureTables();
    if (!c.fromStartAngles)
        for (int j = 0; j <= firstViewJoint + 2; j++)
            jointAngle[j] = 0;
    for (const JointSetting& s : c.settings)
        jointAngle[s.joint] = s.angle;
    refreshDerivedJoints();
    poseFigure();
}

class PoseCases : public ::testing::TestWithParam<PoseCase> {};

TEST_P(PoseCases, PointsLandWhereTheJointsPutThem)
{
    const PoseCase& c = GetParam();
    poseWith(c);
    for (const PointAt& p : c.expected) {
        EXPECT_NEAR(posedPoints.at<double>(p.point, 0), p.x, 1e-9) << "point " << p.point;
        EXPECT_NEAR(posedPoints.at<double>(p.point, 1), p.y, 1e-9) << "point " << p.point;
        EXPECT_NEAR(posedPoints.at<double>(p.point, 2), p.z, 1e-9) << "point " << p.point;
    }
}

// A joint turns its point about the next point in the chain, and what hangs on that point follows.
// In headTilt, point 1 rests 50 above point 19 (y grows downwards); 30 degrees leaves 50 * cos 30
// = 25 * r3 of that height and moves it 50 * sin 30 = 25 towards negative z. In startPose, joints
// 4 and 5 at 60 and 30 add up to 90, so the forearm hangs straight down. View joints turn the
// figure about viewCentre, but points 36 to 38 about point 35. Case names become test names and
// must be unique.
INSTANTIATE_TEST_SUITE_P(
    Figure, PoseCases,
    ::testing::Values(
        PoseCase{"rightUpperArmForward",
                 false,
                 {{4, 90}},
                 {{3, 350, 70, 0}, {4, 350, 70, -50}, {5, 350, 70, -100}, {6, 350, 70, -125}, {34, 350, 70, -125}}},
        PoseCase{"headPan", false, {{0, 90}}, {{0, 300, 0, 50}, {31, 300, 0, -50}, {1, 300, 0, 0}, {32, 300, -50, 0}}},
        PoseCase{"headTilt",
                 false,
                 {{1, 30}},
                 {{0, 350, 50 - 25 * r3, -25},
                  {1, 300, 50 - 25 * r3, -25},
                  {31, 250, 50 - 25 * r3, -25},
                  {32, 300, 50 - 50 * r3, -50},
                  {19, 300, 50, 0}}},
        PoseCase{
            "leftGripperOpens", false, {{9, -60}}, {{9, 150 - 12.5, 70, 12.5 * r3}, {33, 150 - 12.5, 70, -12.5 * r3}}},
        PoseCase{"rightArmHangsDown",
                 false,
                 {{3, 90}, {4, 90}},
                 {{3, 350, 80, -10}, {4, 350, 130, -10}, {5, 350, 180, -10}}},
        PoseCase{"viewAboutY",
                 false,
                 {{25, 90}},
                 {{0, 300, 0, -50},
                  {19, 300, 50, 0},
                  {35, 100, -40, 0},
                  {36, 100, -40, -20},
                  {37, 100, -20, 0},
                  {38, 120, -40, 0}}},
        PoseCase{"viewAboutX", false, {{24, 90}}, {{0, 350, 100, 100}}},
        PoseCase{"viewAboutZ", false, {{26, 90}}, {{0, 200, 50, 0}, {36, 100, -60, 0}}},
        PoseCase{
            "startPose", true, {}, {{3, 350, 80, -10}, {4, 375, 80 + 25 * r3, -10}, {6, 375, 155 + 25 * r3, -10}}}),
    [](const ::testing::TestParamInfo<PoseCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(PoseSolver, AllJointsAtZeroGiveTheRestPose)
{
    poseWith(PoseCase{"rest", false, {}, {}});
    EXPECT_EQ(cv::norm(posedPoints, restPoints, cv::NORM_INF), 0);
}

TEST(PoseSolver, DerivedJointsFollowHeadAndGrippers)
{
    initFigureTables();
    jointAngle[0] = 12;
    jointAngle[1] = -7;
    jointAngle[9] = -40;
    jointAngle[6] = -25;
    refreshDerivedJoints();
    EXPECT_EQ(jointAngle[31], 12);
    EXPECT_EQ(jointAngle[32], -7);
    EXPECT_EQ(jointAngle[33], 40);
    EXPECT_EQ(jointAngle[34], 25);
    // The axis is copied unchanged even for 33 and 34, so the negated angle alone makes the two
    // jaw tips part.
    const int copied[4][2] = {{31, 0}, {32, 1}, {33, 9}, {34, 6}};
    for (const auto& c : copied)
        EXPECT_EQ(cv::norm(jointAxis.row(c[0]), jointAxis.row(c[1]), cv::NORM_INF), 0) << "joint " << c[0];
}

// Holds only if each pose is computed from the rest points; turning the already posed points would
// let rounding errors build up.
TEST(PoseSolver, AJointChangedAndChangedBackGivesTheSamePointsBitForBit)
{
    initFigureTables();
    jointAngle[25] = 33;
    refreshDerivedJoints();
    poseFigure();
    // A clone, because a plain copy would share its data with posedPoints and change along with
    // it.
    const cv::Mat before = posedPoints.clone();
    for (int j : {5, 9, 25}) {
        const int kept = jointAngle[j];
        jointAngle[j] = kept + 17;
        refreshDerivedJoints();
        poseFigure();
        jointAngle[j] = kept;
        refreshDerivedJoints();
        poseFigure();
        ASSERT_EQ(std::memcmp(before.data, posedPoints.data, before.total() * before.elemSize()), 0) << "joint " << j;
    }
}

// The frame loop's pose: after a change of any one joint, the points that
// poseFigure gives; with no change since, posedPoints left as they are.
TEST(PoseSolver, PoseChangedFigurePosesAfterAnyJointChangesAndOnlyThen)
{
    initFigureTables();
    // A pose remembered from an earlier test could otherwise make the next call do nothing.
    forgetPose();
    poseChangedFigure();
    for (int j = 0; j < pointCount; j++) {
        // The changes add up over the loop, so each round differs from the last pose by this
        // joint's 7 degrees. No refresh comes before poseChangedFigure, so it has to bring the
        // derived joints up to date itself: a change of joint 9 must also move point 33.
        jointAngle[j] += 7;
        poseChangedFigure();
        const cv::Mat changed = posedPoints.clone();
        refreshDerivedJoints();
        poseFigure();
        EXPECT_EQ(std::memcmp(changed.data, posedPoints.data, changed.total() * changed.elemSize()), 0)
            << "joint " << j;
    }
    // Marked where a pose would overwrite it.
    posedPoints.at<double>(0, 0) = -1e9;
    poseChangedFigure();
    EXPECT_EQ(posedPoints.at<double>(0, 0), -1e9) << "posed again with no joint changed";
    forgetPose();
    poseChangedFigure();
    EXPECT_NE(posedPoints.at<double>(0, 0), -1e9) << "not posed after forgetPose";
}

TEST(RotationFromAngles, SingleAxesTurnRowVectorsAsDocumented)
{
    const double a = 30, c = std::cos(a * CV_PI / 180), s = std::sin(a * CV_PI / 180);
    // Three different values, so that a swapped axis or sign shows. About x by 30 degrees, y
    // becomes 3 * 0.866 + 5 * 0.5 = 5.098.
    const cv::Mat p = (cv::Mat_<double>(1, 3) << 2, 3, 5);
    const struct {
        double x, y, z;
        cv::Matx13d expected;
    } cases[] = {
        {a, 0, 0, {2, 3 * c + 5 * s, -3 * s + 5 * c}},
        {0, a, 0, {2 * c + 5 * s, 3, -2 * s + 5 * c}},
        {0, 0, a, {2 * c + 3 * s, -2 * s + 3 * c, 5}},
    };
    for (const auto& k : cases) {
        const cv::Mat r = rotationFromAngles(k.x, k.y, k.z);
        ASSERT_EQ(r.type(), CV_64F);
        ASSERT_EQ(r.size(), cv::Size(3, 3));
        const cv::Mat q = p * r;
        EXPECT_LT(cv::norm(q, cv::Mat(k.expected), cv::NORM_INF), 1e-12) << k.x << " " << k.y << " " << k.z;
    }
}

TEST(RotationFromAngles, ComposesXThenYThenZ)
{
    const cv::Mat r = rotationFromAngles(10, 20, 30);
    // Points are row vectors multiplied from the left, so the leftmost factor acts first.
    const cv::Mat product = rotationFromAngles(10, 0, 0) * rotationFromAngles(0, 20, 0) * rotationFromAngles(0, 0, 30);
    EXPECT_LT(cv::norm(r, product, cv::NORM_INF), 1e-15);
    // The other order is a different rotation.
    const cv::Mat reversed = rotationFromAngles(0, 0, 30) * rotationFromAngles(0, 20, 0) * rotationFromAngles(10, 0, 0);
    // Shows that these angles are large enough for the comparison above to tell the orders apart.
    EXPECT_GT(cv::norm(r, reversed, cv::NORM_INF), 1e-3);
}

}  // namespace
