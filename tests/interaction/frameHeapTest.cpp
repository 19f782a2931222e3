// The frame loop takes nothing from the heap while the figure stands still,
// in every state: linked to the script-server simulator on 127.0.0.1:8080
// (one read of all servos a frame), stand-alone, during a mouse edit and
// during a keyboard edit. A frame here is one pass of the loop without the
// window's imshow and key wait, which are OpenCV's own.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "interaction/keyCommands.h"
#include "interactionFixture.h"
#include "link/scriptLink.h"
#include "tests/support/simulatorProcess.h"
#include "tools/support/allocationCounter.h"
#include "tools/support/windowlessFrame.h"

namespace {

constexpr int countedFrames = 1000;
constexpr int settlingFrames = 5;  // a new state's first frames draw its labels afresh

class FrameHeap : public ::testing::Test {
protected:
    void SetUp() override
    {
        enterStartState();
        linkUp = false;
    }
    void TearDown() override
    {
        closeLink();
        int status;
        if (simulator != nullptr)
            finishSimulator(simulator, status);
    }

    FILE* simulator = nullptr;
};

TEST_F(FrameHeap, NoStateAllocatesInAThousandFrames)
{
    const struct {
        const char* state;
        std::function<void()> enter;
    } states[] = {
        {"linked to a robot that does not move",
         [this] {
             simulator = startSimulator(SIMULATOR_PATH, "--quiet --position d5=100");
             ASSERT_NE(simulator, nullptr) << "the simulator did not start";
             connectLink();
             ASSERT_TRUE(linkUp);
         }},
        {"stand-alone", [] { linkUp = false; }},
        {"mouse edit",
         [] {
             const cv::Point middle = edgeMiddle(13);
             moveTo(middle.x, middle.y);
             pressAt(middle.x, middle.y);
             ASSERT_TRUE(editActive);
         }},
        {"keyboard edit",
         [] {
             handleKey('\r');
             handleKey('\t');
             ASSERT_TRUE(keyboardSelect);
         }},
    };
    for (const auto& s : states) {
        windowlessFramePass();
        s.enter();
        ASSERT_FALSE(HasFatalFailure()) << s.state;
        for (int i = 0; i < settlingFrames; i++)
            windowlessFramePass();
        const AllocationCount count = countAllocations([] {
            for (int i = 0; i < countedFrames; i++)
                windowlessFramePass();
        });
        EXPECT_EQ(count.news, 0) << s.state;
        EXPECT_EQ(count.matrices, 0) << s.state;
    }
    EXPECT_EQ(jointAngle[5], 10) << "the linked frames read the robot's d5";
}

}  // namespace
