// Real X input through the XTest extension: pointer moves, the left button
// and keys, as the X server delivers them to whichever window a user would
// reach (keys go to the window that has the keyboard focus). Each call
// returns once the X server has taken its events, so events sent one call
// after another arrive in that order.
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

// Presses and releases a key given by its X key-symbol name ("plus", "Tab",
// "Return", "q", "XF86Search", ...), with Shift held when the symbol lies on
// the shifted level of its key. A symbol that no key of the keyboard carries
// is put on a spare key for the time of the press.
void typeKey(const std::string& keySymbol);
// Holds a key down (a modifier such as "Shift_L" or "Control_L"), and lets it go.
void holdKey(const std::string& keySymbol);
void letGoKey(const std::string& keySymbol);
