// Which frames go to the window. cv::imshow converts and uploads the whole
// image, and the X server redraws it, on every call; the window meanwhile
// keeps showing its last image by itself (Qt, GTK and Win32 all repaint from
// the image they hold). So a frame that would show the very pixels already on
// the screen is not shown, and a figure that stands still costs next to
// nothing.
//
// Whether a frame differs is known from what draws it: renderFrame makes its
// pixels from the posed points, the joint angles (the labels), activeEdge,
// keyboardSelect and currentEdge as the frame begins (the highlight), and
// gridShown with, while the grid is shown, the projected grid that the
// background was rendered from. Equal inputs draw equal frames, so comparing
// the inputs, under a microsecond, decides exactly what comparing the two
// 550 x 400 images would decide in tens of microseconds. (Inputs that differ
// may still draw the same pixels, as when currentEdge moves to the edge
// already drawn large; such a frame is shown once more, which costs one
// imshow and changes nothing on the screen.)
#pragma once

// Call once a frame, after the pose and before renderFrame. True when the
// frame about to be drawn must be shown: the first one, one whose inputs
// differ from those of the frame last shown, and the first one after
// forgetShownFrame. A true answer records the inputs as shown: the caller
// shows the frame that renderFrame draws next. Allocates nothing once the
// first frame has been shown.
bool frameMustBeShown();

// Forgets the frame last shown: the next frame is shown whatever it is.
// enterStartState does it; the benchmarks, to start a comparison afresh.
void forgetShownFrame();
