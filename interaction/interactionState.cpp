/*
 * Defines the shared interaction state, starting idle with edge 0 current.
 */
#include "interaction/interactionState.h"

int activeEdge = -1;
bool editActive = false;
bool keyboardSelect = false;
int lastMouseX = 0;
int currentEdge = 0;
