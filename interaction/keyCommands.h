// The keyboard commands, dispatched on the low 8 bits of a key code.
#pragma once

// The key code of cv::waitKeyEx made fit for handleKey, or -1 for none. On
// X11 the window toolkit reports a key that stands for no character (Insert,
// Select, a keyboard's Search key, ...) by its key symbol, 0xff63 for Insert,
// whose low byte would read as c: such a key counts as none. Backspace, Tab,
// Enter and Esc, which some toolkits report by their key symbols too, keep
// their control codes. Characters keep their code, and bits above the second
// byte stay for handleKey to ignore.
int keyFromWaitCode(int code);

// Handles one key code from the key wait (-1 for none); true means quit.
bool handleKey(int key);
