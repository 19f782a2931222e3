// Signals that keep cutting the calling thread's waits short, as a
// terminal's resizes or a profiler's timer do to a program: a signal with a
// handler that does nothing, installed without SA_RESTART, sent to the
// thread every 50 ms from a thread of its own. POSIX systems only.
#pragma once

// Starts the signals; they stop by themselves after forMilliseconds.
void startSignalInterruptions(int forMilliseconds);
// Stops them (and waits for the thread that sends them).
void stopSignalInterruptions();
// How many were sent so far.
int signalInterruptionsSent();
