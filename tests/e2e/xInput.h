// Real X input through xdotool: pointer moves, the left button and keys, as
// the X server delivers them to whichever window a user would reach.
#pragma once

#include <X11/Xlib.h>

#include <opencv2/core.hpp>
#include <string>

// Moves the pointer to (x, y) in the window's own coordinates.
void pointAt(Window window, cv::Point at);
// Moves the pointer to (x, y) on the screen (outside any window, say).
void pointAtScreen(cv::Point at);
void pressLeftButton();
void releaseLeftButton();
// A key by its X key-symbol name: "plus", "Tab", "Return", "q", ...
void typeKey(const std::string& keySymbol);
