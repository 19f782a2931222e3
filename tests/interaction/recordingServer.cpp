#include "recordingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

RecordingServer::RecordingServer(std::string answer) : reply(std::move(answer))
{
    listenSocket = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listenSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(8080);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (bind(listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listenSocket, 4) != 0) {
        close(listenSocket);
        throw std::runtime_error("cannot listen on 127.0.0.1:8080");
    }
    worker = std::thread([this] { serve(); });
}

RecordingServer::~RecordingServer()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        shutdown(listenSocket, SHUT_RDWR);
        if (clientSocket != -1)
            shutdown(clientSocket, SHUT_RDWR);
    }
    worker.join();
    close(listenSocket);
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

void RecordingServer::serve()
{
    for (;;) {
        const int client = accept(listenSocket, nullptr, nullptr);
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (client < 0 || stopping) {
                if (client >= 0)
                    close(client);
                return;
            }
            clientSocket = client;
            accepted++;
        }
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
                std::string answer;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    received.push_back(pending.substr(0, end));
                    answer = reply + "\r\n";
                }
                pending.erase(0, end + 2);
                send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            clientSocket = -1;
        }
        close(client);
    }
}
