// The scene's pages against the real view and the emulated mouse. The bench
// is published to the test QML as "bench": it builds a program folder with a
// copy of the shipped data, the emulated mouse behind a traced seam, the
// connection object and the real view (Backend.view, and "ui_View" to the
// test files), answers dialogs from a
// script, and reads back what reached the device and the files.
#pragma once

#include "scene_backend.h"
#include "user_prompts.h"

#include <QMutex>
#include <QObject>
#include <QTemporaryDir>
#include <QVariant>
#include <QWaitCondition>

#include <memory>

class QQmlEngine;
class Hid_Thread;
class Ui_Controler;
class WindowTexts;
class StatusFeed;
class myQQuickView;
namespace emu {
class EmulatedBackend;
}
namespace hid {
class Backend;
class WireTrace;
} // namespace hid

class PageBench : public QObject, public UserPrompts {
    Q_OBJECT
public:
    PageBench();
    ~PageBench() override;

    // UserPrompts: answers come from the script the test wrote.
    QString openFileName(const QString &caption, Location start, const QString &filter) override;
    QString saveFileName(const QString &caption, Location start, const QString &filter) override;
    void warning(const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text) override;

    // A fresh program folder, device and view; the context objects follow.
    Q_INVOKABLE void restart();
    Q_INVOKABLE QString programFolder() const;
    // What the program set on the desktop's pointer, one "what value" line
    // per call: the tests never reach the user's own settings.
    Q_INVOKABLE QStringList pointerLog() const;
    // Whether the window says its mouse is emulated.
    Q_INVOKABLE void setEmulatedMark(bool emulated);
    // An unplugged mouse refuses every Set that follows.
    Q_INVOKABLE void setMousePlugged(bool plugged);
    // The mouse gives no answer to the next command with this code and
    // answers the ones after it.
    Q_INVOKABLE void refuseNext(int code);
    // While held, a Set waiting for the mouse's acknowledge waits on: the
    // mouse has not answered until the test lets it.
    Q_INVOKABLE void holdAcknowledges(bool held);
    // r5ctl on the same program folder and emulated mouse, in-process; its
    // exchanges join the trace. Returns the exit code; r5ctlOutput() what it printed.
    Q_INVOKABLE int runR5ctl(const QStringList &args);
    Q_INVOKABLE QString r5ctlOutput() const { return m_r5ctlOutput; }

    // The wire.
    Q_INVOKABLE void clearTrace();
    Q_INVOKABLE bool waitIdle();
    // Every exchange since the last clear: {block: [B0..B7 unscrambled], payload: [bytes]}.
    Q_INVOKABLE QVariantList exchanges() const;
    // What the device holds: reportRate, dpiStage, dpiStageCount, dpiTable,
    // rgbEffect, options, sensitivity, layers[4], colourTables[3], macros{id: bytes}.
    Q_INVOKABLE QVariantMap firmware() const;
    Q_INVOKABLE void setSensorType(int type);
    Q_INVOKABLE void setLogoLight(bool on);
    Q_INVOKABLE void setDpiStageCount(int count);
    Q_INVOKABLE void setOptionBytes(const QVariantList &options);

    // Files, read fresh from disk: a key of a settings file under modules/.
    Q_INVOKABLE QVariant fileValue(const QString &relativePath, const QString &key) const;
    Q_INVOKABLE bool fileExists(const QString &relativePath) const;
    // The current profile's key, as the program reads it.
    Q_INVOKABLE QVariant profileValue(const QString &key) const;

    // Dialogs and boxes.
    Q_INVOKABLE void scriptFileName(const QString &path) { m_fileNames << path; }
    Q_INVOKABLE void setConfirmAnswer(bool ok) { m_confirmAnswer = ok; }
    Q_INVOKABLE QVariantList warnings() const { return m_warnings; }
    Q_INVOKABLE int confirmations() const { return m_confirmations; }

    // -- Button and macro pages --
    // The program's key-name table in its order: [[name, code], ...].
    Q_INVOKABLE QVariantList keyNames() const;
    // Writes a key of a settings file under modules/ (the default profile,
    // say); an undefined value removes the key.
    Q_INVOKABLE bool setFileValue(const QString &relativePath, const QString &key, const QVariant &value);
    // -- end of button and macro pages --

    // -- Sensor, lighting and recoil pages --
    // Where page screenshots go: <build>/screenshots, beside the scene's own.
    Q_INVOKABLE QString screenshotDir() const;
    Q_INVOKABLE bool pathExists(const QString &absolutePath) const;
    // Puts a value into the current profile without a device command, as an
    // earlier run would have left it.
    Q_INVOKABLE void setProfileValue(const QString &key, const QVariant &value);
    // Writes the current profile to its file, for r5ctl to read.
    Q_INVOKABLE bool saveProfile();
    // -- end of sensor, lighting and recoil pages --

public slots:
    void qmlEngineAvailable(QQmlEngine *engine);

private:
    void publish();

    QQmlEngine *m_engine = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<hid::WireTrace> m_trace;
    emu::EmulatedBackend *m_emulator = nullptr;
    std::unique_ptr<hid::Backend> m_backend;
    std::unique_ptr<Hid_Thread> m_hid;
    std::unique_ptr<myQQuickView> m_view;
    std::unique_ptr<Ui_Controler> m_controler;
    std::unique_ptr<WindowTexts> m_texts;
    std::unique_ptr<StatusFeed> m_status;
    // What the scene sees as Backend, for every engine of the run.
    SceneBackend m_scene{nullptr, nullptr, nullptr, nullptr};
    std::shared_ptr<QStringList> m_pointerLog;
    QMutex m_ackMutex;
    QWaitCondition m_ackReleased;
    bool m_acksHeld = false;
    QString m_r5ctlOutput;
    QStringList m_fileNames;
    QVariantList m_warnings;
    int m_confirmations = 0;
    bool m_confirmAnswer = false;
};
