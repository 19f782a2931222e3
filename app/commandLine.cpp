/*
 * Turns the program's arguments into a commandLine and that record into printed text and an exit
 * code. readCommandLine prints nothing: it notes what was asked, or the first thing wrong, and
 * leaves it to answerCommandLine to speak and to tell main whether to end. The option names stand
 * in the parser, in usageLine and in optionsText, so a new option needs a change in all three.
 */
#include "app/commandLine.h"

#include <iostream>

#include "app/helpText.h"
#include "link/socketPlatform.h"

const char* const usageLine = "Usage: poselingJD [--host ADDRESS] [--port N] [--poses FILE] [--version] [--help]";

namespace {

// A port in decimal digits alone, 1 to 65535.
bool readPort(const std::string& text, int& port)
{
    // The cap of five digits keeps the value at 99999 or below, so stoi can neither overflow nor
    // throw; the digit test refuses signs and spaces. Leading zeros pass within the cap: 00080
    // reads as 80.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int value = std::stoi(text);
    // 0 and 65536 to 99999 still get this far; port keeps its old value when they are refused.
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

}  // namespace

commandLine readCommandLine(int argc, const char* const* argv)
{
    commandLine options;
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        std::string value;
        bool valueGiven = false;
        const std::size_t equals = name.find('=');
        // The split is at the first equals sign, so --poses=a=b gives the value a=b. --port= gives
        // an empty value that counts as given, so the next argument is not taken in its place.
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            // The value is copied out before the name is cut short, which would drop it.
            value = name.substr(equals + 1);
            name.resize(equals);
            valueGiven = true;
        }

        if (name == "--help" || name == "--version") {
            if (valueGiven) {
                options.problem = "poselingJD: " + name + " takes no value: " + argv[i];
                return options;
            }
            (name == "--help" ? options.help : options.version) = true;
            // The reading goes on after a flag, so a bad option behind --help still sets problem.
            continue;
        }
        if (name != "--host" && name != "--port" && name != "--poses") {
            options.problem = "poselingJD: unknown option: " + std::string(argv[i]);
            return options;
        }
        if (!valueGiven) {
            if (i + 1 >= argc) {
                options.problem = "poselingJD: " + name + " needs a value";
                return options;
            }
            // The next argument is taken as it stands, even one that looks like an option: --poses
            // --help names a file called --help.
            value = argv[++i];
        }

        // A good port is stored by readPort inside its own condition, which is then false, and no
        // later branch matches.
        if (name == "--host" && isHostAddress(value)) {
            options.host = value;
        } else if (name == "--host") {
            options.problem = "poselingJD: bad value for --host: " + value +
                              " (an IPv4 or IPv6 address, or localhost; no name is looked up)";
            return options;
        } else if (name == "--port" && !readPort(value, options.port)) {
            options.problem = "poselingJD: bad value for --port: " + value + " (a port is 1 to 65535)";
            return options;
        } else if (name == "--poses" && value.empty()) {
            options.problem = "poselingJD: bad value for --poses: the file's name is empty";
            return options;
        } else if (name == "--poses") {
            options.posesFile = value;
        }
    }
    return options;
}

std::string optionsText(const std::string& defaultPosesFile)
{
    const std::string posesPlace =
        defaultPosesFile.empty() ? "no default here: name one" : "default " + defaultPosesFile;
    return std::string(usageLine) +
           "\n"
           "\n"
           "Options:\n"
           "  --host ADDRESS  the script server's address: an IPv4 or IPv6 address, or localhost\n"
           "                  (default 127.0.0.1, this machine)\n"
           "  --port N        the script server's port (default 8080)\n"
           "  --poses FILE    the file that keeps the poses S stores and 1 to 9 recall\n"
           "                  (" +
           posesPlace +
           ")\n"
           "  --version       prints the version and ends\n"
           "  --help          prints this text and ends\n";
}

int answerCommandLine(const commandLine& options, const std::string& defaultPosesFile)
{
    // The order of the tests settles mixed requests: a problem wins over --help, and --help over
    // --version.
    if (!options.problem.empty()) {
        std::cerr << options.problem << '\n' << usageLine << std::endl;
        return 2;
    }
    if (options.help) {
        printHelpText();
        printKeysLine();
        std::cout << '\n' << optionsText(defaultPosesFile) << std::flush;
        return 0;
    }
    if (options.version) {
        std::cout << "Poseling JD " << POSELING_VERSION << std::endl;
        return 0;
    }
    return -1;
}
