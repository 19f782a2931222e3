// Win32: the icon group of the program's resource, loaded at the sizes the
// system uses for title bars and for the task bar, set on the window.
#include "app/programIcon.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// The toolkit's class of its top-level windows, whose title is the window's
// name.
const char* const toolkitWindowClass = "Main HighGUI class";
// The number of the icon group in cmake/programResources.rc.in.
const WORD programIconId = 1;

// The program's icon at the size of the two system metrics, or null where the
// program carries none. Shared: the system keeps it for the program's life.
HICON programIcon(int widthMetric, int heightMetric)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(programIconId), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED));
}

}  // namespace

void showProgramIcon(const char* windowTitle)
{
    HWND window = FindWindowA(toolkitWindowClass, windowTitle);
    if (window == nullptr)
        return;
    // The large icon for the task bar and Alt+Tab, the small one for the
    // title bar.
    if (HICON large = programIcon(SM_CXICON, SM_CYICON))
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    if (HICON little = programIcon(SM_CXSMICON, SM_CYSMICON))
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(little));
}
