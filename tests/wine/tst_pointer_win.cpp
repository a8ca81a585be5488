// The pointer settings through SystemParametersInfoW under Wine (a
// throw-away prefix, never the user's desktop): each value set reads back
// from the system and was saved in the user's registry, and a value the
// system refuses is reported as a failure.
#include "system_pointer_win.h"
#include "wine_check.h"

#include <windows.h>

#include <vector>

namespace {

// What SPIF_UPDATEINIFILE saved, as the registry holds it (text).
std::string savedValue(const wchar_t *key, const wchar_t *name)
{
    wchar_t text[64] = {};
    DWORD size = sizeof(text);
    // The buffer size is given in bytes; a value that is not REG_SZ, or too long for the 64
    // characters, reads as "(missing)".
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return "(missing)";
    std::string narrow;
    // Each wide character is cut down to one byte, which is enough for the decimal text compared
    // against std::to_string.
    for (const wchar_t *c = text; *c; ++c)
        narrow.push_back(char(*c));
    return narrow;
}

// Pairs a setter and a reader with the registry key and value where the setting should have been
// saved; the values are tried in order.
struct Setting {
    const char *name;
    bool (*set)(int, std::string *);
    bool (*get)(int *);
    const wchar_t *key;
    const wchar_t *valueName;
    std::vector<int> values;
};

bool readSpeed(int *value) { return SystemPointer::mouseSpeed(value); }
bool readLines(int *value) { return SystemPointer::wheelScrollLines(value); }
// Adapts doubleClickTime, which returns its value directly, to the same reader signature as the
// others.
bool readDoubleClick(int *value)
{
    *value = SystemPointer::doubleClickTime();
    return true;
}

void checkRoundTrips()
{
    const std::vector<Setting> settings = {
        {"speed", &SystemPointer::setMouseSpeed, &readSpeed, L"Control Panel\\Mouse", L"MouseSensitivity", {1, 10, 20}},
        {"wheel lines", &SystemPointer::setWheelScrollLines, &readLines, L"Control Panel\\Desktop",
         L"WheelScrollLines", {1, 3, 11}},
        {"double-click time", &SystemPointer::setDoubleClickTime, &readDoubleClick, L"Control Panel\\Mouse",
         L"DoubleClickSpeed", {200, 550, 900}},
    };
    for (const Setting &s : settings) {
        for (int value : s.values) {
            const std::string what = std::string(s.name) + " " + std::to_string(value);
            std::string error;
            wine_check::isTrue(s.set(value, &error), what + ": set " + error);
            int read = -1;
            wine_check::isTrue(s.get(&read), what + ": read");
            wine_check::equal(read, value, what + ": read back");
            // The saved value is compared as decimal text, for example 550 against "550".
            wine_check::equal(savedValue(s.key, s.valueName), std::to_string(value), what + ": saved");
        }
    }
}

void checkAcceleration()
{
    for (bool on : {true, false}) {
        const std::string what = on ? "acceleration on" : "acceleration off";
        int before[3] = {};
        // SPI_GETMOUSE fills two thresholds and the acceleration; the snapshots before and after
        // show that only the acceleration changed.
        SystemParametersInfoW(SPI_GETMOUSE, 0, before, 0);
        std::string error;
        wine_check::isTrue(SystemPointer::setAcceleration(on, &error), what + ": set " + error);
        // Starting from the opposite value means a reader that writes nothing fails the check.
        bool read = !on;
        wine_check::isTrue(SystemPointer::acceleration(&read), what + ": read");
        wine_check::equal(read, on, what + ": read back");
        int after[3] = {};
        SystemParametersInfoW(SPI_GETMOUSE, 0, after, 0);
        wine_check::equal(after[0], before[0], what + ": first threshold kept");
        wine_check::equal(after[1], before[1], what + ": second threshold kept");
    }
}

void checkRefusals()
{
    int kept = 0;
    SystemPointer::mouseSpeed(&kept);
    // 0 and 21 lie just outside the accepted 1 to 20 range, on either side.
    for (int speed : {0, 21}) {
        std::string error;
        wine_check::equal(SystemPointer::setMouseSpeed(speed, &error), false,
                          "speed " + std::to_string(speed) + " refused");
        wine_check::isTrue(error.find("SPI_SETMOUSESPEED") != std::string::npos,
                           "speed " + std::to_string(speed) + ": error names the call: " + error);
    }
    int now = -1;
    SystemPointer::mouseSpeed(&now);
    wine_check::equal(now, kept, "a refused speed leaves the speed as it was");
}

} // namespace

int main()
{
    checkRoundTrips();
    checkAcceleration();
    checkRefusals();
    return wine_check::report();
}
