// Where the poses file lives.
#pragma once

#include <filesystem>

// The poses file's place when the command line names none: on Windows
// %APPDATA%\Poseling JD\poses.json; elsewhere $XDG_DATA_HOME/poselingJD/poses.json,
// or ~/.local/share/poselingJD/poses.json when XDG_DATA_HOME is not set (or
// not an absolute path, which the XDG rules say to ignore). Empty when the
// variables it comes from are not set.
std::filesystem::path defaultPosesPath();

// The poses file in use: the one chosen, else the default place.
void choosePosesFile(const std::filesystem::path& path);
std::filesystem::path posesFilePath();
