// The key codes that each window backend really reports, taken from a
// running window (tools/keyProbe/recordKeys.sh), and the command that each
// leads to: every command key acts, the keypad's Enter, + and - act as their
// twins, and no other key does, whatever modifier or lock is held. The tables
// are in waitCodes/: a key with modifiers may report several codes (the
// modifier's own first); keys that a backend swallows report none and have
// no line.
//
// Each code goes through keyFromWaitCode and handleKey as the frame loop
// sends it, with a keyboard edit in progress and the link up to a recording
// server on 127.0.0.1:8080, and what it did is seen from outside: the quit,
// the joint, the selection, the grid, the lines sent and printed. The pose
// keys use a poses file of the test's own, begun empty for every code.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "figure/mirrorTable.h"
#include "interaction/editHistory.h"
#include "interaction/keyCommands.h"
#include "interaction/poseStore.h"
#include "interaction/posesPlace.h"
#include "interactionFixture.h"
#include "link/scriptLink.h"
#include "recordedTable.h"
#include "recordingServer.h"
#include "view/floorGrid.h"

namespace {

enum Command {
    none,
    quit,
    increase,
    decrease,
    finish,
    next,
    previous,
    grid,
    up,
    down,
    reconnect,
    undo,
    redo,
    mirror,
    store,
    script,
    recall
};

// The figure's start positions of d0 to d23, as E prints them.
const int startPositions[servoCount] = {90, 90, 1,  180, 150, 120, 90, 30, 60, 90, 0, 0,
                                        90, 90, 90, 0,   90,  90,  90, 0,  0,  0,  0, 0};

// What a key can change, observed from outside.
struct Observed {
    bool quit = false;
    int angle5 = 0;
    int current = 0;
    int active = 0;
    bool edit = false;
    bool grid = false;
    double gridY = 0;
    std::vector<std::string> sent;  // lines the server received
    std::string printed;            // lines the program printed
};

bool operator==(const Observed& a, const Observed& b)
{
    return a.quit == b.quit && a.angle5 == b.angle5 && a.current == b.current && a.active == b.active &&
           a.edit == b.edit && a.grid == b.grid && a.gridY == b.gridY && a.sent == b.sent && a.printed == b.printed;
}

std::ostream& operator<<(std::ostream& out, const Observed& o)
{
    out << "quit " << o.quit << ", joint 5 at " << o.angle5 << ", current " << o.current << ", active " << o.active
        << ", edit " << o.edit << ", grid " << o.grid << " at " << o.gridY << ", sent {";
    for (const std::string& line : o.sent)
        out << line << ";";
    return out << "}, printed \"" << o.printed << "\"";
}

double gridRow0Y()
{
    return floorGridPoints.empty() ? NAN : floorGridPoints.at<double>(0, 1);
}

// A keyboard edit of edge 5 is in progress, begun with + (joint 5 from
// stored 30 to 31, position 121), the grid shown, nothing sent or printed
// yet.
Observed before()
{
    Observed o;
    o.angle5 = 31;
    o.current = o.active = 5;
    o.edit = o.grid = true;
    o.gridY = gridRow0Y();
    return o;
}

// The edit of edge 5 finished, as Enter and every key that commits first
// finish it: sent, and the edit over.
void finishEdit(Observed& o)
{
    o.edit = false;
    o.active = -1;
    o.sent = {"Servo(d5,121)"};
}

// The lines that mirror the right arm, as it stands after the edit (joint 5
// at stored 31), onto the left arm: one for each joint of it that moves.
std::vector<std::string> mirroredArmLines()
{
    enterStartState();
    jointAngle[5] = 31;
    std::vector<std::string> lines;
    int partner[maxLimbJoints], angle[maxLimbJoints];
    const int count = mirroredLimb(5, partner, angle);
    for (int i = 0; i < count; i++)
        if (angle[i] != jointAngle[partner[i]])
            lines.push_back("Servo(d" + std::to_string(partner[i]) + "," + std::to_string(positionFromAngle(angle[i])) +
                            ")");
    return lines;
}

// What the command does from that state; digit is the number key's for
// recall.
Observed after(Command command, int digit)
{
    Observed o = before();
    const std::vector<std::string> editSent = {"Servo(d5,121)"};
    const std::string posesFile = posesFilePath().u8string();
    switch (command) {
        case none:
            break;
        case quit:
            o.quit = true;  // the edit is not sent
            break;
        case increase:
            o.angle5 = 32;
            break;
        case decrease:
            o.angle5 = 30;
            break;
        case finish:
            o.edit = false;
            o.active = -1;
            o.sent = editSent;
            break;
        case next:
            o.current = o.active = 6;
            o.sent = editSent;
            break;
        case previous:
            o.current = o.active = 4;
            o.sent = editSent;
            break;
        case grid:
            o.grid = false;
            break;
        case up:
            o.gridY -= 1;
            break;
        case down:
            o.gridY += 1;
            break;
        case reconnect:
            o.printed = "Connected to EZ-Builder.\n";
            break;
        case undo:  // the edit finished, then taken back
            finishEdit(o);
            o.angle5 = 30;
            o.sent.push_back("Servo(d5,120)");
            break;
        case redo:  // the edit finished; nothing taken back to do again
            finishEdit(o);
            break;
        case mirror: {
            finishEdit(o);
            const std::vector<std::string> mirrored = mirroredArmLines();
            o.sent.insert(o.sent.end(), mirrored.begin(), mirrored.end());
            break;
        }
        case store:  // the pose as it stands, the edit going on
            o.printed = "Pose 1 stored in " + posesFile + ".\n";
            break;
        case script:
            for (int port = 0; port < servoCount; port++)
                o.printed += "Servo(d" + std::to_string(port) + "," +
                             std::to_string(port == 5 ? 121 : startPositions[port]) + ")\n";
            break;
        case recall:  // the edit finished; no pose in the empty file
            finishEdit(o);
            o.printed = "No pose " + std::to_string(digit) + ": 0 poses are stored in " + posesFile + ".\n";
            break;
    }
    return o;
}

class WaitCodes : public ::testing::Test {
protected:
    // One connection for all the rows (the server serves one connection
    // after another); C makes the next.
    void SetUp() override
    {
        server = std::make_unique<RecordingServer>("");
        std::ostringstream connecting;
        std::streambuf* const console = std::cout.rdbuf(connecting.rdbuf());
        std::random_device random;
        folder = std::filesystem::temp_directory_path() / ("poselingWaitCodes" + std::to_string(random()));
        choosePosesFile(folder / "poses.json");
        connectLink();
        std::cout.rdbuf(console);
        ASSERT_TRUE(linkUp);
    }
    void TearDown() override
    {
        closeLink();
        server.reset();
        choosePosesFile({});
        forgetPoses();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // What one code from the key wait does, through the dispatch.
    Observed handled(int code, highguiBackend backend)
    {
        enterStartState();
        std::error_code ignored;
        std::filesystem::remove(posesFilePath(), ignored);
        forgetPoses();
        clearEditHistory();
        currentEdge = 5;
        handleKey('+');
        server->clear();
        std::ostringstream printed;
        std::streambuf* const console = std::cout.rdbuf(printed.rdbuf());
        Observed o;
        o.quit = handleKey(keyFromWaitCode(code, backend));
        std::cout.rdbuf(console);
        o.angle5 = jointAngle[5];
        o.current = currentEdge;
        o.active = activeEdge;
        o.edit = editActive;
        o.grid = gridShown;
        o.gridY = gridRow0Y();
        o.sent = server->lines();
        o.printed = printed.str();
        return o;
    }

    // Reads a table of waitCodes/ and checks every line of it.
    void expectCommandsOf(const std::string& backend, highguiBackend codes)
    {
        const std::map<std::string, Command> commands{
            {"none", none},     {"quit", quit},     {"increase", increase},   {"decrease", decrease},
            {"finish", finish}, {"next", next},     {"previous", previous},   {"grid", grid},
            {"up", up},         {"down", down},     {"reconnect", reconnect}, {"undo", undo},
            {"redo", redo},     {"mirror", mirror}, {"store", store},         {"script", script},
            {"recall", recall}};
        const std::string path = std::string(WAIT_CODES_DIR) + "/" + backend + ".txt";
        const std::vector<tableRow> rows = recordedTable(path, 3);
        for (const tableRow& row : rows) {
            const std::string &key = row.fields[0], &code = row.fields[1], &command = row.fields[2];
            ASSERT_EQ(commands.count(command), 1u) << "no command " << command << " in " << row.line;
            // A number key's digit is the last character of its name (1, KP_1).
            const int digit = key.empty() ? 0 : key.back() - '0';
            enterStartState();
            const Observed expected = after(commands.at(command), digit);
            EXPECT_EQ(handled(static_cast<int>(std::stoul(code, nullptr, 16)), codes), expected)
                << backend << ": " << row.line;
        }
        EXPECT_GT(rows.size(), 50u) << path;
    }

    std::unique_ptr<RecordingServer> server;
    std::filesystem::path folder;
};

// Qt on X11 (Debian's OpenCV): characters as ASCII, other keys by key symbol;
// Ctrl with a letter is kept for the toolkit's zoom and reports nothing.
TEST_F(WaitCodes, Qt)
{
    expectCommandsOf("qt", highguiBackend::qt);
}

// GTK: characters and key symbols alike with the modifier state above bit
// 16 (Shift 1, Caps Lock 2, Ctrl 4, Num Lock 0x10, the left button 0x100,
// the second layout group 0x2000); Esc, Enter and Tab as their control
// characters.
TEST_F(WaitCodes, Gtk)
{
    expectCommandsOf("gtk", highguiBackend::gtk);
}

// Win32: characters as typed (Ctrl with a letter gives its control
// character: Ctrl+H is Backspace's), other keys as the Windows key number
// above bit 16.
TEST_F(WaitCodes, Win32)
{
    expectCommandsOf("win32", highguiBackend::win32);
}

}  // namespace
