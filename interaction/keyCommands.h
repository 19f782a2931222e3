// The keyboard commands, dispatched on the low 8 bits of a key code.
#pragma once

#include "interaction/highguiBackend.h"

// The Esc key's code; the other command keys are their characters.
constexpr int escapeKey = 27;

// The key code of cv::waitKeyEx on that window backend made fit for
// handleKey, or -1 for none. A key that stands for a character comes as that
// character; the others come in each backend's own way:
// - Qt on X11: by its X key symbol as it is (0xff63 for Insert, whose low
//   byte would read as c). Qt reports nothing for a key with Ctrl alone held
//   (OpenCV keeps those for its zoom), and a key with Ctrl and Shift held as
//   without Ctrl.
// - GTK: by its X key symbol, characters too, with the modifier state above
//   bit 16: Shift, Caps Lock, Ctrl, Num Lock, the mouse buttons held and the
//   keyboard layout group (Backspace with the left button held is
//   0x0100ff08). A key with Ctrl held gives no command.
// - Win32: by its Windows key number above bit 16 (0x2d0000 for Insert).
//   Ctrl with a letter gives that letter's control character, so Ctrl+H,
//   Ctrl+I, Ctrl+M and Ctrl+[ act as Backspace, Tab, Enter and Esc.
// Such keys count as none, except those of the command keys that a backend
// reports that way: Backspace, Tab, Enter and Esc, and the keypad's Enter, +,
// - and 1 to 9 (GTK reports those by key symbol too), which act as their
// keyboard twins. Characters keep their code, and
// bits above the low byte stay for handleKey to ignore.
int keyFromWaitCode(int code, highguiBackend backend);

// Handles one key code from the key wait (-1 for none); true means quit.
bool handleKey(int key);
