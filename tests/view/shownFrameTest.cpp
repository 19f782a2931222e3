// Which frames go to the window: the first, every one in which something that
// draws it changed, and the next one after forgetShownFrame; no other.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "tools/support/allocationCounter.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"
#include "view/shownFrame.h"
#include "view/startState.h"

namespace {

void pose()
{
    refreshDerivedJoints();
    poseFigure();
}

// Pose, grid and selection are globals shared by the tests, so each test begins by entering the
// start state again. The tests also count on the first frameMustBeShown after this answering true.
class shownFrame : public testing::Test {
protected:
    void SetUp() override
    {
        enterStartState();
        pose();
    }
};

TEST_F(shownFrame, theFirstFrameIsShownAndAStillOneIsNot)
{
    EXPECT_TRUE(frameMustBeShown());
    renderFrame();
    for (int frame = 0; frame < 3; frame++) {
        // Solving the same angles again must reproduce the same points, or a still figure would be
        // shown anew on each pass.
        pose();
        EXPECT_FALSE(frameMustBeShown()) << "frame " << frame;
        renderFrame();
    }
}

TEST_F(shownFrame, everyChangeToWhatDrawsTheFrameShowsItOnce)
{
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a joint turns",
         [] {
             jointAngle[4] += 1;
             pose();
         }},
        {"a posed point moves by the last bit",
         [] { posedPoints.at<double>(5, 0) = std::nextafter(posedPoints.at<double>(5, 0), 1e9); }},
        {"a label's number changes, nothing moves", [] { jointAngle[2] += 1; }},
        {"the pointer comes onto an edge", [] { activeEdge = 7; }},
        {"the pointer leaves it", [] { activeEdge = -1; }},
        {"the keys select", [] { keyboardSelect = true; }},
        {"another edge is current", [] { currentEdge = 9; }},
        {"the grid is hidden", [] { gridShown = false; }},
        {"the grid is shown", [] { gridShown = true; }},
        {"the grid moves up", [] { moveFloorGrid(true); }},
        {"the grid moves down", [] { moveFloorGrid(false); }},
        {"the view turns",
         [] {
             jointAngle[firstViewJoint + 1] = 10;
             pose();
         }},
    };
    // A true answer also records the frame as shown, so this call uses up the first frame and
    // leaves each change below to be judged alone.
    EXPECT_TRUE(frameMustBeShown());
    // The changes pile up in the order listed, with no reset between them: the pointer can leave
    // only because edge 7 was set before, and the grid must be shown again before its moves can
    // count.
    for (const auto& c : changes) {
        c.change();
        EXPECT_TRUE(frameMustBeShown()) << c.what;
        EXPECT_FALSE(frameMustBeShown()) << c.what << ", the frame after";
    }
}

TEST_F(shownFrame, whatDoesNotDrawTheFrameShowsNothing)
{
    EXPECT_TRUE(frameMustBeShown());
    editActive = true;  // the edit itself: only its highlight is drawn
    lastMouseX = 300;
    jointAngle[4] += 1;  // a change undone before the frame: the same pose, bit for bit
    jointAngle[4] -= 1;
    pose();
    EXPECT_FALSE(frameMustBeShown());

    gridShown = false;
    EXPECT_TRUE(frameMustBeShown());
    moveFloorGrid(true);  // not on the screen while the grid is hidden
    EXPECT_FALSE(frameMustBeShown());
    gridShown = true;
    EXPECT_TRUE(frameMustBeShown()) << "the grid comes back where it went while hidden";
}

TEST_F(shownFrame, aForgottenFrameIsShownAgainUnchanged)
{
    EXPECT_TRUE(frameMustBeShown());
    EXPECT_FALSE(frameMustBeShown());
    // Nothing is changed here, so the true answer that follows can come only from the forgetting.
    forgetShownFrame();
    EXPECT_TRUE(frameMustBeShown());
    EXPECT_FALSE(frameMustBeShown());
}

TEST_F(shownFrame, decidingAllocatesNothingAfterTheFirstShow)
{
    // The first show stays outside the count, so storage set up on that occasion is allowed.
    EXPECT_TRUE(frameMustBeShown());
    const AllocationCount count = countAllocations([] {
        for (int frame = 0; frame < 100; frame++) {
            // The angle alternates between 0 and 1, so from the second pass on the view differs
            // from the pass before. Solving the pose falls inside the count too, so it must not
            // allocate either.
            jointAngle[firstViewJoint] = frame % 2;
            pose();
            frameMustBeShown();
            moveFloorGrid(frame % 2 == 0);
            frameMustBeShown();
        }
    });
    EXPECT_EQ(count.matrices, 0);
    EXPECT_EQ(count.news, 0);
}

}  // namespace
