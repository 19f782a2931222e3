// scriptServerSim: a script server on 127.0.0.1 that stands in for
// EZ-Builder's "TCP Script Server Raw" plug-in and its robot, so that the
// remote panel can be seen at work, and tested, with no robot at all.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "link/printableText.h"
#include "link/socketPlatform.h"
#include "tools/scriptServerSim/answerSending.h"
#include "tools/scriptServerSim/servoScript.h"
#include "tools/scriptServerSim/simOptions.h"
#include "tools/scriptServerSim/stopRequest.h"
#include "tools/support/lineServing.h"

volatile std::sig_atomic_t stopRequested = 0;

namespace {

// Bytes of one received line that are kept; the rest of a longer one is dropped.
constexpr std::size_t lineLimit = 8192;

extern "C" void onStopSignal(int)
{
    stopRequested = 1;
}

void note(const std::string& text)
{
    std::cerr << "scriptServerSim: " << text << std::endl;
}

// What a web server on the port answers a line that is no request of its
// own, before it closes the connection.
const char* const httpAnswer =
    "HTTP/1.0 400 Bad Request\r\n"
    "Content-Type: text/plain\r\n"
    "Connection: close\r\n"
    "\r\n"
    "Bad request\r\n";

// --stall-after: the connection stays open, and nothing more is read from
// it, until Ctrl-C.
void stall()
{
    note("reading no more from this client (--stall-after)");
    while (!stopRequested)
        pauseMilliseconds(100);
}

// Prints and answers one line. False when the connection is to be closed.
bool handleLine(socketHandle client, const std::string& line, bool overLong, long& answered)
{
    if (!simQuiet)
        std::cout << printableText(line) << (overLong ? "... (line too long, rest dropped)" : "") << std::endl;
    if (simStallAfter >= 0 && answered >= simStallAfter) {
        stall();
        return false;
    }
    if (simHttp) {
        sendAll(client, httpAnswer, std::strlen(httpAnswer));
        return false;
    }
    if (simSilent)
        return true;
    std::string answer;
    if (simError)
        answer = "Error on line 1: the simulator answers every line with an error (--error)";
    else if (overLong)
        answer = "Error on line 1: line too long";
    else
        answer = runScriptLine(line);
    if (!sendAnswer(client, answer))
        return false;
    answered++;
    return simCloseAfter < 0 || answered < simCloseAfter;
}

// Serves one client until it leaves, the options close the connection, or
// Ctrl-C, which it looks at every 100 ms while it waits.
void serveClient(socketHandle client)
{
    if (simCloseAfter == 0)
        return;
    long answered = 0;
    serveLines(
        client, lineLimit, 100, [] { return stopRequested != 0; },
        [&](const std::string& line, bool overLong) { return handleLine(client, line, overLong, answered); });
}

}  // namespace

int main(int argc, char** argv)
{
    initServoPositions();
    const int exitCode = readSimOptions(argc, argv);
    if (exitCode >= 0)
        return exitCode;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    startSocketLibrary();
    const socketHandle listener = listenLoopback(simPort);
    const std::string address = "127.0.0.1:" + std::to_string(simPort);
    if (listener == noSocket) {
        note("cannot listen on " + address + " (is another server there?)");
        stopSocketLibrary();
        return 1;
    }
    if (simStallAfter >= 0)
        limitSocketBuffers(listener, 0, 2048);
    note("listening on " + address + "; Ctrl-C stops");

    long served = 0;
    while (!stopRequested && (simClients < 0 || served < simClients)) {
        const int ready = waitReadable(listener, 100);
        if (ready < 0) {
            note("waiting for clients failed");
            break;
        }
        if (ready == 0)
            continue;
        const socketHandle client = acceptConnection(listener);
        if (client == noSocket)
            continue;
        note("client connected");
        serveClient(client);
        closeSocket(client);
        served++;
        note("client left");
    }

    closeSocket(listener);
    stopSocketLibrary();
    note("stopped");
    return 0;
}
