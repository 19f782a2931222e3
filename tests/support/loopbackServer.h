// The serving of the tests' own script servers: a socket listening on
// 127.0.0.1, port 8080, served on a thread of its own, one client after
// another, by a function that the test's server gives. One such server runs
// at a time.
#pragma once

#include <functional>
#include <string>

#include "link/socketPlatform.h"

// Starts listening and the serving thread. Each accepted connection is handed
// to serveClient and closed when it returns, unless serveClient has closed it
// already and set it to noSocket; serveClient returns whether to serve the
// next client. receiveBufferBytes, when not 0, limits the receive buffer of
// every connection. False when the port cannot be had.
bool startServing(std::function<bool(socketHandle& client)> serveClient, int receiveBufferBytes = 0);
// Asks the thread to stop, waits for it and closes the listening socket.
// Connections that were waiting to be accepted are still handed over, and a
// serveClient that does not look at servingStopped is waited for.
void stopServing();
// True once stopServing has been called.
bool servingStopped();
// True when another client has connected and waits to be accepted.
bool anotherClientWaiting();

// Serves the client line by line (see serveLines) until it leaves, answer
// returns false, or the server is stopped.
void serveClientLines(socketHandle client, const std::function<bool(const std::string& line)>& answer);
