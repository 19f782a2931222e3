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
        linkUp = true;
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

// An answer line without a single position: what a web server or another
// program on the port would answer. Any position at all, an empty line and
// an error answer are the script server's own.
struct answerKindCase {
    const char* name;
    const char* answer;  // with its CR LF
    bool named;          // the server is named as no script server, and the link goes down
};

void PrintTo(const answerKindCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReadAllAnswerKind : public ServoLink, public testing::WithParamInterface<answerKindCase> {};

TEST_P(ReadAllAnswerKind, OnlyAnAnswerWithoutAnyPositionNamesTheServer)
{
    const answerKindCase& c = GetParam();
    serveOneAnswer(c.answer);
    const std::string printed = printedBy(readAllServos);
    if (c.named) {
        EXPECT_EQ(printed, notTheScriptServer);
        EXPECT_FALSE(linkUp);
        expectAnglesUnchanged();
    } else {
        EXPECT_EQ(printed.find(notTheScriptServer), std::string::npos) << printed;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ReadAllAnswerKind,
                         testing::Values(answerKindCase{"HttpStatusLine", "HTTP/1.0 400 Bad Request\r\n", true},
                                         answerKindCase{"Word", "OK\r\n", true},
                                         answerKindCase{"FieldsWithoutDigits", "a,b,,-,+ \r\n", true},
                                         answerKindCase{"OnlyOutOfRangeNumbers", "99999999999,-99999999999\r\n", true},
                                         answerKindCase{"OnePositionAmongWords", "x,x,x,x,x,95abc\r\n", false},
                                         answerKindCase{"LowerCaseErrorWithPosition", "error,100\r\n", false},
                                         answerKindCase{"ErrorAnswer", "Error on line 1: no robot\r\n", false},
                                         answerKindCase{"EmptyLine", "\r\n", false}),
                         [](const testing::TestParamInfo<answerKindCase>& c) { return std::string(c.param.name); });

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

TEST_F(ServoLink, WriteLowerCaseErrorIsIgnored)
{
    serveOneAnswer("error\r\n");
    EXPECT_EQ(printedBy([] { writeServo(5, 30); }), "");
    EXPECT_TRUE(linkUp);
}

}  // namespace
