#pragma once

// Writes the start-up help text to standard output, a line at a time.
void printHelpText();
// The line printed right after the help text: the keys that came after it.
extern const char* const keysLine;
// Writes keysLine to standard output.
void printKeysLine();
