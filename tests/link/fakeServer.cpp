#include "tests/link/fakeServer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/socketHeaders.h"
#include "link/socketPlatform.h"
#include "tests/support/loopbackServer.h"

std::vector<std::string> fakeServerEvents;

namespace {

// No step of a test waits longer than this for its client.
constexpr int patience = 5000;

std::vector<fakeStep> script;  // the steps of the server running
std::size_t nextStep = 0;
socketHandle client = noSocket;  // the connection being served
std::string received;
std::size_t linesTaken = 0;

std::mutex goMutex;  // guards the two below
std::condition_variable goSignal;
bool goGiven = false;

void waitForGo()
{
    std::unique_lock<std::mutex> lock(goMutex);
    goSignal.wait_for(lock, std::chrono::milliseconds(patience), [] { return goGiven; });
    goGiven = false;
}

std::size_t lineEnds()
{
    std::size_t count = 0;
    for (std::size_t at = received.find("\r\n"); at != std::string::npos; at = received.find("\r\n", at + 2))
        count++;
    return count;
}

// Receives once (waiting at most milliseconds); false when the client has
// left or the wait ran out.
bool receiveSome(int milliseconds)
{
    if (client == noSocket)
        return false;
    if (waitReadable(client, milliseconds) != 1) {
        fakeServerEvents.push_back("timeout");
        return false;
    }
    char buffer[4096];
    const long n = receiveBytes(client, buffer, sizeof buffer);
    if (n <= 0) {
        fakeServerEvents.push_back("eof");
        closeSocket(client);
        client = noSocket;
        return false;
    }
    received.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// Runs the steps from the next one on with this connection, up to acceptNext
// (then the next client takes the steps after it) or the last step; then
// receives until the client leaves. False when no client is to follow.
bool runSteps(socketHandle& connection)
{
    client = connection;
    fakeServerEvents.push_back("accept");
    linesTaken = lineEnds();  // readLine waits for lines of this connection
    bool acceptsNext = false;
    while (nextStep < script.size() && !acceptsNext) {
        const fakeStep& step = script[nextStep++];
        switch (step.action) {
            case fakeAction::readLine:
                while (lineEnds() <= linesTaken && receiveSome(patience)) {
                }
                linesTaken++;
                break;
            case fakeAction::sendBytes:
                if (client != noSocket)
                    sendBytes(client, step.bytes.data(), step.bytes.size());
                break;
            case fakeAction::sendUrgent:
                if (client != noSocket)
                    send(client, step.bytes.data(), static_cast<socketByteCount>(step.bytes.size()), MSG_OOB);
                break;
            case fakeAction::pause:
                std::this_thread::sleep_for(std::chrono::milliseconds(step.milliseconds));
                break;
            case fakeAction::awaitGo:
                waitForGo();
                break;
            case fakeAction::closeClient:
                if (client != noSocket) {
                    closeSocket(client);
                    client = noSocket;
                    fakeServerEvents.push_back("close");
                }
                break;
            case fakeAction::acceptNext:
                acceptsNext = true;
                break;
        }
    }
    while (receiveSome(patience)) {
    }
    connection = client;  // noSocket once closed here
    return acceptsNext;
}

}  // namespace

fakeStep readLine()
{
    return {fakeAction::readLine, "", 0};
}
fakeStep sendText(const std::string& bytes)
{
    return {fakeAction::sendBytes, bytes, 0};
}
fakeStep sendUrgentText(const std::string& bytes)
{
    return {fakeAction::sendUrgent, bytes, 0};
}
fakeStep pauseFor(int milliseconds)
{
    return {fakeAction::pause, "", milliseconds};
}
fakeStep awaitGo()
{
    return {fakeAction::awaitGo, "", 0};
}
fakeStep closeClient()
{
    return {fakeAction::closeClient, "", 0};
}
fakeStep acceptNext()
{
    return {fakeAction::acceptNext, "", 0};
}

void letFakeServerGo()
{
    std::lock_guard<std::mutex> lock(goMutex);
    goGiven = true;
    goSignal.notify_all();
}

bool startFakeServer(std::vector<fakeStep> steps)
{
    {
        std::lock_guard<std::mutex> lock(goMutex);
        goGiven = false;
    }
    script = std::move(steps);
    nextStep = 0;
    received.clear();
    linesTaken = 0;
    fakeServerEvents.clear();
    return startServing(runSteps);
}

std::string stopFakeServer()
{
    stopServing();
    return received;
}
