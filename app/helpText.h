#pragma once

// Writes the start-up help text to standard output, a line at a time.
void printHelpText();
