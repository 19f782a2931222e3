// The counter that every no-allocation test relies on: such a test is worth
// only as much as the counter's eye for an allocation.

#include <gtest/gtest.h>

#include <memory>
#include <opencv2/core.hpp>

#include "tools/support/allocationCounter.h"

namespace {

TEST(allocationCounter, countsEachNewInsideTheWorkAndNothingOutside)
{
    std::unique_ptr<int> before = std::make_unique<int>(1);
    std::unique_ptr<int> inside[3];
    const AllocationCount count = countAllocations([&] {
        for (auto& p : inside)
            p = std::make_unique<int>(2);
    });
    std::unique_ptr<int> after = std::make_unique<int>(3);
    EXPECT_EQ(count.news, 3);
    EXPECT_EQ(count.matrices, 0);
    EXPECT_EQ(countAllocations([] {}).news, 0);
}

TEST(allocationCounter, countsEachNewMatrixBufferButNotASharedOne)
{
    cv::Mat image;
    const AllocationCount count = countAllocations([&] {
        image.create(4, 5, CV_8UC3);
        cv::Mat view = image.rowRange(1, 3);
        view.setTo(cv::Scalar(1, 2, 3));
        image.create(4, 5, CV_8UC3);  // the same size and type: kept
    });
    EXPECT_EQ(count.matrices, 1);
    const cv::Mat copy = image.clone();
    EXPECT_EQ(countAllocations([&] { cv::Mat other = copy; }).matrices, 0);
}

}  // namespace
