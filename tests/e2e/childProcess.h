// Programs that the end-to-end tests start: the program under test, the
// script-server simulator, the virtual X server and xdotool. Each is started
// with its standard output and error in files, and ended by its own process id.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct childProcess {
    pid_t pid = -1;
    bool exited = false;
    int exitCode = -1;  // the exit status, or 128 + the signal that ended it
};

// Starts argv[0] (looked up in PATH when it has no slash) with the given arguments; standard output and error go to
// the files (created or truncated; an empty path means /dev/null). The child
// keeps the file descriptors listed in keepOpen. pid is -1 when it cannot start.
childProcess startProcess(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath,
                          const std::vector<int>& keepOpen = {});

// Waits at most seconds for the child to end; true when it has ended.
bool waitForExit(childProcess& child, double seconds);

// Sends the signal, waits a little, and ends the child with SIGKILL when it
// is still there. Does nothing to a child that has ended.
void stopProcess(childProcess& child, int signal);

// Runs a short command to its end (killed after seconds); its exit code, or
// -1 when it could not start or had to be killed.
int runCommand(const std::vector<std::string>& argv, double seconds);

std::string readWholeFile(const std::string& path);
