// Win32 and Cocoa: the window opens on the desktop the program runs in;
// there is no display to name or to miss.
#include "app/windowDisplay.h"

bool displayReachable()
{
    return true;
}

std::string displayMissingLine()
{
    return "Cannot open the window: Poseling JD needs a desktop session.";
}
