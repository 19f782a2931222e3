// The simulator's command-line options, as process-wide settings.
#pragma once

#include <string>

extern std::string simHost;  // --host: the address it listens on
extern int simPort;          // --port
extern long simClients;      // --clients: stop after this many clients; -1 runs until Ctrl-C
extern bool simQuiet;        // --quiet: received lines are not printed
extern bool simMove;         // --move: a few servos sweep slowly on their own
extern int simDelay;         // --delay: milliseconds before each answer
extern bool simPieces;       // --pieces: each answer in two pieces
extern bool simBytewise;     // --bytewise: each answer one byte at a time
extern bool simSilent;       // --silent: no answers at all
extern bool simError;        // --error: every line answered with an error line
extern long simCloseAfter;   // --close-after: answers per connection before it is closed; -1 never
extern bool simCut;          // --cut: the connection closes halfway through each answer
extern bool simNoLineEnd;    // --no-line-end: answers without CR LF
extern long simLong;         // --long: answers padded with 'x' to this many bytes; 0 none
extern long simGarbage;      // --garbage: answers are this many random bytes; 0 none
extern unsigned simSeed;     // --seed: for --garbage
extern long simStallAfter;   // --stall-after: answers per connection before it reads no more; -1 never
extern bool simHttp;         // --http: answers like a web server, then closes

// Reads the options (the start positions go straight into the servo table).
// Returns -1 to go on, or the exit code to end with at once (after --help,
// or 2 after a bad option, with a message on standard error).
int readSimOptions(int argc, char** argv);
