// The one seam between the link and the platform's sockets: POSIX sockets on
// Linux and macOS, WinSock 2 on Windows. Every socket call of the link, the
// script-server simulator and the link's tests goes through these functions,
// so nothing else needs to know which platform it runs on.
#pragma once

#include <cstddef>
#include <cstdint>

// The system's IPv4 socket address; complete in link/socketHeaders.h.
struct sockaddr_in;

#ifdef _WIN32
using socketHandle = std::uintptr_t;                   // WinSock's SOCKET
constexpr socketHandle noSocket = ~std::uintptr_t{0};  // INVALID_SOCKET
#else
using socketHandle = int;  // a file descriptor
constexpr socketHandle noSocket = -1;
#endif

// WinSock's WSAStartup (version 2.0) and WSACleanup; nothing on POSIX systems.
void startSocketLibrary();
void stopSocketLibrary();

// A new blocking IPv4 stream socket, or noSocket.
socketHandle openStreamSocket();
// Family AF_INET, the given port, host 127.0.0.1, every other byte zero.
void fillLoopbackAddress(sockaddr_in& address, int port);
// connect with the 16-byte IPv4 address, waiting at most milliseconds: 0 when
// connected, -1 on any failure or when the time ran out (a server whose
// queue of connections to accept is full drops the attempt, and a plain
// connect would then try again for minutes). The socket blocks afterwards.
int connectSocket(socketHandle socket, const sockaddr_in& address, int milliseconds);
void closeSocket(socketHandle socket);

// What a send or receive call gives instead of a count when it would have
// had to wait longer: no room for a byte to send (sendBytesNow), or no byte
// within the receive wait that limitReceiveWait set. The connection is sound.
constexpr long socketWouldWait = -2;

// One send call: the count sent, or -1. Writing to a connection that the
// peer has closed gives -1, never a signal.
long sendBytes(socketHandle socket, const char* bytes, std::size_t count);
// Sends all count bytes, call after call: false as soon as a send fails or
// sends nothing.
bool sendAll(socketHandle socket, const char* bytes, std::size_t count);
// Lets sendBytesNow return at once on this connected socket. WinSock has no
// per-call flag for it, so there the socket's every call stops waiting: a
// receive then needs waitReadable before it, as it does there anyway.
void allowSendsWithoutWaiting(socketHandle socket);
// One send call that never waits: the count sent (which may be fewer than
// count), socketWouldWait when the connection takes no byte now (the peer
// reads nothing and the buffers are full), -1 when it is broken or closed.
long sendBytesNow(socketHandle socket, const char* bytes, std::size_t count);
// Waits at most milliseconds until a send would take at least one byte: 1
// when so (or when the connection is broken, which the send reports), 0
// when the time ran out, -1 on failure.
int waitWritable(socketHandle socket, int milliseconds);
// One receive call: the count received, 0 when the peer has ended the
// connection, socketWouldWait when no byte came (the receive wait that
// limitReceiveWait set ran out, a signal cut the wait short, or, on a socket
// that does not wait, none was there), -1 when the connection is broken
// (reset) or the call failed.
long receiveBytes(socketHandle socket, char* buffer, std::size_t size);
// Waits at most milliseconds (0: just looks) until a receive would not block,
// because bytes have arrived or the connection has ended: 1 when so, 0 when
// the time ran out, -1 on failure. Urgent (out-of-band) data does not count.
int waitReadable(socketHandle socket, int milliseconds);
// Makes every receive call on the socket wait at most milliseconds; one that
// runs out of time gives socketWouldWait, and the connection stays usable. Then a
// receive needs no waitReadable before it, which saves a system call. False
// where the platform cannot promise that: WinSock leaves a socket whose
// receive ran out of time in an undefined state, so there nothing is set
// and only waitReadable bounds a wait.
bool limitReceiveWait(socketHandle socket, int milliseconds);

// Sets the socket's send and receive buffer sizes in bytes (0 leaves one as
// it is): small buffers fill soon when the other side stops reading, which
// the tests and the simulator's stall use. On a listening socket they pass
// to the connections it accepts.
void limitSocketBuffers(socketHandle socket, int sendBytes, int receiveBytes);

// For servers (the simulator and the tests' fake servers): a socket bound to
// 127.0.0.1 and the given port and listening, or noSocket.
socketHandle listenLoopback(int port);
// Accepts the next connection on a listening socket, or gives noSocket.
socketHandle acceptConnection(socketHandle listener);
