/*
 * Starts programs with posix_spawnp and follows them by polling waitpid. startProcess fills in a
 * childProcess, which waitForExit and stopProcess then update. Once waitpid has reported the end,
 * the system may give the same process id to another program, so exited is set at once and keeps
 * later calls from waiting for or signalling that id.
 */
#include "childProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

childProcess startProcess(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath,
                          const std::vector<int>& keepOpen)
{
    childProcess child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Reading standard input gives end of file at once, so a child cannot wait for the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.empty() ? "/dev/null" : outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.empty() ? "/dev/null" : errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (const int fd : keepOpen) {
        // Cleared close-on-exec in the child only: dup2 onto itself does that.
        posix_spawn_file_actions_adddup2(&actions, fd, fd);
    }
    // A process group of its own, so that a key press on the test's terminal
    // never reaches it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    // These pointers lead into argv's own strings, so argv must outlive the spawn call, and it
    // needs at least one entry for args[0]. The null pointer marks the end of the list.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns an error number and may leave pid with any value on failure, so -1 is
    // set again.
    if (posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    child.pid = pid;
    return child;
}

bool waitForExit(childProcess& child, double seconds)
{
    // A child that never started counts as ended; its exitCode stays -1.
    if (child.pid < 0 || child.exited)
        return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) {
            child.exited = true;
            // An exit with status 3 gives 3; an end by SIGKILL, signal 9, gives 137.
            child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        if (done < 0) {  // not our child any more: nothing left to wait for
            child.exited = true;
            return true;
        }
        // Tested after waitpid, so even with seconds at 0 the child is looked at once.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void stopProcess(childProcess& child, int signal)
{
    if (child.pid < 0 || child.exited)
        return;
    kill(child.pid, signal);
    // Each wait lasts at most 5 seconds, so a stubborn child holds the caller for about 10. The
    // second wait also collects the killed child, which would otherwise remain as a zombie.
    if (!waitForExit(child, 5)) {
        kill(child.pid, SIGKILL);
        waitForExit(child, 5);
    }
}

int runCommand(const std::vector<std::string>& argv, double seconds)
{
    childProcess child = startProcess(argv, "", "");
    if (child.pid < 0)
        return -1;
    if (!waitForExit(child, seconds)) {
        stopProcess(child, SIGKILL);
        return -1;
    }
    return child.exitCode;
}

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened gives an empty string, just as an empty file does.
    text << in.rdbuf();
    return text.str();
}
