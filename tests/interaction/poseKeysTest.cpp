// Z, Y, M, S, E and 1 to 9 linked to a recording server on 127.0.0.1:8080:
// a table of key sequences from the start state, each with the positions it
// must leave and the lines it must send; then the mouse, the pose script and
// the poses' own lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "interaction/editHistory.h"
#include "interaction/keyCommands.h"
#include "interaction/poseStore.h"
#include "interaction/posesPlace.h"
#include "interactionFixture.h"
#include "link/scriptLink.h"
#include "linkedFixture.h"
#include "recordingServer.h"

namespace {

using Lines = std::vector<std::string>;

class PoseKeys : public LinkedToRecorder {
protected:
    void SetUp() override
    {
        std::random_device random;
        folder = std::filesystem::temp_directory_path() / ("poselingKeys" + std::to_string(random()));
        choosePosesFile(folder / "poses.json");
        forgetPoses();
        clearEditHistory();
        LinkedToRecorder::SetUp();
    }
    void TearDown() override
    {
        LinkedToRecorder::TearDown();
        choosePosesFile({});
        forgetPoses();
        clearEditHistory();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Presses each key of keys, a frame drawn after each as the loop does;
    // what they printed.
    std::string press(const std::string& keys)
    {
        testing::internal::CaptureStdout();
        for (const char key : keys) {
            handleKey(key);
            drawFrame();
        }
        return testing::internal::GetCapturedStdout();
    }

    std::filesystem::path folder;
};

struct keySequence {
    const char* what;
    std::string keys;
    std::map<int, int> positions;  // port: position afterwards
    Lines sent;
};

// From the start state (edge 0 current: d0 at 90; Tab four times selects
// the right upper arm, d4 at 150).
const keySequence sequences[] = {
    {"Z takes back an edit", "+\rz", {{0, 90}}, {"Servo(d0,91)", "Servo(d0,90)"}},
    {"Y does it again", "+\rzy", {{0, 91}}, {"Servo(d0,91)", "Servo(d0,90)", "Servo(d0,91)"}},
    {"Z steps back edit by edit",
     "++\r+\rzz",
     {{0, 90}},
     {"Servo(d0,92)", "Servo(d0,93)", "Servo(d0,92)", "Servo(d0,90)"}},
    {"Z and Y both cases", "+\rZY", {{0, 91}}, {"Servo(d0,91)", "Servo(d0,90)", "Servo(d0,91)"}},
    {"Z with nothing done", "zzyy", {{0, 90}}, {}},
    {"Z commits the edit in progress first", "++z", {{0, 90}}, {"Servo(d0,92)", "Servo(d0,90)"}},
    {"Y past the last edit does nothing", "+\rzyyy", {{0, 91}}, {"Servo(d0,91)", "Servo(d0,90)", "Servo(d0,91)"}},
    {"a new edit drops what Z took back", "+\rz-\ry", {{0, 89}}, {"Servo(d0,91)", "Servo(d0,90)", "Servo(d0,89)"}},
    {"a view turn is not undone", "+\r\b+\rz", {{0, 90}}, {"Servo(d0,91)", "Servo(d0,90)"}},
    {"M mirrors the right arm onto the left",
     "\t\t\t\t+++m",
     {{4, 153}, {7, 27}, {2, 1}, {8, 60}},
     {"Servo(d4,153)", "Servo(d7,27)"}},
    {"Z takes back a mirror, then the edit",
     "\t\t\t\t+++mzz",
     {{4, 150}, {7, 30}},
     {"Servo(d4,153)", "Servo(d7,27)", "Servo(d7,30)", "Servo(d4,150)"}},
    {"M on the head does nothing", "+m", {{0, 91}}, {"Servo(d0,91)"}},
    {"1 recalls a stored pose, and Z takes it back",
     "s+\r\t-\r1z",
     {{0, 91}, {1, 89}},
     {"Servo(d0,91)", "Servo(d1,89)", "Servo(d0,90)", "Servo(d1,90)", "Servo(d0,91)", "Servo(d1,89)"}},
    {"one Z takes back the whole pose",
     "s+\r\t-\r1zy",
     {{0, 90}, {1, 90}},
     {"Servo(d0,91)", "Servo(d1,89)", "Servo(d0,90)", "Servo(d1,90)", "Servo(d0,91)", "Servo(d1,89)", "Servo(d0,90)",
      "Servo(d1,90)"}},
    {"a pose recalled as it stands sends nothing", "s1", {{0, 90}}, {}},
    {"an edit that changed nothing is no step", "\t\t\r+-\rz", {{0, 90}, {2, 1}}, {}},
    {"Z after such an edit takes back the one before", "+\r\t\rz", {{0, 90}}, {"Servo(d0,91)", "Servo(d0,90)"}},
};

TEST_F(PoseKeys, KeySequencesLeaveTheirPositionsAndSendTheirLines)
{
    for (const keySequence& s : sequences) {
        SCOPED_TRACE(s.what);
        TearDown();
        SetUp();
        press(s.keys);
        for (const auto& [port, position] : s.positions)
            EXPECT_EQ(positionFromAngle(jointAngle[port]), position) << "d" << port;
        EXPECT_EQ(server->lines(), s.sent);
    }
}

// A drag, taken back and done again.
TEST_F(PoseKeys, ZTakesBackADrag)
{
    const cv::Point p = edgeMiddle(13);  // the left thigh: joint 16, position 90
    moveTo(p.x, p.y);
    drawFrame();
    pressAt(p.x, p.y);
    for (int x = p.x + 1; x <= p.x + 3; x++)
        moveTo(x, p.y);
    releaseAt(p.x + 3, p.y);
    press("z");
    EXPECT_EQ(positionFromAngle(jointAngle[16]), 90);
    press("y");
    EXPECT_EQ(positionFromAngle(jointAngle[16]), 93);
    EXPECT_EQ(server->lines(), (Lines{"Servo(d16,93)", "Servo(d16,90)", "Servo(d16,93)"}));
}

// At least 100 steps back.
TEST_F(PoseKeys, ZTakesBackAHundredEdits)
{
    press("\t\t\t\t\t");  // the right elbow, d5 at 120
    for (int i = 0; i < 50; i++)
        press("-\r+\r");
    ASSERT_EQ(positionFromAngle(jointAngle[5]), 120);
    server->clear();
    press(std::string(100, 'z'));
    EXPECT_EQ(server->lines().size(), 100u);
    EXPECT_EQ(positionFromAngle(jointAngle[5]), 120);
    press("z");
    EXPECT_EQ(server->lines().size(), 100u) << "the selection keys' edits changed nothing";
}

// E prints the pose as a script, one line per port; S and 1 to 9 say what
// they did.
TEST_F(PoseKeys, TheKeysPrintWhatTheyDid)
{
    std::string script;
    const int start[servoCount] = {90, 90, 1,  180, 150, 120, 90, 30, 60, 90, 0, 0,
                                   90, 90, 90, 0,   90,  90,  90, 0,  0,  0,  0, 0};
    for (int port = 0; port < servoCount; port++)
        script += "Servo(d" + std::to_string(port) + "," + std::to_string(start[port]) + ")\n";
    EXPECT_EQ(press("e"), script);
    EXPECT_EQ(press("E"), script);

    const std::string path = (folder / "poses.json").u8string();
    EXPECT_EQ(press("S"), "Pose 1 stored in " + path + ".\n");
    EXPECT_EQ(press("s"), "Pose 2 stored in " + path + ".\n");
    EXPECT_EQ(press("7"), "No pose 7: 2 poses are stored in " + path + ".\n");
    EXPECT_EQ(press("2"), "");
    EXPECT_EQ(server->lines(), Lines{});
}

}  // namespace
