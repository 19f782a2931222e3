// The keys beyond the figure's own: Z and Y take back and do again the
// finished edits of the robot's joints, M mirrors a limb onto its partner,
// S stores the pose, 1 to 9 recall stored poses, and E prints the pose as a
// script. The caller commits an edit in progress first (as Enter does)
// before Z, Y, M and 1 to 9.
//
// Every change these keys make to a servo joint is a finished edit of its
// own: the joint takes the angle, and, linked, one Servo line goes out for
// each joint whose position changed, in the order given (port order for a
// pose).
#pragma once

// Z: the last finished edit taken back (its joints return to their angles
// before it); nothing when there is none.
void undoLastEdit();
// Y: the edit that Z took back last, done again.
void redoLastEdit();
// M: the partner of the limb of edge's joint takes the mirror image of that
// limb; one step for Z. Nothing for a limb without a partner.
void mirrorLimbOf(int edge);
// S: the positions of the 24 servo ports stored as the next pose.
void storeCurrentPose();
// 1 to 9: pose number recalled (one step for Z), or the line that says
// there is none.
void recallStoredPose(int number);
// E: the pose as the control application's script, one Servo(dN,P) line
// per port d0-d23.
void printPoseScript();
