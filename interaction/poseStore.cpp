#include "interaction/poseStore.h"

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "interaction/posesFile.h"
#include "interaction/posesPlace.h"

namespace {

bool posesRead = false;              // the file has been read in this run
bool fileTrusted = true;             // it may be written: it was read whole, or there was none
posesDocument poses;                 // the poses as the user sees them, numbered from 1
std::vector<posesDocument> unsaved;  // poses stored in this run that the file lacks

const char* const forThisRun = "poses are kept for this run only, and the file is left as it is.";

std::string shown(const std::filesystem::path& path)
{
    return path.u8string();
}

// What is wrong with the file, where, and what follows.
void sayFileProblem(const std::filesystem::path& path, const std::string& problem)
{
    std::cout << "The poses file " << shown(path) << " is not used: " << problem << "; " << forThisRun << std::endl;
}

// Reads the file; true when it may be written.
bool readFile(const std::filesystem::path& path, posesDocument& document)
{
    std::string problem;
    const posesFileState state = readPosesFile(path, document, problem);
    if (state == posesFileState::missing || state == posesFileState::read)
        return true;
    if (state == posesFileState::outOfLimits) {
        // Its poses are still of use, held within limits when recalled.
        std::cout << "The poses file " << shown(path) << " holds a position outside its servo's limits: " << problem
                  << "; its poses are recalled within the limits, new " << forThisRun << std::endl;
    } else {
        document = noPoses();
        sayFileProblem(path, problem);
    }
    return false;
}

void readOnce()
{
    if (posesRead)
        return;
    posesRead = true;
    const std::filesystem::path path = posesFilePath();
    if (path.empty()) {
        poses = noPoses();
        fileTrusted = false;
        std::cout << "There is no place for the poses file (name one with --poses): poses are kept for this run only."
                  << std::endl;
        return;
    }
    fileTrusted = readFile(path, poses);
}

// The time now, as the file keeps it.
std::string timeNow()
{
    return utcTimeText(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

std::string posesStored(int count)
{
    return count == 1 ? "1 pose is stored" : std::to_string(count) + " poses are stored";
}

}  // namespace

void storePose(const int position[servoCount])
{
    readOnce();
    const std::filesystem::path path = posesFilePath();
    if (fileTrusted) {
        // The file as it is now, so that what a person wrote into it since
        // it was read is kept, and after it the poses it still lacks.
        posesDocument file;
        fileTrusted = readFile(path, file);
        if (fileTrusted) {
            for (const posesDocument& pose : unsaved)
                file["poses"].push_back(pose);
            poses = std::move(file);
        }
    }
    const int number = poseCount(poses) + 1;
    const std::string name = "Pose " + std::to_string(number);
    addPose(poses, name, timeNow(), position);
    if (!fileTrusted) {
        std::cout << name << " stored for this run only." << std::endl;
        return;
    }
    std::string problem;
    if (writePosesFile(path, poses, problem)) {
        unsaved.clear();
        std::cout << name << " stored in " << shown(path) << "." << std::endl;
    } else {
        unsaved.push_back(poses["poses"].back());
        std::cout << name << " could not be stored in " << shown(path) << " (" << problem
                  << "); it is kept for this run only." << std::endl;
    }
}

bool recallPose(int number, int position[servoCount])
{
    readOnce();
    const int count = poseCount(poses);
    if (number < 1 || number > count) {
        std::cout << "No pose " << number << ": " << posesStored(count)
                  << (fileTrusted ? " in " + shown(posesFilePath()) : std::string(" for this run")) << "." << std::endl;
        return false;
    }
    posePositions(poses, number - 1, position);
    return true;
}

void forgetPoses()
{
    posesRead = false;
    fileTrusted = true;
    poses = noPoses();
    unsaved.clear();
}
