// What the mouse handler, the keys, the renderer and the frame loop agree on:
// the line under the pointer, the edge the keys act on, and the edit in progress.
#pragma once

extern int activeEdge;       // edge under the pointer or being edited, or -1
extern bool editActive;      // an edit of activeEdge's joint is in progress
extern bool keyboardSelect;  // that edit was begun by the keys
extern int lastMouseX;       // x of the last pointer-move event
extern int currentEdge;      // the edge that + and - act on (its label is red)
