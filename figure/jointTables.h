// The figure's integer tables: edges, chains, joint angles and their limits.
// They are process-wide because the mouse handler and the controller link
// reach them without any context of their own.
#pragma once

constexpr int pointCount = 39;  // points and joints share one numbering
constexpr int edgeCount = 34;
constexpr int chainColumns = 10;
constexpr int servoCount = 24;      // joints 0-23 are the servo ports d0-d23
constexpr int firstViewJoint = 24;  // joints 24, 25, 26 turn the view about x, y, z
constexpr int firstViewEdge = 31;   // edges 31, 32, 33 edit the view joints
constexpr int servoEdgeCount = 16;  // edges 0-15 are the servo limbs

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

inline bool isViewRotationEdge(int edge)
{
    return edge >= firstViewEdge && edge < edgeCount;
}
