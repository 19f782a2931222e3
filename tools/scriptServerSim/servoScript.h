// The simulator's robot: 24 servo positions, and the script lines it runs.
#pragma once

#include <string>

constexpr int servoPortCount = 24;

// The position of each port d0-d23 as last set (the sweeping ones of --move
// are worked out from the time instead, until a Servo command sets them).
extern int servoPosition[servoPortCount];

// The figure's start pose; called before the options are read.
void initServoPositions();

// Runs one script line and gives its answer without line end, as the plug-in
// would: the values of GetServo(dN) terms joined with +","+ (blanks around the
// tokens allowed), nothing for Servo(dN,P) with P in 0-180, or a text
// beginning with "Error".
std::string runScriptLine(const std::string& line);
