// groupKeys: presses keys through the X server's XTest extension while a
// keyboard layout group is locked, as a user's keyboard does after a switch
// to a second layout. recordKeys.sh types the keys of a second group with it,
// since xdotool locks, for each key it types, the first group that carries
// the key's symbol.
//
//   groupKeys GROUP KEYSYM...   (GROUP 1 for the second layout; the key that
//                                carries each symbol is pressed and let go,
//                                without Shift, then the group locked before
//                                is locked again)

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GROUP KEYSYM...\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "groupKeys: cannot open the display\n");
        return 1;
    }
    XkbStateRec before;
    XkbGetState(display, XkbUseCoreKbd, &before);
    XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(std::atoi(argv[1])));
    XSync(display, False);
    int status = 0;
    for (int i = 2; i < argc; i++) {
        const KeySym symbol = XStringToKeysym(argv[i]);
        const KeyCode key = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (key == 0) {
            std::fprintf(stderr, "groupKeys: no key carries %s\n", argv[i]);
            status = 1;
            continue;
        }
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XSync(display, False);
    }
    XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(before.locked_group));
    XCloseDisplay(display);
    return status;
}
