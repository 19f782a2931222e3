#include "app/windowDisplay.h"

#include <cstdlib>

std::string displayMissingLine()
{
    const char* display = std::getenv("DISPLAY");
    const std::string which = display != nullptr && *display != '\0' ? "the display \"" + std::string(display) + "\""
                                                                     : "the display (DISPLAY is not set)";
    return "Cannot open " + which + ": Poseling JD needs a desktop session (or xvfb-run).";
}
