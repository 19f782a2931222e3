/*
 * Every function here works through one file-level connection, which openTestDisplay sets up and
 * closeTestDisplay ends, so openTestDisplay must succeed before the window functions are used. If
 * DISPLAY names no server, it first starts a virtual one and publishes its number in DISPLAY,
 * which the connection then reads. The window functions ask the server afresh at each call, and a
 * failed request comes back as an empty, zero or false result because the error handler swallows X
 * errors.
 */
#include "xDisplay.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "childProcess.h"
#include "tools/support/x11Windows.h"

namespace {

Display* display = nullptr;
childProcess virtualServer;

// A window that goes away between two requests must not end the test
// program, as Xlib's default error handler would.
int ignoreXError(Display*, XErrorEvent*)
{
    // Returning lets Xlib carry on; the failed call then reports zero or null to its caller, which
    // is what the functions below test for.
    return 0;
}

// Xvfb picks a free display number itself and writes it to the descriptor
// given with -displayfd once it accepts connections.
std::string startVirtualServer()
{
    int pipeEnds[2];
    // Close-on-exec keeps both ends from leaking into other child processes; the write end is
    // handed to Xvfb explicitly through the last argument of startProcess.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return "cannot make a pipe for Xvfb";
    virtualServer = startProcess({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", "1024x768x24",
                                  "-nolisten", "tcp", "-noreset"},
                                 "", "", {pipeEnds[1]});
    // With this copy left open, read would never see end of file if Xvfb died, and the loop below
    // would sit out its full timeout.
    close(pipeEnds[1]);
    if (virtualServer.pid < 0) {
        close(pipeEnds[0]);
        return "cannot start Xvfb";
    }
    std::string number;
    pollfd ready{pipeEnds[0], POLLIN, 0};
    // Reads one byte at a time up to the newline that ends the number. The 20 second limit applies
    // to each byte; a timeout, an error or end of file leaves the loop with the text incomplete.
    while (number.empty() || number.back() != '\n') {
        if (poll(&ready, 1, 20000) != 1)
            break;
        char c;
        if (read(pipeEnds[0], &c, 1) != 1)
            break;
        number += c;
    }
    close(pipeEnds[0]);
    // A valid answer is at least one digit and the newline: "7\n" passes, while "\n" or a cut-off
    // "7" does not.
    if (number.size() < 2 || number.back() != '\n') {
        stopProcess(virtualServer, SIGTERM);
        return "Xvfb did not report its display number";
    }
    number.pop_back();
    // For "7\n" this sets ":7". It has to happen before XOpenDisplay(nullptr), which takes its
    // display from this variable.
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return "";
}

std::string textProperty(Window window, const char* name)
{
    Atom atom = XInternAtom(display, name, False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    // The length counts 32-bit units, so up to 4096 bytes are read. Any property type is accepted,
    // but only format 8 is used, where count is a number of bytes.
    if (XGetWindowProperty(display, window, atom, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return text;
}

bool viewable(Window window)
{
    XWindowAttributes attributes;
    // IsViewable also requires every ancestor to be mapped, so a mapped window inside an unmapped
    // parent does not count.
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

}  // namespace

std::string openTestDisplay()
{
    if (display != nullptr)
        return "";
    const char* given = std::getenv("DISPLAY");
    // An empty DISPLAY is treated like an unset one.
    if (given == nullptr || *given == '\0') {
        const std::string problem = startVirtualServer();
        if (!problem.empty())
            return problem;
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::string("cannot open display ") + std::getenv("DISPLAY");
    XSetErrorHandler(ignoreXError);
    return "";
}

void closeTestDisplay()
{
    if (display != nullptr)
        XCloseDisplay(display);
    display = nullptr;
    stopProcess(virtualServer, SIGTERM);
}

Display* testDisplay()
{
    return display;
}

std::string windowTitle(Window window)
{
    // The UTF-8 title is preferred; the older WM_NAME serves windows that set only that.
    std::string title = textProperty(window, "_NET_WM_NAME");
    if (title.empty())
        title = textProperty(window, "WM_NAME");
    return title;
}

Window findWindow(const std::string& title, pid_t pid, double seconds, bool viewableOnly)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        for (const Window w : topLevelWindows(display)) {
            if (windowTitle(w) != title || (viewableOnly && !viewable(w)))
                continue;
            // An owner of -1 means the window names no process, so the title alone decides; a
            // window naming another process is passed over.
            const long owner = windowPid(display, w);
            if (owner == -1 || owner == pid)
                return w;
        }
        // The time is checked after a full scan, so even a wait of 0 seconds looks once.
        if (std::chrono::steady_clock::now() >= end)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

cv::Size windowSize(Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return {};
    return {attributes.width, attributes.height};
}

bool windowExists(Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0;
}

cv::Mat captureWindow(Window window)
{
    XWindowAttributes attributes;
    // XGetImage fails on a window that is not viewable, so that case returns early.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    cv::Mat pixels(attributes.height, attributes.width, CV_8UC3);
    const unsigned long redMask = image->red_mask, greenMask = image->green_mask, blueMask = image->blue_mask;
    // With this layout each pixel lies in memory as blue, green, red and an unused byte, which is
    // the order of the result, so the bytes can be copied without XGetPixel.
    const bool plain32 = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && redMask == 0xff0000 &&
                         greenMask == 0xff00 && blueMask == 0xff;
    for (int y = 0; y < attributes.height; y++) {
        auto* row = pixels.ptr<cv::Vec3b>(y);
        // Rows are found through bytes_per_line because a row may be padded beyond its pixels.
        const auto* source = reinterpret_cast<const unsigned char*>(image->data + y * image->bytes_per_line);
        for (int x = 0; x < attributes.width; x++) {
            if (plain32) {
                row[x] = {source[4 * x], source[4 * x + 1], source[4 * x + 2]};
                continue;
            }
            // Any other visual: through the masks, scaled to 8 bits.
            const unsigned long p = XGetPixel(image, x, y);
            auto channel = [p](unsigned long mask) {
                // A zero mask has no lowest set bit, so the search for the shift below would not
                // end.
                if (mask == 0)
                    return static_cast<unsigned char>(0);
                int shift = 0;
                while (((mask >> shift) & 1) == 0)
                    shift++;
                // The largest value the channel can hold. For mask 0xf800 the shift is 11 and top
                // is 31, so a field of 31 becomes 255 and one of 16 becomes 16 * 255 / 31 = 131.
                const unsigned long top = mask >> shift;
                return static_cast<unsigned char>(((p & mask) >> shift) * 255 / top);
            };
            row[x] = {channel(blueMask), channel(greenMask), channel(redMask)};
        }
    }
    XDestroyImage(image);
    return pixels;
}

bool windowTakesCloseRequest(Window window)
{
    Atom* protocols = nullptr;
    int count = 0;
    // Zero also covers a window that has no WM_PROTOCOLS property yet, so callers can poll this
    // function.
    if (XGetWMProtocols(display, window, &protocols, &count) == 0)
        return false;
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    bool listed = false;
    for (int i = 0; i < count; i++)
        listed = listed || protocols[i] == deleteWindow;
    XFree(protocols);
    return listed;
}

void askWindowToClose(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the receiver read the data as longs: the protocol first, then the timestamp.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events it selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent only queues the request; the flush sends it without waiting for the program to
    // react.
    XFlush(display);
}
