// The link to a script server on 127.0.0.1:8080 (tools/runBenchmarks.sh
// starts the simulator there), made once and shared by every benchmark that
// needs it.
#pragma once

// Connects on first use and warms the connection up; then, and on every
// later call, true when the server answers a read of all servos with
// positions. The figure's joint tables must be filled.
bool benchLinkReady();

extern const char* const noServerAnswers;  // the reason to give when it is not
