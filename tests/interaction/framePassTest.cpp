// A frame that the loop does not show must be, pixel for pixel, the frame
// already on the screen. The mouse and the keys drive the figure through
// hover, drags, keyboard edits, the view turn and the grid, two frames after
// each event (the label pass can move currentEdge, which changes the next
// frame), and every frame is checked against the last one shown.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "interaction/keyCommands.h"
#include "interactionFixture.h"
#include "link/scriptLink.h"
#include "tools/support/pixelDifference.h"
#include "view/shownFrame.h"

namespace {

class UnshownFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        enterStartState();
        linkUp = false;
        frame("start-up");
    }

    // One pass of the frame loop up to the show.
    void frame(const std::string& after)
    {
        refreshDerivedJoints();
        poseFigure();
        const bool show = frameMustBeShown();
        renderFrame();
        frames++;
        if (show) {
            frameCanvas.copyTo(screen);
            shows++;
        } else {
            ASSERT_EQ(differingPixels(frameCanvas, screen), 0) << "a changed frame was not shown, after " << after;
        }
    }

    cv::Mat screen;  // what the window shows
    int frames = 0;
    int shows = 0;
};

TEST_F(UnshownFrame, EveryFrameNotShownIsTheOneOnTheScreen)
{
    const struct {
        const char* what;
        std::function<void()> event;
    } events[] = {
        {"nothing", [] {}},
        {"hover edge 13", [] { moveTo(edgeMiddle(13).x, edgeMiddle(13).y); }},
        {"hover edge 2, below the current one", [] { moveTo(edgeMiddle(2).x, edgeMiddle(2).y); }},
        {"pointer onto open floor", [] { moveTo(500, 380); }},
        {"press on edge 5", [] { pressAt(edgeMiddle(5).x, edgeMiddle(5).y); }},
        {"drag right", [] { moveTo(lastMouseX + 4, 100); }},
        {"drag on the spot", [] { moveTo(lastMouseX, 120); }},
        {"release", [] { releaseAt(lastMouseX, 120); }},
        {"+", [] { handleKey('+'); }},
        {"-", [] { handleKey('-'); }},
        {"Tab", [] { handleKey('\t'); }},
        {"Tab again", [] { handleKey('\t'); }},
        {"pointer move during the keyboard edit", [] { moveTo(lastMouseX - 3, 50); }},
        {"Backspace", [] { handleKey('\b'); }},
        {"Enter", [] { handleKey('\r'); }},
        {"+ on a joint at its limit",
         [] {
             currentEdge = 3;
             handleKey('+');
         }},
        {"select the view turn about y",
         [] {
             for (int i = 0; i < 4; i++)
                 handleKey('\b');
         }},
        {"turn the view", [] { handleKey('-'); }},
        {"Enter after the turn", [] { handleKey('\r'); }},
        {"f: grid hidden", [] { handleKey('f'); }},
        {"u while hidden", [] { handleKey('u'); }},
        {"f: grid shown where it went", [] { handleKey('f'); }},
        {"d", [] { handleKey('d'); }},
        {"an unknown key", [] { handleKey('x'); }},
    };
    for (const auto& e : events) {
        e.event();
        frame(e.what);
        frame(std::string(e.what) + ", the frame after");
        ASSERT_FALSE(HasFatalFailure());
    }
    // Still frames are not shown: at least the second frame after each event.
    EXPECT_LE(shows, frames - static_cast<int>(sizeof events / sizeof events[0]));
    EXPECT_GE(shows, 15) << "the events change the figure";
}

}  // namespace
