// Mirroring a limb onto its partner on the other side of the figure, worked
// out from the figure's own tables: the middle plane is the plane x =
// viewCentre's x, through the head and the neck, about which the two halves
// of the rest pose are mirror images.
#pragma once

#include "figure/jointTables.h"

// For each servo joint, the joint that turns its mirror image on the other
// side, or -1 (the head's joints, and the joints of no limb).
extern int mirrorJoint[pointCount];
// For each joint with a partner: +1 when the partner takes the same stored
// angle to mirror it, -1 when it takes the angle negated.
extern int mirrorSign[pointCount];

// Fills both tables from restPoints, jointChain and jointAxis, which must be
// filled already (initFigureTables calls it).
//
// Joint k mirrors joint j when k's point is the mirror image of j's, and
// k's pivot that of j's pivot. A turn about j's axis a by the angle t,
// reflected in the middle plane (x -> -x), is the turn about the reflected
// axis a' = (-ax, ay, az) by -t. So when k's axis is a', k takes -t; when it
// is -a', k takes t; any other axis gives j no partner.
void buildMirrorTable();

// The limb of a servo joint: every servo joint that hangs from the same
// fixed point of the body (an arm from its shoulder, a leg from its hip).
// The most joints a limb has.
constexpr int maxLimbJoints = 4;

// The joints of the limb partner of joint's limb and the stored angles that
// make it the mirror image of that limb as it stands, each held within its
// joint's limits: their number, or 0 when the limb has no partner (the
// head, a view joint, a joint of no limb).
int mirroredLimb(int joint, int partner[maxLimbJoints], int angle[maxLimbJoints]);
