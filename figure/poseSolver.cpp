#include "figure/poseSolver.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "figure/figureTables.h"

namespace {

// The joint angles that posedPoints was last posed from.
bool poseKnown = false;
int posedAngles[pointCount];

// Degrees to radians, multiplying before dividing.
inline double radians(double degrees)
{
    return degrees * CV_PI / 180;
}

}  // namespace

cv::Matx33d rotationMatrix(double x, double y, double z)
{
    const double ax = radians(x);
    const double ay = radians(y);
    const double az = radians(z);
    const double cx = std::cos(ax), sx = std::sin(ax);
    const double cy = std::cos(ay), sy = std::sin(ay);
    const double cz = std::cos(az), sz = std::sin(az);
    const cv::Matx33d rx(1, 0, 0, 0, cx, -sx, 0, sx, cx);
    const cv::Matx33d ry(cy, 0, -sy, 0, 1, 0, sy, 0, cy);
    const cv::Matx33d rz(cz, -sz, 0, sz, cz, 0, 0, 0, 1);
    return (rx * ry) * rz;
}

cv::Mat rotationFromAngles(double x, double y, double z)
{
    return cv::Mat(rotationMatrix(x, y, z), true);
}

void refreshDerivedJoints()
{
    // Each derived joint takes the axis of the joint it follows, and its
    // angle, negated for the second jaws so that a hand opens symmetrically.
    const struct {
        int joint, follows;
        bool negated;
    } derived[] = {
        {headLeftCornerJoint, headPanJoint, false},
        {headTopJoint, headTiltJoint, false},
        {leftSecondJawJoint, leftGripperJoint, true},
        {rightSecondJawJoint, rightGripperJoint, true},
    };
    for (const auto& d : derived) {
        jointAngle[d.joint] = d.negated ? -jointAngle[d.follows] : jointAngle[d.follows];
        jointAxis.row(d.follows).copyTo(jointAxis.row(d.joint));
    }
}

namespace {

// p := (p - centre) * r + centre, subtracting, turning and adding back in that order.
inline void turnAbout(double* p, const double* centre, const cv::Matx33d& r)
{
    const double d0 = p[0] - centre[0], d1 = p[1] - centre[1], d2 = p[2] - centre[2];
    for (int c = 0; c < 3; c++)
        p[c] = (d0 * r(0, c) + d1 * r(1, c) + d2 * r(2, c)) + centre[c];
}

}  // namespace

void poseFigure()
{
    std::memcpy(posedAngles, jointAngle, sizeof posedAngles);
    poseKnown = true;
    restPoints.copyTo(posedPoints);

    // Each moving point turns by its own joint first, then by every joint
    // towards the body, each about the rest position of that joint's pivot.
    for (int r = 0; r < pointCount; r++) {
        const int* chain = jointChain[r];
        if (chain[1] == -1)
            continue;
        double* p = posedPoints.ptr<double>(chain[0]);
        for (int k = 0; chain[k + 1] != -1; k++) {
            const int j = chain[k];
            if (jointAngle[j] == 0)
                continue;
            const double a = jointAngle[j];
            const double* axis = jointAxis.ptr<double>(j);
            turnAbout(p, restPoints.ptr<double>(chain[k + 1]), rotationMatrix(a * axis[0], a * axis[1], a * axis[2]));
        }
    }

    // The whole figure turns about the view centre by the three view joints.
    const cv::Matx33d view = rotationMatrix(jointAngle[viewXJoint], jointAngle[viewYJoint], jointAngle[viewZJoint]);
    const double* centre = viewCentre.ptr<double>(0);
    for (int p = 0; p < pointCount; p++)
        turnAbout(posedPoints.ptr<double>(p), centre, view);

    // The axis indicator stays in its corner and turns about its own origin.
    const double* origin = indicatorOrigin.ptr<double>(0);
    restPoints.row(indicatorOriginPoint).copyTo(posedPoints.row(indicatorOriginPoint));
    for (int i : {indicatorXTip, indicatorYTip, indicatorZTip}) {
        double* p = posedPoints.ptr<double>(i);
        const double* rest = restPoints.ptr<double>(i);
        p[0] = rest[0];
        p[1] = rest[1];
        p[2] = rest[2];
        turnAbout(p, origin, view);
    }
}

void poseChangedFigure()
{
    // The same angles pose the same points, bit for bit; the derived joints
    // follow the others, so unchanged angles need no deriving either.
    if (poseKnown && std::memcmp(jointAngle, posedAngles, sizeof posedAngles) == 0)
        return;
    refreshDerivedJoints();
    poseFigure();
}

void forgetPose()
{
    poseKnown = false;
}
