#include "view/projection.h"

const cv::Point3d viewOffset(-70, 70, 0);
cv::Mat screenPoints = cv::Mat::zeros(39, 2, CV_64F);

void projectOblique(const cv::Mat&, const cv::Point3d&, int, cv::Mat&) {}
