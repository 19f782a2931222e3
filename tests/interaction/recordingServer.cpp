/*
 * Records each line a client sends and answers it with a replaceable reply, one mutex guarding
 * lines, reply and connection count between the serving callback and the test's calls.
 */
#include "recordingServer.h"

#include <stdexcept>
#include <utility>

#include "tests/support/loopbackServer.h"

RecordingServer::RecordingServer(std::string answer) : reply(std::move(answer))
{
    if (!startServing([this](socketHandle& client) {
            serve(client);
            // True keeps the server accepting after this client has left.
            return true;
        }))
        throw std::runtime_error("cannot listen on 127.0.0.1:8080");
}

RecordingServer::~RecordingServer()
{
    // The callback uses this, so serving must end before the members are destroyed.
    stopServing();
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

void RecordingServer::serve(socketHandle client)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        accepted++;
    }
    serveClientLines(client, [&](const std::string& line) {
        std::string answer;
        {
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(line);
            // Copied under the lock and sent after it, so a slow send cannot hold up lines() or
            // setAnswer().
            answer = reply + "\r\n";
        }
        sendAll(client, answer.data(), answer.size());
        return true;
    });
}
