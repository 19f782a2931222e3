#include "interaction/jointStep.h"

#include "figure/jointTables.h"

bool stepJoint(int edge, bool up)
{
    const int j = edgeJoint[edge];
    if (up ? jointAngle[j] + 90 < jointHigh[j] : jointAngle[j] + 90 > jointLow[j]) {
        jointAngle[j] += up ? 1 : -1;
        return true;
    }
    if (isViewRotationEdge(edge))
        jointAngle[j] = up ? 0 : 359;
    return false;
}
