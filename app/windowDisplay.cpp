#include "app/windowDisplay.h"

#include <cstdlib>

std::string displayMissingLine()
{
#ifdef _MSC_VER
    // Microsoft's C library calls getenv unsafe (C4996) and offers its own
    // _dupenv_s, which the other compilers lack.
#pragma warning(suppress : 4996)
#endif
    const char* display = std::getenv("DISPLAY");
    const std::string which = display != nullptr && *display != '\0' ? "the display \"" + std::string(display) + "\""
                                                                     : "the display (DISPLAY is not set)";
    return "Cannot open " + which + ": Poseling JD needs a desktop session (or xvfb-run).";
}
