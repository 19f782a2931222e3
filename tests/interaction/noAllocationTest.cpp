// The mouse handler runs on every pointer event: hovering and dragging must
// not touch the heap. This program counts every allocation made through the
// global operator new, and every matrix buffer.

#include <gtest/gtest.h>

#include "interactionFixture.h"
#include "tools/support/allocationCounter.h"

namespace {

TEST(MouseHandlerHeap, HoverAndDragAllocateNothing)
{
    startUnlinkedWithoutPoints();
    placePoint(1, 100, 200);
    placePoint(0, 300, 200);

    const AllocationCount count = countAllocations([] {
        for (int x = 0; x < 550; x += 3)
            moveTo(x, 200 + x % 13);
        moveTo(199, 200);
        pressAt(200, 200);
        for (int x = 200; x < 260; x++)
            moveTo(x, 380);
    });
    EXPECT_EQ(count.news, 0);
    EXPECT_EQ(count.matrices, 0);
    EXPECT_TRUE(editActive);
    EXPECT_EQ(jointAngle[0], 60);
}

}  // namespace
