// What Z takes back and Y does again: the finished edits of the robot's
// joints, as plain data. A step is one finished edit, or the edits that one
// key made together (a pose recalled, a limb mirrored).
#pragma once

#include "figure/jointTables.h"

// One joint's change, in stored angles.
struct jointEdit {
    int joint;
    int before;
    int after;
};

// How many steps are kept: the oldest goes when one more comes.
constexpr int historySteps = 200;
// The most edits one step holds: every servo port once.
constexpr int maxStepEdits = servoCount;

// Records a finished edit that changed its joint (before differs from
// after) as a step of its own, or into the group that is open. A new step
// drops every step that Z took back and Y has not done again.
void recordEdit(int joint, int before, int after);
// Between these two, every recorded edit joins one step (none when none is
// recorded).
void beginEditGroup();
void endEditGroup();

// The step that Z takes back, now counted as taken back: its edits in the
// order they were made, and their number; 0 when there is none.
int takeBackStep(jointEdit edits[maxStepEdits]);
// The step that Y does again, now counted as done; 0 when there is none.
int redoStep(jointEdit edits[maxStepEdits]);

// Forgets every step.
void clearEditHistory();
