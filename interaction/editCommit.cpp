/*
 * Holds one joint and its starting angle between beginEdit and commitEdit; another beginEdit
 * replaces them, and commitEdit then sends nothing for the earlier edit.
 */
#include "interaction/editCommit.h"

#include "figure/jointTables.h"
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
    if (j >= 0 && jointAngle[j] != angleAtEditStart)
        writeServo(j, jointAngle[j]);
}
