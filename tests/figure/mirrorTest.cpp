// Mirroring a limb, proven on the figure itself: for every limb pair, in
// both directions and in many poses, the partner limb's posed points are the
// selected limb's reflected in the middle plane, and so on the screen within
// a pixel. The point pairs come from the rest pose, not from the table under
// test.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "figure/figureTables.h"
#include "figure/mirrorTable.h"
#include "figure/poseSolver.h"
#include "view/projection.h"

namespace {

cv::Vec3d pointOf(const cv::Mat& points, int p)
{
    return {points.at<double>(p, 0), points.at<double>(p, 1), points.at<double>(p, 2)};
}

cv::Vec3d reflected(const cv::Vec3d& p)
{
    return {2 * viewCentre.at<double>(0) - p[0], p[1], p[2]};
}

// The points that rest where p's mirror image rests: one, or the two jaw
// tips of a gripper, which coincide at rest.
std::vector<int> restMirrorsOf(int p)
{
    std::vector<int> mirrors;
    for (int q = 0; q < indicatorOriginPoint; q++)
        if (pointOf(restPoints, q) == reflected(pointOf(restPoints, p)))
            mirrors.push_back(q);
    return mirrors;
}

// The points that the joints of a limb move: those whose chain runs through
// one of them.
std::vector<int> pointsMovedBy(const int joints[], int count)
{
    std::vector<int> points;
    for (int r = 0; r < pointCount; r++)
        for (int c = 0; c + 1 < chainColumns && jointChain[r][c + 1] != -1; c++)
            for (int i = 0; i < count; i++)
                if (jointChain[r][c] == joints[i]) {
                    points.push_back(jointChain[r][0]);
                    c = chainColumns;
                    break;
                }
    return points;
}

class Mirror : public testing::Test {
protected:
    void SetUp() override { initFigureTables(); }
};

// The partners as the figure shows them: right arm and left arm, right leg
// and left leg, both ways; the head, the joints of no limb and the view
// joints have none.
TEST_F(Mirror, EachArmAndLegHasTheOtherAsItsPartner)
{
    const int limbs[][4] = {{3, 4, 5, 6}, {2, 7, 8, 9}, {12, 13, 14, -1}, {16, 17, 18, -1}};
    const int partnerOf[] = {1, 0, 3, 2};
    for (int l = 0; l < 4; l++)
        for (int i = 0; i < 4 && limbs[l][i] != -1; i++) {
            int partner[maxLimbJoints], angle[maxLimbJoints];
            const int count = mirroredLimb(limbs[l][i], partner, angle);
            ASSERT_EQ(count, limbs[l][3] == -1 ? 3 : 4) << "joint " << limbs[l][i];
            for (int k = 0; k < count; k++)
                EXPECT_EQ(partner[k], mirrorJoint[limbs[l][k]]);
            for (int k = 0; k < count; k++)
                EXPECT_NE(std::find(limbs[partnerOf[l]], limbs[partnerOf[l]] + 4, partner[k]), limbs[partnerOf[l]] + 4)
                    << "joint " << limbs[l][i] << " mirrors into " << partner[k];
        }
    for (int joint : {0, 1, 10, 11, 15, 19, 23, 24, 25, 26, -1, 39}) {
        int partner[maxLimbJoints], angle[maxLimbJoints];
        EXPECT_EQ(mirroredLimb(joint, partner, angle), 0) << "joint " << joint;
    }
}

// Every limb in many poses, the rest of the figure in poses of its own: the
// partner's points are the limb's reflected, in the model and on the screen.
TEST_F(Mirror, ThePartnerLimbIsTheMirrorImageOfTheLimb)
{
    std::mt19937 random(25);
    for (int j = 0; j < servoCount; j++) {
        int partner[maxLimbJoints], angle[maxLimbJoints];
        if (mirroredLimb(j, partner, angle) == 0)
            continue;
        for (int trial = 0; trial < 40; trial++) {
            // Any pose of the whole figure; the limb's joints where their
            // mirror images lie within the partner's limits.
            for (int k = 0; k < servoCount; k++)
                jointAngle[k] =
                    angleFromPosition(std::uniform_int_distribution<int>(jointLow[k], jointHigh[k])(random));
            for (int k = 0; k < servoCount; k++) {
                if (mirrorJoint[k] == -1)
                    continue;
                const int m = mirrorJoint[k];
                int low = jointLow[k], high = jointHigh[k];
                if (mirrorSign[k] < 0) {
                    low = std::max(low, positionFromAngle(-angleFromPosition(jointHigh[m])));
                    high = std::min(high, positionFromAngle(-angleFromPosition(jointLow[m])));
                } else {
                    low = std::max(low, jointLow[m]);
                    high = std::min(high, jointHigh[m]);
                }
                jointAngle[k] = angleFromPosition(std::uniform_int_distribution<int>(low, high)(random));
            }
            const int count = mirroredLimb(j, partner, angle);
            int limb[maxLimbJoints];
            int n = 0;
            for (int k = 0; k < servoCount; k++)
                for (int i = 0; i < count; i++)
                    if (mirrorJoint[k] == partner[i])
                        limb[n++] = k;
            ASSERT_EQ(n, count);
            for (int i = 0; i < count; i++)
                jointAngle[partner[i]] = angle[i];
            refreshDerivedJoints();
            poseFigure();
            cv::Mat screen(pointCount, 2, CV_64F);
            projectOblique(posedPoints, viewOffset, pointCount, screen);

            const std::vector<int> moved = pointsMovedBy(limb, count);
            ASSERT_GE(moved.size(), 3u);
            for (int p : moved) {
                const std::vector<int> mirrors = restMirrorsOf(p);
                ASSERT_FALSE(mirrors.empty()) << "point " << p << " rests with no mirror image";
                const cv::Vec3d expected = reflected(pointOf(posedPoints, p));
                int q = mirrors[0];
                for (int candidate : mirrors)
                    if (cv::norm(pointOf(posedPoints, candidate) - expected) <
                        cv::norm(pointOf(posedPoints, q) - expected))
                        q = candidate;
                EXPECT_LT(cv::norm(pointOf(posedPoints, q) - expected), 1e-9)
                    << "joint " << j << ", point " << p << ": no point of the partner limb at its mirror image";
                cv::Mat image(1, 3, CV_64F), imageOnScreen(1, 2, CV_64F);
                for (int c = 0; c < 3; c++)
                    image.at<double>(0, c) = expected[c];
                projectOblique(image, viewOffset, 1, imageOnScreen);
                EXPECT_LE(std::abs(screen.at<double>(q, 0) - imageOnScreen.at<double>(0, 0)), 1.0);
                EXPECT_LE(std::abs(screen.at<double>(q, 1) - imageOnScreen.at<double>(0, 1)), 1.0);
            }
        }
    }
}

// Where the mirror image lies outside the partner's limits, the partner
// stops at its limit: the right shoulder at 180 mirrors to 0, and the left
// shoulder goes no lower than 1.
TEST_F(Mirror, APartnerIsHeldWithinItsLimits)
{
    jointAngle[3] = angleFromPosition(180);
    int partner[maxLimbJoints], angle[maxLimbJoints];
    const int count = mirroredLimb(3, partner, angle);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(partner[0], 2);
    EXPECT_EQ(positionFromAngle(angle[0]), 1);
    jointAngle[3] = angleFromPosition(100);
    mirroredLimb(3, partner, angle);
    EXPECT_EQ(positionFromAngle(angle[0]), 80);
}

}  // namespace
