#include "interaction/keyCommands.h"

bool handleKey(int key)
{
    const int code = key & 0xff;
    return code == 27 || code == 113 || code == 81;
}
