// A bare OpenCV loop: a static 550 x 400 image, shown in a window made like
// Poseling JD's, with the same 10 ms key wait, until Esc, q or Q. Its CPU
// time is the floor for the program's own.

#include <opencv2/core.hpp>
#include <opencv2/highgui.hpp>

int main()
{
    const char* const title = "Bare loop";
    const cv::Mat image(400, 550, CV_8UC3, cv::Scalar(64, 64, 64));
    cv::namedWindow(title, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
    for (;;) {
        cv::imshow(title, image);
        const int key = cv::waitKey(10) & 0xff;
        if (key == 27 || key == 'q' || key == 'Q')
            break;
    }
    cv::destroyAllWindows();
    return 0;
}
