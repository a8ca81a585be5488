// The assertion helper of the Windows test programs run under Wine: each
// failed check prints its case, and the program ends with "N passed, N
// failed" and a non-zero status when anything failed or nothing was checked.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

namespace wine_check {

inline int &passed() { static int n = 0; return n; }
inline int &failed() { static int n = 0; return n; }

template <typename A, typename E>
void equal(const A &actual, const E &expected, const std::string &what)
{
    if (actual == expected) {
        ++passed();
        return;
    }
    ++failed();
    std::ostringstream out;
    out << "FAIL " << what << ": got " << actual << ", expected " << expected;
    std::printf("%s\n", out.str().c_str());
    std::fflush(stdout);
}

inline void isTrue(bool condition, const std::string &what)
{
    wine_check::equal(condition, true, what);
}

inline int report()
{
    std::printf("%d passed, %d failed\n", passed(), failed());
    return failed() == 0 && passed() > 0 ? 0 : 1;
}

} // namespace wine_check
