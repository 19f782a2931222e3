#include "interaction/windowClose.h"

namespace {

bool visibilityAnswered = false;  // the backend has told the window's visibility
bool existenceAnswered = false;   // the backend has answered the autosize property

}  // namespace

bool windowClosedFrom(double visible, double exists)
{
    if (visible == 0)
        return true;
    if (visibilityTells(visible)) {
        visibilityAnswered = true;
        return false;
    }
    // Visibility cannot tell (-1, or NaN): ask whether the window exists.
    if (exists >= 0) {
        existenceAnswered = true;
        return false;
    }
    return existenceAnswered && exists == -1;
}

bool windowStateKnown()
{
    return visibilityAnswered || existenceAnswered;
}

void forgetWindowReadings()
{
    visibilityAnswered = false;
    existenceAnswered = false;
}
