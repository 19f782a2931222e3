// The system's socket headers, for the link's own source files only: the
// link's public headers need no more than link/socketPlatform.h.
#pragma once

// WIN32_LEAN_AND_MEAN and NOMINMAX come from the build (the top CMakeLists.txt).
#ifdef _WIN32
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0600
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600  // inet_pton
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstddef>

// The byte count that send and recv take: an int on WinSock, a size_t on
// POSIX systems.
#ifdef _WIN32
using socketByteCount = int;
#else
using socketByteCount = std::size_t;
#endif
