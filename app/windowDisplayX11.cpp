// X11 is the window system (Linux and the other Unix systems): the display
// is the X server that DISPLAY names.
#include <X11/Xlib.h>

#include <cstdlib>

#include "app/windowDisplay.h"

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
    // A toolkit that can draw on Wayland (GTK) may still open the window there.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && *wayland != '\0';
}
