#include "link/servoLink.h"

const std::string readAllCommand;
const std::string readAllErrorLabel;

void readAllServos() {}
void writeServo(int, int) {}
