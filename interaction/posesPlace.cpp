#include "interaction/posesPlace.h"

#include <cstdlib>

// WIN32_LEAN_AND_MEAN and NOMINMAX come from the build (the top CMakeLists.txt).
#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace {

std::filesystem::path chosenPath;

#ifdef _WIN32
// The variable as Windows holds it, in UTF-16: a user name outside the
// console's code page survives. (The system's own call: the C library's
// _wgetenv draws a warning from Microsoft's compiler, and _wdupenv_s is
// missing from the C library that mingw-w64 links.)
std::filesystem::path pathFromVariable(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    if (length == 0 || length >= size)
        return {};
    value.resize(length);
    return value;
}
#else
std::filesystem::path pathFromVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::filesystem::path() : std::filesystem::path(value);
}
#endif

}  // namespace

std::filesystem::path defaultPosesPath()
{
#ifdef _WIN32
    const std::filesystem::path appData = pathFromVariable(L"APPDATA");
    if (appData.empty())
        return {};
    return appData / "Poseling JD" / "poses.json";
#else
    std::filesystem::path data = pathFromVariable("XDG_DATA_HOME");
    if (data.empty() || !data.is_absolute()) {
        const std::filesystem::path home = pathFromVariable("HOME");
        if (home.empty())
            return {};
        data = home / ".local" / "share";
    }
    return data / "poselingJD" / "poses.json";
#endif
}

void choosePosesFile(const std::filesystem::path& path)
{
    chosenPath = path;
}

std::filesystem::path posesFilePath()
{
    return chosenPath.empty() ? defaultPosesPath() : chosenPath;
}
