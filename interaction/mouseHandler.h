// The window's mouse handler: hover hit test and the mouse side of an edit.
#pragma once

// Mouse event codes as the window toolkit delivers them.
constexpr int mouseMoveEvent = 0;
constexpr int leftButtonDownEvent = 1;
constexpr int leftButtonUpEvent = 4;

void onMouse(int event, int x, int y, int flags, void* userdata);
