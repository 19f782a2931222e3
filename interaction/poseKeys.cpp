#include "interaction/poseKeys.h"

#include <iostream>

#include "figure/jointTables.h"
#include "figure/mirrorTable.h"
#include "interaction/editCommit.h"
#include "interaction/editHistory.h"
#include "interaction/poseStore.h"

namespace {

// The joint takes the angle, as a finished edit (editCommit): sent when it
// changed, and recorded for Z unless it is Z's or Y's own change.
void finishJointChange(int joint, int angle, bool recorded)
{
    const int before = jointAngle[joint];
    jointAngle[joint] = angle;
    finishJointEdit(joint, before, recorded);
}

}  // namespace

void undoLastEdit()
{
    jointEdit edits[maxStepEdits];
    // The joints of one step all differ, so their order does not matter:
    // they go in the order they were made (port order for a pose).
    const int count = takeBackStep(edits);
    for (int i = 0; i < count; i++)
        finishJointChange(edits[i].joint, edits[i].before, false);
}

void redoLastEdit()
{
    jointEdit edits[maxStepEdits];
    const int count = redoStep(edits);
    for (int i = 0; i < count; i++)
        finishJointChange(edits[i].joint, edits[i].after, false);
}

void mirrorLimbOf(int edge)
{
    if (edge < 0 || edge >= edgeCount || edgeJoint[edge] == -1)
        return;
    int partner[maxLimbJoints], angle[maxLimbJoints];
    const int count = mirroredLimb(edgeJoint[edge], partner, angle);
    beginEditGroup();
    for (int i = 0; i < count; i++)
        finishJointChange(partner[i], angle[i], true);
    endEditGroup();
}

void storeCurrentPose()
{
    int position[servoCount];
    for (int port = 0; port < servoCount; port++)
        position[port] = positionFromAngle(jointAngle[port]);
    storePose(position);
}

void recallStoredPose(int number)
{
    int position[servoCount];
    if (!recallPose(number, position))
        return;
    beginEditGroup();
    for (int port = 0; port < servoCount; port++)
        finishJointChange(port, angleFromPosition(position[port]), true);
    endEditGroup();
}

void printPoseScript()
{
    for (int port = 0; port < servoCount; port++)
        std::cout << "Servo(d" << port << "," << positionFromAngle(jointAngle[port]) << ")\n";
    std::cout << std::flush;
}
