// The key codes that each window backend really reports, taken from the
// running program's window (tools/keyProbe/recordKeys.sh), and the command
// that each leads to: every command key acts, the keypad's Enter, + and -
// act as their twins, and no other key does, whatever modifier or lock is
// held. A key with modifiers may report several codes (the modifier's own
// first); keys that a backend swallows report none and have no row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/keyCommands.h"

namespace {

enum Command { none, quit, increase, decrease, finish, next, previous, grid, up, down, reconnect };

// The command that a code from the key wait leads to, by the dispatch's table.
Command commandOf(int code)
{
    const int key = keyFromWaitCode(code);
    if (key == -1)
        return none;
    switch (key & 0xff) {
        case 27:
        case 'q':
        case 'Q':
            return quit;
        case '+':
        case '=':
            return increase;
        case '-':
            return decrease;
        case '\r':
            return finish;
        case '\t':
            return next;
        case '\b':
        case '`':
        case '~':
            return previous;
        case 'f':
        case 'F':
            return grid;
        case 'u':
        case 'U':
            return up;
        case 'd':
        case 'D':
            return down;
        case 'c':
        case 'C':
            return reconnect;
        default:
            return none;
    }
}

struct KeyCase {
    const char* key;
    int code;
    Command command;
};

void expectCommands(const std::vector<KeyCase>& cases)
{
    for (const KeyCase& c : cases)
        EXPECT_EQ(commandOf(c.code), c.command) << c.key << ", code 0x" << std::hex << c.code;
}

// Qt on X11 (Debian's OpenCV): characters as ASCII, other keys by key symbol;
// Ctrl with a letter is kept for the toolkit's zoom and reports nothing.
TEST(WaitCodes, Qt)
{
    expectCommands({
        {"Escape", 0x1b, quit},
        {"q", 0x71, quit},
        {"Shift (the key itself)", 0xffe1, none},
        {"Q", 0x71, quit},
        {"plus", 0x2b, increase},
        {"equal", 0x3d, increase},
        {"minus", 0x2d, decrease},
        {"Return", 0xd, finish},
        {"KP_Enter", 0xd, finish},
        {"Tab", 0x9, next},
        {"BackSpace", 0x8, previous},
        {"grave", 0x60, previous},
        {"asciitilde", 0x7e, previous},
        {"f", 0x66, grid},
        {"F", 0x66, grid},
        {"u", 0x75, up},
        {"U", 0x75, up},
        {"d", 0x64, down},
        {"D", 0x64, down},
        {"c", 0x63, reconnect},
        {"C", 0x63, reconnect},
        {"KP_Add", 0x2b, increase},
        {"KP_Subtract", 0x2d, decrease},
        {"Shift+Tab", 0xb, none},
        {"Shift+Return", 0xd, finish},
        {"Shift+BackSpace", 0x8, previous},
        {"Shift+Escape", 0x1b, quit},
        {"Ctrl+plus", 0x2b, increase},
        {"Insert", 0xff63, none},
        {"Delete", 0xffff, none},
        {"Home", 0xff50, none},
        {"End", 0xff57, none},
        {"F1", 0xffbe, none},
        {"F5", 0xffc2, none},
        {"F12", 0xffc9, none},
        {"Menu", 0xff67, none},
        {"Select", 0xff60, none},
        {"Mode_switch", 0xff7e, none},
        {"XF86Search", 0x1008ff1b, none},
        {"XF86Launch3", 0x1008ff43, none},
        {"Shift+Insert", 0xff63, none},
        {"Shift+Delete", 0xffff, none},
        {"Shift+F1", 0xffbe, none},
        {"Caps Lock (the key itself)", 0xffe5, none},
        {"Caps Lock on, q", 0x71, quit},
        {"Caps Lock on, f", 0x66, grid},
        {"Caps Lock on, Return", 0xd, finish},
        {"Caps Lock on, Tab", 0x9, next},
        {"Caps Lock on, Insert", 0xff63, none},
        {"Caps Lock on, F1", 0xffbe, none},
        {"Caps Lock on, Escape", 0x1b, quit},
        {"Num Lock (the key itself)", 0xff7f, none},
        {"Num Lock on, KP_Enter", 0xd, finish},
        {"Num Lock on, Return", 0xd, finish},
        {"Num Lock on, BackSpace", 0x8, previous},
        {"Num Lock on, Insert", 0xff63, none},
        {"Num Lock on, KP_Add", 0x2b, increase},
        {"Num Lock on, q", 0x71, quit},
        {"Num Lock on, Escape", 0x1b, quit},
        {"Num Lock on, Tab", 0x9, next},
    });
}

// Win32: characters as typed (Ctrl with a letter gives its control
// character), other keys as the Windows key number above bit 16.
TEST(WaitCodes, Win32)
{
    expectCommands({
        {"Escape", 0x1b, quit},
        {"q", 0x71, quit},
        {"Q", 0x51, quit},
        {"plus", 0x2b, increase},
        {"equal", 0x3d, increase},
        {"minus", 0x2d, decrease},
        {"Return", 0xd, finish},
        {"KP_Enter", 0xd, finish},
        {"Tab", 0x9, next},
        {"BackSpace", 0x8, previous},
        {"grave", 0x60, previous},
        {"asciitilde", 0x7e, previous},
        {"f", 0x66, grid},
        {"F", 0x46, grid},
        {"u", 0x75, up},
        {"U", 0x55, up},
        {"d", 0x64, down},
        {"D", 0x44, down},
        {"c", 0x63, reconnect},
        {"C", 0x43, reconnect},
        {"KP_Add", 0x2b, increase},
        {"KP_Subtract", 0x2d, decrease},
        {"Shift+Tab", 0x9, next},
        {"Shift+Return", 0xd, finish},
        {"Shift+BackSpace", 0x8, previous},
        {"Shift+Escape", 0x1b, quit},
        {"Ctrl+q", 0x11, none},
        {"Ctrl+f", 0x6, none},
        {"Ctrl+Return", 0xa, none},
        {"Insert", 0x2d0000, none},
        {"Delete", 0x2e0000, none},
        {"Home", 0x240000, none},
        {"End", 0x230000, none},
        {"Prior", 0x210000, none},
        {"Next", 0x220000, none},
        {"Left", 0x250000, none},
        {"Right", 0x270000, none},
        {"Up", 0x260000, none},
        {"Down", 0x280000, none},
        {"F1", 0x700000, none},
        {"F5", 0x740000, none},
        {"F12", 0x7b0000, none},
        {"Shift+Insert", 0x2d0000, none},
        {"Shift+Delete", 0x2e0000, none},
        {"Shift+F1", 0x700000, none},
        {"Shift+Left", 0x250000, none},
        {"Ctrl+Insert", 0x2d0000, none},
        {"Ctrl+Delete", 0x2e0000, none},
        {"Ctrl+F1", 0x700000, none},
        {"Ctrl+Left", 0x250000, none},
        {"Ctrl+Home", 0x240000, none},
        {"Caps Lock on, q", 0x51, quit},
        {"Caps Lock on, f", 0x46, grid},
        {"Caps Lock on, Return", 0xd, finish},
        {"Caps Lock on, Tab", 0x9, next},
        {"Caps Lock on, Insert", 0x2d0000, none},
        {"Caps Lock on, F1", 0x700000, none},
        {"Caps Lock on, Escape", 0x1b, quit},
        {"Num Lock on, KP_Enter", 0xd, finish},
        {"Num Lock on, Return", 0xd, finish},
        {"Num Lock on, BackSpace", 0x8, previous},
        {"Num Lock on, Insert", 0x2d0000, none},
        {"Num Lock on, KP_Add", 0x2b, increase},
        {"Num Lock on, q", 0x71, quit},
        {"Num Lock on, Escape", 0x1b, quit},
        {"Num Lock on, Tab", 0x9, next},
    });
}

// GTK: characters and key symbols alike with the modifier state above bit
// 16 (Shift 1, Caps Lock 2, Ctrl 4, Num Lock 0x10); Esc, Enter and Tab as
// their control characters.
TEST(WaitCodes, Gtk)
{
    expectCommands({
        {"Escape", 0x1b, quit},
        {"q", 0x71, quit},
        {"Shift (the key itself)", 0xffe1, none},
        {"Q", 0x10051, quit},
        {"plus", 0x1002b, increase},
        {"equal", 0x3d, increase},
        {"minus", 0x2d, decrease},
        {"Return", 0xd, finish},
        {"KP_Enter", 0xff8d, finish},
        {"Tab", 0x9, next},
        {"BackSpace", 0xff08, previous},
        {"grave", 0x60, previous},
        {"asciitilde", 0x1007e, previous},
        {"f", 0x66, grid},
        {"F", 0x10046, grid},
        {"u", 0x75, up},
        {"U", 0x10055, up},
        {"d", 0x64, down},
        {"D", 0x10044, down},
        {"c", 0x63, reconnect},
        {"C", 0x10043, reconnect},
        {"KP_Add", 0xffab, increase},
        {"KP_Subtract", 0xffad, decrease},
        {"Shift+Tab", 0x1fe20, none},
        {"Shift+Return", 0x1000d, finish},
        {"Shift+BackSpace", 0x1ff08, previous},
        {"Shift+Escape", 0x1001b, quit},
        {"Ctrl (the key itself)", 0xffe3, none},
        {"Ctrl+q", 0x40071, none},
        {"Ctrl+f", 0x40066, none},
        {"Ctrl+c", 0x40063, none},
        {"Shift (the key itself)", 0x4ffe1, none},
        {"Ctrl+plus", 0x5002b, none},
        {"Ctrl+Return", 0x4000d, none},
        {"Ctrl+Tab", 0x40009, none},
        {"Insert", 0xff63, none},
        {"Delete", 0xffff, none},
        {"Home", 0xff50, none},
        {"End", 0xff57, none},
        {"Prior", 0xff55, none},
        {"Next", 0xff56, none},
        {"Left", 0xff51, none},
        {"Right", 0xff53, none},
        {"Up", 0xff52, none},
        {"Down", 0xff54, none},
        {"F1", 0xffbe, none},
        {"F5", 0xffc2, none},
        {"F12", 0xffc9, none},
        {"Menu", 0xff67, none},
        {"Select", 0xff60, none},
        {"AltGr (the key itself)", 0xfe03, none},
        {"Mode_switch", 0x80ff7e, none},
        {"XF86Search", 0x1008ff1b, none},
        {"XF86Launch3", 0x1008ff43, none},
        {"Shift+Insert", 0x1ff63, none},
        {"Shift+Delete", 0x1ffff, none},
        {"Shift+F1", 0x1ffbe, none},
        {"Shift+Left", 0x1ff51, none},
        {"Ctrl+Insert", 0x4ff63, none},
        {"Ctrl+Delete", 0x4ffff, none},
        {"Ctrl+F1", 0x4ffbe, none},
        {"Ctrl+Left", 0x4ff51, none},
        {"Ctrl+Home", 0x4ff50, none},
        {"Caps Lock (the key itself)", 0xffe5, none},
        {"Caps Lock on, q", 0x20051, quit},
        {"Caps Lock (the key itself)", 0x2ffe5, none},
        {"Caps Lock on, f", 0x20046, grid},
        {"Caps Lock on, Return", 0x2000d, finish},
        {"Caps Lock on, Tab", 0x20009, next},
        {"Caps Lock on, Insert", 0x2ff63, none},
        {"Caps Lock on, F1", 0x2ffbe, none},
        {"Caps Lock on, Escape", 0x2001b, quit},
        {"Num Lock (the key itself)", 0xff7f, none},
        {"Num Lock on, KP_Enter", 0x10ff8d, finish},
        {"Num Lock (the key itself)", 0x10ff7f, none},
        {"Num Lock on, Return", 0x10000d, finish},
        {"Num Lock on, BackSpace", 0x10ff08, previous},
        {"Num Lock on, Insert", 0x10ff63, none},
        {"Num Lock on, KP_Add", 0x10ffab, increase},
        {"Num Lock on, q", 0x100071, quit},
        {"Num Lock on, Escape", 0x10001b, quit},
        {"Num Lock on, Tab", 0x100009, next},
    });
}

}  // namespace
