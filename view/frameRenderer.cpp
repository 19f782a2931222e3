#include "view/frameRenderer.h"

cv::Mat frameCanvas;

void renderFrame() {}
