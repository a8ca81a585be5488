// The user's pointer settings through SystemParametersInfoW, in plain Win32.
// Every set is saved in the user's profile and announced to all windows.
// Free of Qt so that it is built and run under Wine.
#pragma once

#include <string>

namespace SystemPointer {

// Each call returns whether the system took (or gave) the value; on failure
// error receives the call and the system's error code.
bool setMouseSpeed(int speed, std::string *error = nullptr); // 1..20, others refused
bool mouseSpeed(int *speed, std::string *error = nullptr);
bool setWheelScrollLines(int lines, std::string *error = nullptr);
bool wheelScrollLines(int *lines, std::string *error = nullptr);
bool setDoubleClickTime(int ms, std::string *error = nullptr);
int doubleClickTime();
// The third of the SPI_GETMOUSE parameters; the two thresholds are kept.
bool acceleration(bool *on, std::string *error = nullptr);
bool setAcceleration(bool on, std::string *error = nullptr);

} // namespace SystemPointer
