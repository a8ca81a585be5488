# Cross-compiling for 64-bit Windows with mingw-w64 (Debian:
# g++-mingw-w64-x86-64-posix, whose std::thread works).
#   cmake -S <source> -B <build> -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# A full build of the program also needs Qt 6 built for mingw; point
# CMAKE_PREFIX_PATH at it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(R5_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${R5_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${R5_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${R5_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${R5_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
