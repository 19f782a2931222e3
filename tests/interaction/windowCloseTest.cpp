// Closing the window through its frame, as each window backend reports it:
// a sequence of readings, one a pass, while the window is open and after the
// user has closed it. "Cannot tell" is never taken for "closed".

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interaction/windowClose.h"

namespace {

const double nan = NAN;

// One pass's readings: visibility, and the autosize property where the
// program asks it (only when visibility cannot tell).
struct Reading {
    double visible;
    double exists;
};

struct Backend {
    const char* name;
    std::vector<Reading> open;    // passes while the window is shown
    std::vector<Reading> closed;  // passes after the user closed it
    bool closeSeen;               // whether the first closed reading ends the program
    bool stateKnown;              // whether the readings ever told the window's state
};

const Backend backends[] = {
    // Qt hides a closed window: visible 0, while it still answers autosize.
    {"Qt", {{1, nan}, {1, nan}, {1, nan}}, {{0, nan}}, true, true},
    // Win32 destroys it: visible 0 (reading autosize would throw).
    {"Win32", {{1, nan}, {1, nan}}, {{0, nan}}, true, true},
    // GTK cannot tell visibility; autosize is 1 while the window exists, -1 after.
    {"GTK", {{-1, 1}, {-1, 1}, {-1, 1}}, {{-1, -1}}, true, true},
    // GTK's window without the autosize flag answers 0 while it exists.
    {"GTK, not autosized", {{-1, 0}, {-1, 0}}, {{-1, -1}}, true, true},
    // Cocoa answers -1 to both whatever happens: the program runs until a quit key.
    {"Cocoa", {{-1, -1}, {-1, -1}, {-1, -1}}, {{-1, -1}, {-1, -1}}, false, false},
    // A toolkit that answers nothing readable.
    {"no answers", {{nan, nan}, {nan, nan}}, {{nan, nan}}, false, false},
    // Once the window has answered, a reading that cannot tell is not a close.
    {"GTK, then nothing readable", {{-1, 1}, {-1, 1}}, {{nan, nan}, {-1, nan}, {nan, -2}}, false, true},
};

TEST(WindowClose, EachBackendIsSeenOpenThenClosedWhereItCanTell)
{
    for (const Backend& backend : backends) {
        SCOPED_TRACE(backend.name);
        forgetWindowReadings();
        EXPECT_FALSE(windowStateKnown());
        for (const Reading& r : backend.open)
            EXPECT_FALSE(windowClosedFrom(r.visible, r.exists));
        EXPECT_EQ(windowStateKnown(), backend.stateKnown);
        bool closedSeen = false;
        for (const Reading& r : backend.closed)
            closedSeen = closedSeen || windowClosedFrom(r.visible, r.exists);
        EXPECT_EQ(closedSeen, backend.closeSeen);
    }
}

TEST(WindowClose, AGoneReadingCountsOnlyFromABackendThatAnsweredBefore)
{
    // -1 for autosize from the first pass on: the backend cannot tell (Cocoa),
    // even if it told visibility once.
    forgetWindowReadings();
    EXPECT_FALSE(windowClosedFrom(-1, -1));
    forgetWindowReadings();
    EXPECT_FALSE(windowClosedFrom(1, nan));
    EXPECT_FALSE(windowClosedFrom(-1, -1));
    // A hidden window is closed from the very first reading.
    forgetWindowReadings();
    EXPECT_TRUE(windowClosedFrom(0, nan));
    // Forgetting starts a new window: an earlier answer no longer counts.
    forgetWindowReadings();
    EXPECT_FALSE(windowClosedFrom(-1, 1));
    forgetWindowReadings();
    EXPECT_FALSE(windowClosedFrom(-1, -1));
}

}  // namespace
