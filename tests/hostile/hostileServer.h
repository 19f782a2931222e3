// A script server that misbehaves on purpose, for the robustness tests: it
// listens on 127.0.0.1, port 8080, and on a thread of its own serves one
// client after another. The first connection gets the hostile treatment for
// every line it sends; every later one is served well, like a robot: the
// read-all expression is answered with the robot's 24 positions, a Servo
// command sets one of them and is answered with an empty line (CR LF alone).
#pragma once

#include <string>
#include <vector>

enum class hostileMode {
    randomBytes,     // a burst of random bytes, in pieces, instead of each answer
    noLineEnd,       // the right answer, without its CR LF
    megabyteLine,    // a line of 1 MiB: "123,123,..." then CR LF
    byteAtATime,     // the right answer, one byte per send, a millisecond apart
    closeMidAnswer,  // half of the first answer, then the connection is closed
    neverAnswer,     // lines are taken but never answered
    errorAnswers,    // every line answered with a line that begins with "Error"
    stopsReading,    // nothing is ever read (small receive buffers, which fill soon), nothing answered
    answersUnread,   // nothing is ever read (small receive buffers), yet an empty line comes every 10 ms
    dropsOneAnswer,  // the first line is not answered, every later one is, right away
    webServer,       // like a web server: a status line, headers, a body, then the connection closes
};

// Starts listening and the serving thread. False when the port cannot be had.
bool startHostileServer(hostileMode mode);
// Stops the thread (closing any connection still open) and the listener.
void stopHostileServer();

// The robot's positions as the well-behaved connections report them.
void setRobotPositions(const std::vector<int>& positions);
std::vector<int> robotPositions();
// The lines the well-behaved connections received, without line ends.
std::vector<std::string> wellServedLines();
// In stopsReading and answersUnread mode, once the first client has gone or
// the next one has come, the server reads what the first connection still
// holds: whether it then saw that connection ended by the client (closed,
// not merely left). Waits for the server's verdict; false when none came
// within 5 s.
bool hostileConnectionEnded();
