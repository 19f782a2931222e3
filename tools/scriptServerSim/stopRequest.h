// Set by Ctrl-C (SIGINT) or SIGTERM: the simulator winds down and exits.
#pragma once

#include <csignal>

extern volatile std::sig_atomic_t stopRequested;
