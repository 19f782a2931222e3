// Servo positions over the script link: read all 24 ports, write one.
#pragma once

#include <string>

extern const std::string readAllCommand;
extern const std::string readAllErrorLabel;

// Reads the robot's 24 positions into jointAngle 0-23, clamped to the limits.
void readAllServos();
// Sends one servo joint's position (angle + 90) as a Servo command.
void writeServo(int port, int angle);
