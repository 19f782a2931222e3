// Desktops other than Windows take a program's icon from elsewhere (the
// desktop entry and the icon theme on Linux): nothing to set on the window.
#include "app/programIcon.h"

void showProgramIcon(const char* /*windowTitle*/) {}
