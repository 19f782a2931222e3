/*
 * Finds windows by walking Xlib's window tree, and reads the process id that a window carries as a
 * property.
 */
#include "tools/support/x11Windows.h"

#include <X11/Xatom.h>

namespace {

// The children of parent, and theirs down to depth more levels.
void collectWindows(Display* display, Window parent, int depth, std::vector<Window>& found)
{
    Window root, parentOut;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0)
        return;
    for (unsigned i = 0; i < count; i++) {
        found.push_back(children[i]);
        if (depth > 0)
            collectWindows(display, children[i], depth - 1, found);
    }
    if (children != nullptr)
        XFree(children);
}

}  // namespace

std::vector<Window> topLevelWindows(Display* display)
{
    std::vector<Window> windows;
    // Depth 1 takes in the root's children and their children, so a program's window is still
    // found when a window manager has put it inside a frame.
    collectWindows(display, DefaultRootWindow(display), 1, windows);
    return windows;
}

long windowPid(Display* display, Window window)
{
    const Atom atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    // Xlib hands over format 32 data as an array of long, even where long has 64 bits, hence the
    // cast; a window without the property leaves pid at -1.
    if (XGetWindowProperty(display, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return pid;
}
