// The key codes that each window backend really reports, taken from a
// running window (tools/keyProbe/recordKeys.sh), and the command that each
// leads to: every command key acts, the keypad's Enter, + and - act as their
// twins, and no other key does, whatever modifier or lock is held. The tables
// are in waitCodes/: a key with modifiers may report several codes (the
// modifier's own first); keys that a backend swallows report none and have
// no line.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "interaction/keyCommands.h"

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

// The command that a code from the key wait leads to, by the dispatch's table.
Command commandOf(int code, highguiBackend backend)
{
    const int key = keyFromWaitCode(code, backend);
    if (key == -1)
        return none;
    switch (key & 0xff) {
        case escapeKey:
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
        case 'z':
        case 'Z':
            return undo;
        case 'y':
        case 'Y':
            return redo;
        case 'm':
        case 'M':
            return mirror;
        case 's':
        case 'S':
            return store;
        case 'e':
        case 'E':
            return script;
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return recall;
        default:
            return none;
    }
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
    std::ifstream table(path);
    ASSERT_TRUE(table) << "cannot read " << path;
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string key, code, command;
        std::getline(fields, key, '|');
        std::getline(fields, code, '|');
        std::getline(fields, command);
        command.erase(0, command.find_first_not_of(' '));
        ASSERT_EQ(commands.count(command), 1u) << "no command " << command << " in " << line;
        EXPECT_EQ(commandOf(static_cast<int>(std::stoul(code, nullptr, 16)), codes), commands.at(command))
            << backend << ": " << line;
        rows++;
    }
    EXPECT_GT(rows, 50) << path;
}

// Qt on X11 (Debian's OpenCV): characters as ASCII, other keys by key symbol;
// Ctrl with a letter is kept for the toolkit's zoom and reports nothing.
TEST(WaitCodes, Qt)
{
    expectCommandsOf("qt", highguiBackend::qt);
}

// GTK: characters and key symbols alike with the modifier state above bit
// 16 (Shift 1, Caps Lock 2, Ctrl 4, Num Lock 0x10, the left button 0x100,
// the second layout group 0x2000); Esc, Enter and Tab as their control
// characters.
TEST(WaitCodes, Gtk)
{
    expectCommandsOf("gtk", highguiBackend::gtk);
}

// Win32: characters as typed (Ctrl with a letter gives its control
// character: Ctrl+H is Backspace's), other keys as the Windows key number
// above bit 16.
TEST(WaitCodes, Win32)
{
    expectCommandsOf("win32", highguiBackend::win32);
}

}  // namespace
