// The script server of the end-to-end tests: the project's simulator, behind a
// wire tap on 127.0.0.1:8080. The tap accepts the program's connection, opens
// one to the simulator (listening on a free port of its own) and passes the
// bytes through both ways unchanged, keeping a copy: so a test sees exactly
// which bytes the program sent, CR LF included, and which answers it got
// and when. While the server is stopped nothing listens on port 8080.
#pragma once

#include <chrono>
#include <string>
#include <vector>

using wireClock = std::chrono::steady_clock;

struct wireAnswer {
    std::string line;          // without its CR LF
    wireClock::time_point at;  // when its CR LF passed the tap
};

// Starts the simulator with the given options and the tap; empty on success,
// else what went wrong. workDir receives the simulator's output files.
std::string startScriptServer(const std::vector<std::string>& simulatorOptions, const std::string& workDir);
// The port on which the simulator itself listens, behind the tap (-1 while
// the server is stopped): a program that connects there passes no tap.
int simulatorPort();
// Stops the simulator (its connections end) and the tap; port 8080 is free.
void stopScriptServer();
// Forgets what earlier servers of this test program recorded.
void forgetScriptServerRecords();

// Every byte that the program sent, connection by connection, in order.
std::vector<std::string> bytesSentPerConnection();
// All of them joined.
std::string bytesSent();
// The server's answer lines that reached the program, in order.
std::vector<wireAnswer> answersGiven();
// How many connections the tap has accepted, and whether the last has ended.
int connectionsAccepted();
bool lastConnectionEnded();

// What the simulator printed: each line it received, one a line.
std::string simulatorOutput();
