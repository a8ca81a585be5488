// Preloaded before umockdev's library by r5-mockbed --no-access: the hidraw
// nodes are there but opening them fails with EACCES, as for a user whom no
// udev rule gave them. (The sandbox runs as root in CI, where mode bits
// would not stop anything.)
#include "open_wrappers.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

bool isHidrawNode(const char *path) { return path && std::strncmp(path, "/dev/hidraw", 11) == 0; }

int denied()
{
    errno = EACCES;
    return -1;
}

template <typename Open>
int onOpen(const char *path, Open &&open)
{
    return isHidrawNode(path) ? denied() : open();
}

} // namespace

R5_OPEN_WRAPPERS(onOpen)

extern "C" int access(const char *path, int mode)
{
    if (isHidrawNode(path) && (mode & (R_OK | W_OK)))
        return denied();
    static const auto real = preload::next<int (*)(const char *, int)>("access");
    return real(path, mode);
}
