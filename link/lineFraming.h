// Framing of the script server's answer lines, on plain byte buffers (no
// socket): an exchange takes exactly one answer line, ended by CR LF, and the
// rest of any answer that came too late for its own exchange is dropped
// instead of being taken for a later one.
//
// The late-answer rule: the server answers every command line with one line,
// in order. An exchange that sends its command but gives up before the
// answer's CR LF (its wait ran out) leaves that answer owed; a connection
// that ends is closed, and the next one starts with nothing owed. Every owed answer's line end is skipped, wherever it
// turns up, before the next answer's bytes are taken: bytes already waiting before a command is sent, and bytes that
// arrive while its answer is awaited.
#pragma once

#include <cstddef>
#include <string>

// Bytes of an answer line kept, without its CR LF; the rest of a longer line
// is received and dropped.
constexpr std::size_t answerLimit = 2046;

// Answer lines owed by the server whose line ends are still to be skipped.
extern long owedAnswers;

// A new connection: nothing owed, nothing half received.
void resetLineFraming();
// Bytes that were waiting before a command went out: they can only be the
// rest of owed answers (or bytes nobody asked for), so they are all dropped.
void dropStaleBytes(const char* bytes, std::size_t count);
// The command is about to be sent: a new answer line begins.
void beginAnswer();
// Bytes received while the answer is awaited. Returns how many were used: it
// stops just after the CR LF that ends the answer; bytes after it are no
// answer to anything awaited.
std::size_t takeAnswerBytes(const char* bytes, std::size_t count);
// True once the answer's CR LF has been taken.
bool answerEnded();
// The exchange ends before its answer's CR LF: that answer becomes owed.
void abandonAnswer();
// The reply of an ended answer line of n bytes with its CR LF (n - 2 kept
// bytes at most answerLimit): false for no answer (n of 2 or fewer). Else
// reply := the bytes up to the first NUL, with CR LF appended, cut to n - 2.
bool replyFromAnswer(std::string& reply);
