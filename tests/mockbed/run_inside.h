// For a program that belongs inside the mocked kernel: started on its own,
// it starts itself again under r5-mockbed, which sets R5_MOCKBED_CONTROL.
#pragma once

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace mockbed {

// Returns only inside the test bed (true) or when the restart failed (false).
inline bool runInside(const char *mockbedProgram, int argc, char **argv)
{
    if (std::getenv("R5_MOCKBED_CONTROL"))
        return true;
    char self[PATH_MAX] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return false;
    std::vector<char *> command{const_cast<char *>(mockbedProgram), const_cast<char *>("--"), self};
    command.insert(command.end(), argv + 1, argv + argc);
    command.push_back(nullptr);
    execv(command[0], command.data());
    std::perror(mockbedProgram);
    return false;
}

} // namespace mockbed
