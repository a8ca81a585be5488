// What one r5ctl run shares between its steps: the parsed command line, the
// data folder, the link and the controller, the record of what crossed the
// HID seam (to tell whether the mouse took a Set), and the output.
#pragma once

#include "cli.h"
#include "device_table.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Controller;
class Hid_Thread;

namespace hid {
class WireTrace;
}

namespace r5ctl {

struct Options {
    bool emulate = false;
    bool json = false;
    bool help = false;
    bool version = false;
    QString trace;
    QString modules;
    QMap<QString, QString> values; // command options with a value: stage, brightness, speed, profile
    QSet<QString> flags;           // command options without one: names
    QStringList words;             // command and its arguments
};

// One HID interface pair of a device-table row, as enumeration found it.
struct FoundDevice {
    QString physicalDevice;
    QString commandPath;
    QString eventPath;
};

class CliPrompts;
class LazyBackend;
class MessageCapture;
class OutcomeLog;
class PointerOutcome;
class RecordingObserver;

class Session {
public:
    Session(const Options &options, QTextStream &out, QTextStream &err, const Environment &env);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const Options &options() const { return m_options; }

    // Chooses the data folder and makes it current, opens the trace file,
    // builds the link and the controller. No device traffic yet.
    int open();
    // The link handshake with the mouse. 0, or the exit code after its message.
    int connectMouse();
    bool isDemo() const;

    Controller &controller() { return *m_controller; }
    Hid_Thread &link() { return *m_link; }
    hid::Backend &backend() { return *m_backend; }
    QString modulesDir() const { return m_modules; }
    QString configPath() const;
    QString mouseName() const;
    QString keyboardName() const;
    // A path of the command line, taken relative to the folder r5ctl was started in.
    QString absolute(const QString &path) const;
    // Rows of the device table and the interfaces found for one of them.
    QList<DeviceEntry> deviceRows() const;
    QList<FoundDevice> find(const DeviceEntry &row);
    // Why the seam could not start (hidapi), empty when it did.
    QString backendError() const;
    std::shared_ptr<hid::WireTrace> trace() const { return m_trace; }

    // Commands since a mark that the mouse refused, left unanswered or
    // answered with a reply that failed its check, and Sets not sent.
    struct Mark {
        qsizetype outcomes = 0;
    };
    Mark mark() const;
    QStringList refusalsSince(const Mark &mark) const;
    // Waits until the last Set has reached the mouse, then checks what
    // happened since the mark. 0, or ExitDevice after the message: the
    // mouse's name, `failure` ("did not take the report rate") and what went wrong.
    int settle(const Mark &mark, const QString &failure);
    // The same wait and check, for a caller that goes on after a failure:
    // what went wrong (empty when nothing did), with nothing printed.
    // *finished (when given) is false when the last transfer did not end.
    QString settledProblem(const Mark &mark, bool *finished = nullptr);

    // Pointer settings the desktop refused since the run began.
    QStringList pointerRefusals() const;

    // Output: lines for a person on stdout, or one JSON object with --json.
    QJsonObject &json() { return m_json; }
    void line(const QString &text);
    // A line on standard output at once, for a command that runs on.
    void stream(const QString &text);
    void note(const QString &text);
    int fail(int code, const QString &message);
    // The first message given to fail().
    QString error() const { return m_error; }
    // Waits for the link to be idle, writes the profiles out and prints.
    int finish(int code);

private:
    Options m_options;
    QTextStream &m_out;
    QTextStream &m_err;
    Environment m_env;
    QString m_startDir;
    QString m_folder;
    QString m_modules;
    std::unique_ptr<MessageCapture> m_capture;
    std::unique_ptr<OutcomeLog> m_outcomes;
    std::shared_ptr<hid::WireTrace> m_trace;
    LazyBackend *m_lazy = nullptr;
    std::unique_ptr<hid::Backend> m_backend;
    std::unique_ptr<RecordingObserver> m_observer;
    std::unique_ptr<Hid_Thread> m_link;
    std::unique_ptr<CliPrompts> m_prompts;
    PointerOutcome *m_pointer = nullptr; // owned by the controller
    std::unique_ptr<Controller> m_controller;
    QStringList m_lines;
    QJsonArray m_notes;
    QString m_error;
    QJsonObject m_json;
};

// The commands; each checks its arguments before it opens the session.
int cmdInfo(Session &s);
int cmdRate(Session &s);
int cmdDpi(Session &s);
int cmdLight(Session &s);
int cmdMacro(Session &s);
int cmdProfile(Session &s);
int cmdApply(Session &s);
int cmdRules(Session &s);
int cmdWatch(Session &s);

// Whole-number argument within [min, max]; false when it is not one.
bool parseNumber(const QString &text, int min, int max, int *value);

} // namespace r5ctl
