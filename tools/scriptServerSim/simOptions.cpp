/*
 * Turns the command line into the process-wide settings. readSimOptions walks the arguments once
 * from left to right: switches set a bool through a pointer, the other options take the next
 * argument as their value and check it with readNumber, isHostAddress or one of the position
 * readers. Those write to servoPosition directly, so initServoPositions has to run earlier or it
 * would overwrite them. As options apply in order, a later value replaces an earlier one for the
 * same setting. The first bad option ends the walk through badOption.
 */
#include "tools/scriptServerSim/simOptions.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "link/socketPlatform.h"
#include "tools/scriptServerSim/servoScript.h"

// The defaults are repeated in helpText; a change to the address, port or seed has to be made
// there as well.
std::string simHost = "127.0.0.1";
int simPort = 8080;
long simClients = -1;
bool simQuiet = false;
bool simMove = false;
int simDelay = 0;
bool simPieces = false;
bool simBytewise = false;
bool simSilent = false;
bool simError = false;
// 0 is a real request here, to close at once, so -1 stands for off; simLong and simGarbage can use
// 0 for that.
long simCloseAfter = -1;
bool simCut = false;
bool simNoLineEnd = false;
long simLong = 0;
long simGarbage = 0;
unsigned simSeed = 1;
long simStallAfter = -1;
bool simHttp = false;

namespace {

const char* const helpText =
    "Usage: scriptServerSim [options]\n"
    "\n"
    "A stand-in for EZ-Builder's \"TCP Script Server Raw\" plug-in. It listens on\n"
    "127.0.0.1 (or the address of --host), serves one client after another, and\n"
    "keeps the positions of the 24 servo ports d0-d23 (at start those of the\n"
    "figure's start pose). Each line it receives is printed on standard output;\n"
    "its own notes go to standard error.\n"
    "It understands, one command a line, ended by CR LF (or LF), and answers each\n"
    "with one line ended by CR LF, as the plug-in does:\n"
    "  GetServo(dN) terms joined with +\",\"+   answered with the positions, joined by commas\n"
    "  Servo(dN,P)                           sets dN to P (0-180), answered with an empty\n"
    "                                        line (CR LF alone)\n"
    "Any other line is answered with a line that begins with \"Error\".\n"
    "Ctrl-C stops it.\n"
    "\n"
    "Options:\n"
    "  --host ADDRESS    listen on ADDRESS: an IPv4 or IPv6 address of this machine,\n"
    "                    or localhost (default 127.0.0.1)\n"
    "  --port N          listen on port N (default 8080)\n"
    "  --position dN=P   start servo dN at position P (any 32-bit value; repeatable)\n"
    "  --positions LIST  start positions of d0, d1, ... as comma-separated numbers\n"
    "  --move            a few servos (d0, d3, d7, d13) sweep slowly on their own;\n"
    "                    a Servo command to one of them stops its sweep, and it\n"
    "                    holds the position it was given, as a real servo would\n"
    "  --clients N       stop after serving N clients\n"
    "  --quiet           do not print the lines received\n"
    "  --help            show this text\n"
    "\n"
    "Misbehaving on purpose (for tests):\n"
    "  --delay MS        wait MS milliseconds before each answer\n"
    "  --pieces          send each answer in two pieces, 50 ms apart\n"
    "  --bytewise        send each answer one byte at a time\n"
    "  --silent          never answer\n"
    "  --error           answer every line with an error line\n"
    "  --close-after N   close the connection after answering N lines (0: at once)\n"
    "  --cut             close the connection halfway through each answer\n"
    "  --no-line-end     send answers without their CR LF\n"
    "  --long N          pad each answer with 'x' to N bytes before its CR LF\n"
    "  --garbage N       answer each line with N random bytes instead\n"
    "  --seed S          seed of the random bytes (default 1)\n"
    "  --stall-after N   after answering N lines, read nothing more from that\n"
    "                    connection and keep it open (small receive buffers, so\n"
    "                    that a client's sends soon find them full)\n"
    "  --http            answer the first line like a web server (\"HTTP/1.0 400\n"
    "                    Bad Request\"), then close the connection\n";

bool readNumber(const char* text, long low, long high, long& value)
{
    // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // The first test catches an empty or non-numeric text, the second anything after the digits,
    // as in 80x. The errno test matters where long has 32 bits: 3000000000 comes back as
    // 2147483647, which is within the bounds of a position.
    if (end == text || *end != '\0' || errno == ERANGE || v < low || v > high)
        return false;
    // Written only on success, so simClients, simCloseAfter and the others that are read into
    // directly keep their earlier value after a refusal.
    value = v;
    return true;
}

// "dN=P" or "N=P".
bool readOnePosition(const char* text)
{
    const char* p = text[0] == 'd' ? text + 1 : text;
    const char* equals = std::strchr(p, '=');
    if (equals == nullptr)
        return false;
    // readNumber wants its text to end with the number, so the port is copied out: d3=90 gives
    // "3", while the position already runs to the end of the text.
    const std::string port(p, equals);
    long n, position;
    // The port's bounds keep the table index valid; the position may be any 32-bit value, beyond
    // the 0 to 180 that Servo takes.
    if (!readNumber(port.c_str(), 0, servoPortCount - 1, n) || !readNumber(equals + 1, INT32_MIN, INT32_MAX, position))
        return false;
    servoPosition[n] = static_cast<int>(position);
    return true;
}

bool readPositionList(const char* text)
{
    std::string list(text);
    std::size_t start = 0;
    // 90,45 sets d0 and d1 and leaves the other ports as they were. Values are stored as they are
    // read, so a bad third field still leaves the first two changed; an empty field, as after a
    // trailing comma, is bad.
    for (int port = 0; port < servoPortCount; port++) {
        const std::size_t comma = list.find(',', start);
        const std::string field = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        long position;
        if (!readNumber(field.c_str(), INT32_MIN, INT32_MAX, position))
            return false;
        servoPosition[port] = static_cast<int>(position);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
    return false;  // more than 24 positions
}

int badOption(const std::string& what)
{
    std::cerr << "scriptServerSim: " << what << " (see --help)" << std::endl;
    return 2;
}

}  // namespace

int readSimOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << helpText << std::flush;
            // An exit code too, so the caller has to compare with -1 and not test for zero.
            return 0;
        }
        bool* flag = option == "--quiet"         ? &simQuiet
                     : option == "--move"        ? &simMove
                     : option == "--pieces"      ? &simPieces
                     : option == "--bytewise"    ? &simBytewise
                     : option == "--silent"      ? &simSilent
                     : option == "--error"       ? &simError
                     : option == "--cut"         ? &simCut
                     : option == "--no-line-end" ? &simNoLineEnd
                     : option == "--http"        ? &simHttp
                                                 : nullptr;
        if (flag != nullptr) {
            *flag = true;
            continue;
        }
        // A last argument that is no switch ends here, whether it is misspelt or lacks its value;
        // the message covers both.
        if (i + 1 >= argc)
            return badOption("unknown option or missing value: " + option);
        const char* value = argv[++i];
        long n = 0;
        bool good = true;
        if (option == "--host") {
            good = isHostAddress(value);
            simHost = value;
        } else if (option == "--port") {
            good = readNumber(value, 1, 65535, n);
            // n carries the long into an int setting, and the bounds make the cast exact. After a
            // refusal n is still 0 and lands in simPort, so the settings are not to be used once 2
            // has been returned.
            simPort = static_cast<int>(n);
        } else if (option == "--clients") {
            good = readNumber(value, 1, 1000000000L, simClients);
        } else if (option == "--delay") {
            good = readNumber(value, 0, 3600000L, n);
            simDelay = static_cast<int>(n);
        } else if (option == "--close-after") {
            good = readNumber(value, 0, 1000000000L, simCloseAfter);
        } else if (option == "--stall-after") {
            good = readNumber(value, 0, 1000000000L, simStallAfter);
        } else if (option == "--long") {
            // 1L << 30 is 1073741824, which fits a long of 32 bits too.
            good = readNumber(value, 0, 1L << 30, simLong);
        } else if (option == "--garbage") {
            good = readNumber(value, 0, 1L << 30, simGarbage);
        } else if (option == "--seed") {
            good = readNumber(value, 0, 0x7fffffffL, n);
            simSeed = static_cast<unsigned>(n);
        } else if (option == "--position") {
            good = readOnePosition(value);
        } else if (option == "--positions") {
            good = readPositionList(value);
        } else {
            return badOption("unknown option: " + option);
        }
        if (!good)
            return badOption("bad value for " + option + ": " + value);
    }
    return -1;
}
