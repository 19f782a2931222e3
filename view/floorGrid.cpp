#include "view/floorGrid.h"

cv::Mat floorGridPoints;
cv::Mat floorGridScreen;
cv::Mat gridStep;
cv::Mat gridCanvas;
bool gridShown = true;

void buildFloorGrid() {}
void renderFloorGrid(const cv::Mat&, cv::Mat&) {}
void toggleFloorGrid() {}
void moveFloorGrid(bool) {}
