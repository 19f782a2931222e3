#include "interaction/mouseHandler.h"

void onMouse(int, int, int, int, void*) {}
