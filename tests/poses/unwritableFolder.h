// A folder that takes no new file, for the tests of a write that fails.
#pragma once

#include <filesystem>

// Makes the folder take no new file, also for root (who passes over the
// permission bits): then by the immutable flag, where the file system has
// it. False when neither works here.
bool makeUnwritable(const std::filesystem::path& folder);
// Undoes makeUnwritable.
void makeWritable(const std::filesystem::path& folder);
