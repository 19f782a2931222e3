/*
 * Finds each servo joint's mirror partner by comparing geometry, then uses the pairs to work out a
 * mirrored limb. buildMirrorTable must run before mirroredLimb, which reads its two tables
 * together with the current angles and the limits. Both find pivots through the chains, where a
 * limb is the set of servo joints whose chains end at the same fixed point.
 */
#include "figure/mirrorTable.h"

#include "figure/figureTables.h"

int mirrorJoint[pointCount];
int mirrorSign[pointCount];

namespace {

// The chain row that moves joint j's point, or -1.
int chainRowOf(int j)
{
    // A row's number need not be its joint's: joint 12 is moved by row 10.
    for (int r = 0; r < pointCount; r++)
        if (jointChain[r][0] == j && jointChain[r][1] != -1)
            return r;
    return -1;
}

int pivotOf(int j)
{
    const int r = chainRowOf(j);
    return r == -1 ? -1 : jointChain[r][1];
}

// The fixed point at the end of joint j's chain, or -1.
int rootOf(int j)
{
    const int r = chainRowOf(j);
    if (r == -1)
        return -1;
    // Joint 6's row 6, 5, 4, 3, 21 ends at 21, as do those of joints 3, 4 and 5, so these four
    // form one limb.
    int c = 1;
    while (c + 1 < chainColumns && jointChain[r][c + 1] != -1)
        c++;
    return jointChain[r][c];
}

cv::Vec3d row(const cv::Mat& m, int r)
{
    return {m.at<double>(r, 0), m.at<double>(r, 1), m.at<double>(r, 2)};
}

// The mirror image of a rest point in the middle plane.
cv::Vec3d reflected(const cv::Vec3d& p)
{
    return {2 * viewCentre.at<double>(0) - p[0], p[1], p[2]};
}

}  // namespace

void buildMirrorTable()
{
    for (int j = 0; j < pointCount; j++) {
        mirrorJoint[j] = -1;
        mirrorSign[j] = 0;
    }
    for (int j = 0; j < servoCount; j++) {
        const int pivot = pivotOf(j);
        if (pivot == -1)
            continue;
        const cv::Vec3d axis = row(jointAxis, j);
        const cv::Vec3d reflectedAxis(-axis[0], axis[1], axis[2]);
        for (int k = 0; k < servoCount; k++) {
            const int partnerPivot = pivotOf(k);
            // The comparison is exact, so the rest points must mirror to the last bit. A point in
            // the middle plane is its own image, and k == j keeps it from becoming its own
            // partner.
            if (k == j || partnerPivot == -1 || row(restPoints, k) != reflected(row(restPoints, j)) ||
                row(restPoints, partnerPivot) != reflected(row(restPoints, pivot)))
                continue;
            const cv::Vec3d partnerAxis = row(jointAxis, k);
            // If both axes are (0, 1, 0), the reflected axis is the same and the sign is -1; if
            // both are (1, 0, 0), it is the opposite and the sign is 1.
            if (partnerAxis == reflectedAxis)
                mirrorSign[j] = -1;
            else if (partnerAxis == -reflectedAxis)
                mirrorSign[j] = 1;
            else
                continue;
            mirrorJoint[j] = k;
        }
    }
}

// Changes no joint itself. After a return of 0 the arrays may be partly written and must not be
// used.
int mirroredLimb(int joint, int partner[maxLimbJoints], int angle[maxLimbJoints])
{
    if (joint < 0 || joint >= servoCount)
        return 0;
    const int root = rootOf(joint);
    if (root == -1)
        return 0;
    int count = 0;
    for (int j = 0; j < servoCount; j++) {
        if (rootOf(j) != root)
            continue;
        // A limb mirrors only as a whole.
        if (mirrorJoint[j] == -1 || count == maxLimbJoints)
            return 0;
        const int k = mirrorJoint[j];
        // With sign -1 and limits 1 to 180, a stored 90 becomes -90, position 0, which is raised
        // to 1 and stored as -89.
        int position = positionFromAngle(mirrorSign[j] * jointAngle[j]);
        if (position < jointLow[k])
            position = jointLow[k];
        if (position > jointHigh[k])
            position = jointHigh[k];
        partner[count] = k;
        angle[count] = angleFromPosition(position);
        count++;
    }
    return count;
}
