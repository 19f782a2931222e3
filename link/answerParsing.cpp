/*
 * Recognises error replies and turns a read-all answer into joint angles. The answer is cut at its
 * commas, parsePosition converts each piece without reading past its end, and the limited result
 * goes into the shared jointAngle table.
 */
#include "link/answerParsing.h"

#include <cstdint>
#include <cstring>

#include "figure/jointTables.h"

namespace {

// White space as strtol skips it in the C locale.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool isErrorReply(const std::string& reply)
{
    return reply.compare(0, 5, "Error") == 0;
}

bool parsePosition(const char* begin, const char* end, int& position)
{
    const char* p = begin;
    while (p < end && isBlank(*p))
        p++;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // The negative side reaches one further: -2147483648 passes, 2147483648 does not. 64 bits
    // easily hold limit * 10 + 9, so the step that leaves the range cannot overflow.
    const std::int64_t limit = negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX;
    std::int64_t value = 0;
    bool digits = false, outOfRange = false;
    for (; p < end && *p >= '0' && *p <= '9'; p++) {
        digits = true;
        // Once past the range the value only grows: stop adding, keep reading.
        if (!outOfRange) {
            value = value * 10 + (*p - '0');
            outOfRange = value > limit;
        }
    }
    if (!digits || outOfRange)
        return false;
    position = static_cast<int>(negative ? -value : value);
    return true;
}

int storeReadAllAnswer(const char* text, std::size_t length)
{
    const char* field = text;
    const char* const end = text + length;
    int stored = 0;
    for (int i = 0; i < servoCount; i++) {
        // After a trailing comma field equals end: that empty last field converts to nothing and
        // ends the loop.
        const void* comma = field < end ? std::memchr(field, ',', static_cast<std::size_t>(end - field)) : nullptr;
        const char* fieldEnd = comma ? static_cast<const char*>(comma) : end;
        int p;
        if (parsePosition(field, fieldEnd, p)) {
            if (p < jointLow[i])
                p = jointLow[i];
            else if (p > jointHigh[i])
                p = jointHigh[i];
            jointAngle[i] = angleFromPosition(p);
            stored++;
        }
        if (comma == nullptr)
            return stored;
        // A field that fails still uses up its servo: "90,,45" fills slots 0 and 2 and returns 2.
        field = fieldEnd + 1;
    }
    return stored;
}
