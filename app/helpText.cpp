/*
 * Holds the start-up text as a table of lines and writes it to standard output, with the later
 * keys apart in keysLine. Because the two print functions are separate, main can open the window
 * between them, while --help prints one straight after the other.
 */
#include "app/helpText.h"

#include <iostream>

namespace {

struct HelpLine {
    const char* text;
    // Sets paragraphs apart: true on the last line of a paragraph, false on the lines before it.
    bool blankAfter;
};

// The entries print from top to bottom. Neighbouring string literals join into one, so an entry
// that runs over two source lines still prints as a single line; a line break in the output needs
// an entry of its own.
const HelpLine helpLines[] = {
    {"Welcome to Poseling JD.", true},
    {"If you want to connect him to EZ-Builder open a project and load the \"TCP Script Server Raw\" Plugin", false},
    {"and start it up.   Also remember to connect to your JD Robot.", true},
    {"If you don't have a JD Robot and still want to use EZ-Builder to control Poseling JD, you can run the EZ-B "
     "Emulator with",
     false},
    {"EZ-B Version:EZB_v4_OS_With_Comm_1 on 127.0.0.1:23. The Emulator is located in the EZ-Robot Start programs "
     "menu folder.",
     true},
    {"You can also run Poseling JD without EZ-Builder.   It is then just a 3d poseling whose joints you can move.",
     true},
    {"User Interface:", true},
    {"Use the mouse to move over Poseling JD and each line with represents a servo joint turns red.", false},
    {"If you left click on the mouse you can drag right to increase the servo value and left to decrease it.", false},
    {"You may have to move the mouse back on the line if you run out of space while dragging.", true},
    {"You can also use the keyboard to move the servos.  Use the Enter key to finish moving and set the servo "
     "value.",
     false},
    {"The + button increases the active servo whose name is shown in red, or if the mouse is over the servo "
     "joint. ",
     false},
    {"The - button decreases the active servo.     (remember to press enter or click the mouse when done)", false},
    {"The TAB button moves to the next servo.   The BACKSPACE button and the button above Tab moves to the "
     "previous servo. ",
     false},
    {"The f button shows/hides the floor grid.   u - moves the grid up.    d - moves the grid down.", true},
    {"Make sure the Poseling JD window has focus or is clicked on when using the keyboard.  Just mousing over is "
     "not enough.",
     true},
    {"ESC or Q quits the application", false},
    {"C - reconnects to EZBuilder if you were disconnected.", true},
    {"Enjoy :).", false},
};

}  // namespace

// The three literals join into one long line. The extern declaration in the header gives this
// const pointer external linkage; without it the name would be local to this file.
const char* const keysLine =
    "Z - undo, Y - redo.   M - mirrors the arm or leg of the servo shown in red to the other side.   "
    "S - stores the pose, 1 to 9 - recall stored poses, E - prints the pose as a script.";

void printHelpText()
{
    for (const HelpLine& line : helpLines) {
        // std::endl flushes each line, so the text shows at once even where standard output is a
        // pipe or a file.
        std::cout << line.text << std::endl;
        if (line.blankAfter)
            std::cout << std::endl;
    }
}

void printKeysLine()
{
    std::cout << keysLine << std::endl;
}
