#include "link/scriptLink.h"

#include <chrono>
#include <cstring>
#include <iostream>

#include "link/lineFraming.h"
#include "link/socketHeaders.h"

bool linkUp = true;
socketHandle scriptSocket = noSocket;
sockaddr_in serverAddress;
long connectionsMade = 0;

namespace {

// A command line with its CR LF and a terminating NUL.
constexpr std::size_t sendBufferSize = 1024;
constexpr std::size_t receiveBufferSize = 2048;
char sendBuffer[sendBufferSize];
char receiveBuffer[receiveBufferSize];
bool socketLibraryStarted = false;  // each start is matched by one stop
// How long one receive call on scriptSocket waits at most, where the platform
// can bound it: shorter than the answer wait, so that a receive begun with
// at least this much of the wait left ends before the exchange's deadline.
constexpr int receiveWaitMilliseconds = answerWaitMilliseconds * 9 / 10;
bool receiveWaitLimited = false;
// Exchanges in a row whose answer did not come within their wait.
int exchangesWithoutAnswer = 0;

using exchangeClock = std::chrono::steady_clock;

// Milliseconds left until deadline, rounded up so that a wait never spins.
int millisecondsLeft(exchangeClock::time_point deadline)
{
    const auto left = deadline - exchangeClock::now();
    if (left <= exchangeClock::duration::zero())
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Connects scriptSocket anew; 0 when connected, -1 when not.
int attemptConnection()
{
    startSocketLibrary();
    socketLibraryStarted = true;
    scriptSocket = openStreamSocket();
    receiveWaitLimited = scriptSocket != noSocket && limitReceiveWait(scriptSocket, receiveWaitMilliseconds);
    fillLoopbackAddress(serverAddress, scriptServerPort);
    resetLineFraming();
    exchangesWithoutAnswer = 0;
    const int result = connectSocket(scriptSocket, serverAddress, answerWaitMilliseconds);
    if (result == 0) {
        allowSendsWithoutWaiting(scriptSocket);
        connectionsMade++;
    } else if (scriptSocket != noSocket) {
        // An attempt that ran out of time would go on by itself and might
        // still be accepted later, by a server the program no longer uses.
        closeSocket(scriptSocket);
        scriptSocket = noSocket;
    }
    return result;
}

void printConnectFailure(int result)
{
    std::cout << "Not Connected to EZ-Builder.   Error Code: " << result << std::endl;
}

void closeScriptSocket()
{
    if (scriptSocket != noSocket)
        closeSocket(scriptSocket);
    scriptSocket = noSocket;
    if (socketLibraryStarted)
        stopSocketLibrary();
    socketLibraryStarted = false;
}

const char* const connectionClosedMessage =
    "Disconnected from EZ-Builder: the connection was closed. Press C to reconnect.";
const char* const commandsRefusedMessage =
    "Disconnected from EZ-Builder: it takes no more commands. Press C to reconnect.";
const char* const noAnswerMessage = "Disconnected from EZ-Builder: it does not answer. Press C to reconnect.";

// Exchanges in a row without their answer that mean the server answers no
// more: a host busy for a moment makes one late answer now and then, and
// the answers after it come in time again; a server that hangs (a dialog, a
// script that blocks, an answer lost, so that every later answer is taken
// for the one owed before it) makes them all late. Three waits of half a
// second say it within two seconds of its last answer.
constexpr int exchangesWithoutAnswerForLoss = 3;

// The connection is of no more use: the server has ended it, it broke, it
// took no whole command within the answer wait (a part of a line left on it
// would be joined to the next), or it has stopped answering. It is closed,
// the link goes down, and the user hears it once; C connects again.
void loseConnection(const char* message)
{
    closeScriptSocket();
    linkUp = false;
    std::cout << message << std::endl;
}

// How far one step of an exchange got.
enum class stepResult {
    done,
    gaveUp,  // the time ran out, or stray bytes kept coming: no answer this time
    lost,    // the connection is gone (loseConnection has said so)
};

// Drops what is already waiting on the connection: the rest of answers that
// came too late for their exchanges.
stepResult dropWaitingBytes(exchangeClock::time_point deadline)
{
    while (waitReadable(scriptSocket, 0) == 1) {
        const long n = receiveBytes(scriptSocket, receiveBuffer, receiveBufferSize);
        if (n == socketWouldWait)
            return stepResult::done;
        if (n <= 0) {
            loseConnection(connectionClosedMessage);
            return stepResult::lost;
        }
        dropStaleBytes(receiveBuffer, static_cast<std::size_t>(n));
        if (exchangeClock::now() >= deadline)
            return stepResult::gaveUp;
    }
    return stepResult::done;
}

// Sends the command line of length bytes from the send buffer, whole, before
// the deadline.
stepResult sendCommand(std::size_t length, exchangeClock::time_point deadline)
{
    const char* bytes = sendBuffer;
    while (length > 0) {
        const long n = sendBytesNow(scriptSocket, bytes, length);
        if (n > 0) {
            bytes += n;
            length -= static_cast<std::size_t>(n);
            continue;
        }
        if (n != socketWouldWait) {
            loseConnection(connectionClosedMessage);
            return stepResult::lost;
        }
        // The server reads nothing now: wait for room while the time lasts.
        const int wait = millisecondsLeft(deadline);
        if (wait == 0 || waitWritable(scriptSocket, wait) != 1) {
            loseConnection(commandsRefusedMessage);
            return stepResult::lost;
        }
    }
    return stepResult::done;
}

// Receives until the answer's CR LF, before the deadline. A receive that
// comes back without a byte before the deadline (its own wait ran out, a
// signal cut it short, or there was nothing after all) waits again for what
// is left.
stepResult receiveAnswer(exchangeClock::time_point deadline)
{
    while (!answerEnded()) {
        const auto left = deadline - exchangeClock::now();
        if (left <= exchangeClock::duration::zero())
            return stepResult::gaveUp;
        // While a whole receive wait still fits before the deadline (the
        // usual first piece), the receive itself waits: one system call
        // fewer on every exchange, a good part of what a loopback exchange
        // costs.
        const bool receiveWaits = receiveWaitLimited && left >= std::chrono::milliseconds(receiveWaitMilliseconds);
        if (!receiveWaits && waitReadable(scriptSocket, millisecondsLeft(deadline)) != 1)
            return stepResult::gaveUp;
        const long n = receiveBytes(scriptSocket, receiveBuffer, receiveBufferSize);
        if (n == socketWouldWait)
            continue;
        if (n <= 0) {
            loseConnection(connectionClosedMessage);
            return stepResult::lost;
        }
        takeAnswerBytes(receiveBuffer, static_cast<std::size_t>(n));
    }
    return stepResult::done;
}

// One more exchange went without its answer: the third in a row gives the
// connection up.
void countMissingAnswer()
{
    if (++exchangesWithoutAnswer >= exchangesWithoutAnswerForLoss)
        loseConnection(noAnswerMessage);
}

}  // namespace

void connectLink()
{
    closeScriptSocket();  // nothing to close at start-up
    const int result = attemptConnection();
    linkUp = result == 0;
    if (result != 0)
        printConnectFailure(result);
    else
        std::cout << "Connected to the EZ-Builder." << std::endl;
}

void reconnectLink()
{
    closeScriptSocket();
    const int result = attemptConnection();
    if (result != 0) {
        linkUp = false;
        printConnectFailure(result);
    } else {
        linkUp = true;
        std::cout << "Connected to EZ-Builder." << std::endl;
    }
}

void closeLink()
{
    closeScriptSocket();
}

void exchangeScript(const std::string& command, std::string& reply)
{
    if (!linkUp || scriptSocket == noSocket)
        return;
    // A command line must fit the send buffer with its CR LF and NUL, and be
    // one line: a CR or LF inside would draw two answers for one exchange.
    // Two single-character searches: find_first_of would test every byte of
    // the 417-byte read-all line against the set, one at a time, each frame.
    const std::size_t length = command.size() + 2;
    if (length + 1 > sendBufferSize || command.find('\r') != std::string::npos ||
        command.find('\n') != std::string::npos)
        return;

    const auto deadline = exchangeClock::now() + std::chrono::milliseconds(answerWaitMilliseconds);
    const stepResult dropped = dropWaitingBytes(deadline);
    if (dropped == stepResult::gaveUp)
        countMissingAnswer();
    if (dropped != stepResult::done)
        return;

    std::memcpy(sendBuffer, command.data(), command.size());
    std::memcpy(sendBuffer + command.size(), "\r\n", 3);
    beginAnswer();
    if (sendCommand(length, deadline) != stepResult::done)
        return;

    const stepResult answer = receiveAnswer(deadline);
    if (answer == stepResult::gaveUp) {
        abandonAnswer();  // the answer is late: it is skipped when it comes
        countMissingAnswer();
    }
    if (answer == stepResult::done) {
        exchangesWithoutAnswer = 0;
        replyFromAnswer(reply);
    }
}
