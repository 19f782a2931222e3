// mouseProbe: what a window toolkit reports to the mouse callback of an
// OpenCV window made like Poseling JD's. Each call is printed on a line of
// its own: the event code, x, y and the flags in hexadecimal, until the
// program is stopped. recordMouse.sh drives it to write down the events of a
// window backend.

#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/highgui.hpp>

namespace {

void printEvent(int event, int x, int y, int flags, void*)
{
    std::printf("%d %d %d 0x%x\n", event, x, y, static_cast<unsigned>(flags));
    std::fflush(stdout);
}

}  // namespace

int main()
{
    const char* const title = "Mouse probe";
    const cv::Mat image = cv::Mat::zeros(400, 550, CV_8UC3);
    cv::namedWindow(title, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
    cv::setMouseCallback(title, printEvent);
    cv::imshow(title, image);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        cv::waitKeyEx(10);
}
