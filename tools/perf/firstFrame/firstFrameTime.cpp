// Start-up time as the user sees it: from starting a program to its first
// frame on the screen, that is, its 550 x 400 window showing an image that is
// not blank (not all of one colour, as a window is before anything is drawn
// in it). The window is watched from outside, through the X server named by
// DISPLAY: found by its process id (_NET_WM_PID), then its pixels read back
// every couple of milliseconds until they hold a frame.
//
//   firstFrameTime [--timeout SECONDS] PROGRAM [ARGUMENT...]
//
// Prints the time in milliseconds, then ends the program. Exit code 0, or 1
// when no frame showed within the time-out (default 20 s), 2 on bad usage.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/support/x11Windows.h"

namespace {

using frameClock = std::chrono::steady_clock;

constexpr int frameWidth = 550;
constexpr int frameHeight = 400;
constexpr auto pollInterval = std::chrono::milliseconds(2);

Display* display = nullptr;

// A window that goes away between two requests must not end this program.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The viewable top-level window of pid that has the frame's size, or 0.
Window frameWindow(pid_t pid)
{
    for (const Window w : topLevelWindows(display)) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, w, &a) != 0 && a.map_state == IsViewable && a.width == frameWidth &&
            a.height == frameHeight && windowPid(display, w) == pid)
            return w;
    }
    return 0;
}

// The window's pixels hold more than one colour.
bool showsFrame(Window window)
{
    XImage* image = XGetImage(display, window, 0, 0, frameWidth, frameHeight, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    if (image->bits_per_pixel == 32) {
        // Only the colour bits: the rest of each 32-bit pixel is padding.
        const auto mask = static_cast<std::uint32_t>(image->red_mask | image->green_mask | image->blue_mask);
        const auto colour = static_cast<std::uint32_t>(first) & mask;
        for (int y = 0; y < frameHeight && !varied; y++) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < frameWidth && !varied; x++)
                varied = (row[x] & mask) != colour;
        }
    } else {
        for (int y = 0; y < frameHeight && !varied; y++)
            for (int x = 0; x < frameWidth && !varied; x++)
                varied = XGetPixel(image, x, y) != first;
    }
    XDestroyImage(image);
    return varied;
}

pid_t startProgram(char** argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            close(quiet);
        }
        execv(argv[0], argv);
        _exit(127);
    }
    return pid;
}

void endProgram(pid_t pid)
{
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    double timeoutSeconds = 20;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
        timeoutSeconds = std::atof(argv[2]);
        first = 3;
    }
    if (first >= argc || timeoutSeconds <= 0) {
        std::fprintf(stderr, "usage: firstFrameTime [--timeout SECONDS] PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "firstFrameTime: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXError);

    const auto start = frameClock::now();
    const pid_t pid = startProgram(argv + first);
    if (pid < 0) {
        std::fprintf(stderr, "firstFrameTime: cannot start %s\n", argv[first]);
        return 2;
    }
    const auto deadline =
        start + std::chrono::duration_cast<frameClock::duration>(std::chrono::duration<double>(timeoutSeconds));
    Window window = 0;
    bool shown = false;
    auto shownAt = start;
    while (!shown && frameClock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "firstFrameTime: %s ended before its first frame\n", argv[first]);
            return 1;
        }
        if (window == 0)
            window = frameWindow(pid);
        if (window != 0 && showsFrame(window)) {
            shown = true;
            shownAt = frameClock::now();
            break;
        }
        std::this_thread::sleep_for(pollInterval);
    }
    endProgram(pid);
    XCloseDisplay(display);
    if (!shown) {
        std::fprintf(stderr, "firstFrameTime: no frame within %g s\n", timeoutSeconds);
        return 1;
    }
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(shownAt - start).count());
    return 0;
}
