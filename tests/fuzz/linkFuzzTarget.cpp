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
// joint's range, leaves every slot alone on an error reply, and never
// touches joints 24-38. The whole input also goes through the read-all
// handling as one reply, however long.

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "figure/jointTables.h"
#include "link/answerParsing.h"
#include "link/lineFraming.h"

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

// The read-all handling as plainly as it can be said: error replies change
// nothing; otherwise field i (0-23) goes through strtol and, when it converts
// to a 32-bit value, is limited to the joint's range and stored minus 90.
// Gives how many fields were stored.
int modelReadAll(const std::string& reply, int* angles)
{
    if (reply.compare(0, 5, "Error") == 0)
        return 0;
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

// What readAllServos does with a reply, checked against the model.
void handleReadAllReply(const std::string& reply)
{
    int expected[pointCount];
    std::memcpy(expected, jointAngle, sizeof expected);
    const int expectedStored = modelReadAll(reply, expected);

    check(isErrorReply(reply) == (reply.size() >= 5 && reply.compare(0, 5, "Error") == 0), "error reply test");
    if (!isErrorReply(reply))
        check(storeReadAllAnswer(reply.data(), reply.size()) == expectedStored, "count of the fields stored");

    for (int j = 0; j < pointCount; j++)
        check(jointAngle[j] == expected[j], "read-all stored what strtol makes of the field");
    for (int j = 0; j < servoCount; j++)
        check(jointAngle[j] >= angleFromPosition(jointLow[j]) && jointAngle[j] <= angleFromPosition(jointHigh[j]),
              "slot within its limits");
    for (int j = servoCount; j < pointCount; j++)
        check(jointAngle[j] == startAngles[j], "joints 24-38 untouched");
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
    handleReadAllReply(got ? reply : std::string());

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
    for (const std::string& exchange : split(stream, exchangeMark))
        runExchange(split(exchange, pieceMark), (flags & 4) != 0);

    // The whole stream as one reply, however long and whatever it holds.
    handleReadAllReply(stream);
    return 0;
}
