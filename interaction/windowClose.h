// Whether the user has closed the window through its frame, decided from
// what the window toolkit reports about it once a pass.
//
// OpenCV's window backends tell differently. Qt and Win32 answer the
// window's visibility: 1 while it is shown, 0 once it is closed (Qt hides
// it, Win32 destroys it). GTK and Cocoa cannot tell visibility and answer
// -1 all the time; GTK answers the window's autosize flag (0 or 1) while
// the window exists and -1 once it is gone, so that reading tells there.
// A backend that can tell neither keeps answering -1 (or nothing: NaN),
// and such "cannot tell" is never taken for "closed": the program then
// runs until a quit key.
#pragma once

// Whether a visibility reading tells anything: 0 (closed) or 1 and above
// (shown); -1 and NaN cannot tell.
inline bool visibilityTells(double visible)
{
    return visible == 0 || visible >= 1;
}

// visible: the window's visibility property; exists: its autosize
// property, asked only when visibility cannot tell (NaN when not asked or
// not readable). Remembers whether the window has ever answered the
// autosize property: only a backend that answered it while the window
// existed says -1 for a window that is gone.
bool windowClosedFrom(double visible, double exists);

// True once a reading has told whether the window is there; until then a
// closed window cannot be recognised, and its frame must be shown every pass
// (showing a frame brings such a window back).
bool windowStateKnown();

// Forgets the readings so far: a new window.
void forgetWindowReadings();
