// The poses file on disk: JSON, written for people to read and edit.
//
//   {
//     "poses": [
//       {
//         "name": "Pose 1",
//         "stored": "2025-06-01T14:03:52Z",
//         "positions": { "d0": 90, "d1": 90, ..., "d23": 0 }
//       }
//     ]
//   }
//
// A pose holds the position of each of the 24 servo ports d0-d23. Anything
// else a person adds is kept as it is when the file is written again.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "figure/jointTables.h"

// The file's whole content; its members keep their order.
using posesDocument = nlohmann::ordered_json;

enum class posesFileState {
    missing,      // no file yet: no poses
    read,         // read, and every pose sound
    unreadable,   // the file is there but cannot be read
    notPoses,     // not JSON, or not a list of poses with 24 whole-number positions each
    outOfLimits,  // read, but a position lies outside its servo's limits
};

// Reads the file into document (an empty list of poses when it is missing).
// For the last three states, problem says what is wrong and where; for
// outOfLimits the document holds the poses all the same.
posesFileState readPosesFile(const std::filesystem::path& path, posesDocument& document, std::string& problem);

// Writes document so that the file is never left half written: the whole
// text goes to a temporary file beside it (its folder made first when
// needed), is flushed and closed, and only then renamed over the old file.
// False, with problem saying why, when any step fails; the old file is then
// as it was.
bool writePosesFile(const std::filesystem::path& path, const posesDocument& document, std::string& problem);
// The write's first step alone, as a crash before the rename would leave
// it: the temporary file written, the poses file untouched.
bool writeTemporaryPosesFile(const std::filesystem::path& path, const posesDocument& document,
                             std::filesystem::path& temporary, std::string& problem);

// An empty document: no poses.
posesDocument noPoses();
// How many poses the document holds.
int poseCount(const posesDocument& document);
// Adds a pose with its name, the time it was stored (UTC, as in
// 2025-06-01T14:03:52Z) and the positions of ports d0-d23.
void addPose(posesDocument& document, const std::string& name, const std::string& storedAt,
             const int position[servoCount]);
// The positions of pose index (from 0) of a document that readPosesFile
// found sound, each held within its servo's limits.
void posePositions(const posesDocument& document, int index, int position[servoCount]);

// A time given in seconds since 1970-01-01 00:00 UTC as the file keeps it:
// 2025-06-01T14:03:52Z. Worked out without the C library's time functions,
// which are not safe with threads and which Microsoft's compiler warns of.
std::string utcTimeText(long long seconds);
