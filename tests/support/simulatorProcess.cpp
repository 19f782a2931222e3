#include "tests/support/simulatorProcess.h"

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
#endif

namespace {

// The command line that runs the program at path with the arguments.
std::string commandLine(std::string path, const std::string& arguments)
{
#ifdef _WIN32
    // Cross-built and run under wine, the path is the build machine's: wine
    // shows that machine's root as drive Z.
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    // cmd.exe drops the first and the last quote of the line it runs.
    return "\"\"" + path + "\" " + arguments + "\"";
#else
    return "\"" + path + "\" " + arguments;
#endif
}

}  // namespace

FILE* runSimulator(const std::string& path, const std::string& arguments)
{
    return popen(commandLine(path, arguments).c_str(), "r");
}

FILE* startSimulator(const std::string& path, const std::string& options)
{
    FILE* simulator = runSimulator(path, "--clients 1 " + options + " 2>&1");
    if (simulator == nullptr)
        return nullptr;
    std::string line;
    while (readSimulatorLine(simulator, line))
        if (line.find("listening on ") != std::string::npos)
            return simulator;
    pclose(simulator);
    return nullptr;
}

bool readSimulatorLine(FILE* simulator, std::string& line)
{
    line.clear();
    int c;
    while ((c = std::fgetc(simulator)) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return c != EOF || !line.empty();
}

std::string finishSimulator(FILE*& simulator, int& status)
{
    std::string all, line;
    while (readSimulatorLine(simulator, line))
        all += line + "\n";
    status = pclose(simulator);
    simulator = nullptr;
    return all;
}
