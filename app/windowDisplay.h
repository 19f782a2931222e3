// The display that the window opens on. Where it cannot be reached (DISPLAY
// names no X server, one that refuses the connection, or DISPLAY is not set)
// the window toolkits end the program with an abort and a core dump of their
// own, so the program asks first and says what is wrong in one line.
#pragma once

#include <string>

// Whether the window's display can be reached. With X11 as the window system
// that is whether the X server that DISPLAY names takes a connection (a
// Wayland display, where one is named, is left to the toolkit when it is
// GTK, which can draw there); Win32 and Cocoa open the window on the desktop
// the program runs in, so there it is always true.
bool displayReachable();

// The line that says the window cannot open: with X11, naming DISPLAY's
// value; elsewhere, without it.
std::string displayMissingLine();
