// The program's own icon on its window. Windows shows a window's own icon in
// its title bar and on the task bar, and the toolkit's window class brings
// only the stock application icon; the program's icon is the one its .exe
// carries (cmake/programResources.cmake), which Explorer shows.
#pragma once

// Gives the open window titled windowTitle the program's icon, in the sizes
// the system asks for the title bar and the task bar. Where the desktop takes
// a program's icon from elsewhere (the desktop entry on Linux), it does
// nothing.
void showProgramIcon(const char* windowTitle);
