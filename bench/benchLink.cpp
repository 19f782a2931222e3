#include "benchLink.h"

#include <iostream>
#include <sstream>

#include "figure/jointTables.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"

const char* const noServerAnswers = "no script server answers on 127.0.0.1:8080 (start tools/scriptServerSim)";

namespace {

constexpr int warmUpExchanges = 50;

// The link prints its status lines; the benchmarks' own output stays clean.
struct QuietOutput {
    std::ostringstream sink;
    std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
    ~QuietOutput() { std::cout.rdbuf(saved); }
};

}  // namespace

bool benchLinkReady()
{
    static bool connected = false;
    if (connected && scriptSocket != noSocket) {
        linkUp = true;  // a stand-alone benchmark may have taken it down; the connection stays
    } else {
        QuietOutput quiet;
        connectLink();
        connected = linkUp;
        for (int i = 0; i < warmUpExchanges && linkUp; i++)
            readAllServos();
    }
    // An angle far outside every limit in the first servo slot shows whether
    // the answers arrive.
    constexpr int probedPort = 0;
    constexpr int unanswered = -1000;
    const int kept = jointAngle[probedPort];
    jointAngle[probedPort] = unanswered;
    readAllServos();
    const bool answered = linkUp && jointAngle[probedPort] != unanswered;
    if (!answered)
        jointAngle[probedPort] = kept;
    return answered;
}
