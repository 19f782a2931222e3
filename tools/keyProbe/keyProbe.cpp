// keyProbe: what a window toolkit reports for each key pressed in an OpenCV
// window made like Poseling JD's. Each key code that cv::waitKeyEx returns is
// printed on a line of its own, in hexadecimal, until the program is stopped.
// recordKeys.sh drives it to write down the codes of a window backend.

#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/highgui.hpp>

int main()
{
    const char* const title = "Key probe";
    const cv::Mat image = cv::Mat::zeros(400, 550, CV_8UC3);
    cv::namedWindow(title, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
    cv::imshow(title, image);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        const int code = cv::waitKeyEx(10);
        if (code != -1) {
            std::printf("0x%x\n", static_cast<unsigned>(code));
            std::fflush(stdout);
        }
    }
}
