// How many descriptors (files, sockets) the test program has open, where the
// system lists them (Linux: /proc/self/fd); -1 elsewhere. A test compares two
// counts to see that a socket was closed rather than forgotten.
#pragma once

#include <filesystem>
#include <system_error>

inline int openDescriptorCount()
{
#ifdef _WIN32
    // A Windows program under wine would read the listing of wine's own
    // process, whose descriptors come and go with wine's work.
    return -1;
#else
    std::error_code error;
    std::filesystem::directory_iterator entry("/proc/self/fd", error);
    if (error)
        return -1;
    int count = 0;
    for (const std::filesystem::directory_iterator end; entry != end; entry.increment(error)) {
        if (error)
            return -1;
        count++;
    }
    return count;
#endif
}
