#include "link/servoLink.h"

#include <iostream>

#include "figure/jointTables.h"
#include "link/answerParsing.h"
#include "link/printableText.h"
#include "link/scriptLink.h"

namespace {

// GetServo(d0)+","+GetServo(d1)+","+ ... +","+GetServo(d23), or, for the
// error label, with blanks around the first plus sign and " caused:" after.
std::string readAllText(bool label)
{
    std::string text = "GetServo(d0)";
    for (int port = 1; port < servoCount; port++) {
        text += port == 1 && label ? " + \",\"+" : "+\",\"+";
        text += "GetServo(d" + std::to_string(port) + ")";
    }
    if (label)
        text += " caused:";
    return text;
}

// The read-all answers of the connection in use: whether one has come yet,
// and how many in a row held no position.
long answersConnection = -1;  // connectionsMade when they were counted
bool readAllAnswered = false;
int answersWithoutPosition = 0;

// Whether a read-all answer line without a single position names the server
// as no script server: when it is the connection's first answer (a web
// server or another program on the port shows itself there), or the second
// such answer in a row. A single garbled answer later in a session (a line
// cut to 2,046 digits, say) is skipped as a field that does not convert is.
bool namesTheServer(bool positionless)
{
    if (answersConnection != connectionsMade) {
        answersConnection = connectionsMade;
        readAllAnswered = false;
        answersWithoutPosition = 0;
    }
    const bool first = !readAllAnswered;
    readAllAnswered = true;
    answersWithoutPosition = positionless ? answersWithoutPosition + 1 : 0;
    return positionless && (first || answersWithoutPosition >= 2);
}

}  // namespace

const std::string readAllCommand = readAllText(false);
const std::string readAllErrorLabel = readAllText(true);

void readAllServos()
{
    // Kept from frame to frame, so that its storage is reused.
    static std::string reply;
    reply.clear();
    exchangeScript(readAllCommand, reply);
    if (isErrorReply(reply)) {
        std::cout << readAllErrorLabel << std::endl;
        std::cout << printableText(reply) << std::endl;
        linkUp = false;
        return;
    }
    if (reply.empty())
        return;
    // A server that is no script server (a web server on the port answers
    // with a status line) is named, and the link goes down as after an
    // error answer.
    if (namesTheServer(storeReadAllAnswer(reply.data(), reply.size()) == 0)) {
        std::cout << "The server on 127.0.0.1:" << scriptServerPort
                  << " does not answer like EZ-Builder's script server." << std::endl;
        linkUp = false;
    }
}

void writeServo(int port, int angle)
{
    if (!linkUp || port < 0 || port >= servoCount)
        return;
    // Wide enough for any int angle, so that no value overflows.
    const long long position = positionFromAngle(static_cast<long long>(angle));
    const std::string command = "Servo(d" + std::to_string(port) + "," + std::to_string(position) + ")";
    std::string reply;
    exchangeScript(command, reply);
    if (isErrorReply(reply)) {
        std::cout << command << " caused:" << std::endl;
        std::cout << printableText(reply) << std::endl;
        linkUp = false;
    }
}
