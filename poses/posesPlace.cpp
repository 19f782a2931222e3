/*
 * Settles which file holds the poses: the path last given to choosePosesFile, or else a per-user
 * default worked out from the environment at each call. The choice is one variable of this file
 * with no lock. An empty result means that neither source names a place.
 */
#include "poses/posesPlace.h"

#include <cstdlib>

namespace {

std::filesystem::path chosenPath;

#ifdef _WIN32
// The variable as Windows holds it, in UTF-16: a user name outside the
// console's code page survives. (_wdupenv_s rather than _wgetenv, which
// Microsoft's compiler warns of.)
std::filesystem::path pathFromVariable(const wchar_t* name)
{
    wchar_t* value = nullptr;
    std::size_t length = 0;
    // An unset variable is no error to _wdupenv_s: it succeeds and leaves value null, so both are
    // tested.
    if (_wdupenv_s(&value, &length, name) != 0 || value == nullptr)
        return {};
    const std::filesystem::path path(value);
    std::free(value);
    return path;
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
    // A relative XDG_DATA_HOME counts as unset. With HOME=/home/u the result is then
    // /home/u/.local/share/poselingJD/poses.json.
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
    // Choosing an empty path brings the default back.
    return chosenPath.empty() ? defaultPosesPath() : chosenPath;
}
