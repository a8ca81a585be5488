// How one command ended, for whoever issued it: the window shows it, r5ctl
// turns it into its exit code.
#pragma once

#include <QMetaType>
#include <QString>

struct CommandOutcome {
    enum class Reason {
        None,          // done
        Busy,          // the link stayed taken by another exchange; nothing was sent
        NoDevice,      // no device to talk to (absent, unplugged, demo mode)
        NoAcknowledge, // the device never reported ready
        WriteError,    // the device did not take a report
        NoReply,       // the device did not answer a read
        BadReply,      // the answer failed its check (length, echo, checksum or range)
        BadValue,      // a value to send is out of range; nothing was sent
    };

    int code = 0; // the command code, 0x00 to 0xFF
    bool ok = true;
    Reason reason = Reason::None;
    QString text; // readable, empty when ok

    static CommandOutcome done(int code) { return {code, true, Reason::None, QString()}; }
    static CommandOutcome failed(int code, Reason reason, const QString &text) { return {code, false, reason, text}; }
};

Q_DECLARE_METATYPE(CommandOutcome)
