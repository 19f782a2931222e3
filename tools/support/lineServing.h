// How the script servers of this project, the simulator and the tests' own,
// take a client's script lines: one after another as they arrive, each
// handed to a function that answers it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "link/socketPlatform.h"

// Receives from client and hands each line to answer, without its line end:
// a line ends at LF, and a CR just before the LF is dropped. Of a line longer
// than lineLimit bytes the rest is dropped, and answer is told so
// (overLong). Returns when the client leaves or its connection fails, when
// answer returns false, or when stopped() is true, which it looks at every
// checkMilliseconds while it waits for bytes.
void serveLines(socketHandle client, std::size_t lineLimit, int checkMilliseconds, const std::function<bool()>& stopped,
                const std::function<bool(const std::string& line, bool overLong)>& answer);
