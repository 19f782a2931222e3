// The connection and the exchange, against a scripted server on 127.0.0.1:8080.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "link/scriptLink.h"
#include "link/socketHeaders.h"
#include "tests/link/fakeServer.h"
#include "tests/link/printedOutput.h"

namespace {

using namespace std::string_literals;

const std::string connectedAtStart = "Connected to the EZ-Builder.\n";
const std::string reconnected = "Connected to EZ-Builder.\n";
const std::string notConnected = "Not Connected to EZ-Builder.   Error Code: -1\n";

class ScriptLink : public testing::Test {
protected:
    void SetUp() override { linkUp = true; }
    void TearDown() override
    {
        closeLink();
        stopFakeServer();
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
    printedBy(connectLink);
    ASSERT_FALSE(linkUp);
    ASSERT_TRUE(startFakeServer({}));
    EXPECT_EQ(printedBy(reconnectLink), reconnected);
    EXPECT_TRUE(linkUp);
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

// The server ends the connection (it quits or restarts) while the link is
// up: the next exchange says so once, closes the socket and takes the link
// down; writing to the ended connection costs no signal (a SIGPIPE would end
// this test program). C connects anew.
struct endedCase {
    const char* name;
    std::vector<fakeStep> steps;
    int answered;  // exchanges that bring their answer before the end shows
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
    EXPECT_EQ(printed, connectionClosed);
    EXPECT_FALSE(linkUp);
    EXPECT_EQ(scriptSocket, noSocket);

    EXPECT_EQ(printedBy(reconnectLink), reconnected);
    std::string reply;
    exchangeScript("c", reply);
    EXPECT_EQ(reply, "again");
    EXPECT_TRUE(linkUp);
}

INSTANTIATE_TEST_SUITE_P(Servers, ConnectionEnds,
                         testing::Values(endedCase{"BeforeAnyCommand", {closeClient()}, 0},
                                         endedCase{"AfterAnAnswer", {readLine(), sendText("ok\r\n"), closeClient()}, 1},
                                         endedCase{"InsteadOfAnAnswer", {readLine(), closeClient()}, 0},
                                         endedCase{"MidAnswer", {readLine(), sendText("90,4"), closeClient()}, 0}),
                         [](const testing::TestParamInfo<endedCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// A run of exchanges "c1", "c2", ... against one scripted server: the reply
// each brings (starting from "keep"), that the server received exactly those
// command lines, and that nothing was printed and the link stayed up.
struct exchangeCase {
    const char* name;
    std::vector<fakeStep> steps;
    std::vector<std::string> replies;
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
            const std::string command = "c" + std::to_string(i + 1);
            std::string reply = "keep";
            exchangeScript(command, reply);
            EXPECT_EQ(reply, c.replies[i]) << "exchange " << command;
            sent += command + "\r\n";
        }
    });
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(linkUp);
    closeLink();
    EXPECT_EQ(stopFakeServer(), sent);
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
                     {"keep", "fresh"}}),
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

// A line that nobody asked for, waiting when the next command goes out.
TEST_F(ScriptLink, UnaskedLineIsDropped)
{
    ASSERT_TRUE(startFakeServer(
        {readLine(), sendText("a\r\n"), pauseFor(30), sendText("unasked\r\n"), readLine(), sendText("b\r\n")}));
    printedBy(connectLink);
    std::string reply;
    exchangeScript("c1", reply);
    EXPECT_EQ(reply, "a");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    exchangeScript("c2", reply);
    EXPECT_EQ(reply, "b");
}

// The late answer is already waiting when the next command goes out.
TEST_F(ScriptLink, LateAnswerWaitingBeforeTheNextCommand)
{
    ASSERT_TRUE(startFakeServer({readLine(), pauseFor(answerWaitMilliseconds + 50), sendText("la"), sendText("te\r\n"),
                                 readLine(), sendText("fresh\r\n")}));
    printedBy(connectLink);
    std::string reply = "keep";
    exchangeScript("c1", reply);
    EXPECT_EQ(reply, "keep");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    exchangeScript("c2", reply);
    EXPECT_EQ(reply, "fresh");
    closeLink();
    EXPECT_EQ(stopFakeServer(), "c1\r\nc2\r\n");
}

}  // namespace
