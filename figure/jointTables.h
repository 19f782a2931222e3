// The figure's integer tables: edges, chains, joint angles and their limits.
// They are process-wide because the mouse handler and the controller link
// reach them without any context of their own.
#pragma once

constexpr int pointCount = 39;  // points and joints share one numbering
constexpr int edgeCount = 34;
constexpr int chainColumns = 10;
constexpr int servoCount = 24;      // joints 0-23 are the servo ports d0-d23
constexpr int firstViewJoint = 24;  // joints 24, 25, 26 turn the view about x, y, z
constexpr int viewJointCount = 3;
constexpr int firstViewEdge = 31;   // edges 31, 32, 33 edit the view joints
constexpr int servoEdgeCount = 16;  // edges 0-15 are the servo limbs

// Joints that the code refers to one by one.
constexpr int headPanJoint = 0;       // servo d0
constexpr int headTiltJoint = 1;      // servo d1
constexpr int rightGripperJoint = 6;  // servo d6: the right gripper's first jaw
constexpr int leftGripperJoint = 9;   // servo d9: the left gripper's first jaw
constexpr int viewXJoint = firstViewJoint;
constexpr int viewYJoint = firstViewJoint + 1;
constexpr int viewZJoint = firstViewJoint + 2;
// The derived joints, which follow a servo joint every frame.
constexpr int headLeftCornerJoint = 31;  // turns with the head pan
constexpr int headTopJoint = 32;         // turns with the head tilt
constexpr int leftSecondJawJoint = 33;   // opens against the left gripper's first jaw
constexpr int rightSecondJawJoint = 34;  // opens against the right gripper's first jaw

// Edge e runs from point edgeEnds[e][0] (the pivot) to edgeEnds[e][1].
extern int edgeEnds[edgeCount][2];
// The joint that edge e edits, or -1.
extern int edgeJoint[edgeCount];
// Row r: a moving point, then its pivot, that pivot's pivot, ... then -1s.
extern int jointChain[pointCount][chainColumns];
// Stored angle of each joint: the servo position minus 90.
extern int jointAngle[pointCount];
// Lowest and highest servo position of each joint, both inclusive.
extern int jointLow[pointCount];
extern int jointHigh[pointCount];

// Fills every table above with its start values.
void initJointTables();

// A servo position (what GetServo returns and Servo takes) and the angle
// that jointAngle stores for it: position = stored angle + 90.
constexpr int positionFromAngle(int angle)
{
    return angle + 90;
}
constexpr int angleFromPosition(int position)
{
    return position - 90;
}
// The same for any int angle without overflow.
constexpr long long positionFromAngle(long long angle)
{
    return angle + 90;
}

inline bool isViewRotationEdge(int edge)
{
    return edge >= firstViewEdge && edge < edgeCount;
}

inline bool isViewJoint(int joint)
{
    return joint >= firstViewJoint && joint < firstViewJoint + viewJointCount;
}
