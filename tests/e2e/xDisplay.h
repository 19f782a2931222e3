// The X display the end-to-end tests work on: a virtual X server of their own
// when none is given, the program's window found by its title, its pixels
// read back, and the close request that a window manager sends when the user
// closes a window through its frame.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <opencv2/core.hpp>
#include <string>

// Makes sure there is a display: when DISPLAY is unset, starts Xvfb on a free
// display number and sets DISPLAY for this process and its children. Then
// connects to it. Empty on success, else what went wrong.
std::string openTestDisplay();
// Disconnects, and ends the Xvfb that openTestDisplay started, if any.
void closeTestDisplay();

Display* testDisplay();

// The viewable top-level window titled title that belongs to pid (where
// the window names its process), waiting at most seconds; 0 when none. With
// viewableOnly false, such a window from the moment it exists, shown or not,
// as `xdotool search --name` finds it.
Window findWindow(const std::string& title, pid_t pid, double seconds, bool viewableOnly = true);
// The window's title; empty when it has none or is gone.
std::string windowTitle(Window window);
cv::Size windowSize(Window window);
bool windowExists(Window window);

// The window's pixels as an 8-bit blue-green-red image; empty when the window
// is gone or not viewable.
cv::Mat captureWindow(Window window);

// The window lists WM_DELETE_WINDOW among its WM_PROTOCOLS: a window manager
// then asks it to close instead of cutting its connection.
bool windowTakesCloseRequest(Window window);
// WM_DELETE_WINDOW through WM_PROTOCOLS: what a window manager sends when the
// user clicks the close button of the window's frame.
void askWindowToClose(Window window);
