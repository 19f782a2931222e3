/*
 * Turns each call into fake device events on the connection from testDisplay, so the display must
 * be open first. Key names are resolved to a symbol, then to a key of the current keyboard
 * mapping, and each event is followed by a round trip to the server. Problems such as an unknown
 * name or a missing extension are thrown as std::runtime_error. Buttons and held keys stay down
 * between calls until their release function is called.
 */
#include "xInput.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>

#include "xDisplay.h"

namespace {

Display* inputDisplay()
{
    Display* display = testDisplay();
    int event, error, major, minor;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor))
        throw std::runtime_error("no X display with the XTest extension");
    return display;
}

// Waits until the X server has handled every request sent so far.
void sync(Display* display)
{
    XSync(display, False);
}

KeySym keySymbolNamed(const std::string& name)
{
    const KeySym symbol = XStringToKeysym(name.c_str());
    if (symbol == NoSymbol)
        throw std::runtime_error("no X key symbol named " + name);
    return symbol;
}

// Where a key symbol lies on the keyboard: its key, and whether it needs Shift.
struct keyPlace {
    // 0 stands for "no key", since X key codes start at 8.
    KeyCode code = 0;
    bool shifted = false;
};

keyPlace findKey(Display* display, KeySym symbol)
{
    int first, last;
    XDisplayKeycodes(display, &first, &last);
    // The unshifted level is searched across the whole keyboard first, so Shift is used only when
    // no key carries the symbol without it.
    for (int level = 0; level < 2; level++)
        for (int code = first; code <= last; code++)
            if (XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, level) == symbol)
                return {static_cast<KeyCode>(code), level == 1};
    return {};
}

// A key that carries no symbol at all, or 0.
KeyCode spareKey(Display* display)
{
    int first, last;
    XDisplayKeycodes(display, &first, &last);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perCode);
    KeyCode spare = 0;
    // The map holds perCode symbols for each key in turn: with first 8 and perCode 7, key 10
    // starts at index 14. The search runs from the highest code down and takes the first key whose
    // symbols are all NoSymbol.
    for (int code = last; code >= first && spare == 0; code--) {
        bool empty = true;
        for (int k = 0; k < perCode; k++)
            empty = empty && map[(code - first) * perCode + k] == NoSymbol;
        if (empty)
            spare = static_cast<KeyCode>(code);
    }
    XFree(map);
    return spare;
}

void setKeySymbol(Display* display, KeyCode code, KeySym symbol)
{
    // The same symbol on both levels makes the key give it whether or not Shift is down. Passing
    // NoSymbol empties the key again.
    KeySym symbols[2] = {symbol, symbol};
    XChangeKeyboardMapping(display, code, 2, symbols, 1);
    sync(display);
}

void sendKey(Display* display, KeyCode code, bool down)
{
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    sync(display);
}

void sendKeyNamed(const std::string& name, bool down)
{
    Display* display = inputDisplay();
    // Only the key itself is sent: the shifted flag is ignored and no spare key is borrowed, so a
    // symbol that no key carries throws.
    const keyPlace place = findKey(display, keySymbolNamed(name));
    if (place.code == 0)
        throw std::runtime_error("no key carries " + name);
    sendKey(display, place.code, down);
}

}  // namespace

void pointAt(Window window, cv::Point at)
{
    Display* display = inputDisplay();
    int x = 0, y = 0;
    Window child;
    // XTest moves the pointer in screen coordinates. For a window whose origin is at (100, 50),
    // the point (10, 20) becomes (110, 70).
    XTranslateCoordinates(display, window, DefaultRootWindow(display), at.x, at.y, &x, &y, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    sync(display);
}

void pointAtScreen(cv::Point at)
{
    Display* display = inputDisplay();
    XTestFakeMotionEvent(display, DefaultScreen(display), at.x, at.y, CurrentTime);
    sync(display);
}

void pressLeftButton()
{
    Display* display = inputDisplay();
    // The button stays down after this call, so pointer moves made before releaseLeftButton form a
    // drag.
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    sync(display);
}

void releaseLeftButton()
{
    Display* display = inputDisplay();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    sync(display);
}

void typeKey(const std::string& keySymbol)
{
    Display* display = inputDisplay();
    const KeySym symbol = keySymbolNamed(keySymbol);
    keyPlace place = findKey(display, symbol);
    const bool borrowed = place.code == 0;
    if (borrowed) {
        // The toolkit learns of the new mapping before the key: the X server
        // sends its notice ahead of the key's events.
        place.code = spareKey(display);
        if (place.code == 0)
            throw std::runtime_error("no spare key to carry " + keySymbol);
        setKeySymbol(display, place.code, symbol);
    }
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    // Shift goes down before the key and up after it, so the whole press is read at the shifted
    // level. Where "plus" shares a key with "equal", that gives Shift down, key down, key up,
    // Shift up.
    if (place.shifted)
        sendKey(display, shift, true);
    sendKey(display, place.code, true);
    sendKey(display, place.code, false);
    if (place.shifted)
        sendKey(display, shift, false);
    // Emptied only after the release, so the key is spare again for the next symbol that needs
    // one.
    if (borrowed)
        setKeySymbol(display, place.code, NoSymbol);
}

void holdKey(const std::string& keySymbol)
{
    sendKeyNamed(keySymbol, true);
}

void letGoKey(const std::string& keySymbol)
{
    sendKeyNamed(keySymbol, false);
}
