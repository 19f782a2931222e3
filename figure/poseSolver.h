// Forward kinematics: the joint angles turn the rest pose into the posed
// points of one frame. Points are row vectors; a rotation R acts as p * R.
#pragma once

#include <opencv2/core.hpp>

// Rx * Ry * Rz for angles in degrees about x, y and z, as a new 3 x 3 matrix.
cv::Mat rotationFromAngles(double x, double y, double z);
// The same rotation without a heap allocation, for the per-frame path.
cv::Matx33d rotationMatrix(double x, double y, double z);

// Derives joints 31-34 (second head corners and second gripper jaws) from 0, 1, 9 and 6.
void refreshDerivedJoints();
// Rebuilds posedPoints from restPoints and jointAngle.
void poseFigure();

// refreshDerivedJoints and poseFigure, unless no joint angle has changed
// since the last poseFigure: the frame loop's pose, which a figure that
// stands still does not pay for.
void poseChangedFigure();
// Forgets the last pose (new tables): the next poseChangedFigure poses.
void forgetPose();
