// The open() family for the test bed's preloads: each entry point takes its
// optional mode argument and hands the preload one call,
//   int onOpen(const char *path, Open &&open)
// where open() runs the next library's function with the caller's
// arguments. A preload defines onOpen, then says R5_OPEN_WRAPPERS(onOpen).
// The fortified __open_2 forms take no mode; openat's path may be relative
// to its directory, and a preload that looks for /dev paths meets only the
// absolute ones there, as umockdev does.
#pragma once

#include <dlfcn.h>
#include <cstdarg>
#include <fcntl.h>
#include <sys/types.h>

namespace preload {

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace preload

// The mode argument is there only when the flags create a file.
#define R5_OPEN_MODE(flags, mode)                                                                  \
    mode_t mode = 0;                                                                               \
    if ((flags) & (O_CREAT | O_TMPFILE)) {                                                         \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        mode = mode_t(va_arg(args, int));                                                          \
        va_end(args);                                                                              \
    }

#define R5_OPEN_WRAPPER(name, onOpen)                                                              \
    extern "C" int name(const char *path, int flags, ...)                                          \
    {                                                                                              \
        R5_OPEN_MODE(flags, mode)                                                                  \
        static const auto real = preload::next<int (*)(const char *, int, ...)>(#name);            \
        return onOpen(path, [&] { return real(path, flags, mode); });                              \
    }

#define R5_OPENAT_WRAPPER(name, onOpen)                                                            \
    extern "C" int name(int dirfd, const char *path, int flags, ...)                               \
    {                                                                                              \
        R5_OPEN_MODE(flags, mode)                                                                  \
        static const auto real = preload::next<int (*)(int, const char *, int, ...)>(#name);       \
        return onOpen(path, [&] { return real(dirfd, path, flags, mode); });                       \
    }

#define R5_OPEN_2_WRAPPER(name, onOpen)                                                            \
    extern "C" int name(const char *path, int flags)                                               \
    {                                                                                              \
        static const auto real = preload::next<int (*)(const char *, int)>(#name);                 \
        return onOpen(path, [&] { return real(path, flags); });                                    \
    }

#define R5_OPEN_WRAPPERS(onOpen)                                                                   \
    R5_OPEN_WRAPPER(open, onOpen)                                                                  \
    R5_OPEN_WRAPPER(open64, onOpen)                                                                \
    R5_OPENAT_WRAPPER(openat, onOpen)                                                              \
    R5_OPENAT_WRAPPER(openat64, onOpen)                                                            \
    R5_OPEN_2_WRAPPER(__open_2, onOpen)                                                            \
    R5_OPEN_2_WRAPPER(__open64_2, onOpen)
