// The connection to the script server on this machine, and the exchange of
// one script line with it.
#pragma once

#include <string>

#include "link/socketPlatform.h"

extern bool linkUp;  // the link may be used: exchanges send only while it is true

extern socketHandle scriptSocket;  // the connection, or noSocket before the first attempt and after quit
extern sockaddr_in serverAddress;  // 127.0.0.1, port 8080
extern long connectionsMade;       // connections made so far: a new one changes it

constexpr int scriptServerPort = 8080;
// How long an exchange may wait for its answer line, in milliseconds. The
// script server runs on this machine and answers within milliseconds, even
// when a Servo command goes on to the robot over WiFi, so an answer that takes
// longer comes from a stuck server; half a second then still keeps the window
// redrawn and the keys (C to reconnect, Q to quit) answered twice a second.
// An answer that comes later is dropped, never taken for a later command's.
// Sending the command counts against the same wait.
constexpr int answerWaitMilliseconds = 500;

void connectLink();    // first connection attempt, at start-up; linkUp tells how it went
void reconnectLink();  // close, then connect again (the C key)
void closeLink();      // at quit

// Sends command with CR LF and puts the server's answer line, without its
// line end, into reply; reply is left alone when no answer came. Dropping
// stale bytes, sending and receiving together take at most
// answerWaitMilliseconds (and the time the system takes to come back to the
// program). A connection that the server has ended or that broke, that
// takes no whole command within that time, or whose answers missed their
// wait three exchanges in a row, is closed, the link goes down, and one line
// says so; an answer that is merely late now and then changes nothing. The
// command is only read: the line is built in the link's own send buffer, so
// the read-all of every frame copies no string.
void exchangeScript(const std::string& command, std::string& reply);
