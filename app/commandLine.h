// The program's command line: the options that choose the script server and
// the poses file, --help and --version.
#pragma once

#include <string>

// What the command line asks for.
struct commandLine {
    bool help = false;     // --help: print the help text and the options, then end
    bool version = false;  // --version: print the version, then end
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string posesFile;  // empty: the poses file's default place
    std::string problem;    // the line that names what is wrong, or empty when all is sound
};

// Reads the arguments after the program's name. An option's value follows it
// as the next argument or after an equals sign (--port 8081, --port=8081); a
// later option of the same name wins. The first argument that is not sound
// ends the reading and sets problem.
commandLine readCommandLine(int argc, const char* const* argv);

// "Usage: poselingJD [options...]", printed after a problem and by --help.
extern const char* const usageLine;

// The options, one a line, for --help; the poses file's line names
// defaultPosesFile (or says that there is none).
std::string optionsText(const std::string& defaultPosesFile);

// What main does with the command line before anything else: prints the
// problem and the usage on standard error (2), the help text, the line of
// the keys beyond it and the options (0), or the version (0), and gives the
// exit code; -1 when the program is to run.
int answerCommandLine(const commandLine& options, const std::string& defaultPosesFile);
