// A pass that draws no frame leaves everything as a pass that draws it
// would: the pixels on the screen, screenPoints (what the hit test reads)
// and currentEdge (what the label pass moves, and + and - act on). The same
// events run twice through the program's own framePass: once in a window
// that cannot tell whether it was closed, where every frame is drawn and
// shown, and once in one that can, where only changed frames are. The mouse
// and the keys come inside the key wait, as the toolkit delivers them, and
// two quiet passes follow each event (the label pass can move currentEdge,
// which changes the next frame). After every pass, both runs must agree.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "interaction/framePass.h"
#include "interaction/windowClose.h"
#include "interactionFixture.h"
#include "link/scriptLink.h"
#include "tools/support/pixelDifference.h"

namespace {

// What happens in the key wait of a pass: the mouse handler's calls, then
// the key (or none); then, in the next pass's wait, next.
struct Event {
    const char* what;
    std::function<void()> mouse;
    int key;
    std::function<void()> next = nullptr;
};

void hoverMiddle(int edge)
{
    moveTo(edgeMiddle(edge).x, edgeMiddle(edge).y);
}

int currentBeforeHover = 0;

const Event events[] = {
    {"nothing", nullptr, -1},
    // No key moves currentEdge back to where the label pass found it, with
    // the rest as it was; the pass that follows draws nothing, and still
    // moves it as the label pass would.
    {"hover edge 13, currentEdge put back by hand after the frame",
     [] {
         currentBeforeHover = currentEdge;
         hoverMiddle(13);
     },
     -1, [] { currentEdge = currentBeforeHover; }},
    {"hover edge 2, below the current one", [] { hoverMiddle(2); }, -1},
    {"pointer onto open floor", [] { moveTo(500, 380); }, -1},
    {"press on edge 5", [] { pressAt(edgeMiddle(5).x, edgeMiddle(5).y); }, -1},
    {"drag right", [] { moveTo(lastMouseX + 4, 100); }, -1},
    {"drag on the spot", [] { moveTo(lastMouseX, 120); }, -1},
    {"release", [] { releaseAt(lastMouseX, 120); }, -1},
    {"+", nullptr, '+'},
    {"-", nullptr, '-'},
    {"Tab", nullptr, '\t'},
    {"Tab again", nullptr, '\t'},
    {"pointer move during the keyboard edit", [] { moveTo(lastMouseX - 3, 50); }, -1},
    {"Backspace", nullptr, '\b'},
    {"Enter", nullptr, '\r'},
    {"+ on a joint at its limit", [] { currentEdge = 3; }, '+'},
    {"Backspace to the view turn about y, 1", nullptr, '\b'},
    {"Backspace to the view turn about y, 2", nullptr, '\b'},
    {"Backspace to the view turn about y, 3", nullptr, '\b'},
    {"Backspace to the view turn about y, 4", nullptr, '\b'},
    {"turn the view", nullptr, '-'},
    {"Enter after the turn", nullptr, '\r'},
    {"f: grid hidden", nullptr, 'f'},
    {"u while hidden", nullptr, 'u'},
    {"f: grid shown where it went", nullptr, 'f'},
    {"d", nullptr, 'd'},
    {"an unknown key", nullptr, 'x'},
};

// The window of a run: what it shows, and what it says of its visibility.
cv::Mat screen;
int shows = 0;
double visibility = 1;
std::function<void()> waitMouse;
int waitKey = -1;

void showOnScreen(const cv::Mat& frame)
{
    frame.copyTo(screen);
    shows++;
}

int scriptedWait(int)
{
    if (waitMouse)
        waitMouse();
    return waitKey;
}

bool closedWindow()
{
    return windowClosedFrom(visibility, NAN);
}

// What a pass leaves behind.
struct Outputs {
    cv::Mat screen;
    cv::Mat points;
    int currentEdge;
};

struct EventRun {
    std::vector<Outputs> passes;
    std::vector<const char*> after;  // the event each pass follows
    int shows;
};

EventRun runEvents(double windowVisibility)
{
    enterStartState();
    linkUp = false;
    forgetWindowReadings();
    visibility = windowVisibility;
    shows = 0;
    showInWindow = showOnScreen;
    waitForKey = scriptedWait;
    windowWasClosed = closedWindow;

    EventRun run;
    const auto pass = [&run](const char* after, const std::function<void()>& mouse, int key) {
        waitMouse = mouse;
        waitKey = key;
        EXPECT_FALSE(framePass()) << "a pass ended the program, after " << after;
        run.passes.push_back({screen.clone(), screenPoints.clone(), currentEdge});
        run.after.push_back(after);
    };
    pass("start-up", nullptr, -1);
    for (const Event& e : events) {
        pass(e.what, e.mouse, e.key);
        pass(e.what, e.next, -1);
        pass(e.what, nullptr, -1);
    }
    run.shows = shows;
    return run;
}

TEST(FramePass, AnUndrawnPassLeavesWhatADrawnOneWould)
{
    const EventRun drawn = runEvents(-1);  // cannot tell: every frame drawn and shown
    const EventRun changed = runEvents(1);
    ASSERT_EQ(drawn.passes.size(), changed.passes.size());
    const int passes = static_cast<int>(drawn.passes.size());
    EXPECT_EQ(drawn.shows, passes) << "a window that cannot tell its closing is shown every pass";
    // At least the second quiet pass after each event shows nothing new.
    EXPECT_LE(changed.shows, passes - static_cast<int>(std::size(events)));
    EXPECT_GE(changed.shows, 15) << "the events change the figure";

    for (std::size_t i = 0; i < drawn.passes.size(); i++) {
        SCOPED_TRACE(testing::Message() << "pass " << i << ", after " << changed.after[i]);
        const Outputs& d = drawn.passes[i];
        const Outputs& c = changed.passes[i];
        ASSERT_EQ(differingPixels(c.screen, d.screen), 0);
        ASSERT_EQ(std::memcmp(c.points.data, d.points.data, c.points.total() * c.points.elemSize()), 0)
            << "screenPoints";
        ASSERT_EQ(c.currentEdge, d.currentEdge);
    }
}

}  // namespace
