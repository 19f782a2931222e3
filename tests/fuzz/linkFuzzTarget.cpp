// Fuzz target over the script server's answers as the link takes them: the
// line framing of the exchange, fed in pieces, and the read-all answer
// handling that turns a reply into jointAngle. Built with libFuzzer (clang)
// as linkFuzzer, and replayed over the committed corpus as a plain test.
//
// An input is: one byte of flags, the piece mark, the exchange mark, then
// the bytes the server sends. The marks split the bytes: the exchange mark
// where one exchange ends and the next command goes out, the piece mark
// where one receive call ends and the next begins (the marks themselves are
// not sent).
//   flags bits 0-1: exchanges that gave up on their answers before the first
//                   (answers still owed by the server)
//   flags bit 2:    each exchange's first piece was waiting before its
//                   command went out (dropped as stale bytes)
//
// Checked for every exchange: a receive never takes more than it is given
// and stops early only at the answer's end; whether the answer ends, and its
// reply, are what a plain model of the line format on whole strings gives,
// owed answers included; the reply never exceeds 2046 bytes; the read-all
// handling stores exactly what strtol makes of each field, limited to the
// joint's range, and never touches joints 24-38. The whole input also goes
// through the read-all parsing as one reply, however long.
//
// Then the first exchange's bytes are the answer of a real read through the
// link's own code: readAllServos on a loopback connection whose other end
// answers the read-all line with them (and a CR LF). It stores what the
// model makes of the line; an error reply stores nothing, takes the link
// down and is told under the error label; a read that gave up on its answer
// (a loaded machine) changes nothing.

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "figure/jointTables.h"
#include "link/answerParsing.h"
#include "link/lineFraming.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"
#include "link/socketHeaders.h"
#include "link/socketPlatform.h"

namespace {

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "linkFuzzer: check failed: %s\n", what);
        std::abort();
    }
}

int startAngles[pointCount];

std::vector<std::string> split(const std::string& bytes, char mark)
{
    std::vector<std::string> parts(1);
    for (const char c : bytes) {
        if (c == mark)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The line format as plainly as it can be said, on whole strings: the
// answers still owed and whether a CR that may begin an owed answer's line
// end is pending.
struct streamModel {
    long owed = 0;
    bool pendingCr = false;
};
streamModel model;

// Skips the line ends of the owed answers in bytes. Gives the index just
// after the last one, or npos when bytes end first (then fewer are owed).
std::size_t skipOwedLines(const std::string& bytes)
{
    const std::string text = (model.pendingCr ? "\r" : "") + bytes;
    std::size_t at = 0;
    while (model.owed > 0) {
        const std::size_t lineEnd = text.find("\r\n", at);
        if (lineEnd == std::string::npos) {
            model.pendingCr = !text.empty() && text.back() == '\r';
            return std::string::npos;
        }
        at = lineEnd + 2;
        model.owed--;
    }
    model.pendingCr = false;
    return at - (text.size() - bytes.size());
}

// The reply of an answer line: its first 2046 bytes kept; none when nothing
// is kept; else the kept bytes up to the first NUL with CR LF appended, cut
// to the kept length.
bool lineReply(const std::string& line, std::string& reply)
{
    const std::string kept = line.substr(0, answerLimit);
    if (kept.empty())
        return false;
    reply = (kept.substr(0, kept.find('\0')) + "\r\n").substr(0, kept.size());
    return true;
}

// The read-all parsing as plainly as it can be said: field i (0-23) goes
// through strtol and, when it converts to a 32-bit value, is limited to the
// joint's range and stored minus 90. Gives how many fields were stored.
int modelReadAll(const std::string& reply, int* angles)
{
    int stored = 0;
    std::size_t start = 0;
    for (int i = 0; i < servoCount; i++) {
        const std::size_t comma = reply.find(',', start);
        const std::string field = reply.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(field.c_str(), &end, 10);
        if (end != field.c_str() && errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX) {
            const int p = static_cast<int>(value);
            angles[i] = angleFromPosition(p < jointLow[i] ? jointLow[i] : p > jointHigh[i] ? jointHigh[i] : p);
            stored++;
        }
        if (comma == std::string::npos)
            return stored;
        start = comma + 1;
    }
    return stored;
}

// The joints hold what the model expects, each servo slot within its limits.
void checkAngles(const int* expected, const char* what)
{
    for (int j = 0; j < pointCount; j++)
        check(jointAngle[j] == expected[j], what);
    for (int j = 0; j < servoCount; j++)
        check(jointAngle[j] >= angleFromPosition(jointLow[j]) && jointAngle[j] <= angleFromPosition(jointHigh[j]),
              "slot within its limits");
    for (int j = servoCount; j < pointCount; j++)
        check(jointAngle[j] == startAngles[j], "joints 24-38 untouched");
}

// The read-all parsing of a reply, checked against the model.
void parseReadAllReply(const std::string& reply)
{
    int expected[pointCount];
    std::memcpy(expected, jointAngle, sizeof expected);
    const int expectedStored = modelReadAll(reply, expected);
    check(isErrorReply(reply) == (reply.size() >= 5 && reply.compare(0, 5, "Error") == 0), "error reply test");
    check(storeReadAllAnswer(reply.data(), reply.size()) == expectedStored, "count of the fields stored");
    checkAngles(expected, "read-all stored what strtol makes of the field");
}

// The other end of the link's connection: on a thread of its own, it takes
// each command line and answers it with the bytes it is given.
struct answeringPeer {
    socketHandle listener = noSocket, linkEnd = noSocket, peerEnd = noSocket;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    std::string answer;
    bool answerWanted = false, answered = false;
};
// Never destroyed: its thread still waits for the next answer at exit.
answeringPeer& peer = *new answeringPeer;

void serveAnswers()
{
    for (;;) {
        std::unique_lock<std::mutex> lock(peer.mutex);
        peer.changed.wait(lock, [] { return peer.answerWanted; });
        peer.answerWanted = false;
        const std::string answer = peer.answer;
        lock.unlock();
        // The command line, up to its CR LF; then the answer, whole.
        std::string command;
        char buffer[1024];
        while (command.find("\r\n") == std::string::npos && waitReadable(peer.peerEnd, 2000) == 1) {
            const long n = receiveBytes(peer.peerEnd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            command.append(buffer, static_cast<std::size_t>(n));
        }
        if (command.find("\r\n") != std::string::npos)
            sendAll(peer.peerEnd, answer.data(), answer.size());
        lock.lock();
        peer.answered = true;
        peer.changed.notify_all();
    }
}

// A loopback connection for the link, kept from input to input (a new one
// for each would use up the ports), and the answering thread.
void connectPeer()
{
    if (peer.listener == noSocket) {
        startSocketLibrary();
        peer.listener = listenLoopback(0);
        check(peer.listener != noSocket, "a loopback listener");
        peer.thread = std::thread(serveAnswers);
        peer.thread.detach();
    }
    sockaddr_in address{};
    socklen_t length = sizeof address;
    check(getsockname(peer.listener, reinterpret_cast<sockaddr*>(&address), &length) == 0, "the listener's port");
    peer.linkEnd = openStreamSocket();
    check(connectSocket(peer.linkEnd, address, 5000) == 0, "a loopback connection");
    allowSendsWithoutWaiting(peer.linkEnd);
    peer.peerEnd = acceptConnection(peer.listener);
    check(peer.peerEnd != noSocket, "the connection accepted");
}

// readAllServos, the real one, with these bytes as the answer to its read-all
// line, checked against the model of the line it takes from them.
void readAllThroughTheLink(const std::string& bytes)
{
    if (peer.linkEnd == noSocket)
        connectPeer();
    const std::string withLineEnd = bytes + "\r\n";
    std::string reply;
    const bool got = lineReply(withLineEnd.substr(0, withLineEnd.find("\r\n")), reply);
    const bool errorReply = got && reply.compare(0, 5, "Error") == 0;
    int before[pointCount], expected[pointCount];
    std::memcpy(before, jointAngle, sizeof before);
    std::memcpy(expected, jointAngle, sizeof expected);
    if (got && !errorReply)
        modelReadAll(reply, expected);

    {
        std::lock_guard<std::mutex> lock(peer.mutex);
        peer.answer = withLineEnd;
        peer.answerWanted = true;
        peer.answered = false;
    }
    peer.changed.notify_all();
    resetLineFraming();
    scriptSocket = peer.linkEnd;
    linkUp = true;
    std::ostringstream printed;
    std::streambuf* const console = std::cout.rdbuf(printed.rdbuf());
    readAllServos();
    std::cout.rdbuf(console);
    const bool gaveUp = owedAnswers > 0;

    // Whatever the link left unread goes, until the answer is all sent (a
    // long one waits for room that only this makes).
    char buffer[4096];
    for (bool answered = false;;) {
        while (waitReadable(peer.linkEnd, 0) == 1)
            if (receiveBytes(peer.linkEnd, buffer, sizeof buffer) <= 0)
                break;
        if (answered)
            break;
        std::unique_lock<std::mutex> lock(peer.mutex);
        answered = peer.changed.wait_for(lock, std::chrono::milliseconds(1), [] { return peer.answered; });
    }
    const bool stillConnected = scriptSocket == peer.linkEnd;
    scriptSocket = noSocket;
    if (!stillConnected) {
        // The link closed its end: a new connection for the next input.
        closeSocket(peer.peerEnd);
        peer.linkEnd = peer.peerEnd = noSocket;
    }

    if (gaveUp) {
        checkAngles(before, "a read that gave up stores nothing");
        return;
    }
    check(stillConnected, "the connection stays after an answer");
    if (errorReply) {
        checkAngles(before, "an error reply stores nothing");
        check(!linkUp, "an error reply takes the link down");
        check(printed.str().compare(0, readAllErrorLabel.size() + 1, readAllErrorLabel + "\n") == 0,
              "an error reply is told under its label");
        return;
    }
    checkAngles(expected, "a read stores what strtol makes of each field");
}

// One exchange: its pieces as receive calls, the line framing checked
// against the model.
void runExchange(const std::vector<std::string>& pieces, bool staleFirst)
{
    std::size_t next = 0;
    if (staleFirst && next < pieces.size()) {
        dropStaleBytes(pieces[next].data(), pieces[next].size());
        if (model.owed > 0)
            skipOwedLines(pieces[next]);
        next++;
    }
    check(owedAnswers == model.owed, "owed answers after the stale bytes");

    beginAnswer();
    if (model.owed == 0)
        model.pendingCr = false;
    check(!answerEnded(), "a new answer has not ended");
    std::string received;
    for (; next < pieces.size() && !answerEnded(); next++) {
        const std::string& piece = pieces[next];
        const std::size_t used = takeAnswerBytes(piece.data(), piece.size());
        check(used <= piece.size(), "a receive takes no more than it is given");
        check(used == piece.size() || answerEnded(), "a receive stops early only at the answer's end");
        received += piece;
    }

    // The model's answer line: what follows the owed line ends, up to CR LF.
    std::size_t start = 0;
    if (model.owed > 0)
        start = skipOwedLines(received);
    const std::size_t lineEnd = start == std::string::npos ? start : received.find("\r\n", start);
    check(answerEnded() == (lineEnd != std::string::npos), "the answer ends at its CR LF");

    if (!answerEnded()) {
        if (start != std::string::npos)
            model.pendingCr = received.size() > start && received.back() == '\r';
        model.owed++;
        abandonAnswer();
        check(owedAnswers == model.owed, "owed answers after giving up");
        return;
    }
    check(takeAnswerBytes("x\r\n", 3) == 0, "an ended answer takes nothing more");

    std::string reply = "unchanged", expected = "unchanged";
    const bool got = replyFromAnswer(reply);
    check(got == lineReply(received.substr(start, lineEnd - start), expected), "reply or none as the model says");
    check(reply == expected, "reply as the model says");
    check(reply.size() <= answerLimit, "a reply is at most 2046 bytes");

    // Bytes after the answer arrive before the next command goes out.
    for (; next < pieces.size(); next++)
        dropStaleBytes(pieces[next].data(), pieces[next].size());
    check(owedAnswers == 0, "nothing owed after an answer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool tablesReady = [] {
        initJointTables();
        std::memcpy(startAngles, jointAngle, sizeof startAngles);
        return true;
    }();
    (void)tablesReady;
    if (size < 3)
        return 0;
    std::memcpy(jointAngle, startAngles, sizeof startAngles);

    const unsigned flags = data[0];
    const char pieceMark = static_cast<char>(data[1]);
    const char exchangeMark = static_cast<char>(data[2]);
    const std::string stream(reinterpret_cast<const char*>(data) + 3, size - 3);

    resetLineFraming();
    model = streamModel();
    for (unsigned owed = flags & 3; owed > 0; owed--) {
        beginAnswer();
        abandonAnswer();
        model.owed++;
    }
    const std::vector<std::string> exchanges = split(stream, exchangeMark);
    for (const std::string& exchange : exchanges)
        runExchange(split(exchange, pieceMark), (flags & 4) != 0);

    // The whole stream as one reply, however long and whatever it holds.
    parseReadAllReply(stream);

    // The first exchange's bytes as the answer of a real read (one a run:
    // a read through a connection costs as much as the rest together).
    std::string bytes;
    for (const std::string& piece : split(exchanges.front(), pieceMark))
        bytes += piece;
    readAllThroughTheLink(bytes);
    return 0;
}
