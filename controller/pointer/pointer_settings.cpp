/*
 * Turns the scene's slider indexes into system values and hands them to a PointerSettings, writing
 * a one-line debug message whenever a write is refused or acceleration cannot be read.
 */
#include "pointer_settings.h"

#include <QDebug>

int cursorSpeedForIndex(uint index)
{
    // Index 0 maps to 1 rather than 0 because the system speed scale starts at 1; index 5 gives
    // 10, the middle of 1..20.
    return index == 0 ? 1 : int(2 * index);
}

int wheelScrollLinesForIndex(uint index)
{
    return int(index) + 1;
}

int doubleClickTimeForIndex(uint index)
{
    // Each step takes 70 ms off the time: index 3 gives 900 − 210 = 690 ms.
    return 900 - 70 * int(index);
}

bool applyCursorSpeedIndex(PointerSettings &settings, uint index)
{
    const bool ok = settings.setCursorSpeed(cursorSpeedForIndex(index));
    if (!ok)
        qDebug("setCursorSpeed Failed");
    return ok;
}

bool applyVerticalScrollLinesIndex(PointerSettings &settings, uint index)
{
    const bool ok = settings.setWheelScrollLines(wheelScrollLinesForIndex(index));
    if (!ok)
        qDebug("setVerticalScrollLines Failed");
    return ok;
}

bool applyDoubleClickSpeedIndex(PointerSettings &settings, uint index)
{
    const bool ok = settings.setDoubleClickTime(doubleClickTimeForIndex(index));
    if (!ok)
        qDebug("setDoubleClickSpeed Failed");
    return ok;
}

bool readAccelerationLogged(const PointerSettings &settings)
{
    bool ok = false;
    const bool on = settings.acceleration(&ok);
    if (!ok) {
        qDebug("getAcceleration Failed");
        return false;
    }
    return on;
}

bool applyAccelerationLogged(PointerSettings &settings, bool on)
{
    const bool ok = settings.setAcceleration(on);
    if (!ok)
        qDebug("setAcceleration Failed");
    return ok;
}
