#include "view/projection.h"

#include <cmath>

#include "figure/jointTables.h"

const cv::Point3d viewOffset(-70, 70, 0);
cv::Mat screenPoints = cv::Mat::zeros(pointCount, 2, CV_64F);

namespace {

// Depth is laid along a line 30 degrees above the horizontal, to the upper right.
const double obliqueAngle = -0.5235987755982988;

}  // namespace

void projectOblique(const cv::Mat& points, const cv::Point3d& offset, int count, cv::Mat& out)
{
    if (count <= 0)
        return;
    const double c = std::cos(obliqueAngle);
    const double s = std::sin(obliqueAngle);
    for (int i = 0; i < count; i++) {
        const double* p = points.ptr<double>(i);
        double* q = out.ptr<double>(i);
        // The offset goes onto each coordinate first, then depth is laid on.
        const double x = p[0] + offset.x;
        const double y = p[1] + offset.y;
        const double z = p[2] + offset.z;
        q[0] = z * c + x;
        q[1] = z * s + y;
    }
}
