#include "tests/link/fakeServer.h"

#include <chrono>
#include <thread>

#include "link/socketPlatform.h"

std::vector<std::string> fakeServerEvents;

namespace {

// No step of a test waits longer than this for its client.
constexpr int patience = 5000;

socketHandle listener = noSocket;
socketHandle client = noSocket;
std::thread serverThread;
std::string received;
std::size_t linesTaken = 0;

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

void acceptClient()
{
    if (waitReadable(listener, patience) != 1) {
        fakeServerEvents.push_back("timeout");
        return;
    }
    client = acceptConnection(listener);
    if (client != noSocket)
        fakeServerEvents.push_back("accept");
}

void runSteps(std::vector<fakeStep> steps)
{
    acceptClient();
    for (const fakeStep& step : steps) {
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
            case fakeAction::pause:
                std::this_thread::sleep_for(std::chrono::milliseconds(step.milliseconds));
                break;
            case fakeAction::closeClient:
                if (client != noSocket) {
                    closeSocket(client);
                    client = noSocket;
                    fakeServerEvents.push_back("close");
                }
                break;
            case fakeAction::acceptNext:
                while (receiveSome(patience)) {
                }
                if (client != noSocket)
                    closeSocket(client);
                client = noSocket;
                acceptClient();
                break;
        }
    }
    while (receiveSome(patience)) {
    }
    if (client != noSocket)
        closeSocket(client);
    client = noSocket;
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
fakeStep pauseFor(int milliseconds)
{
    return {fakeAction::pause, "", milliseconds};
}
fakeStep closeClient()
{
    return {fakeAction::closeClient, "", 0};
}
fakeStep acceptNext()
{
    return {fakeAction::acceptNext, "", 0};
}

bool startFakeServer(std::vector<fakeStep> steps)
{
    startSocketLibrary();
    listener = listenLoopback(8080);
    if (listener == noSocket) {
        stopSocketLibrary();
        return false;
    }
    received.clear();
    linesTaken = 0;
    fakeServerEvents.clear();
    serverThread = std::thread(runSteps, std::move(steps));
    return true;
}

std::string stopFakeServer()
{
    if (serverThread.joinable())
        serverThread.join();
    if (listener != noSocket) {
        closeSocket(listener);
        listener = noSocket;
        stopSocketLibrary();
    }
    return received;
}
