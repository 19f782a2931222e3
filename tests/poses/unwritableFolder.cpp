/*
 * Makes a folder refuse new files by its permissions, or by the immutable flag where those do not
 * bind the user, and undoes both.
 */
#include "tests/poses/unwritableFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Sets or clears the folder's immutable flag; false when it cannot.
bool setImmutable(const std::filesystem::path& folder, bool immutable)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

}  // namespace

bool makeUnwritable(const std::filesystem::path& folder)
{
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root passes access() whatever the mode bits say; only then is the flag tried.
    return access(folder.c_str(), W_OK) != 0 || setImmutable(folder, true);
}

void makeWritable(const std::filesystem::path& folder)
{
    // The flag goes first: while it is set, even root cannot change the permissions.
    setImmutable(folder, false);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}
