#include "interaction/keyCommands.h"

#include "figure/jointTables.h"
#include "interaction/editCommit.h"
#include "interaction/interactionState.h"
#include "interaction/jointStep.h"
#include "link/scriptLink.h"
#include "view/floorGrid.h"

namespace {

// + and -: one unit on the joint of currentEdge (the edge whose label is red),
// which begins or continues a keyboard edit on that edge. At the end of its
// range a view-rotation joint wraps round without beginning an edit; a servo
// joint stays where it is and nothing else changes.
//
// During an edit the keys act on the edge being edited. Once a frame has been
// drawn that is currentEdge anyway; but a press, a few moves and a key can all
// arrive in one key wait, before the label pass has caught up, and switching
// to the old currentEdge then would drop the mouse edit unsent.
void adjustCurrentJoint(bool up)
{
    const int edge = editActive && activeEdge >= 0 ? activeEdge : currentEdge;
    if (edgeJoint[edge] == -1)
        return;
    // Out of Idle, the step begins an edit: the joint's angle before it is
    // what the commit compares with. (A wrap at the end of the range begins
    // none, and the flags stay clear.)
    if (!editActive)
        beginEdit(edge);
    if (stepJoint(edge, up)) {
        keyboardSelect = true;
        currentEdge = edge;
        activeEdge = edge;
        editActive = true;
    }
}

// Enter: commits the edit in progress and ends it.
void finishEdit()
{
    if (!editActive)
        return;
    commitEdit();
    keyboardSelect = false;
    editActive = false;
    activeEdge = -1;
}

int wrapEdge(int c)
{
    if (c >= edgeCount)
        return 0;
    if (c < 0)
        return edgeCount - 1;
    return c;
}

// Tab (step +1) and the backward keys (step -1): commit the edit in
// progress, then select the next edge that has a joint and begin a keyboard
// edit on it.
void moveSelection(int step)
{
    if (editActive)
        commitEdit();
    int c = wrapEdge(currentEdge + step);
    for (int visited = 0; edgeJoint[c] == -1 && visited < edgeCount; visited++)
        c = wrapEdge(c + step);
    beginEdit(c);
    currentEdge = c;
    activeEdge = c;
    keyboardSelect = true;
    editActive = true;
}

// The command key that an X key symbol stands for, or -1.
int keyOfSymbol(unsigned symbol)
{
    switch (symbol) {
        case 0xff08:  // BackSpace
            return '\b';
        case 0xff09:  // Tab
            return '\t';
        case 0xff0d:  // Return
        case 0xff8d:  // keypad Enter
            return '\r';
        case 0xff1b:  // Escape
            return escapeKey;
        case 0xffab:  // keypad +
            return '+';
        case 0xffad:  // keypad -
            return '-';
        default:
            return -1;
    }
}

}  // namespace

int keyFromWaitCode(int code, highguiBackend backend)
{
    if (code == -1)
        return -1;
    const auto bits = static_cast<unsigned>(code);
    switch (backend) {
        case highguiBackend::qt:
            // Wider key symbols are other keys: XF86Search is 0x1008ff1b, not
            // Esc, and 0x0100ff08 the character U+FF08, not Backspace.
            return bits <= 0xff ? code : keyOfSymbol(bits);
        case highguiBackend::gtk: {
            // The state's bit 12 is the wheel's button 5, which a wheel step
            // presses and lets go at once, so no key press comes with it
            // held; it is set when the key symbol is a vendor's wider one
            // (0x1000XXXX and up, such as XF86Search 0x1008ff1b). A Unicode
            // key symbol (0x0100XXXX) reads as the left button held: the key
            // symbol of U+FF08 is the same code as Backspace with that button
            // held, and it is taken for Backspace.
            const unsigned state = bits >> 16;
            constexpr unsigned gtkControl = 0x4, gtkWheelDown = 0x1000;
            if ((state & (gtkControl | gtkWheelDown)) != 0)
                return -1;
            const unsigned symbol = bits & 0xffff;
            return symbol <= 0xff ? code : keyOfSymbol(symbol);
        }
        case highguiBackend::win32:
            // Characters come as bytes (OpenCV's window is an ANSI one), other
            // keys with their number above bit 16.
            return bits <= 0xff ? code : -1;
    }
    return -1;
}

bool handleKey(int key)
{
    // Only the low byte counts: the window toolkit puts modifier state and
    // key-symbol pages in the higher bits.
    switch (key & 0xff) {
        case escapeKey:
        case 'q':
        case 'Q':
            // An edit in progress is not sent.
            return true;
        case '+':
        case '=':  // the + key without shift
            adjustCurrentJoint(true);
            break;
        case '-':
            adjustCurrentJoint(false);
            break;
        case '\r':  // Enter
            finishEdit();
            break;
        case '\t':  // Tab
            moveSelection(1);
            break;
        case '\b':  // Backspace
        case '`':
        case '~':  // backquote and tilde: the key above Tab
            moveSelection(-1);
            break;
        case 'F':
        case 'f':
            toggleFloorGrid();
            break;
        case 'U':
        case 'u':
            moveFloorGrid(true);
            break;
        case 'D':
        case 'd':
            moveFloorGrid(false);
            break;
        case 'c':
        case 'C':
            reconnectLink();
            break;
        default:  // any other key, and -1 for none
            break;
    }
    return false;
}
