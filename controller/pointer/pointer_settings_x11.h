#pragma once

#include "pointer_settings.h"

#include <QByteArray>
#include <QStringList>

// GNOME keeps the pointer settings in the GSettings schema
// org.gnome.desktop.peripherals.mouse and applies them itself. They are read
// and written through the `gsettings` command, each run bounded by a timeout,
// so a missing or stuck session bus costs a failure, never a hang. Every write
// is read back by a fresh `gsettings` process: only a value that reached the
// settings store counts as success (the in-memory fallback backend or an
// unreachable dconf service lose writes while reporting none).
class GnomePointerSettings : public PointerSettings
{
public:
    static constexpr const char *Schema = "org.gnome.desktop.peripherals.mouse";

    explicit GnomePointerSettings(const QString &program = QStringLiteral("gsettings"),
                                  int timeoutMs = 3000);

    // Whether the schema is installed (the desktop keeps these settings).
    static bool isAvailable(const QString &program = QStringLiteral("gsettings"),
                            int timeoutMs = 3000);

    // GNOME's "speed" runs from −1 to 1. The 1..20 scale maps onto it linearly
    // with the default speed 10 at 0: speed = (systemSpeed − 10) / 10, so
    // 1 → −0.9, 10 → 0, 20 → 1. Values outside 1..20 are refused.
    static double gnomeSpeedFromSystemSpeed(int systemSpeed);

    QString backendName() const override { return QStringLiteral("gnome"); }
    bool setCursorSpeed(int systemSpeed) override;
    // GNOME keeps no wheel scroll line count: always fails.
    bool setWheelScrollLines(int lines) override;
    bool setDoubleClickTime(int ms) override;
    // accel-profile 'default' and 'adaptive' count as on, 'flat' as off.
    bool acceleration(bool *ok = nullptr) const override;
    // Switching on writes 'default' (the desktop's own choice) unless the
    // profile already accelerates; switching off writes 'flat'.
    bool setAcceleration(bool on) override;

private:
    bool run(const QStringList &args, QString *out = nullptr) const;
    bool get(const QString &key, QString *value) const;
    // Writes the value, then checks that a fresh reader sees it.
    bool setAndVerify(const QString &key, const QString &value, bool (*same)(const QString &, const QString &));

    QString m_program;
    int m_timeoutMs;
};

// Plain X11: the server's core pointer acceleration is the only one of these
// settings X11 itself keeps. Acceleration counts as on when the multiplier
// (numerator / denominator) is above 1.
class X11PointerSettings : public PointerSettings
{
public:
    // displayName empty: $DISPLAY.
    explicit X11PointerSettings(const QByteArray &displayName = {});

    QString backendName() const override { return QStringLiteral("x11"); }
    bool setCursorSpeed(int systemSpeed) override;
    bool setWheelScrollLines(int lines) override;
    bool setDoubleClickTime(int ms) override;
    bool acceleration(bool *ok = nullptr) const override;
    // Keeps the threshold; switching on restores the server default 2/1 unless
    // some acceleration is already set, switching off sets 1/1.
    bool setAcceleration(bool on) override;

private:
    QByteArray m_displayName;
};
