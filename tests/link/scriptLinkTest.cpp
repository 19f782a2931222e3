// The connection and the exchange, against a scripted server on 127.0.0.1:8080.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "link/scriptLink.h"
#include "link/socketHeaders.h"
#include "tests/link/fakeServer.h"
#include "tests/link/printedOutput.h"
#ifndef _WIN32
#include "tests/link/signalInterruptions.h"
#endif

namespace {

using namespace std::string_literals;

const std::string connectedAtStart = "Connected to the EZ-Builder.\n";
const std::string reconnected = "Connected to EZ-Builder.\n";
const std::string notConnected = "Not Connected to EZ-Builder.   Error Code: -1\n";

class ScriptLink : public testing::Test {
protected:
    void TearDown() override
    {
        closeLink();
        stopFakeServer();
    }

    // An attempt finds no server, then one listens: the call brings the link
    // up and prints its line.
    void expectADownLinkBroughtUpBy(void (*call)(), const std::string& line)
    {
        printedBy(connectLink);
        ASSERT_FALSE(linkUp);
        ASSERT_TRUE(startFakeServer({}));
        EXPECT_EQ(printedBy(call), line);
        EXPECT_TRUE(linkUp);
    }
};

TEST_F(ScriptLink, NoServerAtStartUp)
{
    EXPECT_EQ(printedBy(connectLink), notConnected);
    EXPECT_FALSE(linkUp);
    std::string reply = "keep";
    EXPECT_EQ(printedBy([&] { exchangeScript("GetServo(d0)", reply); }), "");
    EXPECT_EQ(reply, "keep");
}

// The attempt's result says whether the link is up, whatever it was before.
TEST_F(ScriptLink, ConnectLinkSetsTheLinkFromItsAttempt)
{
    expectADownLinkBroughtUpBy(connectLink, connectedAtStart);
}

TEST_F(ScriptLink, ServerAtStartUp)
{
    ASSERT_TRUE(startFakeServer({}));
    EXPECT_EQ(printedBy(connectLink), connectedAtStart);
    EXPECT_TRUE(linkUp);

    // 127.0.0.1, port 8080, every other byte zero.
    const sockaddr_in& address = reinterpret_cast<const sockaddr_in&>(serverAddress);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&address.sin_addr);
    EXPECT_EQ(address.sin_family, AF_INET);
    EXPECT_EQ(address.sin_port, htons(8080));
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 1);
    const char zeros[sizeof address.sin_zero] = {};
    EXPECT_EQ(std::memcmp(address.sin_zero, zeros, sizeof zeros), 0);

    closeLink();
    EXPECT_EQ(stopFakeServer(), "");
    EXPECT_EQ(fakeServerEvents, (std::vector<std::string>{"accept", "eof"}));
}

TEST_F(ScriptLink, ReconnectWhileUpClosesTheOldConnection)
{
    ASSERT_TRUE(startFakeServer({acceptNext(), readLine(), sendText("ok\r\n")}));
    printedBy(connectLink);
    EXPECT_EQ(printedBy(reconnectLink), reconnected);
    EXPECT_TRUE(linkUp);
    std::string reply;
    exchangeScript("second", reply);
    EXPECT_EQ(reply, "ok");
    closeLink();
    EXPECT_EQ(stopFakeServer(), "second\r\n");
    EXPECT_EQ(fakeServerEvents, (std::vector<std::string>{"accept", "eof", "accept", "eof"}));
}

TEST_F(ScriptLink, ReconnectBringsADownLinkUp)
{
    expectADownLinkBroughtUpBy(reconnectLink, reconnected);
}

TEST_F(ScriptLink, ReconnectWithoutServerTakesTheLinkDown)
{
    ASSERT_TRUE(startFakeServer({closeClient()}));
    printedBy(connectLink);
    stopFakeServer();
    ASSERT_TRUE(linkUp);
    EXPECT_EQ(printedBy(reconnectLink), notConnected);
    EXPECT_FALSE(linkUp);
}

TEST_F(ScriptLink, LinkDownSendsNothing)
{
    ASSERT_TRUE(startFakeServer({readLine(), sendText("ok\r\n")}));
    printedBy(connectLink);
    linkUp = false;
    std::string reply = "keep";
    const auto start = std::chrono::steady_clock::now();
    exchangeScript("GetServo(d0)", reply);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(answerWaitMilliseconds));
    EXPECT_EQ(reply, "keep");
    closeLink();
    EXPECT_EQ(stopFakeServer(), "");
}

const std::string connectionClosed = "Disconnected from EZ-Builder: the connection was closed. Press C to reconnect.\n";
const std::string noAnswer = "Disconnected from EZ-Builder: it does not answer. Press C to reconnect.\n";

// The server ends the connection (it quits or restarts) while the link is
// up: the next exchange says so once, closes the socket and takes the link
// down; writing to the ended connection costs no signal (a SIGPIPE would end
// this test program). A server that keeps the connection but answers no more
// is given up on the third exchange in a row without an answer. C connects
// anew.
struct endedCase {
    const char* name;
    std::vector<fakeStep> steps;
    int answered;  // exchanges that bring their answer before the end shows
    const std::string& said;
};

void PrintTo(const endedCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConnectionEnds : public ScriptLink, public testing::WithParamInterface<endedCase> {};

TEST_P(ConnectionEnds, IsSaidOnceAndCConnectsAnew)
{
    const endedCase& c = GetParam();
    std::vector<fakeStep> steps = c.steps;
    steps.insert(steps.end(), {acceptNext(), readLine(), sendText("again\r\n")});
    ASSERT_TRUE(startFakeServer(steps));
    printedBy(connectLink);
    for (int i = 0; i < c.answered; i++) {
        std::string reply;
        EXPECT_EQ(printedBy([&] { exchangeScript("c", reply); }), "");
        EXPECT_EQ(reply, "ok");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the end reaches this side
    const std::string printed = printedBy([] {
        for (int i = 0; i < 4; i++) {
            std::string reply = "keep";
            exchangeScript("c", reply);
            EXPECT_EQ(reply, "keep");
        }
    });
    EXPECT_EQ(printed, c.said);
    EXPECT_FALSE(linkUp);
    EXPECT_EQ(scriptSocket, noSocket);

    EXPECT_EQ(printedBy(reconnectLink), reconnected);
    std::string reply;
    exchangeScript("c", reply);
    EXPECT_EQ(reply, "again");
    EXPECT_TRUE(linkUp);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ConnectionEnds,
    testing::Values(endedCase{"BeforeAnyCommand", {closeClient()}, 0, connectionClosed},
                    endedCase{"AfterAnAnswer", {readLine(), sendText("ok\r\n"), closeClient()}, 1, connectionClosed},
                    endedCase{"InsteadOfAnAnswer", {readLine(), closeClient()}, 0, connectionClosed},
                    endedCase{"MidAnswer", {readLine(), sendText("90,4"), closeClient()}, 0, connectionClosed},
                    // It reads every line and answers none after the first.
                    endedCase{"StopsAnswering", {readLine(), sendText("ok\r\n")}, 1, noAnswer},
                    // Its answers stop halfway through a line.
                    endedCase{"AnswerWithoutLineEnd",
                              {readLine(), sendText("ok\r\n"), readLine(), sendText("90,45")},
                              1,
                              noAnswer}),
    [](const testing::TestParamInfo<endedCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A run of exchanges "c1", "c2", ... (or the commands given) against one
// scripted server: the reply each brings (starting from "keep"), that the
// server received exactly those command lines (or the bytes given), and
// that nothing was printed and the link stayed up.
struct exchangeCase {
    const char* name;
    std::vector<fakeStep> steps;
    std::vector<std::string> replies;
    std::vector<std::string> commands = {};
    const char* received = nullptr;
};

void PrintTo(const exchangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class Exchange : public ScriptLink, public testing::WithParamInterface<exchangeCase> {};

TEST_P(Exchange, TakesOneAnswerLinePerCommand)
{
    const exchangeCase& c = GetParam();
    ASSERT_TRUE(startFakeServer(c.steps));
    printedBy(connectLink);
    std::string sent;
    const std::string printed = printedBy([&] {
        for (std::size_t i = 0; i < c.replies.size(); i++) {
            const std::string command = c.commands.empty() ? "c" + std::to_string(i + 1) : c.commands.at(i);
            std::string reply = "keep";
            exchangeScript(command, reply);
            EXPECT_EQ(reply, c.replies[i]) << "exchange " << i + 1;
            sent += command + "\r\n";
        }
    });
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(linkUp);
    closeLink();
    EXPECT_EQ(stopFakeServer(), c.received != nullptr ? std::string(c.received) : sent);
}

const std::string longLine(3000, 'a');

INSTANTIATE_TEST_SUITE_P(
    Answers, Exchange,
    testing::Values(
        exchangeCase{"Plain", {readLine(), sendText("90,45\r\n"), readLine(), sendText("x\r\n")}, {"90,45", "x"}},
        exchangeCase{"BareLineEnd", {readLine(), sendText("\r\n"), readLine(), sendText("next\r\n")}, {"keep", "next"}},
        exchangeCase{"CarriageReturnInside", {readLine(), sendText("a\rb\r\r\n")}, {"a\rb\r"}},
        exchangeCase{"NulInside",
                     {readLine(), sendText("ab\0cdef\r\n"s), readLine(), sendText("abcde\0\r\n"s), readLine(),
                      sendText("next\r\n")},
                     {"ab\r\n", "abcde\r", "next"}},
        exchangeCase{"TwoPieces",
                     {readLine(), sendText("12,3"), pauseFor(50), sendText("4\r\n"), readLine(), sendText("next\r\n")},
                     {"12,34", "next"}},
        exchangeCase{"LineEndSplit",
                     {readLine(), sendText("12\r"), pauseFor(50), sendText("\n"), readLine(), sendText("next\r\n")},
                     {"12", "next"}},
        exchangeCase{"OverLong",
                     {readLine(), sendText(longLine + "\r\n"), readLine(), sendText("next\r\n")},
                     {std::string(2046, 'a'), "next"}},
        // The rest of the over-long line comes later: it is still this answer's.
        exchangeCase{"OverLongInPieces",
                     {readLine(), sendText(std::string(2500, 'a')), pauseFor(100), sendText("tail\r\n"), readLine(),
                      sendText("next\r\n")},
                     {std::string(2046, 'a'), "next"}},
        // The answer to c1 comes after c1 has given up; c2 must not take it.
        exchangeCase{"LateAnswerDuringNextExchange",
                     {readLine(), pauseFor(answerWaitMilliseconds + 150), sendText("late\r\n"), readLine(),
                      sendText("fresh\r\n")},
                     {"keep", "fresh"}},
        // A host busy for a moment: two late answers in a row, then answers
        // in time again, and one more late one. The link stays up.
        exchangeCase{
            "LateAnswersBetweenAnswered",
            {readLine(), pauseFor(answerWaitMilliseconds + 100), sendText("late1\r\n"), readLine(),
             pauseFor(answerWaitMilliseconds + 100), sendText("late2\r\n"), readLine(), sendText("a\r\n"), readLine(),
             pauseFor(answerWaitMilliseconds + 100), sendText("late4\r\n"), readLine(), sendText("b\r\n")},
            {"keep", "keep", "a", "keep", "b"}},
        // The command guard: a command line with its CR LF and a NUL must fit
        // the 1024-byte send buffer (1,021 bytes of command fit, 1,022 do
        // not), and be one line. A command refused goes nowhere and is no
        // exchange without an answer.
        exchangeCase{"LongestCommand", {readLine(), sendText("ok\r\n")}, {"ok"}, {std::string(1021, 'a')}, nullptr},
        exchangeCase{"CommandOneByteTooLong",
                     {readLine(), sendText("ok\r\n")},
                     {"keep", "keep", "keep", "ok"},
                     {std::string(1022, 'a'), std::string(1022, 'b'), std::string(1022, 'c'), "c4"},
                     "c4\r\n"},
        exchangeCase{"CommandWithCarriageReturn",
                     {readLine(), sendText("ok\r\n")},
                     {"keep", "ok"},
                     {"Servo(d1,90)\rServo(d2,90)", "c2"},
                     "c2\r\n"},
        exchangeCase{"CommandWithLineFeed",
                     {readLine(), sendText("ok\r\n")},
                     {"keep", "ok"},
                     {"Servo(d1,90)\nServo(d2,90)", "c2"},
                     "c2\r\n"}),
    [](const testing::TestParamInfo<exchangeCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ScriptLink, ServerThatNeverAnswersCostsOneWait)
{
    ASSERT_TRUE(startFakeServer({readLine()}));
    printedBy(connectLink);
    std::string reply = "keep";
    const auto start = std::chrono::steady_clock::now();
    exchangeScript("c1", reply);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(reply, "keep");
    EXPECT_TRUE(linkUp);
    EXPECT_GE(waited, std::chrono::milliseconds(answerWaitMilliseconds - 20));
    EXPECT_LT(waited, std::chrono::milliseconds(answerWaitMilliseconds + 400));
}

// Waits until count bytes wait on the link's connection, unread (at most
// 5 s); false when they do not come.
bool bytesWaiting(std::size_t count)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char peeked[64];
    while (std::chrono::steady_clock::now() < end) {
        if (waitReadable(scriptSocket, 50) != 1)
            continue;
        const auto n =
            recv(scriptSocket, peeked, static_cast<socketByteCount>(std::min(count, sizeof peeked)), MSG_PEEK);
        if (n > 0 && static_cast<std::size_t>(n) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A line that nobody asked for, waiting when the next command goes out.
TEST_F(ScriptLink, UnaskedLineIsDropped)
{
    ASSERT_TRUE(startFakeServer(
        {readLine(), sendText("a\r\n"), awaitGo(), sendText("unasked\r\n"), readLine(), sendText("b\r\n")}));
    printedBy(connectLink);
    std::string reply;
    exchangeScript("c1", reply);
    EXPECT_EQ(reply, "a");
    letFakeServerGo();
    ASSERT_TRUE(bytesWaiting(9));
    exchangeScript("c2", reply);
    EXPECT_EQ(reply, "b");
}

// The late answer is already waiting when the next command goes out.
TEST_F(ScriptLink, LateAnswerWaitingBeforeTheNextCommand)
{
    ASSERT_TRUE(startFakeServer(
        {readLine(), awaitGo(), sendText("la"), sendText("te\r\n"), readLine(), sendText("fresh\r\n")}));
    printedBy(connectLink);
    std::string reply = "keep";
    exchangeScript("c1", reply);
    EXPECT_EQ(reply, "keep");
    letFakeServerGo();
    ASSERT_TRUE(bytesWaiting(6));
    exchangeScript("c2", reply);
    EXPECT_EQ(reply, "fresh");
    closeLink();
    EXPECT_EQ(stopFakeServer(), "c1\r\nc2\r\n");
}

// A server that answers every line just too late: every exchange gives up
// within its wait and a little, the stale bytes it drops and the sending
// counted in, also while signals keep cutting its waits short (where there
// are signals); the third in a row gives the connection up.
TEST_F(ScriptLink, EveryExchangeEndsWithinItsWait)
{
    std::vector<fakeStep> steps;
    for (int i = 0; i < 3; i++)
        steps.insert(steps.end(), {readLine(), pauseFor(answerWaitMilliseconds + 200), sendText("late\r\n")});
    ASSERT_TRUE(startFakeServer(steps));
    printedBy(connectLink);
#ifndef _WIN32
    startSignalInterruptions(5000);
#endif
    std::chrono::steady_clock::duration longest{};
    std::string printed;
    for (int i = 0; i < 3; i++) {
        std::string reply = "keep";
        const auto start = std::chrono::steady_clock::now();
        printed += printedBy([&] { exchangeScript("c" + std::to_string(i + 1), reply); });
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        EXPECT_EQ(reply, "keep");
    }
#ifndef _WIN32
    stopSignalInterruptions();
    EXPECT_GT(signalInterruptionsSent(), 10);
#endif
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count(), answerWaitMilliseconds + 150)
        << "milliseconds of the longest exchange";
    EXPECT_EQ(printed, noAnswer);
    EXPECT_FALSE(linkUp);
}

// Urgent data on the connection is no answer, and does not end the wait for
// the answer that follows it.
TEST_F(ScriptLink, UrgentDataDoesNotEndTheWait)
{
    ASSERT_TRUE(startFakeServer({readLine(), sendUrgentText("!"), pauseFor(100), sendText("ok\r\n")}));
    printedBy(connectLink);
    std::string reply = "keep";
    exchangeScript("c1", reply);
    EXPECT_EQ(reply, "ok");
}

}  // namespace
