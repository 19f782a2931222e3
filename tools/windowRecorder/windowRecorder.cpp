// Records a window as a user sees it, for the README's animation: every
// PERIOD_MS milliseconds the window's pixels with the pointer drawn in where it
// is (filled yellow while the left button is down), until the file STOP_FILE
// exists. An X server draws no pointer into the pixels it gives back, hence
// the drawn one; and one process that reads the window again and again keeps
// its pace on a busy machine, where a program started for each frame does not.
//
//     windowRecorder WINDOW_ID OUTPUT_DIR PERIOD_MS STOP_FILE
//
// WINDOW_ID is a number, as xdotool prints it. It prints "Recording" once it
// has the first frame. Once STOP_FILE exists (or after maxFrames frames), it
// writes OUTPUT_DIR/1.png, 2.png, ... and OUTPUT_DIR/list, one line a frame:
// its number and the milliseconds from the first frame to it.
// It reads windows whose pixels are 32 bits, blue in the lowest byte, as an X
// server at depth 24 gives them.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

// Enough for half a minute at 100 ms a frame; a missing stop cannot fill the memory.
constexpr size_t maxFrames = 300;

// The pointer: an arrow with its tip at the origin.
const std::vector<cv::Point> arrow = {{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}};

void drawPointer(cv::Mat& frame, cv::Point tip, bool buttonDown)
{
    std::vector<cv::Point> outline;
    for (const cv::Point& corner : arrow)
        outline.push_back(tip + corner);
    const cv::Scalar fill = buttonDown ? cv::Scalar(0, 216, 255) : cv::Scalar(255, 255, 255);
    cv::fillPoly(frame, std::vector<std::vector<cv::Point>>{outline}, fill);
    cv::polylines(frame, outline, true, cv::Scalar(0, 0, 0));
}

// The window's pixels, or an empty matrix when they have another layout.
cv::Mat windowPixels(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return {};
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    cv::Mat pixels;
    if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xff0000 &&
        image->green_mask == 0xff00 && image->blue_mask == 0xff) {
        const cv::Mat bgrx(attributes.height, attributes.width, CV_8UC4, image->data,
                           static_cast<size_t>(image->bytes_per_line));
        cv::cvtColor(bgrx, pixels, cv::COLOR_BGRA2BGR);
    }
    XDestroyImage(image);
    return pixels;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::printf("Usage: windowRecorder WINDOW_ID OUTPUT_DIR PERIOD_MS STOP_FILE\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 10);
    const std::string dir = argv[2];
    const std::chrono::milliseconds period(std::strtol(argv[3], nullptr, 10));
    const std::filesystem::path stopFile = argv[4];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::printf("Cannot open the display\n");
        return 1;
    }

    std::vector<cv::Mat> frames;
    std::vector<long long> times;
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    while (!std::filesystem::exists(stopFile) && frames.size() < maxFrames) {
        const auto now = std::chrono::steady_clock::now();
        cv::Mat frame = windowPixels(display, window);
        if (frame.empty()) {
            std::printf("Cannot read window %lu as 32-bit pixels\n", window);
            return 1;
        }
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        if (XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask))
            drawPointer(frame, {x, y}, (mask & Button1Mask) != 0);
        frames.push_back(frame);
        times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count());
        if (frames.size() == 1) {
            std::printf("Recording\n");
            std::fflush(stdout);
        }
        // Behind time (a busy machine), the next frame is taken at once and
        // the pace is kept from there.
        next = std::max(next + period, std::chrono::steady_clock::now());
        std::this_thread::sleep_until(next);
    }
    XCloseDisplay(display);

    FILE* list = std::fopen((dir + "/list").c_str(), "w");
    if (list == nullptr) {
        std::printf("Cannot write %s/list\n", dir.c_str());
        return 1;
    }
    for (size_t i = 0; i < frames.size(); i++) {
        const std::string path = dir + "/" + std::to_string(i + 1) + ".png";
        if (!cv::imwrite(path, frames[i])) {
            std::printf("Cannot write %s\n", path.c_str());
            return 1;
        }
        std::fprintf(list, "%zu %lld\n", i + 1, times[i]);
    }
    std::fclose(list);
    return 0;
}
