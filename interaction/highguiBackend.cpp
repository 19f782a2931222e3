/*
 * Picks the window backend from OpenCV's build text, answering qt when there is no GUI line.
 */
#include "interaction/highguiBackend.h"

highguiBackend highguiBackendOf(const std::string& buildInformation)
{
    const std::string::size_type label = buildInformation.find("GUI:");
    if (label == std::string::npos)
        return highguiBackend::qt;
    // Confines the search to that line; without a newline, substr stops at the text's end.
    const std::string line = buildInformation.substr(label, buildInformation.find('\n', label) - label);
    if (line.find("GTK") != std::string::npos)
        return highguiBackend::gtk;
    if (line.find("WIN32") != std::string::npos)
        return highguiBackend::win32;
    return highguiBackend::qt;
}
