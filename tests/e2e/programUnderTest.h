// Which build of the program the end-to-end suite drives, and how it is
// started: a Linux program with Qt or GTK windows runs as it is, a Windows
// program (an .exe, with Win32 windows) runs under wine on the same display.
// The same checks run against each; where the window backends differ in a
// way the user does not see (the console's line ends, the events a toolkit
// adds), the suite asks here.
//
// The test program's command line chooses: --program PATH and --simulator
// PATH (the simulator to pair with it: the Windows one for the Windows
// program), --backend qt, gtk or win32, and --wine-prefix DIR for Windows
// programs. Without them, the Qt program and the simulator of this build.
#pragma once

#include <string>
#include <vector>

enum class windowBackend { qt, gtk, win32 };

struct programUnderTest {
    std::string program;
    std::string simulator;
    windowBackend backend = windowBackend::qt;
};

// Takes the options above out of argv (before GoogleTest reads the rest);
// empty when they are sound, else what is wrong.
std::string chooseProgramUnderTest(int& argc, char** argv);
const programUnderTest& underTest();

// The command line that starts the program at path (through wine for an .exe).
std::vector<std::string> commandFor(const std::string& path, const std::vector<std::string>& arguments = {});
// A file of this machine as the program under test names it: a Windows
// program under wine sees this machine's root as drive Z.
std::string fileForProgram(const std::string& path);
// Ends every Windows program still running under the wine prefix in use, and
// its wine server, so that nothing of one test outlives it.
void endWinePrograms();

// Lines as the program writes them to the console: a Windows program's C
// library ends each with CR LF.
std::string consoleText(const std::string& lines);
// How long a program takes at most to end after a quit key or a close.
double secondsToEnd();
