// The keys in the real window, as the X server delivers them after a click
// has given the window the focus: + and -, the selection cycle, Enter, the
// floor grid keys and Esc.
#include "programTest.h"
#include "xInput.h"

namespace {

using keysTest = programTest;

TEST_F(keysTest, keysAdjustSelectSendShowAndMoveTheGridAndEscSendsNothing)
{
    startServer();
    startProgram();
    ASSERT_TRUE(firstFrameIs({}));
    clickEmptySpot();

    // The right thigh (edge 10, servo d12) hovered, then the pointer leaves:
    // its label stays red, small.
    const int edge = 10, port = 12;
    pointAt(window, edgeMiddle({}, edge));
    figureState idle;
    idle.currentEdge = edge;
    idle.activeEdge = edge;
    ASSERT_TRUE(showsFrame(idle));
    pointAt(window, emptySpot);
    idle.activeEdge = -1;
    ASSERT_TRUE(showsFrame(idle));

    // + and = add a degree, - takes one off; the edit stops the reads.
    int position = 90;
    for (const auto& [key, step] :
         std::vector<std::pair<std::string, int>>{{"plus", 1}, {"plus", 1}, {"minus", -1}, {"equal", 1}}) {
        typeKey(key);
        position += step;
        figureState edited = idle;
        edited.positions[port] = position;
        ASSERT_TRUE(showsFrame(keyboardEdit(edited, edge))) << "after " << key;
    }
    const std::size_t linesInEdit = settledLineCount();
    figureState edited = keyboardEdit(idle, edge);
    edited.positions[port] = 92;
    EXPECT_TRUE(keepsShowing(edited, 0.2));
    EXPECT_EQ(linesSent().size(), linesInEdit) << "the servos were read during an edit";

    // Enter sends the edit once; the reads go on.
    typeKey("Return");
    ASSERT_TRUE(eventually([&] { return linesSent().size() >= linesInEdit + 3; }));
    EXPECT_EQ(otherThanReadAll(linesSent(), linesInEdit), std::vector<std::string>{servoLine(port, 92)});
    idle.positions[port] = 92;
    ASSERT_TRUE(showsFrame(idle));

    // Tab runs through the limbs and the three view axes back to the thigh;
    // Backspace, and the backquote and tilde keys, run the same way back.
    // Each selection begins an edit that changes nothing, so none sends
    // anything; meanwhile no read goes out. Enter ends the last one.
    const std::size_t linesBeforeCycle = linesSent().size();
    const int cycle[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 31, 32, 33};
    const std::string backwardKeys[3] = {"BackSpace", "grave", "asciitilde"};
    for (const int step : {1, -1}) {
        for (int n = 1; n <= 19; n++) {
            const int to = (10 + step * n + 19) % 19;
            const std::string key = step > 0 ? "Tab" : backwardKeys[n % 3];
            typeKey(key);
            ASSERT_TRUE(showsFrame(keyboardEdit(idle, cycle[to]))) << key << ", step " << n;
        }
    }
    typeKey("Return");
    ASSERT_TRUE(showsFrame(idle));
    EXPECT_EQ(otherThanReadAll(linesSent(), linesBeforeCycle), std::vector<std::string>{});

    // A changed edit is sent by the selection key that leaves it: - on the
    // thigh, Tab; Backspace back to the thigh and Enter send nothing more.
    // (Each key is waited for on the screen: the key wait keeps only the
    // last key.)
    idle.positions[port] = 91;
    typeKey("minus");
    ASSERT_TRUE(showsFrame(keyboardEdit(idle, edge)));
    typeKey("Tab");
    ASSERT_TRUE(showsFrame(keyboardEdit(idle, edge + 1)));
    typeKey("BackSpace");
    ASSERT_TRUE(showsFrame(keyboardEdit(idle, edge)));
    typeKey("Return");
    ASSERT_TRUE(showsFrame(idle));
    EXPECT_EQ(otherThanReadAll(linesSent(), linesBeforeCycle), std::vector<std::string>{servoLine(port, 91)});

    // F hides and shows the grid, U and D move it a pixel up and down.
    for (const auto& [key, shown, up] : std::vector<std::tuple<std::string, bool, int>>{
             {"f", false, 0}, {"F", true, 0}, {"u", true, 1}, {"U", true, 2}, {"d", true, 1}, {"D", true, 0}}) {
        typeKey(key);
        figureState grid = idle;
        grid.gridShown = shown;
        grid.gridMovesUp = up;
        ASSERT_TRUE(showsFrame(grid)) << "after " << key;
    }

    // Esc during an edit ends the program; the edit is not sent.
    const std::size_t sendsBeforeEsc = otherThanReadAll(linesSent()).size();
    typeKey("plus");
    figureState last = keyboardEdit(idle, edge);
    last.positions[port] = 92;
    ASSERT_TRUE(showsFrame(last));
    typeKey("Escape");
    EXPECT_TRUE(endsWithExitCode0());
    EXPECT_EQ(otherThanReadAll(linesSent()).size(), sendsBeforeEsc);
    EXPECT_TRUE(sentWholeLines());
    EXPECT_EQ(output(), helpText + connectedLine);
}

// Keys that stand for no character reach the program with codes whose low
// byte is that of a command key: Insert's is that of c, Select's that of the
// backquote, the Search key's that of Esc; Windows reports them with the key's
// number above the low byte, GTK with the modifiers held. None of them may
// act, with or without a modifier or a lock.
TEST_F(keysTest, keysWithoutACharacterDoNothing)
{
    startServer();
    startProgram();
    ASSERT_TRUE(firstFrameIs({}));
    clickEmptySpot();
    const std::vector<std::string> keys{"Insert", "Select", "Mode_switch", "XF86Launch3", "XF86Search", "Prior",
                                        "Left",   "Delete", "Home",        "End",         "Next",       "Up",
                                        "Down",   "Right",  "F1",          "F5",          "F12",        "Menu"};
    const auto noneActs = [&](const std::string& held) {
        for (const std::string& key : keys) {
            SCOPED_TRACE(key + held);
            typeKey(key);
            ASSERT_TRUE(keepsShowing({}, 0.15));
            ASSERT_FALSE(waitForExit(program, 0)) << "the program quit";
        }
    };
    noneActs("");
    for (const char* modifier : {"Shift_L", "Control_L"}) {
        holdKey(modifier);
        noneActs(std::string(" with ") + modifier + " held");
        letGoKey(modifier);
    }
    for (const char* lock : {"Caps_Lock", "Num_Lock"}) {
        typeKey(lock);
        noneActs(std::string(" with ") + lock + " on");
        typeKey(lock);
    }
    EXPECT_EQ(output(), helpText + connectedLine);
    EXPECT_EQ(connectionsAccepted(), 1) << "a key reconnected";

    typeKey("q");
    EXPECT_TRUE(endsWithExitCode0());
    for (const std::string& line : linesSent())
        EXPECT_EQ(line, readAllCommand);
}

// The keypad's Enter, + and - act as their twins on the main keyboard, and
// the command keys act with Num Lock or Caps Lock on.
TEST_F(keysTest, keypadKeysAndKeysWithALockOnAct)
{
    startServer();
    startProgram();
    ASSERT_TRUE(firstFrameIs({}));
    clickEmptySpot();

    // The head pan (edge 0, servo d0 at 90), whose label is red at the start.
    figureState edit = keyboardEdit({}, 0);
    for (const auto& [key, position] :
         std::vector<std::pair<std::string, int>>{{"KP_Add", 91}, {"KP_Add", 92}, {"KP_Subtract", 91}}) {
        typeKey(key);
        edit.positions[0] = position;
        ASSERT_TRUE(showsFrame(edit)) << "after " << key;
    }
    typeKey("KP_Enter");
    figureState idle;
    idle.positions[0] = 91;
    ASSERT_TRUE(showsFrame(idle)) << "keypad Enter did not end the edit";

    typeKey("Num_Lock");
    typeKey("KP_Add");
    edit.positions[0] = 92;
    ASSERT_TRUE(showsFrame(edit)) << "keypad + with Num Lock on";
    typeKey("KP_Enter");
    idle.positions[0] = 92;
    ASSERT_TRUE(showsFrame(idle)) << "keypad Enter with Num Lock on";
    typeKey("Num_Lock");

    typeKey("Caps_Lock");
    typeKey("f");
    figureState hidden = idle;
    hidden.gridShown = false;
    ASSERT_TRUE(showsFrame(hidden)) << "f with Caps Lock on";
    typeKey("f");
    ASSERT_TRUE(showsFrame(idle)) << "f again with Caps Lock on";
    typeKey("q");
    EXPECT_TRUE(endsWithExitCode0()) << "q with Caps Lock on";
    typeKey("Caps_Lock");

    EXPECT_EQ(otherThanReadAll(linesSent()), (std::vector<std::string>{servoLine(0, 91), servoLine(0, 92)}));
    EXPECT_TRUE(sentWholeLines());
    EXPECT_EQ(output(), helpText + connectedLine);
}

}  // namespace
