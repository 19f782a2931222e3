// Which window backend OpenCV's highgui was built with. The backends report
// keys in codes of their own (see keyFromWaitCode), and some codes mean one
// key on one backend and another key on the next.
#pragma once

#include <string>

enum class highguiBackend { qt, gtk, win32 };

// The backend that the "GUI:" line of cv::getBuildInformation() names: GTK
// (GTK3, GTK2, GTK), Win32 (WIN32UI), and otherwise Qt (QT5, QT6), whose
// codes are characters and plain X key symbols.
highguiBackend highguiBackendOf(const std::string& buildInformation);
