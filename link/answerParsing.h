// The meaning of the script server's answers, on plain text (no socket):
// error replies, and the read-all answer of 24 comma-separated positions.
#pragma once

#include <cstddef>
#include <string>

// A reply whose first five characters are exactly "Error".
bool isErrorReply(const std::string& reply);

// Converts the field [begin, end) as strtol does in base 10: leading white
// space skipped, an optional sign, then decimal digits up to the first
// character that is not one. False when there is no digit or the value lies
// outside the 32-bit signed range.
bool parsePosition(const char* begin, const char* end, int& position);

// Splits a read-all answer at every comma; field i (0-23) that converts is
// limited to jointLow[i]..jointHigh[i] and stored as jointAngle[i] (position
// minus 90). Fields that do not convert leave their slot alone; fields after
// the 24th have no servo and are ignored. Gives how many fields were stored.
int storeReadAllAnswer(const char* text, std::size_t length);
