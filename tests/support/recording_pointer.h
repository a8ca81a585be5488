// The desktop's pointer settings as a test sees them: every value the program
// sets is written to a log instead of reaching the user's desktop.
#pragma once

#include "pointer_settings.h"

#include <QStringList>

#include <memory>

struct RecordingPointer : PointerSettings {
    std::shared_ptr<QStringList> log;
    explicit RecordingPointer(std::shared_ptr<QStringList> l) : log(std::move(l)) {}
    QString backendName() const override { return QStringLiteral("test"); }
    bool setCursorSpeed(int v) override { return note("cursor", v); }
    bool setWheelScrollLines(int v) override { return note("lines", v); }
    bool setDoubleClickTime(int v) override { return note("double-click", v); }
    bool acceleration(bool *ok) const override
    {
        if (ok)
            *ok = false;
        return false;
    }
    bool setAcceleration(bool) override { return false; }
    bool note(const char *what, int v)
    {
        *log << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(v);
        return true;
    }
};
