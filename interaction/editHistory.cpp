/*
 * Keeps finished edits as steps in a fixed ring and hands out copies of them for undo and redo,
 * leaving jointAngle to the caller. Taking back and redoing only move doneSteps between 0 and
 * stepCount, so a step taken back stays stored until newStep cuts it off.
 */
#include "interaction/editHistory.h"

namespace {

struct historyStep {
    int count;
    jointEdit edits[maxStepEdits];
};

// A ring of steps: the oldest at oldestStep, stepCount of them, the first
// doneSteps of those done (the rest taken back, waiting for Y).
historyStep steps[historySteps];
int oldestStep = 0;
int stepCount = 0;
int doneSteps = 0;
bool groupOpen = false;
bool groupHasStep = false;

historyStep& stepAt(int n)
{
    return steps[(oldestStep + n) % historySteps];
}

// A new, empty step after the done ones.
historyStep& newStep()
{
    // This drops the steps taken back and makes both counts equal. If 200 remain, the oldest slot
    // is reused: oldestStep goes from 0 to 1, and stepAt(199) is then slot 0.
    stepCount = doneSteps;
    if (stepCount == historySteps) {
        oldestStep = (oldestStep + 1) % historySteps;
        stepCount--;
        doneSteps--;
    }
    historyStep& step = stepAt(stepCount);
    step.count = 0;
    stepCount++;
    doneSteps++;
    return step;
}

int copyStep(const historyStep& step, jointEdit edits[maxStepEdits])
{
    for (int i = 0; i < step.count; i++)
        edits[i] = step.edits[i];
    return step.count;
}

}  // namespace

void recordEdit(int joint, int before, int after)
{
    if (before == after)
        return;
    // A group gets its step at its first real change, so an empty group leaves the steps waiting
    // for redo untouched.
    historyStep& step = groupOpen && groupHasStep ? stepAt(doneSteps - 1) : newStep();
    groupHasStep = groupOpen;
    if (step.count < maxStepEdits)
        step.edits[step.count++] = {joint, before, after};
}

void beginEditGroup()
{
    groupOpen = true;
    groupHasStep = false;
}

void endEditGroup()
{
    groupOpen = false;
    groupHasStep = false;
}

int takeBackStep(jointEdit edits[maxStepEdits])
{
    if (doneSteps == 0)
        return 0;
    doneSteps--;
    return copyStep(stepAt(doneSteps), edits);
}

int redoStep(jointEdit edits[maxStepEdits])
{
    if (doneSteps == stepCount)
        return 0;
    doneSteps++;
    return copyStep(stepAt(doneSteps - 1), edits);
}

void clearEditHistory()
{
    oldestStep = stepCount = doneSteps = 0;
    groupOpen = groupHasStep = false;
}
