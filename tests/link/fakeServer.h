// A scripted script server for the link's tests: it listens on 127.0.0.1,
// port 8080, and on a thread of its own accepts one client and runs a list of
// steps, so that a test can make it answer late, in pieces, never, or close.
#pragma once

#include <string>
#include <vector>

enum class fakeAction { readLine, sendBytes, sendUrgent, pause, awaitGo, closeClient, acceptNext };

struct fakeStep {
    fakeAction action;
    std::string bytes;     // for sendBytes
    int milliseconds = 0;  // for pause
};

// Waits for the next command line (up to its CR LF) from the client.
fakeStep readLine();
// Sends bytes as they are (say "90\r\n" for a whole answer).
fakeStep sendText(const std::string& bytes);
// Sends bytes as urgent (out-of-band) data.
fakeStep sendUrgentText(const std::string& bytes);
fakeStep pauseFor(int milliseconds);
// Waits until the test calls letFakeServerGo (at most 5 s).
fakeStep awaitGo();
// Closes the connection to the client.
fakeStep closeClient();
// Waits until the client closes its connection, then accepts the next one.
fakeStep acceptNext();

// Starts listening and the thread that accepts the first client and runs
// the steps; after them it keeps receiving until the client leaves. False
// when the port cannot be had.
bool startFakeServer(std::vector<fakeStep> steps);
// Waits for the steps of a client that has connected (it must have left,
// e.g. by closeLink), then stops the thread and closes the listening socket.
// Gives every byte received from all clients.
std::string stopFakeServer();
// Lets an awaitGo step go on.
void letFakeServerGo();
// What the last server saw, in order: "accept", "eof" (the client closed),
// "close" (the server closed), "timeout".
extern std::vector<std::string> fakeServerEvents;
