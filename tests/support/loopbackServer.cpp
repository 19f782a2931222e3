#include "tests/support/loopbackServer.h"

#include <atomic>
#include <thread>
#include <utility>

#include "tools/support/lineServing.h"

namespace {

// How often the serving thread looks at the stop request while it waits.
constexpr int stopCheckMilliseconds = 20;
// Longer than any line the link sends.
constexpr std::size_t lineLimit = 8192;

socketHandle listener = noSocket;
std::thread servingThread;
std::atomic<bool> stopRequested{false};

void serve(const std::function<bool(socketHandle& client)>& serveClient)
{
    for (;;) {
        // A connection already waiting is taken before the stop request is
        // looked at: a client that connected before the stop is served.
        if (waitReadable(listener, stopCheckMilliseconds) != 1) {
            if (stopRequested)
                return;
            continue;
        }
        socketHandle client = acceptConnection(listener);
        if (client == noSocket)
            continue;
        const bool next = serveClient(client);
        if (client != noSocket)
            closeSocket(client);
        if (!next)
            return;
    }
}

}  // namespace

bool startServing(std::function<bool(socketHandle& client)> serveClient, int receiveBufferBytes)
{
    startSocketLibrary();
    listener = listenLoopback(8080);
    if (listener == noSocket) {
        stopSocketLibrary();
        return false;
    }
    limitSocketBuffers(listener, 0, receiveBufferBytes);
    stopRequested = false;
    servingThread = std::thread(serve, std::move(serveClient));
    return true;
}

void stopServing()
{
    stopRequested = true;
    if (servingThread.joinable())
        servingThread.join();
    if (listener != noSocket) {
        closeSocket(listener);
        listener = noSocket;
        stopSocketLibrary();
    }
}

bool servingStopped()
{
    return stopRequested;
}

bool anotherClientWaiting()
{
    return waitReadable(listener, 0) == 1;
}

void serveClientLines(socketHandle client, const std::function<bool(const std::string& line)>& answer)
{
    serveLines(client, lineLimit, stopCheckMilliseconds, servingStopped,
               [&](const std::string& line, bool) { return answer(line); });
}
