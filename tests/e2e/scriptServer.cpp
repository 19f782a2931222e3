/*
 * Runs the simulator as a child process and, in front of it, a thread that relays one connection
 * at a time and records what passes. A start waits for the simulator to listen before it opens the
 * tap; a stop ends the simulator first and then the thread. The thread writes the records under
 * wireMutex and the query functions hand out copies taken under it. Records outlive a stop and
 * grow with the next server until forgetScriptServerRecords clears them.
 */
#include "scriptServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "childProcess.h"
#include "link/socketPlatform.h"
#include "programUnderTest.h"

namespace {

constexpr int scriptPort = 8080;

childProcess simulator;
std::vector<std::string> simulatorOutputs;  // one file per simulator started

// The tap makes its sockets itself, close-on-exec, rather than through the
// socket seam: the tests start the program and the simulator as children,
// and a listening socket they inherited would hold port 8080 after the tap
// stops. Sending goes through the seam's sendAll.
int listener = -1;
// A byte written here wakes whichever poll the thread is in, as both loops watch the read end.
int wakePipe[2] = {-1, -1};
std::thread tapThread;

// Guards the four records below, which the tap thread and the test's thread share.
// simulatorOutputs needs no lock, as the tap thread does not touch it.
std::mutex wireMutex;
std::vector<std::string> sentPerConnection;
std::vector<wireAnswer> answers;
std::string partialAnswer;
bool connectionEnded = true;

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port that nothing listens on right now, for the simulator.
int freePort()
{
    // Binding to port 0 lets the kernel pick the port. The socket is closed again before the
    // return so that the simulator can bind the number itself; -1 means that no port was found.
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

// The caller holds wireMutex. partialAnswer lives on between calls, so an answer split as "12\r"
// and "\n" still becomes the line "12". Lines completed by the same block of bytes share one time.
void noteAnswerBytes(const char* bytes, long count)
{
    const auto now = wireClock::now();
    for (long i = 0; i < count; i++) {
        partialAnswer += bytes[i];
        const std::size_t n = partialAnswer.size();
        if (n >= 2 && partialAnswer[n - 2] == '\r' && partialAnswer[n - 1] == '\n') {
            answers.push_back({partialAnswer.substr(0, n - 2), now});
            partialAnswer.clear();
        }
    }
}

// Passes bytes both ways until either side ends or the tap is stopped. False
// when the tap is to stop.
bool relay(int program, int server)
{
    char buffer[4096];
    for (;;) {
        pollfd fds[3] = {{wakePipe[0], POLLIN, 0}, {program, POLLIN, 0}, {server, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0)
            continue;
        // Looked at before the data, so a stop takes effect even while bytes keep coming.
        if (fds[0].revents != 0)
            return false;
        for (int side = 1; side <= 2; side++) {
            // A hang-up or an error also sets revents; recv then reports it with 0 or less, which
            // ends the relay.
            if (fds[side].revents == 0)
                continue;
            const long n = recv(fds[side].fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return true;
            {
                // Recorded before it is passed on, so a test that sees the program react to an
                // answer finds that answer in the records. The lock is released before sending, so
                // a slow receiver does not hold up the queries.
                std::lock_guard<std::mutex> lock(wireMutex);
                if (side == 1)
                    sentPerConnection.back().append(buffer, static_cast<size_t>(n));
                else
                    noteAnswerBytes(buffer, n);
            }
            if (!sendAll(side == 1 ? server : program, buffer, static_cast<std::size_t>(n)))
                return true;
        }
    }
}

// Like the simulator, one client at a time: the next waits in the backlog.
void runTap(int simulatorPort)
{
    for (;;) {
        pollfd fds[2] = {{wakePipe[0], POLLIN, 0}, {listener, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents != 0)
            return;
        const int program = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (program < 0)
            continue;
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(simulatorPort);
        {
            // The entry is made before the connect, so a connection counts even if the simulator
            // cannot be reached. Clearing partialAnswer keeps half an answer of the last
            // connection out of the first line of this one.
            std::lock_guard<std::mutex> lock(wireMutex);
            sentPerConnection.emplace_back();
            partialAnswer.clear();
            connectionEnded = false;
        }
        // Stays true when the connect fails: the program's connection is closed and the tap waits
        // for the next one.
        bool goOn = true;
        if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            goOn = relay(program, server);
        close(server);
        close(program);
        {
            // Set only after both sockets are closed, so lastConnectionEnded means that the tap
            // has let go of them.
            std::lock_guard<std::mutex> lock(wireMutex);
            connectionEnded = true;
        }
        if (!goOn)
            return;
    }
}

std::string startTap(int simulatorPort)
{
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    // Without this a restart could fail to bind while connections of the previous tap are still in
    // TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const sockaddr_in address = loopback(scriptPort);
    // From here on the kernel queues connections, so the program may connect before the thread
    // reaches its first accept.
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0) {
        close(listener);
        listener = -1;
        return "cannot listen on 127.0.0.1:8080";
    }
    if (pipe2(wakePipe, O_CLOEXEC) != 0)
        return "cannot make a pipe";
    tapThread = std::thread(runTap, simulatorPort);
    return "";
}

void stopTap()
{
    // No listener means no thread to join, so a stop without a start, or a second one, does
    // nothing.
    if (listener < 0)
        return;
    if (write(wakePipe[1], "x", 1) != 1) {
        // The thread cannot be woken; nothing better to do than wait for it.
    }
    // The join comes before the closes because the thread still polls these descriptors; a closed
    // number could be reused for another file.
    tapThread.join();
    close(listener);
    close(wakePipe[0]);
    close(wakePipe[1]);
    listener = wakePipe[0] = wakePipe[1] = -1;
}

// The simulator's own port, while it runs.
int listeningSimulatorPort = -1;

}  // namespace

int simulatorPort()
{
    return listeningSimulatorPort;
}

std::string startScriptServer(const std::vector<std::string>& simulatorOptions, const std::string& workDir)
{
    const int port = freePort();
    listeningSimulatorPort = port;
    if (port < 0)
        return "no free port for the simulator";
    // Each start gets its own files, simulator1, simulator2 and so on, until the records are
    // forgotten and the count begins again at 1.
    const std::string name = workDir + "/simulator" + std::to_string(simulatorOutputs.size() + 1);
    std::vector<std::string> arguments{"--port", std::to_string(port)};
    arguments.insert(arguments.end(), simulatorOptions.begin(), simulatorOptions.end());
    simulator = startProcess(commandFor(underTest().simulator, arguments), name + ".out", name + ".err");
    if (simulator.pid < 0)
        return "cannot start " + underTest().simulator;
    simulatorOutputs.push_back(name + ".out");
    const auto end = wireClock::now() + std::chrono::seconds(10);
    // The simulator's error output tells when it is ready. If it exits early, the wait ends at
    // once instead of lasting the full ten seconds.
    while (readWholeFile(name + ".err").find("listening on") == std::string::npos) {
        if (waitForExit(simulator, 0.02) || wireClock::now() >= end) {
            stopProcess(simulator, SIGKILL);
            return "the simulator did not start listening: " + readWholeFile(name + ".err");
        }
    }
    // Opened last: a program that connected earlier would have its connection accepted and then
    // closed, with no simulator behind it.
    const std::string problem = startTap(port);
    if (!problem.empty())
        stopProcess(simulator, SIGTERM);
    return problem;
}

void stopScriptServer()
{
    listeningSimulatorPort = -1;
    // With the simulator gone the relay reads the end of its connection and closes the program's,
    // so the program sees the server end it.
    stopProcess(simulator, SIGTERM);
    stopTap();
}

void forgetScriptServerRecords()
{
    // Call this only while the tap is stopped: a running relay appends to the last entry of
    // sentPerConnection, which must not be empty then.
    std::lock_guard<std::mutex> lock(wireMutex);
    sentPerConnection.clear();
    answers.clear();
    partialAnswer.clear();
    connectionEnded = true;
    simulatorOutputs.clear();
}

std::vector<std::string> bytesSentPerConnection()
{
    std::lock_guard<std::mutex> lock(wireMutex);
    return sentPerConnection;
}

std::string bytesSent()
{
    std::string all;
    // bytesSentPerConnection takes wireMutex itself, so it must not be held here; the mutex is not
    // recursive.
    for (const std::string& s : bytesSentPerConnection())
        all += s;
    return all;
}

std::vector<wireAnswer> answersGiven()
{
    std::lock_guard<std::mutex> lock(wireMutex);
    return answers;
}

int connectionsAccepted()
{
    std::lock_guard<std::mutex> lock(wireMutex);
    return static_cast<int>(sentPerConnection.size());
}

bool lastConnectionEnded()
{
    std::lock_guard<std::mutex> lock(wireMutex);
    return connectionEnded;
}

std::string simulatorOutput()
{
    std::string all;
    // Joins the files of the simulators started since the last forget, in order of their start.
    for (const std::string& path : simulatorOutputs)
        for (const char c : readWholeFile(path))
            if (c != '\r')  // a Windows simulator ends its lines with CR LF
                all += c;
    return all;
}
