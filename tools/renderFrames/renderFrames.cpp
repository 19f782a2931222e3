// Renders frames of Poseling JD without a window and writes them as PNG files:
// the first frame of a stand-alone start, and a few posed frames.
//
//     renderFrames OUTPUT_DIR
//
// OUTPUT_DIR is created when it does not exist yet.
//
// The pictures in docs/images are made with it.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"
#include "view/startState.h"

namespace {

// The right shoulder stub: edge 3, which edits joint 3 (servo d3).
constexpr int rightShoulderEdge = 3;

// One pass of the frame loop, without the servo read.
void drawFrame()
{
    refreshDerivedJoints();
    poseFigure();
    renderFrame();
}

bool writeFrame(const std::string& dir, const char* name, const std::function<void()>& change)
{
    enterStartState();  // as the program starts, without its window and the robot
    change();
    drawFrame();
    const std::string path = dir + "/" + name;
    if (!cv::imwrite(path, frameCanvas)) {
        std::printf("Cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::printf("Usage: renderFrames OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    bool ok = true;

    ok &= writeFrame(dir, "startFrame.png", [] {});

    // The whole view turned about y to 320, 40 degrees back from the start.
    ok &= writeFrame(dir, "viewRotation.png", [] { jointAngle[viewYJoint] = 320; });

    // The right arm raised at the shoulder (position 1) while the mouse edits
    // it: its line and label are red. One frame more, so that the label of
    // edge 0 is no longer red, as on the screen from the second frame of an
    // edit.
    ok &= writeFrame(dir, "raisedArm.png", [] {
        jointAngle[edgeJoint[rightShoulderEdge]] = angleFromPosition(1);
        activeEdge = rightShoulderEdge;
        editActive = true;
        drawFrame();
    });

    // The floor grid hidden (the F key).
    ok &= writeFrame(dir, "gridHidden.png", [] { toggleFloorGrid(); });

    return ok ? 0 : 1;
}
