// The window's mouse handler: hover hit test and the mouse side of an edit.
#pragma once

// For highgui's mouse event codes (cv::EVENT_MOUSEMOVE, ...) only: the
// handler needs no window to run.
#include <opencv2/highgui.hpp>

// A cv::MouseCallback; event is one of highgui's cv::EVENT_* codes.
void onMouse(int event, int x, int y, int flags, void* userdata);
