// The keyboard commands, dispatched on the low 8 bits of a key code.
#pragma once

// The Esc key's code; the other command keys are their characters.
constexpr int escapeKey = 27;

// The key code of cv::waitKeyEx made fit for handleKey, or -1 for none.
// Window backends report keys differently: Qt on X11 reports a key that
// stands for no character by its X key symbol (0xff63 for Insert, whose low
// byte would read as c), GTK by its key symbol with the modifier state above
// bit 16, Win32 by its Windows key number above bit 16 (0x2d0000 for
// Insert). Such keys count as none, except those of the command keys that
// some backend reports that way: Backspace, Tab, Enter and Esc, and the
// keypad's Enter, + and -, which act as their keyboard twins. A key with Ctrl
// held gives no command on any backend. Characters keep their code, and bits
// above the low byte stay for handleKey to ignore.
int keyFromWaitCode(int code);

// Handles one key code from the key wait (-1 for none); true means quit.
bool handleKey(int key);
