// The script-server simulator as a child process, its standard output and
// standard error read by the test, line by line.
#pragma once

#include <cstdio>
#include <string>

// Runs the simulator at path with the arguments (through the shell: an
// argument may redirect, such as 2>&1); its output to read, or null.
FILE* runSimulator(const std::string& path, const std::string& arguments);

// Runs the simulator for one client with the options, its messages with its
// output, and reads until it listens (on 127.0.0.1:8080 unless the options
// say otherwise); null (the process ended) when it never does.
FILE* startSimulator(const std::string& path, const std::string& options);

// Reads one line of the simulator's output, without its line end; false at
// the end of the output.
bool readSimulatorLine(FILE* simulator, std::string& line);

// The simulator's lines from here on, once it has ended, and its exit status;
// simulator is null afterwards.
std::string finishSimulator(FILE*& simulator, int& status);
