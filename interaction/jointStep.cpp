/*
 * Checks limits as servo positions but changes stored angles: a view joint at position 449 is
 * stored as 359 and goes up to 0.
 */
#include "interaction/jointStep.h"

#include "figure/jointTables.h"

bool stepJoint(int edge, bool up)
{
    const int j = edgeJoint[edge];
    const int position = positionFromAngle(jointAngle[j]);
    if (up ? position < jointHigh[j] : position > jointLow[j]) {
        jointAngle[j] += up ? 1 : -1;
        return true;
    }
    if (isViewRotationEdge(edge))
        jointAngle[j] = up ? 0 : 359;
    return false;
}
