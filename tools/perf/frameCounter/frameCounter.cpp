// A frame counter seen from outside the process. Preloaded with LD_PRELOAD,
// this cv::waitKey and cv::waitKeyEx take the place of OpenCV's for the
// program's call, add one to a 64-bit counter and hand over to the real ones.
// Every frame of the loop makes exactly one key wait, so the counter counts
// frames; a key wait that OpenCV makes inside another is not counted again. The counter
// lives in the file named by POSELING_FRAME_COUNTER, mapped shared, so that a
// script reads it while the program runs (8 bytes, native byte order); with
// no such variable, nothing is counted.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

using waitKeyFunction = int (*)(int);

std::uint64_t* mapCounter()
{
    const char* path = std::getenv("POSELING_FRAME_COUNTER");
    if (!path)
        return nullptr;
    const int fd = open(path, O_RDWR | O_CREAT, 0644);
    if (fd < 0)
        return nullptr;
    if (ftruncate(fd, sizeof(std::uint64_t)) != 0) {
        close(fd);
        return nullptr;
    }
    void* p = mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return p == MAP_FAILED ? nullptr : static_cast<std::uint64_t*>(p);
}

thread_local int waitDepth = 0;  // key waits in progress on this thread

waitKeyFunction realFunction(const char* name)
{
    return reinterpret_cast<waitKeyFunction>(dlsym(RTLD_NEXT, name));
}

int countedWait(int delay, waitKeyFunction real)
{
    static std::uint64_t* const counter = mapCounter();
    if (counter && waitDepth == 0)
        __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
    waitDepth++;
    const int key = real ? real(delay) : -1;
    waitDepth--;
    return key;
}

}  // namespace

namespace cv {

__attribute__((visibility("default"))) int waitKey(int delay)
{
    static const waitKeyFunction real = realFunction("_ZN2cv7waitKeyEi");
    return countedWait(delay, real);
}

__attribute__((visibility("default"))) int waitKeyEx(int delay)
{
    static const waitKeyFunction real = realFunction("_ZN2cv9waitKeyExEi");
    return countedWait(delay, real);
}

}  // namespace cv
