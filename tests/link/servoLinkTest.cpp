// Reading and writing servos over the link, against a scripted server.

#include <gtest/gtest.h>

#include "figure/jointTables.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"
#include "tests/link/fakeServer.h"
#include "tests/link/printedOutput.h"

namespace {

const char* const expectedReadAll =
    "GetServo(d0)+\",\"+GetServo(d1)+\",\"+GetServo(d2)+\",\"+GetServo(d3)+\",\"+GetServo(d4)+\",\"+"
    "GetServo(d5)+\",\"+GetServo(d6)+\",\"+GetServo(d7)+\",\"+GetServo(d8)+\",\"+GetServo(d9)+\",\"+"
    "GetServo(d10)+\",\"+GetServo(d11)+\",\"+GetServo(d12)+\",\"+GetServo(d13)+\",\"+GetServo(d14)+\",\"+"
    "GetServo(d15)+\",\"+GetServo(d16)+\",\"+GetServo(d17)+\",\"+GetServo(d18)+\",\"+GetServo(d19)+\",\"+"
    "GetServo(d20)+\",\"+GetServo(d21)+\",\"+GetServo(d22)+\",\"+GetServo(d23)";

const char* const expectedErrorLabel =
    "GetServo(d0) + \",\"+GetServo(d1)+\",\"+GetServo(d2)+\",\"+GetServo(d3)+\",\"+GetServo(d4)+\",\"+"
    "GetServo(d5)+\",\"+GetServo(d6)+\",\"+GetServo(d7)+\",\"+GetServo(d8)+\",\"+GetServo(d9)+\",\"+"
    "GetServo(d10)+\",\"+GetServo(d11)+\",\"+GetServo(d12)+\",\"+GetServo(d13)+\",\"+GetServo(d14)+\",\"+"
    "GetServo(d15)+\",\"+GetServo(d16)+\",\"+GetServo(d17)+\",\"+GetServo(d18)+\",\"+GetServo(d19)+\",\"+"
    "GetServo(d20)+\",\"+GetServo(d21)+\",\"+GetServo(d22)+\",\"+GetServo(d23) caused:";

TEST(ServoTexts, ReadAllCommand)
{
    EXPECT_EQ(readAllCommand, expectedReadAll);
    EXPECT_EQ(readAllCommand.size(), 417u);
}

TEST(ServoTexts, ReadAllErrorLabel)
{
    EXPECT_EQ(readAllErrorLabel, expectedErrorLabel);
    EXPECT_EQ(readAllErrorLabel.size(), 427u);
}

class ServoLink : public testing::Test {
protected:
    void SetUp() override
    {
        initJointTables();
        for (int j = 0; j < pointCount; j++)
            before[j] = jointAngle[j];
    }
    void TearDown() override
    {
        closeLink();
        stopFakeServer();
    }
    // Connects to a server that answers one command line with answer.
    void serveOneAnswer(const std::string& answer)
    {
        ASSERT_TRUE(startFakeServer({readLine(), sendText(answer)}));
        printedBy(connectLink);
        ASSERT_TRUE(linkUp);
    }
    void expectAnglesUnchanged()
    {
        for (int j = 0; j < pointCount; j++)
            EXPECT_EQ(jointAngle[j], before[j]) << "joint " << j;
    }
    int before[pointCount];
};

TEST_F(ServoLink, ReadAllSendsTheExpressionAndStoresThePositions)
{
    serveOneAnswer("100,80,0,180,5,50,20,100,45,95,90,90,90,90,130,90,90,90,59,0,180,181,-5,70\r\n");
    EXPECT_EQ(printedBy(readAllServos), "");
    const int expected[servoCount] = {10, -10, -89, 90,  -85, -40, -60, 10,  -45, 0,  -90, -90,
                                      0,  0,   30,  -90, 0,   0,   -30, -90, 90,  90, -90, -20};
    for (int j = 0; j < servoCount; j++)
        EXPECT_EQ(jointAngle[j], expected[j]) << "joint " << j;
    for (int j = servoCount; j < pointCount; j++)
        EXPECT_EQ(jointAngle[j], before[j]) << "joint " << j;
    EXPECT_TRUE(linkUp);
    closeLink();
    const std::string received = stopFakeServer();
    EXPECT_EQ(received, std::string(expectedReadAll) + "\r\n");
    EXPECT_EQ(received.size(), 419u);
}

TEST_F(ServoLink, ReadAllErrorReplyIsPrintedAndTakesTheLinkDown)
{
    serveOneAnswer("Error on line 1: no robot\r\n");
    EXPECT_EQ(printedBy(readAllServos), std::string(expectedErrorLabel) + "\nError on line 1: no robot\n");
    EXPECT_FALSE(linkUp);
    expectAnglesUnchanged();
}

TEST_F(ServoLink, ReadAllLowerCaseErrorIsReadAsFields)
{
    serveOneAnswer("error,100\r\n");
    EXPECT_EQ(printedBy(readAllServos), "");
    EXPECT_TRUE(linkUp);
    EXPECT_EQ(jointAngle[0], before[0]);
    EXPECT_EQ(jointAngle[1], 10);
}

TEST_F(ServoLink, ReadAllWithoutAnswerChangesNothing)
{
    ASSERT_TRUE(startFakeServer({readLine()}));
    printedBy(connectLink);
    EXPECT_EQ(printedBy(readAllServos), "");
    EXPECT_TRUE(linkUp);
    expectAnglesUnchanged();
}

const std::string notTheScriptServer =
    "The server on 127.0.0.1:8080 does not answer like EZ-Builder's script server.\n";

// Read-all answer lines without a single position: what a web server or
// another program on the port answers at once, and what a script server may
// send now and then (a line cut short, garbled). Any position at all, an
// empty line and an error answer are the script server's own. The server is
// named as no script server when the connection's first answer holds no
// position, or two answers in a row hold none; a single such answer later is
// skipped.
struct answerKindCase {
    const char* name;
    std::vector<std::string> answers;  // one per read, each with its CR LF
    std::size_t namedAt;               // the read (from 1) after which the server is named; 0 for never
    bool staysUp = true;               // when never named: whether the link is still up at the end
};

void PrintTo(const answerKindCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReadAllAnswerKind : public ServoLink, public testing::WithParamInterface<answerKindCase> {};

TEST_P(ReadAllAnswerKind, NamesTheServerOnlyWhenItShowsItself)
{
    const answerKindCase& c = GetParam();
    std::vector<fakeStep> steps;
    for (const std::string& answer : c.answers)
        steps.insert(steps.end(), {readLine(), sendText(answer)});
    ASSERT_TRUE(startFakeServer(steps));
    printedBy(connectLink);
    for (std::size_t read = 1; read <= c.answers.size(); read++) {
        const std::string printed = printedBy(readAllServos);
        if (read == c.namedAt) {
            EXPECT_EQ(printed, notTheScriptServer) << "read " << read;
            EXPECT_FALSE(linkUp);
            if (read == 1)
                expectAnglesUnchanged();
            return;
        }
        EXPECT_EQ(printed.find(notTheScriptServer), std::string::npos) << "read " << read << ": " << printed;
    }
    EXPECT_EQ(c.namedAt, 0u);
    EXPECT_EQ(linkUp, c.staysUp);
}

const std::string digits3000(3000, '9');

INSTANTIATE_TEST_SUITE_P(
    Answers, ReadAllAnswerKind,
    testing::Values(answerKindCase{"HttpStatusLine", {"HTTP/1.0 400 Bad Request\r\n"}, 1},
                    answerKindCase{"Word", {"OK\r\n"}, 1}, answerKindCase{"FieldsWithoutDigits", {"a,b,,-,+ \r\n"}, 1},
                    answerKindCase{"OnlyOutOfRangeNumbers", {"99999999999,-99999999999\r\n"}, 1},
                    answerKindCase{"OverLongLineOfDigitsFirst", {digits3000 + "\r\n"}, 1},
                    answerKindCase{"OnePositionAmongWords", {"x,x,x,x,x,95abc\r\n"}, 0},
                    answerKindCase{"LowerCaseErrorWithPosition", {"error,100\r\n"}, 0},
                    answerKindCase{"ErrorAnswer", {"Error on line 1: no robot\r\n"}, 0, false},
                    answerKindCase{"EmptyLine", {"\r\n"}, 0},
                    // One garbled answer in a session: skipped, and the next is read.
                    answerKindCase{"OverLongLineOfDigitsLater", {"90,90\r\n", digits3000 + "\r\n", "95,90\r\n"}, 0},
                    answerKindCase{"GarbledAnswersApart", {"90\r\n", "OK\r\n", "90\r\n", "OK\r\n", "90\r\n"}, 0},
                    answerKindCase{"EmptyLineFirstThenAWord", {"\r\n", "OK\r\n"}, 2},
                    answerKindCase{"TwoGarbledAnswersInARow", {"90\r\n", "OK\r\n", "OK\r\n"}, 3}),
    [](const testing::TestParamInfo<answerKindCase>& c) { return std::string(c.param.name); });

// One over-long answer of digits in a session, then answers as usual: the
// figure goes on following the robot.
TEST_F(ServoLink, OneGarbledAnswerLeavesTheLinkFollowing)
{
    ASSERT_TRUE(startFakeServer(
        {readLine(), sendText("100\r\n"), readLine(), sendText(digits3000 + "\r\n"), readLine(), sendText("80\r\n")}));
    printedBy(connectLink);
    std::string printed;
    for (int read = 0; read < 3; read++)
        printed += printedBy(readAllServos);
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(linkUp);
    EXPECT_EQ(jointAngle[0], -10);
}

// C connects anew and asks again: a server that is still no script server is
// named again, once for each connection.
TEST_F(ServoLink, ServerNamedOncePerConnection)
{
    ASSERT_TRUE(startFakeServer({readLine(), sendText("HTTP/1.0 400 Bad Request\r\n"), acceptNext(), readLine(),
                                 sendText("HTTP/1.0 400 Bad Request\r\n")}));
    printedBy(connectLink);
    EXPECT_EQ(printedBy(readAllServos), notTheScriptServer);
    EXPECT_EQ(printedBy(readAllServos), "");  // the link is down: nothing is sent
    EXPECT_EQ(printedBy(reconnectLink), "Connected to EZ-Builder.\n");
    EXPECT_EQ(printedBy(readAllServos), notTheScriptServer);
    EXPECT_FALSE(linkUp);
    closeLink();
    EXPECT_EQ(stopFakeServer(), std::string(expectedReadAll) + "\r\n" + expectedReadAll + "\r\n");
}

struct writeCase {
    const char* name;
    int port, angle;
    bool up;
    const char* sent;
};

void PrintTo(const writeCase& c, std::ostream* out)
{
    *out << c.name;
}

class WriteServo : public ServoLink, public testing::WithParamInterface<writeCase> {};

TEST_P(WriteServo, SendsOneServoCommandOrNothing)
{
    const writeCase& c = GetParam();
    serveOneAnswer("\r\n");  // the script server's answer to a command that returns nothing
    linkUp = c.up;
    EXPECT_EQ(printedBy([&] { writeServo(c.port, c.angle); }), "");
    EXPECT_EQ(linkUp, c.up);
    expectAnglesUnchanged();
    closeLink();
    EXPECT_EQ(stopFakeServer(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(Commands, WriteServo,
                         testing::Values(writeCase{"Port5", 5, 30, true, "Servo(d5,120)\r\n"},
                                         writeCase{"PositionZero", 0, -90, true, "Servo(d0,0)\r\n"},
                                         writeCase{"LastPort", 23, 90, true, "Servo(d23,180)\r\n"},
                                         writeCase{"NegativePosition", 5, -100, true, "Servo(d5,-10)\r\n"},
                                         writeCase{"ViewJoint24", 24, 0, true, ""},
                                         writeCase{"ViewJoint26", 26, 0, true, ""},
                                         writeCase{"NegativePort", -1, 0, true, ""},
                                         writeCase{"LinkDown", 5, 30, false, ""}),
                         [](const testing::TestParamInfo<writeCase>& c) { return std::string(c.param.name); });

TEST_F(ServoLink, WriteErrorReplyIsPrintedAndTakesTheLinkDown)
{
    serveOneAnswer("Error on line 1: no robot\r\n");
    EXPECT_EQ(printedBy([] { writeServo(5, 30); }), "Servo(d5,120) caused:\nError on line 1: no robot\n");
    EXPECT_FALSE(linkUp);
    expectAnglesUnchanged();
}

// The server's bytes reach the terminal only as printable text: escape
// sequences (ESC, BEL), a lone CR and bytes above 0x7F are shown as \xNN.
const char* const hostileError = "Error \x1b]0;owned\x07 \x1b[2J\x1b[1;1H a\rb \xff\xc3\xa9 \\n end\r\n";
const char* const hostileErrorShown = "Error \\x1B]0;owned\\x07 \\x1B[2J\\x1B[1;1H a\\x0Db \\xFF\\xC3\\xA9 \\n end\n";

TEST_F(ServoLink, ReadAllErrorReplyIsPrintedEscaped)
{
    serveOneAnswer(hostileError);
    EXPECT_EQ(printedBy(readAllServos), std::string(expectedErrorLabel) + "\n" + hostileErrorShown);
    EXPECT_FALSE(linkUp);
}

TEST_F(ServoLink, WriteErrorReplyIsPrintedEscaped)
{
    serveOneAnswer(hostileError);
    EXPECT_EQ(printedBy([] { writeServo(5, 30); }), std::string("Servo(d5,120) caused:\n") + hostileErrorShown);
    EXPECT_FALSE(linkUp);
}

TEST_F(ServoLink, WriteLowerCaseErrorIsIgnored)
{
    serveOneAnswer("error\r\n");
    EXPECT_EQ(printedBy([] { writeServo(5, 30); }), "");
    EXPECT_TRUE(linkUp);
}

}  // namespace
