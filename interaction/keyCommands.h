// The keyboard commands, dispatched on the low 8 bits of a key code.
#pragma once

// Handles one key code from the key wait (-1 for none); true means quit.
bool handleKey(int key);
