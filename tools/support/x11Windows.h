// Finding a program's windows through the X server, for the end-to-end tests
// and the start-up timer.
#pragma once

#include <X11/Xlib.h>

#include <vector>

// The windows a window manager treats as top-level: the root's children,
// and their children, where a window manager has framed the windows.
std::vector<Window> topLevelWindows(Display* display);
// The process id that the window names (_NET_WM_PID), or -1 when it names none.
long windowPid(Display* display, Window window);
