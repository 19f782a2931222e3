#include "recordingServer.h"

#include <stdexcept>
#include <utility>

namespace {

// How often the serving thread looks whether it is to stop while it waits
// for a connection or for bytes.
constexpr int stopCheckMilliseconds = 20;

}  // namespace

RecordingServer::RecordingServer(std::string answer) : reply(std::move(answer))
{
    startSocketLibrary();
    listener = listenLoopback(8080);
    if (listener == noSocket) {
        stopSocketLibrary();
        throw std::runtime_error("cannot listen on 127.0.0.1:8080");
    }
    worker = std::thread([this] { serve(); });
}

RecordingServer::~RecordingServer()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    worker.join();
    closeSocket(listener);
    stopSocketLibrary();
}

std::vector<std::string> RecordingServer::lines()
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

int RecordingServer::connections()
{
    std::lock_guard<std::mutex> lock(mutex);
    return accepted;
}

void RecordingServer::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    received.clear();
}

void RecordingServer::setAnswer(const std::string& answer)
{
    std::lock_guard<std::mutex> lock(mutex);
    reply = answer;
}

bool RecordingServer::stopRequested()
{
    std::lock_guard<std::mutex> lock(mutex);
    return stopping;
}

void RecordingServer::serve()
{
    while (!stopRequested()) {
        if (waitReadable(listener, stopCheckMilliseconds) != 1)
            continue;
        const socketHandle client = acceptConnection(listener);
        if (client == noSocket)
            continue;
        {
            std::lock_guard<std::mutex> lock(mutex);
            accepted++;
        }
        std::string pending;
        char buffer[4096];
        while (!stopRequested()) {
            const int ready = waitReadable(client, stopCheckMilliseconds);
            if (ready == 0)
                continue;
            const long n = ready < 0 ? -1 : receiveBytes(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
                std::string answer;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    received.push_back(pending.substr(0, end));
                    answer = reply + "\r\n";
                }
                pending.erase(0, end + 2);
                sendBytes(client, answer.data(), answer.size());
            }
        }
        closeSocket(client);
    }
}
