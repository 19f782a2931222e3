// The edit history as plain data: steps taken back and done again in order,
// a new edit dropping what was taken back, groups as one step, and the
// oldest steps going once the history is full.

#include <gtest/gtest.h>

#include "interaction/editHistory.h"

namespace {

class EditHistory : public testing::Test {
protected:
    void SetUp() override { clearEditHistory(); }
    void TearDown() override { clearEditHistory(); }
    jointEdit edits[maxStepEdits];
};

TEST_F(EditHistory, StepsAreTakenBackAndDoneAgainInOrder)
{
    recordEdit(4, 60, 61);
    recordEdit(4, 61, 61);  // changed nothing: no step
    recordEdit(7, -60, -50);
    ASSERT_EQ(takeBackStep(edits), 1);
    EXPECT_EQ(edits[0].joint, 7);
    EXPECT_EQ(edits[0].before, -60);
    ASSERT_EQ(takeBackStep(edits), 1);
    EXPECT_EQ(edits[0].joint, 4);
    EXPECT_EQ(takeBackStep(edits), 0);
    ASSERT_EQ(redoStep(edits), 1);
    EXPECT_EQ(edits[0].joint, 4);
    EXPECT_EQ(edits[0].after, 61);
    ASSERT_EQ(redoStep(edits), 1);
    EXPECT_EQ(edits[0].joint, 7);
    EXPECT_EQ(redoStep(edits), 0);
}

TEST_F(EditHistory, ANewEditDropsWhatWasTakenBack)
{
    recordEdit(1, 0, 5);
    recordEdit(2, 0, 5);
    takeBackStep(edits);
    recordEdit(3, 0, 5);
    EXPECT_EQ(redoStep(edits), 0);
    ASSERT_EQ(takeBackStep(edits), 1);
    EXPECT_EQ(edits[0].joint, 3);
    ASSERT_EQ(takeBackStep(edits), 1);
    EXPECT_EQ(edits[0].joint, 1);
}

TEST_F(EditHistory, AGroupIsOneStep)
{
    beginEditGroup();
    endEditGroup();  // nothing recorded: no step
    beginEditGroup();
    for (int port = 0; port < servoCount; port++)
        recordEdit(port, 0, port + 1);
    endEditGroup();
    recordEdit(5, 6, 7);
    EXPECT_EQ(takeBackStep(edits), 1);
    ASSERT_EQ(takeBackStep(edits), servoCount);
    for (int port = 0; port < servoCount; port++)
        EXPECT_EQ(edits[port].joint, port);
    EXPECT_EQ(takeBackStep(edits), 0);
}

// At least 100 steps; past the history's size the oldest go.
TEST_F(EditHistory, TheNewestStepsAreKept)
{
    static_assert(historySteps >= 100, "Z takes back at least 100 steps");
    for (int i = 0; i < historySteps + 50; i++)
        recordEdit(3, i, i + 1);
    for (int i = historySteps + 49; i >= 50; i--) {
        ASSERT_EQ(takeBackStep(edits), 1) << i;
        EXPECT_EQ(edits[0].before, i);
    }
    EXPECT_EQ(takeBackStep(edits), 0);
    for (int i = 50; i < historySteps + 50; i++) {
        ASSERT_EQ(redoStep(edits), 1) << i;
        EXPECT_EQ(edits[0].after, i + 1);
    }
    EXPECT_EQ(redoStep(edits), 0);
}

}  // namespace
