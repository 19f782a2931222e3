// One unit of change on the joint of an edge, as the mouse and the keys make it.
#pragma once

// Steps the joint of edge (which must have one) by one unit up or down within
// its limits; true when it stepped. At the end of its range a view-rotation
// joint wraps round instead (to 0 going up, to 359 going down) and false is
// returned; a servo joint stays where it is.
bool stepJoint(int edge, bool up);
