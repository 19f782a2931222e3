// Where an edit of a joint begins and where it is committed: the one road
// that every finished edit takes to the robot, from the mouse and the keys
// alike. An edit that leaves its joint where it found it sends nothing, so
// that a click, or a selection key pressed to read a label, never drives a
// servo back to a position the robot has since left.
#pragma once

extern int editedJoint;       // the joint of the edit in progress, or -1
extern int angleAtEditStart;  // its stored angle when the edit began

// An edit of edge's joint begins: remembers the joint and its stored angle
// as they stand now. Called before the edit changes anything.
void beginEdit(int edge);

// The edit in progress is finished: its joint's position goes to the robot
// (writeServo) when it differs from the one remembered at beginEdit, and
// nothing goes otherwise. Either way the edit is forgotten, so a second
// commit sends nothing. The caller ends the edit state as before.
void commitEdit();
