/*
 * Keeps one choice of program, simulator and window backend for the whole process and derives from
 * it how children are started and what the tests expect of them. chooseProgramUnderTest fills that
 * choice from the command line and sets wine's environment, so it has to run before anything that
 * reads underTest. Whether wine is needed is decided path by path from the .exe ending, while line
 * ends and the time to end go by the backend.
 */
#include "programUnderTest.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "childProcess.h"

namespace {

// A variable that is set but empty counts as unset, so the fallback applies to both.
std::string environmentOr(const char* name, const std::string& otherwise)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : otherwise;
}

// The backend of a --backend value; none for a name it does not know.
std::optional<windowBackend> backendNamed(const std::string& name)
{
    if (name == "qt")
        return windowBackend::qt;
    if (name == "gtk")
        return windowBackend::gtk;
    if (name == "win32")
        return windowBackend::win32;
    return std::nullopt;
}

bool isWindowsProgram(const std::string& path)
{
    // The size test comes first because size() - 4 would wrap on a shorter path. The match is case
    // sensitive: "a.exe" passes, "a.EXE" does not.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
}

bool executable(const std::string& path)
{
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

// wine64 or wine on PATH, or where Debian's wine64 package puts it.
std::string wineProgram()
{
    // The search runs once, on the first call; a later change of PATH has no effect.
    static const std::string found = [] {
        std::string path = environmentOr("PATH", "/usr/bin:/bin");
        for (const char* name : {"wine64", "wine"}) {
            std::size_t start = 0;
            // With "/usr/bin:/bin" the first round takes "/usr/bin" (colon at 8) and the second
            // starts at 9 and takes "/bin". The names are the outer loop, so a wine64 anywhere on
            // PATH goes before a wine.
            while (start <= path.size()) {
                const std::size_t colon = path.find(':', start);
                const std::string dir =
                    path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
                if (executable(dir + "/" + name))
                    return dir + "/" + name;
                if (colon == std::string::npos)
                    break;
                start = colon + 1;
            }
        }
        for (const char* candidate : {"/usr/lib/wine/wine64", "/usr/lib64/wine/wine64"})
            if (executable(candidate))
                return std::string(candidate);
        return std::string("wine64");
    }();
    return found;
}

// The wine server that belongs to that wine.
std::string wineServer()
{
    const std::string given = environmentOr("WINESERVER", "");
    if (!given.empty())
        return given;
    // "/usr/bin/wine64" gives "/usr/bin/". For a bare name rfind returns npos, the + 1 wraps to 0
    // and dir is empty.
    const std::string dir = wineProgram().substr(0, wineProgram().rfind('/') + 1);
    for (const char* name : {"wineserver64", "wineserver"})
        if (executable(dir + name))
            return dir + name;
    return "wineserver";
}

programUnderTest& chosen()
{
    static programUnderTest p{PROGRAM_PATH, SIMULATOR_PATH, windowBackend::qt};
    return p;
}

}  // namespace

std::string chooseProgramUnderTest(int& argc, char** argv)
{
    programUnderTest& p = chosen();
    // Arguments that stay are moved down over those taken out: from {test, --backend, gtk,
    // --other} remain {test, --other} and kept is 2. kept never passes i, so no unread argument is
    // overwritten.
    int kept = 1;
    for (int i = 1; i < argc; i++) {
        const std::string option = argv[i];
        const bool ours =
            option == "--program" || option == "--simulator" || option == "--backend" || option == "--wine-prefix";
        if (!ours) {
            argv[kept++] = argv[i];
            continue;
        }
        if (i + 1 >= argc)
            return option + " needs a value";
        const std::string value = argv[++i];
        if (option == "--program")
            p.program = value;
        else if (option == "--simulator")
            p.simulator = value;
        else if (option == "--wine-prefix")
            setenv("WINEPREFIX", value.c_str(), 1);
        else if (const auto backend = backendNamed(value))
            p.backend = *backend;
        else
            return "unknown backend " + value;
    }
    argc = kept;
    argv[argc] = nullptr;
    // Done after the loop because the options may come in any order. The children inherit these
    // variables; a WINESERVER already set is kept, since wineServer returns it first.
    if (isWindowsProgram(p.program) || isWindowsProgram(p.simulator)) {
        // Console programs under wine: no debug chatter, no offer to install
        // wine's .NET and HTML engines into a new prefix.
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        setenv("WINESERVER", wineServer().c_str(), 1);
    }
    return "";
}

const programUnderTest& underTest()
{
    return chosen();
}

std::vector<std::string> commandFor(const std::string& path, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv;
    if (isWindowsProgram(path))
        argv.push_back(wineProgram());
    argv.push_back(path);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

std::string fileForProgram(const std::string& path)
{
    return isWindowsProgram(underTest().program) ? "Z:" + path : path;
}

void endWinePrograms()
{
    if (!isWindowsProgram(underTest().program) && !isWindowsProgram(underTest().simulator))
        return;
    // The first call kills the server with its programs, the second waits until it is gone.
    runCommand({wineServer(), "-k"}, 10);
    runCommand({wineServer(), "-w"}, 10);
}

std::string consoleText(const std::string& lines)
{
    // Only for the Win32 backend does "a\nb\n" become "a\r\nb\r\n".
    if (underTest().backend != windowBackend::win32)
        return lines;
    std::string text;
    for (const char c : lines) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return text;
}

double secondsToEnd()
{
    // Under wine a program takes a few seconds to wind down after its last window.
    return underTest().backend == windowBackend::win32 ? 15 : 5;
}
