#include "interaction/editCommit.h"

#include "figure/jointTables.h"
#include "interaction/editHistory.h"
#include "link/servoLink.h"

int editedJoint = -1;
int angleAtEditStart = 0;

void beginEdit(int edge)
{
    editedJoint = edge >= 0 ? edgeJoint[edge] : -1;
    angleAtEditStart = editedJoint >= 0 ? jointAngle[editedJoint] : 0;
}

void commitEdit()
{
    const int j = editedJoint;
    editedJoint = -1;
    if (j >= 0)
        finishJointEdit(j, angleAtEditStart, true);
}

void finishJointEdit(int joint, int before, bool recorded)
{
    if (jointAngle[joint] == before)
        return;
    writeServo(joint, jointAngle[joint]);
    if (recorded && joint < servoCount)
        recordEdit(joint, before, jointAngle[joint]);
}
