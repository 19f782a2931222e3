// The mouse handler runs on every pointer event: hovering and dragging must
// not touch the heap. This program counts every allocation made through the
// global operator new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "interactionFixture.h"
#include "link/scriptLink.h"

namespace {
long allocationCount = 0;
}  // namespace

void* operator new(std::size_t size)
{
    allocationCount++;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

TEST(MouseHandlerHeap, HoverAndDragAllocateNothing)
{
    resetInteraction();
    clearScreenPoints();
    linkUp = false;
    placePoint(1, 100, 200);
    placePoint(0, 300, 200);

    const long before = allocationCount;
    for (int x = 0; x < 550; x += 3)
        moveTo(x, 200 + x % 13);
    moveTo(199, 200);
    pressAt(200, 200);
    for (int x = 200; x < 260; x++)
        moveTo(x, 380);
    EXPECT_EQ(allocationCount, before);
    EXPECT_TRUE(editActive);
    EXPECT_EQ(jointAngle[0], 60);
}

}  // namespace
