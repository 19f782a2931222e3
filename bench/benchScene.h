// The program's state at the first frame after start-up without the robot:
// figure tables filled, floor grid rendered, no pointer over the window and
// no edit in progress. Every benchmark starts from it.
#pragma once

void setUpStartScene();
