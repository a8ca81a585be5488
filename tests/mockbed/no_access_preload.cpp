// Preloaded before umockdev's library by r5-mockbed --no-access: the hidraw
// nodes are there but opening them fails with EACCES, as for a user whom no
// udev rule gave them. (The sandbox runs as root in CI, where mode bits
// would not stop anything.)
#include <dlfcn.h>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool isHidrawNode(const char *path) { return path && std::strncmp(path, "/dev/hidraw", 11) == 0; }

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int denied()
{
    errno = EACCES;
    return -1;
}

} // namespace

#define R5_OPEN_WRAPPER(name)                                                                      \
    extern "C" int name(const char *path, int flags, ...)                                          \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;       \
        va_end(args);                                                                              \
        if (isHidrawNode(path))                                                                    \
            return denied();                                                                       \
        static const auto real = next<int (*)(const char *, int, ...)>(#name);                     \
        return real(path, flags, mode);                                                            \
    }

R5_OPEN_WRAPPER(open)
R5_OPEN_WRAPPER(open64)

extern "C" int access(const char *path, int mode)
{
    if (isHidrawNode(path) && (mode & (R_OK | W_OK)))
        return denied();
    static const auto real = next<int (*)(const char *, int)>("access");
    return real(path, mode);
}
