// Preloaded just before umockdev's library by r5-mockbed. umockdev's preload
// keeps the emulated nodes' descriptors in a table that its open() and
// close() change without a lock, while ioctl(), read() and write() look them
// up: a program that opens and closes nodes on several threads (the device
// link's monitor, its transfers and the GUI thread do) can be handed a freed
// entry and crash. The kernel has no such race, so the test bed takes it
// away: opening a /dev path and closing what it gave hold the lock alone,
// calls on those descriptors share it.
#include "open_wrappers.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kTrackedFds = 4096;
std::atomic<bool> g_devFd[kTrackedFds];

std::shared_mutex &tableLock()
{
    static std::shared_mutex lock;
    return lock;
}

bool isDevPath(const char *path) { return path && std::strncmp(path, "/dev/", 5) == 0; }

bool isDevFd(int fd) { return fd >= 0 && fd < kTrackedFds && g_devFd[fd].load(); }

int opened(int fd)
{
    if (fd >= 0 && fd < kTrackedFds)
        g_devFd[fd] = true;
    return fd;
}

// Opening a /dev path holds the lock alone: umockdev's open() adds the
// descriptor's entry after the real open returned.
template <typename Open>
int onOpen(const char *path, Open &&open)
{
    if (!isDevPath(path))
        return open();
    const std::unique_lock<std::shared_mutex> lock(tableLock());
    return opened(open());
}

} // namespace

R5_OPEN_WRAPPERS(onOpen)

extern "C" int close(int fd)
{
    static const auto real = preload::next<int (*)(int)>("close");
    if (!isDevFd(fd))
        return real(fd);
    const std::unique_lock<std::shared_mutex> lock(tableLock());
    g_devFd[fd] = false;
    return real(fd);
}

extern "C" int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void *argument = va_arg(args, void *);
    va_end(args);
    static const auto real = preload::next<int (*)(int, unsigned long, ...)>("ioctl");
    if (!isDevFd(fd))
        return real(fd, request, argument);
    const std::shared_lock<std::shared_mutex> lock(tableLock());
    return real(fd, request, argument);
}

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    static const auto real = preload::next<ssize_t (*)(int, void *, size_t)>("read");
    if (!isDevFd(fd))
        return real(fd, buffer, count);
    const std::shared_lock<std::shared_mutex> lock(tableLock());
    return real(fd, buffer, count);
}

extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    static const auto real = preload::next<ssize_t (*)(int, const void *, size_t)>("write");
    if (!isDevFd(fd))
        return real(fd, buffer, count);
    const std::shared_lock<std::shared_mutex> lock(tableLock());
    return real(fd, buffer, count);
}
