// How the simulator sends an answer line, with the misbehaviours that the
// options ask for (late, in pieces, cut off, over-long, garbled, ...).
#pragma once

#include <string>

#include "link/socketPlatform.h"

// Sleeps about milliseconds, cut short by Ctrl-C.
void pauseMilliseconds(int milliseconds);

// Sends answer (without line end) to client as the options say. False when
// the connection is to be closed now (it failed, or --cut).
bool sendAnswer(socketHandle client, const std::string& answer);
