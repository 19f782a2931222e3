// A stand-in for the script server on 127.0.0.1:8080: it accepts one
// connection after another, records every line it receives (without its
// CR LF) and answers each with a fixed line. A line is recorded before it is
// answered, so once an exchange has returned its line is in lines().
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "link/socketPlatform.h"

struct RecordingServer {
    explicit RecordingServer(std::string answer = "0");
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    std::vector<std::string> lines();
    int connections();
    void clear();
    void setAnswer(const std::string& answer);

private:
    void serve(socketHandle client);

    std::mutex mutex;
    std::vector<std::string> received;
    std::string reply;
    int accepted = 0;
};
