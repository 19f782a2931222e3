#include "xInput.h"

#include <stdexcept>
#include <vector>

#include "childProcess.h"

namespace {

// Each xdotool run ends only after the X server has taken its events (it
// closes its connection, which waits for the server), so events sent one run
// after another arrive in that order.
void xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const int code = runCommand(argv, 10);
    if (code != 0) {
        std::string line;
        for (const std::string& a : argv)
            line += a + " ";
        throw std::runtime_error("failed (" + std::to_string(code) + "): " + line);
    }
}

}  // namespace

void pointAt(Window window, cv::Point at)
{
    xdotool({"mousemove", "--window", std::to_string(window), std::to_string(at.x), std::to_string(at.y)});
}

void pointAtScreen(cv::Point at)
{
    xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
}

void pressLeftButton()
{
    xdotool({"mousedown", "1"});
}

void releaseLeftButton()
{
    xdotool({"mouseup", "1"});
}

void typeKey(const std::string& keySymbol)
{
    xdotool({"key", keySymbol});
}
