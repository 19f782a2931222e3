/*
 * Keeps the simulated servos' positions and runs one text line against them. runScriptLine sets a
 * lineReader at the start of the line and hands it to runServo or runGetServos; both move its
 * cursor on token by token through take and takeNumber, and give up with an error text at the
 * first mismatch. Reads go through currentPosition, which gives the table entry or, under --move,
 * a value worked out from the clock. The table holds zeros until initServoPositions has run.
 */
#include "tools/scriptServerSim/servoScript.h"

#include <chrono>
#include <cmath>
#include <cstdint>

#include "figure/jointTables.h"
#include "tools/scriptServerSim/simOptions.h"

int servoPosition[servoPortCount];

namespace {

constexpr double pi = 3.14159265358979323846;
const auto startTime = std::chrono::steady_clock::now();

// The servos that --move sweeps: port, centre, amplitude, period in seconds.
struct sweep {
    int port;
    double centre, amplitude, period;
};
// Centre plus or minus amplitude stays within 0 to 180, the range that Servo takes: d3 spans 90 to
// 180, d7 30 to 120.
const sweep sweeps[] = {{0, 90, 40, 9}, {3, 135, 45, 6}, {7, 75, 45, 7}, {13, 90, 25, 5}};
// A servo given a position by a Servo command holds it: its sweep ends.
bool sweepEnded[servoPortCount];

int currentPosition(int port)
{
    if (simMove && !sweepEnded[port]) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
        // At 2.25 s d0 is a quarter through its period of 9, so the sine is 1 and 130 comes back;
        // a port without a sweep falls through to the table.
        for (const sweep& s : sweeps)
            if (s.port == port)
                return static_cast<int>(std::lround(s.centre + s.amplitude * std::sin(2 * pi * seconds / s.period)));
    }
    return servoPosition[port];
}

// A small reader over one line: blanks are allowed around every token.
struct lineReader {
    const std::string& text;
    std::size_t at;
};

void skipBlanks(lineReader& r)
{
    while (r.at < r.text.size() && (r.text[r.at] == ' ' || r.text[r.at] == '\t'))
        r.at++;
}

bool take(lineReader& r, const char* token)
{
    skipBlanks(r);
    const std::string t(token);
    if (r.text.compare(r.at, t.size(), t) != 0)
        return false;
    r.at += t.size();
    return true;
}

// Decimal digits with an optional minus sign, within [low, high].
bool takeNumber(lineReader& r, long low, long high, long& value)
{
    skipBlanks(r);
    bool negative = false;
    if (r.at < r.text.size() && r.text[r.at] == '-') {
        negative = true;
        r.at++;
    }
    const std::size_t first = r.at;
    std::int64_t v = 0;
    // Twelve digits at most keep v far from overflow; a longer run is out of range already, or
    // leaves digits that the next token refuses.
    while (r.at < r.text.size() && r.text[r.at] >= '0' && r.text[r.at] <= '9' && r.at - first < 12)
        v = v * 10 + (r.text[r.at++] - '0');
    if (r.at == first)
        return false;
    if (negative)
        v = -v;
    if (v < low || v > high)
        return false;
    value = static_cast<long>(v);
    return true;
}

bool takePort(lineReader& r, long& port)
{
    return take(r, "d") && takeNumber(r, 0, servoPortCount - 1, port);
}

bool atEnd(lineReader& r)
{
    skipBlanks(r);
    return r.at == r.text.size();
}

std::string error(const std::string& why)
{
    return "Error on line 1: " + why;
}

std::string runServo(lineReader& r)
{
    long port, position;
    if (!takePort(r, port))
        return error("Servo needs a port d0 to d23");
    if (!take(r, ",") || !takeNumber(r, 0, 180, position))
        return error("Servo needs a position from 0 to 180");
    if (!take(r, ")") || !atEnd(r))
        return error("unexpected text after Servo(...)");
    // Written only after the whole line has been checked, so a faulty line moves no servo.
    servoPosition[port] = static_cast<int>(position);
    sweepEnded[port] = true;
    return "";  // a command that gives nothing back: the plug-in sends CR LF alone
}

std::string runGetServos(lineReader& r)
{
    std::string answer;
    for (;;) {
        long port;
        if (!take(r, "GetServo(") || !takePort(r, port) || !take(r, ")"))
            return error("expected GetServo(dN) with a port d0 to d23");
        answer += std::to_string(currentPosition(static_cast<int>(port)));
        // The answer goes out only when the line ends after a term; an error further on drops the
        // values gathered so far.
        if (atEnd(r))
            return answer;
        if (!take(r, "+") || !take(r, "\",\"") || !take(r, "+"))
            return error("GetServo terms must be joined with +\",\"+");
        answer += ',';
    }
}

}  // namespace

void initServoPositions()
{
    // The loop below overwrites the whole table, so a position set before this call would be lost.
    initJointTables();
    for (int port = 0; port < servoPortCount; port++)
        servoPosition[port] = positionFromAngle(jointAngle[port]);
}

std::string runScriptLine(const std::string& line)
{
    lineReader r{line, 0};
    if (take(r, "Servo("))
        return runServo(r);
    r.at = 0;
    skipBlanks(r);
    // Only peeked at: runGetServos takes the token itself, at the head of each term.
    if (line.compare(r.at, 9, "GetServo(") == 0)
        return runGetServos(r);
    if (atEnd(r))
        return error("empty line");
    return error("cannot run this line");
}
