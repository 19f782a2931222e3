// The connection to the script server on this machine, and the exchange of
// one script line with it.
#pragma once

#include <string>

extern bool linkUp;  // the link may be used: exchanges send only while it is true

void connectLink();    // first connection attempt, at start-up
void reconnectLink();  // close, then connect again (the C key)
void closeLink();      // at quit

// Sends command with CR LF and puts the server's answer line, without its
// line end, into reply; reply is left alone when no answer came.
void exchangeScript(std::string command, std::string& reply);
