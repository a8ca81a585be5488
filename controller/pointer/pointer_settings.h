#pragma once

#include <QString>

#include <memory>

// The user's system-wide pointer settings. Every operation reports whether the
// running system took the value; an operation whose setting has no home on the
// running desktop fails.
class PointerSettings
{
public:
    virtual ~PointerSettings() = default;

    // Short name of the implementation ("windows", "gnome", "x11"), for logs.
    virtual QString backendName() const = 0;

    // systemSpeed on the 1..20 scale of the Windows mouse speed.
    virtual bool setCursorSpeed(int systemSpeed) = 0;
    virtual bool setWheelScrollLines(int lines) = 0;
    virtual bool setDoubleClickTime(int ms) = 0;
    // Whether pointer acceleration is on; *ok (when given) tells whether it could be read.
    virtual bool acceleration(bool *ok = nullptr) const = 0;
    virtual bool setAcceleration(bool on) = 0;
};

// The implementation for the platform and desktop the program runs on.
std::unique_ptr<PointerSettings> createPointerSettings();

// The scene keeps each setting as a slider index 0..10; these give the system
// value for an index. Indexes beyond 10 are passed through the same formula.
int cursorSpeedForIndex(uint index);      // 1 for 0, else 2 × index (1, 2, 4 … 20)
int wheelScrollLinesForIndex(uint index); // index + 1
int doubleClickTimeForIndex(uint index);  // 900 − 70 × index ms (900 … 200)

// Apply a slider index through settings, writing the one-line debug message
// ("setCursorSpeed Failed" and the like) when the system refuses. The caller
// records the index in the profile before calling, whatever the outcome.
bool applyCursorSpeedIndex(PointerSettings &settings, uint index);
bool applyVerticalScrollLinesIndex(PointerSettings &settings, uint index);
bool applyDoubleClickSpeedIndex(PointerSettings &settings, uint index);
// Acceleration with the same logging; a failed read counts as off.
bool readAccelerationLogged(const PointerSettings &settings);
bool applyAccelerationLogged(PointerSettings &settings, bool on);
