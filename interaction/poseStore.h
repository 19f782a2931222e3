// The poses of this run: those of the poses file, read when a pose key is
// first used, and those stored since. Each function prints its own lines.
#pragma once

#include "figure/jointTables.h"

// S: stores the 24 positions as the next pose (its number is the count of
// poses so far plus one) and writes the poses file anew; prints "Pose 3
// stored in <path>." or why it is kept for this run only.
void storePose(const int position[servoCount]);

// 1 to 9: the positions of pose number, each held within its servo's limits;
// false, with "No pose 7: ..." printed, when there is no such pose.
bool recallPose(int number, int position[servoCount]);

// Forgets every pose, so that the next pose key reads the file again.
void forgetPoses();
