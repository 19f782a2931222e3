#include "tests/hostile/hostileServer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

#include "link/socketPlatform.h"
#include "tests/support/loopbackServer.h"

namespace {

constexpr int robotPorts = 24;

hostileMode currentMode = hostileMode::randomBytes;
bool firstClient = true;  // the connection that gets the hostile treatment
bool dropped = false;     // dropsOneAnswer: the one answer has been dropped

// The first connection in stopsReading mode, once read to its end: unknown,
// ended by the client, or still open after the server's wait.
enum class connectionEnd { unknown, ended, stillOpen };
std::atomic<connectionEnd> hostileEnd{connectionEnd::unknown};

std::mutex robotMutex;  // guards the two below
std::vector<int> robot(robotPorts, 90);
std::vector<std::string> servedLines;

void pauseMilliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Sends all bytes; false when the client has gone.
bool sendText(socketHandle client, const std::string& bytes)
{
    return sendAll(client, bytes.data(), bytes.size());
}

// The robot's answer to one line, without line end: the positions of the
// GetServo(dN) terms joined by commas, nothing to Servo(dN,P), else an error.
std::string robotAnswer(const std::string& line)
{
    std::lock_guard<std::mutex> lock(robotMutex);
    int port = 0, position = 0, used = 0;
    if (std::sscanf(line.c_str(), "Servo(d%d,%d)%n", &port, &position, &used) == 2 &&
        used == static_cast<int>(line.size()) && port >= 0 && port < robotPorts) {
        robot[static_cast<std::size_t>(port)] = position;
        return "";
    }
    std::string answer;
    const std::string term = "GetServo(d";
    for (std::size_t at = line.find(term); at != std::string::npos; at = line.find(term, at + 1)) {
        if (std::sscanf(line.c_str() + at, "GetServo(d%d)", &port) != 1 || port < 0 || port >= robotPorts)
            return "Error on line 1: no such port";
        answer += (answer.empty() ? "" : ",") + std::to_string(robot[static_cast<std::size_t>(port)]);
    }
    return answer.empty() ? "Error on line 1: unknown command" : answer;
}

// Random bytes with enough digits, commas, CRs, LFs and NULs among them that
// they make lines, fields and numbers now and then.
std::string randomAnswer(std::mt19937& random)
{
    std::string bytes(1000 + random() % 3000, '\0');
    for (char& c : bytes) {
        const auto kind = static_cast<unsigned>(random() % 100);
        if (kind < 50)
            c = static_cast<char>(random() & 0xff);
        else if (kind < 65)
            c = static_cast<char>('0' + random() % 10);
        else if (kind < 75)
            c = ',';
        else if (kind < 83)
            c = '\r';
        else if (kind < 91)
            c = '\n';
        else if (kind < 95)
            c = '\0';
        else
            c = kind % 2 ? ' ' : '-';
    }
    return bytes;
}

// Answers one line the hostile way. False when the connection is to end.
bool answerHostile(socketHandle client, const std::string& line, std::mt19937& random)
{
    switch (currentMode) {
        case hostileMode::randomBytes: {
            // In up to four pieces, a little apart.
            const std::string bytes = randomAnswer(random);
            std::size_t at = 0;
            for (int piece = random() % 4; piece > 0 && at < bytes.size(); piece--) {
                const std::size_t count = random() % (bytes.size() - at);
                if (!sendAll(client, bytes.data() + at, count))
                    return false;
                at += count;
                pauseMilliseconds(static_cast<int>(random() % 20));
            }
            return sendAll(client, bytes.data() + at, bytes.size() - at);
        }
        case hostileMode::noLineEnd:
            return sendText(client, robotAnswer(line));
        case hostileMode::megabyteLine: {
            std::string bytes;
            bytes.reserve((1 << 20) + 2);
            while (bytes.size() < (1 << 20))
                bytes += "123,";
            bytes.resize(1 << 20);
            return sendText(client, bytes + "\r\n");
        }
        case hostileMode::byteAtATime: {
            const std::string bytes = robotAnswer(line) + "\r\n";
            for (const char c : bytes) {
                if (!sendAll(client, &c, 1))
                    return false;
                pauseMilliseconds(1);
            }
            return true;
        }
        case hostileMode::closeMidAnswer: {
            const std::string answer = robotAnswer(line);
            sendAll(client, answer.data(), answer.size() / 2);
            return false;
        }
        case hostileMode::neverAnswer:
            return true;
        case hostileMode::errorAnswers:
            return sendText(client, "Error on line 1: the server answers every line with an error\r\n");
        case hostileMode::webServer:
            sendText(client,
                     "HTTP/1.0 400 Bad Request\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                     "<html><body>Bad request</body></html>\r\n");
            return false;
        case hostileMode::dropsOneAnswer:
            if (!dropped) {
                dropped = true;
                return true;
            }
            return sendText(client, robotAnswer(line) + "\r\n");
        case hostileMode::stopsReading:
        case hostileMode::answersUnread:
            break;  // never reaches here: its connection is not read at all
    }
    return true;
}

// Keeps the connection open and reads nothing from it until the server
// stops or the next client comes (the program reconnects); with answers, an
// empty line every 10 ms meanwhile, until the client has gone.
void readNothing(socketHandle client, bool answers)
{
    while (!servingStopped() && !anotherClientWaiting()) {
        if (answers && !sendText(client, "\r\n"))
            return;
        pauseMilliseconds(answers ? 10 : 20);
    }
}

// Reads and drops what the connection still brings until it ends (the
// client closed it or reset it); false when it is still open after the
// given time.
bool readsToItsEnd(socketHandle client, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
        if (waitReadable(client, 50) != 1)
            continue;
        if (receiveBytes(client, buffer, sizeof buffer) <= 0)
            return true;
    }
    return false;
}

bool answerWell(socketHandle client, const std::string& line)
{
    {
        std::lock_guard<std::mutex> lock(robotMutex);
        servedLines.push_back(line);
    }
    return sendText(client, robotAnswer(line) + "\r\n");
}

// The first client's lines are answered the hostile way, every later one's
// well (see serveClientLines for what makes a line).
bool serveClient(socketHandle& client)
{
    std::mt19937 random(7);  // the same bytes on every run
    const bool hostile = firstClient;
    firstClient = false;
    if (hostile && (currentMode == hostileMode::stopsReading || currentMode == hostileMode::answersUnread)) {
        readNothing(client, currentMode == hostileMode::answersUnread);
        // The client has come again (C): the connection it gave up must have
        // been closed by then; a descriptor it left open keeps it going.
        if (!servingStopped())
            hostileEnd = readsToItsEnd(client, 2000) ? connectionEnd::ended : connectionEnd::stillOpen;
        return true;
    }
    serveClientLines(client, [&](const std::string& line) {
        return hostile ? answerHostile(client, line, random) : answerWell(client, line);
    });
    return true;
}

}  // namespace

bool startHostileServer(hostileMode mode)
{
    currentMode = mode;
    firstClient = true;
    hostileEnd = connectionEnd::unknown;
    dropped = false;
    {
        std::lock_guard<std::mutex> lock(robotMutex);
        servedLines.clear();
    }
    // A host that stops reading fills its receive buffer; a small one fills soon.
    const bool readsNothing = mode == hostileMode::stopsReading || mode == hostileMode::answersUnread;
    return startServing(serveClient, readsNothing ? 2048 : 0);
}

void stopHostileServer()
{
    stopServing();
}

void setRobotPositions(const std::vector<int>& positions)
{
    std::lock_guard<std::mutex> lock(robotMutex);
    robot = positions;
    robot.resize(robotPorts, 90);
}

std::vector<int> robotPositions()
{
    std::lock_guard<std::mutex> lock(robotMutex);
    return robot;
}

std::vector<std::string> wellServedLines()
{
    std::lock_guard<std::mutex> lock(robotMutex);
    return servedLines;
}

bool hostileConnectionEnded()
{
    for (int waited = 0; hostileEnd == connectionEnd::unknown && waited < 5000; waited += 10)
        pauseMilliseconds(10);
    return hostileEnd == connectionEnd::ended;
}
