// A bare OpenCV loop: a static 550 x 400 image, shown in a window made like
// Poseling JD's, with the same 10 ms key wait, until Esc, q or Q. Its CPU
// time is the floor for the program's own.
//
// With --show-once it shows the image only in its first pass and then only
// waits: what the key wait alone costs, for reference.

#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/highgui.hpp>

int main(int argc, char** argv)
{
    const bool showOnce = argc > 1 && std::strcmp(argv[1], "--show-once") == 0;
    const char* const title = "Bare loop";
    // Grey with one white row, so that a frame on the screen tells itself
    // from a window not drawn yet (firstFrameTime waits for more than one
    // colour); what the pixels are costs nothing in the show.
    cv::Mat image(400, 550, CV_8UC3, cv::Scalar(64, 64, 64));
    image.row(200).setTo(cv::Scalar(255, 255, 255));
    cv::namedWindow(title, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
    for (bool first = true;; first = false) {
        if (first || !showOnce)
            cv::imshow(title, image);
        const int key = cv::waitKey(10) & 0xff;
        if (key == 27 || key == 'q' || key == 'Q')
            break;
    }
    cv::destroyAllWindows();
    return 0;
}
