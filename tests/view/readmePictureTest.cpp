// The first frame of a stand-alone start, docs/images/startFrame.png (shown
// in docs/testing.md), is written by tools/renderFrames; this keeps the
// picture true to the renderer.

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "figure/poseSolver.h"
#include "tools/support/pixelDifference.h"
#include "view/frameRenderer.h"
#include "view/startState.h"

namespace {

TEST(readmePicture, isTheFirstFrameOfAStandAloneStart)
{
    enterStartState();
    refreshDerivedJoints();
    poseFigure();
    renderFrame();

    const cv::Mat picture = cv::imread(POSELING_SOURCE_DIR "/docs/images/startFrame.png", cv::IMREAD_COLOR);
    ASSERT_EQ(picture.size(), frameCanvas.size());
    EXPECT_EQ(differingPixels(picture, frameCanvas), 0);
}

}  // namespace
