// X11 is the window system (Linux and the other Unix systems): the display
// is the X server that DISPLAY names. Opening a connection and closing it
// again costs a millisecond or so on a local server.
#include <X11/Xlib.h>

#include <cstdlib>

#include "app/windowDisplay.h"

bool displayReachable()
{
    if (Display* display = XOpenDisplay(nullptr)) {
        XCloseDisplay(display);
        return true;
    }
    // A toolkit that can draw on Wayland (GTK) may still open the window there.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && *wayland != '\0';
}
