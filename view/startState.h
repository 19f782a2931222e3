// The state the program starts in, as it stands before the first frame.
#pragma once

// Puts the program in its start state: the frame and grid canvases black,
// the floor grid shown, the interaction state at its start values, the
// figure tables filled, the floor grid built and rendered, currentEdge 0,
// and no figure posed and no frame shown yet.
// That is the whole of start-up but the help text, the window and the
// connection attempt, which need none of it. The tests, renderFrames and the
// benchmarks start from it too, as often as they like.
void enterStartState();
