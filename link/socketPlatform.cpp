#include "link/socketPlatform.h"

#include <chrono>
#include <cstring>

#include "link/socketHeaders.h"

#ifdef _WIN32

#include <type_traits>

static_assert(std::is_same<socketHandle, SOCKET>::value, "socketHandle must be WinSock's SOCKET");
static_assert(noSocket == INVALID_SOCKET, "noSocket must be INVALID_SOCKET");

namespace {
WSADATA socketLibraryData;  // filled by WSAStartup; nothing reads it
}

void startSocketLibrary()
{
    WSAStartup(MAKEWORD(2, 0), &socketLibraryData);
}

void stopSocketLibrary()
{
    WSACleanup();
}

void closeSocket(socketHandle socket)
{
    closesocket(socket);
}

long sendBytes(socketHandle socket, const char* bytes, std::size_t count)
{
    // WinSock never raises a signal: a closed connection is a failed send.
    const int n = send(socket, bytes, static_cast<int>(count), 0);
    return n == SOCKET_ERROR ? -1 : n;
}

static void setBlocking(socketHandle socket, bool blocking)
{
    u_long nonBlocking = blocking ? 0 : 1;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
}

static bool connectInProgress()
{
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

void allowSendsWithoutWaiting(socketHandle socket)
{
    u_long on = 1;
    ioctlsocket(socket, FIONBIO, &on);
}

// A call that would have had to wait, told apart from a broken connection.
static long countOrFailure(int n)
{
    if (n != SOCKET_ERROR)
        return n;
    return WSAGetLastError() == WSAEWOULDBLOCK ? socketWouldWait : -1;
}

long sendBytesNow(socketHandle socket, const char* bytes, std::size_t count)
{
    return countOrFailure(send(socket, bytes, static_cast<int>(count), 0));
}

long receiveBytes(socketHandle socket, char* buffer, std::size_t size)
{
    return countOrFailure(recv(socket, buffer, static_cast<int>(size), 0));
}

// select on one socket, for reading or for writing. For writing, a socket
// in error counts as ready (a connect that failed shows only there), so that
// the call after it reports the error. For reading, only readability counts:
// a reset or ended connection is readable, and urgent data, which the
// exception set also reports, would make every wait return at once with
// nothing to receive.
static int waitFor(socketHandle socket, bool forWriting, int milliseconds)
{
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_SET(socket, &ready);
    FD_ZERO(&failed);
    FD_SET(socket, &failed);
    timeval wait;
    wait.tv_sec = milliseconds / 1000;
    wait.tv_usec = (milliseconds % 1000) * 1000;
    const int n = forWriting ? select(0, nullptr, &ready, &failed, &wait) : select(0, &ready, nullptr, nullptr, &wait);
    return n == SOCKET_ERROR ? -1 : (n > 0 ? 1 : 0);
}

int waitReadable(socketHandle socket, int milliseconds)
{
    return waitFor(socket, false, milliseconds);
}

int waitWritable(socketHandle socket, int milliseconds)
{
    return waitFor(socket, true, milliseconds);
}

bool limitReceiveWait(socketHandle, int)
{
    return false;
}

static void allowAddressReuse(socketHandle) {}  // SO_REUSEADDR would let another program take the port
static void suppressBrokenPipeSignal(socketHandle) {}

#else  // POSIX

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Linux and the BSDs suppress SIGPIPE per call; macOS per socket (below).
#ifdef MSG_NOSIGNAL
constexpr int sendFlags = MSG_NOSIGNAL;
#else
constexpr int sendFlags = 0;
#endif

}  // namespace

void startSocketLibrary() {}
void stopSocketLibrary() {}

void closeSocket(socketHandle socket)
{
    if (socket >= 0)
        close(socket);
}

long sendBytes(socketHandle socket, const char* bytes, std::size_t count)
{
    for (;;) {
        const ssize_t n = send(socket, bytes, count, sendFlags);
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 ? -1 : static_cast<long>(n);
    }
}

void allowSendsWithoutWaiting(socketHandle) {}  // MSG_DONTWAIT, call by call

static void setBlocking(socketHandle socket, bool blocking)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags != -1)
        fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

static bool connectInProgress()
{
    return errno == EINPROGRESS;
}

// A failed call's result: socketWouldWait when it would have had to wait,
// told apart from a broken connection.
static long failure()
{
    return errno == EAGAIN || errno == EWOULDBLOCK ? socketWouldWait : -1;
}

long sendBytesNow(socketHandle socket, const char* bytes, std::size_t count)
{
    for (;;) {
        const ssize_t n = send(socket, bytes, count, sendFlags | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 ? failure() : static_cast<long>(n);
    }
}

long receiveBytes(socketHandle socket, char* buffer, std::size_t size)
{
    // A receive that a signal cut short is not begun again here: with a
    // receive wait set, it would wait its whole time once more. The caller
    // sees no byte and decides with the time it has left.
    const ssize_t n = recv(socket, buffer, size, 0);
    if (n < 0 && errno == EINTR)
        return socketWouldWait;
    return n < 0 ? failure() : static_cast<long>(n);
}

// poll on one socket for the events; an error or the connection's end
// counts as ready, so that the call after it reports them.
static int waitFor(socketHandle socket, short events, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    pollfd watched{};
    watched.fd = socket;
    watched.events = events;
    int wait = milliseconds;
    for (;;) {
        const int n = poll(&watched, 1, wait);
        if (n > 0)
            return 1;
        if (n == 0)
            return 0;
        if (errno != EINTR)
            return -1;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
}

int waitReadable(socketHandle socket, int milliseconds)
{
    return waitFor(socket, POLLIN, milliseconds);
}

int waitWritable(socketHandle socket, int milliseconds)
{
    return waitFor(socket, POLLOUT, milliseconds);
}

bool limitReceiveWait(socketHandle socket, int milliseconds)
{
    timeval wait{};
    wait.tv_sec = milliseconds / 1000;
    wait.tv_usec = (milliseconds % 1000) * 1000;
    return setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) == 0;
}

static void allowAddressReuse(socketHandle socket)
{
    // A server started again at once must not wait for the old connections'
    // TIME_WAIT to end.
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

static void suppressBrokenPipeSignal(socketHandle socket)
{
#ifdef SO_NOSIGPIPE
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#else
    (void)socket;
#endif
}

#endif

socketHandle openStreamSocket()
{
    const socketHandle s = socket(AF_INET, SOCK_STREAM, 0);
    if (s != noSocket)
        suppressBrokenPipeSignal(s);
    return s;
}

void fillLoopbackAddress(sockaddr_in& address, int port)
{
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
}

bool sendAll(socketHandle socket, const char* bytes, std::size_t count)
{
    while (count > 0) {
        const long n = sendBytes(socket, bytes, count);
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

void limitSocketBuffers(socketHandle socket, int sendBytes, int receiveBytes)
{
    if (sendBytes > 0)
        setsockopt(socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBytes), sizeof sendBytes);
    if (receiveBytes > 0)
        setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBytes), sizeof receiveBytes);
}

// The error that a connect which did not end at once ended with: 0 when it
// connected.
static int socketError(socketHandle socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
        return -1;
    return error;
}

int connectSocket(socketHandle socket, const sockaddr_in& address, int milliseconds)
{
    static_assert(sizeof(sockaddr_in) == 16, "an IPv4 socket address is 16 bytes");
    setBlocking(socket, false);
    int result = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result != 0 && connectInProgress())
        result = waitWritable(socket, milliseconds) == 1 && socketError(socket) == 0 ? 0 : -1;
    setBlocking(socket, true);
    return result == 0 ? 0 : -1;
}

socketHandle listenLoopback(int port)
{
    const socketHandle s = openStreamSocket();
    if (s == noSocket)
        return noSocket;
    allowAddressReuse(s);
    sockaddr_in address;
    fillLoopbackAddress(address, port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(s, 4) != 0) {
        closeSocket(s);
        return noSocket;
    }
    return s;
}

socketHandle acceptConnection(socketHandle listener)
{
    for (;;) {
        const socketHandle s = accept(listener, nullptr, nullptr);
        if (s != noSocket) {
            suppressBrokenPipeSignal(s);
            return s;
        }
#ifndef _WIN32
        if (errno == EINTR)
            continue;
#endif
        return noSocket;
    }
}
