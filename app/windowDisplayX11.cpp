// X11 is the window system (Linux and the other Unix systems): the display
// is the X server that DISPLAY names.
#include <X11/Xlib.h>

#include <cstdlib>
#include <opencv2/core/utility.hpp>

#include "app/windowDisplay.h"
#include "interaction/highguiBackend.h"

namespace {

// The check's connection stays open while the program runs: an X server that
// resets when its last client leaves (Xvfb as xvfb-run starts it) would
// otherwise reset between the check and the toolkit's own connection, which
// would then wait a tenth of a second for it. Open, the check costs a
// millisecond or so.
Display* checkConnection = nullptr;

}  // namespace

bool displayReachable()
{
    if (checkConnection == nullptr)
        checkConnection = XOpenDisplay(nullptr);
    if (checkConnection != nullptr)
        return true;
    // Only a toolkit that can draw on Wayland (GTK) may still open the window
    // there; Qt as OpenCV uses it draws on X11 alone, and would abort.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && *wayland != '\0' && highguiBackendOf(cv::getBuildInformation()) == highguiBackend::gtk;
}

std::string displayMissingLine()
{
    const char* display = std::getenv("DISPLAY");
    const std::string which = display != nullptr && *display != '\0' ? "the display \"" + std::string(display) + "\""
                                                                     : "the display (DISPLAY is not set)";
    return "Cannot open " + which + ": Poseling JD needs a desktop session (or xvfb-run).";
}
