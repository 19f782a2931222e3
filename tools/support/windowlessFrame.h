// One pass of the program's frame loop without its window, for the tests and
// the benchmarks that count what a frame costs: the servo read (while the
// link is up and no edit is in progress), the pose, the show decision, the
// drawing and the key dispatch with no key. The window's imshow and key wait
// are OpenCV's own and left out.
#pragma once

void windowlessFramePass();
