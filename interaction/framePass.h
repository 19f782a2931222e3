// One pass of the frame loop: what the program runs once a frame between
// start-up and shutdown, and what the tests and the benchmarks run as it is.
//
// A pass works only on what changed. The figure is posed again only when a
// joint angle changed, and a frame is drawn only when it is shown: one that
// would show the pixels already on the screen is neither drawn nor shown
// (the window repaints its last image by itself). What a pass leaves for the
// mouse and the keys is the same whether it draws or not: screenPoints are
// those of the frame on the screen, and currentEdge moves as the label pass
// would move it.
#pragma once

#include <opencv2/core.hpp>

// The key wait of each pass, the loop's only pacing.
constexpr int keyWaitMilliseconds = 10;

// The window as a pass uses it. The program points these at its window.
// Left as they are, a pass runs without one, for the tests and the
// benchmarks: nothing is shown, the key wait returns at once with no key,
// and the window reads as shown.
//   showInWindow    shows a frame
//   waitForKey      waits that many milliseconds for a key, the mouse
//                   handler running meanwhile; the key for handleKey or -1
//   windowWasClosed whether the user has closed the window (windowClosedFrom
//                   on what the window reports): asked before every frame
//                   is shown, and after the key waits in between at most
//                   every 40 ms
extern void (*showInWindow)(const cv::Mat& frame);
extern int (*waitForKey)(int milliseconds);
extern bool (*windowWasClosed)();

// One pass: the servo read (while the link is up and no edit is in
// progress), the pose, the frame drawn and shown where it changed or where
// the window's closing cannot be told otherwise, the key wait and the key's
// command. True when the program must end: a quit key or a closed window.
bool framePass();
